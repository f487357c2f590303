#include "textio/console_text.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "textio/cp932.h"

namespace sd {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct ByPair {
  unsigned pair;  // lead byte x 256 + trail byte
  char32_t code_point;
};

constexpr bool pair_before(const ByPair& a, const ByPair& b) { return a.pair < b.pair; }

// The one table of the `_sj` literal, ordered by its bytes for looking up.
constexpr auto kByPair = [] {
  std::array<ByPair, std::size(cp932_detail::kTable)> pairs{};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& m = cp932_detail::kTable[i];
    pairs[i] = {m.lead * 256u + m.trail, m.code_point};
  }
  std::sort(pairs.begin(), pairs.end(), pair_before);
  return pairs;
}();

bool is_lead(unsigned byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool is_trail(unsigned byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }
bool is_half_width_katakana(unsigned byte) { return byte >= 0xA1 && byte <= 0xDF; }

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {  // the table and U+FFFD hold nothing beyond the basic plane
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t look_up(unsigned lead, unsigned trail) {
  const ByPair wanted{lead * 256u + trail, 0};
  const auto found = std::lower_bound(kByPair.begin(), kByPair.end(), wanted, pair_before);
  return found != kByPair.end() && found->pair == wanted.pair ? found->code_point : kReplacement;
}

}  // namespace

std::string cp932_to_utf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const unsigned byte = static_cast<unsigned char>(cp932[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if (is_half_width_katakana(byte)) {
      append_utf8(out, U'\uFF61' + (byte - 0xA1));
    } else if (is_lead(byte) && i + 1 < cp932.size() && is_trail(static_cast<unsigned char>(cp932[i + 1]))) {
      append_utf8(out, look_up(byte, static_cast<unsigned char>(cp932[++i])));
    } else {
      // A lone lead byte gives one U+FFFD and the next byte is read afresh.
      append_utf8(out, kReplacement);
    }
  }
  return out;
}

}  // namespace sd
