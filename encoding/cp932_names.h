// Names between code page 932 and Unicode, one table for every build, so
// that a file name shows the same on every system and a typed name means the
// same file. Character by character: a character that code page 932 lacks
// becomes one '?', a surrogate pair being one character.
#pragma once

#include <string>
#include <string_view>

namespace sd {

// Unicode text as code page 932; each malformed UTF-8 byte or lone surrogate
// is a '?' as well.
std::string cp932_from_utf8(std::string_view utf8);
std::string cp932_from_utf16(std::u16string_view utf16);

// Code page 932 text as Unicode; false (and `out` unusable) when a byte or a
// pair of bytes has no character.
bool utf8_from_cp932(std::string_view cp932, std::string& out);
bool utf16_from_cp932(std::string_view cp932, std::u16string& out);
// Code page 932 text as UTF-8 for a document that holds any character: each
// byte, or pair of bytes, that has no character becomes U+FFFD and the text
// goes on.
std::string unicode_from_cp932(std::string_view cp932);

}  // namespace sd
