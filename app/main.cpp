#include <vector>

#include "app/command_run.h"
#include "app/score_dist.h"
#include "output/report/statements.h"
#include "platform/platform.h"
#include "layout/units.h"

// Without arguments, the dialogue; with them, the command-line mode.
int main(int argc, char** argv) {
  sd::sys::prepare_process();
  sd::start_units(sd::kProgramSourceName);
  const std::vector<sd::sys::SystemName> arguments = sd::sys::command_line_names(argc, argv);
  if (arguments.empty()) {
    sd::make_distribution();
    sd::end_run(0);
  }
  const int status = sd::run_command_line(arguments);
  // A failing run waits in end_run already.
  if (status == 0) sd::sys::keep_window_open();
  sd::end_run(status);
}
