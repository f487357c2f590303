// How a run ends on the console: the stop for too many scores, and the
// closing message with its wait for Return.
#pragma once

#include <string_view>

namespace sd {

// More scores than the table holds: says so, waits for Return and stops the run.
[[noreturn]] void stop_for_too_many_scores();

// Says the report was saved under its name and waits for Return.
void say_saved_and_wait(std::string_view report_name);

}  // namespace sd
