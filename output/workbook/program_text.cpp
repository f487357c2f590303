/*
 * Decodes code page 932 bytes to UTF-8 in one pass: bytes below 0x80 are copied, 0xA1 to 0xDF are
 * one-byte half-width katakana, and any other byte starts a two-byte pair.
 */
#include "output/workbook/program_text.h"

#include "encoding/cp932.h"

namespace sd {

namespace {

// Picks one to four bytes by the code point's range; U+FF61, at least 0x800 but below 0x10000,
// takes three.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr char32_t kUnknown = 0xFFFD;

char32_t code_point_of(unsigned char lead, unsigned char trail) {
  for (const cp932_detail::Mapping& m : cp932_detail::kTable)
    if (m.lead == lead && m.trail == trail) return m.code_point;
  return kUnknown;
}

}  // namespace

std::string program_text_utf8(std::string_view cp932) {
  std::string out;
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(cp932[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if (byte >= 0xA1 && byte <= 0xDF) {  // half-width katakana, one byte each
      // Offsets from U+FF61: 0xA1 gives U+FF61 and 0xDF gives U+FF9F.
      append_utf8(out, 0xFF61 + (byte - 0xA1));
    } else if (i + 1 < cp932.size()) {
      append_utf8(out, code_point_of(byte, static_cast<unsigned char>(cp932[i + 1])));
      // The trail byte is consumed even when the pair is unknown, so an unknown pair yields one
      // U+FFFD, not two.
      ++i;
    } else {
      append_utf8(out, kUnknown);
    }
  }
  return out;
}

}  // namespace sd
