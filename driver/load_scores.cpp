#include "driver/load_scores.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "textio/data_line_reader.h"

namespace sd {

bool load_scores(ByteSource& data, LoadedScores& loaded) {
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
    }
  }
  loaded.count = slot - 1;
  loaded.rejected = rejected;
  return true;
}

}  // namespace sd
