/*
 * Builds the band labels from the cut points: n cuts give n+1 labels, the first cut with 未満, each
 * neighbouring pair joined by 以上 and closed by 未満, and the last cut with 以上.
 */
#include "records/band_labels.h"

#include "textio/cp932.h"

namespace sd {

std::vector<std::string> band_labels(std::span<const std::string> cut_digits) {
  std::vector<std::string> labels;
  // No cuts give no labels, not a single open band.
  if (cut_digits.empty()) return labels;
  labels.push_back(cut_digits.front() + std::string("未満"_sj));
  for (std::size_t i = 1; i < cut_digits.size(); ++i)
    labels.push_back(cut_digits[i - 1] + std::string("以上"_sj) + cut_digits[i] + std::string("未満"_sj));
  labels.push_back(cut_digits.back() + std::string("以上"_sj));
  return labels;
}

}  // namespace sd
