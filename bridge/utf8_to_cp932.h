// What the user types on a UTF-8 terminal, turned into code page 932 for the
// program. A character cut between two reads is held until its last byte
// arrives; a character that code page 932 cannot write, and bytes that are
// no UTF-8 at all, are refused: they never reach the program, and the caller
// is told so that it can ring the terminal bell.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace sd::bridge {

class Utf8ToCp932 {
 public:
  // Throws std::system_error when the system has no CP932 converter.
  Utf8ToCp932();
  ~Utf8ToCp932();
  Utf8ToCp932(const Utf8ToCp932&) = delete;
  Utf8ToCp932& operator=(const Utf8ToCp932&) = delete;

  // Appends the code page 932 form of `typed` to `out`; the number of
  // characters refused. Never appends more bytes than it was given in total.
  std::size_t convert(std::string_view typed, std::string& out);

  // The end of the input: a held incomplete character is refused (1), or
  // nothing was held (0).
  std::size_t finish();

  bool holding() const { return held_size_ != 0; }

 private:
  static constexpr std::size_t kLongest = 4;  // bytes of one UTF-8 character

  // One complete, well-formed character; false when it has no form.
  bool encode(const char* bytes, std::size_t size, std::string& out);

  iconv_t cd_;
  char held_[kLongest] = {};
  std::size_t held_size_ = 0;
};

}  // namespace sd::bridge
