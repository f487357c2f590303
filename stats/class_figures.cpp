/*
 * Builds the figures every output shows for a set of scores: examinee count, rejected lines,
 * summary, quartiles and band counts; callers fill in the outside count and the range.
 */
#include "stats/class_figures.h"

#include "stats/grade_bands.h"

namespace sd {

ClassFigures class_figures(std::span<const float> scores, std::int32_t rejected, std::span<const float> cuts) {
  return class_figures(scores, summarize(scores), rejected, cuts);
}

// Lets a caller pass a summary it already made, so the figures and the caller's other tables share
// one summary.
ClassFigures class_figures(std::span<const float> scores, const Summary& summary, std::int32_t rejected,
                           std::span<const float> cuts) {
  ClassFigures figures;
  figures.examinees = static_cast<std::int32_t>(scores.size());
  figures.rejected = rejected;
  figures.summary = summary;
  figures.quartiles = quartiles(scores);
  // Without cuts, band_counts stays empty rather than holding a single band.
  if (!cuts.empty()) figures.band_counts = band_counts(scores, cuts);
  return figures;
}

}  // namespace sd
