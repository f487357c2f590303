// Ctrl-C on the console: the cleanup runs once and the process ends with
// the status of an interrupted Windows program, whether it was busy or
// waiting in a console read (interruption-probe.exe, the platform layer on
// its own).
#include <gtest/gtest.h>

#include <string>

#include "../e2e/harness.h"
#include "wine_runs.h"

namespace {

using e2e::Sandbox;

// STATUS_CONTROL_C_EXIT (0xC000013A) as a Linux exit status: its low byte.
constexpr int kInterrupted = 0x3A;

TEST(Interruption, CtrlCRunsTheCleanupAndEndsTheProcess) {
  for (const std::string how : {"sleep", "read"}) {
    SCOPED_TRACE(how);
    Sandbox box;
    wine::Terminal terminal(box.dir(), wine::shell_quoted(SD_PROGRAM_RUNNER) + " " +
                                           wine::shell_quoted(wine::helper("interruption-probe.exe")) + " " + how +
                                           " made.txt");
    ASSERT_NE(terminal.wait_for("ready", 0, 60), std::string::npos) << terminal.screen();
    ASSERT_TRUE(box.exists("made.txt"));
    if (how == "read") terminal.type("3年");  // a line begun, not ended
    terminal.press("C-c");
    EXPECT_EQ(terminal.wait_for_end(60), kInterrupted) << terminal.screen();
    EXPECT_FALSE(box.exists("made.txt"));
  }
}

}  // namespace
