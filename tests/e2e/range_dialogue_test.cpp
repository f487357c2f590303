// The score range and block-count dialogue: the range proposed for the top
// score, typed ranges with their confirmation line, and block-count answers,
// seen on the console and in the report's block table.
#include <string>
#include <utility>
#include <vector>

#include "expected.h"
#include "harness.h"

namespace e2e {
namespace {

constexpr std::string_view kEnd = "\r\n";

// The records of `text` between the first occurrence of `after` and the next
// occurrence of `before`, without their record ends. Empty when either is
// missing.
std::vector<std::string> records_between(std::string_view text, std::string_view after, std::string_view before) {
  std::vector<std::string> records;
  std::size_t from = text.find(after);
  if (from == std::string_view::npos) return records;
  from += after.size();
  std::size_t to = text.find(before, from);
  if (to == std::string_view::npos) return records;
  for (std::string_view rest = text.substr(from, to - from); !rest.empty();) {
    std::size_t end = rest.find(kEnd);
    records.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + kEnd.size());
  }
  return records;
}

// P1 and P2 of each report row, the second and third columns.
std::vector<std::pair<std::string, std::string>> bounds_of(const std::vector<std::string>& rows) {
  std::vector<std::pair<std::string, std::string>> bounds;
  for (const std::string& row : rows) {
    std::size_t t1 = row.find('\t');
    std::size_t t2 = row.find('\t', t1 + 1);
    std::size_t t3 = row.find('\t', t2 + 1);
    if (t3 == std::string::npos) return {};
    bounds.emplace_back(row.substr(t1 + 1, t2 - t1 - 1), row.substr(t2 + 1, t3 - t2 - 1));
  }
  return bounds;
}

RunResult run_sample(Sandbox& box, std::string_view range_answer, std::string_view blocks_answer) {
  box.write_file("score.csv", sample::kData);
  RunOptions o;
  o.input = "score.csv\n" + std::string(range_answer) + "\n" + std::string(blocks_answer) + "\n\n";
  return box.run(o);
}

// The range proposed for the top score: the first of 50, 100, ..., 400 that
// is not below it, 500 above 400. Scores below 0 leave the top at 0.
TEST(ProposedRange, FollowsTheTopScore) {
  struct Case {
    std::string data;
    std::string high;  // f5.0
  };
  const Case cases[] = {
      {"-5\n-30\n", "  50."},   // all negative: top stays 0, as with no score
      {"50\n", "  50."},        // equal to the first step
      {"50.00001\n", " 100."},  // stored 50.0000114, above 50
      {"100\n", " 100."},       // a top of exactly 100 gives 100
      {"100.5\n", " 150."},     // and 100.5 gives 150
      {"200\n", " 200."},       // equal
      {"249\n", " 250."},       // below
      {"250.5\n", " 300."},     // above
      {"350\n", " 350."},       // equal
      {"12\n400\n", " 400."},   // the last step
      {"400.5\n", " 500."},     // above 400
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("data \"" + readable(c.data) + "\"");
    Sandbox box;
    box.write_file("score.csv", c.data);
    RunOptions o;
    o.input = "score.csv\n\n\n\n";
    RunResult r = box.run(o);

    EXPECT_TRUE(r.exited && r.status == 0 && r.trouble.empty()) << describe_end(r);
    const std::string question = text::range_question("   0.", c.high);
    EXPECT_NE(r.out.find(question + text::blocks_question()), std::string::npos)
        << "no range question for 0 to " << c.high << " in:\n"
        << readable(r.out);
  }
}

// Typed ranges on the sample scores (top 88, proposal 0 to 100) with 5 blocks.
// Two or more numbers set the range and are confirmed right after the prompt
// in the same line of the byte stream; fewer keep the proposal silently.
TEST(RangeAnswer, ConfirmationAndBlockBounds) {
  using Bounds = std::vector<std::pair<std::string, std::string>>;
  const Bounds proposal{{"  0", " 20"}, {" 20", " 40"}, {" 40", " 60"}, {" 60", " 80"}, {" 80", "100"}};
  struct Case {
    std::string answer;
    std::string confirmation;  // empty: none
    Bounds bounds;             // P1 and P2 as the report shows them (i3, truncated)
  };
  const Case cases[] = {
      {"", "", proposal},
      {"60", "", proposal},     // a single number is ignored
      {"1.2.3", "", proposal},  // the second point stops the scan before any number
      {"0,120",
       text::range_confirmation("     0.", "   120."),
       {{"  0", " 24"}, {" 24", " 48"}, {" 48", " 72"}, {" 72", " 96"}, {" 96", "120"}}},  // 120 x 1.001 = 120.12
      {"0,100,200", text::range_confirmation("     0.", "   100."), proposal},             // further numbers ignored
      // Three numbers 50, 0 and 90: the comma after the blank ends an empty number.
      {"  50 ,  90",
       text::range_confirmation("    50.", "     0."),
       {{" 50", " 40"}, {" 40", " 30"}, {" 30", " 20"}, {" 20", " 10"}, {" 10", "  0"}}},
      // -12.5 shows as -12. (tie to even); width 6.5; bounds truncate toward zero.
      {"-12.5,20",
       text::range_confirmation("   -12.", "    20."),
       {{"-12", " -6"}, {" -6", "  0"}, {"  0", "  7"}, {"  7", " 13"}, {" 13", " 20"}}},
      {"0 - 100",
       text::range_confirmation("     0.", "    -0."),  // 0, -0 and 100: width -0
       {{"  0", "  0"}, {"  0", "  0"}, {"  0", "  0"}, {"  0", "  0"}, {"  0", "  0"}}},
      // The answer line holds 80 bytes: a number still open at byte 80 is dropped.
      {std::string(75, ' ') + "0,50",
       text::range_confirmation("     0.", "    50."),
       {{"  0", " 10"}, {" 10", " 20"}, {" 20", " 30"}, {" 30", " 40"}, {" 40", " 50"}}},
      {std::string(76, ' ') + "0,50", "", proposal},
      {"100,0",
       text::range_confirmation("   100.", "     0."),  // width -20
       {{"100", " 80"}, {" 80", " 60"}, {" 60", " 40"}, {" 40", " 20"}, {" 20", "  0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("range answer \"" + c.answer + "\"");
    Sandbox box;
    RunResult r = run_sample(box, c.answer, "5");
    EXPECT_TRUE(r.exited && r.status == 0 && r.trouble.empty()) << describe_end(r);

    const std::string to_blocks_prompt =
        text::opening() + sample::console_to_range_wait("score.tbl.txt") + c.confirmation + text::blocks_question();
    EXPECT_BYTES(to_blocks_prompt, std::string_view(r.out).substr(0, to_blocks_prompt.size()));

    ASSERT_TRUE(box.exists("score.tbl.txt"));
    const std::string report = box.read_file("score.tbl.txt");
    EXPECT_EQ(bounds_of(records_between(report, text::block_table_heading("   5"), text::legend())), c.bounds);
  }
}

// Two answers compared in full: a typed range, and 7.9 blocks, which gives 7
// blocks whose bounds are sums of the width 100 / 7 = 14.285714, P1 of block
// 4 being 42.857143 and of block 5 57.142860; the last P2 is 100.000008 x
// 1.001, D2 (100.100014 - 60) x 10 / 20 + 50 = 70.05.
TEST(RangeAnswer, WholeRunsWithATypedRangeAndSevenBlocks) {
  const std::string loading_console =
      text::examinees("     5") + text::summary("   88.0", "   32.0", "   60.00", "   20.00");
  const std::string loading_report =
      text::report_examinees("     5") + text::report_summary(" 88.0", " 32.0", " 60.00", " 20.00");
  const std::string histogram = text::histogram_heading("   1", "54.000", "   5") +
                                text::histogram_row("   88", 54, "   1", "  64.0", "    1") +
                                text::histogram_row("   64", 54, "   1", "  52.0", "    2") +
                                text::histogram_row("   60", 54, "   1", "  50.0", "    3") +
                                text::histogram_row("   56", 54, "   1", "  48.0", "    4") +
                                text::histogram_row("   32", 54, "   1", "  36.0", "    5") + text::histogram_end();
  {
    SCOPED_TRACE("0,120 and 5 blocks");
    expect_complete_run(
        sample::kData, "0,120", "5",
        {
            .loading_console = loading_console,
            .range_console = text::range_question("   0.", " 100.") + text::range_confirmation("     0.", "   120."),
            .people_per_star = "  1.0",
            .map_rows = text::lines({
                "             1]     0.0     0",
                "             2]    32.0     1   *",
                "             3]    60.0     3   ***",
                "             4]    88.0     1   *",
                "             5]     0.0     0",
            }),
            .loading_report = loading_report,
            .blocks = "   5",
            .table_rows = text::lines({
                "  1]\t  0\t 24\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
                "  2]\t 24\t 48\t 32.00\t  0.00\t 32.00\t 44.00\t36.00\t  1\t*",
                "  3]\t 48\t 72\t 60.00\t  3.27\t 44.00\t 56.00\t50.00\t  3\t***",
                "  4]\t 72\t 96\t 88.00\t  0.00\t 56.00\t 68.00\t64.00\t  1\t*",
                "  5]\t 96\t120\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
            }),
            .histogram_report = histogram,
        });
  }
  {
    SCOPED_TRACE("Return and 7.9 blocks");
    expect_complete_run(sample::kData, "", "7.9",
                        {
                            .loading_console = loading_console,
                            .range_console = text::range_question("   0.", " 100."),
                            .people_per_star = "  1.0",
                            .map_rows = text::lines({
                                "             1]     0.0     0",
                                "             2]     0.0     0",
                                "             3]    32.0     1   *",
                                "             4]    56.0     1   *",
                                "             5]    62.0     2   **",
                                "             6]     0.0     0",
                                "             7]    88.0     1   *",
                            }),
                            .loading_report = loading_report,
                            .blocks = "   7",
                            .table_rows = text::lines({
                                "  1]\t  0\t 14\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
                                "  2]\t 14\t 28\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
                                "  3]\t 28\t 42\t 32.00\t  0.00\t 34.29\t 41.43\t36.00\t  1\t*",
                                "  4]\t 42\t 57\t 56.00\t  0.00\t 41.43\t 48.57\t48.00\t  1\t*",
                                "  5]\t 57\t 71\t 62.00\t  2.00\t 48.57\t 55.71\t51.00\t  2\t**",
                                "  6]\t 71\t 85\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t",
                                "  7]\t 85\t100\t 88.00\t  0.00\t 62.86\t 70.05\t64.00\t  1\t*",
                            }),
                            .histogram_report = histogram,
                        });
  }
}

// The block count is the first typed number truncated toward zero; 2 or less,
// nothing, or a number beyond the 32-bit range give 10.
TEST(BlocksAnswer, NumberOfBlocks) {
  struct Case {
    std::string answer;
    int blocks;
  };
  const Case cases[] = {
      {"", 10},             // nothing typed
      {"1", 10},            // 2 or less
      {"3", 3},             // the least kept
      {"7.9", 7},           // truncated
      {"2.99", 10},         // truncated to 2
      {"-5", 10},           // negative
      {"abc", 10},          // no number
      {"99999999999", 10},  // beyond the 32-bit range: -2147483648
      {"12 3", 12},         // the first number counts
      {",7", 10},           // the comma ends an empty first number, 0
      {"1000", 1000},       // block numbers from 1000 on overflow the report's i3 column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("blocks answer \"" + c.answer + "\"");
    Sandbox box;
    RunResult r = run_sample(box, "", c.answer);
    EXPECT_TRUE(r.exited && r.status == 0 && r.trouble.empty()) << describe_end(r);

    std::string i4 = std::to_string(c.blocks);
    i4.insert(0, 4 - i4.size(), ' ');
    ASSERT_TRUE(box.exists("score.tbl.txt"));
    const std::string report = box.read_file("score.tbl.txt");
    const std::vector<std::string> rows = records_between(report, text::block_table_heading(i4), text::legend());
    const std::vector<std::string> map = records_between(r.out, text::mini_map_heading("  1.0"), text::advice());
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.blocks)) << "report rows under the heading for " << i4;
    ASSERT_EQ(map.size(), static_cast<std::size_t>(c.blocks)) << "mini map rows";
    for (int b = 1; b <= c.blocks; ++b) {
      std::string i3 = b > 999 ? "***" : std::to_string(b);
      i3.insert(0, 3 - i3.size(), ' ');
      std::string map_i4 = std::to_string(b);
      map_i4.insert(0, 4 - map_i4.size(), ' ');
      EXPECT_TRUE(rows[b - 1].starts_with(i3 + "]\t")) << readable(rows[b - 1]);
      EXPECT_TRUE(map[b - 1].starts_with(std::string(10, ' ') + map_i4 + "]")) << readable(map[b - 1]);
    }
  }
}

}  // namespace
}  // namespace e2e
