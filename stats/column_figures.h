// Everything computed of one score column of one class, once, for every file
// that shows it: the summary, each examinee's deviation value, the block
// table, the histogram of rounded scores and the figures of the run's own
// tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stats/block_range.h"
#include "stats/block_table.h"
#include "stats/class_figures.h"
#include "stats/score_histogram.h"
#include "stats/summary.h"

namespace sd {

struct ColumnFigures {
  // The scores must outlive the figures (the block table reads them);
  // `summary` is theirs.
  ColumnFigures(std::span<const float> scores, const Summary& summary, std::int32_t rejected, const BlockRange& range,
                std::span<const float> cuts);

  Summary summary;
  std::vector<float> deviations;  // in slot order
  BlockTable table;
  ScoreHistogram histogram;
  // With the examinees outside the range and the range itself.
  ClassFigures figures;
};

// The scores of one score column over every class whose files were written,
// for the row of all classes.
struct ScorePool {
  std::vector<float> scores;
  std::int32_t rejected = 0;
  std::int32_t outside = 0;
  std::size_t classes = 0;

  void add(std::span<const float> class_scores, const ClassFigures& figures);
  bool empty() const { return classes == 0; }
  ClassFigures figures(std::span<const float> cuts) const;
};

}  // namespace sd
