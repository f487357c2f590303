// The per-student file of a class list, written from the rows kept when the
// data file was loaded: the data file is read once, whatever the number of
// score columns.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/load_class_list.h"
#include "output/figures/table.h"
#include "output/tables/student_results.h"

namespace sd {

// Writes the per-student file of subject `subject` of `list`, loaded with
// its rows kept; `figures` are those of the list's scores of that subject.
// Each row's cells are also handed to `keep`, and the headings put in
// `headings`, when given. False when the sink refused a piece.
bool write_class_students(const ClassList& list, std::size_t subject, const ClassStudentFigures& figures,
                          const std::function<bool(std::string_view)>& sink, std::vector<std::string>* headings = nullptr,
                          const std::function<void(const Row&)>& keep = {});

}  // namespace sd
