// Code page 932 console text turned into UTF-8, against the system's converter.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "textio/console_text.h"
#include "textio/cp932.h"

namespace sd {
namespace {

std::string system_utf8(const std::string& cp932) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = cp932;
  std::string out(in.size() * 3 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t src_left = in.size(), dst_left = out.size();
  EXPECT_NE(iconv(cd, &src, &src_left, &dst, &dst_left), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - dst_left);
  return out;
}

TEST(ConsoleText, EveryCharacterOfTheProgramsTexts) {
  std::string all;
  for (const auto& m : cp932_detail::kTable) all += {static_cast<char>(m.lead), static_cast<char>(m.trail)};
  EXPECT_EQ(cp932_to_utf8(all), system_utf8(all));
}

TEST(ConsoleText, AsciiAndSingleByteKatakana) {
  std::string bytes;
  for (int b = 0; b < 0x80; ++b) bytes += static_cast<char>(b);
  for (int b = 0xA1; b <= 0xDF; ++b) bytes += static_cast<char>(b);
  EXPECT_EQ(cp932_to_utf8(bytes), system_utf8(bytes));
}

TEST(ConsoleText, ProgramTextsReadAsWritten) {
  EXPECT_EQ(cp932_to_utf8("受験者数 40 / 欠席 3\r\n"_sj), "受験者数 40 / 欠席 3\r\n");
}

TEST(ConsoleText, WhatCannotBeShownBecomesTheReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x80", r},
      {"\xA0", r},
      {"\xFD\xFE\xFF", r + r + r},
      {"\x93", r},                             // a lead byte at the end
      {"\x93" "a", r},                         // 'a' is a trail byte: one pair, not in the table
      {"\x93\x0A", r + "\n"},                  // a line end after a lead byte stays a line end
      {"\x93\x7F" "x", r + "\x7F" "x"},        // 0x7F is no trail byte
      {"\x88\x9F", r},                         // a kanji the program never writes (U+4E9C)
      {"\x81\xA1", "\xE2\x96\xA0"},            // ■
      {"a\x93\xbe" "b", "a\xE5\xBE\x97" "b"},  // 得
  };
  for (const Case& c : cases) EXPECT_EQ(cp932_to_utf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace sd
