#include "output/figures/figure_cells.h"

#include <iterator>
#include <limits>
#include <string_view>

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
      "データファイル", "得点分布ファイル", "受験者数", "エラー/欠席", "最高点",    "最低点",
      "平均点",         "標準偏差",         "第1四分位", "中央値",      "第3四分位",
  };
  return {std::begin(kHeadings), std::end(kHeadings)};
}

std::vector<std::string> band_headings(std::span<const std::string> band_headings) {
  std::vector<std::string> headings(band_headings.begin(), band_headings.end());
  for (const std::string& heading : band_headings) headings.push_back(heading + "(%)");
  return headings;
}

std::vector<Cell> figure_cells(const ClassFigures& row) {
  const auto quartile = [&](double Quartiles::*which) {
    return row.quartiles ? Cell::number(fixed_digits((*row.quartiles).*which, kQuartileDecimals)) : Cell{};
  };
  return {Cell::number(std::to_string(row.examinees)),
          Cell::number(std::to_string(row.rejected)),
          Cell::number(fixed_digits(row.summary.top, kTopBottomDecimals)),
          Cell::number(fixed_digits(row.summary.bottom, kTopBottomDecimals)),
          Cell::number(fixed_digits(row.summary.mean, kMeanSdDecimals)),
          Cell::number(fixed_digits(row.summary.sd, kMeanSdDecimals)),
          quartile(&Quartiles::first),
          quartile(&Quartiles::median),
          quartile(&Quartiles::third)};
}

std::vector<Cell> band_cells(const ClassFigures& row) {
  std::vector<Cell> cells;
  for (std::int32_t count : row.band_counts) cells.push_back(Cell::number(std::to_string(count)));
  for (std::int32_t count : row.band_counts) cells.push_back(Cell::number(share_digits(count, row.examinees)));
  return cells;
}

}  // namespace sd
