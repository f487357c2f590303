#include "textio/numeric_field.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <cstring>

namespace sd {

namespace {

// The decimals that the standard conversion is asked for at most: the exact
// value of a float has at most 149 digits after the point (the smallest
// subnormal is 2^-149), so any further digits are zeros and are written here.
constexpr int kConvertedDecimals = 149;
// The integer part of the largest float has 39 digits.
constexpr int kIntegerDigits = 39;

char* repeat(char* out, int count, char byte) {
  for (int i = 0; i < count; ++i) *out++ = byte;
  return out;
}

char* copy(char* out, const char* text, int length) {
  if (length > 0) std::memcpy(out, text, static_cast<std::size_t>(length));
  return out + (length > 0 ? length : 0);
}

// The optional minus sign and `text`, right-justified in w bytes; w asterisks
// when they do not fit.
void justify(char* out, int w, bool minus, const char* text, int length) {
  int blanks = w - (minus ? 1 : 0) - length;
  if (blanks < 0) {
    repeat(out, w, '*');
    return;
  }
  out = repeat(out, blanks, ' ');
  if (minus) *out++ = '-';
  copy(out, text, length);
}

// `count` bytes of `byte` at out. The fields are short: up to 16 bytes are
// written by two overlapping moves of a fixed size, with no call.
void fill(char* out, std::ptrdiff_t count, char byte) {
  if (count <= 0) return;
  const std::uint64_t eight = 0x0101010101010101ull * static_cast<unsigned char>(byte);
  const std::uint32_t four = static_cast<std::uint32_t>(eight);
  if (count >= 8 && count <= 16) {
    std::memcpy(out, &eight, 8);
    std::memcpy(out + count - 8, &eight, 8);
  } else if (count >= 4 && count < 8) {
    std::memcpy(out, &four, 4);
    std::memcpy(out + count - 4, &four, 4);
  } else if (count < 4) {
    out[0] = byte;
    out[count / 2] = byte;
    out[count - 1] = byte;
  } else {
    std::memset(out, byte, static_cast<std::size_t>(count));
  }
}

// w asterisks: the number does not fit.
void overflow(char* out, int w) { fill(out, w, '*'); }

// Puts the last digit of `value` before p and drops it from `value`.
template <typename Unsigned>
char* put_digits(char* p, Unsigned& value) {
  *--p = static_cast<char>('0' + value % 10);
  value /= 10;
  return p;
}

}  // namespace

void edit_integer(std::int32_t value, int w, char* out) noexcept {
  if (w <= 0) return;
  // The magnitude in unsigned arithmetic, so that the most negative value has one.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  // The digits straight into the field from its right end, then the sign.
  char* p = out + w;
  do {
    if (p == out) return overflow(out, w);
    p = put_digits(p, magnitude);
  } while (magnitude != 0);
  if (value < 0) {
    if (p == out) return overflow(out, w);
    *--p = '-';
  }
  fill(out, p - out, ' ');
}

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

// The magnitude m rounded to d decimals, ties to even, as an integer count of
// 10^-d, by exact integer arithmetic on m's significand and exponent. False
// when m is too large for it (2^33 and above) or d above 9: the caller then
// takes the general way.
bool round_to_decimals(float m, int d, std::uint64_t& scaled) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(m);
  const std::uint32_t exponent_field = bits >> 23;
  const std::uint64_t fraction_bits = bits & 0x7FFFFFu;
  // m = significand x 2^exponent, subnormals included.
  const std::uint64_t significand = exponent_field == 0 ? fraction_bits : fraction_bits | 0x800000u;
  const int exponent = (exponent_field == 0 ? 1 : static_cast<int>(exponent_field)) - 150;
  if (d > 9 || exponent > 9) return false;
  const std::uint64_t product = significand * kPowersOfTen[d];  // below 2^24 x 10^9 < 2^54
  if (exponent >= 0) {
    scaled = product << exponent;  // below 2^63
    return true;
  }
  const int shift = -exponent;
  if (shift > 55) {  // m x 10^d is below 2^-1: rounds to 0
    scaled = 0;
    return true;
  }
  const std::uint64_t whole = product >> shift;
  const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  scaled = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
  return true;
}

}  // namespace

void edit_fixed(float value, int w, int d, char* out) noexcept {
  if (w <= 0) return;
  if (std::isnan(value)) {
    justify(out, w, false, "NaN", 3);
    return;
  }
  const bool negative = std::signbit(value);
  if (std::isinf(value)) {
    // The long form only where it fits with the sign.
    const bool long_form = w > (negative ? 8 : 7);
    justify(out, w, negative, long_form ? "Infinity" : "Inf", long_form ? 8 : 3);
    return;
  }
  if (d < 0) d = 0;
  // The point and the decimals, with the sign, are the least the number needs.
  if ((negative ? 1 : 0) + 1 + d > w) {
    repeat(out, w, '*');
    return;
  }

  std::uint64_t scaled = 0;
  if (round_to_decimals(std::fabs(value), d, scaled)) {
    // Straight into the field from its right end: the decimals and the point,
    // which fit (checked above), the integer digits, or a 0 where there is
    // room for it and the sign, then the sign and the blanks.
    char* p = out + w;
    for (int i = 0; i < d; ++i) p = put_digits(p, scaled);
    *--p = '.';
    if (scaled == 0) {
      if (p - out > (negative ? 1 : 0)) *--p = '0';
    } else {
      do {
        if (p == out) return overflow(out, w);
        p = put_digits(p, scaled);
      } while (scaled != 0);
    }
    if (negative) {
      if (p == out) return overflow(out, w);
      *--p = '-';
    }
    fill(out, p - out, ' ');
    return;
  }

  // Larger magnitudes and more decimals: the magnitude, widened exactly, is
  // rounded to d decimals by the standard conversion, which works on the
  // exact binary value and breaks ties to even.
  const double magnitude = std::fabs(static_cast<double>(value));
  const int converted_decimals = d < kConvertedDecimals ? d : kConvertedDecimals;
  char text[kIntegerDigits + 1 + kConvertedDecimals + 8];
  auto converted = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, converted_decimals);
  if (converted.ec != std::errc()) {  // cannot happen with this buffer; never show a half-made number
    repeat(out, w, '*');
    return;
  }
  const int length = static_cast<int>(converted.ptr - text);
  // The conversion gives the integer digits ("0" when there are none), then
  // the point and the decimals when any are asked for.
  const int converted_integer = converted_decimals > 0 ? length - 1 - converted_decimals : length;
  const char* integer_part = text;
  int integer_length = converted_integer;
  if (integer_length == 1 && text[0] == '0') integer_length = 0;  // written below only where there is room
  const char* fraction = text + converted_integer + 1;

  int blanks = w - ((negative ? 1 : 0) + integer_length + 1 + d);
  if (blanks < 0) {
    repeat(out, w, '*');
    return;
  }
  const bool leading_zero = integer_length == 0 && blanks > 0;
  if (leading_zero) --blanks;

  out = repeat(out, blanks, ' ');
  if (negative) *out++ = '-';
  if (leading_zero) *out++ = '0';
  out = copy(out, integer_part, integer_length);
  *out++ = '.';
  out = copy(out, fraction, converted_decimals);
  repeat(out, d - converted_decimals, '0');
}

}  // namespace sd
