// The Windows build's handling of its command line and its paths, as plain
// text: tested here because it is the same code on every system.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/windows_names.h"

namespace sd::windows {
namespace {

// The first word, the program itself, is never returned, even when it is quoted and holds spaces.
// Quotes join words and are dropped, and "" inside quotes gives one quote. An even run of
// backslashes before a quote is halved and the quote still toggles; an odd run halves to a literal
// quote. A word is a pattern only when a * or ? stands outside quotes, so "3年 1組"?.csv is one,
// while "*.csv" in quotes is not.
TEST(WindowsCommandLine, WordsFollowTheRuntimesRules) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> words;
    std::vector<bool> patterns;
  };
  const Case cases[] = {
      {u"score-dist.exe", {}, {}},
      {u"\"C:\\Program Files\\sd\\score-dist.exe\" a.csv", {u"a.csv"}, {false}},
      {u"sd  3年1組.csv\t*.csv ", {u"3年1組.csv", u"*.csv"}, {false, true}},
      {u"sd \"*.csv\" \"3年 1組\"?.csv", {u"*.csv", u"3年 1組?.csv"}, {false, true}},
      {u"sd a\\\\\"b c\" d\\\"e f\\g", {u"a\\b c", u"d\"e", u"f\\g"}, {false, false, false}},
      {u"sd \"a\"\"b\" \"\"", {u"a\"b", u""}, {false, false}},
      {u"sd C:\\data\\3年?組.csv", {u"C:\\data\\3年?組.csv"}, {true}},
  };
  for (const Case& c : cases) {
    const std::vector<CommandWord> words = split_command_line(c.line);
    // The line is narrowed one UTF-16 unit to one char just so that a failure names its case; the
    // non-ASCII characters come out garbled.
    ASSERT_EQ(words.size(), c.words.size()) << testing::PrintToString(std::string(c.line.begin(), c.line.end()));
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i].text, c.words[i]);
      EXPECT_EQ(words[i].pattern, c.patterns[i]);
    }
  }
}

// With the last argument false, a word counts only after no word or after --students, and never
// when it starts with "--". With it true, even a word after --summary or one starting with "-"
// counts.
TEST(WindowsCommandLine, OnlyDataFilesAreExpanded) {
  EXPECT_TRUE(is_data_file_word(u"", u"*.csv", false));
  EXPECT_TRUE(is_data_file_word(u"--students", u"*.csv", false));
  EXPECT_FALSE(is_data_file_word(u"--summary", u"*.tsv", false));
  EXPECT_FALSE(is_data_file_word(u"--html", u"*.html", false));
  EXPECT_FALSE(is_data_file_word(u"a.csv", u"--summary=*.tsv", false));
  EXPECT_TRUE(is_data_file_word(u"--summary", u"*.csv", true));
  EXPECT_TRUE(is_data_file_word(u"--", u"-*.csv", true));
}

// A match is anchored at both ends and ignores ASCII case, as a.CSV shows. ? takes exactly one
// character (年 is one), so it fails on an empty name. * may take nothing, and ** acts as one *.
TEST(WindowsWildcards, PatternsMatchWholeNames) {
  struct Case {
    std::u16string pattern, name;
    bool matches;
  };
  const Case cases[] = {
      {u"*.csv", u"3年1組.csv", true},
      {u"*.csv", u"a.CSV", true},
      {u"*.csv", u"a.csvx", false},
      {u"*.csv", u"a.csv.bak", false},
      {u"3年?組.csv", u"3年2組.csv", true},
      {u"3年?組.csv", u"3年12組.csv", false},
      {u"?", u"", false},
      {u"*", u"", true},
      {u"a*b*c", u"aXbYbZc", true},
      {u"a*b*c", u"aXbYbZ", false},
      {u"**.csv", u".csv", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matches_pattern(c.pattern, c.name), c.matches)
        << testing::PrintToString(std::string(c.pattern.begin(), c.pattern.end())) << " "
        << testing::PrintToString(std::string(c.name.begin(), c.name.end()));
}

// own_name_start gives the index just past the last backslash, slash or drive colon. For example,
// "C:\data\" is eight characters, so "C:\data\*.csv" gives 8.
TEST(WindowsWildcards, NamesInTheOrderDirListsThem) {
  std::vector<std::u16string> names = {u"b.csv", u"3年2組.csv", u"A.csv", u"3年1組.csv", u"a_.csv", u"10.csv"};
  std::sort(names.begin(), names.end(), listed_before);
  const std::vector<std::u16string> expected = {u"10.csv", u"3年1組.csv", u"3年2組.csv",
                                                u"A.csv",  u"a_.csv",     u"b.csv"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(own_name_start(u"C:\\data\\*.csv"), 8u);
  EXPECT_EQ(own_name_start(u"C:*.csv"), 2u);
  EXPECT_EQ(own_name_start(u"data/*.csv"), 5u);
}

TEST(WindowsLongPaths, AbsolutePathsTakeTheFormWithoutALimit) {
  const std::u16string deep = u"C:\\Users\\先生\\OneDrive\\" + std::u16string(300, u'x') + u"\\3年1組.csv";
  struct Case {
    std::u16string absolute, system;
  };
  const Case cases[] = {
      {u"C:\\data\\a.csv", u"\\\\?\\C:\\data\\a.csv"},
      {deep, u"\\\\?\\" + deep},
      {u"\\\\server\\share\\a.csv", u"\\\\?\\UNC\\server\\share\\a.csv"},
      {u"\\\\?\\C:\\a.csv", u"\\\\?\\C:\\a.csv"},
      {u"\\\\.\\NUL", u"\\\\.\\NUL"},
  };
  for (const Case& c : cases) EXPECT_EQ(long_path_form(c.absolute), c.system);
}

}  // namespace
}  // namespace sd::windows
