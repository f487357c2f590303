// Code page 932 (Shift_JIS) text arriving in pieces of any size, turned into
// UTF-8 as it comes. A double-byte character cut between two pieces is kept
// back until its second byte arrives; a byte that starts no character shows
// as U+FFFD and the text goes on.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace sd::bridge {

class Cp932ToUtf8 {
 public:
  // Throws std::system_error when the system has no CP932 converter.
  Cp932ToUtf8();
  ~Cp932ToUtf8();
  Cp932ToUtf8(const Cp932ToUtf8&) = delete;
  Cp932ToUtf8& operator=(const Cp932ToUtf8&) = delete;

  // Appends the UTF-8 form of `bytes` to `out`. A character left incomplete at
  // the end of `bytes` is held and finished by the next call.
  void convert(std::string_view bytes, std::string& out);

  // The end of the text: a held incomplete character is shown as U+FFFD.
  void finish(std::string& out);

  // True while the first byte of a double-byte character waits for its second.
  bool holding() const { return held_size_ != 0; }

 private:
  static constexpr std::size_t kMaxHeld = 4;

  void convert_block(const char* data, std::size_t size, std::string& out);

  iconv_t cd_;
  char held_[kMaxHeld] = {};
  std::size_t held_size_ = 0;
  std::string joined_;  // held bytes followed by the next piece
};

}  // namespace sd::bridge
