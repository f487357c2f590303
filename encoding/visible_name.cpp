/*
 * Copies each byte from 0x20 up except DEL, and spells every other byte out, so the result holds
 * no control byte.
 */
#include "encoding/visible_name.h"

namespace sd {

std::string visible_name(std::string_view cp932) {
  std::string shown;
  shown.reserve(cp932.size());
  for (const char c : cp932) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass too, so double-byte characters stay whole.
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  return shown;
}

}  // namespace sd
