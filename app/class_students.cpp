#include "app/class_students.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sd {

bool write_class_students(const ClassList& list, std::size_t subject, const ClassStudentFigures& figures,
                          const std::function<bool(std::string_view)>& sink) {
  std::vector<std::string> id_headings;
  for (std::size_t column : list.layout.id_columns) id_headings.push_back(list.layout.column_heading(column));
  ClassStudentTable table(id_headings, figures, sink);
  // The scores were loaded in the rows' order: the n-th scored read is slot n.
  std::size_t next_score = 0;
  const bool added = list.rows.for_each(subject, [&](const KeptRow& row) {
    ClassStudentRow shown;
    shown.line = row.line;
    shown.id_cells = row.id_cells;
    if (row.blank) {
      shown.rejected_text = absent_text();
      return table.add(shown);
    }
    for (const KeptRun& run : row.runs) {
      // A rejected repeat count leaves the rest of its cell to the next read:
      // one row for each read, as the dialogue's lines have.
      shown.scored = false;
      shown.rejected_text = row.text.empty() ? absent_text() : row.text;
      for (std::int64_t i = 0; i < run.rejections; ++i)
        if (!table.add(shown)) return false;
      if (!run.scored) continue;
      shown.scored = true;
      shown.score = next_score++;
      if (!table.add(shown)) return false;
    }
    return true;
  });
  const bool finished = table.finish();
  return added && finished;
}

}  // namespace sd
