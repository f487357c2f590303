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
  // Slot k (1 to kScoreSlots) is element k - 1. Every slot starts at zero;
  // the table is made as far as the slots reached (make_slots), so that a
  // class of 40 sets up a few dozen slots, not kScoreSlots.
  std::vector<float> slots;
  std::int32_t count = 0;     // examinees: scores loaded
  std::int32_t rejected = 0;  // rejected data lines (error or absence)

  // Room for every slot, untouched until reached: growing never copies.
  LoadedScores() { slots.reserve(kScoreSlots); }

  // Makes the slots up to slot k (1 to kScoreSlots) at zero where they are
  // not made yet, doubling the table each time so that most slots cost no
  // call; the number of slots made.
  std::size_t make_slots(std::int32_t k) {
    const auto wanted = static_cast<std::size_t>(k);
    if (wanted > slots.size()) {
      const std::size_t grown = std::max(wanted, 2 * slots.size() + 64);
      slots.resize(std::min(grown, static_cast<std::size_t>(kScoreSlots)), 0.0f);
    }
    return slots.size();
  }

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
