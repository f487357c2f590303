#include "bridge/utf8_to_cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace sd::bridge {

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the character a lead byte starts, 0 for a byte that starts none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `second` may follow `lead`: the ranges that keep out overlong
// forms, surrogates and values above U+10FFFF.
bool second_fits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return is_continuation(second);
  }
}

// How many bytes of `p` (at most `size`, size >= 1) make a well-formed prefix
// of one character.
std::size_t well_formed_prefix(const char* p, std::size_t size) {
  auto lead = static_cast<unsigned char>(p[0]);
  std::size_t length = sequence_length(lead);
  if (length == 0) return 0;
  std::size_t n = 1;
  while (n < length && n < size) {
    auto b = static_cast<unsigned char>(p[n]);
    if (n == 1 ? !second_fits(lead, b) : !is_continuation(b)) break;
    ++n;
  }
  return n;
}

}  // namespace

Utf8ToCp932::Utf8ToCp932() : cd_(iconv_open("CP932", "UTF-8")) {
  if (cd_ == reinterpret_cast<iconv_t>(-1))
    throw std::system_error(errno, std::generic_category(), "iconv_open UTF-8 to CP932");
}

Utf8ToCp932::~Utf8ToCp932() { iconv_close(cd_); }

std::size_t Utf8ToCp932::convert(std::string_view typed, std::string& out) {
  std::size_t refused = 0;
  // Held bytes are finished one byte at a time: they are at most three.
  // (held_size_ < length <= kLongest throughout.)
  while (held_size_ != 0 && held_size_ < kLongest && !typed.empty()) {
    held_[held_size_++] = typed.front();
    typed.remove_prefix(1);
    std::size_t length = sequence_length(static_cast<unsigned char>(held_[0]));
    std::size_t good = well_formed_prefix(held_, held_size_);
    if (good < held_size_) {
      // The new byte breaks the character: the held part goes, the byte is read anew.
      ++refused;
      held_size_ = 0;
      typed = std::string_view(typed.data() - 1, typed.size() + 1);
    } else if (held_size_ == length) {
      if (!encode(held_, held_size_, out)) ++refused;
      held_size_ = 0;
    }
  }
  while (!typed.empty()) {
    auto lead = static_cast<unsigned char>(typed.front());
    if (lead < 0x80) {
      // ASCII, control bytes included, is the same in both.
      std::size_t run = 1;
      while (run < typed.size() && static_cast<unsigned char>(typed[run]) < 0x80) ++run;
      out.append(typed.data(), run);
      typed.remove_prefix(run);
      continue;
    }
    std::size_t length = sequence_length(lead);
    std::size_t good = well_formed_prefix(typed.data(), typed.size());
    if (good == 0) {
      ++refused;  // a byte that starts no character
      typed.remove_prefix(1);
    } else if (good == length) {
      if (!encode(typed.data(), length, out)) ++refused;
      typed.remove_prefix(length);
    } else if (good == typed.size()) {
      // Cut off by the end of this read: the rest comes with the next.
      held_size_ = std::min(good, kLongest - 1);
      std::memcpy(held_, typed.data(), held_size_);
      typed = {};
    } else {
      ++refused;  // broken off by a byte that cannot follow: that byte is read anew
      typed.remove_prefix(good);
    }
  }
  return refused;
}

std::size_t Utf8ToCp932::finish() {
  std::size_t refused = held_size_ != 0 ? 1 : 0;
  held_size_ = 0;
  return refused;
}

bool Utf8ToCp932::encode(const char* bytes, std::size_t size, std::string& out) {
  char buffer[8];
  // iconv takes a non-const input pointer but never writes through it.
  char* in = const_cast<char*>(bytes);
  std::size_t in_left = size;
  char* to = buffer;
  std::size_t to_left = sizeof buffer;
  std::size_t result = iconv(cd_, &in, &in_left, &to, &to_left);
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  if (result == static_cast<std::size_t>(-1) || in_left != 0 || to == buffer) return false;
  // Never longer than the UTF-8 form: the caller's buffers rely on it.
  auto written = static_cast<std::size_t>(to - buffer);
  if (written > size) return false;
  out.append(buffer, written);
  return true;
}

}  // namespace sd::bridge
