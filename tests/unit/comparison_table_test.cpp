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
  std::vector<ClassFigures> rows;
  const std::vector<float> scores = {70, 120};
  rows.push_back(class_figures(scores, 1));
  rows.back().data_file = "a.csv";
  rows.back().report_file = "a.tbl.txt";
  rows.back().subject = std::string("数学"_sj);
  rows.back().outside = 1;
  const std::string sj_heading(
      "データファイル|科目|得点分布ファイル|受験者数|エラー/欠席|範囲外|最高点"_sj);
  const std::vector<std::string> both = {sj_heading, std::string("a.csv|数学|a.tbl.txt|2|1|1|120.0"_sj)};
  EXPECT_EQ(leading_cells(comparison_table(rows, {}, {true, true}), 7), both);
  const std::vector<std::string> neither = {
      std::string("データファイル|得点分布ファイル|受験者数|エラー/欠席|最高点"_sj), "a.csv|a.tbl.txt|2|1|120.0"};
  EXPECT_EQ(leading_cells(comparison_table(rows), 5), neither);
}

}  // namespace
}  // namespace sd
