/*
 * Escapes text for the chart page by reading it as UTF-8, one sequence at a time. Each multi-byte
 * sequence is copied whole unless it is a C1 control or an XML noncharacter. Each single byte is
 * written as a character reference, a blank or U+FFFD, or as itself.
 */
#include "output/page/html_text.h"

#include "encoding/utf8_text.h"

namespace sd {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// C1 controls are two-byte sequences starting C2 80 to C2 9F.
bool is_c1_control(std::string_view sequence) {
  // The second byte of a two-byte sequence is at least 0x80, so this covers C2 80 to C2 9F.
  return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
         static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

bool is_xml_noncharacter(std::string_view sequence) {
  return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = utf8_sequence_length(text);
    // A byte that starts no sequence is replaced, and only that byte is skipped, so decoding
    // starts again at the next byte.
    if (length == 0) {
      out += kReplacement;
      text.remove_prefix(1);
      continue;
    }
    const std::string_view sequence = text.substr(0, length);
    text.remove_prefix(length);
    if (length > 1) {
      out += is_c1_control(sequence) || is_xml_noncharacter(sequence) ? kReplacement : sequence;
      continue;
    }
    const char c = sequence[0];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\t':
      case '\n':
      case '\r': out += ' '; break;
      default:
        // Any control byte other than tab, line feed and carriage return, and DEL, would be
        // invalid in XML.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += kReplacement;
        } else {
          out += c;
        }
    }
  }
}

std::string escaped(std::string_view text) {
  std::string out;
  append_escaped(out, text);
  return out;
}

}  // namespace sd
