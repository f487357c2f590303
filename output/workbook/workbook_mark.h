// Tells a workbook that this program wrote from any other file: its custom
// document property "generator" is "score-dist". A later run replaces only
// such a workbook, never one that a teacher made or saved in a spreadsheet.
// The part is found through the zip's central directory, at the end of the
// file, whatever the workbook's size.
#pragma once

#include <string_view>

#include "output/workbook/zip_archive.h"

namespace sd {

// False for anything that is not a zip file with the mark, a damaged one included.
bool is_program_workbook(RandomBytes& file);
// The same for a file held whole in memory.
bool is_program_workbook(std::string_view bytes);

}  // namespace sd
