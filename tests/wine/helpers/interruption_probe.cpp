// interruption-probe HOW FILE: the platform layer's interruption handling
// on its own. Creates FILE, sets a cleanup that removes it, says "ready" and
// then waits, HOW: "sleep" 30 s, or "read" in a read of its standard input.
// Ctrl-C, Ctrl-Break or closing the console must run the cleanup and end the
// process with the interruption's status. Without one: status 0 after the
// sleep, 4 at the end of the input, 5 for a refused read.
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "platform/real_system.h"

namespace {

std::string file;

void remove_the_file(sd::sys::System& system) {
  sd::sys::Error ignored;
  system.remove_file(file, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  sd::sys::RealSystem system;
  system.prepare_process();
  const std::vector<sd::sys::SystemName> names = sd::sys::command_line_names(argc, argv);
  if (names.size() != 2) return 2;
  file = names[1].spelled;
  sd::sys::Handle handle = 0;
  sd::sys::Error error;
  if (!system.create_new_file(file, handle, error)) return 3;
  system.close_file(handle, error);
  system.on_interruption(remove_the_file);
  const std::string ready = "ready\n";
  system.write_all(system.standard_output(), ready.data(), ready.size(), error);
  if (names[0].spelled == "sleep") {
    Sleep(30000);
    return 0;
  }
  char buffer[256];
  for (;;) {
    const long got = system.read_bytes(system.standard_input(), buffer, sizeof buffer, error);
    if (got == 0) return 4;
    if (got < 0) return 5;
  }
}
