/*
 * Builds the context that every score column of a command-line run shares: the grade bands from
 * the command line, the largest number of score columns among the data files, and the examination
 * over the loaded scores of the data files whose fate is write. The lists must hold one class list
 * per data file, in plan order, because both are indexed by the same position.
 */
#include "app/run_context.h"

#include <algorithm>
#include <span>
#include <utility>

#include "output/tables/band_labels.h"
#include "app/column_range.h"

namespace sd {

namespace {

RunBands run_bands(const CommandLine& line) {
  RunBands bands;
  std::vector<std::string> cut_digits;
  for (const BandCut& cut : line.bands) {
    bands.cuts.push_back(cut.value);
    cut_digits.push_back(cut.label);
  }
  bands.labels = band_labels(cut_digits);
  for (const std::string& name : line.band_names) bands.names.push_back(sys::unicode_name(sys::SystemName{name}));
  // Names are read here before the next line fills them, so a run without band names gets its
  // plain labels as headings.
  bands.headings = bands.names.empty() ? bands.labels : named_band_headings(bands.names, bands.labels);
  if (bands.names.empty()) bands.names = bands.labels;
  return bands;
}

// The examination of the data files to write; the others have no columns.
Examination examination_of(const RunContext& run) {
  // There is one entry per data file, so the indexes match plan.data, and a file not written stays
  // empty.
  std::vector<std::vector<ColumnScores>> classes(run.plan.data.size());
  for (std::size_t i = 0; i < run.plan.data.size(); ++i) {
    if (run.plan.data[i].fate != PlannedData::Fate::write) continue;
    for (const LoadedScores& loaded : run.lists[i].subjects) classes[i].push_back({loaded.scores(), loaded.rejected});
  }
  const RangeOf range_of = [&](std::span<const float> scores, const Summary& summary) {
    return column_range(run.line, scores, summary);
  };
  // Each examinee's own figures only for the per-student files, which alone show them.
  return examine(classes, range_of, run.bands.cuts, run.line.students);
}

}  // namespace

RunContext make_run_context(sys::System& system, const CommandLine& line, OutputPlan plan,
                            std::vector<ClassList> lists) {
  // The subjects count and the examination start empty and are filled afterwards, because
  // examination_of reads the plan and the lists already moved into run.
  RunContext run{system, line, std::move(plan), std::move(lists), run_bands(line), 0, {}};
  // For example, data files with 1, 3 and 2 score columns give a subjects count of 3.
  for (const PlannedData& data : run.plan.data) run.subjects = std::max(run.subjects, data.subjects.size());
  run.examination = examination_of(run);
  return run;
}

}  // namespace sd
