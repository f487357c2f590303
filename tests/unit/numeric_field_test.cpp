// Numeric fields: the listed cases, and the fixed-point digits checked against
// an exact reference of this file's own (integer arithmetic on the value's
// significand and exponent) over millions of single-precision values.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "layout/numeric_field.h"

namespace sd {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr char kGuard = '\x7f';

// The field as text, with a check that nothing is written past its w bytes.
std::string integer_field(std::int32_t value, int w) {
  std::vector<char> out(static_cast<std::size_t>(w) + 8, kGuard);
  edit_integer(value, w, out.data());
  for (std::size_t i = static_cast<std::size_t>(w); i < out.size(); ++i)
    EXPECT_EQ(out[i], kGuard) << "byte past the field, value " << value << " i" << w;
  return std::string(out.data(), static_cast<std::size_t>(w));
}

std::string fixed_field(float value, int w, int d) {
  std::vector<char> out(static_cast<std::size_t>(w) + 8, kGuard);
  edit_fixed(value, w, d, out.data());
  for (std::size_t i = static_cast<std::size_t>(w); i < out.size(); ++i)
    EXPECT_EQ(out[i], kGuard) << "byte past the field, value " << value << " f" << w << "." << d;
  return std::string(out.data(), static_cast<std::size_t>(w));
}

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// ---------------------------------------------------------------------------
// The listed cases.

struct IntegerCase {
  std::int32_t value;
  int w;
  const char* expected;
};

TEST(EditInteger, ListedCases) {
  const IntegerCase cases[] = {
      {0, 3, "  0"},        {-12, 3, "-12"},       {-100, 3, "***"},       {1000, 3, "***"},
      {123456, 5, "*****"}, {123456, 6, "123456"}, {5, 6, "     5"},      {999, 3, "999"},
      {-99, 3, "-99"},      {9999, 4, "9999"},     {-999, 4, "-999"},      {-1000, 4, "****"},
      {10000, 4, "****"},   {99999, 5, "99999"},   {-9999, 5, "-9999"},    {-10000, 5, "*****"},
      {999999, 6, "999999"}, {-99999, 6, "-99999"}, {-100000, 6, "******"}, {1000000, 6, "******"},
      {-1, 3, " -1"},       {7, 4, "   7"},
      {std::numeric_limits<std::int32_t>::min(), 6, "******"},
      {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
      {std::numeric_limits<std::int32_t>::min(), 10, "**********"},
      {std::numeric_limits<std::int32_t>::max(), 10, "2147483647"},
      {std::numeric_limits<std::int32_t>::max(), 12, "  2147483647"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(integer_field(c.value, c.w), c.expected) << "value " << c.value << " in i" << c.w;
}

// Every value from below the most negative shown to above the largest shown,
// in every integer field of the program, against digits made here by division.
TEST(EditInteger, AgreesWithDivisionOverTheWholeShownRange) {
  const auto reference = [](std::int32_t value, int w, char* out) {
    char digits[12];
    int length = 0;
    std::int64_t m = value < 0 ? -std::int64_t{value} : value;
    do {
      digits[length++] = static_cast<char>('0' + m % 10);
      m /= 10;
    } while (m != 0);
    if (value < 0) digits[length++] = '-';
    if (length > w) {
      std::memset(out, '*', static_cast<std::size_t>(w));
      return;
    }
    std::memset(out, ' ', static_cast<std::size_t>(w - length));
    for (int i = 0; i < length; ++i) out[w - 1 - i] = digits[i];
  };
  // The forms with the width fixed while compiling, as the table rows use them.
  using Fixed = void (*)(std::int32_t, char*) noexcept;
  const Fixed fixed_width[] = {nullptr, nullptr, nullptr, edit_integer<3>, edit_integer<4>, edit_integer<5>,
                               edit_integer<6>};
  char got[16];
  char want[16];
  for (std::int32_t v = -100001; v <= 1000001; ++v) {
    for (int w = 3; w <= 6; ++w) {
      reference(v, w, want);
      for (const bool fixed : {false, true}) {
        got[w] = kGuard;
        if (fixed) {
          fixed_width[w](v, got);
        } else {
          edit_integer(v, w, got);
        }
        ASSERT_TRUE(std::memcmp(got, want, static_cast<std::size_t>(w)) == 0 && got[w] == kGuard)
            << "value " << v << " in i" << w << (fixed ? " (width fixed)" : "") << ": got \""
            << std::string(got, static_cast<std::size_t>(w)) << "\", want \""
            << std::string(want, static_cast<std::size_t>(w)) << "\"";
      }
    }
  }
}

struct FixedCase {
  float value;
  int w;
  int d;
  const char* expected;
};

TEST(EditFixed, ListedCases) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const FixedCase cases[] = {
      {0.0f, 5, 2, " 0.00"},
      {0.05f, 5, 2, " 0.05"},
      {0.125f, 5, 2, " 0.12"},
      {0.375f, 5, 2, " 0.38"},
      {0.025f, 5, 2, " 0.03"},
      {0.005f, 5, 2, " 0.00"},
      {0.996f, 5, 2, " 1.00"},
      {99.995f, 5, 2, "*****"},
      {99.995f, 6, 2, "100.00"},
      {9.995f, 5, 2, " 9.99"},
      {-9.995f, 5, 2, "-9.99"},
      {-0.5f, 5, 2, "-0.50"},
      {2.5f, 5, 0, "   2."},
      {3.5f, 5, 0, "   4."},
      {0.5f, 5, 0, "   0."},
      {0.0f, 5, 0, "   0."},
      {100.0f, 5, 0, " 100."},
      {-0.4f, 5, 0, "  -0."},
      {-0.04f, 6, 2, " -0.04"},
      {-0.004f, 6, 2, " -0.00"},
      {-0.0f, 8, 2, "   -0.00"},
      {-0.0f, 5, 0, "  -0."},
      {72.25f, 6, 1, "  72.2"},
      {72.75f, 6, 1, "  72.8"},
      {64.05f, 6, 1, "  64.1"},
      {50.05f, 8, 1, "    50.0"},
      {63.3f, 7, 1, "   63.3"},
      {99999.0f, 7, 1, "99999.0"},
      {99999.0f, 5, 1, "*****"},
      {-1.0f, 7, 1, "   -1.0"},
      {1000.0f, 5, 1, "*****"},
      {1000.0f, 6, 1, "1000.0"},
      {12345.6f, 7, 0, " 12346."},
      {-12345.6f, 7, 0, "-12346."},
      {99999.95f, 8, 1, "100000.0"},
      {0.9f, 6, 3, " 0.900"},
      {inf, 6, 3, "   Inf"},
      {-inf, 6, 3, "  -Inf"},
      {inf, 5, 1, "  Inf"},
      {inf, 7, 1, "    Inf"},
      {inf, 8, 2, "Infinity"},
      {-inf, 8, 2, "    -Inf"},
      {nan, 5, 2, "  NaN"},
      {-nan, 8, 2, "     NaN"},
      {from_bits(0xFFC00000u), 8, 2, "     NaN"},
      {from_bits(0xFF800001u), 6, 3, "   NaN"},  // signalling, sign bit set
      // Infinities in every width of the program.
      {inf, 5, 0, "  Inf"},
      {-inf, 5, 2, " -Inf"},
      {-inf, 6, 1, "  -Inf"},
      {inf, 7, 0, "    Inf"},
      {-inf, 7, 1, "   -Inf"},
      {inf, 8, 1, "Infinity"},
      // The largest and most negative shown in every fixed-point field, and
      // the next step out.
      {9999.0f, 5, 0, "9999."},
      {10000.0f, 5, 0, "*****"},
      {-999.0f, 5, 0, "-999."},
      {-1000.0f, 5, 0, "*****"},
      {999.9f, 5, 1, "999.9"},
      {-99.9f, 5, 1, "-99.9"},
      {99.99f, 5, 2, "99.99"},
      {-9.99f, 5, 2, "-9.99"},
      {-9.996f, 5, 2, "*****"},
      {9999.9f, 6, 1, "9999.9"},
      {-999.9f, 6, 1, "-999.9"},
      {999.99f, 6, 2, "999.99"},
      {-99.99f, 6, 2, "-99.99"},
      {99.999f, 6, 3, "99.999"},
      {-9.999f, 6, 3, "-9.999"},
      {99.9996f, 6, 3, "******"},
      {999999.0f, 7, 0, "999999."},
      {-99999.0f, 7, 0, "-99999."},
      {99999.9f, 7, 1, "99999.9"},
      {-9999.9f, 7, 1, "-9999.9"},
      {999999.9f, 8, 1, "999999.9"},
      {-99999.9f, 8, 1, "-99999.9"},
      {99999.99f, 8, 2, "99999.99"},  // stored 99999.9921875
      {-9999.99f, 8, 2, "-9999.99"},
      {FLT_MAX, 8, 2, "********"},
      {-FLT_MAX, 5, 0, "*****"},
      {FLT_TRUE_MIN, 5, 2, " 0.00"},
      {-FLT_TRUE_MIN, 6, 3, "-0.000"},
      // Without a spare blank the point comes first.
      {0.5f, 3, 2, ".50"},
      {-0.5f, 4, 2, "-.50"},
      {0.5f, 2, 1, ".5"},
      {0.5f, 1, 0, "."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fixed_field(c.value, c.w, c.d), c.expected)
        << "value " << c.value << " (bits " << std::hex << std::bit_cast<std::uint32_t>(c.value) << std::dec
        << ") in f" << c.w << "." << c.d;
}

// ---------------------------------------------------------------------------
// Exact reference.  A finite single-precision value is M x 2^E with M below
// 2^24 and E from -149 to 104, so m x 10^d is rounded exactly here by integer
// arithmetic on M and E, then laid out by the field rule.

struct Decomposed {
  bool negative;
  std::uint32_t significand;  // M
  int exponent;               // E
};

Decomposed decompose(float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::uint32_t field = (bits >> 23) & 0xFFu;
  std::uint32_t fraction = bits & 0x7FFFFFu;
  if (field == 0) return {(bits >> 31) != 0, fraction, -149};
  return {(bits >> 31) != 0, fraction | 0x800000u, static_cast<int>(field) - 150};
}

constexpr std::uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The field text from the rounded value R = n / 10^d, given as its decimal
// digits (no leading zeros, "0" for zero).
void lay_out(bool negative, const char* r_digits, int r_length, int w, int d, char* out) {
  int integer_length = r_length > d ? r_length - d : 0;
  if (integer_length == 1 && r_digits[0] == '0') integer_length = 0;
  int needed = (negative ? 1 : 0) + integer_length + 1 + d;
  int blanks = w - needed;
  if (blanks < 0) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  bool zero = integer_length == 0 && blanks > 0;
  if (zero) --blanks;
  int at = 0;
  while (at < blanks) out[at++] = ' ';
  if (negative) out[at++] = '-';
  if (zero) out[at++] = '0';
  for (int i = 0; i < integer_length; ++i) out[at++] = r_digits[i];
  out[at++] = '.';
  // The d fraction digits: the last d digits of R, zero-padded on the left.
  for (int i = 0; i < d; ++i) {
    int from = r_length - d + i;
    out[at++] = from >= 0 ? r_digits[from] : '0';
  }
}

// Fast reference for fields of up to 8 bytes with up to 3 decimals: any value
// that can fit is below 10^7, where M x 10^d x 2^E, rounded, stays below
// 2^40; a value of 10^7 or more needs 8 integer digits and a point, and so
// fills every such field with asterisks.
void reference_small(float value, int w, int d, char* out) {
  Decomposed v = decompose(value);
  std::uint64_t r = 0;
  if (v.exponent >= 0) {
    if (v.exponent >= 24 || (std::uint64_t{v.significand} << v.exponent) >= kPow10[7]) {
      std::memset(out, '*', static_cast<std::size_t>(w));
      return;
    }
    r = (std::uint64_t{v.significand} << v.exponent) * kPow10[d];
  } else {
    int shift = -v.exponent;
    std::uint64_t n = std::uint64_t{v.significand} * kPow10[d];  // below 2^34
    if (shift < 63) {
      std::uint64_t q = n >> shift;
      std::uint64_t rest = n - (q << shift);
      std::uint64_t half = std::uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (q & 1) != 0)) ++q;
      r = q;
    }  // else n is far below half of 2^shift: R is 0
  }
  char digits[24];
  int length = 0;
  char reversed[24];
  do {
    reversed[length++] = static_cast<char>('0' + r % 10);
    r /= 10;
  } while (r != 0);
  for (int i = 0; i < length; ++i) digits[i] = reversed[length - 1 - i];
  lay_out(v.negative, digits, length, w, d, out);
}

// Slow reference for any width: natural numbers as 32-bit limbs, least
// significant first.
using Natural = std::vector<std::uint32_t>;

void multiply_small(Natural& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : n) {
    std::uint64_t p = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(p);
    carry = p >> 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

bool is_zero(const Natural& n) {
  for (auto limb : n)
    if (limb != 0) return false;
  return true;
}

bool bit(const Natural& n, int index) {
  std::size_t limb = static_cast<std::size_t>(index) / 32;
  return limb < n.size() && ((n[limb] >> (index % 32)) & 1u) != 0;
}

bool any_bit_below(const Natural& n, int index) {
  for (int i = 0; i < index; ++i)
    if (bit(n, i)) return true;
  return false;
}

Natural shift_left(const Natural& n, int count) {
  Natural r(static_cast<std::size_t>(count / 32), 0u);
  std::uint32_t carry = 0;
  int s = count % 32;
  for (auto limb : n) {
    r.push_back(s == 0 ? limb : (limb << s) | carry);
    carry = s == 0 ? 0 : limb >> (32 - s);
  }
  r.push_back(carry);
  return r;
}

Natural shift_right(const Natural& n, int count) {
  Natural r;
  int total = static_cast<int>(n.size()) * 32;
  for (int i = count; i < total; i += 32) {
    std::uint32_t limb = 0;
    for (int b = 0; b < 32 && i + b < total; ++b)
      if (bit(n, i + b)) limb |= 1u << b;
    r.push_back(limb);
  }
  if (r.empty()) r.push_back(0);
  return r;
}

void add_one(Natural& n) {
  for (auto& limb : n)
    if (++limb != 0) return;
  n.push_back(1);
}

std::string decimal(Natural n) {
  std::string digits;
  while (!is_zero(n)) {
    std::uint64_t rest = 0;
    for (std::size_t i = n.size(); i-- > 0;) {
      std::uint64_t cur = (rest << 32) | n[i];
      n[i] = static_cast<std::uint32_t>(cur / 10);
      rest = cur % 10;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + rest));
  }
  return digits.empty() ? "0" : digits;
}

std::string reference_any(float value, int w, int d) {
  Decomposed v = decompose(value);
  Natural n{v.significand};
  for (int i = 0; i < d; ++i) multiply_small(n, 10);
  if (v.exponent >= 0) {
    n = shift_left(n, v.exponent);
  } else {
    int shift = -v.exponent;
    bool half_bit = bit(n, shift - 1);
    bool below = any_bit_below(n, shift - 1);
    n = shift_right(n, shift);
    if (half_bit && (below || bit(n, 0))) add_one(n);
  }
  std::string digits = decimal(n);
  std::string out(static_cast<std::size_t>(w), '\0');
  lay_out(v.negative, digits.data(), static_cast<int>(digits.size()), w, d, out.data());
  return out;
}

// The reference itself on hand-checked values, so that a fault shared by the
// reference and the field code cannot pass unseen.
TEST(EditFixedReference, MatchesHandCheckedValues) {
  char out[8];
  reference_small(0.125f, 5, 2, out);
  EXPECT_EQ(std::string(out, 5), " 0.12");
  reference_small(0.025f, 5, 2, out);
  EXPECT_EQ(std::string(out, 5), " 0.03");
  reference_small(99999.95f, 8, 1, out);
  EXPECT_EQ(std::string(out, 8), "100000.0");
  reference_small(-0.004f, 6, 2, out);
  EXPECT_EQ(std::string(out, 6), " -0.00");
  reference_small(2.5f, 5, 0, out);
  EXPECT_EQ(std::string(out, 5), "   2.");
  EXPECT_EQ(reference_any(0x1p127f, 40, 0), "170141183460469231731687303715884105728.");
  EXPECT_EQ(reference_any(FLT_TRUE_MIN, 10, 8), "0.00000000");
  EXPECT_EQ(reference_any(0x1p-20f, 30, 20), "        0.00000095367431640625");
  EXPECT_EQ(reference_any(0x1p-20f, 30, 19), "         0.0000009536743164062");
  EXPECT_EQ(reference_any(0.1f, 30, 27), " 0.100000001490116119384765625");
}

// ---------------------------------------------------------------------------
// The values compared.

// splitmix64: a small fixed generator, so that every run draws the same values.
struct Draw {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
};

// The value k units in the last place away from `value` (same sign side).
float ulps_away(float value, int k) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::uint32_t magnitude = bits & 0x7FFFFFFFu;
  std::int64_t moved = static_cast<std::int64_t>(magnitude) + k;
  if (moved < 0) moved = 0;
  if (moved > 0x7F7FFFFF) moved = 0x7F7FFFFF;  // stay finite
  return from_bits((bits & 0x80000000u) | static_cast<std::uint32_t>(moved));
}

float with_sign(float value, bool negative) { return negative ? -std::fabs(value) : std::fabs(value); }

// Values chosen for their place: zeros, every power of two with its
// neighbours, subnormals, the largest values, ties at every digit count with
// their neighbours, and the values about each carry into a new digit.
std::vector<float> chosen_values() {
  std::vector<float> values;
  const auto both_signs = [&values](float v) {
    values.push_back(v);
    values.push_back(-v);
  };
  both_signs(0.0f);
  for (int e = -149; e <= 127; ++e) {
    float p = std::ldexp(1.0f, e);
    for (int k = -2; k <= 2; ++k) both_signs(ulps_away(p, k));
  }
  for (std::uint32_t bits : {0x00000001u, 0x00000002u, 0x00000003u, 0x007FFFFFu, 0x007FFFFEu, 0x00400000u,
                             0x00800000u, 0x00800001u, 0x7F7FFFFFu, 0x7F7FFFFEu, 0x7F000000u})
    both_signs(from_bits(bits));
  // Exact ties with d decimals are the odd multiples of 2^-(d+1).
  const std::uint32_t tie_limit = kSanitized ? 1u << 14 : 1u << 17;
  for (int d = 0; d <= 3; ++d)
    for (std::uint32_t q = 1; q < tie_limit; q += 2) {
      float tie = std::ldexp(static_cast<float>(q), -(d + 1));
      for (int k = -1; k <= 1; ++k) both_signs(ulps_away(tie, k));
    }
  // About every value that rounds up into a new leading digit, and about the
  // powers of ten themselves.
  for (int d = 0; d <= 3; ++d)
    for (int k = -4; k <= 8; ++k) {
      double ten = std::pow(10.0, k);
      for (double target : {ten - 0.5 * std::pow(10.0, -d), ten}) {
        float near = static_cast<float>(target);
        for (int u = -40; u <= 40; ++u) both_signs(ulps_away(near, u));
      }
    }
  return values;
}

// Random values to make up the count, weighted towards the values the fields
// can show and towards ties and carries.
float drawn_value(Draw& draw) {
  bool negative = (draw.next() & 1) != 0;
  std::uint32_t kind = draw.below(100);
  if (kind < 10) {  // anywhere in the finite range, subnormals included
    std::uint32_t bits = static_cast<std::uint32_t>(draw.next()) & 0x7FFFFFFFu;
    if ((bits >> 23) == 0xFFu) bits &= 0x7F7FFFFFu;
    if (kind == 0) bits &= 0x007FFFFFu;  // a subnormal
    return with_sign(from_bits(bits), negative);
  }
  if (kind < 45) {  // magnitudes from 2^-12 to 2^24
    std::uint32_t field = 127 - 12 + draw.below(36);
    std::uint32_t bits = (field << 23) | (static_cast<std::uint32_t>(draw.next()) & 0x7FFFFFu);
    return with_sign(from_bits(bits), negative);
  }
  if (kind < 70) {  // an exact tie, or one unit in the last place either side
    // q / 2^(d+1) with q odd is a tie at d decimals; sizes spread evenly over
    // the binary orders, and half the time finer steps than any field has.
    int d = static_cast<int>(draw.below(4));
    std::uint32_t q = draw.below(2u << draw.below(24)) | 1u;
    int finer = (draw.next() & 1) != 0 ? 0 : static_cast<int>(draw.below(24));
    float tie = std::ldexp(static_cast<float>(q), -(d + 1) - finer);
    return with_sign(ulps_away(tie, static_cast<int>(draw.below(3)) - 1), negative);
  }
  if (kind < 90) {  // decimal-looking values, as typed scores come out
    std::uint64_t n = draw.next() % 100000000u;
    int places = static_cast<int>(draw.below(6));
    float v = static_cast<float>(static_cast<double>(n) / static_cast<double>(kPow10[places]));
    return with_sign(ulps_away(v, static_cast<int>(draw.below(5)) - 2), negative);
  }
  // near a carry into a new digit: 9.995, 99.95, 999.5, ...
  int d = static_cast<int>(draw.below(4));
  int k = static_cast<int>(draw.below(12)) - 3;
  float near = static_cast<float>(std::pow(10.0, k) - 0.5 * std::pow(10.0, -d));
  return with_sign(ulps_away(near, static_cast<int>(draw.below(2001)) - 1000), negative);
}

struct Descriptor {
  int w;
  int d;
};

// Each with its form of width and decimals fixed while compiling, where it
// has one.
using FixedShape = void (*)(float, char*) noexcept;
struct ProgramDescriptor {
  int w;
  int d;
  FixedShape fixed_shape;
};
constexpr ProgramDescriptor kProgramDescriptors[] = {
    {5, 0, nullptr},         {5, 1, edit_fixed<5, 1>}, {5, 2, edit_fixed<5, 2>}, {6, 1, edit_fixed<6, 1>},
    {6, 2, edit_fixed<6, 2>}, {6, 3, edit_fixed<6, 3>}, {7, 0, nullptr},          {7, 1, edit_fixed<7, 1>},
    {8, 1, edit_fixed<8, 1>}, {8, 2, edit_fixed<8, 2>}};

// Ten million values in every fixed-point field of the program (two million
// in the sanitizer build, where the full count takes about seven times as
// long and adds no path not already taken). Of the ten million, about 1.7
// million are exact ties at some digit count of the program and 2.2 million
// lie one unit in the last place beside one; 8.6 million are below 10^6,
// 0.3 million round up into a new leading digit, 0.09 million are subnormal
// and 0.7 million are 10^7 or more.
TEST(EditFixed, AgreesWithExactArithmeticInEveryField) {
  const std::size_t total = kSanitized ? 2000000 : 10000000;
  std::vector<float> chosen = chosen_values();
  ASSERT_LT(chosen.size(), total);
  Draw draw{20240611};
  std::size_t failures = 0;
  char got[16];
  char want[16];
  for (std::size_t i = 0; i < total && failures < 20; ++i) {
    float value = i < chosen.size() ? chosen[i] : drawn_value(draw);
    for (const auto& f : kProgramDescriptors) {
      reference_small(value, f.w, f.d, want);
      for (const bool fixed : {false, true}) {
        if (fixed && f.fixed_shape == nullptr) continue;
        got[f.w] = kGuard;
        if (fixed) {
          f.fixed_shape(value, got);
        } else {
          edit_fixed(value, f.w, f.d, got);
        }
        if (std::memcmp(got, want, static_cast<std::size_t>(f.w)) != 0 || got[f.w] != kGuard) {
          ++failures;
          ADD_FAILURE() << "value " << static_cast<double>(value) << " (bits " << std::hex
                        << std::bit_cast<std::uint32_t>(value) << std::dec << ") in f" << f.w << "." << f.d
                        << (fixed ? " (shape fixed)" : "") << ": got \"" << std::string(got, static_cast<std::size_t>(f.w))
                        << "\", want \"" << std::string(want, static_cast<std::size_t>(f.w)) << "\"";
        }
      }
    }
  }
}

// Wider fields than the program uses, down to the last digit of the largest
// values and deep into the fraction of the smallest.
TEST(EditFixed, AgreesWithExactArithmeticInWideFields) {
  const Descriptor wide[] = {{64, 0}, {64, 3}, {64, 20}, {48, 30}, {64, 45}, {64, 63}, {41, 0}, {40, 0}, {12, 9}};
  std::vector<float> values;
  for (int e = -149; e <= 127; ++e)
    for (int k = -1; k <= 1; ++k) {
      float v = ulps_away(std::ldexp(1.0f, e), k);
      values.push_back(v);
      values.push_back(-v);
    }
  Draw draw{77};
  const int random_count = kSanitized ? 2000 : 20000;
  for (int i = 0; i < random_count; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(draw.next());
    if (((bits >> 23) & 0xFFu) == 0xFFu) bits &= 0xFF7FFFFFu;
    values.push_back(from_bits(bits));
    values.push_back(drawn_value(draw));
  }
  values.push_back(FLT_MAX);
  values.push_back(-FLT_MAX);
  int failures = 0;
  for (float value : values)
    for (const auto& f : wide) {
      std::string got = fixed_field(value, f.w, f.d);
      std::string want = reference_any(value, f.w, f.d);
      if (got != want && ++failures <= 20)
        ADD_FAILURE() << "value bits " << std::hex << std::bit_cast<std::uint32_t>(value) << std::dec << " in f"
                      << f.w << "." << f.d << ": got \"" << got << "\", want \"" << want << "\"";
    }
  EXPECT_EQ(failures, 0);
}

// Field shapes the program never asks for still give exactly w bytes.
TEST(EditFixed, OddShapesStayInsideTheField) {
  EXPECT_EQ(fixed_field(1.5f, 3, 3), "***");  // the decimals alone are too wide
  EXPECT_EQ(fixed_field(-0.0f, 2, 1), "**");
  EXPECT_EQ(fixed_field(std::numeric_limits<float>::infinity(), 3, 0), "Inf");
  EXPECT_EQ(fixed_field(-std::numeric_limits<float>::infinity(), 3, 0), "***");
  EXPECT_EQ(fixed_field(-std::numeric_limits<float>::infinity(), 9, 0), "-Infinity");
  EXPECT_EQ(fixed_field(std::numeric_limits<float>::quiet_NaN(), 2, 0), "**");
  EXPECT_EQ(fixed_field(FLT_TRUE_MIN, 200, 160), std::string(38, ' ') + "0." + std::string(44, '0') +
                                                     "140129846432481707092372958328991613128026194187651577175706828388979108"
                                                     "268586060148663818836212158203125" +
                                                     std::string(11, '0'));
  EXPECT_EQ(fixed_field(FLT_MAX, 200, 0), std::string(160, ' ') + "340282346638528859811704183484516925440.");
  char untouched = kGuard;
  edit_fixed(1.0f, 0, 0, &untouched);
  edit_integer(1, 0, &untouched);
  EXPECT_EQ(untouched, kGuard);
}

}  // namespace
}  // namespace sd
