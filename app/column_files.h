// The files of one score column of a data file: the report, and with the
// options the per-student file and the frequency table. Each is complete
// under its temporary name before any takes its own; then all take their
// names, or none does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/run_context.h"
#include "app/write_failure.h"
#include "output/figures/table.h"
#include "output/tables/frequency_table.h"
#include "stats/column_figures.h"

namespace sd {

// What the run keeps of a column's tables for its page and workbook: the
// tables the files were written from.
struct ColumnCopies {
  FrequencyTable frequency;
  Table histogram;
  std::optional<Table> students;  // up to the rows a sheet can hold
  bool students_cut = false;      // the per-student file had more rows than that
};

struct ColumnWritten {
  // None when every file took its name; else what failed, with every file as
  // it was before.
  std::optional<WriteFailure> failure;
  // Every file took its name, but an older file's copy kept until then could
  // not be removed: the run fails, though the files are written.
  std::optional<WriteFailure> left_behind;
};

// Writes the files of score column `subject` of data file `file`; with
// `copies`, their tables are also kept there.
ColumnWritten write_column_files(const RunContext& run, std::size_t file, std::size_t subject,
                                 const ColumnFigures& figures, ColumnCopies* copies);

}  // namespace sd
