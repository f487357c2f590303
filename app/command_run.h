// The command-line mode: every data file of the command in one run, each
// report written as the dialogue writes it, with no questions, and a table
// that compares the files.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

// The exit status: 0 when every report (and the table) was written, 1 when
// some data file failed, 2 for a usage error.
int run_command_line(sys::System& system, std::span<const sys::SystemName> arguments);

}  // namespace sd
