// What the written score columns give the run's own files (the comparison
// table, the chart page, the workbook): gathered as each column's files take
// their names, so that only written reports are counted.
#pragma once

#include <string>
#include <vector>

#include "output/page/chart_page.h"
#include "output/workbook/workbook.h"
#include "stats/class_figures.h"
#include "stats/column_figures.h"

namespace sd {

// A written column as the comparison table names it, in UTF-8.
struct WrittenColumn {
  std::string data_name;
  std::string report_name;
  std::string subject;  // the score column's heading
  ClassFigures figures;
};

struct RunRecord {
  std::vector<WrittenColumn> written;  // in order
  std::vector<ScorePool> pools;        // one per score column
  std::vector<std::string> subjects;   // each score column's heading, UTF-8, from the first class that has it
  std::vector<ClassFigures> pooled;    // each pool's figures, once every column is written
  std::vector<ChartClass> charts;      // with --html
  std::vector<WorkbookClass> sheets;   // with --xlsx
};

}  // namespace sd
