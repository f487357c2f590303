// Runs that end before the closing prompt without a file failure: the stop
// for a name without a dot, and console input that ends while an answer is
// awaited.
#include <iostream>
#include <string>
#include <vector>

#include "expected.h"
#include "harness.h"

namespace e2e {
namespace {

// A name without a usable dot: two messages, a wait for Return, exit status
// 0, nothing on standard error and no file opened or created.
TEST(NoDotStop, TwoMessagesAWaitAndStatusZero) {
  // The first dot at byte 250 leaves no room for "tbl.txt" in the 256-byte name.
  const std::string far_dot = std::string(249, 'a') + ".csv";
  struct Case {
    std::string label;
    std::string answer;
    Output output;
  };
  const Case cases[] = {
      {"a name without a dot", "score\n", Output::pipe},
      {"an empty answer", "\n", Output::pipe},
      {"an answer of blanks", "     \n", Output::pipe},
      {"an answer with CR LF", "score\r\n", Output::pipe},
      {"a dot beyond byte 249", far_dot + "\n", Output::pipe},
      {"a dot only after byte 256", std::string(256, 'a') + ".csv\n", Output::pipe},
      {"on a terminal", "score\n", Output::terminal},
      {"on a regular file", "score\n", Output::file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " (" + output_name(c.output) + ")");
    if (c.output == Output::terminal && runs_under_wine()) {
      std::cout << "not shown under Wine: " << kWineHasNoTerminal << "\n";
      continue;
    }
    Sandbox box;
    box.write_file(far_dot, sample::kData);  // a file the refused name would name
    box.write_file("score", sample::kData);
    RunOptions o;
    o.output = c.output;
    o.dialogue = {{text::name_prompt(), c.answer}, {text::no_dot_prompt(), "\n"}};
    RunResult r = box.run(o);

    EXPECT_TRUE(RunEndedAs(r, text::opening() + text::no_dot_messages(), "", 0));
    EXPECT_EQ(box.names(), (std::vector<std::string>{far_dot, "score"}));
  }
}

// Console input that ends where a line is awaited ends the run with the
// failure report for that read and exit status 2. Output written before
// stays; the report file keeps what was handed to it.
TEST(EndOfConsoleInput, EndsTheRunAtEachWait) {
  struct Case {
    std::string label;
    std::string input;
    int statement_number;
    std::string out;
    std::string report;  // empty: no report file
  };
  const std::string opening = text::opening();
  const std::string to_range = opening + sample::console_to_range_wait("score.tbl.txt");
  const std::string to_blocks = to_range + sample::console_to_blocks_wait();
  const std::string to_closing = to_blocks + sample::console_to_closing_wait("score.tbl.txt");
  const std::string partial_report = text::report_heading("score.tbl.txt") + sample::report_summary();
  const std::string full_report = sample::report("score.tbl.txt");
  const Case cases[] = {
      {"at the name", "", 36, opening, ""},
      {"after the no-dot messages", "score\n", 47, opening + text::no_dot_messages(), ""},
      // The wait takes a line through its LF; bytes without one are not a line.
      {"after the no-dot messages, an answer without LF", "score\nabc", 47, opening + text::no_dot_messages(), ""},
      {"after the no-dot messages, CR is no line end there", "score\nabc\r", 47, opening + text::no_dot_messages(),
       ""},
      {"at the range", "score.csv\n", 163, to_range, partial_report},
      // The last line of the input needs no LF to be an answer.
      {"at the range, the name without LF", "score.csv", 163, to_range, partial_report},
      {"at the block count", "score.csv\n\n", 182, to_blocks, partial_report},
      {"at the closing wait", "score.csv\n\n5\n", 366, to_closing, full_report},
      {"at the closing wait, an answer without LF", "score.csv\n\n5\nxyz", 366, to_closing, full_report},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox box;
    box.write_file("score.csv", sample::kData);
    RunOptions o;
    o.input = c.input;
    RunResult r = box.run(o);

    EXPECT_TRUE(RunEndedAs(r, c.out, failure_report(c.statement_number, 5, "stdin", "End of file"), 2));
    if (c.report.empty()) {
      EXPECT_EQ(box.names(), std::vector<std::string>{"score.csv"});
    } else {
      EXPECT_EQ(box.names(), (std::vector<std::string>{"score.csv", "score.tbl.txt"}));
      if (box.exists("score.tbl.txt")) {
        EXPECT_BYTES(c.report, box.read_file("score.tbl.txt"));
      }
    }
  }
}

// The same when the input ends only after the prompt has been shown: the
// range prompt is on the console before the program waits.
TEST(EndOfConsoleInput, AfterThePromptIsShown) {
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  RunOptions o;
  o.dialogue = {{text::name_prompt(), "score.csv\n"}, {text::range_prompt(), ""}};
  RunResult r = box.run(o);

  EXPECT_TRUE(RunEndedAs(r, text::opening() + sample::console_to_range_wait("score.tbl.txt"),
                         failure_report(163, 5, "stdin", "End of file"), 2));
}

}  // namespace
}  // namespace e2e
