#include "output/page/block_chart.h"

#include <algorithm>
#include <cmath>

#include "output/page/chart_axis.h"
#include "output/page/html_text.h"
#include "stats/real_to_integer.h"
#include "layout/table_digits.h"

namespace sd {

namespace {

// The drawing, in SVG user units.
constexpr double kWidth = 720, kHeight = 352;
constexpr double kLeft = 56, kRight = 704;
constexpr double kNoteBaseline = 12, kMeanLabel = 30;
constexpr double kBarsTop = 80, kBase = 258;  // the tallest bar's top; the score axis
constexpr double kMarksTop = kBarsTop - 12;   // where the mean line, the band of one sd and the cuts begin
constexpr double kCutLabels = kMarksTop - 6;  // the lower row of the cuts' labels
constexpr double kScoreLabels = 274;
constexpr double kDeviationAxis = 298, kDeviationLabels = 314;
constexpr double kLegend = 342;
constexpr double kTickLength = 5;
constexpr int kMostLabelledBounds = 20;
constexpr int kCountTicks = 5;
constexpr int kScoreTicks = 10;
constexpr int kMeanSdDecimals = 2;  // as the report's summary lines give them
constexpr double kWidestCountFont = 11, kNarrowestCountFont = 5;
constexpr double kCountAboveBar = 4;  // from a bar's top to its count's baseline
// The room a label takes around its baseline, in ems, with the line box of the
// tallest-set Japanese fonts (Noto Sans CJK reaches 1.16 above, 0.29 below),
// and the width of a digit or Latin letter (at most 0.6) or of any other character.
constexpr double kLabelAscent = 1.2, kLabelDescent = 0.35;
constexpr double kNarrowCharacter = 0.6, kWideCharacter = 1.0;
constexpr double kLineRoom = 1.5;  // half the widest line, and a little more
constexpr double kShortestSegment = 0.5;

// Where a label is drawn, with room to spare: lines stop short of it.
struct LabelBox {
  double left, top, right, bottom;
};

// The box of `text` centred on x, in `font` units, on `baseline`.
LabelBox label_box(double x, double baseline, std::string_view text, double font) {
  double ems = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ems += kNarrowCharacter;
    } else if ((byte & 0xC0) != 0x80) {
      ems += kWideCharacter;  // the lead byte of a UTF-8 sequence
    }
  }
  const double half = ems * font / 2;
  return {x - half, baseline - kLabelAscent * font, x + half, baseline + kLabelDescent * font};
}

// A bar's head count, as drawn on it.
struct CountLabel {
  double x, baseline, font;
  std::string text;
  LabelBox box;
};

std::string integer_digits(float bound) { return std::to_string(to_integer(bound)); }

// A block bound as the axis and the tooltips show it: whole points, or with
// blocks narrower than a point, as many decimals as their width needs.
std::string bound_digits(float bound, const BlockChart& chart) {
  const double width = chart.bars.empty() ? 1.0 : double{chart.bars.front().high} - double{chart.bars.front().low};
  return width > 0.0 && width < 1.0 ? round_tick_label(bound, width) : integer_digits(bound);
}

class Svg {
 public:
  explicit Svg(std::string& out) : out_(out) {}

  void line(double x1, double y1, double x2, double y2, std::string_view css_class) {
    out_ += "<line class=\"";
    out_ += css_class;
    out_ += "\" x1=\"" + svg_number(x1) + "\" y1=\"" + svg_number(y1) + "\" x2=\"" + svg_number(x2) + "\" y2=\"" +
            svg_number(y2) + "\"/>";
  }
  void rect(double x, double y, double width, double height, std::string_view css_class) {
    out_ += "<rect class=\"";
    out_ += css_class;
    out_ += "\" x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" width=\"" + svg_number(std::max(width, 0.0)) +
            "\" height=\"" + svg_number(std::max(height, 0.0)) + "\"/>";
  }
  // `text` is escaped here.
  void text(double x, double y, std::string_view anchor, std::string_view css_class, std::string_view text,
            double font_size = 0) {
    out_ += "<text class=\"";
    out_ += css_class;
    out_ += "\" x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" text-anchor=\"";
    out_ += anchor;
    out_ += '"';
    if (font_size > 0) out_ += " font-size=\"" + svg_number(font_size) + "\"";
    out_ += '>';
    append_escaped(out_, text);
    out_ += "</text>";
  }
  void raw(std::string_view markup) { out_ += markup; }

