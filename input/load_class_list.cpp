#include "input/load_class_list.h"

#include <algorithm>
#include <limits>

#include "encoding/cp932.h"

namespace sd {

namespace {

constexpr auto kMostColumnsSize = static_cast<std::size_t>(kMostColumns);

// Column `number` (1 for the first) counted from 0; a number past kMostColumns
// stands for a column that no row reaches.
std::size_t column_index(std::int32_t number) {
  return static_cast<std::size_t>(std::clamp(number, 1, kMostColumns + 1) - 1);
}

// The cells of the first row, which only they tell to be a heading or a
// student: each as text (the heading's names), and as numbers those that can
// be a score column without a heading (the first and those asked for by
// number), so that no other cell's reads are ever kept.
std::vector<CellReading> read_first_row(RowScanner& rows, const ClassListRequest& request) {
  std::vector<CellReading> cells;
  while (cells.size() < kMostColumnsSize && rows.next_field()) {
    bool value = cells.empty();
    for (const ColumnChoice& choice : request.columns)
      value = value || static_cast<std::size_t>(choice.number) == cells.size() + 1;
    cells.push_back(rows.read_field(value, true));
  }
  return cells;
}

// A cell past the end of its row is blank.
const CellReading& cell_at(const std::vector<CellReading>& cells, std::size_t column) {
  static const CellReading blank;
  return column < cells.size() ? cells[column] : blank;
}

void count_rejected(LoadedScores& scores, std::int64_t rejections = 1) {
  // Kept at its largest value past the 32-bit range, as the dialogue's loader does.
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  scores.rejected = static_cast<std::int32_t>(std::min(kLargest, scores.rejected + rejections));
}

// Adds the cell of one subject: a blank cell is an absence; a cell whose
// reading gives nothing (a number cut off by the end of the data) adds
// nothing. False when the table is full.
bool add_cell(LoadedScores& scores, const CellReading& cell) {
  if (cell.blank) {
    count_rejected(scores);
    return true;
  }
  if (cell.more_scores) return false;
  for (const CellRun& run : cell.runs) {
    count_rejected(scores, run.rejections);
    if (!run.scored) continue;
    // The dialogue's table refuses a score in its last slot.
    if (scores.count >= kScoreSlots - 1) return false;
    const auto slot = static_cast<std::size_t>(scores.count++);
    // The table may be made only as far as it is filled.
    if (scores.slots.size() <= slot) scores.slots.resize(slot + 1, 0.0f);
    scores.slots[slot] = run.score;
  }
  return true;
}

// The score columns the request names; false (with the failed choice) when
// a name is in no heading cell.
bool choose_score_columns(const ClassListRequest& request, ClassList& out) {
  ClassListLayout& layout = out.layout;
  const std::vector<std::string>& names = layout.heading_cells;
  if (request.columns.empty()) {
    std::size_t found = 0, column = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == "点数"_sj || names[i] == "得点"_sj) {
        ++found;
        column = i;
      }
    }
    layout.score_columns.push_back(found == 1 ? column : 0);
    return true;
  }
  for (std::size_t choice = 0; choice < request.columns.size(); ++choice) {
    const ColumnChoice& asked = request.columns[choice];
    if (asked.number > 0) {
      layout.score_columns.push_back(column_index(asked.number));
      continue;
    }
    const auto named = std::find(names.begin(), names.end(), asked.name);
    if (named == names.end()) {
      out.failed_choice = choice;
      return false;
    }
    layout.score_columns.push_back(static_cast<std::size_t>(named - names.begin()));
  }
  return true;
}

void choose_id_columns(const ClassListRequest& request, ClassListLayout& layout) {
  if (!request.id_columns.empty()) {
    for (std::int32_t number : request.id_columns) layout.id_columns.push_back(column_index(number));
    return;
  }
  const std::size_t first_score = *std::min_element(layout.score_columns.begin(), layout.score_columns.end());
  for (std::size_t column = 0; column < first_score; ++column) layout.id_columns.push_back(column);
}

// The first row is a heading when the cell of the first column asked for by
// number, or else its first cell, is no number: blank, or rejected. (A cell
// cut off by the end of the data, which the dialogue reads as nothing, makes
// no heading either.)
std::size_t tested_column(const ClassListRequest& request) {
  return !request.columns.empty() && request.columns.front().number > 0 ? column_index(request.columns.front().number)
                                                                         : 0;
}

bool is_heading(const std::vector<CellReading>& first_row, const ClassListRequest& request) {
  const CellReading& cell = cell_at(first_row, tested_column(request));
  return cell.blank || (!cell.runs.empty() && !cell.is_number());
}

// The first row of the data, read whole.
struct FirstRow {
  bool found = false;
  std::vector<CellReading> cells;
};

FirstRow first_row_of(RowScanner& rows, const ClassListRequest& request) {
  FirstRow first;
  first.found = rows.next_row();
  if (first.found) first.cells = read_first_row(rows, request);
  return first;
}

// How a column of a row is read.
enum class Reading : unsigned char { skipped, value, text, both };

