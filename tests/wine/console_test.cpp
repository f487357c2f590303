// The Windows build on a real console: under Wine a program on a terminal
// gets one, so WriteConsoleW and ReadConsoleW are what it uses. The screen
// must show the dialogue as the Linux build writes it (typed answers echoed
// by the console), and the report must be the Linux build's, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../e2e/expected.h"
#include "../e2e/harness.h"
#include "encoding/cp932.h"
#include "encoding/cp932_names.h"
#include "wine_runs.h"

namespace {

using e2e::Sandbox;
using sd::operator""_sj;

// Text with each run of blanks and line ends as one blank: the console
// wraps the echo of a long answer at its own width, which is no output of
// the program's.
std::string collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || out.empty() || out.back() != ' ') out += blank ? ' ' : c;
  }
  return out;
}

struct Answer {
  std::string prompt;  // code page 932
  std::string typed;   // code page 932
};

TEST(Console, TypedDialogueShowsAndWritesWhatTheLinuxBuildDoes) {
  const std::string name = std::string("3年1組.csv"_sj);
  // The second is longer than one read of the console takes.
  for (const std::string& blocks : {std::string("5"), std::string(5000, ' ') + "5"}) {
    SCOPED_TRACE(blocks.size());
    const std::vector<Answer> answers = {{e2e::text::name_prompt(), name},
                                         {e2e::text::range_prompt(), ""},
                                         {e2e::text::blocks_prompt(), blocks},
                                         {e2e::text::closing_prompt(), ""}};
    std::string typed;
    for (const Answer& a : answers) typed += a.typed + "\n";
    Sandbox linux_box;
    linux_box.write_file("3年1組.csv", e2e::sample::kData);
    const wine::Ended linux_run = wine::run(linux_box.dir(), {wine::linux_program()}, typed);
    ASSERT_EQ(linux_run.status, 0) << linux_run.err;

    // The screen: the Linux build's console text with each answer echoed after its prompt.
    std::string expected = linux_run.out;
    std::size_t at = 0;
    for (const Answer& a : answers) {
      at = expected.find(a.prompt, at);
      ASSERT_NE(at, std::string::npos) << e2e::readable(a.prompt);
      at += a.prompt.size();
      expected.insert(at, a.typed + "\n");
      at += a.typed.size() + 1;
    }

    Sandbox box;
    box.write_file("3年1組.csv", e2e::sample::kData);
    wine::Terminal terminal(box.dir(), wine::shell_quoted(SD_PROGRAM_RUNNER) + " " +
                                           wine::shell_quoted(wine::windows_program()));
    std::size_t seen = 0;
    for (const Answer& a : answers) {
      std::string prompt = wine::as_on_screen(a.prompt);
      while (!prompt.empty() && prompt.back() == '\n') prompt.pop_back();
      seen = terminal.wait_for(prompt, seen, 60);
      ASSERT_NE(seen, std::string::npos) << "no prompt " << prompt << " on the screen:\n" << terminal.screen();
      std::string utf8;
      ASSERT_TRUE(sd::utf8_from_cp932(a.typed, utf8));
      terminal.type_line(utf8);
    }
    EXPECT_EQ(terminal.wait_for_end(60), 0) << terminal.screen();
    if (blocks.size() == 1) {
      EXPECT_EQ(wine::as_on_screen(expected), wine::until_the_end(terminal.screen()));
    } else {
      EXPECT_EQ(collapsed(wine::as_on_screen(expected)), collapsed(wine::until_the_end(terminal.screen())));
    }
    EXPECT_BYTES(linux_box.read_file("3年1組.tbl.txt"), box.read_file("3年1組.tbl.txt"));
  }
}

}  // namespace
