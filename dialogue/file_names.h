// The question for the data file's name, and the report file's name made
// from the answer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sd {

struct FileNames {
  std::string data_file;    // the answer as typed, blank-padded to its full length
  std::string report_file;  // the answer up to its first dot, then "tbl.txt"
};

// The report file's name for a data file's name of at most kNameBytes bytes
// (as typed, blank-padded or not): the name up to its first dot, then
// "tbl.txt". None when the name has no dot, or its first dot too late to leave
// room for the suffix.
inline constexpr std::size_t kNameBytes = 256;
// What follows the first dot: in the report's name, and in the names of the
// files that the command-line mode writes beside the report.
inline constexpr std::string_view kReportSuffix = "tbl.txt";
inline constexpr std::string_view kStudentsSuffix = "kojin.txt";
inline constexpr std::string_view kFrequencySuffix = "dosu.txt";
std::optional<std::string> report_name_for(std::string_view data_name);

// Asks for the data file's name. A name without a dot, or with its first dot
// too late to leave room for the report's suffix, is refused: the run stops
// after the console says so and Return is pressed.
FileNames ask_file_names();

}  // namespace sd
