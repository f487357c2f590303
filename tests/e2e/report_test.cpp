// Complete runs compared byte for byte: the whole console stream and the
// whole report file, for data and answers that reach the corners of the
// summary, the block table, the mini map and the histogram.
//
// Every number below was worked out from the program's rules in single
// precision (each operation rounded to binary32, fixed-point digits from the
// exact stored value with ties to even), not taken from a run. D1 and D2 of a
// block with members are the deviation values of its real bounds P1 and P2
// (P2 of the last block after the 1.001 factor), 0 for an empty block.
#include <string>

#include "expected.h"
#include "harness.h"

namespace e2e {
namespace {

std::string repeated(std::string_view line, int times) {
  std::string s;
  for (int k = 0; k < times; ++k) s += line;
  return s;
}

// The four scores of the instructions. mean = 279.3 / 4 = 69.824997 (just
// below 69.825), sd = 39.844563 (sample form), deviation values 38.25, 48.36,
// 62.59 and 50.80. Top 120 proposes 0 to 150; ten blocks of 15.
TEST(CompleteReport, FourScoresOfTheInstructions) {
  expect_complete_run(
      "23\n63.3\n120\n73\n", "", "",
      {
          .loading_console = text::examinees("     4") + text::summary("  120.0", "   23.0", "   69.82", "   39.84"),
          .range_console = text::range_question("   0.", " 150."),
          .people_per_star = "  1.0",
          .map_rows = text::lines({
              "             1]     0.0     0",
              "             2]    23.0     1   *",
              "             3]     0.0     0",
              "             4]     0.0     0",
              "             5]    68.2     2   **",
              "             6]     0.0     0",
              "             7]     0.0     0",
              "             8]     0.0     0",
              "             9]   120.0     1   *",
              "            10]     0.0     0",
          }),
          .loading_report =
              text::report_examinees("     4") + text::report_summary("120.0", " 23.0", " 69.82", " 39.84"),
          .blocks = "  10",
          .table_rows = text::lines({
              "  1]\t  0\t 15\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  2]\t 15\t 30\t 23.00\t  0.00\t 36.24\t 40.00\t38.25\t  1\t*",
              "  3]\t 30\t 45\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  4]\t 45\t 60\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  5]\t 60\t 75\t 68.15\t  4.85\t 47.53\t 51.30\t49.58\t  2\t**",
              "  6]\t 75\t 90\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  7]\t 90\t105\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  8]\t105\t120\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  9]\t120\t135\t120.00\t  0.00\t 62.59\t 66.36\t62.59\t  1\t*",
              " 10]\t135\t150\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
          }),
          // One examinee per rounded score: scale 54, 54 stars each.
          .histogram_report = text::histogram_heading("   1", "54.000", "   4") +
                              text::histogram_row("  120", 54, "   1", "  62.6", "    1") +
                              text::histogram_row("   73", 54, "   1", "  50.8", "    2") +
                              text::histogram_row("   63", 54, "   1", "  48.3", "    3") +
                              text::histogram_row("   23", 54, "   1", "  38.2", "    4") + text::histogram_end(),
      });
}

// Range 0 to 100 typed, ten blocks of 10: a score on a bound belongs to the
// block that starts there (10 in block 2), the last P2 is 100 x 1.001 =
// 100.100006, so 100 and 100.1 (stored 100.099998) fall in block 10 while
// 100.2 and 120 fall in none.
TEST(CompleteReport, ScoresOnTheBlockBounds) {
  expect_complete_run(
      "0\n10\n20\n55.5\n90\n99.9\n100\n100.1\n100.2\n120\n", "0,100", "",
      {
          .loading_console = text::examinees("    10") + text::summary("  120.0", "    0.0", "   69.57", "   44.37"),
          .range_console = text::range_question("   0.", " 150.") + text::range_confirmation("     0.", "   100."),
          .people_per_star = "  1.0",
          .map_rows = text::lines({
              "             1]     0.0     1   *",
              "             2]    10.0     1   *",
              "             3]    20.0     1   *",
              "             4]     0.0     0",
              "             5]     0.0     0",
              "             6]    55.5     1   *",
              "             7]     0.0     0",
              "             8]     0.0     0",
              "             9]     0.0     0",
              "            10]    97.5     4   ****",
          }),
          .loading_report =
              text::report_examinees("    10") + text::report_summary("120.0", "  0.0", " 69.57", " 44.37"),
          .blocks = "  10",
          .table_rows = text::lines({
              "  1]\t  0\t 10\t  0.00\t  0.00\t 34.32\t 36.58\t34.32\t  1\t*",
              "  2]\t 10\t 20\t 10.00\t  0.00\t 36.58\t 38.83\t36.58\t  1\t*",
              "  3]\t 20\t 30\t 20.00\t  0.00\t 38.83\t 41.08\t38.83\t  1\t*",
              "  4]\t 30\t 40\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  5]\t 40\t 50\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  6]\t 50\t 60\t 55.50\t  0.00\t 45.59\t 47.84\t46.83\t  1\t*",
              "  7]\t 60\t 70\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  8]\t 70\t 80\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  9]\t 80\t 90\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              " 10]\t 90\t100\t 97.50\t  4.33\t 54.60\t 56.88\t56.29\t  4\t****",
          }),
          // 99.9, 100, 100.1 and 100.2 all round to 100: the largest
          // tally is 4, scale 53.9999986 / 4 = 13.5.
          .histogram_report = text::histogram_heading("   4", "13.500", "  10") +
                              text::histogram_row("  120", 14, "   1", "  61.4", "    1") +
                              text::histogram_row("  100", 54, "   4", "  56.9", "    5") +
                              text::histogram_row("   90", 14, "   1", "  54.6", "    6") +
                              text::histogram_row("   56", 14, "   1", "  46.9", "    7") +
                              text::histogram_row("   20", 14, "   1", "  38.8", "    8") +
                              text::histogram_row("   10", 14, "   1", "  36.6", "    9") +
                              text::histogram_row("    0", 14, "   1", "  34.3", "   10") + text::histogram_end(),
      });
}

// A largest block of 40: file scale 20 / 40 = 0.5, console scale 30 / 40 =
// 0.75, one console star for 1 / 0.75 = 1.33 people. The block of 40 gets 20
// and 30 stars, the block of 3 gets 1 and 2, the block of 1 none at all (its
// rows end after N).
TEST(CompleteReport, LargestBlockOfForty) {
  const char* const quarters[] = {"", ".25", ".5", ".75"};
  std::string data;  // 50, 50.25, ..., 59.75
  for (int k = 0; k < 40; ++k) data += std::to_string(50 + k / 4) + quarters[k % 4] + "\n";
  data += "72\n75\n78\n95\n";
  expect_complete_run(
      data, "", "5",
      {
          .loading_console = text::examinees("    44") + text::summary("   95.0", "   50.0", "   57.16", "    8.28"),
          .range_console = text::range_question("   0.", " 100."),
          .people_per_star = "  1.3",
          .map_rows = text::lines({
              "             1]     0.0     0",
              "             2]     0.0     0",
              "             3]    54.9    40   " + std::string(30, '*'),
              "             4]    75.0     3   **",
              "             5]    95.0     1",
          }),
          .loading_report =
              text::report_examinees("    44") + text::report_summary(" 95.0", " 50.0", " 57.16", "  8.28"),
          .blocks = "   5",
          .table_rows = text::lines({
              "  1]\t  0\t 20\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  2]\t 20\t 40\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  3]\t 40\t 60\t 54.88\t  2.89\t 29.27\t 53.43\t47.24\t 40\t" + std::string(20, '*'),
              "  4]\t 60\t 80\t 75.00\t  2.45\t 53.43\t 77.59\t71.55\t  3\t*",
              "  5]\t 80\t100\t 95.00\t  0.00\t 77.59\t101.87\t95.71\t  1\t",
          }),
          // x + 0.505 truncated: 50 and 50.25 give 50, 50.5 to 51.25 give 51, ...
          // Tallies of 4 get 4 x 13.5 + 0.5 = 54.5 -> 54 stars, 2 get 27, 1 gets 14.
          .histogram_report = text::histogram_heading("   4", "13.500", "  44") +
                              text::histogram_row("   95", 14, "   1", "  95.7", "    1") +
                              text::histogram_row("   78", 14, "   1", "  75.2", "    2") +
                              text::histogram_row("   75", 14, "   1", "  71.6", "    3") +
                              text::histogram_row("   72", 14, "   1", "  67.9", "    4") +
                              text::histogram_row("   60", 27, "   2", "  53.4", "    6") +
                              text::histogram_row("   59", 54, "   4", "  52.2", "   10") +
                              text::histogram_row("   58", 54, "   4", "  51.0", "   14") +
                              text::histogram_row("   57", 54, "   4", "  49.8", "   18") +
                              text::histogram_row("   56", 54, "   4", "  48.6", "   22") +
                              text::histogram_row("   55", 54, "   4", "  47.4", "   26") +
                              text::histogram_row("   54", 54, "   4", "  46.2", "   30") +
                              text::histogram_row("   53", 54, "   4", "  45.0", "   34") +
                              text::histogram_row("   52", 54, "   4", "  43.8", "   38") +
                              text::histogram_row("   51", 54, "   4", "  42.6", "   42") +
                              text::histogram_row("   50", 27, "   2", "  41.4", "   44") + text::histogram_end(),
      });
}

// A largest block of 10: both scales 20 / 10 and 30 / 10 are lowered to 1, so
// every bar has one star per examinee.
TEST(CompleteReport, LargestBlockOfTen) {
  expect_complete_run(
      "71\n72\n73\n74\n75\n76\n77\n78\n79\n79.5\n45\n88\n88.5\n", "", "",
      {
          .loading_console = text::examinees("    13") + text::summary("   88.5", "   45.0", "   75.08", "   10.53"),
          .range_console = text::range_question("   0.", " 100."),
          .people_per_star = "  1.0",
          .map_rows = text::lines({
              "             1]     0.0     0",
              "             2]     0.0     0",
              "             3]     0.0     0",
              "             4]     0.0     0",
              "             5]    45.0     1   *",
              "             6]     0.0     0",
              "             7]     0.0     0",
              "             8]    75.4    10   **********",
              "             9]    88.2     2   **",
              "            10]     0.0     0",
          }),
          .loading_report =
              text::report_examinees("    13") + text::report_summary(" 88.5", " 45.0", " 75.08", " 10.53"),
          .blocks = "  10",
          .table_rows = text::lines({
              "  1]\t  0\t 10\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  2]\t 10\t 20\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  3]\t 20\t 30\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  4]\t 30\t 40\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  5]\t 40\t 50\t 45.00\t  0.00\t 16.70\t 26.19\t21.45\t  1\t*",
              "  6]\t 50\t 60\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  7]\t 60\t 70\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  8]\t 70\t 80\t 75.45\t  2.80\t 45.18\t 54.67\t50.35\t 10\t**********",
              "  9]\t 80\t 90\t 88.25\t  0.25\t 54.67\t 64.17\t62.51\t  2\t**",
              " 10]\t 90\t100\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
          }),
          // 79.5 rounds to 80 and 88.5 to 89: every rounded score is held once.
          .histogram_report = text::histogram_heading("   1", "54.000", "  13") +
                              text::histogram_row("   89", 54, "   1", "  63.2", "    1") +
                              text::histogram_row("   88", 54, "   1", "  62.3", "    2") +
                              text::histogram_row("   80", 54, "   1", "  54.7", "    3") +
                              text::histogram_row("   79", 54, "   1", "  53.7", "    4") +
                              text::histogram_row("   78", 54, "   1", "  52.8", "    5") +
                              text::histogram_row("   77", 54, "   1", "  51.8", "    6") +
                              text::histogram_row("   76", 54, "   1", "  50.9", "    7") +
                              text::histogram_row("   75", 54, "   1", "  49.9", "    8") +
                              text::histogram_row("   74", 54, "   1", "  49.0", "    9") +
                              text::histogram_row("   73", 54, "   1", "  48.0", "   10") +
                              text::histogram_row("   72", 54, "   1", "  47.1", "   11") +
                              text::histogram_row("   71", 54, "   1", "  46.1", "   12") +
                              text::histogram_row("   45", 54, "   1", "  21.4", "   13") + text::histogram_end(),
      });
}

// No scores at all: top 0 proposes 0 to 50; the mean is 0 / 0 (NaN), the
// standard deviation the root of 0 / -1 (negative zero, shown -0.00), the
// bottom stays 99999 (too wide for f5.1). Every block is empty, so both
// scales are 1; the histogram's largest tally is 0, its scale infinite, and
// no line stands between its frames.
TEST(CompleteReport, NoScoresAtAll) {
  expect_complete_run(
      "", "", "",
      {
          .loading_console = text::examinees("     0") + text::summary("    0.0", "99999.0", "     NaN", "   -0.00"),
          .range_console = text::range_question("   0.", "  50."),
          .people_per_star = "  1.0",
          .map_rows = text::lines({
              "             1]     0.0     0",
              "             2]     0.0     0",
              "             3]     0.0     0",
              "             4]     0.0     0",
              "             5]     0.0     0",
              "             6]     0.0     0",
              "             7]     0.0     0",
              "             8]     0.0     0",
              "             9]     0.0     0",
              "            10]     0.0     0",
          }),
          .loading_report =
              text::report_examinees("     0") + text::report_summary("  0.0", "*****", "   NaN", " -0.00"),
          .blocks = "  10",
          .table_rows = text::lines({
              "  1]\t  0\t  5\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  2]\t  5\t 10\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  3]\t 10\t 15\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  4]\t 15\t 20\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  5]\t 20\t 25\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  6]\t 25\t 30\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  7]\t 30\t 35\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  8]\t 35\t 40\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  9]\t 40\t 45\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              " 10]\t 45\t 50\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
          }),
          .histogram_report = text::histogram_heading("   0", "   Inf", "   0") + text::histogram_end(),
      });
}

