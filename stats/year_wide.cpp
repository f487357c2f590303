/*
 * Pools the scores of every file in run order, computes deviation values and ranks once over the
 * whole pool, then cuts both back into one slice per file, so each file's figures are measured
 * against the year rather than the file alone.
 */
#include "stats/year_wide.h"

#include <cstddef>

#include "stats/ranks.h"
#include "stats/summary.h"

namespace sd {

YearWideFigures year_wide_figures(std::span<const std::span<const float>> files) {
  std::vector<float> pool;
  for (std::span<const float> file : files) pool.insert(pool.end(), file.begin(), file.end());
  const Summary summary = summarize(pool);
  const std::vector<float> deviations = deviation_values(pool, summary);
  const std::vector<std::int32_t> pool_ranks = ranks(pool);
  YearWideFigures figures;
  // Here `first` is where the current file starts in the pool. For example, files of 3 and 2
  // scores take pool elements 0 to 2 and 3 to 4, so each slice keeps its file's slot order.
  std::size_t first = 0;
  for (std::span<const float> file : files) {
    const auto from = static_cast<std::ptrdiff_t>(first);
    const auto to = static_cast<std::ptrdiff_t>(first + file.size());
    figures.deviations.emplace_back(deviations.begin() + from, deviations.begin() + to);
    figures.ranks.emplace_back(pool_ranks.begin() + from, pool_ranks.begin() + to);
    first += file.size();
  }
  return figures;
}

}  // namespace sd
