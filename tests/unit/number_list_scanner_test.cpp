// Typed answers taken apart into numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/number_list_scanner.h"

namespace sd {
namespace {

NumberList scan(std::string text) {
  text.resize(kAnswerBytes, ' ');
  return scan_numbers(text.data());
}

struct Case {
  std::string line;
  std::int32_t found;
  std::vector<float> values;  // the first entries; the rest must be 0
};

TEST(NumberListScanner, AnswerLines) {
  const Case cases[] = {
      {"", 0, {}},
      {"0,100", 2, {0, 100}},
      {"0 100", 2, {0, 100}},
      {"  50 ,  90", 3, {50, 0, 90}},
      {",5", 2, {0, 5}},
      {"5,,6", 3, {5, 0, 6}},
      {"0-100", 2, {0, 100}},
      {"0 - 100", 3, {0, -0.0f, 100}},
      {"-12.5", 1, {-12.5f}},
      {".5", 1, {0.5f}},
      {"+7", 1, {7}},
      {"1e3", 2, {1, 3}},
      {"abc12x5", 2, {12, 5}},
      {"1.2.3", 0, {}},
      {"5, 1.2.3", 1, {5}},
      {"10", 1, {10}},
      {"1,2,3,4,5,6,7,8,9,10,11", 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"7.9", 1, {7.9f}},
      {"99999999999", 1, {99999999999.0f}},
      {"0.1", 1, {0.1f}},
  };
  for (const Case& c : cases) {
    NumberList result = scan(c.line);
    EXPECT_EQ(result.found, c.found) << c.line;
    for (std::size_t i = 0; i < result.values.size(); ++i) {
      float expected = i < c.values.size() ? c.values[i] : 0.0f;
      EXPECT_EQ(result.values[i], expected) << c.line << " value " << i;
      EXPECT_EQ(std::signbit(result.values[i]), std::signbit(expected)) << c.line << " sign of value " << i;
    }
  }
}

TEST(NumberListScanner, ANumberEndingAtTheLastByteIsDropped) {
  std::string line(kAnswerBytes - 2, ' ');
  line += "42";
  EXPECT_EQ(scan_numbers(line.data()).found, 0);
  line = "1," + std::string(kAnswerBytes - 5, ' ') + "42 ";
  NumberList ended = scan_numbers(line.data());
  EXPECT_EQ(ended.found, 2);
  EXPECT_EQ(ended.values[1], 42.0f);
}

TEST(NumberListScanner, DigitSumIsRoundedToSinglePrecisionAtEveryStep) {
  // 16777217 is not a float: the sum after the last digit rounds to even.
  EXPECT_EQ(scan("16777217").values[0], 16777216.0f);
  // 0.1 is 1 / 10 in single precision, not the nearest float to the decimal text read in double.
  EXPECT_EQ(scan("3.3").values[0], 33.0f / 10.0f);
  // Eighty digits overflow to infinity and a long fraction gives NaN (inf / inf): no trap.
  NumberList huge = scan(std::string(79, '9') + " ");
  EXPECT_TRUE(std::isinf(huge.values[0]));
  NumberList nan = scan("." + std::string(78, '9') + " ");
  EXPECT_TRUE(std::isnan(nan.values[0]));
}

}  // namespace
}  // namespace sd
