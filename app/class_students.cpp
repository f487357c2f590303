#include "app/class_students.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace sd {

ClassStudentsResult write_class_students(ByteSource& data, const ClassListLayout& layout, std::size_t subject,
                                         const ClassStudentFigures& figures,
                                         const std::function<bool(std::string_view)>& sink) {
  std::vector<std::string> id_headings;
  for (std::size_t column : layout.id_columns) id_headings.push_back(layout.column_heading(column));
  ClassStudentTable table(id_headings, figures, sink);
  bool changed = false;
  std::size_t next_score = 0;
  std::string rejected_text;
  const bool read_through = for_each_class_row(data, layout, subject, [&](const ClassRow& row) {
    ClassStudentRow shown;
    shown.line = row.line;
    shown.id_cells = row.id_cells;
    const CellReading& cell = row.score;
    if (cell.blank) {
      shown.rejected_text = absent_text();
      return table.add(shown);
    }
    rejected_text = carried_text(cell.text, layout.shape.encoding);
    for (const CellRun& run : cell.runs) {
      // A rejected repeat count leaves the rest of its cell to the next read:
      // one row for each read, as the dialogue's lines have.
      shown.scored = false;
      shown.rejected_text = rejected_text.empty() ? absent_text() : std::string_view(rejected_text);
      for (std::int64_t i = 0; i < run.rejections; ++i)
        if (!table.add(shown)) return false;
      if (!run.scored) continue;
      // The same bits as the score loaded for this row (a NaN too).
      if (next_score >= figures.scores.size() ||
          std::bit_cast<std::uint32_t>(figures.scores[next_score]) != std::bit_cast<std::uint32_t>(run.score)) {
        changed = true;
        return false;
      }
      shown.scored = true;
      shown.score = next_score++;
      if (!table.add(shown)) return false;
    }
    return true;
  });
  if (changed || (read_through && next_score != figures.scores.size())) return ClassStudentsResult::data_changed;
  if (!read_through) {
    table.finish();
    return ClassStudentsResult::refused;
  }
  return table.finish() ? ClassStudentsResult::written : ClassStudentsResult::refused;
}

}  // namespace sd
