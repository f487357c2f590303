// The per-student file of a class list: its rows read again from the data
// file, so that no row has to be kept in memory between the loading and the
// writing, and checked against the scores loaded the first time.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "input/load_class_list.h"
#include "output/tables/student_results.h"
#include "platform/byte_source.h"

namespace sd {

enum class ClassStudentsResult {
  written,
  refused,       // the sink refused a piece
  data_changed,  // the data no longer holds the scores loaded from it
};

// Writes the per-student file of subject `subject` of the class list that
// `layout` describes, reading `data` from its start; `figures` are those of
// the scores loaded from the same data.
ClassStudentsResult write_class_students(ByteSource& data, const ClassListLayout& layout, std::size_t subject,
                                         const ClassStudentFigures& figures,
                                         const std::function<bool(std::string_view)>& sink);

}  // namespace sd
