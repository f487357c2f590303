// What every score column of a command-line run shares: the command line,
// the checked plan, the loaded class lists, the grade bands and the
// examination, computed once before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/output_plan.h"
#include "input/load_class_list.h"
#include "platform/system.h"
#include "stats/examination.h"

namespace sd {

struct RunBands {
  std::vector<float> cuts;               // rising; none without grade bands
  std::vector<std::string> labels;       // UTF-8 ("40未満")
  std::vector<std::string> names;        // the per-student table's band texts (UTF-8): the names, or the labels
  std::vector<std::string> headings;     // the band columns' headings: the labels, or "name (label)"
};

struct RunContext {
  sys::System& system;
  const CommandLine& line;
  OutputPlan plan;
  std::vector<ClassList> lists;  // one per data file; loaded for those to write
  RunBands bands;
  std::size_t subjects = 0;  // the most score columns of any data file
  // Every figure of the data files to write, computed once.
  Examination examination;

  bool several_subjects() const { return subjects > 1; }
};

RunContext make_run_context(sys::System& system, const CommandLine& line, OutputPlan plan, std::vector<ClassList> lists);

}  // namespace sd
