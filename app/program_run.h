// A whole run of the program over the system it is handed: the dialogue
// without arguments, the command-line mode with them. main runs it over the
// real system; the tests over a system in memory, with faults injected.
#pragma once

#include <span>

#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

// Ends through system.exit_process with the run's status; the system's
// process has been prepared (System::prepare_process).
[[noreturn]] void run_program(sys::System& system, std::span<const sys::SystemName> arguments);

}  // namespace sd
