// The first quartile, the median and the third quartile of a set of scores,
// by the rule a spreadsheet calls QUARTILE.INC.
#pragma once

#include <optional>
#include <span>

namespace sd {

struct Quartiles {
  double first = 0.0;
  double median = 0.0;
  double third = 0.0;
};

// Of the scores that are not NaN, in rising order x[0] ... x[n-1]: for p of
// 1/4, 1/2 and 3/4, h = (n - 1) p; x[h] when h is whole, otherwise
// x[floor h] + (h - floor h) (x[floor h + 1] - x[floor h]) in double
// precision. None when no score is left.
std::optional<Quartiles> quartiles(std::span<const float> scores);

}  // namespace sd
