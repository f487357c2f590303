// The summary block of a class sheet: the figures that the comparison table
// gives the class, each labelled by its heading there.
#pragma once

#include <vector>

#include "output/workbook/workbook.h"
#include "stats/class_figures.h"

namespace sd {

// The report's summary figures of a class (受験者数 to the third quartile).
std::vector<WorkbookFigure> summary_figures(const ClassFigures& figures);

}  // namespace sd