// Two scores of 80 and one of 79.5: 79.5 rounds to 80, so one histogram line
// shows 3 (scale 53.9999986 / 3 = 18). The small sd (0.2887) sends D1 of block
// 8, (70 - 79.83) x 10 / 0.2887 + 50 = -290.6, out of its f6.2 field.
TEST(CompleteReport, TwoEightiesAndSeventyNinePointFive) {
  expect_complete_run(
      "80\n80\n79.5\n", "", "",
      {
          .loading_console = text::examinees("     3") + text::summary("   80.0", "   79.5", "   79.83", "    0.29"),
          .range_console = text::range_question("   0.", " 100."),
          .people_per_star = "  1.0",
          .map_rows = text::lines({
              "             1]     0.0     0",
              "             2]     0.0     0",
              "             3]     0.0     0",
              "             4]     0.0     0",
              "             5]     0.0     0",
              "             6]     0.0     0",
              "             7]     0.0     0",
              "             8]    79.5     1   *",
              "             9]    80.0     2   **",
              "            10]     0.0     0",
          }),
          .loading_report =
              text::report_examinees("     3") + text::report_summary(" 80.0", " 79.5", " 79.83", "  0.29"),
          .blocks = "  10",
          .table_rows = text::lines({
              "  1]\t  0\t 10\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  2]\t 10\t 20\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  3]\t 20\t 30\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  4]\t 30\t 40\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  5]\t 40\t 50\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  6]\t 50\t 60\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  7]\t 60\t 70\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  8]\t 70\t 80\t 79.50\t  0.00\t******\t 55.77\t38.45\t  1\t*",
              "  9]\t 80\t 90\t 80.00\t  0.00\t 55.77\t402.18\t55.77\t  2\t**",
              " 10]\t 90\t100\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
          }),
          .histogram_report = text::histogram_heading("   3", "18.000", "   3") +
                              text::histogram_row("   80", 54, "   3", "  55.8", "    3") + text::histogram_end(),
      });
}

