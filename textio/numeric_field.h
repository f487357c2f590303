// Numbers rendered right-justified into fields of fixed width: the digits of
// the exact value, rounded to nearest with ties to even; w asterisks when the
// number does not fit. Pure functions that write exactly w bytes to `out`.
#pragma once

#include <cstdint>

namespace sd {

void edit_integer(std::int32_t value, int w, char* out);
void edit_fixed(float value, int w, int d, char* out);

}  // namespace sd
