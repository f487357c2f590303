// The program's one real-to-integer conversion: truncation toward zero, and
// -2147483648 for a NaN or a value outside the 32-bit range, never an
// undefined cast.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#if !defined(__GNUC__) && defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace sd {

constexpr std::int32_t to_integer(float value) {
  // The processor's truncating conversion gives exactly this rule, the most
  // negative value included: one instruction in the loops over every score.
  // GCC takes its intrinsic for a plain cast and folds a constant NaN or
  // out-of-range argument as it likes once inlined; the instruction itself
  // is never folded.
#if defined(__GNUC__) && defined(__SSE__) && (defined(__x86_64__) || defined(__i386__))
  if (!std::is_constant_evaluated()) {
    std::int32_t result;
    asm("cvttss2si %1, %0" : "=r"(result) : "xm"(value));
    return result;
  }
#elif !defined(__GNUC__) && defined(_M_X64)
  if (!std::is_constant_evaluated()) return _mm_cvtt_ss2si(_mm_set_ss(value));
#endif
  // 2^31 is exact in single precision; NaN fails both comparisons.
  if (value >= -2147483648.0f && value < 2147483648.0f) return static_cast<std::int32_t>(value);
  return std::numeric_limits<std::int32_t>::min();
}

}  // namespace sd
