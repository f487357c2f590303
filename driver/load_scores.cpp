#include "driver/load_scores.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "textio/data_line_reader.h"

namespace sd {

namespace {

// The line of the row a read just gave. A read ends at or before the LF of
// the line its value or rejected text stands on (blank lines it skipped come
// before that line), so the line is the one after the LFs taken, or the one
// whose LF was the read's last byte.
std::int64_t line_of_last_read(ByteSource& data) {
  const std::int64_t line_ends = data.line_ends_taken();
  return data.last_taken_was_line_end() ? line_ends : line_ends + 1;
}

}  // namespace

bool load_scores(ByteSource& data, LoadedScores& loaded, DataRows* rows) {
  if (rows != nullptr) data.count_line_ends();
  std::int32_t slot = 0;
  std::int32_t rejected = 0;
  std::size_t made = loaded.slots.size();
  for (;;) {
    ++slot;
    if (slot > kScoreSlots) return false;
    if (static_cast<std::size_t>(slot) > made) made = loaded.make_slots(slot);
    ReadOutcome outcome = read_value(data, loaded.slots[static_cast<std::size_t>(slot - 1)]);
    if (outcome == ReadOutcome::end_of_file) break;
    if (outcome == ReadOutcome::error) {
      --slot;  // the next read fills the same slot
      // A count past the 32-bit range stays at its largest value: too wide
      // for its fields either way, and never wrapped round to a small one.
      if (rejected < std::numeric_limits<std::int32_t>::max()) ++rejected;
      if (rows != nullptr) rows->add_rejected(line_of_last_read(data));
    } else if (rows != nullptr) {
      rows->add_score(line_of_last_read(data));
    }
  }
  loaded.count = slot - 1;
  loaded.rejected = rejected;
  return true;
}

}  // namespace sd
