// Whether a cell a teacher typed is a number, so that every output that can
// hold numbers keeps it as one (a lookup by 出席番号 finds it), and texts
// that only look like numbers ("007") stay texts.
#pragma once

#include <string_view>

namespace sd {

// True when `text` is a number as it is typed, which the spreadsheet shows
// again as typed: an optional minus, digits with no leading zero but the one
// before a point, and an optional point followed by digits; at most 15
// digits, all that a double keeps, and no negative zero. "1", "12.50" and
// "-3" are; "007", "1.", "+1", "1e3", "-0" and "１" (full width) are not.
bool typed_number(std::string_view text);

}  // namespace sd
