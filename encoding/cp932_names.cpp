/*
 * Converts between code page 932 bytes and Unicode through two tables of 16-bit code pairs, one
 * per direction. Toward code page 932, each decoded character becomes one or two bytes, or '?'
 * when it is malformed or missing from the table. Toward Unicode, each_cp932_character splits the
 * bytes into one- and two-byte codes and stops at the first one that has no character, while
 * unicode_from_cp932 writes U+FFFD and carries on.
 */
#include "encoding/cp932_names.h"

#include <algorithm>
#include <cstdint>

namespace sd {

namespace {

struct CodePair {
  std::uint16_t from;
  std::uint16_t to;
};

#include "encoding/cp932_names_table.inc"

// Lies above every code point, so it never matches a decoded character; append_cp932 writes it as
// '?'.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The binary search needs each table sorted by `from`; a key above 0xFFFF cannot sit in a 16-bit
// field, so it fails before the search.
template <std::size_t N>
bool look_up(const CodePair (&table)[N], std::uint32_t from, std::uint16_t& to) {
  if (from > 0xFFFF) return false;
  const CodePair* found = std::lower_bound(std::begin(table), std::end(table), from,
                                           [](const CodePair& pair, std::uint32_t key) { return pair.from < key; });
  if (found == std::end(table) || found->from != from) return false;
  to = found->to;
  return true;
}

void append_cp932(char32_t character, std::string& out) {
  std::uint16_t code = 0;
  if (character == kNoCharacter || !look_up(kUnicodeToCp932, character, code)) {
    out += '?';
  } else if (code > 0xFF) {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  } else {
    out += static_cast<char>(code);
  }
}

// One UTF-8 sequence at `at`, advancing past it; kNoCharacter for a byte
// that begins no well-formed sequence (which is then passed alone).
char32_t next_utf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // C0 and C1 could start only overlong two-byte forms and F5 up only values past U+10FFFF, so
  // they are refused along with the continuation bytes 80 to BF.
  const int extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
                                  : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;
  if (extra < 0) {
    ++at;
    return kNoCharacter;
  }
  char32_t character = extra == 0 ? lead : lead & (0x3Fu >> extra);
  for (int i = 1; i <= extra; ++i) {
    if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
      // A failure moves on by one byte only, so a well-formed sequence right after a cut-off one
      // is still read.
      ++at;
      return kNoCharacter;
    }
    character = (character << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  // The smallest value each length may carry: E0 80 80 decodes to 0, below 0x800, so it is refused
  // as overlong.
  const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  if (character < least[extra] || character > 0x10FFFF || (character >= 0xD800 && character < 0xE000)) {
    ++at;
    return kNoCharacter;
  }
  at += static_cast<std::size_t>(extra) + 1;
  return character;
}

// The code page 932 characters of `text` in turn; false at a code without one.
template <typename Take>
bool each_cp932_character(std::string_view text, Take take) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::uint32_t code = lead;
    std::size_t length = 1;
    // These lead bytes open a pair; a lead that is the last byte has no second byte, and the whole
    // text fails.
    if ((lead >= 0x81 && lead < 0xA0) || (lead >= 0xE0 && lead < 0xFD)) {
      if (at + 1 >= text.size()) return false;
      code = (code << 8) | static_cast<unsigned char>(text[at + 1]);
      length = 2;
    }
    std::uint16_t character = 0;
    if (!look_up(kCp932ToUnicode, code, character)) return false;
    take(character);
    at += length;
  }
  return true;
}

void append_utf8(char16_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string cp932_from_utf8(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) append_cp932(next_utf8(utf8, at), out);
  return out;
}

std::string cp932_from_utf16(std::u16string_view utf16) {
  std::string out;
  for (std::size_t at = 0; at < utf16.size(); ++at) {
    const char16_t unit = utf16[at];
    // A high surrogate followed by a low one is a character above U+FFFF, which no table entry can
    // hold.
    if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 && utf16[at + 1] < 0xE000) {
      ++at;  // a pair: one character beyond the code page's reach
      out += '?';
    } else if (unit >= 0xD800 && unit < 0xE000) {
      out += '?';
    } else {
      append_cp932(unit, out);
    }
  }
  return out;
}

bool utf8_from_cp932(std::string_view cp932, std::string& out) {
  // Cleared first, so after a false return `out` holds just the characters before the failing
  // code.
  out.clear();
  return each_cp932_character(cp932, [&](char16_t c) { append_utf8(c, out); });
}

std::string unicode_from_cp932(std::string_view cp932) {
  std::string out;
  // Only a hint: a lone byte can also grow to three UTF-8 bytes, so the string may still grow.
  out.reserve(cp932.size() + cp932.size() / 2);
  for (std::size_t at = 0; at < cp932.size();) {
    const auto lead = static_cast<unsigned char>(cp932[at]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++at;
      continue;
    }
    // A lead byte at the very end is looked up on its own.
    const bool pair = ((lead >= 0x81 && lead < 0xA0) || (lead >= 0xE0 && lead < 0xFD)) && at + 1 < cp932.size();
    const auto trail = pair ? static_cast<unsigned char>(cp932[at + 1]) : 0;
    std::uint16_t character = 0;
    if (look_up(kCp932ToUnicode, pair ? (std::uint32_t{lead} << 8 | trail) : lead, character)) {
      append_utf8(character, out);
      at += pair ? 2 : 1;
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // A second byte in the ASCII range is read again as its own character,
      // so that a stray lead byte never swallows a line's end or a letter.
      at += pair && trail >= 0x80 ? 2 : 1;
    }
  }
  return out;
}

bool utf16_from_cp932(std::string_view cp932, std::u16string& out) {
  out.clear();
  return each_cp932_character(cp932, [&](char16_t c) { out += c; });
}

}  // namespace sd
