// What the written score columns give the run's own files (the comparison
// table, the chart page, the workbook): gathered as each column's files take
// their names, so that only written reports are counted.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "output/page/chart_page.h"
#include "output/workbook/workbook.h"
#include "stats/class_figures.h"
#include "stats/column_figures.h"

namespace sd {

struct RunRecord {
  std::vector<ClassFigures> rows;   // one per written column, in order
  std::vector<ScorePool> pools;     // one per score column
  std::vector<ClassFigures> pooled;  // each pool's figures, once every column is written
  std::vector<ChartClass> charts;   // with --html
  std::vector<WorkbookClass> sheets;  // with --xlsx
  std::vector<std::pair<std::string, std::string>> row_names;  // with --xlsx: each row's names in UTF-8
};

}  // namespace sd
