#include "encoding/console_text.h"

namespace sd::sys {

bool is_cp932_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

void Cp932Pieces::take(std::string_view piece, std::string& whole) {
  if (piece.empty()) return;
  if (holding_) {
    whole += held_;
    whole += piece.front();
    piece.remove_prefix(1);
    holding_ = false;
  }
  // Walked from the front: a byte in the lead range may be a second byte.
  std::size_t at = 0;
  while (at < piece.size()) {
    if (!is_cp932_lead(static_cast<unsigned char>(piece[at]))) {
      ++at;
    } else if (at + 1 < piece.size()) {
      at += 2;
    } else {
      held_ = piece[at];
      holding_ = true;
      break;
    }
  }
  whole.append(piece.data(), holding_ ? piece.size() - 1 : piece.size());
}

}  // namespace sd::sys
