/*
 * Runs the program: process setup, units, the score distribution, then ends with status zero.
 */
#include "driver/score_dist.h"
#include "records/statements.h"
#include "textio/platform.h"
#include "textio/units.h"

int main() {
  sd::sys::prepare_process();
  sd::start_units(sd::kProgramSourceName);
  sd::make_distribution();
  sd::end_run(0);
}
