/*
 * Turns the shown cut points of the grade bands into one label per band, and joins band names with
 * those labels into column headings.
 */
#include "output/tables/band_labels.h"

#include <string_view>

namespace sd {

namespace {

// "below" and "from" as the words of one encoding.
std::vector<std::string> labels_with(std::span<const std::string> cut_digits, std::string_view below,
                                     std::string_view from) {
  std::vector<std::string> labels;
  // With no cuts there are no bands, so the result is empty rather than a single open-ended label.
  if (cut_digits.empty()) return labels;
  labels.push_back(cut_digits.front() + std::string(below));
  // Cuts {"30","45"} give "30未満", then "30以上45未満", and the last push gives "45以上": three labels
  // for two cuts.
  for (std::size_t i = 1; i < cut_digits.size(); ++i)
    labels.push_back(cut_digits[i - 1] + std::string(from) + cut_digits[i] + std::string(below));
  labels.push_back(cut_digits.back() + std::string(from));
  return labels;
}

}  // namespace

std::vector<std::string> band_labels(std::span<const std::string> cut_digits) {
  return labels_with(cut_digits, "未満", "以上");
}

std::vector<std::string> named_band_headings(std::span<const std::string> names, std::span<const std::string> labels) {
  std::vector<std::string> headings;
  // Stops at the shorter of the two lists, so a length mismatch drops the extra names or labels
  // instead of reading past either list.
  for (std::size_t i = 0; i < names.size() && i < labels.size(); ++i) headings.push_back(names[i] + " (" + labels[i] + ")");
  return headings;
}

}  // namespace sd
