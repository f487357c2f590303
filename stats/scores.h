// The scores of one data file as loaded: the table the data lines fill, slot
// by slot, and the counts of the loading. Every figure of the statistics is
// computed from the loaded scores.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sd {

inline constexpr std::int32_t kScoreSlots = 10000;

struct LoadedScores {
  // Slot k (1 to kScoreSlots) is element k - 1. The table starts at zero.
  std::vector<float> slots = std::vector<float>(kScoreSlots, 0.0f);
  std::int32_t count = 0;     // examinees: scores loaded
  std::int32_t rejected = 0;  // rejected data lines (error or absence)

  // Back to an empty table, as new, without making it again.
  void clear() {
    std::fill(slots.begin(), slots.begin() + (count > 0 ? count : 0), 0.0f);
    count = 0;
    rejected = 0;
  }

  // The loaded scores, in slot order.
  std::span<const float> scores() const {
    return {slots.data(), static_cast<std::size_t>(count > 0 ? count : 0)};
  }
};

}  // namespace sd
