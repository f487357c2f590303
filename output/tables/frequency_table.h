// The frequency table beside a report (<stem>.dosu.txt): the frequency table
// over the report's blocks as schools teach it (class, class mark, frequency,
// relative frequency and their running totals), then, after an empty row, the
// report's histogram of rounded scores. Made once as tables for the text
// file (tab-separated, code page 932, CR LF), the page and the workbook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "output/figures/table.h"
#include "stats/block_table.h"
#include "stats/score_histogram.h"

namespace sd {

// count / examinees with two digits after the point, rounded half away from
// zero from the exact fraction in whole numbers: "0.13" for 1/8, "0.29" for
// 57/200. Empty when there are no examinees.
std::string relative_frequency(std::int64_t count, std::int64_t examinees);

struct FrequencyTable {
  // The heading, a row for each block from the lowest (the last one, which
  // also holds its upper bound, "90以上100以下" with the bound before the
  // report's widening), a row "範囲外" when some examinees are in no block,
  // and the row "計".
  Table table;
  std::size_t block_rows = 0;  // the rows of blocks, before 範囲外 and 計
};

FrequencyTable frequency_table(const BlockTable& table, std::int32_t examinees);

// 得点, 人数, 偏差値, 累積人数: a row for each rounded score that occurs.
Table score_histogram_table(const ScoreHistogram& histogram);

// The file's bytes: the frequency table, an empty row, the histogram.
std::string frequency_file_bytes(const FrequencyTable& frequency, const Table& histogram);

}  // namespace sd
