// The frequency table file (--frequency) and the blocks chosen from the
// scores (--blocks auto). Table 1 of each file is worked out by hand: counts
// per block, and shares rounded half away from zero from the exact fraction;
// table 2 is the report's histogram, row for row. Each report of --blocks auto
// must be the dialogue's report for the answers chosen, to the byte.
#include <filesystem>
#include <string>
#include <vector>

#include "command_line_run.h"
#include "harness.h"
#include "encoding/cp932.h"

namespace e2e {
namespace {

using sd::operator""_sj;

class Frequency : public CodePage932Console {};

// The example classes of examples/, with their headings and absences.
std::string data_lines(std::string_view words) {
  std::string data;
  std::size_t start = 0;
  while (start < words.size()) {
    const std::size_t blank = words.find(' ', start);
    const std::size_t end = blank == std::string_view::npos ? words.size() : blank;
    data += words.substr(start, end - start);
    data += "\r\n";
    start = end + 1;
  }
  return data;
}

const std::string kScore = data_lines(
    "点数 39 62 77 87 75.9 60 83.2 45 71 66 80 54 欠席 36 58 51 76 60 52 48 74 80 62.3 67 85 71 68 66 欠席 "
    "38 48 38 50 95 91 68 54 68 63.8 72 53 53.4"_sj);
const std::string kScore1b = data_lines(
    "得点 55 80 48 72 79 58 46 42 67 48 83 58 75 56 51 68 47 52 25 55 45 29 92 79 69 34 67 100 41 67 欠席 "
    "33 17 22 49 12 40 75 43"_sj);
const std::string kScore1c = data_lines(
    "得点 70 89 62 50 74 79 76 78 70 65 63 69 67 83 80 57 81 72 86 90 79 51 80 53 91 64 70 94 51 73 59 66 63 "
    "81 69 77 80 52 89 69 52"_sj);

const std::string kClassHeading = S("階級\t階級値\t度数\t相対度数\t累積度数\t累積相対度数\r\n"_sj);
const std::string kScoreHeading = S("得点\t人数\t偏差値\t累積人数\r\n"_sj);

TEST_F(Frequency, ExampleClassesInTheProposedTenBlocks) {
  struct Case {
    std::string name;
    std::string data;
    std::string expected;
  };
  const Case cases[] = {
      // 40 examinees: 3/40 = 0.075, 11/40 = 0.275, 7/40 = 0.175, 5/40 = 0.125 and the
      // running 15/40, 33/40 all round up. Table 2 is the report's histogram
      // (mean 63.66, sd 15.16): 75.9 rounds to 76, 83.2 to 83, 62.3 to 62.
      {"score.csv", kScore,
       kClassHeading +
           S("0以上10未満\t5\t0\t0.00\t0\t0.00\r\n"
             "10以上20未満\t15\t0\t0.00\t0\t0.00\r\n"
             "20以上30未満\t25\t0\t0.00\t0\t0.00\r\n"
             "30以上40未満\t35\t4\t0.10\t4\t0.10\r\n"
             "40以上50未満\t45\t3\t0.08\t7\t0.18\r\n"
             "50以上60未満\t55\t8\t0.20\t15\t0.38\r\n"
             "60以上70未満\t65\t11\t0.28\t26\t0.65\r\n"
             "70以上80未満\t75\t7\t0.18\t33\t0.83\r\n"
             "80以上90未満\t85\t5\t0.13\t38\t0.95\r\n"
             "90以上100以下\t95\t2\t0.05\t40\t1.00\r\n"
             "計\t\t40\t1.00\t\t\r\n"
             "\r\n"_sj) +
           kScoreHeading +
           "95\t1\t70.7\t1\r\n91\t1\t68.0\t2\r\n87\t1\t65.4\t3\r\n85\t1\t64.1\t4\r\n83\t1\t62.7\t5\r\n"
           "80\t2\t60.8\t7\r\n77\t1\t58.8\t8\r\n76\t2\t58.1\t10\r\n74\t1\t56.8\t11\r\n72\t1\t55.5\t12\r\n"
           "71\t2\t54.8\t14\r\n68\t3\t52.9\t17\r\n67\t1\t52.2\t18\r\n66\t2\t51.5\t20\r\n64\t1\t50.2\t21\r\n"
           "62\t2\t48.9\t23\r\n60\t2\t47.6\t25\r\n58\t1\t46.3\t26\r\n54\t2\t43.6\t28\r\n53\t2\t43.0\t30\r\n"
           "52\t1\t42.3\t31\r\n51\t1\t41.6\t32\r\n50\t1\t41.0\t33\r\n48\t2\t39.7\t35\r\n45\t1\t37.7\t36\r\n"
           "39\t1\t33.7\t37\r\n38\t2\t33.1\t39\r\n36\t1\t31.8\t40\r\n"},
      // 38 examinees, 100 in the last block: 3/38 = 0.0789, 10/38 = 0.263, 17/38 = 0.447.
      {"score-1b.csv", kScore1b,
       kClassHeading + S("0以上10未満\t5\t0\t0.00\t0\t0.00\r\n"
                         "10以上20未満\t15\t2\t0.05\t2\t0.05\r\n"
                         "20以上30未満\t25\t3\t0.08\t5\t0.13\r\n"
                         "30以上40未満\t35\t2\t0.05\t7\t0.18\r\n"
                         "40以上50未満\t45\t10\t0.26\t17\t0.45\r\n"
                         "50以上60未満\t55\t7\t0.18\t24\t0.63\r\n"
                         "60以上70未満\t65\t5\t0.13\t29\t0.76\r\n"
                         "70以上80未満\t75\t5\t0.13\t34\t0.89\r\n"
                         "80以上90未満\t85\t2\t0.05\t36\t0.95\r\n"
                         "90以上100以下\t95\t2\t0.05\t38\t1.00\r\n"
                         "計\t\t38\t1.00\t\t\r\n"
                         "\r\n"_sj)},
      // 41 examinees: 10/41 = 0.244, 11/41 = 0.268, 9/41 = 0.2195, 29/41 = 0.707.
      {"score-1c.csv", kScore1c,
       kClassHeading + S("0以上10未満\t5\t0\t0.00\t0\t0.00\r\n"
                         "10以上20未満\t15\t0\t0.00\t0\t0.00\r\n"
                         "20以上30未満\t25\t0\t0.00\t0\t0.00\r\n"
                         "30以上40未満\t35\t0\t0.00\t0\t0.00\r\n"
                         "40以上50未満\t45\t0\t0.00\t0\t0.00\r\n"
                         "50以上60未満\t55\t8\t0.20\t8\t0.20\r\n"
                         "60以上70未満\t65\t10\t0.24\t18\t0.44\r\n"
                         "70以上80未満\t75\t11\t0.27\t29\t0.71\r\n"
                         "80以上90未満\t85\t9\t0.22\t38\t0.93\r\n"
                         "90以上100以下\t95\t3\t0.07\t41\t1.00\r\n"
                         "計\t\t41\t1.00\t\t\r\n"
                         "\r\n"_sj)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.write_file(c.name, c.data);
    RunResult r = run_args(box, {"--frequency", c.name});
    EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
    EXPECT_BYTES("", r.err);
    const std::string stem = c.name.substr(0, c.name.find('.') + 1);
    const std::string written = box.read_file(stem + "dosu.txt");
    // The score.csv case holds the whole file; the others table 1 and the empty row.
    EXPECT_BYTES(c.expected, c.name == "score.csv" ? written : written.substr(0, c.expected.size()));
    if (c.name != "score.csv") {
      EXPECT_EQ(written.substr(c.expected.size(), kScoreHeading.size()), kScoreHeading);
    }
    EXPECT_EQ(box.names(), (std::vector<std::string>{c.name, stem + "dosu.txt", stem + "tbl.txt"}));
  }
}

// Scores outside the range and scores that are no number have a row of their
// own; lines that hold no score are no examinees.
TEST_F(Frequency, ExamineesInNoBlock) {
  Sandbox box;
  box.write_file("a.csv", "30\n50\n65\nabc\n95\n88\nnan\n");
  RunResult r = run_args(box, {"--frequency", "-r", "40,90", "-b", "5", "a.csv"});
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  const std::string written = box.read_file("a.dosu.txt");
  // 6 examinees (abc is rejected); 30, 95 and NaN are in no block: 3/6 = 0.50.
  EXPECT_BYTES(kClassHeading + S("40以上50未満\t45\t0\t0.00\t0\t0.00\r\n"
                                 "50以上60未満\t55\t1\t0.17\t1\t0.17\r\n"
                                 "60以上70未満\t65\t1\t0.17\t2\t0.33\r\n"
                                 "70以上80未満\t75\t0\t0.00\t2\t0.33\r\n"
                                 "80以上90以下\t85\t1\t0.17\t3\t0.50\r\n"
                                 "範囲外\t\t3\t0.50\t\t\r\n"
                                 "計\t\t6\t1.00\t\t\r\n"
                                 "\r\n"_sj),
               written.substr(0, written.find(kScoreHeading)));
}

// The report that the dialogue writes for `data`, answered with `range` and
// `blocks` (empty: Return).
std::string dialogue_report(std::string_view data, const std::string& range, const std::string& blocks) {
  Sandbox box;
  box.write_file("score.csv", data);
  RunOptions o;
  o.input = "score.csv\n" + range + "\n" + blocks + "\n\n";
  RunResult r = box.run(o);
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  return box.read_file("score.tbl.txt");
}

TEST_F(Frequency, ChosenBlocksGiveTheDialoguesReport) {
  struct Case {
    const char* what;
    std::string data;
    std::string range, blocks;  // the answers chosen, worked out by hand
  };
  std::string skewed = "40\n50\n55\n60\n65\n70\n75\n80\n85\n";
  for (const auto& [score, times] : {std::pair{"90", 4}, {"92", 4}, {"94", 4}, {"95", 4}, {"96", 4}, {"98", 4},
                                     {"100", 7}}) {
    for (int i = 0; i < times; ++i) skewed += std::string(score) + "\n";
  }
  const Case cases[] = {
      // 36 to 95, 40 scores: Sturges 7 classes (Freedman-Diaconis 5, IQR 74.48 - 52.75);
      // 59 / 7 = 8.4 gives width 10.
      {"the example class", kScore, "30 100", "7"},
      // 9 below 90, 31 from 90 to 100: IQR 8 gives 13 classes of at least 4.6: width 5.
      {"a skewed quiz", skewed, "40 100", "12"},
      // 5 scores from 0.12 to 0.77: 4 classes of at least 0.1625: width 0.2.
      {"decimals", "0.12\n0.35\n0.41\n0.58\n0.77\n", "0 0.8", "4"},
      // Whole scores 0 and 1: 3 blocks of 1 point.
      {"two whole points", "0\n1\n", "0 3", "3"},
      // One distinct score: the proposal and 10 blocks.
      {"all equal", "73\n73\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = dialogue_report(c.data, c.range, c.blocks);
    Sandbox box;
    box.write_file("score.csv", c.data);
    RunResult r = run_args(box, {"--blocks", "auto", "score.csv"});
    EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
    EXPECT_BYTES("", r.err);
    EXPECT_BYTES(expected, box.read_file("score.tbl.txt"));
  }
}

TEST_F(Frequency, RangeWithChosenBlocksIsAUsageError) {
  Sandbox box;
  box.write_file("a.csv", "50\n");
  RunResult r = run_args(box, {"--blocks", "auto", "-r", "0,100", "a.csv"});
  EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
  EXPECT_EQ(r.err.rfind(S("score-dist: --blocks auto は得点幅も決めるので、--range とは一緒に使えません: --range\n"_sj), 0),
            0u)
      << readable(r.err);
  EXPECT_EQ(box.names(), std::vector<std::string>{"a.csv"});
}

// A frequency table file would replace a data file: that data file fails as a
// whole, and the others are still done.
TEST_F(Frequency, NeverWrittenOverADataFile) {
  Sandbox box;
  box.write_file("a.csv", "50\n");
  box.write_file("a.dosu.txt", "60\n");
  box.write_file("good.csv", "70\n");
  RunResult r = run_args(box, {"--frequency", "a.csv", "a.dosu.txt", "good.csv"});
  EXPECT_TRUE(RunEndedAs(
      r, S("good.tbl.txt: 受験者数 1, エラー/欠席 0, 平均点 70.00, 標準偏差 NaN\n"_sj),
      S("score-dist: a.csv: 度数分布表 a.dosu.txt がデータファイル a.dosu.txt と同じなので、書き出しません\n"
        "score-dist: a.dosu.txt: 度数分布表 a.dosu.txt がデータファイル自身と同じなので、書き出しません\n"_sj),
      1));
  EXPECT_BYTES("60\n", box.read_file("a.dosu.txt"));
  EXPECT_EQ(box.names(), (std::vector<std::string>{"a.csv", "a.dosu.txt", "good.csv", "good.dosu.txt", "good.tbl.txt"}));
}

// A folder where the frequency table would go is left as it is, and the data
// file fails before anything of it is written.
TEST_F(Frequency, FolderInItsPlaceFailsTheDataFile) {
  Sandbox box;
  box.write_file("a.csv", "50\n");
  box.make_dir("a.dosu.txt");
  RunResult r = run_args(box, {"--frequency", "a.csv"});
  EXPECT_TRUE(r.exited && r.status == 1) << describe_end(r);
  EXPECT_BYTES(S("score-dist: a.csv: 度数分布表 a.dosu.txt はフォルダなので、書き出しません\n"_sj), r.err);
  EXPECT_EQ(box.names(), (std::vector<std::string>{"a.csv", "a.dosu.txt"}));
  EXPECT_TRUE(std::filesystem::is_directory(box.path("a.dosu.txt")));
  EXPECT_TRUE(std::filesystem::is_empty(box.path("a.dosu.txt")));
}

// What --blocks auto chose is said on the console and in the table (its
// columns appear because the files' ranges differ). The example class: 40
// scores from 36 to 95; Sturges gives 7 classes (more than the
// Freedman-Diaconis rule's 5), the nice width at least 59 / 7 is 10, so the
// range is 30 to 100. Without the option the files' ranges are given or
// proposed, and the table has no such columns.
TEST_F(Frequency, ChosenBlocksAreSaid) {
  Sandbox box;
  box.write_file("score.csv", kScore);
  box.write_file("b.csv", "10\n20\n30\n40\n50\n");
  RunResult r = run_args(box, {"--blocks", "auto", "--summary", "y.txt", "score.csv", "b.csv"});
  ASSERT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  EXPECT_NE(r.out.find(S("score.tbl.txt: 受験者数 40, エラー/欠席 3, 平均点 63.66, 標準偏差 15.16, 最小値 30, 最大値 100, 分割数 7\n"_sj)),
            std::string::npos) << readable(r.out);
  const std::string table = box.read_file("y.txt");
  EXPECT_NE(table.find(S("\t第3四分位\t最小値\t最大値\t分割数\r\n"_sj)), std::string::npos) << readable(table);
  EXPECT_NE(table.find("\t74.48\t30\t100\t7\r\n"), std::string::npos) << readable(table);

  r = run_args(box, {"--summary", "y.txt", "score.csv", "b.csv"});
  ASSERT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  EXPECT_EQ(box.read_file("y.txt").find(S("最小値"_sj)), std::string::npos);
}

}  // namespace
}  // namespace e2e
