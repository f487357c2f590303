// The histogram of rounded scores: one row for each rounded score from the
// top's down to 0 that some score rounds to.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "stats/summary.h"

namespace sd {

// The longest bar, in stars.
inline constexpr std::int32_t kHistogramMostStars = 60;

struct HistogramRow {
  std::int32_t score = 0;          // the rounded score
  std::int32_t count = 0;          // N: the scores that round to it
  std::int32_t stars = 0;          // 0 to kHistogramMostStars
  float deviation = 0.0f;          // D: the deviation value of the rounded score
  std::int32_t running_total = 0;  // Acc: the count of this row and the rows above
};

struct ScoreHistogram {
  std::int32_t largest_count = 0;  // the largest count of any row
  float scale = 0.0f;              // stars per score
  std::int32_t total = 0;          // examinees
  std::vector<HistogramRow> rows;  // highest score first
};

// x + 0.505 truncated toward zero.
std::int32_t rounded_score(float score);
// 60 x 0.9 / largest count, rounded once to single precision.
float histogram_scale(std::int32_t largest_count);


ScoreHistogram score_histogram(std::span<const float> scores, const Summary& summary);

}  // namespace sd
