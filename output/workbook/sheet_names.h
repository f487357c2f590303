// Sheet names from data file names: what a spreadsheet accepts, and each
// different from the others.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sd {

// The longest sheet name, in UTF-16 code units (a character outside the
// Basic Multilingual Plane counts twice, as the spreadsheet counts it).
inline constexpr std::size_t kSheetNameLimit = 31;

// The characters of `text` (well-formed UTF-8) that fit in `limit` UTF-16
// code units, cut at a character's end.
std::string cut_to_units(std::string_view text, std::size_t limit);

// Folds ASCII letters, as the spreadsheet compares names without case.
std::string folded_name(std::string_view name);

// `stem` (any bytes, read as UTF-8) as a sheet name: bytes that do not
// decode as U+FFFD, control characters and []:*?/\ as '_', an apostrophe at
// either end as '_', cut to the limit at a character's end; "_" when empty.
std::string sheet_name(std::string_view stem);

// Names for `stems` in order, each made as sheet_name does and then unique,
// ignoring case, among themselves and `taken`: a repeated name gets " (2)",
// " (3)", ... at its end, its stem cut to leave room for it.
std::vector<std::string> unique_sheet_names(const std::vector<std::string>& stems,
                                            const std::vector<std::string>& taken);

}  // namespace sd
