#include <vector>

#include "app/program_run.h"
#include "platform/platform.h"
#include "platform/real_system.h"

// Without arguments, the dialogue; with them, the command-line mode.
int main(int argc, char** argv) {
  sd::sys::RealSystem system;
  // Before the arguments are looked at: on Windows their patterns are
  // matched against files, which must not bring up the system's message boxes.
  system.prepare_process();
  const std::vector<sd::sys::SystemName> arguments = sd::sys::command_line_names(argc, argv);
  sd::run_program(system, arguments);
}
