/*
 * Plain tests on the loaded scores and the rejected counts, each feeding a warning only.
 */
#include "stats/score_warnings.h"

#include <cstddef>

namespace sd {

bool looks_like_attendance_numbers(std::span<const float> scores) {
  if (scores.size() < 2) return false;
  for (std::size_t i = 0; i < scores.size(); ++i)
    if (scores[i] != static_cast<float>(i + 1)) return false;
  return true;
}

// Exactly half is not enough: 10 rows with 5 rejected gives false, and 6 gives true.
bool mostly_rejected(std::int64_t rows, std::int64_t rejected) { return rejected * 2 > rows; }

std::int32_t examinees_outside(const BlockTable& table, std::int32_t examinees) {
  std::int64_t in_blocks = 0;
  BlockTable::Walk walk(table);
  BlockRow row;
  while (walk.next(row)) in_blocks += row.figures.members;
  // 40 examinees with 37 in blocks gives 3.
  return static_cast<std::int32_t>(examinees - in_blocks);
}

}  // namespace sd
