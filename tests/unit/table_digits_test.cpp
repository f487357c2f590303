// The digits of the comparison table and the per-student file.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "layout/table_digits.h"

namespace sd {
namespace {

// Both are inputs only: fixed_digits writes the sign of an infinity but never that of a NaN, so
// -kNaN below still comes out as "NaN".
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Float literals in the table widen to double without change, so each case checks the digits of
// the float's exact binary value rounded to `decimals` places. No case checks the decimal text as
// written.
TEST(TableDigits, FixedNotation) {
  struct Case {
    double value;
    int decimals;
    const char* digits;
  };
  const Case cases[] = {
      {95.0f, 1, "95.0"},
      {63.66f, 2, "63.66"},
      {15.155f, 2, "15.15"},        // the float is 15.15499...: its own digits, not the decimal text's
      {0.15f, 1, "0.2"},            // the float is 0.15000000596...
      {0.15, 1, "0.1"},             // the double is 0.14999999999999999...
      {0.125, 2, "0.12"},           // an exact tie goes to the even digit
      {0.375, 2, "0.38"},
      {2.5, 0, "2"},
      {99999.0f, 1, "99999.0"},     // wider than any field of the report: all digits, no asterisks
      {1e10f, 2, "10000000000.00"},
      {-12.345, 1, "-12.3"},
      {-0.0, 2, "-0.00"},           // a negative zero keeps its sign
      {-0.001, 2, "-0.00"},
      {0.0, 2, "0.00"},
      {kNaN, 2, "NaN"},
      {-kNaN, 1, "NaN"},
      {kInf, 2, "Inf"},
      {-kInf, 1, "-Inf"},
      {1.0 / 3.0, 20, "0.33333333333333331483"},
  };
  // The value and the decimal count are streamed after a failure so that the failing row can be
  // told apart.
  for (const Case& c : cases) EXPECT_EQ(fixed_digits(c.value, c.decimals), c.digits) << c.value << " " << c.decimals;
}

// The whole expansion comes back uncut: std::numeric_limits<double>::max() has 309 integer digits,
// then one point and twenty decimals, 330 characters in all.
TEST(TableDigits, LargestValuesFit) {
  const std::string largest = fixed_digits(std::numeric_limits<double>::max(), 20);
  EXPECT_EQ(largest.size(), 309u + 1u + 20u);
  EXPECT_EQ(largest.substr(0, 6), "179769");
  // The largest float, about 3.4028235e38, widened to double, keeps its minus sign ahead of its
  // digits.
  EXPECT_EQ(fixed_digits(-std::numeric_limits<float>::max(), 2).substr(0, 8), "-3402823");
}

// The units are an integer count of 10^-decimals. For example, 563 at one decimal is 56.3, and 5
// at two decimals is padded to 0.05. A negative count keeps its sign, so -5 gives "-0.05".
TEST(TableDigits, ScaledUnits) {
  struct Case {
    std::int64_t units;
    int decimals;
    const char* digits;
  };
  const Case cases[] = {
      {563, 1, "56.3"}, {1000, 1, "100.0"}, {0, 1, "0.0"},   {5, 2, "0.05"},
      {13, 2, "0.13"},  {100, 2, "1.00"},   {42, 0, "42"},   {-5, 2, "-0.05"},
      {-563, 1, "-56.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(scaled_digits(c.units, c.decimals), c.digits) << c.units << " " << c.decimals;
}

// shortest_digits gives the fewest digits that read back as the same float and turns to exponent
// form for 1e8 and 1.5e-7. shortest_plain_digits writes the same digits spelt out in full, with no
// exponent.
TEST(TableDigits, ShortestDigitsOfAFloat) {
  struct Case {
    float value;
    const char* shortest;
    const char* plain;
  };
  const Case cases[] = {
      {30.0f, "30", "30"},
      {62.5f, "62.5", "62.5"},
      {0.1f, "0.1", "0.1"},
      {63.3f, "63.3", "63.3"},
      {-5.0f, "-5", "-5"},
      {-0.0f, "-0", "-0"},
      {1e8f, "1e+08", "100000000"},
      {1.5e-7f, "1.5e-07", "0.00000015"},
      {std::numeric_limits<float>::infinity(), "Inf", "Inf"},
      {-std::numeric_limits<float>::infinity(), "-Inf", "-Inf"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN", "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortest_digits(c.value), c.shortest) << c.shortest;
    EXPECT_EQ(shortest_plain_digits(c.value), c.plain) << c.plain;
  }
  // The shortest digits of the largest float, 3.4028235e38, spelt out in full take 39 characters:
  // 34028235 followed by 31 zeros.
  EXPECT_EQ(shortest_plain_digits(std::numeric_limits<float>::max()).size(), 39u);
}

}  // namespace
}  // namespace sd
