// Where the rows of a data file came from: the line of every loaded score and
// of every rejected line, in the order the file holds them. Lines are
// numbered by their LF ends, the first being 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace sd {

class DataRows {
 public:
  // Consecutive rejected lines with no score between them, kept as one entry:
  // a file may hold millions of rejected lines.
  struct RejectedRun {
    std::int64_t first_line = 0;
    std::int32_t lines = 0;          // first_line, first_line + 1, ...
    std::int32_t scores_before = 0;  // loaded scores that come before the run
  };

  void add_score(std::int64_t line) { score_lines_.push_back(line); }

  void add_rejected(std::int64_t line) {
    const auto scores_before = static_cast<std::int32_t>(score_lines_.size());
    if (!rejected_.empty()) {
      RejectedRun& last = rejected_.back();
      if (last.scores_before == scores_before && last.lines < std::numeric_limits<std::int32_t>::max() &&
          last.first_line + last.lines == line) {
        ++last.lines;
        return;
      }
    }
    rejected_.push_back({line, 1, scores_before});
  }

  // Calls on_score(index of the score, line) and on_rejected(line) for every
  // row, in file order.
  template <typename OnScore, typename OnRejected>
  void for_each_row(OnScore on_score, OnRejected on_rejected) const {
    std::size_t score = 0;
    for (const RejectedRun& run : rejected_) {
      for (; score < static_cast<std::size_t>(run.scores_before); ++score) on_score(score, score_lines_[score]);
      for (std::int32_t i = 0; i < run.lines; ++i) on_rejected(run.first_line + i);
    }
    for (; score < score_lines_.size(); ++score) on_score(score, score_lines_[score]);
  }

  const std::vector<std::int64_t>& score_lines() const { return score_lines_; }
  std::size_t rejected_runs() const { return rejected_.size(); }

 private:
  std::vector<std::int64_t> score_lines_;  // slot order
  std::vector<RejectedRun> rejected_;
};

}  // namespace sd
