#include "app/program_run.h"

#include "app/command_run.h"
#include "app/score_dist.h"
#include "layout/units.h"
#include "output/report/statements.h"

namespace sd {

void run_program(sys::System& system, std::span<const sys::SystemName> arguments) {
  start_units(system, kProgramSourceName);
  if (arguments.empty()) {
    make_distribution();
    end_run(0);
  }
  const int status = run_command_line(system, arguments);
  // A failing run waits in end_run already.
  if (status == 0) system.keep_window_open();
  end_run(status);
}

}  // namespace sd
