/*
 * Builds the frequency file's two tables, the block frequency table and the table of rounded
 * scores, and joins them into one file's bytes. Each block row takes its bounds, its class mark
 * and its count from the block table's walk. Running totals are kept as 64-bit counts, and
 * relative figures are left empty when there are no examinees.
 */
#include "output/tables/frequency_table.h"

#include "layout/table_digits.h"
#include "output/tables/tsv_rows.h"
#include "stats/rounded_fraction.h"

namespace sd {

namespace {

constexpr int kDeviationDecimals = 1;  // as the report's histogram gives them
constexpr int kRelativeDecimals = 2;   // hundredths, as taught

Cell count_cell(std::int64_t count) { return Cell::number(std::to_string(count)); }

}  // namespace

std::string relative_frequency(std::int64_t count, std::int64_t examinees) {
  if (examinees <= 0) return {};
  // 2 of 3 examinees gives "0.67": rounded to two decimals from the exact fraction, with no
  // floating point step.
  return scaled_digits(rounded_fraction(count, examinees, kRelativeDecimals), kRelativeDecimals);
}

FrequencyTable frequency_table(const BlockTable& table, std::int32_t examinees) {
  FrequencyTable out;
  out.table.headings = {"階級", "階級値", "度数", "相対度数", "累積度数", "累積相対度数"};
  const BlockRange& range = table.range();
  std::int64_t cumulative = 0;
  BlockTable::Walk walk = table.walk();
  BlockRow block;
  while (walk.next(block)) {
    // The upper bound before the last block's widening, by the table's own sum.
    const float high = block.low + range.width;
    // A block from 90 with width 10 has high 100, class mark 95.
    const float midpoint = (block.low + high) / 2.0f;
    const std::int32_t count = block.figures.members;
    cumulative += count;
    std::string label = shortest_digits(block.low) + "以上" + shortest_digits(high);
    // Only the last block includes its upper bound, so a score at the top of the range is counted
    // in it.
    label += block.number == range.blocks ? "以下" : "未満";
    out.table.rows.push_back({Cell::words(std::move(label)), Cell::number(shortest_digits(midpoint)), count_cell(count),
                              Cell::number_or_empty(relative_frequency(count, examinees)), count_cell(cumulative),
                              Cell::number_or_empty(relative_frequency(cumulative, examinees))});
  }
  out.block_rows = out.table.rows.size();
  // Examinees that the walk counted in no block, such as scores outside the chosen range, form
  // this difference.
  const std::int64_t outside = examinees - cumulative;
  if (outside > 0) {
    out.table.rows.push_back({Cell::words("範囲外"), Cell{}, count_cell(outside),
                              Cell::number_or_empty(relative_frequency(outside, examinees)), Cell{}, Cell{}});
  }
  // This row's relative frequency is "1.00", or an empty cell when there are no examinees.
  out.table.rows.push_back({Cell::words("計"), Cell{}, count_cell(examinees),
                            Cell::number_or_empty(relative_frequency(examinees, examinees)), Cell{}, Cell{}});
  return out;
}

Table score_histogram_table(const ScoreHistogram& histogram) {
  Table out;
  out.headings = {"得点", "人数", "偏差値", "累積人数"};
  out.rows.reserve(histogram.rows.size());
  for (const HistogramRow& score : histogram.rows) {
    out.rows.push_back({count_cell(score.score), count_cell(score.count),
                        Cell::number(fixed_digits(score.deviation, kDeviationDecimals)),
                        count_cell(score.running_total)});
  }
  return out;
}

std::string frequency_file_bytes(const FrequencyTable& frequency, const Table& histogram) {
  std::string out;
  append_tsv_table(out, frequency.table);
  // A bare line end between the two tables makes the empty row that divides them.
  out += "\r\n";
  append_tsv_table(out, histogram);
  return out;
}

}  // namespace sd