// The cells of the current row up to `last_column`, each read as `readings`
// says; columns past the row's end are blank.
void read_row_cells(RowScanner& rows, std::size_t last_column, const std::vector<Reading>& readings,
                    std::vector<CellReading>& cells) {
  cells.resize(last_column + 1);  // kept from row to row, with their memory
  std::size_t column = 0;
  for (; column <= last_column && rows.next_field(); ++column) {
    const Reading reading = readings[column];
    if (reading == Reading::skipped) continue;
    rows.read_field(cells[column], reading != Reading::text, reading != Reading::value);
  }
  for (; column <= last_column; ++column) {
    cells[column].runs.clear();
    cells[column].more_scores = false;
    cells[column].blank = true;
    cells[column].text.clear();
  }
}

// Keeps a row for the per-student files: its identifying cells and the cell
// of each score column.
void keep_row(ClassRows& kept, std::int64_t line, const std::vector<CellReading>& cells, const ClassListLayout& layout) {
  kept.add_line(line);
  for (std::size_t column : layout.id_columns) kept.add_id_cell(unicode_text(cell_at(cells, column).text, layout.shape.encoding));
  for (std::size_t subject = 0; subject < layout.score_columns.size(); ++subject)
    kept.add_score_cell(subject, cell_at(cells, layout.score_columns[subject]), layout.shape.encoding);
}

}  // namespace

std::string ClassListLayout::column_heading(std::size_t column) const {
  if (column < heading_cells.size() && !heading_cells[column].empty()) return heading_cells[column];
  return std::string("列"_sj) + std::to_string(column + 1);
}

std::string ClassListLayout::subject_label(std::size_t subject) const {
  const std::size_t column = score_columns.at(subject);
  return column_heading(column) + " (" + std::to_string(column + 1) + std::string("列目)"_sj);
}

ClassListStatus load_class_list(ByteSource& data, const DataFileShape& shape, const ClassListRequest& request,
                                ClassList& out) {
  out = ClassList{};
  ClassListLayout& layout = out.layout;
  layout.shape = shape;
  RowScanner rows(data, shape);
  const FirstRow first = first_row_of(rows, request);
  layout.heading = first.found && is_heading(first.cells, request);
  if (layout.heading)
    for (const CellReading& cell : first.cells) layout.heading_cells.push_back(carried_text(cell.text, shape.encoding));
  if (!choose_score_columns(request, out)) {
    out.status = ClassListStatus::column_not_found;
    return out.status;
  }
  choose_id_columns(request, layout);
  out.subjects.resize(layout.score_columns.size());
  out.rows.reset(layout.id_columns.size(), layout.score_columns.size());

  auto add_row = [&](const std::vector<CellReading>& cells) {
    for (std::size_t subject = 0; subject < out.subjects.size(); ++subject)
      if (!add_cell(out.subjects[subject], cell_at(cells, layout.score_columns[subject]))) return false;
    return true;
  };
  if (layout.heading) {
    // As the dialogue counts the line: once, or once for each read of the
    // cell that told it (a refused repeat count leaves the rest to a read of its own).
    std::int64_t rejections = 0;
    for (const CellRun& run : cell_at(first.cells, tested_column(request)).runs) rejections += run.rejections;
    rejections = std::clamp<std::int64_t>(rejections, 1, std::numeric_limits<std::int32_t>::max());
    out.heading_rejections = static_cast<std::int32_t>(rejections);
    for (LoadedScores& scores : out.subjects) count_rejected(scores, rejections);
  } else if (first.found) {
    if (!add_row(first.cells)) {
      out.status = ClassListStatus::too_many_scores;
      return out.status;
    }
    if (request.keep_rows) keep_row(out.rows, rows.line(), first.cells, layout);
  }

  std::size_t last_column = *std::max_element(layout.score_columns.begin(), layout.score_columns.end());
  if (request.keep_rows)
    for (std::size_t column : layout.id_columns) last_column = std::max(last_column, column);
  std::vector<Reading> readings(last_column + 1, Reading::skipped);
  // A kept score cell's text is shown in place of a rejected read.
  for (std::size_t column : layout.score_columns) readings[column] = request.keep_rows ? Reading::both : Reading::value;
  if (request.keep_rows)
    for (std::size_t column : layout.id_columns)
      if (readings[column] == Reading::skipped) readings[column] = Reading::text;
  std::vector<CellReading> cells;
  while (first.found && rows.next_row()) {
    read_row_cells(rows, last_column, readings, cells);
    if (!add_row(cells)) {
      out.status = ClassListStatus::too_many_scores;
      return out.status;
    }
    if (request.keep_rows) keep_row(out.rows, rows.line(), cells, layout);
  }
  out.rows.shrink();
  // A run keeps every data file's scores until its end: each table keeps
  // room for its own scores only, not for a full table's.
  for (LoadedScores& scores : out.subjects) scores.slots.shrink_to_fit();
  return out.status;
}

std::string file_name_part(std::string_view heading) {
  std::string part(heading);
  for (std::size_t i = 0; i < part.size(); ++i) {
    const auto c = static_cast<unsigned char>(part[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++i;  // a double-byte character: its second byte may look like '\' or '|'
      continue;
    }
    if (c < 0x20 || c == 0x7F || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      part[i] = '_';
  }
  return part;
}

}  // namespace sd
