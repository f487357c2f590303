// The one conversion of names between code page 932 and Unicode that every
// build uses: a name shows the same on Linux and on Windows.
#include <gtest/gtest.h>

#include <string>

#include "encoding/cp932.h"
#include "encoding/cp932_names.h"

namespace sd {
namespace {

struct Case {
  std::u16string utf16;
  std::string utf8;
  std::string cp932;
};

// Characters whose forms differ between conversion tables: each has one form
// here, for both encodings of Unicode; a character beyond code page 932 is
// one '?', a surrogate pair included.
const Case kCases[] = {
    {u"3年1組.csv", "3年1組.csv", std::string("3年1組.csv"_sj)},
    {u"表ソ能", "表ソ能", "\x95\x5c\x83\x5c\x94\x5c"},  // second bytes 0x5C
    {u"〜", "〜", "\x81\x60"},
    {u"～", "～", "\x81\x60"},
    {u"−", "−", "\x81\x7c"},
    {u"¥", "¥", "\x5c"},
    {u"—", "—", "\x81\x5c"},
    {u"‖", "‖", "\x81\x61"},
    {u"¢", "¢", "\x81\x91"},
    {u"£", "£", "\x81\x92"},
    {u"¬", "¬", "\x81\xca"},
    {u"≒∵", "≒∵", "\x81\xe0\x81\xe6"},
    {u"ｱｲ", "ｱｲ", "\xb1\xb2"},
    {u"𠮷田", "𠮷田", "?\x93\x63"},
    {u"a😀b", "a😀b", "a?b"},
    {u"café", "café", "caf?"},
};

TEST(Cp932Names, EachCharacterHasOneFormFromEitherEncoding) {
  for (const Case& c : kCases) {
    EXPECT_EQ(cp932_from_utf8(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(cp932_from_utf16(c.utf16), c.cp932) << c.utf8;
  }
}

TEST(Cp932Names, BrokenUnicodeIsAQuestionMarkPerUnit) {
  EXPECT_EQ(cp932_from_utf16(std::u16string(u"a") + char16_t(0xD842) + u"b"), "a?b");
  EXPECT_EQ(cp932_from_utf16(std::u16string(u"a") + char16_t(0xDFB7)), "a?");
  EXPECT_EQ(cp932_from_utf8("a\xff" "b"), "a?b");
  EXPECT_EQ(cp932_from_utf8("\xe6\x97"), "??");      // a cut sequence
  EXPECT_EQ(cp932_from_utf8("\xc0\xae"), "??");      // an overlong dot
  EXPECT_EQ(cp932_from_utf8("\xed\xa0\x80"), "???");  // a surrogate in UTF-8
}

TEST(Cp932Names, CodePage932ReadsBackAsTheUsualCharacters) {
  struct Back {
    std::string cp932;
    std::string utf8;
  };
  const Back cases[] = {
      {std::string("3年1組.csv"_sj), "3年1組.csv"},
      {"\x95\x5c\x83\x5c", "表ソ"},
      {"\x81\x60\x81\x7c\x81\x5c\x81\x61", "～－―∥"},
      {"\xb1", "ｱ"},
      {"\x87\x40", "①"},
  };
  for (const Back& c : cases) {
    std::string utf8;
    ASSERT_TRUE(utf8_from_cp932(c.cp932, utf8)) << c.utf8;
    EXPECT_EQ(utf8, c.utf8);
    std::u16string utf16;
    ASSERT_TRUE(utf16_from_cp932(c.cp932, utf16));
    EXPECT_EQ(cp932_from_utf16(utf16), c.cp932);
  }
}

TEST(Cp932Names, BytesWithoutACharacterAreRefused) {
  std::string utf8;
  std::u16string utf16;
  for (const std::string bytes : {"\x81", "a\x95", "\x85\x40", "\x81\x20"}) {
    EXPECT_FALSE(utf8_from_cp932(bytes, utf8)) << testing::PrintToString(bytes);
    EXPECT_FALSE(utf16_from_cp932(bytes, utf16)) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace sd
