// A class's figures as every table of the command-line mode shows them: the
// report's digits, so that the comparison table, the page and the workbook
// show the same numbers.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "output/figures/table.h"
#include "stats/class_figures.h"

namespace sd {

// The headings of a row's name cells and figures: the data file, the
// report, then one for each of figure_cells.
std::vector<std::string> figure_headings();
// The headings of band_cells: each band's heading, then the heading with "(%)".
std::vector<std::string> band_headings(std::span<const std::string> band_headings);

// A row's figures from the examinees to the third quartile: the report's
// digits, empty quartiles when no score is a number.
std::vector<Cell> figure_cells(const ClassFigures& row);
// A row's cells for the grade bands: the count of each band, then its share
// of the examinees in percent, rounded half up from the exact fraction.
std::vector<Cell> band_cells(const ClassFigures& row);

}  // namespace sd
