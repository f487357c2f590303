// The working values of one run: the score tables and everything the stages
// compute from them. make_distribution owns one; each stage reads and updates it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace sd {

inline constexpr int kScoreSlots = 10000;

// The column separator of the report file's table.
inline constexpr std::string_view tab = "\t";

struct Summary {
  std::int32_t count = 0;   // examinees: scores loaded
  std::int32_t errors = 0;  // rejected data lines (error or absence)
  float top = 0.0f;
  float bottom = 0.0f;
  float mean = 0.0f;
  float sd = 0.0f;
};

struct WorkingValues {
  // Slot k (1 to kScoreSlots) is element k - 1. Both tables start at zero.
  std::vector<float> xp = std::vector<float>(kScoreSlots, 0.0f);
  std::vector<float> sig = std::vector<float>(kScoreSlots, 0.0f);  // deviation values
  Summary summary;
  float range_low = 0.0f;
  float range_high = 0.0f;
  std::int32_t blocks = 0;
  float width = 0.0f;
};

}  // namespace sd
