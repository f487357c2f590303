// Reading the data files of a command-line run: each opened by the name the
// system gave, read as a class list, and read again for the per-student
// file. Nothing here writes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/output_plan.h"
#include "input/load_class_list.h"
#include "platform/byte_source.h"
#include "platform/system.h"

namespace sd {

// The score columns asked for, with names in code page 932 as headings are.
ClassListRequest class_list_request(const CommandLine& line);

// Reads the data file from its start through `reader`. False, with the
// reason in `failure`, when it cannot be opened or the system refuses a read
// (which is no end of the data).
bool read_data(sys::System& system, const PlannedName& name, const std::function<void(ByteSource&)>& reader, std::string& failure);

// Each data file still to be written read once as a class list, and its
// outputs planned; one that cannot be read is refused with the reason. One
// list per data file, empty for those not read.
std::vector<ClassList> load_data_files(sys::System& system, OutputPlan& plan, const CommandLine& line);

}  // namespace sd
