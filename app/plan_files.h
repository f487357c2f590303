// The plan of a command-line run made from what the system says of each
// name: the data files, the files named by options (and whether this
// program wrote an existing one), and the files of each score column.
#pragma once

#include <span>

#include "app/command_line.h"
#include "app/output_plan.h"
#include "input/load_class_list.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

PlannedName planned_name(sys::System& system, const sys::SystemName& name);

// The data files and the option files of the command line; the files of
// each score column are planned once the data file is read (plan_outputs).
OutputPlan make_plan(sys::System& system, const CommandLine& line, std::span<const sys::SystemName> data_files);

// The files of each score column: named by the report's rule in the data
// file's folder; whenever several columns are read, each column's heading
// follows the stem (1年1組_数学.tbl.txt). A data file whose name gives no
// report name is refused.
void plan_outputs(sys::System& system, PlannedData& data, const ClassListLayout& layout, const CommandLine& line);

}  // namespace sd
