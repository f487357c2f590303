// The histogram of rounded scores in the report file.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "stats/score_histogram.h"
#include "layout/record_writer.h"

namespace sd {

void write_histogram(RecordSink& report, const ScoreHistogram& histogram);

// The bytes of one row of the histogram, CR LF included, made straight into
// `record` in the order and widths of the histogram_row layout: the bytes that
// layout writes with the row's items.
inline constexpr std::size_t kHistogramRowBytes = 85;
std::string_view histogram_row_record(const HistogramRow& row, std::array<char, kHistogramRowBytes>& record);

}  // namespace sd
