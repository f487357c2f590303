// Grade bands between rising cut points C1 < C2 < ... < Cn: below C1, from
// C1 up to C2, ..., Cn and above. A score x belongs to the band with
// Ck <= x < Ck+1 (from, inclusive, up to, exclusive), as a block holds its
// members.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sd {

// Band 0 is below C1, band n is Cn and above.
inline constexpr std::int32_t kNoBand = -1;

// The band of `score`; kNoBand for a NaN score. `cuts` must rise.
std::int32_t band_of(float score, std::span<const float> cuts);

// The number of scores in each band, cuts.size() + 1 of them; NaN scores are
// in none.
std::vector<std::int32_t> band_counts(std::span<const float> scores, std::span<const float> cuts);

}  // namespace sd
