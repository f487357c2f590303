// Loading the data file: which lines count as examinees and which as
// rejected lines (errors or absences), as the console and the report show
// them, and the limit of 9999 scores with the too-many-data stop beyond it.
#include <string>
#include <vector>

#include "expected.h"
#include "harness.h"

namespace e2e {
namespace {

std::string repeated(std::string_view line, int times) {
  std::string s;
  for (int k = 0; k < times; ++k) s += line;
  return s;
}

// Each case is answered with Return throughout; compared are the console up
// to the range prompt and the report up to the block table's head.
TEST(Loading, CountsScoresAndRejectedLines) {
  struct Case {
    const char* label;
    std::string data;
    std::string loading_console;
    std::string proposed_high;  // f5.0
    std::string loading_report;
  };
  std::string forty;  // 41 to 80: mean 60.5, squares 5330, sd sqrt(5330 / 39) = 11.69
  for (int k = 41; k <= 80; ++k) forty += std::to_string(k) + "\n";
  const std::string absent = "\x8C\x87\x90\xC8";  // «欠席» in code page 932
  const std::string no_scores_console =
      text::examinees("     0") + text::summary("    0.0", "99999.0", "     NaN", "   -0.00");
  const std::string no_scores_report =
      text::report_examinees("     0") + text::report_summary("  0.0", "*****", "   NaN", " -0.00");
  const Case cases[] = {
      {"an empty file: no examinee and no error line", "", no_scores_console, "  50.", no_scores_report},
      {"a heading line and 40 scores", "score\n" + forty,
       text::examinees("    40") + text::rejected("  1") + text::summary("   80.0", "   41.0", "   60.50", "   11.69"),
       " 100.",
       text::report_examinees("    40") + text::report_rejected("   1") +
           text::report_summary(" 80.0", " 41.0", " 60.50", " 11.69")},
      // 72, 55, 63.3 and 0: the first field of a CSV line counts, blank lines
      // and lines of blanks are skipped, a line starting with a comma is a
      // score of 0.
      {"CSV lines and blank lines", "72,A\x91\x67\n\n55\n   \n\t\n63.3,x,y\n,5\n",
       text::examinees("     4") + text::summary("   72.0", "    0.0", "   47.58", "   32.47"), " 100.",
       text::report_examinees("     4") + text::report_summary(" 72.0", "  0.0", " 47.58", " 32.47")},
      // The four scores of the instructions with CR LF line ends, an empty
      // line among them and a trailing comma, whose line end leaves its LF.
      {"CR LF line ends", "23\r\n63.3\r\n\r\n120\r\n73,\r\n",
       text::examinees("     4") + text::summary("  120.0", "   23.0", "   69.82", "   39.84"), " 150.",
       text::report_examinees("     4") + text::report_summary("120.0", " 23.0", " 69.82", " 39.84")},
      // Without any LF the first read runs to the end of the file.
      {"CR line ends alone load no score", "23\r77\r", no_scores_console, "  50.", no_scores_report},
      {"absences and unreadable lines", "80\n" + absent + "\n--5\n1.5.2\nabc\n70\n",
       text::examinees("     2") + text::rejected("  4") + text::summary("   80.0", "   70.0", "   75.00", "    7.07"),
       " 100.",
       text::report_examinees("     2") + text::report_rejected("   4") +
           text::report_summary(" 80.0", " 70.0", " 75.00", "  7.07")},
      {"999 rejected lines fit both fields", repeated("abc\n", 999) + "60\n65\n70\n",
       text::examinees("     3") + text::rejected("999") + text::summary("   70.0", "   60.0", "   65.00", "    5.00"),
       " 100.",
       text::report_examinees("     3") + text::report_rejected(" 999") +
           text::report_summary(" 70.0", " 60.0", " 65.00", "  5.00")},
      {"1000 rejected lines overflow the console's i3", repeated("abc\n", 1000) + "60\n65\n70\n",
       text::examinees("     3") + text::rejected("***") + text::summary("   70.0", "   60.0", "   65.00", "    5.00"),
       " 100.",
       text::report_examinees("     3") + text::report_rejected("1000") +
           text::report_summary(" 70.0", " 60.0", " 65.00", "  5.00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox box;
    box.write_file("score.csv", c.data);
    RunOptions o;
    o.input = "score.csv\n\n\n\n";
    RunResult r = box.run(o);
    EXPECT_TRUE(r.exited && r.status == 0 && r.trouble.empty()) << describe_end(r);
    EXPECT_BYTES("", r.err);

    const std::string console = text::opening() + text::announcement("score.tbl.txt") + c.loading_console +
                                text::range_question("   0.", c.proposed_high);
    EXPECT_BYTES(console, std::string_view(r.out).substr(0, console.size()));
    ASSERT_TRUE(box.exists("score.tbl.txt"));
    const std::string report =
        text::report_heading("score.tbl.txt") + c.loading_report + text::block_table_heading("  10");
    EXPECT_BYTES(report, box.read_file("score.tbl.txt").substr(0, report.size()));
  }
}

// 9999 scores, the most that load, with five rejected lines among them, which
// take no slot. The scores are the tenths (37 k mod 1001) / 10 for k = 1 to
// 9999, each of 0.0 to 100.0 about ten times. The whole console is compared,
// and the report up to the histogram's heading. Blocks of 1000 or more
// overflow the report's i3 column; stars are N x 20 / 1008 and N x 30 / 1008
// truncated, so only the block of 1008 gets 20 and 30.
TEST(Loading, NineThousandNineHundredNinetyNineScoresLoad) {
  std::string data;
  for (int k = 1; k <= 9999; ++k) {
    if (k % 2000 == 1) data += "abc\n";
    const int tenths = k * 37 % 1001;
    data += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "\n";
  }
  const Sheet expected{
      .loading_console = text::examinees("  9999") + text::rejected("  5") +
                         text::summary("  100.0", "    0.0", "   49.98", "   28.89"),
      .range_console = text::range_question("   0.", " 100."),
      .people_per_star = " 33.6",
      .map_rows = text::lines({
          "             1]     5.0   999   " + std::string(29, '*'),
          "             2]    15.0  1000   " + std::string(29, '*'),
          "             3]    25.0  1000   " + std::string(29, '*'),
          "             4]    35.0  1000   " + std::string(29, '*'),
          "             5]    45.0  1000   " + std::string(29, '*'),
          "             6]    55.0  1000   " + std::string(29, '*'),
          "             7]    65.0   998   " + std::string(29, '*'),
          "             8]    75.0   997   " + std::string(29, '*'),
          "             9]    84.9   997   " + std::string(29, '*'),
          "            10]    95.0  1008   " + std::string(30, '*'),
      }),
      .loading_report = text::report_examinees("  9999") + text::report_rejected("   5") +
                        text::report_summary("100.0", "  0.0", " 49.98", " 28.89"),
      .blocks = "  10",
      .table_rows = text::lines({
          "  1]\t  0\t 10\t  4.95\t  2.88\t 32.70\t 36.16\t34.42\t999\t" + std::string(19, '*'),
          "  2]\t 10\t 20\t 14.95\t  2.89\t 36.16\t 39.63\t37.88\t***\t" + std::string(19, '*'),
          "  3]\t 20\t 30\t 24.95\t  2.89\t 39.63\t 43.09\t41.34\t***\t" + std::string(19, '*'),
          "  4]\t 30\t 40\t 34.95\t  2.89\t 43.09\t 46.55\t44.80\t***\t" + std::string(19, '*'),
          "  5]\t 40\t 50\t 44.95\t  2.89\t 46.55\t 50.01\t48.26\t***\t" + std::string(19, '*'),
          "  6]\t 50\t 60\t 54.95\t  2.89\t 50.01\t 53.47\t51.72\t***\t" + std::string(19, '*'),
          "  7]\t 60\t 70\t 64.95\t  2.89\t 53.47\t 56.93\t55.18\t998\t" + std::string(19, '*'),
          "  8]\t 70\t 80\t 74.95\t  2.89\t 56.93\t 60.39\t58.64\t997\t" + std::string(19, '*'),
          "  9]\t 80\t 90\t 84.95\t  2.89\t 60.39\t 63.85\t62.10\t997\t" + std::string(19, '*'),
          " 10]\t 90\t100\t 95.00\t  2.92\t 63.85\t 67.35\t65.58\t***\t" + std::string(20, '*'),
      }),
      // Up to its heading: the largest tally is 100, the scale 0.54.
      .histogram_report = text::histogram_heading(" 100", " 0.540", "9999"),
  };

  Sandbox box;
  box.write_file("score.csv", data);
  RunOptions o;
  o.input = "score.csv\n\n\n\n";
  RunResult r = box.run(o);

  EXPECT_TRUE(RunEndedAs(r, whole_console(expected, "score.tbl.txt"), "", 0));
  ASSERT_TRUE(box.exists("score.tbl.txt"));
  const std::string report = whole_report(expected, "score.tbl.txt");
  EXPECT_BYTES(report, box.read_file("score.tbl.txt").substr(0, report.size()));
}

// 10000 scores take the too-many-data stop, whatever follows them and however
// many rejected lines stand among them: the two messages, a wait for Return,
// exit status 0, nothing on standard error, and a report file holding only
// its first line.
TEST(Loading, TenThousandScoresTakeTheTooManyDataStop) {
  const std::string hundred = repeated("50\n", 100);
  const struct {
    const char* label;
    std::string data;
    Output output;
  } cases[] = {
      {"exactly 10000 scores", repeated(hundred, 100), Output::pipe},
      {"the 10000th without a line end", repeated(hundred, 99) + repeated("50\n", 99) + "50", Output::pipe},
      {"rejected lines among them and more scores after", repeated("abc\n" + hundred, 100) + "60\n70\n", Output::pipe},
      // The console's block buffer is written out when the run stops.
      {"console on a regular file", repeated(hundred, 100), Output::file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox box;
    box.write_file("score.csv", c.data);
    RunOptions o;
    o.output = c.output;
    o.dialogue = {{text::name_prompt(), "score.csv\n"}, {text::too_many_data_prompt(), "\n"}};
    RunResult r = box.run(o);

    EXPECT_TRUE(RunEndedAs(r, text::opening() + text::announcement("score.tbl.txt") + text::too_many_data(), "", 0));
    EXPECT_EQ(box.names(), (std::vector<std::string>{"score.csv", "score.tbl.txt"}));
    if (box.exists("score.tbl.txt")) {
      EXPECT_BYTES(text::report_heading("score.tbl.txt"), box.read_file("score.tbl.txt"));
    }
  }
}

// The console input ends at the wait of the too-many-data stop: the failure
// report for that read, exit status 2.
TEST(Loading, EndOfInputAtTheTooManyDataWait) {
  Sandbox box;
  box.write_file("score.csv", repeated("50\n", 10000));
  RunOptions o;
  o.input = "score.csv\n";
  RunResult r = box.run(o);

  EXPECT_TRUE(RunEndedAs(r, text::opening() + text::announcement("score.tbl.txt") + text::too_many_data(),
                         failure_report(71, 5, "stdin", "End of file"), 2));
  ASSERT_TRUE(box.exists("score.tbl.txt"));
  EXPECT_BYTES(text::report_heading("score.tbl.txt"), box.read_file("score.tbl.txt"));
}

}  // namespace
}  // namespace e2e
