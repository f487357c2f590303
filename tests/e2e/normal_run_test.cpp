// Whole runs from the banner to the closing prompt: the console stream, the
// report file and the exit status, with standard output on a pipe, a regular
// file and a terminal.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "expected.h"
#include "harness.h"

namespace e2e {
namespace {

// The answers of the sample run, each typed once its prompt is on screen.
std::vector<Exchange> sample_dialogue(const std::string& name_answer) {
  return {{text::name_prompt(), name_answer + "\n"},
          {text::range_prompt(), "\n"},  // Return keeps the proposed range
          {text::blocks_prompt(), std::string(sample::kBlocks)},
          {text::closing_prompt(), "\n"}};
}

class NormalRun : public ::testing::TestWithParam<Output> {};

TEST_P(NormalRun, ShowsTheWholeDialogueAndWritesTheWholeReport) {
  if (GetParam() == Output::terminal) SKIP_UNDER_WINE(kWineHasNoTerminal);
  Sandbox box;
  box.write_file("score.csv", sample::kData);

  RunOptions o;
  o.output = GetParam();
  o.dialogue = sample_dialogue("score.csv");
  RunResult r = box.run(o);

  EXPECT_TRUE(RunEndedAs(r, sample::console("score.tbl.txt"), "", 0));
  EXPECT_EQ(box.names(), (std::vector<std::string>{"score.csv", "score.tbl.txt"}));
  if (box.exists("score.tbl.txt")) {
    EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
    auto perms = std::filesystem::status(box.path("score.tbl.txt")).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "a new report file may be read and written by its owner";
  }
  EXPECT_BYTES(sample::kData, box.read_file("score.csv"));

  if (GetParam() == Output::file) {
    // The console text stays in the block buffer while the program waits:
    // none of it, prompts included, is in the file before the run ends.
    ASSERT_EQ(r.out_file_at_waits.size(), 4u);
    for (std::size_t k = 0; k < r.out_file_at_waits.size(); ++k)
      EXPECT_BYTES("", r.out_file_at_waits[k]) << "at wait " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, NormalRun, ::testing::Values(Output::pipe, Output::file, Output::terminal),
                         [](const ::testing::TestParamInfo<Output>& p) { return output_name(p.param); });

// The report file is named after the first dot of the answer; the answer's
// leading blanks belong to both names, its trailing blanks to neither.
TEST(ReportName, FollowsTheFirstDotOfTheAnswer) {
  struct Case {
    std::string answer;
    std::string data_file;
    std::string report_file;
  };
  const Case cases[] = {
      {"a.b.csv", "a.b.csv", "a.tbl.txt"},
      {".csv", ".csv", ".tbl.txt"},
      {"kekka.", "kekka.", "kekka.tbl.txt"},
      {"kekka.csvfile", "kekka.csvfile", "kekka.tbl.txt"},  // the seven bytes after the dot are replaced
      {"  score.csv", "  score.csv", "  score.tbl.txt"},
      {"score.csv   ", "score.csv", "score.tbl.txt"},
      // Only the first 256 bytes of an answer count: here all blanks after the name.
      {"cut.csv" + std::string(249, ' ') + "tail", "cut.csv", "cut.tbl.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    if (c.data_file.ends_with('.') && runs_under_wine()) {
      std::cout << "not shown under Wine: Windows drops the trailing dot of \"" << c.data_file << "\"\n";
      continue;
    }
    Sandbox box;
    box.write_file(c.data_file, sample::kData);
    RunOptions o;
    o.dialogue = sample_dialogue(c.answer);
    RunResult r = box.run(o);

    EXPECT_TRUE(RunEndedAs(r, sample::console(c.report_file), "", 0));
    std::vector<std::string> expected_names{c.data_file, c.report_file};
    std::sort(expected_names.begin(), expected_names.end());
    EXPECT_EQ(box.names(), expected_names);
    if (box.exists(c.report_file)) {
      EXPECT_BYTES(sample::report(c.report_file), box.read_file(c.report_file));
    }
  }
}

// Answer lines end at LF, at CR LF or at a lone CR, whose next byte opens the
// next line; an answer longer than its text (80 bytes for the range) is cut
// and the rest of its line, CR included, skipped through the LF. Each input
// here gives the sample run: name, Return, 5 blocks, Return.
TEST(ConsoleLines, LineEndsAndCutAnswers) {
  const std::string eighty(80, ' ');
  const std::string inputs[] = {
      "score.csv\r\n\r\n5\r\n\r\n",
      "score.csv\r\r5\r\n\n",                   // a lone CR ends the name and the range answer
      "score.csv\n" + eighty + "0,50\r\n5\n\n",  // the range typed after 80 blanks is cut away
      "score.csv\n" + eighty + "\r7\n5\n\n",     // the skip runs through the CR to the LF
      "score.csv\n\n5\nabc\rdef\n",              // the closing wait takes the line through its LF
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE("input \"" + readable(input) + "\"");
    Sandbox box;
    box.write_file("score.csv", sample::kData);
    RunOptions o;
    o.input = input;
    RunResult r = box.run(o);

    EXPECT_TRUE(RunEndedAs(r, sample::console("score.tbl.txt"), "", 0));
    if (box.exists("score.tbl.txt")) {
      EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
    }
  }
}

// An existing report file is replaced: its old content is cut away when the
// first report line is written, and none of it survives the run.
TEST(ReportName, OldReportFileIsReplaced) {
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  std::string old;
  while (old.size() < 100 * 1024) old += "an old report line that must not survive\r\n";
  box.write_file("score.tbl.txt", old);

  RunOptions o;
  o.dialogue = sample_dialogue("score.csv");
  std::string on_disk_at_range_wait;
  o.dialogue[1].at_wait = [&] { on_disk_at_range_wait = box.read_file("score.tbl.txt"); };
  RunResult r = box.run(o);

  EXPECT_TRUE(RunEndedAs(r, sample::console("score.tbl.txt"), "", 0));
  // While the program asks for the range, the later report lines are still
  // in the block buffer and the file holds its first line and nothing else.
  EXPECT_BYTES(text::report_heading("score.tbl.txt"), on_disk_at_range_wait);
  EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
}

// With standard output on a regular file the console text collects in
// 8192-byte blocks: while the program waits, the file holds whole blocks
// written so far, and at the end it holds the whole stream in program order,
// each prompt followed directly by the next statement's output.
TEST(ConsoleOnRegularFile, ArrivesInBlocksAndInProgramOrder) {
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  RunOptions o;
  o.output = Output::file;
  o.dialogue = sample_dialogue("score.csv");
  o.dialogue[2].answer = "300\n";  // 300 mini map rows: the console passes one block
  RunResult r = box.run(o);

  ASSERT_TRUE(r.trouble.empty()) << r.trouble;
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r);
  EXPECT_BYTES("", r.err);

  const std::string before_map =
      text::opening() + sample::console_to_range_wait("score.tbl.txt") + sample::console_to_blocks_wait();
  const std::string after_map = text::advice() + text::closing("score.tbl.txt");
  ASSERT_GT(r.out.size(), before_map.size() + after_map.size());
  EXPECT_BYTES(before_map, r.out.substr(0, before_map.size()));
  EXPECT_BYTES(after_map, r.out.substr(r.out.size() - after_map.size()));
  EXPECT_GT(r.out.size(), 8192u);

  // The prompts are followed directly by what comes next, with no record end
  // of their own.
  for (const std::string& joint : {text::name_prompt() + text::announcement("score.tbl.txt"),
                                   text::range_prompt() + text::blocks_question(),
                                   text::blocks_prompt() + "\r\n   "})
    EXPECT_NE(r.out.find(joint), std::string::npos) << readable(joint);

  ASSERT_EQ(r.out_file_at_waits.size(), 4u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_BYTES("", r.out_file_at_waits[k]) << "at wait " << k + 1;
  // At the closing wait the first block has gone out, the rest has not.
  const std::string& first_block = r.out_file_at_waits[3];
  EXPECT_LE(first_block.size(), 8192u);
  EXPECT_GT(first_block.size(), 8192u - 128u);  // no console record is that long
  EXPECT_TRUE(r.out.starts_with(first_block));
}

}  // namespace
}  // namespace e2e
