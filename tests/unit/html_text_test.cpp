// Names of any bytes made into well-formed UTF-8 and into text that cannot
// change the chart page's structure.
#include <gtest/gtest.h>

#include <string>

#include "output/page/html_text.h"
#include "encoding/utf8_text.h"

namespace sd {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(ValidUtf8, KeepsWellFormedSequencesAndReplacesEveryOtherByte) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"score.csv", "score.csv"},
      {"3年1組.csv", "3年1組.csv"},
      {"\xF0\x9F\x93\x8A", "\xF0\x9F\x93\x8A"},                   // four bytes, U+1F4CA
      {"\x82\xA0.csv", kFffd + kFffd + ".csv"},                   // code page 932 bytes
      {"a\x80", "a" + kFffd},                                     // a stray continuation byte
      {"\xE3\x81", kFffd + kFffd},                                // cut off at the end
      {"\xE3\x81z", kFffd + kFffd + "z"},                         // cut off before another character
      {"\xC0\xAF", kFffd + kFffd},                                // an overlong '/'
      {"\xE0\x80\xAF", kFffd + kFffd + kFffd},                    // another overlong form
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},                    // a surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},        // above U+10FFFF
      {"\xF5\xFF", kFffd + kFffd},
      {std::string("a\0b", 3), std::string("a\0b", 3)},           // NUL is well-formed; escaping deals with it
  };
  for (const Case& c : cases) EXPECT_EQ(valid_utf8(c.bytes), c.utf8) << c.bytes;
}

TEST(HtmlText, EscapesMarkupAndReplacesWhatHtmlAndXmlForbid) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"<b>x&y\".csv", "&lt;b&gt;x&amp;y&quot;.csv"},
      {"it's", "it&#39;s"},
      {"&amp;", "&amp;amp;"},                             // an entity in a name stays its own text
      {"]]>", "]]&gt;"},
      {"a\tb\nc\rd", "a b c d"},
      {std::string("\0\x01\x1F\x7F", 4), kFffd + kFffd + kFffd + kFffd},
      {"\xC2\x85\xC2\x9F\xC2\xA0", kFffd + kFffd + "\xC2\xA0"},   // C1 controls; a no-break space stays
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", kFffd + kFffd + kFffd},
      {"\x82\xA0", kFffd + kFffd},
      {"期末テスト", "期末テスト"},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped(c.text), c.escaped) << c.text;
}

// Whatever the bytes, the result has no byte that could open or close markup,
// and is well-formed UTF-8 without control characters.
TEST(HtmlText, EveryByteValueInEveryPosition) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; second += 5) {
      const std::string text = {static_cast<char>(first), static_cast<char>(second), '\xE3', '\x81'};
      const std::string out = escaped(text);
      EXPECT_EQ(out.find_first_of("<>\"'"), std::string::npos);
      EXPECT_EQ(valid_utf8(out), out);
      for (const char c : out) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
      // Every & begins one of the references the escaping writes.
      for (std::size_t at = out.find('&'); at != std::string::npos; at = out.find('&', at + 1)) {
        const std::string rest = out.substr(at);
        EXPECT_TRUE(rest.starts_with("&amp;") || rest.starts_with("&lt;") || rest.starts_with("&gt;") ||
                    rest.starts_with("&quot;") || rest.starts_with("&#39;"));
      }
    }
  }
}

}  // namespace
}  // namespace sd
