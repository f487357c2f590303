// The frequency table file beside a report (<stem>.dosu.txt): the frequency
// table over the report's blocks as schools teach it (class, class mark,
// frequency, relative frequency and their running totals), then, after an
// empty row, the report's histogram of rounded scores as cells.
// Tab-separated, code page 932, CR LF, for a spreadsheet.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "stats/block_table.h"
#include "stats/score_histogram.h"

namespace sd {

// count / examinees with two digits after the point, rounded half away from
// zero from the exact fraction in whole numbers: "0.13" for 1/8, "0.29" for
// 57/200. Empty when there are no examinees.
std::string relative_frequency(std::int64_t count, std::int64_t examinees);

enum class TextCode { cp932, utf8 };

// Hands the rows of the frequency table to `row`, each as its cells in
// `code`: the heading, a row for each block from the lowest (the last one,
// which also holds its upper bound, "90以上100以下" with the bound before the
// report's widening), a row "範囲外" when some examinees are in no block, and
// the row "計". One walk of the table; nothing kept between rows.
void frequency_rows(const BlockTable& table, std::int32_t examinees, TextCode code,
                    const std::function<void(std::span<const std::string>)>& row);

// The file's bytes, handed to `sink` in pieces of some tens of kilobytes;
// false as soon as the sink refuses one.
bool write_frequency_table(const BlockTable& table, std::int32_t examinees, const ScoreHistogram& histogram,
                           const std::function<bool(std::string_view)>& sink);

}  // namespace sd
