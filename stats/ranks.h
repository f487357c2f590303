// The rank of each score in its class, as a spreadsheet's RANK.EQ gives it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sd {

// Rank 0 stands for no rank.
inline constexpr std::int32_t kNoRank = 0;

// For each score, in slot order: 1 + the number of scores above it, so that
// equal scores share the best rank among them (95 90 90 80 rank 1 2 2 4). A
// NaN score has no rank and is above or below no other score.
std::vector<std::int32_t> ranks(std::span<const float> scores);

}  // namespace sd
