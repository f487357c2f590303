#include "output/tables/frequency_table.h"

#include <array>
#include <cstddef>
#include <vector>

#include "encoding/cp932.h"
#include "layout/table_digits.h"
#include "stats/rounded_fraction.h"

namespace sd {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kDeviationDecimals = 1;  // as the report's histogram gives them
constexpr std::size_t kPieceBytes = 65536;
constexpr int kRelativeDecimals = 2;  // hundredths, as taught

// The table's words in one encoding.
struct Words {
  std::array<std::string_view, 6> class_headings;
  std::string_view from, below, up_to, out_of_range, total;
  std::array<std::string_view, 4> histogram_headings;
};

constexpr Words kCp932Words{
    {"階級"_sj, "階級値"_sj, "度数"_sj, "相対度数"_sj, "累積度数"_sj, "累積相対度数"_sj},
    "以上"_sj, "未満"_sj, "以下"_sj, "範囲外"_sj, "計"_sj,
    {"得点"_sj, "人数"_sj, "偏差値"_sj, "累積人数"_sj}};

constexpr Words kUtf8Words{
    {"階級", "階級値", "度数", "相対度数", "累積度数", "累積相対度数"},
    "以上", "未満", "以下", "範囲外", "計",
    {"得点", "人数", "偏差値", "累積人数"}};

void append_row(std::string& text, std::span<const std::string> cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) text += '\t';
    text += cells[i];
  }
  text += kLineEnd;
}

}  // namespace

std::string relative_frequency(std::int64_t count, std::int64_t examinees) {
  if (examinees <= 0) return {};
  return scaled_digits(rounded_fraction(count, examinees, kRelativeDecimals), kRelativeDecimals);
}

void frequency_rows(const BlockTable& table, std::int32_t examinees, TextCode code,
                    const std::function<void(std::span<const std::string>)>& row) {
  const Words& words = code == TextCode::cp932 ? kCp932Words : kUtf8Words;
  std::array<std::string, 6> cells;
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = words.class_headings[i];
  row(cells);

  const BlockRange& range = table.range();
  std::int64_t cumulative = 0;
  BlockTable::Walk walk = table.walk();
  BlockRow block;
  while (walk.next(block)) {
    // The upper bound before the last block's widening, by the table's own sum.
    const float high = block.low + range.width;
    const float midpoint = (block.low + high) / 2.0f;
    const std::int32_t count = block.figures.members;
    cumulative += count;
    cells[0] = shortest_digits(block.low);
    cells[0] += words.from;
    cells[0] += shortest_digits(high);
    cells[0] += block.number == range.blocks ? words.up_to : words.below;
    cells[1] = shortest_digits(midpoint);
    cells[2] = std::to_string(count);
    cells[3] = relative_frequency(count, examinees);
    cells[4] = std::to_string(cumulative);
    cells[5] = relative_frequency(cumulative, examinees);
    row(cells);
  }

  const std::int64_t outside = examinees - cumulative;
  if (outside > 0) {
    cells = {std::string(words.out_of_range), {}, std::to_string(outside), relative_frequency(outside, examinees), {}, {}};
    row(cells);
  }
  cells = {std::string(words.total), {}, std::to_string(examinees), relative_frequency(examinees, examinees), {}, {}};
  row(cells);
}

bool write_frequency_table(const BlockTable& table, std::int32_t examinees, const ScoreHistogram& histogram,
                           const std::function<bool(std::string_view)>& sink) {
  std::string text;
  bool ok = true;
  auto flush_when_full = [&] {
    if (text.size() < kPieceBytes) return;
    if (ok) ok = sink(text);
    text.clear();
  };
  frequency_rows(table, examinees, TextCode::cp932, [&](std::span<const std::string> cells) {
    append_row(text, cells);
    flush_when_full();
  });

  text += kLineEnd;
  std::array<std::string, 4> cells;
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = kCp932Words.histogram_headings[i];
  append_row(text, cells);
  for (const HistogramRow& score : histogram.rows) {
    cells = {std::to_string(score.score), std::to_string(score.count), fixed_digits(score.deviation, kDeviationDecimals),
             std::to_string(score.running_total)};
    append_row(text, cells);
    flush_when_full();
  }
  if (ok && !text.empty()) ok = sink(text);
  return ok;
}

}  // namespace sd
