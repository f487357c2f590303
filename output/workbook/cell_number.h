// The number a table's digits say, and the spreadsheet number format that
// shows it with the same digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sd {

struct CellNumber {
  double value = 0.0;
  std::string format;  // "0", "0.0", "0.00", ...; "General" for digits with an exponent
};

// The value of `digits` read as a double (63.66 is the double nearest to
// 63.66, never a single-precision value), or none when `digits` is no
// finite number in plain or exponent notation ("NaN", "Inf", "", "1,5").
std::optional<CellNumber> cell_number(std::string_view digits);

// True when `text` is a number as it is typed, which the spreadsheet shows
// again as typed: an optional minus, digits with no leading zero but the one
// before a point, and an optional point followed by digits; at most 15
// digits, all that a double keeps, and no negative zero. "1", "12.50" and
// "-3" are; "007", "1.", "+1", "1e3", "-0" and "１" (full width) are not.
bool typed_number(std::string_view text);

}  // namespace sd
