#include "input/load_scores.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "input/data_line_reader.h"
#include "input/line_cache.h"

namespace sd {

bool load_scores(ByteSource& data, LoadedScores& loaded) {
  std::int32_t filled = 0;  // slots holding a score
  std::int32_t rejected = 0;
  std::size_t made = loaded.slots.size();
  // A file of more than a few hundred lines repeats its lines.
  constexpr std::int32_t kCachedFrom = 500;
  LineCache cache;
  for (;;) {
    if (filled == kScoreSlots) return false;
    if (static_cast<std::size_t>(filled) == made) made = loaded.make_slots(filled + 1);
    if (filled >= kCachedFrom) cache.make();
    // The common lines in one go, as far as the made slots reach.
    bool ended = false;
    const auto filled_slot = static_cast<std::size_t>(filled);
    filled += static_cast<std::int32_t>(
        read_common_values(data, loaded.slots.data() + filled_slot, made - filled_slot, ended, cache));
    if (ended) break;
    if (static_cast<std::size_t>(filled) == made) continue;
    const ReadOutcome outcome = read_value(data, loaded.slots[static_cast<std::size_t>(filled)]);
    if (outcome == ReadOutcome::end_of_file) break;
    if (outcome == ReadOutcome::error) {
      // The next read fills the same slot. A count past the 32-bit range
      // stays at its largest value: too wide for its fields either way, and
      // never wrapped round to a small one.
      if (rejected < std::numeric_limits<std::int32_t>::max()) ++rejected;
    } else {
      ++filled;
    }
  }
  loaded.count = filled;
  loaded.rejected = rejected;
  return true;
}

}  // namespace sd
