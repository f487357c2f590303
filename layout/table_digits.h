// The digits of the comparison table and of the per-student file: plain
// numbers without padding, as a spreadsheet reads them.
#pragma once

#include <cstdint>
#include <string>

namespace sd {

// `value` rounded to `decimals` digits after the point (0 to 20) in fixed
// notation, exact and ties to even; a negative zero keeps its minus sign.
// "NaN", "Inf" and "-Inf" for the values that have no digits. A float passes
// through double unchanged, so its digits are the float's own.
std::string fixed_digits(double value, int decimals);

// A count of units of the last digit in fixed notation with `decimals`
// digits after the point (0 to 18): 563 with one decimal is "56.3", 5 with
// two is "0.05". For values rounded exactly in integers.
std::string scaled_digits(std::int64_t units, int decimals);

// The fewest digits that read back as the same float: "62.5", "30", "1e+20".
std::string shortest_digits(float value);

// The same without an exponent: "100000000" where shortest_digits gives
// "1e+08", for labels that must read as plain numbers.
std::string shortest_plain_digits(float value);

}  // namespace sd
