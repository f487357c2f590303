#include "stats/score_histogram.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

#include "stats/real_to_integer.h"

namespace sd {

namespace {

// Scores are counted per rounded score from 0 to the top when the top's
// rounded score is at most the number of scores plus this.
constexpr std::size_t kDirectTallies = 4096;

// The rows of the rounded scores from 0 to the top's rounded score that
// occur, highest first, with their scores and counts.
std::vector<HistogramRow> tally_scores(std::span<const float> scores, float top) {
  std::int32_t top_index = rounded_score(top);
  std::vector<HistogramRow> tallies;
  if (top_index < 0) return tallies;
  if (static_cast<std::size_t>(top_index) <= scores.size() + kDirectTallies) {
    // One counter per score from 0 to the top: no more counters than scores,
    // or a few thousand.
    std::vector<std::int32_t> counts(static_cast<std::size_t>(top_index) + 1, 0);
    // Negative rounded scores, the most negative one of a NaN among them,
    // turn into unsigned numbers above every counter: one comparison.
    const auto top_counter = static_cast<std::uint32_t>(top_index);
    for (float x : scores) {
      const auto r = static_cast<std::uint32_t>(rounded_score(x));
      if (r <= top_counter) ++counts[r];
    }
    for (std::size_t s = counts.size(); s-- > 0;)
      if (counts[s] != 0) tallies.push_back({.score = static_cast<std::int32_t>(s), .count = counts[s]});
    return tallies;
  }
  // A high top score: only the scores that occur, so that memory follows the
  // number of scores, not the top score.
  std::vector<std::int32_t> rounded;
  rounded.reserve(scores.size());
  for (float x : scores) {
    std::int32_t r = rounded_score(x);
    if (r >= 0 && r <= top_index) rounded.push_back(r);
  }
  std::sort(rounded.begin(), rounded.end(), std::greater<>());
  for (std::int32_t r : rounded) {
    if (tallies.empty() || tallies.back().score != r) tallies.push_back({.score = r});
    ++tallies.back().count;
  }
  return tallies;
}

}  // namespace

std::int32_t rounded_score(float score) { return to_integer(score + 0.505f); }

float histogram_scale(std::int32_t largest_count) {
  // The product and the quotient in double precision, rounded once.
  return static_cast<float>(static_cast<double>(kHistogramMostStars) * static_cast<double>(0.9f) /
                            static_cast<double>(largest_count));
}

ScoreHistogram score_histogram(std::span<const float> scores, const Summary& summary) {
  ScoreHistogram histogram;
  histogram.total = static_cast<std::int32_t>(scores.size());
  histogram.rows = tally_scores(scores, summary.top);
  for (const HistogramRow& row : histogram.rows)
    histogram.largest_count = std::max(histogram.largest_count, row.count);
  histogram.scale = histogram_scale(histogram.largest_count);
  std::int32_t running_total = 0;
  for (HistogramRow& row : histogram.rows) {
    std::int32_t stars = to_integer(static_cast<float>(row.count) * histogram.scale + 0.5f);
    row.stars = std::clamp(stars, 0, kHistogramMostStars);
    row.deviation = deviation_value(static_cast<float>(row.score), summary.mean, summary.sd);
    running_total += row.count;
    row.running_total = running_total;
  }
  return histogram;
}

}  // namespace sd
