/*
 * Computes every figure of one score column in the constructor and completes its class figures
 * from the block table; ScorePool gathers columns over classes for the pooled row.
 */
#include "stats/column_figures.h"

#include "stats/score_warnings.h"

namespace sd {

// Members are built in declaration order, so `summary` is set before the deviations, table,
// histogram and figures read it.
ColumnFigures::ColumnFigures(std::span<const float> scores, const Summary& summary_of_scores, std::int32_t rejected,
                             const BlockRange& range, std::span<const float> cuts)
    : summary(summary_of_scores),
      deviations(deviation_values(scores, summary)),
      table(scores, summary, range),
      histogram(score_histogram(scores, summary)),
      figures(class_figures(scores, summary, rejected, cuts)) {
  figures.outside = examinees_outside(table, figures.examinees);
  figures.range = ClassFigures::Range{table.range().low, table.range().high, table.range().blocks};
}

void ScorePool::add(std::span<const float> class_scores, const ClassFigures& figures) {
  scores.insert(scores.end(), class_scores.begin(), class_scores.end());
  rejected += figures.rejected;
  outside += figures.outside;
  ++classes;
}

ClassFigures ScorePool::figures(std::span<const float> cuts) const {
  ClassFigures all = class_figures(scores, rejected, cuts);
  // The pool has no block table, so its outside count is the sum of each class's own.
  all.outside = outside;
  return all;
}

}  // namespace sd