// The rounding of the histogram, score + 0.505 truncated: 0.3, -1.2, -1.5 and
// 0.49 count under 0; -2 rounds to -1 and is in no line, but counts in Total;
// 72.49 rounds to 72, 72.495 and 72.5 to 73. Only the top sets the proposal,
// and the negative scores fall in no block.
TEST(CompleteReport, RoundedScoresOfTheHistogram) {
  expect_complete_run(
      "0.3\n-1.2\n-2\n-1.5\n0.49\n72.49\n72.495\n72.5\n", "", "",
      {
          .loading_console = text::examinees("     8") + text::summary("   72.5", "   -2.0", "   26.70", "   37.93"),
          .range_console = text::range_question("   0.", " 100."),
          .people_per_star = "  1.0",
          .map_rows = text::lines({
              "             1]     0.4     2   **",
              "             2]     0.0     0",
              "             3]     0.0     0",
              "             4]     0.0     0",
              "             5]     0.0     0",
              "             6]     0.0     0",
              "             7]     0.0     0",
              "             8]    72.5     3   ***",
              "             9]     0.0     0",
              "            10]     0.0     0",
          }),
          .loading_report =
              text::report_examinees("     8") + text::report_summary(" 72.5", " -2.0", " 26.70", " 37.93"),
          .blocks = "  10",
          .table_rows = text::lines({
              "  1]\t  0\t 10\t  0.40\t  0.09\t 42.96\t 45.60\t43.07\t  2\t**",
              "  2]\t 10\t 20\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  3]\t 20\t 30\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  4]\t 30\t 40\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  5]\t 40\t 50\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  6]\t 50\t 60\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  7]\t 60\t 70\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  8]\t 70\t 80\t 72.50\t  0.00\t 61.42\t 64.05\t62.07\t  3\t***",
              "  9]\t 80\t 90\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              " 10]\t 90\t100\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
          }),
          .histogram_report = text::histogram_heading("   4", "13.500", "   8") +
                              text::histogram_row("   73", 27, "   2", "  62.2", "    2") +
                              text::histogram_row("   72", 14, "   1", "  61.9", "    3") +
                              text::histogram_row("    0", 54, "   4", "  43.0", "    7") + text::histogram_end(),
      });
}

