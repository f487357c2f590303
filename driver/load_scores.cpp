#include "driver/load_scores.h"

#include <cstdint>
#include <limits>

#include "textio/cp932.h"
#include "textio/data_line_reader.h"
#include "textio/record_writer.h"
#include "textio/units.h"

namespace sd {

namespace {

// More scores than the table holds: say so, wait for Return and stop.
[[noreturn]] void too_many_data() {
  static const Layout exceeded("(//' ゲッ! データ数がメモリを超えたよ:',                i5)"_sj);
  static const Layout contact("(' こんな多のか… ',                                   'ヌモ(ハ)まで連絡',                                             'して下さい．')"_sj);
  write_record(console_out, exceeded, {item(std::int32_t{kScoreSlots})}, 68);
  write_record(console_out, contact, 69);
  read_line(71);
  stop_run();
}

}  // namespace

void load_scores(WorkingValues& run) {
  ByteSource& data = unit_input(data_unit);
  std::int32_t slot = 0;
  std::int32_t errors = 0;
  for (;;) {
    ++slot;
    // Checked before the read: 10000 stored scores take the stop even at the end of the file.
    if (slot > kScoreSlots) too_many_data();
    read_outcome outcome = read_value(data, run.xp[static_cast<std::size_t>(slot - 1)]);
    if (outcome == read_outcome::end_of_file) break;
    if (outcome == read_outcome::error) {
      --slot;  // the next read fills the same slot
      // A count past the 32-bit range stays at its largest value: too wide
      // for its fields either way, and never wrapped round to a small one.
      if (errors < std::numeric_limits<std::int32_t>::max()) ++errors;
    }
  }
  run.summary.count = slot - 1;
  run.summary.errors = errors;
  close_unit(data_unit);

  static const Layout examinees_console("(/10x,'受験者数>',i6)"_sj);
  static const Layout examinees_report("(/'受験者数：',a,i6)"_sj);
  write_record(console_out, examinees_console, {item(run.summary.count)}, 80);
  write_record(report_unit, examinees_report, {item(tab), item(run.summary.count)}, 81);
  if (errors > 0) {
    static const Layout errors_console("(10x,'エラー/欠席>',                                    i3,' (受験者数に含まない)' )"_sj);
    static const Layout errors_report("( 'エラー/欠席>',a,i4)"_sj);
    write_record(console_out, errors_console, {item(errors)}, 83);
    write_record(report_unit, errors_report, {item(tab), item(errors)}, 84);
  }
}

}  // namespace sd
