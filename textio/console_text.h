// The command-line mode's console lines for a console that shows UTF-8: the
// program's code page 932 texts turned into UTF-8 as they are written.
#pragma once

#include <string>
#include <string_view>

namespace sd {

// ASCII stays as it is, the single-byte katakana and the double-byte
// characters of the program's texts become their UTF-8 forms, and every
// other byte or pair becomes U+FFFD.
std::string cp932_to_utf8(std::string_view cp932);

}  // namespace sd
