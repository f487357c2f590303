// The band columns that the comparison table, the chart page and the workbook
// share: each band's count, then its share in percent, rounded half up from
// the exact fraction as the frequency table's relative frequencies are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/figures/figure_cells.h"

namespace sd {
namespace {

std::vector<std::string> cells_of(std::vector<std::int32_t> counts, std::int32_t examinees) {
  ClassFigures figures;
  figures.examinees = examinees;
  figures.band_counts = std::move(counts);
  std::vector<std::string> texts;
  for (const Cell& cell : band_cells(figures)) {
    EXPECT_TRUE(cell.is_number());
    texts.push_back(cell.text);
  }
  return texts;
}

TEST(BandCells, SharesRoundHalfUpFromTheExactFraction) {
  struct Case {
    std::vector<std::int32_t> counts;
    std::int32_t examinees;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      // 56.25 % and 43.75 %, which single precision rounded to even as 56.2 and 43.8.
      {{18, 14}, 32, {"18", "14", "56.3", "43.8"}},
      {{1, 7, 8}, 16, {"1", "7", "8", "6.3", "43.8", "50.0"}},  // 6.25 %, 43.75 %
      {{1, 2}, 3, {"1", "2", "33.3", "66.7"}},
      {{0, 5}, 5, {"0", "5", "0.0", "100.0"}},
      {{0, 0}, 0, {"0", "0", "NaN", "NaN"}},  // no examinees: no share
  };
  for (const Case& c : cases)
    EXPECT_EQ(cells_of(c.counts, c.examinees), c.cells) << testing::PrintToString(c.counts) << " of " << c.examinees;
}

}  // namespace
}  // namespace sd
