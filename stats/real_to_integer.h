// The program's one real-to-integer conversion: truncation toward zero, and
// -2147483648 for a NaN or a value outside the 32-bit range, never an
// undefined cast.
#pragma once

#include <cstdint>
#include <limits>

namespace sd {

constexpr std::int32_t to_integer(float value) {
  // 2^31 is exact in single precision; NaN fails both comparisons.
  if (value >= -2147483648.0f && value < 2147483648.0f) return static_cast<std::int32_t>(value);
  return std::numeric_limits<std::int32_t>::min();
}

}  // namespace sd
