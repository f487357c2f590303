// Class lists as teachers keep them: a table whose score column is found by
// its heading or --column, blank cells counted as absences, the identifying
// cells carried into the per-student file, several subjects, year-wide
// figures and the warnings. Expected figures are worked out by hand; a class
// list's report is compared with the dialogue's report of the same scores.
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line_run.h"
#include "expected.h"
#include "harness.h"
#include "encoding/cp932.h"
#include "encoding/cp932_names.h"

namespace e2e {
namespace {

using sd::operator""_sj;

class ClassList : public CodePage932Console {};

// Scores 40, 60, 80: mean 60, sd 20, deviation values 40, 50, 60.
const std::string kListUtf8 =
    "出席番号,氏名,点数\r\n"
    "1,山田,60\r\n"
    "2,\"佐藤, 花子\",\r\n"
    "3,鈴木,８０\r\n"
    ",39,\r\n"
    "4,高橋,40\r\n";
const std::string kStudentsFile = S(
    "行\t出席番号\t氏名\t得点\t偏差値\t順位\r\n"
    "2\t1\t山田\t60\t50.00\t2\r\n"
    "3\t2\t佐藤, 花子\t欠席\t\t\r\n"
    "4\t3\t鈴木\t80\t60.00\t1\r\n"
    "5\t\t39\t欠席\t\t\r\n"
    "6\t4\t高橋\t40\t40.00\t3\r\n"_sj);

// The test's own texts are UTF-8; the files a teacher's spreadsheet saves are code page 932.
std::string cp932(std::string_view utf8) { return sd::cp932_from_utf8(utf8); }

TEST_F(ClassList, TheScoreColumnIsFoundInAnyEncodingAndTheReportIsTheDialogues) {
  // The dialogue's report of the same scores in a one-column file: the
  // heading and the two absences are its rejected lines.
  Sandbox plain;
  plain.write_file("1A.csv", S("点数\r\n60\r\n欠席\r\n80\r\n欠席\r\n40\r\n"_sj));
  RunOptions o;
  o.input = "1A.csv\n\n\n\n";
  ASSERT_TRUE(plain.run(o).exited);
  const std::string expected_report = plain.read_file("1A.tbl.txt");

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string lf;
  for (const char c : kListUtf8)
    if (c != '\r') lf += c;
  const Case cases[] = {
      {"code page 932, CR LF", cp932(kListUtf8)},
      {"UTF-8 with a byte-order mark", std::string("\xEF\xBB\xBF").append(kListUtf8)},
      {"UTF-8 without one", kListUtf8},
      {"UTF-8, LF", lf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    box.write_file("1A.csv", c.bytes);
    const RunResult r = run_args(box, {"--students", "1A.csv"});
    EXPECT_TRUE(RunEndedAs(r, S("1A.tbl.txt: 点数 (3列目), 受験者数 3, エラー/欠席 3, 平均点 60.00, 標準偏差 20.00\n"_sj),
                           "", 0));
    EXPECT_BYTES(expected_report, box.read_file("1A.tbl.txt"));
    EXPECT_BYTES(kStudentsFile, box.read_file("1A.kojin.txt"));
  }
}

TEST_F(ClassList, ColumnsByNumberByHeadingAndSeveralSubjects) {
  // Wine reads a Linux program's arguments by the locale's character set.
  if (runs_under_wine()) ::setenv("LC_ALL", "C.UTF-8", 1);
  Sandbox box;
  box.write_file("1-1.csv", cp932("番号\t氏名\t国語\t数学\r\n1\tA\t70\t40\r\n2\tB\t50\t80\r\n3\tC\t60\t60\r\n"));
  RunResult r = run_args(box, {"--column", "国語,数学", "--summary", "y.txt", "1-1.csv"});
  EXPECT_TRUE(RunEndedAs(r,
                         S("1-1_国語.tbl.txt: 国語 (3列目), 受験者数 3, エラー/欠席 1, 平均点 60.00, 標準偏差 10.00\n"
                           "1-1_数学.tbl.txt: 数学 (4列目), 受験者数 3, エラー/欠席 1, 平均点 60.00, 標準偏差 20.00\n"_sj),
                         "", 0));
  const std::string table = box.read_file("y.txt");
  EXPECT_EQ(table.rfind(S("データファイル\t科目\t得点分布ファイル\t"_sj), 0), 0u) << readable(table);
  EXPECT_NE(table.find(S("\r\n全体\t数学\t\t3\t1\t80.0\t40.0\t60.00\t20.00\t"_sj)), std::string::npos) << readable(table);

  // By number: the fourth column, its heading in the console line.
  Sandbox other;
  other.write_file("1A.csv", "n,a,b\r\n1,70,40\r\n2,50,80\r\n");
  r = run_args(other, {"--column", "3", "1A.csv"});
  EXPECT_TRUE(RunEndedAs(r, S("1A.tbl.txt: b (3列目), 受験者数 2, エラー/欠席 1, 平均点 60.00, 標準偏差 28.28\n"_sj), "", 0));

  // A heading that no column has fails the file, and names the heading.
  r = run_args(other, {"--column", "英語", "1A.csv"});
  EXPECT_TRUE(RunEndedAs(r, "", S("score-dist: 1A.csv: 見出しに「英語」の列がありません\n"_sj), 1));
}

TEST_F(ClassList, WarningsChangeNoFigure) {
  Sandbox box;
  box.write_file("ids.csv", "1,70\n2,80\n3,90\n");
  box.write_file("absent.csv", "70\nx\ny\nz\n");
  box.write_file("range.csv", "10\n50\n120\n");
  const RunResult r = run_args(box, {"-r", "0,100", "ids.csv", "absent.csv", "range.csv"});
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r);
  EXPECT_BYTES(S("score-dist: ids.csv: 列1 (1列目) の値が 1, 2, 3, … と並んでいます (出席番号の列ではありませんか)\n"
                 "score-dist: absent.csv: 列1 (1列目) の行の半分より多くが得点ではありません\n"
                 "score-dist: range.csv: 列1 (1列目) の受験者のうち 1 人が得点幅の外にいます (どのブロックにも入りません)\n"_sj),
               r.err);
}

// Three classes with ties across files: the year-wide rank counts every
// file's scores (80 twice: 1; 60 three times: 3; 40 twice: 6), and the
// year-wide deviation value uses the pool's mean 60 and sd sqrt(1600 / 6) =
// 16.33 (40: 37.75, 80: 62.25). Class a (40, 60) has mean 50 and sd 14.14
// (42.93, 57.07), b (80, 60) mean 70, c (80, 40, 60) mean 60 and sd 20.
TEST_F(ClassList, YearWideRanksAndDeviationValues) {
  Sandbox box;
  box.write_file("a.csv", "40\n60\n");
  box.write_file("b.csv", "80\n60\n");
  box.write_file("c.csv", "80\n40\n60\n");
  const RunResult r = run_args(box, {"--students", "a.csv", "b.csv", "c.csv"});
  ASSERT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  const std::string heading = S("行\t得点\t偏差値\t順位\t学年偏差値\t学年順位\r\n"_sj);
  EXPECT_BYTES(heading + "1\t40\t42.93\t2\t37.75\t6\r\n2\t60\t57.07\t1\t50.00\t3\r\n", box.read_file("a.kojin.txt"));
  EXPECT_BYTES(heading + "1\t80\t57.07\t1\t62.25\t1\r\n2\t60\t42.93\t2\t50.00\t3\r\n", box.read_file("b.kojin.txt"));
  EXPECT_BYTES(heading + "1\t80\t60.00\t1\t62.25\t1\r\n2\t40\t40.00\t3\t37.75\t6\r\n3\t60\t50.00\t2\t50.00\t3\r\n",
               box.read_file("c.kojin.txt"));
}

// --band-names: the per-student file's band column takes the names, the
// table's headings give the name with its label.
TEST_F(ClassList, BandNames) {
  Sandbox box;
  box.write_file("a.csv", "20\n50\n80\n");
  const RunResult r = run_args(box, {"--students", "--summary", "y.txt", "--bands", "30,60", "--band-names", "C,B,A", "a.csv"});
  ASSERT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  EXPECT_NE(box.read_file("a.kojin.txt").find("\t3\tC\r\n"), std::string::npos) << readable(box.read_file("a.kojin.txt"));
  EXPECT_NE(box.read_file("y.txt").find(S("\tC (30未満)\tB (30以上60未満)\tA (60以上)\t"_sj)), std::string::npos)
      << readable(box.read_file("y.txt"));
}

}  // namespace
}  // namespace e2e
