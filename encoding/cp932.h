// The program's texts are written in UTF-8 in the sources and shown and
// written as code page 932 bytes. The `_sj` literal converts them while
// compiling, so this is the one place where that conversion happens; a
// character missing from the table stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sd {

namespace cp932_detail {

struct Mapping {
  char32_t code_point;
  unsigned char lead;
  unsigned char trail;
};

inline constexpr Mapping kTable[] = {
#include "encoding/cp932_table.inc"
};

// A string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// Decodes one UTF-8 sequence at `i`; advances `i`. This and find() are
// constexpr, not consteval (clang 14 rejects a consteval call that passes a
// local by reference inside a consteval template); their only callers run
// while compiling, so a throw still stops the build.
constexpr char32_t decode(const char* s, std::size_t n, std::size_t& i) {
  auto byte = [&](std::size_t k) -> unsigned {
    if (k >= n) throw "truncated UTF-8 sequence";
    return static_cast<unsigned char>(s[k]);
  };
  unsigned b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) throw "invalid UTF-8 lead byte";
  char32_t cp = b0 & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) throw "invalid UTF-8 continuation byte";
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

constexpr const Mapping& find(char32_t cp) {
  for (const Mapping& m : kTable)
    if (m.code_point == cp) return m;
  throw "character missing from encoding/cp932_table.inc";
}

template <Utf8Literal S>
consteval std::size_t converted_size() {
  std::size_t i = 0, size = 0;
  while (i < sizeof(S.text) - 1) size += decode(S.text, sizeof(S.text) - 1, i) < 0x80 ? 1 : 2;
  return size;
}

template <Utf8Literal S>
consteval auto convert() {
  std::array<char, converted_size<S>() + 1> out{};
  std::size_t i = 0, o = 0;
  while (i < sizeof(S.text) - 1) {
    char32_t cp = decode(S.text, sizeof(S.text) - 1, i);
    if (cp < 0x80) {
      out[o++] = static_cast<char>(cp);
    } else {
      const Mapping& m = find(cp);
      out[o++] = static_cast<char>(m.lead);
      out[o++] = static_cast<char>(m.trail);
    }
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kConverted = convert<S>();

}  // namespace cp932_detail

// "得点"_sj is the code page 932 form of the UTF-8 literal, with static storage.
template <cp932_detail::Utf8Literal S>
constexpr std::string_view operator""_sj() {
  return {cp932_detail::kConverted<S>.data(), cp932_detail::kConverted<S>.size() - 1};
}

}  // namespace sd
