// A fraction rounded as it is taught: half up, from the exact quotient of two
// counts, never from a binary value that may lie just below the half.
#pragma once

#include <cstdint>

namespace sd {

// count / total rounded half up to `decimals` digits after the point, in
// units of the last digit: 18 / 32 = 0.5625 to three digits is 563 (56.3 %).
// `count` from 0 to 2^31, `total` above 0, `decimals` from 0 to 9.
std::int64_t rounded_fraction(std::int64_t count, std::int64_t total, int decimals);

}  // namespace sd
