// The figures of one class (or of a pool of classes) that every output of the
// command-line mode shows: the summary, the quartiles and the grade bands.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "stats/quartiles.h"
#include "stats/summary.h"

namespace sd {

struct ClassFigures {
  std::int32_t examinees = 0;
  std::int32_t rejected = 0;
  Summary summary;
  std::optional<Quartiles> quartiles;  // none when no score is a number
  std::vector<std::int32_t> band_counts;  // one for each grade band; empty without bands
  std::int32_t outside = 0;    // examinees in no block of the range; when a range was given
  // The range and the number of blocks of the report; none in a row for all
  // files.
  struct Range {
    float low = 0.0f;
    float high = 0.0f;
    std::int32_t blocks = 0;
    bool operator==(const Range&) const = default;
  };
  std::optional<Range> range;
};

// The figures of the scores of one file, or of a pool of files; `cuts` are
// the rising cut points of the grade bands (none: no bands).
ClassFigures class_figures(std::span<const float> scores, std::int32_t rejected, std::span<const float> cuts = {});
// The same with the scores' summary already made.
ClassFigures class_figures(std::span<const float> scores, const Summary& summary, std::int32_t rejected,
                           std::span<const float> cuts);

}  // namespace sd
