// Numbers rendered right-justified into fields of fixed width: the digits of
// the exact value, rounded to nearest with ties to even; w asterisks when the
// number does not fit. Pure functions that write exactly w bytes to `out` (none
// when w is not positive) and never allocate.
#pragma once

#include <cstdint>

namespace sd {

// Iw: the decimal digits of value, a minus sign before them when it is
// negative.
void edit_integer(std::int32_t value, int w, char* out) noexcept;

// Fw.d: value rounded to d decimals, with the point always written and a minus
// sign for every value whose sign bit is set (negative zero and values that
// round to zero included). "NaN" never has a sign; infinities show as "Inf",
// or "Infinity" where the field has room for it.
void edit_fixed(float value, int w, int d, char* out) noexcept;

}  // namespace sd
