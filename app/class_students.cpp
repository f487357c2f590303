#include "app/class_students.h"

#include <cstdint>
#include <string>
#include <vector>

#include "encoding/cp932_names.h"
#include "output/tables/tsv_rows.h"

namespace sd {

namespace {

// Rows are handed on in pieces of this size, whole rows each.
constexpr std::size_t kPieceBytes = 65536;

}  // namespace

bool write_class_students(const ClassList& list, std::size_t subject, const ClassStudentFigures& figures,
                          const std::function<bool(std::string_view)>& sink, std::vector<std::string>* headings,
                          const std::function<void(const Row&)>& keep) {
  std::vector<std::string> id_headings;
  for (std::size_t column : list.layout.id_columns)
    id_headings.push_back(unicode_from_cp932(list.layout.column_heading(column)));
  const ClassStudentTable table(id_headings, figures);
  if (headings != nullptr) *headings = table.headings();
  std::string text;
  append_tsv_headings(text, table.headings());
  bool ok = true;
  Row cells;
  const auto add = [&](const ClassStudentRow& row) {
    if (!table.cells(row, cells)) return false;
    append_tsv_row(text, cells);
    if (keep) keep(cells);
    if (text.size() >= kPieceBytes) {
      ok = sink(text);
      text.clear();
    }
    return ok;
  };
  // The scores were loaded in the rows' order: the n-th scored read is slot n.
  std::size_t next_score = 0;
  const bool added = list.rows.for_each(subject, [&](const KeptRow& row) {
    ClassStudentRow shown;
    shown.line = row.line;
    shown.id_cells = row.id_cells;
    if (row.blank) {
      shown.rejected_text = absent_text();
      return add(shown);
    }
    for (const KeptRun& run : row.runs) {
      // A rejected repeat count leaves the rest of its cell to the next read:
      // one row for each read, as the dialogue's lines have.
      shown.scored = false;
      shown.rejected_text = row.text.empty() ? absent_text() : row.text;
      for (std::int64_t i = 0; i < run.rejections; ++i)
        if (!add(shown)) return false;
      if (!run.scored) continue;
      shown.scored = true;
      shown.score = next_score++;
      if (!add(shown)) return false;
    }
    return true;
  });
  if (ok && !text.empty()) ok = sink(text);
  return added && ok;
}

}  // namespace sd