// Fifty examinees on 70, five on 40, one on 90. Histogram scale 53.9999986 / 50
// = 1.0799999 (shown 1.080): the tally of 5 gets 5 x 1.0799999 + 0.5 = 5.9 -> 5
// stars, the tally of 1 gets 1. Block scales 20 / 50 = 0.4 and 30 / 50 = 0.6
// (one console star for 1.67 people): the block of 5 gets 2 and 3 stars.
TEST(CompleteReport, FiftyExamineesOnOneScore) {
  expect_complete_run(
      repeated("70\n", 50) + repeated("40\n", 5) + "90\n", "", "",
      {
          .loading_console = text::examinees("    56") + text::summary("   90.0", "   40.0", "   67.68", "    9.14"),
          .range_console = text::range_question("   0.", " 100."),
          .people_per_star = "  1.7",
          .map_rows = text::lines({
              "             1]     0.0     0",
              "             2]     0.0     0",
              "             3]     0.0     0",
              "             4]     0.0     0",
              "             5]    40.0     5   ***",
              "             6]     0.0     0",
              "             7]     0.0     0",
              "             8]    70.0    50   " + std::string(30, '*'),
              "             9]     0.0     0",
              "            10]    90.0     1",
          }),
          .loading_report =
              text::report_examinees("    56") + text::report_summary(" 90.0", " 40.0", " 67.68", "  9.14"),
          .blocks = "  10",
          .table_rows = text::lines({
              "  1]\t  0\t 10\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  2]\t 10\t 20\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  3]\t 20\t 30\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  4]\t 30\t 40\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  5]\t 40\t 50\t 40.00\t  0.00\t 19.73\t 30.67\t19.73\t  5\t**",
              "  6]\t 50\t 60\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  7]\t 60\t 70\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  8]\t 70\t 80\t 70.00\t  0.00\t 52.54\t 63.48\t52.54\t 50\t" + std::string(20, '*'),
              "  9]\t 80\t 90\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              " 10]\t 90\t100\t 90.00\t  0.00\t 74.41\t 85.46\t74.41\t  1\t",
          }),
          .histogram_report = text::histogram_heading("  50", " 1.080", "  56") +
                              text::histogram_row("   90", 1, "   1", "  74.4", "    1") +
                              text::histogram_row("   70", 54, "  50", "  52.5", "   51") +
                              text::histogram_row("   40", 5, "   5", "  19.7", "   56") + text::histogram_end(),
      });
}