  // A horizontal or vertical line, in pieces that leave out every label box it would cross.
  void line_around(double x1, double y1, double x2, double y2, std::string_view css_class,
                   const std::vector<LabelBox>& labels) {
    const bool vertical = x1 == x2;
    double from = vertical ? std::min(y1, y2) : std::min(x1, x2);
    const double to = vertical ? std::max(y1, y2) : std::max(x1, x2);
    const double across = vertical ? x1 : y1;
    std::vector<std::pair<double, double>> gaps;
    for (const LabelBox& box : labels) {
      const double near = vertical ? box.left : box.top, far = vertical ? box.right : box.bottom;
      if (across < near - kLineRoom || across > far + kLineRoom) continue;
      gaps.emplace_back((vertical ? box.top : box.left) - kLineRoom, (vertical ? box.bottom : box.right) + kLineRoom);
    }
    std::sort(gaps.begin(), gaps.end());
    auto piece = [&](double a, double b) {
      if (b - a < kShortestSegment) return;
      if (vertical) {
        line(across, a, across, b, css_class);
      } else {
        line(a, across, b, across, css_class);
      }
    };
    for (const auto& [gap_from, gap_to] : gaps) {
      if (gap_from > from) piece(from, std::min(gap_from, to));
      from = std::max(from, gap_to);
      if (from >= to) return;
    }
    piece(from, to);
  }

 private:
  std::string& out_;
};

double clamp_x(double x) { return std::clamp(x, kLeft, kRight); }

void draw_count_axis(Svg& svg, std::int32_t largest, double per_head, const std::vector<LabelBox>& counts) {
  const std::vector<double> ticks = round_ticks(0.0, std::max(largest, 1), kCountTicks);
  for (const double tick : ticks) {
    if (tick != std::floor(tick)) continue;  // whole heads only
    const double y = kBase - tick * per_head;
    svg.line_around(kLeft, y, kRight, y, "grid", counts);
    svg.text(kLeft - 4, y + 4, "end", "count-tick", std::to_string(to_integer(static_cast<float>(tick))));
  }
  svg.text(kLeft - 4, kBarsTop - 14, "end", "axis-title", "人数");
}

// The count on each bar with members, in the order of the bars; none for an outline.
std::vector<CountLabel> count_labels(const BlockChart& chart, const ScoreAxis& axis, double per_head) {
  std::vector<CountLabel> labels;
  if (chart.outline) return labels;
  for (const ChartBar& bar : chart.bars) {
    if (bar.members <= 0) continue;
    const double x1 = clamp_x(axis.x(bar.low)), x2 = clamp_x(axis.x(bar.high));
    const double font = std::clamp((x2 - x1) * 0.85, kNarrowestCountFont, kWidestCountFont);
    // Never so low that its box would meet the score axis.
    const double baseline = std::min(kBase - bar.members * per_head - kCountAboveBar,
                                     kBase - kLineRoom - kLabelDescent * font);
    std::string text = std::to_string(bar.members);
    const LabelBox box = label_box((x1 + x2) / 2, baseline, text, font);
    labels.push_back({(x1 + x2) / 2, baseline, font, std::move(text), box});
  }
  return labels;
}

