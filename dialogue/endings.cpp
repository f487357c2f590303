/*
 * Writes the console's closing records, each a fixed layout with its statement, then waits for a
 * line before the run stops or the call returns.
 */
#include "dialogue/endings.h"

#include "output/report/program_layouts.h"
#include "output/report/statements.h"
#include "stats/scores.h"
#include "layout/record_writer.h"
#include "layout/units.h"

namespace sd {

void stop_for_too_many_scores() {
  constexpr const auto& exceeded = fixed_layout<layouts::too_many_scores>;
  constexpr const auto& contact = fixed_layout<layouts::too_many_contact>;
  // The table's slot count fills the message's one item, so the limit the console states follows
  // kScoreSlots.
  write_record(console_out, exceeded, {item(kScoreSlots)}, statement::too_many_scores);
  write_record(console_out, contact, statement::too_many_contact);
  read_line(statement::too_many_wait);
  stop_run();
}

void say_saved_and_wait(std::string_view report_name) {
  constexpr const auto& saved = fixed_layout<layouts::report_saved>;
  constexpr const auto& press_return = fixed_layout<layouts::press_return>;
  write_record(console_out, saved, {item(report_name)}, statement::report_saved);
  write_record(console_out, press_return, statement::press_return);
  read_line(statement::final_wait);
}

}  // namespace sd
