// Tells a workbook that this program wrote from any other file: its custom
// document property "generator" is "score-dist". A later run replaces only
// such a workbook, never one that a teacher made or saved in a spreadsheet.
#pragma once

#include <string_view>

namespace sd {

// `bytes` are the whole file. False for anything that is not a zip file with
// the mark, a damaged one included.
bool is_program_workbook(std::string_view bytes);

}  // namespace sd