// A top score above 5000 (6000.5, rounded 6001): the proposal is 0 to 500, the
// report's f5.1 and f6.2 fields overflow, and the histogram still writes its
// lines from the top down, 6001 first.
TEST(CompleteReport, TopScoreAboveFiveThousand) {
  expect_complete_run(
      "12\n4999\n6000.5\n5000\n", "", "",
      {
          .loading_console = text::examinees("     4") + text::summary(" 6000.5", "   12.0", " 4002.88", " 2702.10"),
          .range_console = text::range_question("   0.", " 500."),
          .people_per_star = "  1.0",
          .map_rows = text::lines({
              "             1]    12.0     1   *",
              "             2]     0.0     0",
              "             3]     0.0     0",
              "             4]     0.0     0",
              "             5]     0.0     0",
              "             6]     0.0     0",
              "             7]     0.0     0",
              "             8]     0.0     0",
              "             9]     0.0     0",
              "            10]     0.0     0",
          }),
          .loading_report =
              text::report_examinees("     4") + text::report_summary("*****", " 12.0", "******", "******"),
          .blocks = "  10",
          .table_rows = text::lines({
              "  1]\t  0\t 50\t 12.00\t  0.00\t 35.19\t 35.37\t35.23\t  1\t*",
              "  2]\t 50\t100\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  3]\t100\t150\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  4]\t150\t200\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  5]\t200\t250\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  6]\t250\t300\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  7]\t300\t350\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  8]\t350\t400\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  9]\t400\t450\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              " 10]\t450\t500\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
          }),
          .histogram_report = text::histogram_heading("   1", "54.000", "   4") +
                              text::histogram_row(" 6001", 54, "   1", "  57.4", "    1") +
                              text::histogram_row(" 5000", 54, "   1", "  53.7", "    2") +
                              text::histogram_row(" 4999", 54, "   1", "  53.7", "    3") +
                              text::histogram_row("   12", 54, "   1", "  35.2", "    4") + text::histogram_end(),
      });
}

