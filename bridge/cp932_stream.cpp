#include "bridge/cp932_stream.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace sd::bridge {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// How many bytes one unconvertible character takes. A lead byte swallows a
// trail byte above the ASCII range with it (the pair is one unknown
// character); an ASCII byte after it stays itself, so a bad lead byte before
// a line end does not eat the line end.
std::size_t bad_length(const char* p, std::size_t left) {
  auto b0 = static_cast<unsigned char>(p[0]);
  if (left >= 2 && is_lead(b0)) {
    auto b1 = static_cast<unsigned char>(p[1]);
    if (b1 >= 0x80 && is_trail(b1)) return 2;
  }
  return 1;
}

}  // namespace

Cp932ToUtf8::Cp932ToUtf8() : cd_(iconv_open("UTF-8", "CP932")) {
  if (cd_ == reinterpret_cast<iconv_t>(-1))
    throw std::system_error(errno, std::generic_category(), "iconv_open CP932 to UTF-8");
}

Cp932ToUtf8::~Cp932ToUtf8() { iconv_close(cd_); }

void Cp932ToUtf8::convert(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return;
  if (held_size_ == 0) {
    convert_block(bytes.data(), bytes.size(), out);
    return;
  }
  // The held bytes go first; the joined copy is as large as one piece.
  joined_.assign(held_, held_size_);
  joined_.append(bytes);
  held_size_ = 0;
  convert_block(joined_.data(), joined_.size(), out);
}

void Cp932ToUtf8::finish(std::string& out) {
  if (held_size_ != 0) out += kReplacement;
  held_size_ = 0;
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
}

void Cp932ToUtf8::convert_block(const char* data, std::size_t size, std::string& out) {
  // iconv takes a non-const input pointer but never writes through it.
  char* in = const_cast<char*>(data);
  std::size_t in_left = size;
  while (in_left > 0) {
    char buffer[1024];
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    std::size_t result = iconv(cd_, &in, &in_left, &to, &to_left);
    int error = errno;
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;  // all taken
    if (error == E2BIG) continue;                             // buffer full: go on
    if (error == EINVAL && in_left <= kMaxHeld) {
      // An incomplete character at the end: keep it for the next piece.
      std::memcpy(held_, in, in_left);
      held_size_ = in_left;
      return;
    }
    // A byte or pair that is no character: one replacement, then go on.
    out += kReplacement;
    std::size_t skip = bad_length(in, in_left);
    in += skip;
    in_left -= skip;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace sd::bridge
