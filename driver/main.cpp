#include "driver/score_dist.h"
#include "textio/platform.h"
#include "textio/units.h"

int main() {
  sd::sys::prepare_process();
  sd::start_units();
  sd::make_distribution();
  sd::end_run(0);
}
