// Numbers rendered right-justified into fields of fixed width: the digits of
// the exact value, rounded to nearest with ties to even; w asterisks when the
// number does not fit. Pure functions that write exactly w bytes to `out` (none
// when w is not positive) and never allocate.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace sd {

// Iw: the decimal digits of value, a minus sign before them when it is
// negative.
void edit_integer(std::int32_t value, int w, char* out) noexcept;

// Fw.d: value rounded to d decimals, with the point always written and a minus
// sign for every value whose sign bit is set (negative zero and values that
// round to zero included). "NaN" never has a sign; infinities show as "Inf",
// or "Infinity" where the field has room for it.
void edit_fixed(float value, int w, int d, char* out) noexcept;

// The same fields where the width and decimals are known while compiling (the
// columns of the table rows): the small non-negative numbers that fill most
// rows are made here in a few steps, all others by the functions above. The
// bytes are theirs.
template <int w>
void edit_integer(std::int32_t value, char* out) noexcept {
  static_assert(w >= 1 && w <= 9);
  constexpr std::int32_t kTooLong = [] {
    std::int32_t limit = 1;
    for (int i = 0; i < w; ++i) limit *= 10;
    return limit;
  }();
  if (value < 0 || value >= kTooLong) {
    edit_integer(value, w, out);
    return;
  }
  char field[w];
  std::memset(field, ' ', w);
  int at = w;
  auto rest = static_cast<std::uint32_t>(value);
  do {
    field[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  std::memcpy(out, field, w);
}

template <int w, int d>
void edit_fixed(float value, char* out) noexcept {
  static_assert(d >= 1 && d <= 4 && w >= d + 2 && w <= 12);
  // The magnitude times 10^d is exact in double precision, and below
  // 10^(w - 1) its rounded integer has room for all its digits, the point,
  // and a zero before the point when the integer part is 0.
  constexpr double kScale = d == 1 ? 1e1 : d == 2 ? 1e2 : d == 3 ? 1e3 : 1e4;
  constexpr std::uint64_t kTooLong = [] {
    std::uint64_t limit = 1;
    for (int i = 1; i < w; ++i) limit *= 10;
    return limit;
  }();
  const double scaled = static_cast<double>(value) * kScale;
  // NaN, negative values and negative zero (which keeps its sign) go the long way.
  if (!(scaled >= 0.0 && scaled < static_cast<double>(kTooLong)) || std::signbit(value)) {
    edit_fixed(value, w, d, out);
    return;
  }
  // Rounded to nearest, ties to even: the truncation and the rest are exact.
  auto rounded = static_cast<std::uint64_t>(scaled);
  const double rest = scaled - static_cast<double>(rounded);
  if (rest > 0.5 || (rest == 0.5 && (rounded & 1) != 0)) ++rounded;
  if (rounded >= kTooLong) {
    edit_fixed(value, w, d, out);
    return;
  }
  char field[w];
  std::memset(field, ' ', w);
  int at = w;
  for (int i = 0; i < d; ++i) {
    field[--at] = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  }
  field[--at] = '.';
  do {
    field[--at] = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  } while (rounded != 0);
  std::memcpy(out, field, w);
}

}  // namespace sd
