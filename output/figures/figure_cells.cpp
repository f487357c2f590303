#include "output/figures/figure_cells.h"

#include <iterator>
#include <limits>
#include <string_view>

#include "encoding/cp932.h"
#include "layout/table_digits.h"
#include "stats/rounded_fraction.h"

namespace sd {

namespace {

// The digits after the point of the report's summary lines.
constexpr int kTopBottomDecimals = 1;
constexpr int kMeanSdDecimals = 2;
constexpr int kQuartileDecimals = 2;
constexpr int kShareDecimals = 1;  // of a percent
// The fraction's digits that give a percent with kShareDecimals decimals.
constexpr int kShareFractionDecimals = kShareDecimals + 2;

// A band's share of the examinees in percent, rounded half up from the exact
// fraction as the frequency table's 相対度数 is; NaN without examinees.
std::string share_digits(std::int32_t count, std::int32_t examinees) {
  if (examinees <= 0) return fixed_digits(std::numeric_limits<double>::quiet_NaN(), kShareDecimals);
  return scaled_digits(rounded_fraction(count, examinees, kShareFractionDecimals), kShareDecimals);
}

}  // namespace

std::vector<std::string> figure_headings() {
  constexpr std::string_view kHeadings[] = {
      "データファイル"_sj, "得点分布ファイル"_sj, "受験者数"_sj, "エラー/欠席"_sj,
      "最高点"_sj,         "最低点"_sj,           "平均点"_sj,   "標準偏差"_sj,
      "第1四分位"_sj,      "中央値"_sj,           "第3四分位"_sj,
  };
  return {std::begin(kHeadings), std::end(kHeadings)};
}

std::vector<std::string> band_headings(std::span<const std::string> band_labels) {
  std::vector<std::string> headings(band_labels.begin(), band_labels.end());
  for (const std::string& label : band_labels) headings.push_back(label + "(%)");
  return headings;
}

std::vector<std::string> figure_cells(const ClassFigures& row) {
  return {std::to_string(row.examinees),
          std::to_string(row.rejected),
          fixed_digits(row.summary.top, kTopBottomDecimals),
          fixed_digits(row.summary.bottom, kTopBottomDecimals),
          fixed_digits(row.summary.mean, kMeanSdDecimals),
          fixed_digits(row.summary.sd, kMeanSdDecimals),
          row.quartiles ? fixed_digits(row.quartiles->first, kQuartileDecimals) : std::string(),
          row.quartiles ? fixed_digits(row.quartiles->median, kQuartileDecimals) : std::string(),
          row.quartiles ? fixed_digits(row.quartiles->third, kQuartileDecimals) : std::string()};
}

std::vector<std::string> band_cells(const ClassFigures& row) {
  std::vector<std::string> cells;
  for (std::int32_t count : row.band_counts) cells.push_back(std::to_string(count));
  for (std::int32_t count : row.band_counts) cells.push_back(share_digits(count, row.examinees));
  return cells;
}

}  // namespace sd
