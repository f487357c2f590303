// The files named by options, written once every data file's are: the
// comparison table (--summary), the chart page (--html) and the workbook
// (--xlsx). Each replaces an older file only once it is complete.
#pragma once

#include "app/run_context.h"
#include "app/run_record.h"

namespace sd {

// Writes every option file of the plan; true when each was written (a
// failure is said on standard error).
bool write_option_files(const RunContext& run, RunRecord& record);

}  // namespace sd
