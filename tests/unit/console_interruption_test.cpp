// Ctrl-C while the Windows build waits in a console read: the read must not
// be taken for the end of the input (which Wine cannot show: its console
// does not break off a read for Ctrl-C).
#include <gtest/gtest.h>

#include "platform/console_interruption.h"

namespace sd::windows {
namespace {

TEST(ConsoleInterruption, OnlyAnEmptyReadBrokenOffIsAnInterruption) {
  struct Case {
    unsigned long got, error;
    bool interrupted;
    bool expected;
  };
  const Case cases[] = {
      {0, kOperationAborted, false, true},  // broken off before the event is seen
      {0, 0, true, true},                   // the event already seen
      {0, 0, false, false},                 // Ctrl+Z or nothing: the end of the input
      {0, 6, false, false},                 // a refused read: its own failure
      {5, kOperationAborted, true, false},  // typed characters are taken first
  };
  for (const Case& c : cases)
    EXPECT_EQ(console_read_was_interrupted(c.got, c.error, c.interrupted), c.expected)
        << c.got << " " << c.error << " " << c.interrupted;
}

}  // namespace
}  // namespace sd::windows
