#include "layout/numeric_field.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// Fields of up to this many bytes are made whole in a local buffer and moved
// out in at most two overlapping fixed-size moves, which compile to plain
// loads and stores instead of library calls for every run of blanks and digits.
constexpr int kShortField = 16;

template <std::size_t n>
void move_fixed(char* out, const char* from) {
  std::memcpy(out, from, n);
}

// The first `count` (at most 16) bytes of `from` to `out`.
void move_short(char* out, const char* from, int count) {
  if (count >= 8) {
    move_fixed<8>(out, from);
    move_fixed<8>(out + count - 8, from + count - 8);
  } else if (count >= 4) {
    move_fixed<4>(out, from);
    move_fixed<4>(out + count - 4, from + count - 4);
  } else if (count >= 2) {
    move_fixed<2>(out, from);
    move_fixed<2>(out + count - 2, from + count - 2);
  } else if (count == 1) {
    *out = *from;
  }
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

// The two digits of `pair` (0 to 99) at `at`, from the table the fixed-width
// fields use: one division gives both.
void put_pair(char* at, std::uint64_t pair) {
  const std::uint16_t digits = field_word::kDigitPairs[static_cast<std::size_t>(pair)];
  at[0] = static_cast<char>(digits & 0xFF);
  at[1] = static_cast<char>(digits >> 8);
}

// Writes the decimal digits of `value` backwards, ending just before `end`;
// returns where they begin. `count` digits at least, with leading zeros.
char* digits_before(char* end, std::uint64_t value, int count) {
  while (value >= 100) {
    end -= 2;
    put_pair(end, value % 100);
    value /= 100;
    count -= 2;
  }
  if (value >= 10) {
    end -= 2;
    put_pair(end, value);
    value = 0;
    count -= 2;
  }
  for (; count > 0 || value != 0; --count) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

// Writes the last `count` decimal digits of `value` backwards, ending just
// before `end`, two at a time; returns where they begin, and leaves in
// `value` the digits before them.
char* last_digits_before(char* end, std::uint64_t& value, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    put_pair(end, value % 100);
    value /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

// w asterisks, w at most kShortField.
void short_stars(char* out, int w) {
  static constexpr char kStars[kShortField + 1] = "****************";
  move_short(out, kStars, w);
}

// The smallest magnitude with more than n digits, n from 0 to 9.
constexpr std::uint32_t kIntegerLimits[] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};

constexpr double kDoublePowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Fewer decimals than this are made by the short path below.
constexpr int kShortDecimals = 10;

// F fields of small numbers, decimals below kShortDecimals: the magnitude
// times 10^d is exact in double precision (24 significant bits times 5^d,
// at most 45 bits), so rounding that product to an integer, ties to even,
// rounds the exact value as the standard conversion does, and its digits are
// the field's. False, with nothing written, where the product might not be
// exact or its integer not fit.
bool edit_fixed_short(double magnitude, bool negative, int w, int d, char* out) {
  const double scaled = magnitude * kDoublePowersOfTen[d];
  if (!(scaled < 4.0e15) || w > kShortField) return false;
  // The integer part by truncation, in range by the test above; the rest is
  // exact, both being below 2^53.
  auto rounded = static_cast<std::uint64_t>(scaled);
  const double rest = scaled - static_cast<double>(rounded);
  if (rest > 0.5 || (rest == 0.5 && (rounded & 1) != 0)) ++rounded;

  // Made right to left before the end of a buffer of blanks: the decimals,
  // the point, the integer digits (none for 0), a leading zero where there is
  // room for it beside the sign, and the sign; the field is the last w bytes,
  // which all of them must fit. At most 9 + 1 + 16 + 1 + 1 bytes are made.
  char field[48];
  std::memset(field + sizeof field - kShortField, ' ', kShortField);
  char* const end = field + sizeof field;
  char* const start = end - w;
  char* at = last_digits_before(end, rounded, d);
  *--at = '.';
  if (rounded != 0) {
    at = digits_before(at, rounded, 0);
  } else if (at - start > (negative ? 1 : 0)) {
    *--at = '0';
  }
  if (negative) *--at = '-';
  if (at < start) {
    short_stars(out, w);
  } else {
    move_short(out, start, w);
  }
  return true;
}

}  // namespace

void edit_integer(std::int32_t value, int w, char* out) noexcept {
  if (w <= 0) return;
  // The magnitude in unsigned arithmetic, so that the most negative value has one.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  if (w <= kShortField) {
    // Too many digits for the field: no digits made.
    const int room = w - (value < 0 ? 1 : 0);
    if (room < 10 && magnitude >= kIntegerLimits[room]) {
      short_stars(out, w);
      return;
    }
    // Made right to left before the end of a buffer of blanks; the field is
    // its last w bytes, which the digits and sign (11 at most) must fit.
    char field[32];
    std::memset(field + 32 - kShortField, ' ', kShortField);
    char* const end = field + sizeof field;
    char* at = digits_before(end, magnitude, 1);
    if (value < 0) *--at = '-';
    if (end - at > w) {
      short_stars(out, w);
    } else {
      move_short(out, end - w, w);
    }
    return;
  }
  char digits[10];
  char* const end = digits + sizeof digits;
  const char* const first = digits_before(end, magnitude, 1);
  justify(out, w, value < 0, first, static_cast<int>(end - first));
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
  if (d < kShortDecimals && edit_fixed_short(magnitude, negative, w, d, out)) return;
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
