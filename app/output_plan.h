// Every file a command-line run will write, planned and checked whole before
// anything is read or written: outputs are compared with each other and with
// every data file by the place they name and by file identity (never by
// spelling), and an existing file is replaced only when it is a regular file,
// and, for a file named by an option, one that this program wrote. The plan
// is a plain value: built from what the system says of each name, checked by
// a pure function, then carried out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sd {

// A name with what the system says of it, and how the console shows it.
struct PlannedName {
  std::string spelled;  // in the system's own spelling
  std::string shown;    // code page 932, control characters made visible
  sys::NameFacts facts;
};

// The files written for one score column of a data file.
struct PlannedOutputs {
  PlannedName report;
  std::optional<PlannedName> students;   // with --students
  std::optional<PlannedName> frequency;  // with --frequency
  std::string report_heading_name;       // the report's own name for its heading, code page 932
};

struct PlannedData {
  PlannedName data;
  std::vector<PlannedOutputs> subjects;  // one per score column read; none for a file refused

  enum class Fate { write, same_as_earlier, refused };
  Fate fate = Fate::write;
  std::size_t earlier = 0;  // with same_as_earlier: the data file it names again
  std::string refusal;      // with refused: why, in code page 932
};

// A file named by an option (the comparison table, the chart page).
struct PlannedOption {
  std::string option;  // "--summary", "--html"
  std::string what;    // its name in messages: "集計表", in code page 932
  PlannedName file;
  bool written_by_program = false;  // an existing file that this program wrote
};

struct OutputPlan {
  std::vector<PlannedData> data;  // in the order given
  std::vector<PlannedOption> options;
};

// Settles the fate of each data file alone: one named again is done once,
// one that is no regular file is refused.
void settle_data_files(OutputPlan& plan);

// Checks the plan and settles each data file's fate. A file named by an
// option that collides with a data file, with another output, or with an
// existing file it may not replace is a usage error: its message (code page
// 932, without the program's name) is returned and nothing may be done.
std::optional<std::string> check_plan(OutputPlan& plan);

}  // namespace sd
