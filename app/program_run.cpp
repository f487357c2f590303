#include "app/program_run.h"

#include <new>

#include "app/command_run.h"
#include "app/score_dist.h"
#include "layout/units.h"
#include "output/report/statements.h"

namespace sd {

void run_program(sys::System& system, std::span<const sys::SystemName> arguments) {
  start_units(system, kProgramSourceName);
  if (arguments.empty()) {
    // Memory that runs out ends the dialogue with its failure report, as a
    // refused write does; the report written so far stays where it is.
    try {
      make_distribution();
    } catch (const std::bad_alloc&) {
      fail_for_lack_of_memory();
    }
    end_run(0);
  }
  const int status = run_command_line(system, arguments);
  // A failing run waits in end_run already.
  if (status == 0) system.keep_window_open();
  end_run(status);
}

}  // namespace sd
