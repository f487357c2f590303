// Signs that a data file was not read as its maker meant: each a plain test
// over what was loaded, for a warning that changes no figure.
#pragma once

#include <cstdint>
#include <span>

#include "stats/block_table.h"

namespace sd {

// True when the scores are 1, 2, 3, ... in order, two or more of them: the
// column read looks like attendance numbers.
bool looks_like_attendance_numbers(std::span<const float> scores);

// True when more than half of the rows were rejected; `rows` and `rejected`
// leave out a heading.
bool mostly_rejected(std::int64_t rows, std::int64_t rejected);

// The examinees that fall in no block of `table` (outside its range, or NaN):
// counted among the examinees all the same.
std::int32_t examinees_outside(const BlockTable& table, std::int32_t examinees);

}  // namespace sd
