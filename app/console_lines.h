// The lines a command-line run says: progress on standard output, failures
// and warnings on standard error, each "score-dist: <file>: <reason>", in
// code page 932, which the platform shows in the console's own encoding.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

inline constexpr std::string_view kProgramName = "score-dist";

// One line; false when the stream refused it.
bool say(sys::System& system, sys::Handle stream, const std::string& line);
// "score-dist: <shown_file>: <reason>" on standard error.
void say_failed(sys::System& system, std::string_view shown_file, std::string_view reason);
// How the console shows a name: code page 932, control characters made visible.
std::string shown(const sys::SystemName& name);

}  // namespace sd
