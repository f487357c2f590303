// Reading the data files of a command-line run: each opened by the name the
// system gave and read once, as a class list that keeps the rows the
// per-student files show. Nothing here writes.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/output_plan.h"
#include "input/load_class_list.h"
#include "platform/system.h"

namespace sd {

// The score columns asked for, with names in code page 932 as headings are.
ClassListRequest class_list_request(const CommandLine& line);

// Each data file still to be written read once as a class list (its rows
// kept with --students), and its outputs planned; one that cannot be read is
// refused with the reason. One list per data file, empty for those not read.
std::vector<ClassList> load_data_files(sys::System& system, OutputPlan& plan, const CommandLine& line);

}  // namespace sd