void draw_bars(Svg& svg, const BlockChart& chart, const ScoreAxis& axis, double per_head,
               const std::vector<CountLabel>& counts) {
  std::size_t next_count = 0;
  for (const ChartBar& bar : chart.bars) {
    const double x1 = clamp_x(axis.x(bar.low)), x2 = clamp_x(axis.x(bar.high));
    const double width = x2 - x1;
    const double inset = width > 4 ? 0.5 : 0.0;
    const double height = bar.members * per_head;
    svg.raw("<g class=\"bar\"><title>");
    svg.raw(bound_digits(bar.low, chart) + "–" + bound_digits(bar.high, chart) + ": " + std::to_string(bar.members) +
            "人</title>");
    svg.rect(x1 + inset, kBase - height, width - 2 * inset, height, "block");
    if (bar.members > 0) {
      const CountLabel& count = counts[next_count++];
      svg.text(count.x, count.baseline, "middle", "count", count.text, count.font);
    }
    svg.raw("</g>");
  }
}

void append_point(std::string& points, double x, double y) {
  if (!points.empty()) points += ' ';
  points += svg_number(x);
  points += ',';
  points += svg_number(y);
}

void draw_outline(Svg& svg, const BlockChart& chart, const ScoreAxis& axis, double per_head) {
  std::string points;
  append_point(points, clamp_x(axis.x(chart.bars.front().low)), kBase);
  for (const ChartBar& bar : chart.bars) {
    const double y = kBase - bar.members * per_head;
    append_point(points, clamp_x(axis.x(bar.low)), y);
    append_point(points, clamp_x(axis.x(bar.high)), y);
  }
  append_point(points, clamp_x(axis.x(chart.bars.back().high)), kBase);
  svg.raw("<polyline class=\"outline\" points=\"" + points + "\"/>");
  svg.text(kRight, kNoteBaseline, "end", "note",
           "ブロックが " + std::to_string(chart.blocks) + " 個あるので、棒ではなく分布の輪郭を描いています");
}

// Ticks at the block bounds, labelled with the report's digits; with many
// blocks only every few bounds are labelled. The outline has round ticks.
void draw_score_axis(Svg& svg, const BlockChart& chart, const ScoreAxis& axis) {
  svg.line(kLeft, kBase, kRight, kBase, "axis");
  svg.text(kLeft - 10, kScoreLabels, "end", "axis-title", "得点");
  if (chart.outline) {
    const std::vector<double> ticks = round_ticks(axis.low, axis.high, kScoreTicks);
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0;
    for (const double tick : ticks) {
      svg.line(axis.x(tick), kBase, axis.x(tick), kBase + kTickLength, "tick");
      svg.text(axis.x(tick), kScoreLabels, "middle", "score-tick", round_tick_label(tick, step));
    }
    return;
  }
  const std::size_t bounds = chart.bars.size() + 1;
  const std::size_t every = (bounds + kMostLabelledBounds - 1) / kMostLabelledBounds;
  for (std::size_t i = 0; i < bounds; ++i) {
    const float bound = i < chart.bars.size() ? chart.bars[i].low : chart.bars.back().high;
    const double x = clamp_x(axis.x(bound));
    svg.line(x, kBase, x, kBase + kTickLength, "tick");
    // The last bound is always labelled, so the label just before it gives way when they would touch.
    const bool last = i + 1 == bounds;
    if (last || (i % every == 0 && bounds - 1 - i >= every)) {
      svg.text(x, kScoreLabels, "middle", "score-tick", bound_digits(bound, chart));
    }
  }
}

// 50 at the mean, 10 more or less for each standard deviation.
void draw_deviation_axis(Svg& svg, const ScoreAxis& axis, const Summary& summary) {
  svg.line(kLeft, kDeviationAxis, kRight, kDeviationAxis, "axis");
  svg.text(kLeft - 10, kDeviationLabels, "end", "axis-title", "偏差値");
  const double mean = summary.mean, sd = summary.sd;
  const bool spread = std::isfinite(sd) && sd > 0;
  for (int value = -50; value <= 150; value += 10) {
    if (!spread && value != 50) continue;
    const double score = mean + (value - 50) / 10.0 * sd;
    if (!axis.holds(score)) continue;
    const double x = axis.x(score);
    svg.line(x, kDeviationAxis - kTickLength, x, kDeviationAxis + kTickLength, "tick");
    svg.text(x, kDeviationLabels, "middle", "deviation-tick", std::to_string(value));
  }
}

