#include "textio/numeric_field.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace sd {

namespace {

void fill(char* out, int count, char byte) {
  for (int i = 0; i < count; ++i) out[i] = byte;
}

// Right-justifies `sign` (may be empty) and `text` in w bytes.
void justify(char* out, int w, const char* sign, int sign_length, const char* text, int length) {
  int needed = sign_length + length;
  if (needed > w) {
    fill(out, w, '*');
    return;
  }
  fill(out, w - needed, ' ');
  std::memcpy(out + (w - needed), sign, static_cast<std::size_t>(sign_length));
  std::memcpy(out + (w - length), text, static_cast<std::size_t>(length));
}

}  // namespace

void edit_integer(std::int32_t value, int w, char* out) {
  // The magnitude in 64 bits, so that the most negative value has one too.
  std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
  justify(out, w, "-", value < 0 ? 1 : 0, digits, static_cast<int>(result.ptr - digits));
}

void edit_fixed(float value, int w, int d, char* out) {
  if (std::isnan(value)) {
    justify(out, w, "", 0, "NaN", 3);
    return;
  }
  bool negative = std::signbit(value);
  if (std::isinf(value)) {
    // The long form only where it fits with its sign.
    bool long_form = negative ? w > 8 : w > 7;
    justify(out, w, "-", negative ? 1 : 0, long_form ? "Infinity" : "Inf", long_form ? 8 : 3);
    return;
  }
  // The magnitude widened exactly and rounded by the standard conversion, which
  // works on the exact binary value and breaks ties to even.
  double magnitude = std::fabs(static_cast<double>(value));
  char digits[64];  // at most 39 integer digits, the point and 3 decimals
  auto result = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed, d);
  int length = static_cast<int>(result.ptr - digits);
  // An integer part of 0 is optional: drop it, and put it back only where a blank is spare.
  const char* text = digits;
  if (digits[0] == '0') {
    ++text;
    --length;
  }
  char body[66];
  int body_length = 0;
  std::memcpy(body, text, static_cast<std::size_t>(length));
  body_length = length;
  if (d == 0) body[body_length++] = '.';
  int needed = (negative ? 1 : 0) + body_length;
  if (text != digits && needed < w) {
    std::memmove(body + 1, body, static_cast<std::size_t>(body_length));
    body[0] = '0';
    ++body_length;
  }
  justify(out, w, "-", negative ? 1 : 0, body, body_length);
}

}  // namespace sd
