// The labels of the grade bands, by the rule "from, inclusive, up to,
// exclusive": "30未満", "30以上45未満", ..., "85以上", in UTF-8.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace sd {

// One label for each band, cut_digits.size() + 1 of them (none without cuts);
// `cut_digits` are the cut points as they are to be shown, rising.
std::vector<std::string> band_labels(std::span<const std::string> cut_digits);

// The headings of the band columns when the bands have names: "name (label)"
// for each band, as "1 (30未満)". `names` and `labels` are as many.
std::vector<std::string> named_band_headings(std::span<const std::string> names, std::span<const std::string> labels);

}  // namespace sd
