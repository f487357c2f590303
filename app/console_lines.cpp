/*
 * Formats and writes console lines through the system: say_failed builds the "program: file:
 * reason" line and hands it to say, which appends the newline.
 */
#include "app/console_lines.h"

#include "encoding/visible_name.h"

namespace sd {

bool say(sys::System& system, sys::Handle stream, const std::string& line) {
  sys::Error ignored;
  // The error detail is dropped, so the caller learns only whether the line was taken.
  return system.write_console_text(stream, line + "\n", ignored);
}

void say_failed(sys::System& system, std::string_view shown_file, std::string_view reason) {
  std::string line(kProgramName);
  line += ": ";
  line += shown_file;
  line += ": ";
  line += reason;
  say(system, system.standard_error(), line);
}

std::string shown(const sys::SystemName& name) { return visible_name(sys::shown_name(name)); }

}  // namespace sd
