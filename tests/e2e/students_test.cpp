// The per-student file and the grade bands of the command-line mode. Every
// expected value is worked out by hand: the classes are chosen so that the
// mean and the sample standard deviation come out whole (40 40 60 80 80:
// mean 60, sd 20, so a deviation value is (x - 60) / 2 + 50).
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line_run.h"
#include "harness.h"
#include "encoding/cp932.h"

namespace e2e {
namespace {

using sd::operator""_sj;

class Students : public CodePage932Console {};

// A heading, two absences and a blank line around the class 40 40 60 80 80.
std::string heading_and_absences(std::string_view line_end) {
  std::string data;
  for (std::string_view line : {S("得点"_sj), std::string("80"), std::string("40"), S("欠席"_sj), std::string(),
                                std::string("60"), std::string("80"), std::string("40")}) {
    data += line;
    data += line_end;
  }
  return data;
}

const std::string kHeading = S("行\t得点\t偏差値\t順位\r\n"_sj);
const std::string kHeadingWithBands = S("行\t得点\t偏差値\t順位\t評価帯\r\n"_sj);

TEST_F(Students, OneRowForEachScoreAndRejectedLine) {
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> options;
    std::string expected;
  };
  const Case cases[] = {
      // Line 5 is blank; 60 lies on a cut point and belongs to the band it opens.
      {"ties, a heading and absences, CR LF", heading_and_absences("\r\n"), {"--bands", "45,60,75"},
       kHeadingWithBands + S("2\t80\t60.00\t1\t75以上\r\n"
                             "3\t40\t40.00\t4\t45未満\r\n"
                             "4\t欠席\t\t\t\r\n"
                             "6\t60\t50.00\t3\t60以上75未満\r\n"
                             "7\t80\t60.00\t1\t75以上\r\n"
                             "8\t40\t40.00\t4\t45未満\r\n"_sj)},
      {"the same with LF", heading_and_absences("\n"), {},
       kHeading + S("2\t80\t60.00\t1\r\n"
                    "3\t40\t40.00\t4\r\n"
                    "4\t欠席\t\t\r\n"
                    "6\t60\t50.00\t3\r\n"
                    "7\t80\t60.00\t1\r\n"
                    "8\t40\t40.00\t4\r\n"_sj)},
      // Mean 20, sd 10; no LF after the last line.
      {"blank lines between scores", "\n10\n\n\n20\n \n30", {},
       kHeading + "2\t10\t40.00\t3\r\n5\t20\t50.00\t2\r\n7\t30\t60.00\t1\r\n"},
      // Mean 60 (59.6 + 60.4 is 120 in single precision), sd 0.5657: each
      // score's own deviation value, (x - 60) x 10 / 0.5657 + 50, as a
      // spreadsheet gives it, not that of the rounded score 60 (50).
      {"each score's own deviation value", "59.6\n60.4\n", {},
       kHeading + "1\t59.6\t42.93\t2\r\n2\t60.4\t57.07\t1\r\n"},
      // The sum is NaN, so every deviation value is; a NaN has no rank and
      // no band, the infinity is the highest.
      {"a NaN and an infinite score", "70\nnan\ninf\n30\n", {"--bands", "50"},
       kHeadingWithBands + S("1\t70\tNaN\t2\t50以上\r\n"
                             "2\tNaN\tNaN\t\t\r\n"
                             "3\tInf\tNaN\t1\t50以上\r\n"
                             "4\t30\tNaN\t3\t50未満\r\n"_sj)},
      // The sample sd of one score is 0 / 0.
      {"one score", "72.5\n", {}, kHeading + "1\t72.5\tNaN\t1\r\n"},
      {"all scores equal", "50\n50\n50\n", {}, kHeading + "1\t50\tNaN\t1\r\n2\t50\tNaN\t1\r\n3\t50\tNaN\t1\r\n"},
      // A first line that is no number is the heading, and no student.
      {"no score", S("欠席\n"_sj), {"--bands", "62.5"}, kHeadingWithBands},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    box.make_dir("class");
    box.write_file("class/1A.csv", c.data);
    std::vector<std::string> args = {"--students"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("class/1A.csv");
    RunResult r = run_args(box, args);
    EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
    EXPECT_BYTES("", r.err);
    EXPECT_BYTES(c.expected, box.read_file("class/1A.kojin.txt"));
    EXPECT_EQ(box.names(), std::vector<std::string>{"class"});
    EXPECT_TRUE(box.exists("class/1A.tbl.txt"));
  }
}

// Each band's count and share in percent (count x 100 / examinees, one digit
// after the point) for every file and for all of them.
TEST_F(Students, BandsInTheComparisonTable) {
  Sandbox box;
  box.write_file("a.csv", heading_and_absences("\r\n"));  // 40 40 60 80 80
  box.write_file("b.csv", "59.6\n60.4\n");
  RunResult r = run_args(box, {"--summary", "year.txt", "--bands", "45,60,75", "a.csv", "b.csv"});
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  const std::string expected =
      S("データファイル\t得点分布ファイル\t受験者数\tエラー/欠席\t最高点\t最低点\t平均点\t標準偏差\t"
        "第1四分位\t中央値\t第3四分位\t45未満\t45以上60未満\t60以上75未満\t75以上\t"
        "45未満(%)\t45以上60未満(%)\t60以上75未満(%)\t75以上(%)\r\n"_sj) +
      "a.csv\ta.tbl.txt\t5\t2\t80.0\t40.0\t60.00\t20.00\t40.00\t60.00\t80.00\t2\t0\t1\t2\t40.0\t0.0\t20.0\t40.0\r\n"
      // sd: the square root of 2 x 0.4^2.
      "b.csv\tb.tbl.txt\t2\t0\t60.4\t59.6\t60.00\t0.57\t59.80\t60.00\t60.20\t0\t1\t1\t0\t0.0\t50.0\t50.0\t0.0\r\n" +
      // Seven scores, mean 60, sd the square root of 1600.32 / 6; sorted
      // 40 40 59.6 60 60.4 80 80: quartiles at h = 1.5, 3, 4.5; 2 / 7 is
      // 28.57 %, 1 / 7 14.29 %.
      S("全体\t\t7\t2\t80.0\t40.0\t60.00\t16.33\t49.80\t60.00\t70.20\t2\t1\t2\t2\t28.6\t14.3\t28.6\t28.6\r\n"_sj);
  EXPECT_BYTES(expected, box.read_file("year.txt"));
  EXPECT_EQ(box.names(), (std::vector<std::string>{"a.csv", "a.tbl.txt", "b.csv", "b.tbl.txt", "year.txt"}));
}

TEST_F(Students, BandUsageErrorsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  const Case cases[] = {
      {{"--students", "--bands", "45,30", "a.csv"},
       S("score-dist: --bands の区切りが小さい順に並んでいません: 30\n"_sj)},
      {{"--students", "--bands", "30,30", "a.csv"},
       S("score-dist: --bands の区切りが小さい順に並んでいません: 30\n"_sj)},
      {{"--summary", "year.txt", "--bands=30,abc", "a.csv"},
       S("score-dist: --bands の区切りが 30 や 62.5 のような数ではありません: abc\n"_sj)},
      {{"--students", "--bands", "1e2", "a.csv"},
       S("score-dist: --bands の区切りが 30 や 62.5 のような数ではありません: 1e2\n"_sj)},
      {{"--bands", "30,45", "a.csv"}, S("score-dist: --bands は --summary、--students か --xlsx と一緒に使います: --bands\n"_sj)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    Sandbox box;
    box.write_file("a.csv", "50\n");
    RunResult r = run_args(box, c.args);
    EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
    EXPECT_BYTES("", r.out);
    EXPECT_EQ(r.err.rfind(c.first_line, 0), 0u) << readable(r.err);
    EXPECT_EQ(box.names(), std::vector<std::string>{"a.csv"});
  }
}

// A per-student file would replace a data file of the command: that data file
// fails as a whole, and the others are still done.
TEST_F(Students, NeverWrittenOverADataFile) {
  Sandbox box;
  box.write_file("a.csv", "50\n");
  box.write_file("a.kojin.txt", "60\n");
  box.write_file("good.csv", "70\n");
  const auto before = box.files();
  RunResult r = run_args(box, {"--students", "a.csv", "a.kojin.txt", "good.csv"});
  EXPECT_TRUE(RunEndedAs(
      r, S("good.tbl.txt: 受験者数 1, エラー/欠席 0, 平均点 70.00, 標準偏差 NaN\n"_sj),
      S("score-dist: a.csv: 個人別ファイル a.kojin.txt がデータファイル a.kojin.txt と同じなので、書き出しません\n"
        "score-dist: a.kojin.txt: 個人別ファイル a.kojin.txt がデータファイル自身と同じなので、書き出しません\n"_sj),
      1));
  auto after = box.files();
  EXPECT_BYTES(kHeading + "1\t70\tNaN\t1\r\n", after["good.kojin.txt"]);
  after.erase("good.kojin.txt");
  after.erase("good.tbl.txt");
  EXPECT_EQ(after, before);
}

// A per-student file that cannot be written completely fails its data file:
// the report is not replaced either, and no temporary file is left.
TEST_F(Students, RefusedWriteFailsTheDataFile) {
  std::string data = "50\n70\n";
  for (int i = 0; i < 2000; ++i) data += "absent\n";  // 2000 rows of the per-student file, one line of the report
  Sandbox box;
  box.write_file("a.csv", data);
  box.write_file("a.tbl.txt", "an older report\r\n");
  RunOptions o;
  o.args = {"--students", "a.csv"};
  o.file_size_limit = 8192;
  RunResult r = box.run(o);
  EXPECT_TRUE(r.exited && r.status == 1) << describe_end(r);
  // After the warning that most rows hold no score.
  EXPECT_NE(r.err.find(S("\nscore-dist: a.csv: 個人別ファイルを書き出せません: "_sj)), std::string::npos) << readable(r.err);
  EXPECT_BYTES("", r.out);
  EXPECT_EQ(box.names(), (std::vector<std::string>{"a.csv", "a.tbl.txt"}));
  EXPECT_BYTES("an older report\r\n", box.read_file("a.tbl.txt"));
}

}  // namespace
}  // namespace e2e
