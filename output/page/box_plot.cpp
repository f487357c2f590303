/*
 * Draws every class's box plot into one SVG. shared_axis picks a single score range from the
 * drawable rows, and box_plot_svg writes the grid, the ticks and the axis. Then draw_row adds each
 * row's name and, when drawable_row allows, its whiskers, quartile box, median and mean mark. Rows
 * are stacked kRowHeight apart in the given order with the axis under the last one, so the
 * picture's height grows with the row count.
 */
#include "output/page/box_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "output/page/chart_axis.h"
#include "output/page/html_text.h"

namespace sd {

namespace {

constexpr double kWidth = 720;
constexpr double kLeft = 24, kRight = 696;
constexpr double kFirstRow = 8, kRowHeight = 44;
constexpr double kNameBaseline = 12, kBoxTop = 18, kBoxHeight = 18;  // within a row
constexpr double kAxisRoom = 40;
constexpr int kScoreTicks = 10;

std::string number(double value) { return svg_number(value); }

// The row's figures when they can be drawn: every one finite.
bool drawable_row(const BoxPlotRow& row) {
  if (!row.quartiles) return false;
  const Quartiles& q = *row.quartiles;
  // One non-finite figure makes the whole row undrawable, both here and in shared_axis.
  for (const double v : {double{row.summary.bottom}, double{row.summary.top}, double{row.summary.mean}, q.first,
                         q.median, q.third}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Only the lowest and highest scores of the drawable rows, rounded out to ticks.
ScoreAxis shared_axis(const std::vector<BoxPlotRow>& rows) {
  // The range starts empty. If no row is drawable, low stays infinite and the axis falls back to 0
  // to 100.
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const BoxPlotRow& row : rows) {
    if (!drawable_row(row)) continue;
    low = std::min({low, double{row.summary.bottom}, row.quartiles->first});
    high = std::max({high, double{row.summary.top}, row.quartiles->third});
  }
  if (!std::isfinite(low) || !std::isfinite(high)) return {0.0, 100.0, kLeft, kRight};
  // When every figure of the drawable rows is one score, say 70, low equals high; widening it to
  // 69 to 71 gives a range the axis can divide.
  if (!drawable_range(low, high)) {
    low -= 1.0;
    high += 1.0;
  }
  if (!drawable_range(low, high)) return {0.0, 100.0, kLeft, kRight};
  const std::vector<double> ticks = round_ticks(low, high, kScoreTicks);
  if (ticks.size() > 1) {
    const double step = ticks[1] - ticks[0];
    // Rounds outward to the tick step so the axis ends on ticks: scores 37 to 88 give step 10,
    // hence an axis from 30 to 90.
    const double rounded_low = std::floor(low / step) * step, rounded_high = std::ceil(high / step) * step;
    if (drawable_range(rounded_low, rounded_high)) return {rounded_low, rounded_high, kLeft, kRight};
  }
  return {low, high, kLeft, kRight};
}

void line(std::string& out, double x1, double y1, double x2, double y2, std::string_view css_class) {
  out += "<line class=\"";
  out += css_class;
  out += "\" x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
         "\"/>";
}

void text(std::string& out, double x, double y, std::string_view anchor, std::string_view css_class,
          std::string_view content) {
  out += "<text class=\"";
  out += css_class;
  out += "\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"";
  out += anchor;
  out += "\">";
  append_escaped(out, content);
  out += "</text>";
}

void draw_row(std::string& out, const BoxPlotRow& row, const ScoreAxis& axis, double top) {
  out += "<g class=\"box-row\">";
  text(out, kLeft, top + kNameBaseline, "start", "class-name", row.name);
  if (!drawable_row(row)) {
    text(out, kRight, top + kNameBaseline, "end", "note", "箱ひげ図に描ける得点がありません");
    out += "</g>";
    return;
  }
  const Quartiles& q = *row.quartiles;
  // The whiskers run along the box's vertical middle, and their end caps are inset 4 units from
  // its top and bottom.
  const double middle = top + kBoxTop + kBoxHeight / 2;
  const double box_top = top + kBoxTop, box_bottom = box_top + kBoxHeight;
  out += "<g class=\"box\">";
  line(out, axis.x(row.summary.bottom), middle, axis.x(q.first), middle, "whisker");
  line(out, axis.x(q.third), middle, axis.x(row.summary.top), middle, "whisker");
  line(out, axis.x(row.summary.bottom), box_top + 4, axis.x(row.summary.bottom), box_bottom - 4, "whisker");
  line(out, axis.x(row.summary.top), box_top + 4, axis.x(row.summary.top), box_bottom - 4, "whisker");
  // A negative width is invalid in SVG, so it is clamped to zero.
  out += "<rect class=\"quartile-box\" x=\"" + number(axis.x(q.first)) + "\" y=\"" + number(box_top) +
         "\" width=\"" + number(std::max(axis.x(q.third) - axis.x(q.first), 0.0)) + "\" height=\"" +
         number(kBoxHeight) + "\"/>";
  line(out, axis.x(q.median), box_top, axis.x(q.median), box_bottom, "median");
  const double mx = axis.x(row.summary.mean);
  // The mean is a diamond reaching 6 units left, right, up and down from its x on the middle line.
  out += "<path class=\"mean-mark\" d=\"M" + number(mx) + " " + number(middle - 6) + "L" + number(mx + 6) + " " +
         number(middle) + "L" + number(mx) + " " + number(middle + 6) + "L" + number(mx - 6) + " " +
         number(middle) + "Z\"/>";
  out += "</g></g>";
}

}  // namespace

std::string box_plot_svg(const std::vector<BoxPlotRow>& rows) {
  const ScoreAxis axis = shared_axis(rows);
  // Three rows put the axis at 8 + 3 × 44 + 4 = 144, and the picture's height at 184.
  const double axis_y = kFirstRow + kRowHeight * static_cast<double>(rows.size()) + 4;
  const double height = axis_y + kAxisRoom;
  std::string out = "<svg class=\"boxes\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(kWidth) +
                    " " + number(height) + "\" role=\"img\">";
  const std::vector<double> ticks = round_ticks(axis.low, axis.high, kScoreTicks);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0;
  // The grid lines run from the first row's top down to the axis and are written before the rows,
  // so the rows are drawn over them.
  for (const double tick : ticks) {
    line(out, axis.x(tick), kFirstRow, axis.x(tick), axis_y, "grid");
    text(out, axis.x(tick), axis_y + 16, "middle", "score-tick", round_tick_label(tick, step));
  }
  line(out, kLeft, axis_y, kRight, axis_y, "axis");
  text(out, kRight, axis_y + 34, "end", "axis-title", "得点");
  for (std::size_t i = 0; i < rows.size(); ++i) draw_row(out, rows[i], axis, kFirstRow + kRowHeight * static_cast<double>(i));
  out += "</svg>";
  return out;
}

}  // namespace sd
