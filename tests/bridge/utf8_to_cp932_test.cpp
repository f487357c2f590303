// The bridge's converter for typed text: UTF-8 pieces in, code page 932 out.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/utf8_to_cp932.h"

namespace sd::bridge {
namespace {

using namespace std::string_literals;

// Holds what one encoder gave for a whole input: the code page 932 bytes appended by every convert
// call, and the sum of the refusal counts from those calls and from finish.
struct Typed {
  std::string cp932;
  std::size_t refused = 0;
};

// Feeds the text through one encoder in pieces of the given sizes, then any remainder as one last
// piece, and calls finish so that a character still held at the end is counted. For example, sizes
// {3} on "a\xe5\xbe\x97" feed "a\xe5\xbe" and then "\x97".
Typed in_pieces(std::string_view utf8, const std::vector<std::size_t>& sizes) {
  Utf8ToCp932 encoder;
  Typed t;
  std::size_t at = 0;
  for (std::size_t size : sizes) {
    // The std::min stops substr from throwing once the sizes add up to more than the text, so an
    // oversized list just gives empty pieces.
    std::string_view piece = utf8.substr(std::min(at, utf8.size()), size);
    t.refused += encoder.convert(piece, t.cp932);
    at += size;
  }
  if (at < utf8.size()) t.refused += encoder.convert(utf8.substr(at), t.cp932);
  t.refused += encoder.finish();
  return t;
}

// An empty size list leaves at at 0, so the remainder call converts the whole text in one piece.
Typed whole(std::string_view utf8) { return in_pieces(utf8, {}); }

struct Case {
  std::string utf8;
  std::string cp932;
  std::size_t refused;
};

// The refusal counts follow one rule: a complete character with no code page 932 form counts once,
// and a byte sequence that is not UTF-8 counts once per byte. So the two-byte overlong form counts
// 2 and the four bytes beyond U+10FFFF count 4.
TEST(Utf8ToCp932, ConvertsTypedTextAndRefusesWhatHasNoForm) {
  const Case cases[] = {
      {"得点.csv", "\x93\xbe\x93\x5f.csv", 0},
      {"3年1組.csv", "3\x94\x4e" "1\x91\x67.csv", 0},
      {"期末テスト.csv", "\x8a\xfa\x96\x96\x83\x65\x83\x58\x83\x67.csv", 0},
      {"ｱｲｳ", "\xb1\xb2\xb3", 0},               // half-width katakana: one byte each
      {"①～", "\x87\x40\x81\x60", 0},
      {"\x1b[D\x7f\t\r"s + '\0', "\x1b[D\x7f\t\r"s + '\0', 0},  // keys and control bytes pass
      {"aéb", "ab", 1},                         // no form in code page 932
      {"a😀b", "ab", 1},
      {"a\xff" "b", "ab", 1},                   // bytes that are no UTF-8
      {"a\x80\x80" "b", "ab", 2},
      {"\xc0\xaf", "", 2},                      // overlong forms
      {"\xe0\x80\xaf" "x", "x", 3},
      {"\xed\xa0\x80", "", 3},                  // a surrogate
      {"\xf4\x90\x80\x80", "", 4},              // beyond U+10FFFF
      {"\xe5\xbe" "a", "a", 1},                 // a character broken off by ASCII keeps the ASCII
      {"点\xe5\xbe", "\x93\x5f", 1},            // cut off by the end of the input
  };
  for (const Case& c : cases) {
    Typed t = whole(c.utf8);
    EXPECT_EQ(t.cp932, c.cp932) << testing::PrintToString(c.utf8);
    EXPECT_EQ(t.refused, c.refused) << testing::PrintToString(c.utf8);
  }
}

// A character split across calls gives nothing until its last byte arrives, and holding() reports
// the kept bytes in between. The refusal is returned by the call that completes the character, not
// by the call that began it.
TEST(Utf8ToCp932, HoldsACharacterCutBetweenReads) {
  Utf8ToCp932 encoder;
  std::string out;
  EXPECT_EQ(encoder.convert("a\xe5", out), 0u);
  EXPECT_EQ(out, "a");
  EXPECT_TRUE(encoder.holding());
  // The second of 得's three bytes still leaves the character incomplete, so out does not change.
  EXPECT_EQ(encoder.convert("\xbe", out), 0u);
  EXPECT_EQ(out, "a");
  EXPECT_EQ(encoder.convert("\x97" "b", out), 0u);
  EXPECT_EQ(out, "a\x93\xbe" "b");
  EXPECT_FALSE(encoder.holding());
  EXPECT_EQ(encoder.convert("\xf0\x9f", out), 0u);  // the first half of 😀
  EXPECT_EQ(encoder.convert("\x98\x80", out), 1u);  // complete, and without a form
  EXPECT_EQ(out, "a\x93\xbe" "b");
  // The last call completed 😀, so nothing is held and finish has nothing left to refuse.
  EXPECT_EQ(encoder.finish(), 0u);
}

// Cuts at 0 and at text.size() are included, which gives one empty piece and one whole piece.
TEST(Utf8ToCp932, EveryCutOfATextGivesTheSameOutput) {
  const std::string text = "得点分布 3年1組.csv ｱ①～ é😀\xff\xe5\xbe" "a\xed\xa0\x80 end\xe6\x9c";
  const Typed expected = whole(text);
  // The 8 refusals are é 1, 😀 1, \xff 1, \xe5\xbe broken off by "a" 1, the surrogate's three bytes
  // 3, and the \xe6\x9c cut off at the end 1.
  EXPECT_EQ(expected.refused, 8u);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    Typed t = in_pieces(text, {cut});
    EXPECT_EQ(t.cp932, expected.cp932) << "cut at " << cut;
    EXPECT_EQ(t.refused, expected.refused) << "cut at " << cut;
  }
  Typed bytewise = in_pieces(text, std::vector<std::size_t>(text.size(), 1));
  EXPECT_EQ(bytewise.cp932, expected.cp932);
  EXPECT_EQ(bytewise.refused, expected.refused);
}

// The fixed seed makes every one of the 300 rounds repeatable. Each round checks that no prefix of
// the input ever yields more bytes than it held, so the output's length cannot outgrow the
// input's.
TEST(Utf8ToCp932, AnyBytesGiveNoMoreBytesThanTyped) {
  std::mt19937 random(932);
  std::uniform_int_distribution<int> byte(0, 255), piece(1, 9);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(byte(random));
    std::vector<std::size_t> sizes;
    // Pieces are drawn until they cover the 1000 bytes. The last piece may reach past the end, and
    // substr then shortens it.
    for (std::size_t total = 0; total < bytes.size(); total += sizes.back()) sizes.push_back(piece(random));
    Utf8ToCp932 encoder;
    std::string out;
    std::size_t given = 0;
    std::size_t at = 0;
    for (std::size_t size : sizes) {
      std::string_view p = std::string_view(bytes).substr(at, size);
      at += p.size();
      given += p.size();
      encoder.convert(p, out);
      // The check runs after every piece, so a held character can never have been written early.
      ASSERT_LE(out.size(), given) << "round " << round;
    }
    // finish takes no output, so out without it can be compared with whole's bytes.
    Typed once = whole(bytes);
    ASSERT_EQ(out, once.cp932) << "round " << round;
  }
}

}  // namespace
}  // namespace sd::bridge
