// What every score column of a command-line run shares: the command line,
// the checked plan, the loaded class lists, the grade bands and the
// year-wide figures, computed once before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/output_plan.h"
#include "input/load_class_list.h"
#include "platform/system.h"

namespace sd {

struct RunBands {
  std::vector<float> cuts;                // rising; none without grade bands
  std::vector<std::string> labels;        // code page 932 ("40未満")
  std::vector<std::string> page_labels;   // the same in UTF-8
  std::vector<std::string> names;         // the per-student file's band texts: the names, or the labels
};

// One score column's deviation values and ranks among that column's scores
// of every data file.
struct YearWideColumn {
  std::vector<float> deviations;
  std::vector<std::int32_t> ranks;
};

struct RunContext {
  sys::System& system;
  const CommandLine& line;
  OutputPlan plan;
  std::vector<ClassList> lists;  // one per data file; loaded for those to write
  RunBands bands;
  std::size_t subjects = 0;  // the most score columns of any data file
  // Per data file, per score column; empty where fewer than two data files
  // hold the column, and without --students, whose files alone show them.
  std::vector<std::vector<YearWideColumn>> year;

  bool several_subjects() const { return subjects > 1; }
};

RunContext make_run_context(sys::System& system, const CommandLine& line, OutputPlan plan, std::vector<ClassList> lists);

}  // namespace sd
