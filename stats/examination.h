// One examination as the program computes it, once, from one reading of
// each data file: for each class (data file) and each of its score columns,
// the column's figures (summary, deviation values, block table, histogram,
// quartiles, bands, examinees outside the range), each examinee's ranks
// within the class and, for a score column that more than one class holds,
// within the year. Every output is drawn from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "stats/block_range.h"
#include "stats/column_figures.h"
#include "stats/summary.h"

namespace sd {

// The scores of one score column of a class, in slot order; they must
// outlive the examination.
struct ColumnScores {
  std::span<const float> scores;
  std::int32_t rejected = 0;  // lines without a score
};

// Each score's deviation value and rank among that column's scores of every
// class, pooled as the row of all classes pools them.
struct YearWideColumn {
  std::vector<float> deviations;
  std::vector<std::int32_t> ranks;  // kNoRank for none
};

struct ExaminedColumn {
  ColumnFigures figures;
  // Each examinee's own figures, made only when asked for (the per-student
  // tables alone show them):
  std::vector<std::int32_t> ranks;  // within the class, in slot order; kNoRank for none
  std::vector<std::int32_t> bands;  // each score's band; kNoBand for none; empty without bands
  std::optional<YearWideColumn> year;  // none where only this class holds the column
};

struct Examination {
  // Per class, per score column; a class that is not examined has none.
  std::vector<std::vector<ExaminedColumn>> classes;
};

// The range and blocks of a column, chosen from its scores and their summary.
using RangeOf = std::function<BlockRange(std::span<const float> scores, const Summary& summary)>;

// Examines `classes` (per class, its score columns), with the grade bands'
// rising cut points `cuts` (none: no bands); each examinee's ranks, band and
// year-wide figures with `per_examinee`.
Examination examine(std::span<const std::vector<ColumnScores>> classes, const RangeOf& range_of,
                    std::span<const float> cuts, bool per_examinee);

}  // namespace sd
