// The command-line mode: every data file of the command in one run. Each
// report must be the dialogue's report for the same answers, to the byte;
// refusals name the file and the reason and write nothing; the comparison
// table's figures are checked against values worked out by hand.
#include <cstdlib>
#include <string>
#include <vector>

#include "expected.h"
#include "command_line_run.h"
#include "harness.h"
#include "encoding/cp932.h"

namespace e2e {
namespace {

using sd::operator""_sj;

class CommandLine : public CodePage932Console {};

// The report that the dialogue writes for `data` named `name`, answered with
// `range` and `blocks` (empty: Return).
std::string dialogue_report(std::string_view data, const std::string& name, const std::string& range,
                            const std::string& blocks) {
  Sandbox box;
  box.write_file(name, data);
  RunOptions o;
  o.input = name + "\n" + range + "\n" + blocks + "\n\n";
  RunResult r = box.run(o);
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  const std::string report = name.substr(0, name.find('.') + 1) + "tbl.txt";
  return box.read_file(report);
}

const std::string kHeadingAndAbsences = S("得点\r\n32\r\n欠席\r\n56\r\n60.5\r\n\r\n64,A組\r\n88\r\nabc\r\n"_sj);

TEST_F(CommandLine, ReportsEqualTheDialoguesReports) {
  struct Case {
    const char* what;
    std::string data;
    std::string range;   // as typed; empty for Return
    std::string blocks;  // as typed; empty for Return
  };
  const Case cases[] = {
      {"the worked example", std::string(sample::kData), "", "5"},
      {"a heading and absences, CR LF", kHeadingAndAbsences, "", ""},
      {"LF line ends", "70\n71.5\n\n40\n99\n", "0,100", "4"},
      {"scores above 100", "120\n250\n30\n420\n", "", ""},
      {"a range below zero with decimals", std::string(sample::kData), "-5.5,120.25", "5"},
      {"a range split by a blank", std::string(sample::kData), "0 100", "3"},
      {"100000 blocks", std::string(sample::kData), "0,100", "100000"},
      {"the fewest blocks", std::string(sample::kData), "", "3"},
      {"an empty file", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = dialogue_report(c.data, "score.csv", c.range, c.blocks);
    Sandbox box;
    box.write_file("score.csv", c.data);
    std::vector<std::string> args;
    if (!c.range.empty()) args.insert(args.end(), {"-r", c.range});
    if (!c.blocks.empty()) args.insert(args.end(), {"--blocks", c.blocks});
    args.push_back("score.csv");
    RunResult r = run_args(box, args);
    EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
    EXPECT_BYTES("", r.err);
    EXPECT_BYTES(expected, box.read_file("score.tbl.txt"));
    EXPECT_EQ(box.names(), (std::vector<std::string>{"score.csv", "score.tbl.txt"}));
  }
}

TEST_F(CommandLine, ManyFilesInTheirFoldersWithOneLineEach) {
  Sandbox box;
  box.make_dir("exams");
  box.write_file("exams/1A.csv", sample::kData);
  box.write_file("exams/my class.csv", "50\n70\n");
  box.write_file("exams/1C.csv", sample::kData);
  const std::string absolute = box.path("exams/1C.csv").string();
  RunResult r = run_args(box, {"-b", "5", "exams/1A.csv", "exams/my class.csv", absolute});

  const std::string absolute_report = box.path("exams/1C.tbl.txt").string();
  EXPECT_TRUE(RunEndedAs(r,
                         S("exams/1A.tbl.txt: 受験者数 5, エラー/欠席 0, 平均点 60.00, 標準偏差 20.00\n"_sj
                         "exams/my class.tbl.txt: 受験者数 2, エラー/欠席 0, 平均点 60.00, 標準偏差 14.14\n"_sj) +
                             absolute_report + S(": 受験者数 5, エラー/欠席 0, 平均点 60.00, 標準偏差 20.00\n"_sj),
                         "", 0));
  // The report names itself without its folder, as when the dialogue is
  // started in the data file's folder.
  EXPECT_BYTES(sample::report("1A.tbl.txt"), box.read_file("exams/1A.tbl.txt"));
  EXPECT_BYTES(dialogue_report("50\n70\n", "my class.csv", "", "5"), box.read_file("exams/my class.tbl.txt"));
}

TEST_F(CommandLine, RefusedFilesNameTheReasonAndTheOthersAreStillDone) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string err;
  };
  const std::string too_many = [] {
    std::string s;
    for (int i = 0; i < 10000; ++i) s += "50\n";
    return s;
  }();
  const Case cases[] = {
      {"no dot in the name", {"score"},
       S("score-dist: score: 名前にドット\".\"がないので、得点分布ファイルの名前が作れません\n"_sj)},
      {"the report would be the data file itself", {"x.tbl.txt"},
       S("score-dist: x.tbl.txt: 得点分布ファイル x.tbl.txt がデータファイル自身と同じなので、書き出しません\n"_sj)},
      {"the report would be another data file", {"a.csv", "a.tbl.txt"},
       S("score-dist: a.csv: 得点分布ファイル a.tbl.txt がデータファイル a.tbl.txt と同じなので、書き出しません\n"_sj
       "score-dist: a.tbl.txt: 得点分布ファイル a.tbl.txt がデータファイル自身と同じなので、書き出しません\n"_sj)},
      {"a missing file", {"missing.csv"}, S("score-dist: missing.csv: ファイルがありません\n"_sj)},
      {"10000 scores", {"big.csv"}, S("score-dist: big.csv: 得点が多すぎます (1つのファイルに9999個まで)\n"_sj)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    box.write_file("score", sample::kData);
    box.write_file("x.tbl.txt", sample::kData);
    box.write_file("a.csv", sample::kData);
    box.write_file("a.tbl.txt", sample::kData);
    box.write_file("big.csv", too_many);
    box.write_file("big.tbl.txt", "an older report\r\n");
    box.write_file("good.csv", sample::kData);
    const auto before = box.files();
    std::vector<std::string> args = {"-b", "5"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    args.push_back("good.csv");
    RunResult r = run_args(box, args);

    EXPECT_TRUE(RunEndedAs(r, S("good.tbl.txt: 受験者数 5, エラー/欠席 0, 平均点 60.00, 標準偏差 20.00\n"_sj), c.err, 1));
    auto after = box.files();
    EXPECT_BYTES(sample::report("good.tbl.txt"), after["good.tbl.txt"]);
    after.erase("good.tbl.txt");
    EXPECT_EQ(after, before);  // nothing else written, an older report kept
  }
}

// A report that cannot be written completely leaves no file, or an older one
// untouched, and no temporary file.
TEST_F(CommandLine, RefusedWriteLeavesTheOlderReport) {
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  box.write_file("score.tbl.txt", "an older report\r\n");
  RunOptions o;
  o.args = {"-b", "100000", "score.csv"};
  o.file_size_limit = 4096;
  RunResult r = box.run(o);
  EXPECT_TRUE(r.exited && r.status == 1) << describe_end(r);
  EXPECT_EQ(r.err.rfind(S("score-dist: score.csv: 得点分布ファイルを書き出せません: "_sj), 0), 0u) << readable(r.err);
  EXPECT_BYTES("", r.out);
  EXPECT_EQ(box.names(), (std::vector<std::string>{"score.csv", "score.tbl.txt"}));
  EXPECT_BYTES("an older report\r\n", box.read_file("score.tbl.txt"));
}

TEST_F(CommandLine, UsageErrorsReadAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  const Case cases[] = {
      {{"--frobnicate", "score.csv"}, S("score-dist: 知らないオプションです: --frobnicate\n"_sj)},
      {{"score.csv", "-b"}, S("score-dist: オプションの値がありません: -b\n"_sj)},
      {{"-b", "5"}, S("score-dist: データファイルが指定されていません\n"_sj)},
      {{"--summary", "score.csv", "score.csv"},
       S("score-dist: 集計表の名前 score.csv がデータファイル score.csv と同じなので、何も書き出しません\n"_sj)},
      {{"--summary", "score.tbl.txt", "score.csv"},
       S("score-dist: 集計表の名前 score.tbl.txt がデータファイル score.csv の得点分布ファイルと同じなので、何も書き出しません\n"_sj)},
      {{"--students", "--summary", "score.kojin.txt", "score.csv"},
       S("score-dist: 集計表の名前 score.kojin.txt がデータファイル score.csv の個人別ファイルと同じなので、何も書き出しません\n"_sj)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    Sandbox box;
    box.write_file("score.csv", sample::kData);
    RunResult r = run_args(box, c.args);
    EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
    EXPECT_BYTES("", r.out);
    EXPECT_EQ(r.err.rfind(c.first_line, 0), 0u) << readable(r.err);
    EXPECT_EQ(box.names(), std::vector<std::string>{"score.csv"});
  }
}

TEST_F(CommandLine, HelpAndVersionGoToStandardOutput) {
  Sandbox box;
  RunResult help = run_args(box, {"--help"});
  EXPECT_TRUE(help.exited && help.status == 0);
  EXPECT_EQ(help.out.rfind(S("使い方: score-dist"_sj), 0), 0u) << readable(help.out);
  RunResult version = run_args(box, {"--version"});
  EXPECT_TRUE(RunEndedAs(version, "score-dist 8.1 (v8.1 [170309])\n", "", 0));
  EXPECT_TRUE(box.names().empty());
}

// A console that refuses its lines leaves the run short of what it promised:
// never status 0, though the reports are still written.
TEST_F(CommandLine, RefusedConsoleLinesAreNoSuccess) {
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  RunOptions o;
  o.output = Output::full_device;
  o.args = {"--version"};
  RunResult version = box.run(o);
  EXPECT_TRUE(version.exited && version.status == 1) << describe_end(version);

  o.args = {"-b", "5", "score.csv"};
  RunResult run = box.run(o);
  EXPECT_TRUE(run.exited && run.status == 1) << describe_end(run);
  EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
}

TEST_F(CommandLine, DashDashEndsTheOptions) {
  Sandbox box;
  box.write_file("-b.csv", sample::kData);
  RunResult r = run_args(box, {"-b", "5", "--", "-b.csv"});
  EXPECT_TRUE(RunEndedAs(r, S("-b.tbl.txt: 受験者数 5, エラー/欠席 0, 平均点 60.00, 標準偏差 20.00\n"_sj), "", 0));
  EXPECT_BYTES(sample::report("-b.tbl.txt"), box.read_file("-b.tbl.txt"));
}

// A name the system spells in UTF-8 opens as given; its report is created in
// the same spelling beside it, and names itself in code page 932, as the
// console line and the table do.
TEST_F(CommandLine, JapaneseNamesInTheSystemsSpelling) {
  // Wine reads a Linux program's arguments by the locale's character set.
  if (runs_under_wine()) ::setenv("LC_ALL", "C.UTF-8", 1);
  Sandbox box;
  box.make_dir("3年");
  box.write_file("3年/1組.csv", sample::kData);
  RunResult r = run_args(box, {"-b", "5", "--summary", "3年/集計.txt", "3年/1組.csv"});

  EXPECT_TRUE(RunEndedAs(r, S("3年/1組.tbl.txt: 受験者数 5, エラー/欠席 0, 平均点 60.00, 標準偏差 20.00\n"_sj), "", 0));
  EXPECT_BYTES(sample::report(S("1組.tbl.txt"_sj)), box.read_file("3年/1組.tbl.txt"));
  const std::string table = box.read_file("3年/集計.txt");
  EXPECT_NE(table.find(S("\r\n3年/1組.csv\t3年/1組.tbl.txt\t5\t"_sj)), std::string::npos) << readable(table);
}

TEST(CommandLineConsole, UsesUtf8WhereTheLocaleDoes) {
  SKIP_UNDER_WINE("the console's encoding there is the Windows console's code page");
  ::setenv("LC_ALL", "C.UTF-8", 1);
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  RunResult r = run_args(box, {"-b", "5", "score.csv", "none.csv"});
  EXPECT_TRUE(RunEndedAs(r, "score.tbl.txt: 受験者数 5, エラー/欠席 0, 平均点 60.00, 標準偏差 20.00\n",
                         "score-dist: none.csv: ファイルがありません\n", 1));
  EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
}

// A character that code page 932 does not give (a name the system spells in
// neither UTF-8 nor code page 932) is shown as U+FFFD, and the rest of its line
// as UTF-8: a lead byte before an ASCII byte stands alone, so the '.' stays.
TEST(CommandLineConsole, CharacterWithoutUnicodeFormShownAsReplacement) {
  SKIP_UNDER_WINE("the console's encoding there is the Windows console's code page");
  ::setenv("LC_ALL", "C.UTF-8", 1);
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  RunResult r = run_args(box, {"-b", "5", "score.csv", "\xFF.csv", "\x82\xA0\x82.csv"});
  EXPECT_TRUE(RunEndedAs(r, "score.tbl.txt: 受験者数 5, エラー/欠席 0, 平均点 60.00, 標準偏差 20.00\n",
                         "score-dist: \xEF\xBF\xBD.csv: ファイルがありません\n"
                         "score-dist: あ\xEF\xBF\xBD.csv: ファイルがありません\n",
                         1));
}

// The comparison table's figures, worked out by hand: the report's rules for
// the summary, QUARTILE.INC for the quartiles.
TEST_F(CommandLine, ComparisonTableHoldsEveryFileAndThePool) {
  Sandbox box;
  box.write_file("a.csv", sample::kData);           // 32 56 60 64 88
  box.write_file("b.csv", S("得点\r\n70\r\n欠席\r\n"_sj));  // one score, two rejected lines
  box.write_file("c.csv", "");                      // nothing
  box.write_file("d.csv", "40\n40\n40\n");          // all equal
  RunResult r = run_args(box, {"--summary", "year.txt", "a.csv", "b.csv", "c.csv", "missing.csv", "d.csv"});
  EXPECT_TRUE(r.exited && r.status == 1) << describe_end(r);

  const std::string heading =
      S("データファイル\t得点分布ファイル\t受験者数\tエラー/欠席\t最高点\t最低点\t平均点\t標準偏差\t"
      "第1四分位\t中央値\t第3四分位\r\n"_sj);
  const std::string expected =
      heading +
      "a.csv\ta.tbl.txt\t5\t0\t88.0\t32.0\t60.00\t20.00\t56.00\t60.00\t64.00\r\n"
      "b.csv\tb.tbl.txt\t1\t2\t70.0\t70.0\t70.00\tNaN\t70.00\t70.00\t70.00\r\n"
      // No score: the mean is 0 / 0; the sum of squares 0 over n - 1 = -1
      // leaves a negative zero, which keeps its sign as in the report.
      "c.csv\tc.tbl.txt\t0\t0\t0.0\t99999.0\tNaN\t-0.00\t\t\t\r\n"
      "d.csv\td.tbl.txt\t3\t0\t40.0\t40.0\t40.00\t0.00\t40.00\t40.00\t40.00\r\n"
      // The pool: 32 56 60 64 88 70 40 40 40, nine scores; sorted 32 40 40 40
      // 56 60 64 70 88: Q1 at h = 2 (40), median at h = 4 (56), Q3 at h = 6
      // (64); mean 490 / 9, sample sd 18.105.
      + S("全体\t\t9\t2\t88.0\t32.0\t54.44\t18.10\t40.00\t56.00\t64.00\r\n"_sj);
  EXPECT_BYTES(expected, box.read_file("year.txt"));
}

TEST_F(CommandLine, PoolOfMoreThan9999Scores) {
  Sandbox box;
  std::string many;
  for (int i = 0; i < 6000; ++i) many += (i % 2 == 0) ? "40\n" : "60\n";
  box.write_file("a.csv", many);
  box.write_file("b.csv", many);
  RunResult r = run_args(box, {"--summary", "year.txt", "a.csv", "b.csv"});
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  const std::string table = box.read_file("year.txt");
  // 12000 scores, half 40 and half 60: mean 50, sample sd sqrt(12000 x 100 / 11999).
  const std::string pool_row = S("全体\t\t12000\t0\t60.0\t40.0\t50.00\t10.00\t40.00\t50.00\t60.00\r\n"_sj);
  ASSERT_GE(table.size(), pool_row.size());
  EXPECT_BYTES(pool_row, table.substr(table.size() - pool_row.size()));
}

}  // namespace
}  // namespace e2e
