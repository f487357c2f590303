// Year-wide figures: each score's deviation value and rank among the scores
// of every data file of a run, pooled as the row for all files pools them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sd {

struct YearWideFigures {
  // One per file, each in its slot order.
  std::vector<std::vector<float>> deviations;
  std::vector<std::vector<std::int32_t>> ranks;  // kNoRank for none
};

// `files` hold the scores of each file in slot order, in the order of the
// run. The pool is their scores one file after another, and its mean and
// standard deviation those of summarize() over it.
YearWideFigures year_wide_figures(std::span<const std::span<const float>> files);

}  // namespace sd
