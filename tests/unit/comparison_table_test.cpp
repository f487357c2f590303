// The columns a run adds to the comparison table: the subject of each row
// and the examinees outside the range.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "output/tables/comparison_table.h"
#include "encoding/cp932.h"

namespace sd {
namespace {

// The first `count` cells of each line.
std::vector<std::string> leading_cells(const std::string& table, std::size_t count) {
  std::vector<std::string> lines;
  std::istringstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::string cells;
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t tab = line.find('\t', start);
      if (i > 0) cells += '|';
      cells += line.substr(start, tab - start);
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    lines.push_back(cells);
  }
  return lines;
}

TEST(ComparisonTable, SubjectAndOutsideColumns) {
  const std::vector<float> scores = {70, 120};
  ClassFigures figures = class_figures(scores, 1);
  figures.outside = 1;
  const std::vector<ComparisonRow> rows = {{"a.csv", "a.tbl.txt", "数学", &figures}};
  const std::string sj_heading(
      "データファイル|科目|得点分布ファイル|受験者数|エラー/欠席|範囲外|最高点"_sj);
  const std::vector<std::string> both = {sj_heading, std::string("a.csv|数学|a.tbl.txt|2|1|1|120.0"_sj)};
  const ComparisonTable with_both = comparison_table(rows, 1, {}, {true, true});
  EXPECT_EQ(leading_cells(comparison_table_bytes(with_both), 7), both);
  EXPECT_EQ(with_both.table.headings[with_both.mean_column], "平均点");
  const std::vector<std::string> neither = {
      std::string("データファイル|得点分布ファイル|受験者数|エラー/欠席|最高点"_sj), "a.csv|a.tbl.txt|2|1|120.0"};
  const ComparisonTable plain = comparison_table(rows, 1);
  EXPECT_EQ(leading_cells(comparison_table_bytes(plain), 5), neither);
  EXPECT_EQ(plain.table.headings[plain.mean_column], "平均点");
}

// Names reach the table as typed; only its code page 932 file shows a
// character that code page lacks as '?', and a control character as its escape.
TEST(ComparisonTable, NamesAreUnicodeUntilTheFile) {
  const std::vector<float> scores = {70};
  const ClassFigures figures = class_figures(scores, 0);
  const std::vector<ComparisonRow> rows = {{"\xF0\xA0\xAE\xB7田.csv", "a\tb.tbl.txt", "数学", &figures}};
  const ComparisonTable table = comparison_table(rows, 1, std::vector<std::string>{"A (40未満)", "B (40以上)"});
  EXPECT_EQ(table.table.rows[0][0].text, "\xF0\xA0\xAE\xB7田.csv");
  EXPECT_FALSE(table.table.rows[0][0].is_number());
  EXPECT_EQ(leading_cells(comparison_table_bytes(table), 2)[1], std::string("?田.csv|a\\tb.tbl.txt"_sj));
  ASSERT_EQ(table.band_share_columns.size(), 2u);
  EXPECT_EQ(table.table.headings[table.band_share_columns[0]], "A (40未満)(%)");
}

}  // namespace
}  // namespace sd
