// The ways a Windows program is started besides a double-click: without
// standard handles, hidden (as automation, a scheduled task or a script
// starts it: launch.exe), and from a terminal. None of them may wait for a
// Return that nobody will press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../e2e/expected.h"
#include "../e2e/harness.h"
#include "wine_runs.h"

namespace {

using e2e::Sandbox;

constexpr int kStillRunning = 99;  // launch.exe: the program did not end in time

std::string report_of_linux_build(const std::vector<std::string>& args) {
  Sandbox box;
  box.write_file("score.csv", e2e::sample::kData);
  std::vector<std::string> words = {wine::linux_program()};
  words.insert(words.end(), args.begin(), args.end());
  wine::run(box.dir(), words);
  return box.exists("score.tbl.txt") ? box.read_file("score.tbl.txt") : "(no report)";
}

// No standard handles at all: nothing is read or shown, and nothing the
// program writes lands in a file that took a handle's place.
TEST(Starts, WithoutStandardHandles) {
  struct Case {
    std::vector<std::string> args;
    int status;
    bool report;
  };
  const Case cases[] = {
      {{}, 2, false},              // the dialogue: its first answer cannot be read
      {{"score.csv"}, 1, true},    // the command line: the report, but its line is refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    Sandbox box;
    box.write_file("score.csv", e2e::sample::kData);
    std::vector<std::string> words = {wine::helper("launch.exe"), "null-handles", "30", wine::windows_program()};
    words.insert(words.end(), c.args.begin(), c.args.end());
    const wine::Ended r = wine::run(box.dir(), words);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_BYTES(e2e::sample::kData, box.read_file("score.csv"));
    if (c.report) {
      EXPECT_BYTES(report_of_linux_build(c.args), box.read_file("score.tbl.txt"));
    } else {
      EXPECT_EQ(box.names(), std::vector<std::string>{"score.csv"});
    }
  }
}

// CREATE_NO_WINDOW: a console without a window, which nobody can answer.
TEST(Starts, HiddenRunsEndByThemselves) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"score.csv"}, 0},
      {{"missing.csv"}, 1},
      {{"--help"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Sandbox box;
    box.write_file("score.csv", e2e::sample::kData);
    std::vector<std::string> words = {wine::helper("launch.exe"), "no-window", "30", wine::windows_program()};
    words.insert(words.end(), c.args.begin(), c.args.end());
    const wine::Ended r = wine::run(box.dir(), words);
    EXPECT_NE(r.status, kStillRunning) << "the program waited";
    EXPECT_EQ(r.status, c.status) << r.err;
  }
}

// A terminal's console is shared with the shell that started the program:
// --help shows the usage and the program ends without waiting.
TEST(Starts, FromATerminalHelpEndsWithoutWaiting) {
  Sandbox box;
  const wine::Ended usage = wine::run(box.dir(), {wine::linux_program(), "--help"});
  wine::Terminal terminal(box.dir(), wine::shell_quoted(SD_PROGRAM_RUNNER) + " " +
                                         wine::shell_quoted(wine::windows_program()) + " --help");
  ASSERT_EQ(terminal.wait_for_end(60), 0) << terminal.screen();
  EXPECT_EQ(wine::as_on_screen(usage.out), wine::until_the_end(terminal.screen()));
}

}  // namespace