// 300 examinees all on 60000.3 (stored 60000.30078125). Sums are rounded to
// single precision after every addition: once the sum passes 2^23 its spacing
// is 1 or 2 and each addition adds 60000 flat, so the sum ends 36.23 short of
// 300 x 60000.30078 and the mean is 60000.18 instead of 60000.30; the scores
// then differ from it, and the sd is 0.12 instead of 0. The block sum drifts
// the same way. Range 59999 to 60001 in 4 blocks of 0.5: the bounds are too
// wide for i3.
TEST(CompleteReport, SumsRoundedAfterEveryAddition) {
  expect_complete_run(
      repeated("60000.3\n", 300), "59999,60001", "4",
      {
          .loading_console = text::examinees("   300") + text::summary("60000.3", "60000.3", "60000.18", "    0.12"),
          .range_console = text::range_question("   0.", " 500.") + text::range_confirmation(" 59999.", " 60001."),
          .people_per_star = " 10.0",
          .map_rows = text::lines({
              "             1]     0.0     0",
              "             2]     0.0     0",
              "             3] 60000.2   300   " + std::string(30, '*'),
              "             4]     0.0     0",
          }),
          .loading_report =
              text::report_examinees("   300") + text::report_summary("*****", "*****", "******", "  0.12"),
          .blocks = "   4",
          .table_rows = text::lines({
              "  1]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  2]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
              "  3]\t***\t***\t******\t  0.12\t 35.19\t 76.41\t59.98\t300\t" + std::string(20, '*'),
              "  4]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
          }),
          // Scale 53.9999986 / 300 = 0.18.
          .histogram_report = text::histogram_heading(" 300", " 0.180", " 300") +
                              text::histogram_row("60000", 54, " 300", "  35.2", "  300") + text::histogram_end(),
      });
}

// Typed ranges that give no usable width, on the five sample scores 32, 56,
// 60, 64, 88 (mean 60, sd 20) with 5 blocks. Only the confirmation and the
// block table change; the summary and the histogram are those of the sample.
struct OddRange {
  const char* label;
  std::string answer;
  std::string confirmation;  // the confirmation line's two f7.0 fields
  std::string people_per_star;
  std::string map_rows;
  std::string table_rows;
};

