#include "stats/rounded_fraction.h"

namespace sd {

std::int64_t rounded_fraction(std::int64_t count, std::int64_t total, int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // floor(count x scale / total + 1/2), in integers.
  return (2 * scale * count + total) / (2 * total);
}

}  // namespace sd
