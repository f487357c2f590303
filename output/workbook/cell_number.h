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

}  // namespace sd
