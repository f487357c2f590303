// Japanese file names. The program takes a typed name in code page 932; the
// system finds the file in its own spelling (UTF-8 on Linux and under Wine),
// and the report file is created beside it in the same spelling, while the
// console and the report show the name as it was typed.
#include <algorithm>
#include <string>
#include <vector>

#include "expected.h"
#include "harness.h"
#include "encoding/cp932.h"

namespace e2e {
namespace {

using sd::operator""_sj;

RunResult run_with_name(Sandbox& box, std::string_view typed) {
  RunOptions o;
  o.input = std::string(typed) + "\n\n" + std::string(sample::kBlocks) + "\n";
  return box.run(o);
}

// A name in both spellings: as the file system holds it, and as it is typed.
struct Name {
  std::string utf8;
  std::string cp932;
};

Name name(std::string_view utf8, std::string_view cp932) { return {std::string(utf8), std::string(cp932)}; }

constexpr const char* kNoByteNamesUnderWine =
    "Windows names files in Unicode: a file named by bytes that are no UTF-8 has no name a program can type";

TEST(JapaneseNames, NameTypedInCodePage932OpensTheFileNamedInUtf8) {
  struct Case {
    Name data;
    Name report;
  };
  const Case cases[] = {
      {name("得点.csv", "得点.csv"_sj), name("得点.tbl.txt", "得点.tbl.txt"_sj)},
      {name("3年1組.csv", "3年1組.csv"_sj), name("3年1組.tbl.txt", "3年1組.tbl.txt"_sj)},
      // 表 and ソ end with the byte of a backslash in code page 932.
      {name("成績表ソ.csv", "成績表ソ.csv"_sj), name("成績表ソ.tbl.txt", "成績表ソ.tbl.txt"_sj)},
      // Half-width katakana: one byte each (ｸﾗｽ), and the first dot counts.
      {name("ｸﾗｽ.期末.csv", "\xb8\xd7\xbd." + std::string("期末.csv"_sj)), name("ｸﾗｽ.tbl.txt", "\xb8\xd7\xbd.tbl.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.utf8);
    Sandbox box;
    box.write_file(c.data.utf8, sample::kData);
    RunResult r = run_with_name(box, c.data.cp932);

    EXPECT_TRUE(RunEndedAs(r, sample::console(c.report.cp932), "", 0));
    std::vector<std::string> expected_names{c.data.utf8, c.report.utf8};
    std::sort(expected_names.begin(), expected_names.end());
    EXPECT_EQ(box.names(), expected_names);
    if (box.exists(c.report.utf8)) {
      EXPECT_BYTES(sample::report(c.report.cp932), box.read_file(c.report.utf8));
    }
  }
}

TEST(JapaneseNames, JapaneseFolderAndFile) {
  Sandbox box;
  box.make_dir("クラス");
  box.write_file("クラス/期末テスト.csv", sample::kData);
  RunResult r = run_with_name(box, "クラス/期末テスト.csv"_sj);

  const std::string report_name("クラス/期末テスト.tbl.txt"_sj);
  EXPECT_TRUE(RunEndedAs(r, sample::console(report_name), "", 0));
  ASSERT_TRUE(box.exists("クラス/期末テスト.tbl.txt"));
  EXPECT_BYTES(sample::report(report_name), box.read_file("クラス/期末テスト.tbl.txt"));
  EXPECT_EQ(box.names(), std::vector<std::string>{"クラス"});
}

TEST(JapaneseNames, MissingFileIsNamedAsTyped) {
  Sandbox box;
  box.write_file("得点.txt", sample::kData);  // a near miss that must not be opened
  RunResult r = run_with_name(box, "得点.csv"_sj);

  EXPECT_TRUE(RunEndedAs(r, text::opening(), failure_report(51, 1, "", "File '" + std::string("得点.csv"_sj) + "' does not exist"), 2));
  EXPECT_EQ(box.names(), std::vector<std::string>{"得点.txt"});
}

// A file named by the code page 932 bytes themselves (copied from an older
// system, say) is found when there is no file of the UTF-8 spelling; its
// report gets the same kind of name.
TEST(JapaneseNames, FileNamedByCodePage932BytesStillOpens) {
  SKIP_UNDER_WINE(kNoByteNamesUnderWine);
  Sandbox box;
  const std::string data("得点.csv"_sj);
  const std::string report("得点.tbl.txt"_sj);
  box.write_file(data, sample::kData);
  RunResult r = run_with_name(box, data);

  EXPECT_TRUE(RunEndedAs(r, sample::console(report), "", 0));
  EXPECT_EQ(box.names(), (std::vector<std::string>{data, report}));
  if (box.exists(report)) {
    EXPECT_BYTES(sample::report(report), box.read_file(report));
  }
}

TEST(JapaneseNames, TheUtf8SpellingComesFirst) {
  SKIP_UNDER_WINE(kNoByteNamesUnderWine);
  Sandbox box;
  box.write_file("得点.csv", sample::kData);
  box.write_file("得点.csv"_sj, "1\n");
  RunResult r = run_with_name(box, "得点.csv"_sj);

  EXPECT_TRUE(RunEndedAs(r, sample::console("得点.tbl.txt"_sj), "", 0));
  ASSERT_TRUE(box.exists("得点.tbl.txt"));
  EXPECT_BYTES(sample::report("得点.tbl.txt"_sj), box.read_file("得点.tbl.txt"));
  EXPECT_FALSE(box.exists("得点.tbl.txt"_sj));
  EXPECT_EQ(box.read_file("得点.csv"_sj), "1\n");
}

// Names typed in another encoding open the file of exactly those bytes, as
// they always did: UTF-8 typed straight into the program (it reads as other
// code page 932 characters, of which no file exists), and a Latin-1 name
// (no valid code page 932).
TEST(JapaneseNames, NameInAnotherEncodingIsUsedAsTyped) {
  SKIP_UNDER_WINE(kNoByteNamesUnderWine);
  const Name cases[] = {
      name("得点.csv", "得点.tbl.txt"),
      name("\xfc" "ber.csv", "\xfc" "ber.tbl.txt"),
  };
  for (const Name& c : cases) {
    SCOPED_TRACE(readable(c.utf8));
    Sandbox box;
    box.write_file(c.utf8, sample::kData);
    RunResult r = run_with_name(box, c.utf8);

    const std::string& report = c.cp932;  // the report's name, spelled as the data file's
    EXPECT_TRUE(RunEndedAs(r, sample::console(report), "", 0));
    EXPECT_EQ(box.names(), (std::vector<std::string>{c.utf8, report}));
    if (box.exists(report)) {
      EXPECT_BYTES(sample::report(report), box.read_file(report));
    }
  }
}

// Names that Windows refuses outright (characters it does not allow, a drive
// that is not there) read as the missing files they are on Linux.
TEST(JapaneseNames, NamesNoFileCanHaveAreMissingFiles) {
  const std::string answers[] = {"a|b.csv", "a<b>.csv", "\"q\".csv", "Q:\\nodir\\x.csv"};
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    Sandbox box;
    RunResult r = run_with_name(box, answer);

    EXPECT_TRUE(RunEndedAs(r, text::opening(), failure_report(51, 1, "", "File '" + answer + "' does not exist"), 2));
    EXPECT_TRUE(box.names().empty());
  }
}

}  // namespace
}  // namespace e2e