void draw_cuts(Svg& svg, const std::vector<ChartCut>& cuts, const ScoreAxis& axis, const std::vector<LabelBox>& counts) {
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    if (!axis.holds(cuts[i].value)) continue;
    const double x = axis.x(cuts[i].value);
    svg.raw("<g class=\"cut\">");
    svg.line_around(x, kMarksTop, x, kBase, "cut-line", counts);
    // Both rows of labels stay clear of the lines, which begin at kMarksTop.
    svg.text(x, i % 2 == 0 ? kCutLabels : kCutLabels - 12, "middle", "cut-label", cuts[i].label);
    svg.raw("</g>");
  }
}

void draw_legend(Svg& svg, const Summary& summary, bool outline, bool cuts) {
  double x = kLeft;
  svg.rect(x, kLegend - 9, 14, 10, outline ? "legend-outline" : "block");
  svg.text(x + 18, kLegend, "start", "legend", outline ? "ブロックの人数 (輪郭)" : "ブロックの人数");
  x += 150;
  svg.line(x, kLegend - 4, x + 16, kLegend - 4, "mean");
  svg.text(x + 20, kLegend, "start", "legend", "平均点 " + fixed_digits(summary.mean, kMeanSdDecimals));
  x += 140;
  svg.rect(x, kLegend - 9, 14, 10, "sd-band");
  svg.text(x + 18, kLegend, "start", "legend",
           "平均点 ± 標準偏差 " + fixed_digits(summary.sd, kMeanSdDecimals));
  if (cuts) {
    x += 190;
    svg.line(x, kLegend - 4, x + 16, kLegend - 4, "cut-line");
    svg.text(x + 20, kLegend, "start", "legend", "区分の境");
  }
}

}  // namespace

std::string block_chart_svg(const BlockChart& chart, const Summary& summary, const std::vector<ChartCut>& cuts) {
  std::string out = "<svg class=\"blocks\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    svg_number(kWidth) + " " + svg_number(kHeight) + "\" role=\"img\">";
  Svg svg(out);
  const double low = chart.bars.empty() ? 0.0 : chart.bars.front().low;
  const double high = chart.bars.empty() ? 0.0 : chart.bars.back().high;
  if (!drawable_range(low, high)) {
    svg.text(kWidth / 2, kHeight / 2, "middle", "note", "この得点の範囲は図に描けません");
    out += "</svg>";
    return out;
  }
  const ScoreAxis axis{low, high, kLeft, kRight};
  std::int32_t largest = 0;
  for (const ChartBar& bar : chart.bars) largest = std::max(largest, bar.members);
  const double per_head = (kBase - kBarsTop) / std::max(largest, 1);

  const double mean = summary.mean, sd = summary.sd;
  if (std::isfinite(mean) && std::isfinite(sd)) {
    const double x1 = clamp_x(axis.x(mean - sd)), x2 = clamp_x(axis.x(mean + sd));
    svg.rect(x1, kMarksTop, x2 - x1, kBase - kMarksTop, "sd-band");
  }
  const std::vector<CountLabel> counts = count_labels(chart, axis, per_head);
  std::vector<LabelBox> count_boxes;
  for (const CountLabel& count : counts) count_boxes.push_back(count.box);
  draw_count_axis(svg, largest, per_head, count_boxes);
  if (chart.outline) {
    draw_outline(svg, chart, axis, per_head);
  } else {
    draw_bars(svg, chart, axis, per_head, counts);
  }
  if (axis.holds(mean)) {
    svg.line_around(axis.x(mean), kMarksTop, axis.x(mean), kBase, "mean", count_boxes);
    svg.text(axis.x(mean), kMeanLabel, "middle", "mean-label",
             "平均点 " + fixed_digits(summary.mean, kMeanSdDecimals));
  }
  draw_cuts(svg, cuts, axis, count_boxes);
  draw_score_axis(svg, chart, axis);
  draw_deviation_axis(svg, axis, summary);
  draw_legend(svg, summary, chart.outline, !cuts.empty());
  out += "</svg>";
  return out;
}

}  // namespace sd
