// The question for the data file's name, and the report file's name made
// from the answer.
#pragma once

#include <string>

namespace sd {

struct FileNames {
  std::string data_file;    // the answer as typed, blank-padded to its full length
  std::string report_file;  // the answer up to its first dot, then "tbl.txt"
};

// Asks for the data file's name. A name without a dot, or with its first dot
// too late to leave room for the report's suffix, is refused: the run stops
// after the console says so and Return is pressed.
FileNames ask_file_names();

}  // namespace sd
