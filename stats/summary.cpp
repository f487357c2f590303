/*
 * Summarizes a score column in single precision and maps each score to its deviation value through
 * that summary.
 */
#include "stats/summary.h"

#include <cmath>
#include <cstdint>

namespace sd {

Summary summarize(std::span<const float> scores) {
  Summary s;
  const auto count = static_cast<std::int32_t>(scores.size());
  s.top = 0.0f;
  s.bottom = 99999.0f;
  float sum = 0.0f;
  for (float x : scores) {
    if (x > s.top) s.top = x;
    if (x < s.bottom) s.bottom = x;
    sum += x;
  }
  // With no scores the mean is 0 / 0, which is NaN.
  s.mean = sum / static_cast<float>(count);
  // A second pass is needed because the differences need the finished mean: scores 2 and 4 give
  // mean 3, squares 2 and sd sqrt(2 / 1).
  float squares = 0.0f;
  for (float x : scores) {
    float difference = x - s.mean;
    squares += difference * difference;
  }
  // With no scores: 0 / -1, a negative zero.
  s.sd = std::sqrt(squares / static_cast<float>(count - 1));
  return s;
}

std::vector<float> deviation_values(std::span<const float> scores, const Summary& summary) {
  std::vector<float> values;
  values.reserve(scores.size());
  for (float x : scores) values.push_back(deviation_value(x, summary.mean, summary.sd));
  return values;
}

}  // namespace sd
