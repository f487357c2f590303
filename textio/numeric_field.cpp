#include "textio/numeric_field.h"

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

}  // namespace

void edit_integer(std::int32_t value, int w, char* out) noexcept {
  if (w <= 0) return;
  // The magnitude in unsigned arithmetic, so that the most negative value has one.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  char digits[10];
  auto converted = std::to_chars(digits, digits + sizeof digits, magnitude);
  justify(out, w, value < 0, digits, static_cast<int>(converted.ptr - digits));
}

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

  // The magnitude, widened exactly, is rounded to d decimals by the standard
  // conversion, which works on the exact binary value and breaks ties to even.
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
