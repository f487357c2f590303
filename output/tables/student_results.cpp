/*
 * Lays out one class's per-student result rows: the line number, the identity cells, then score,
 * deviation and rank, with year deviation and rank, and a band, when the figures hold them. The
 * constructor fixes the headings and cells() fills one row to match them. Both decide on the
 * optional columns from whether year_ranks and band_names are empty, so the headings and the rows
 * always agree.
 */
#include "output/tables/student_results.h"

#include <cstddef>

#include "layout/table_digits.h"
#include "output/figures/typed_number.h"
#include "stats/grade_bands.h"
#include "stats/ranks.h"

namespace sd {

namespace {

constexpr int kDeviationDecimals = 2;

// A student without a rank gets an empty cell instead of a number.
Cell rank_cell(std::int32_t rank) { return rank == kNoRank ? Cell{} : Cell::number(std::to_string(rank)); }

}  // namespace

std::string_view absent_text() { return "欠席"; }

ClassStudentTable::ClassStudentTable(std::span<const std::string> id_headings, const ClassStudentFigures& figures)
    : figures_(figures) {
  headings_.push_back("行");
  headings_.insert(headings_.end(), id_headings.begin(), id_headings.end());
  headings_.insert(headings_.end(), {"得点", "偏差値", "順位"});
  if (!figures_.year_ranks.empty()) headings_.insert(headings_.end(), {"学年偏差値", "学年順位"});
  if (!figures_.band_names.empty()) headings_.push_back("評価帯");
}

bool ClassStudentTable::cells(const ClassStudentRow& row, Row& cells) const {
  // A scored row whose index lies past the scores is refused instead of being read out of range.
  if (row.scored && row.score >= figures_.scores.size()) return false;
  const bool with_year = !figures_.year_ranks.empty();
  const bool with_bands = !figures_.band_names.empty();
  cells.clear();
  cells.push_back(Cell::number(std::to_string(row.line)));
  // Identity cells that read as numbers are typed as numbers, so a spreadsheet can sort them.
  for (const std::string& id : row.id_cells) cells.push_back(typed_number(id) ? Cell::number(id) : Cell::words(id));
  if (!row.scored) {
    // The figures are empty.
    cells.push_back(Cell::words(std::string(row.rejected_text)));
    // The rejected text fills the score column and blanks fill the rest: 2 for deviation and rank,
    // plus 2 and 1 for the optional columns, up to 5 blanks.
    cells.resize(cells.size() + 2 + (with_year ? 2 : 0) + (with_bands ? 1 : 0));
    return true;
  }
  const std::size_t i = row.score;
  cells.push_back(Cell::number(shortest_digits(figures_.scores[i])));
  cells.push_back(Cell::number(fixed_digits(figures_.deviations[i], kDeviationDecimals)));
  cells.push_back(rank_cell(figures_.ranks[i]));
  if (with_year) {
    cells.push_back(Cell::number(fixed_digits(figures_.year_deviations[i], kDeviationDecimals)));
    cells.push_back(rank_cell(figures_.year_ranks[i]));
  }
  if (with_bands) {
    const std::int32_t band = figures_.bands[i];
    // A student in no band gets an empty cell; any other band value is an index into band_names.
    cells.push_back(band == kNoBand ? Cell{} : Cell::words(figures_.band_names[static_cast<std::size_t>(band)]));
  }
  return true;
}

}  // namespace sd
