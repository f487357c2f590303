// Numbers rendered right-justified into fields of fixed width: the digits of
// the exact value, rounded to nearest with ties to even; w asterisks when the
// number does not fit. Pure functions that write exactly w bytes to `out` (none
// when w is not positive) and never allocate.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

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
// columns of the table rows), for the small non-negative numbers that fill
// most rows: the field's w bytes in the low bytes of `word`, its first byte
// lowest, and blanks above them; false, `word` unset, for any other number,
// which the functions above make. The bytes are theirs. The field is made in
// a register: bytes stored one by one and then moved as a whole would make
// the processor wait for the stores.
namespace field_word {

// Bytes made right to left, each one pushed in at the bottom (so that the
// first byte of the field ends lowest) over a word of blanks, then moved up
// past `blanks` leading blanks (0 to 7).
inline std::uint64_t with_leading_blanks(std::uint64_t bytes, int blanks) {
  const std::uint64_t low = (std::uint64_t{1} << (8 * blanks)) - 1;
  return (bytes << (8 * blanks)) | (0x2020202020202020u & low);
}

// "00" to "99" as two bytes each, the first lowest: one division gives two digits.
inline constexpr std::array<std::uint16_t, 100> kDigitPairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (int i = 0; i < 100; ++i) pairs[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(('0' + i / 10) | ('0' + i % 10) << 8);
  return pairs;
}();

// The digits of `rest` (one at least) pushed in before `bytes`, two at a
// time; `made` counts them.
[[gnu::always_inline]] inline std::uint64_t with_digits(std::uint64_t bytes, std::uint32_t rest, int& made) {
  while (rest >= 100) {
    bytes = (bytes << 16) | kDigitPairs[rest % 100];
    rest /= 100;
    made += 2;
  }
  if (rest >= 10) {
    made += 2;
    return (bytes << 16) | kDigitPairs[rest];
  }
  ++made;
  return (bytes << 8) | ('0' + rest);
}

}  // namespace field_word

template <int w>
bool small_integer_field(std::int32_t value, std::uint64_t& word) noexcept {
  static_assert(w >= 1 && w <= 8);
  constexpr std::int32_t kTooLong = [] {
    std::int32_t limit = 1;
    for (int i = 0; i < w; ++i) limit *= 10;
    return limit;
  }();
  if (value < 0 || value >= kTooLong) return false;
  int made = 0;
  const std::uint64_t bytes = field_word::with_digits(0x2020202020202020u, static_cast<std::uint32_t>(value), made);
  word = field_word::with_leading_blanks(bytes, w - made);
  return true;
}

template <int w, int d>
bool small_fixed_field(float value, std::uint64_t& word) noexcept {
  static_assert(d >= 1 && d <= 4 && w >= d + 2 && w <= 8);
  // The magnitude times 10^d is exact in double precision, and below
  // 10^(w - 1) its rounded integer has room for all its digits, the point,
  // and a zero before the point when the integer part is 0.
  constexpr double kScale = d == 1 ? 1e1 : d == 2 ? 1e2 : d == 3 ? 1e3 : 1e4;
  constexpr std::uint32_t kTooLong = [] {
    std::uint32_t limit = 1;
    for (int i = 1; i < w; ++i) limit *= 10;
    return limit;
  }();
  const double scaled = static_cast<double>(value) * kScale;
  // NaN, negative values and negative zero (which keeps its sign) go the long way.
  if (!(scaled >= 0.0 && scaled < static_cast<double>(kTooLong)) || std::signbit(value)) return false;
  // Rounded to nearest, ties to even: the truncation and the rest are exact.
  // Whether to round up is as likely as not, so it is added, never branched on.
  auto rounded = static_cast<std::uint32_t>(scaled);
  const double rest = scaled - static_cast<double>(rounded);
  rounded += static_cast<std::uint32_t>((rest > 0.5) | ((rest == 0.5) & ((rounded & 1) != 0)));
  if (rounded >= kTooLong) return false;
  std::uint64_t bytes = 0x2020202020202020u;
  for (int i = 0; i + 2 <= d; i += 2) {
    bytes = (bytes << 16) | field_word::kDigitPairs[rounded % 100];
    rounded /= 100;
  }
  if (d % 2 != 0) {
    bytes = (bytes << 8) | ('0' + rounded % 10);
    rounded /= 10;
  }
  bytes = (bytes << 8) | '.';
  int made = d + 1;
  bytes = field_word::with_digits(bytes, rounded, made);
  word = field_word::with_leading_blanks(bytes, w - made);
  return true;
}

// The low w bytes of `word`, first byte lowest, to `out`.
template <int w>
void put_field_word(std::uint64_t word, char* out) noexcept {
  for (int i = 0; i < w; ++i) out[i] = static_cast<char>(word >> (8 * i));
}

// The converse: the w bytes at `bytes` as a word, first byte lowest, with
// blanks above them, as the small fields give theirs.
template <int w>
std::uint64_t field_word_of(const char* bytes) noexcept {
  static_assert(w >= 1 && w <= 8);
  std::uint64_t word = 0x2020202020202020u;
  for (int i = w - 1; i >= 0; --i) word = (word << 8) | static_cast<std::uint8_t>(bytes[i]);
  return word;
}

template <int w>
void edit_integer(std::int32_t value, char* out) noexcept {
  std::uint64_t word;
  if (small_integer_field<w>(value, word)) {
    put_field_word<w>(word, out);
  } else {
    edit_integer(value, w, out);
  }
}

template <int w, int d>
void edit_fixed(float value, char* out) noexcept {
  std::uint64_t word;
  if (small_fixed_field<w, d>(value, word)) {
    put_field_word<w>(word, out);
  } else {
    edit_fixed(value, w, d, out);
  }
}

}  // namespace sd
