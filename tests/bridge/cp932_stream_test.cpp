// The bridge's converter: code page 932 pieces in, UTF-8 out.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/cp932_stream.h"

namespace sd::bridge {
namespace {

using namespace std::string_literals;

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

std::string whole(std::string_view bytes) {
  Cp932ToUtf8 decoder;
  std::string out;
  decoder.convert(bytes, out);
  decoder.finish(out);
  return out;
}

std::string in_pieces(std::string_view bytes, const std::vector<std::size_t>& sizes) {
  Cp932ToUtf8 decoder;
  std::string out;
  std::size_t at = 0;
  for (std::size_t size : sizes) {
    decoder.convert(bytes.substr(at, size), out);
    at = std::min(at + size, bytes.size());
  }
  decoder.convert(bytes.substr(at), out);
  decoder.finish(out);
  return out;
}

// Strict UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3
                                                        : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    char32_t cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < n; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += n;
  }
  return true;
}

struct Case {
  std::string bytes;
  std::string utf8;
};

TEST(Cp932ToUtf8, ConvertsTextAndReplacesWhatIsNoCharacter) {
  const Case cases[] = {
      {"\x93\xfa\x96\x7b\x8c\xea", "日本語"},
      {"\x93\xbe\x93\x5f\x95\xaa\x95\x7a", "得点分布"},
      {"\x81\xa1\x81\xa1 v8.1\r\n", "■■ v8.1\r\n"},
      {"\xb1\xb2\xb3\xdf", "ｱｲｳﾟ"},              // half-width katakana: one byte each
      {"\x5c\x7e", "\\~"},                        // ASCII stays ASCII
      {"\x81\x5f\x81\x60", "＼～"},
      {"\x87\x40\xfa\x40\xed\x40", "①ⅰ纊"},      // the vendor rows
      {"\x1b[1m\t\x07"s + '\0', "\x1b[1m\t\x07"s + '\0'},  // control bytes pass
      {"\x80", R},                                // single bytes that start nothing
      {"\xa0\xfd\xfe\xff", R + R + R + R},
      {"\x81\x0a", R + "\n"},                     // a lead byte does not eat a line end
      {"\x85\x40", R + "@"},                      // unassigned pair, ASCII second byte kept
      {"\x85\x9f" "A", R + "A"},                  // unassigned pair: one replacement
      {"\x82\xa0\x82", "あ" + R},                 // cut off at the end of the text
  };
  for (const Case& c : cases) EXPECT_EQ(whole(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
}

TEST(Cp932ToUtf8, HoldsACharacterCutBetweenPieces) {
  Cp932ToUtf8 decoder;
  std::string out;
  decoder.convert("A\x93", out);
  EXPECT_EQ(out, "A");
  EXPECT_TRUE(decoder.holding());
  decoder.convert("\xfa", out);
  EXPECT_EQ(out, "A日");
  EXPECT_FALSE(decoder.holding());
  decoder.convert("\x81", out);
  decoder.convert("\x0a", out);  // the held byte was no character after all
  EXPECT_EQ(out, "A日" + R + "\n");
  decoder.convert("\x96", out);
  decoder.finish(out);
  EXPECT_EQ(out, "A日" + R + "\n" + R);
  EXPECT_FALSE(decoder.holding());
}

TEST(Cp932ToUtf8, EveryCutOfATextGivesTheSameOutput) {
  const std::string text =
      "\x81\xa1\x81\xa1  \x93\xbe\x93\x5f\x95\xaa\x95\x7a\x82\xcc\x8d\xec\x90\xac\r\n"
      "\xb1\xb2 \x87\x40\x80\x85\x9f\x81\x0a\xff\x81";
  const std::string expected = whole(text);
  ASSERT_TRUE(valid_utf8(expected));
  for (std::size_t cut = 0; cut <= text.size(); ++cut)
    EXPECT_EQ(in_pieces(text, {cut}), expected) << "cut at " << cut;
  EXPECT_EQ(in_pieces(text, std::vector<std::size_t>(text.size(), 1)), expected);
}

TEST(Cp932ToUtf8, AnyBytesGiveValidUtf8WhateverThePieces) {
  // Every pair of bytes, whole and cut in two.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string pair{static_cast<char>(a), static_cast<char>(b)};
      const std::string out = whole(pair);
      ASSERT_TRUE(valid_utf8(out)) << a << " " << b;
      ASSERT_FALSE(out.empty());
      ASSERT_LE(out.size(), 2 * R.size()) << a << " " << b;
      ASSERT_EQ(in_pieces(pair, {1}), out) << a << " " << b;
    }
  }
  // Long runs of random bytes, mostly from the double-byte ranges, in random pieces.
  std::mt19937 random(932);
  std::uniform_int_distribution<int> byte(0, 255), high(0x80, 0xFF), piece(1, 7), kind(0, 3);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += static_cast<char>(kind(random) == 0 ? byte(random) : high(random));
    std::vector<std::size_t> sizes;
    for (std::size_t total = 0; total < bytes.size(); total += sizes.back()) sizes.push_back(piece(random));
    const std::string out = whole(bytes);
    ASSERT_TRUE(valid_utf8(out));
    ASSERT_LE(out.size(), 3 * bytes.size());
    ASSERT_EQ(in_pieces(bytes, sizes), out) << "round " << round;
  }
}

}  // namespace
}  // namespace sd::bridge