Sheet sample_sheet(const OddRange& c) {
  return {
      .loading_console = text::examinees("     5") + text::summary("   88.0", "   32.0", "   60.00", "   20.00"),
      .range_console = text::range_question("   0.", " 100.") + c.confirmation,
      .people_per_star = c.people_per_star,
      .map_rows = c.map_rows,
      .loading_report = text::report_examinees("     5") + text::report_summary(" 88.0", " 32.0", " 60.00", " 20.00"),
      .blocks = "   5",
      .table_rows = c.table_rows,
      .histogram_report = text::histogram_heading("   1", "54.000", "   5") +
                          text::histogram_row("   88", 54, "   1", "  64.0", "    1") +
                          text::histogram_row("   64", 54, "   1", "  52.0", "    2") +
                          text::histogram_row("   60", 54, "   1", "  50.0", "    3") +
                          text::histogram_row("   56", 54, "   1", "  48.0", "    4") +
                          text::histogram_row("   32", 54, "   1", "  36.0", "    5") + text::histogram_end(),
  };
}

TEST(CompleteReport, RangesWithoutAUsableWidth) {
  const std::string empty_map = text::lines({
      "             1]     0.0     0",
      "             2]     0.0     0",
      "             3]     0.0     0",
      "             4]     0.0     0",
      "             5]     0.0     0",
  });
  // P1 and P2 of NaN or infinity convert to -2147483648, too wide for i3.
  const std::string unusable_rows = text::lines({
      "  1]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
      "  2]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
      "  3]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
      "  4]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
      "  5]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
  });
  const std::string nines39(39, '9');  // the digit sum passes the largest float at the 39th digit
  const std::string nines40(40, '9');
  const OddRange cases[] = {
      {"reversed: 100 to 0, width -20; P2 < P1 holds no one", "100,0", text::range_confirmation("   100.", "     0."),
       "  1.0", empty_map,
       text::lines({
           "  1]\t100\t 80\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  2]\t 80\t 60\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  3]\t 60\t 40\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  4]\t 40\t 20\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  5]\t 20\t  0\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
       })},
      {"empty: «0 - 100» is 0, -0 and 100; width -0", "0 - 100", text::range_confirmation("     0.", "    -0."),
       "  1.0", empty_map,
       text::lines({
           "  1]\t  0\t  0\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  2]\t  0\t  0\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  3]\t  0\t  0\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  4]\t  0\t  0\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  5]\t  0\t  0\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
       })},
      // Block 1 is [0, inf) and holds everyone: D2 is infinite, D1 (0 - 60) x
      // 10 / 20 + 50 = 20; the later blocks start at infinity.
      {"upper bound of forty nines: infinite width", "0," + nines40, text::range_confirmation("     0.", "    Inf"),
       "  1.0",
       text::lines({
           "             1]    60.0     5   *****",
           "             2]     0.0     0",
           "             3]     0.0     0",
           "             4]     0.0     0",
           "             5]     0.0     0",
       }),
       text::lines({
           "  1]\t  0\t***\t 60.00\t 17.89\t 20.00\t   Inf\t50.00\t  5\t*****",
           "  2]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  3]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  4]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  5]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
       })},
      // Forty nines after the point: an infinite digit sum over an infinite
      // 10^40 is NaN; every comparison with it fails.
      {"upper bound of forty decimals: NaN", "0,." + nines40, text::range_confirmation("     0.", "    NaN"), "  1.0",
       empty_map,
       text::lines({
           "  1]\t  0\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  2]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  3]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  4]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
           "  5]\t***\t***\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
       })},
      // Both bounds infinite: the width inf - inf is NaN.
      {"both bounds infinite: NaN width", nines39 + "," + nines39, text::range_confirmation("    Inf", "    Inf"),
       "  1.0", empty_map, unusable_rows},
  };
  for (const OddRange& c : cases) {
    SCOPED_TRACE(c.label);
    expect_complete_run(sample::kData, c.answer, "5", sample_sheet(c));
  }
}

}  // namespace
}  // namespace e2e
