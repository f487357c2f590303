// The summary of the scores: highest, lowest, mean and standard deviation,
// and the deviation value of every score.
#pragma once

#include <span>
#include <vector>

namespace sd {

struct Summary {
  float top = 0.0f;     // the highest score, never below 0
  float bottom = 0.0f;  // the lowest score, never above 99999
  float mean = 0.0f;
  float sd = 0.0f;  // the sample standard deviation
};

// (score - mean) x 10 / sd + 50, each operation in single precision.
inline float deviation_value(float score, float mean, float sd) {
  // Each operation rounded to single precision on its own.
  const float difference = score - mean;
  const float scaled = difference * 10.0f;
  const float ratio = scaled / sd;
  return ratio + 50.0f;
}

// Sums in slot order, rounded to single precision after every addition.
Summary summarize(std::span<const float> scores);

// The deviation value of each score, in slot order.
std::vector<float> deviation_values(std::span<const float> scores, const Summary& summary);

}  // namespace sd
