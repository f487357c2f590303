#include "app/run_context.h"

#include <algorithm>
#include <span>
#include <utility>

#include "output/tables/band_labels.h"
#include "stats/year_wide.h"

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
  bands.page_labels = band_labels_utf8(cut_digits);
  for (const std::string& name : line.band_names) bands.names.push_back(sys::shown_name(sys::SystemName{name}));
  if (bands.names.empty()) bands.names = bands.labels;
  return bands;
}

// Each score column's deviation values and ranks among that column's scores
// of every data file, when more than one holds it and a per-student file
// shows them.
void add_year_wide(RunContext& run) {
  run.year.resize(run.plan.data.size());
  if (!run.line.students) return;
  for (std::size_t subject = 0; subject < run.subjects; ++subject) {
    std::vector<std::size_t> files;
    std::vector<std::span<const float>> scores;
    for (std::size_t i = 0; i < run.plan.data.size(); ++i) {
      if (run.plan.data[i].fate != PlannedData::Fate::write || subject >= run.lists[i].subjects.size()) continue;
      files.push_back(i);
      scores.push_back(run.lists[i].subjects[subject].scores());
    }
    if (files.size() < 2) continue;
    YearWideFigures figures = year_wide_figures(scores);
    for (std::size_t f = 0; f < files.size(); ++f) {
      run.year[files[f]].resize(run.subjects);
      run.year[files[f]][subject].deviations = std::move(figures.deviations[f]);
      run.year[files[f]][subject].ranks = std::move(figures.ranks[f]);
    }
  }
}

}  // namespace

RunContext make_run_context(sys::System& system, const CommandLine& line, OutputPlan plan,
                            std::vector<ClassList> lists) {
  RunContext run{system, line, std::move(plan), std::move(lists), run_bands(line), 0, {}};
  for (const PlannedData& data : run.plan.data) run.subjects = std::max(run.subjects, data.subjects.size());
  add_year_wide(run);
  return run;
}

}  // namespace sd
