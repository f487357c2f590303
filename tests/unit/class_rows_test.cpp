// The kept rows of a class list: what goes in comes out, for each score
// column in row order, numbers of every size and texts of every length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/class_rows.h"

namespace sd {
namespace {

CellRun scored_run(std::int64_t rejections) { return {rejections, true, 1.0f}; }
CellRun rejected_run(std::int64_t rejections) { return {rejections, false, 0.0f}; }

CellReading cell(std::vector<CellRun> runs, std::string text, bool blank = false) {
  CellReading reading;
  reading.runs = std::move(runs);
  reading.text = std::move(text);
  reading.blank = blank;
  return reading;
}

// A row as text: "line|id|id|blank/text/rejections+scored...".
std::string shown(const KeptRow& row) {
  std::string text = std::to_string(row.line);
  for (const std::string& id : row.id_cells) text += "|" + id;
  text += row.blank ? "|blank|" : "|" + std::string(row.text) + "|";
  for (const KeptRun& run : row.runs) text += std::to_string(run.rejections) + (run.scored ? "s " : "r ");
  return text;
}

std::vector<std::string> walk(const ClassRows& rows, std::size_t subject) {
  std::vector<std::string> seen;
  EXPECT_TRUE(rows.for_each(subject, [&](const KeptRow& row) {
    seen.push_back(shown(row));
    return true;
  }));
  return seen;
}

TEST(ClassRows, WhatIsKeptIsWalkedForEachColumn) {
  const std::string long_id(kKeptCellBytes, 'n');
  ClassRows rows;
  rows.reset(2, 2);
  rows.add_line(2);
  rows.add_id_cell("1");
  rows.add_id_cell(long_id);
  rows.add_score_cell(0, cell({scored_run(0)}, "70"), DataEncoding::cp932);
  rows.add_score_cell(1, cell({}, "", true), DataEncoding::cp932);
  rows.add_line(300);  // a step of more than one byte
  rows.add_id_cell("");
  rows.add_id_cell("\x8E\x52\x93\x63");  // 山田
  rows.add_score_cell(0, cell({rejected_run(1)}, "abc"), DataEncoding::cp932);
  rows.add_score_cell(1, cell({rejected_run(5000), scored_run(0), scored_run(2)}, "0*5\t7"), DataEncoding::cp932);
  rows.add_line(5000000000);
  rows.add_id_cell("3");
  rows.add_id_cell("x");
  // Scored only: its text is not kept. A cell cut off at the end of the data: no read at all.
  rows.add_score_cell(0, cell({scored_run(0), scored_run(0)}, "5\r\r7"), DataEncoding::cp932);
  rows.add_score_cell(1, cell({}, "-"), DataEncoding::cp932);
  rows.shrink();

  EXPECT_EQ(rows.rows(), 3u);
  EXPECT_EQ(walk(rows, 0), (std::vector<std::string>{"2|1|" + long_id + "||0s ", "300||\x8E\x52\x93\x63|abc|1r ",
                                                      "5000000000|3|x||0s 0s "}));
  // A TAB of the cell's text is carried as a blank.
  EXPECT_EQ(walk(rows, 1), (std::vector<std::string>{"2|1|" + long_id + "|blank|", "300||\x8E\x52\x93\x63|0*5 7|5000r 0s 2s ",
                                                      "5000000000|3|x||"}));
  std::size_t visited = 0;
  EXPECT_FALSE(rows.for_each(1, [&](const KeptRow&) { return ++visited < 2; }));
  EXPECT_EQ(visited, 2u);

  rows.reset(0, 1);
  EXPECT_EQ(rows.rows(), 0u);
  EXPECT_TRUE(walk(rows, 0).empty());
}

}  // namespace
}  // namespace sd
