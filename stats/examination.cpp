/*
 * Examines every class's score columns once, each column's range coming from the caller's
 * range_of. When per-examinee figures are asked for, it also gives each score a rank and a band,
 * and columns that two or more classes share get deviation values and ranks pooled over those
 * classes.
 */
#include "stats/examination.h"

#include <algorithm>
#include <utility>

#include "stats/grade_bands.h"
#include "stats/ranks.h"
#include "stats/year_wide.h"

namespace sd {

namespace {

ExaminedColumn examined_column(const ColumnScores& column, const RangeOf& range_of, std::span<const float> cuts,
                               bool per_examinee) {
  const Summary summary = summarize(column.scores);
  // range_of sees the same summary that the figures use.
  ExaminedColumn examined{ColumnFigures(column.scores, summary, column.rejected, range_of(column.scores, summary), cuts),
                          {}, {}, std::nullopt};
  if (!per_examinee) return examined;
  examined.ranks = ranks(column.scores);
  if (!cuts.empty()) {
    examined.bands.reserve(column.scores.size());
    // Bands follow slot order, so bands[i] belongs to scores[i]; a NaN score gets kNoBand.
    for (const float x : column.scores) examined.bands.push_back(band_of(x, cuts));
  }
  return examined;
}

// Each score column's deviation values and ranks among that column's scores
// of every class, where more than one holds it.
void add_year_wide(std::span<const std::vector<ColumnScores>> classes, Examination& examination) {
  std::size_t columns = 0;
  // Classes may hold different numbers of columns; column k is matched across classes by position
  // alone.
  for (const std::vector<ColumnScores>& c : classes) columns = std::max(columns, c.size());
  for (std::size_t column = 0; column < columns; ++column) {
    std::vector<std::size_t> holders;
    std::vector<std::span<const float>> scores;
    for (std::size_t i = 0; i < classes.size(); ++i) {
      if (column >= classes[i].size()) continue;
      holders.push_back(i);
      scores.push_back(classes[i][column].scores);
    }
    // With classes of 3, 2 and 3 columns, column 2 is pooled over classes 0 and 2, and a column
    // held by one class keeps `year` unset.
    if (holders.size() < 2) continue;
    YearWideFigures figures = year_wide_figures(scores);
    // The year-wide results come back in the order of `holders`, so h leads back to the class
    // index.
    for (std::size_t h = 0; h < holders.size(); ++h)
      examination.classes[holders[h]][column].year =
          YearWideColumn{std::move(figures.deviations[h]), std::move(figures.ranks[h])};
  }
}

}  // namespace

Examination examine(std::span<const std::vector<ColumnScores>> classes, const RangeOf& range_of,
                    std::span<const float> cuts, bool per_examinee) {
  Examination examination;
  examination.classes.resize(classes.size());
  for (std::size_t i = 0; i < classes.size(); ++i) {
    examination.classes[i].reserve(classes[i].size());
    for (const ColumnScores& column : classes[i]) examination.classes[i].push_back(examined_column(column, range_of, cuts, per_examinee));
  }
  // Runs after every class is examined, since it writes into the columns made above.
  if (per_examinee) add_year_wide(classes, examination);
  return examination;
}

}  // namespace sd
