// Code page 932 text cut into whole characters for a console that converts
// each piece on its own.
#include "encoding/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sd::sys {
namespace {

TEST(Cp932Pieces, HoldsALeadByteCutOffAtTheEndOfAPiece) {
  struct Case {
    std::vector<std::string> pieces;
    std::vector<std::string> whole;  // after each piece
  };
  const Case cases[] = {
      {{"abc\r\n"}, {"abc\r\n"}},
      {{"\x93\xbe\x93\x5f"}, {"\x93\xbe\x93\x5f"}},                     // 得点 whole
      {{"A\x93", "\xbe" "B"}, {"A", "A\x93\xbe" "B"}},                   // 得 cut in two
      {{"\x93", "\xbe"}, {"", "\x93\xbe"}},
      {{"\x95\x5c\x81", "@"}, {"\x95\x5c", "\x95\x5c\x81@"}},           // 表 ends in a backslash byte
      {{"\x81\x81\x81", "\x81"}, {"\x81\x81", "\x81\x81\x81\x81"}},       // a second byte in the lead range
      {{"\xb1\xb2\xdf"}, {"\xb1\xb2\xdf"}},                               // half-width katakana: one byte each
      {{"\x93", "", "\xbe"}, {"", "", "\x93\xbe"}},
      {{"\x93", "\x0a"}, {"", "\x93\x0a"}},                               // no character: the console shows it as it can
  };
  for (const Case& c : cases) {
    Cp932Pieces pieces;
    std::string whole;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      pieces.take(c.pieces[i], whole);
      EXPECT_EQ(whole, c.whole[i]) << testing::PrintToString(c.pieces) << " piece " << i;
    }
    EXPECT_FALSE(pieces.holding()) << testing::PrintToString(c.pieces);
  }
}

TEST(Cp932Pieces, EveryCutOfATextGivesTheText) {
  const std::string text = " \x81\xa1\x81\xa1  \x93\xbe\x93\x5f\x95\xaa\x95\x7a\x82\xcc \xb1\x95\x5c\x81\x81\r\n";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    Cp932Pieces pieces;
    std::string first, whole;
    pieces.take(text.substr(0, cut), first);
    whole = first;
    pieces.take(text.substr(cut), whole);
    EXPECT_EQ(whole, text) << "cut at " << cut;
    // The first piece never ends in the middle of a character.
    Cp932Pieces again;
    std::string rewalked;
    again.take(first, rewalked);
    EXPECT_FALSE(again.holding()) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace sd::sys
