#include "output/page/chart_page.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "output/figures/figure_cells.h"
#include "output/page/box_plot.h"
#include "output/page/html_text.h"

namespace sd {

namespace {

// The columns of figure_headings() before the figures: the data file and the report.
constexpr std::size_t kNameHeadings = 2;

constexpr std::string_view kHeadBeforeTitle =
    "<!DOCTYPE html>\n"
    "<html lang=\"ja\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"score-dist\">\n"
    "<title>";

constexpr std::string_view kHeadAfterTitle =
    "</title>\n"
    "<style>\n"
    // A font with Japanese characters on Windows, macOS and Linux.
    "body { font-family: \"Yu Gothic\", \"YuGothic\", Meiryo, \"Hiragino Sans\", \"Hiragino Kaku Gothic ProN\","
    " \"Noto Sans CJK JP\", \"Noto Sans JP\", IPAGothic, \"IPAexGothic\", sans-serif;"
    " color: #000; background: #fff; margin: 1.5em auto; max-width: 60em; padding: 0 1em; }\n"
    "h1 { font-size: 1.5em; } h2 { font-size: 1.2em; margin: 0 0 0.4em; overflow-wrap: anywhere; }\n"
    "section { margin: 0 0 2.5em; }\n"
    "table { border-collapse: collapse; margin: 0.5em 0 1em; font-variant-numeric: tabular-nums; }\n"
    "th, td { border: 1px solid #666; padding: 0.15em 0.5em; }\n"
    "td.number { text-align: right; } th { background: #eee; font-weight: normal; }\n"
    // A long file name is cut short with an ellipsis; its cell's tooltip gives it whole.
    "td.name div { max-width: 11em; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }\n"
    "table.comparison, table.bands { font-size: 0.85em; }\n"
    // Headings break only where a band's label allows it, after its lower bound.
    "table.comparison th, table.bands td { white-space: nowrap; } table.bands th { word-break: keep-all; }\n"
    "table.frequency { margin-top: 0.8em; }\n"
    "svg { display: block; width: 100%; height: auto; font-size: 11px; }\n"
    "svg text { fill: #000; }\n"
    ".grid { stroke: #ccc; stroke-width: 0.5; }\n"
    ".axis { stroke: #000; stroke-width: 1; } .tick { stroke: #000; stroke-width: 0.8; }\n"
    ".block { fill: #8c8c8c; stroke: #000; stroke-width: 0.6; }\n"
    ".outline { fill: #bdbdbd; stroke: #000; stroke-width: 1.2; }\n"
    ".legend-outline { fill: #bdbdbd; stroke: #000; stroke-width: 1; }\n"
    ".sd-band { fill: #e8e8e8; stroke: none; }\n"
    ".mean { stroke: #000; stroke-width: 2; stroke-dasharray: 6 3; }\n"
    ".cut-line { stroke: #000; stroke-width: 1.2; stroke-dasharray: 1.5 2.5; }\n"
    ".whisker { stroke: #000; stroke-width: 1.2; }\n"
    ".quartile-box { fill: #d0d0d0; stroke: #000; stroke-width: 1; }\n"
    ".median { stroke: #000; stroke-width: 3; }\n"
    ".mean-mark { fill: #fff; stroke: #000; stroke-width: 1.5; }\n"
    ".note { font-style: italic; }\n"
    // A count stays readable where the mean line or a cut crosses it.
    ".count { paint-order: stroke; stroke: #fff; stroke-width: 3px; stroke-linejoin: round; }\n"
    ".axis-title, .class-name { font-weight: bold; }\n"
    "@page { size: A4 portrait; margin: 12mm; }\n"
    // Printed: the title with the overview (or the only class) on the first
    // page, then each class on a page of its own; no row split across pages.
    "@media print { body { margin: 0; max-width: none; font-size: 10pt; } h1 { margin: 0 0 0.4em; }"
    " section { margin: 0; } section.overview svg { max-height: 120mm; }"
    " section.class { break-before: page; page-break-before: always; }"
    " h1 + section.class { break-before: auto; page-break-before: auto; }"
    " section.class svg { max-height: 105mm; } table.frequency { font-size: 9pt; }"
    " tr { break-inside: avoid; page-break-inside: avoid; } h2 { break-after: avoid; page-break-after: avoid; } }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<h1>";

constexpr std::string_view kTail = "</body>\n</html>\n";

void append_cell(std::string& out, std::string_view tag, std::string_view css_class, std::string_view text) {
  out += '<';
  out += tag;
  if (!css_class.empty()) {
    out += " class=\"";
    out += css_class;
    out += '"';
  }
  out += '>';
  append_escaped(out, text);
  out += "</";
  out += tag;
  out += '>';
}

// A file name in one line, cut short with an ellipsis when long, whole in its tooltip.
void append_name_cell(std::string& out, std::string_view name) {
  out += "<td class=\"name\"><div title=\"";
  append_escaped(out, name);
  out += "\">";
  append_escaped(out, name);
  out += "</div></td>";
}

void append_figure_heading_cells(std::string& out) {
  const std::vector<std::string> headings = figure_headings();
  for (std::size_t i = kNameHeadings; i < headings.size(); ++i) append_cell(out, "th", "", headings[i]);
}

void append_figure_cells(std::string& out, const ClassFigures& figures) {
  for (const Cell& cell : figure_cells(figures)) append_cell(out, "td", "number", cell.text);
}

// A band's heading, which may break after "以上" ("40以上 / 60未満") and nowhere else.
void append_band_heading(std::string& out, const std::string& label) {
  constexpr std::string_view kFrom = "以上";
  std::string heading = escaped(label);
  const std::size_t from = heading.find(kFrom);
  const std::size_t upper = from == std::string::npos ? from : from + kFrom.size();
  if (upper < heading.size() && heading.find_first_of("-0123456789", upper) == upper) heading.insert(upper, "<wbr>");
  out += "<th>";
  out += heading;
  out += "</th>";
}

// Columns [first, last) of the overview's table.
struct Columns {
  std::size_t first;
  std::size_t last;
};

// A row of the overview's tables, of the columns of `parts` in turn. Names
// of a class fit one line, whole in their tooltip; an empty cell among the
// names (the report of a row of all classes) is an empty name.
void append_overview_row(std::string& out, const ChartOverview& overview, std::size_t row,
                         std::initializer_list<Columns> parts) {
  const Row& cells = overview.table.rows[row];
  const bool all = row >= overview.class_rows;
  const std::size_t first_figure = overview.name_columns + 1;  // after the report's name
  out += all ? "<tr class=\"all\">" : "<tr>";
  for (const Columns& part : parts) {
    for (std::size_t c = part.first; c < part.last && c < cells.size(); ++c) {
      const Cell& cell = cells[c];
      if (cell.is_number() || (cell.kind == Cell::Kind::empty && c >= first_figure)) {
        append_cell(out, "td", "number", cell.text);
      } else if (all) {
        append_cell(out, "td", "name", cell.text);
      } else {
        append_name_cell(out, cell.text);
      }
    }
  }
  out += "</tr>\n";
}

// The comparison table without its band columns.
void append_comparison_table(std::string& out, const ChartOverview& overview) {
  const std::vector<std::string>& headings = overview.table.headings;
  const std::size_t bands = std::min(overview.first_band_column, headings.size());
  out += "<table class=\"comparison\">\n<thead><tr>";
  for (std::size_t c = 0; c < bands; ++c) append_cell(out, "th", "", headings[c]);
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t row = 0; row < overview.table.rows.size(); ++row) append_overview_row(out, overview, row, {{0, bands}});
  out += "</tbody>\n</table>\n";
}

// The grade bands in a table of their own, under the figures: each row's
// names, each band's count, then each band's share, headed by the band.
void append_band_table(std::string& out, const ChartOverview& overview) {
  const std::vector<std::string>& headings = overview.table.headings;
  out += "<table class=\"bands\">\n<thead><tr>";
  for (std::size_t c = 0; c < overview.name_columns && c < headings.size(); ++c) append_cell(out, "th", "", headings[c]);
  for (std::size_t c = overview.first_band_column; c < headings.size(); ++c) append_band_heading(out, headings[c]);
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t row = 0; row < overview.table.rows.size(); ++row)
    append_overview_row(out, overview, row, {{0, overview.name_columns}, {overview.first_band_column, headings.size()}});
  out += "</tbody>\n</table>\n";
}

// Table 1 of the frequency table file.
void append_frequency_table(std::string& out, const Table& table) {
  out += "<table class=\"frequency\">\n<thead><tr>";
  for (const std::string& heading : table.headings) append_cell(out, "th", "", heading);
  out += "</tr></thead>\n<tbody>\n";
  for (const Row& row : table.rows) {
    out += "<tr>";
    for (std::size_t j = 0; j < row.size(); ++j) append_cell(out, "td", j == 0 ? "" : "number", row[j].text);
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

void append_overview(std::string& out, const ChartPageContent& content) {
  out += "<section class=\"overview\">\n<h2>クラスごとの分布</h2>\n";
  std::vector<BoxPlotRow> rows;
  for (const ChartClass& c : content.classes)
    rows.push_back({c.subject.empty() ? c.data_name : c.data_name + " " + c.subject, c.figures.summary, c.figures.quartiles});
  out += box_plot_svg(rows);
  out += "\n<p class=\"legend\">箱は第1四分位から第3四分位まで、太い縦線は中央値、◇は平均点、"
         "ひげは最低点から最高点まで。</p>\n";
  const ChartOverview& overview = *content.overview;
  append_comparison_table(out, overview);
  if (overview.first_band_column < overview.table.headings.size()) append_band_table(out, overview);
  out += "</section>\n";
}

void append_class(std::string& out, const ChartClass& c, const std::vector<ChartCut>& cuts) {
  out += "<section class=\"class\">\n<h2>";
  append_escaped(out, c.data_name);
  if (!c.subject.empty()) {
    out += " ";
    append_escaped(out, c.subject);
  }
  out += "</h2>\n<p class=\"report-name\">得点分布ファイル: ";
  append_escaped(out, c.report_name);
  out += "</p>\n<table class=\"summary\">\n<thead><tr>";
  append_figure_heading_cells(out);
  out += "</tr></thead>\n<tbody><tr>";
  append_figure_cells(out, c.figures);
  out += "</tr></tbody>\n</table>\n";
  out += block_chart_svg(c.chart, c.figures.summary, cuts);
  out += "\n";
  // Examinees that no bar holds are said, never silently missing.
  if (c.figures.outside > 0) {
    out += "<p class=\"outside\">範囲外: ";
    out += std::to_string(c.figures.outside);
    out += " 人 (得点幅の外か、数でない得点で、どのブロックにも入りません)</p>\n";
  }
  if (c.frequency) append_frequency_table(out, *c.frequency);
  out += "</section>\n";
}

constexpr std::string_view kMark = "<meta name=\"generator\" content=\"score-dist\">";

}  // namespace

bool is_chart_page(std::string_view first_bytes) { return first_bytes.find(kMark) != std::string_view::npos; }

std::string chart_page(const ChartPageContent& content) {
  std::string out(kHeadBeforeTitle);
  append_escaped(out, content.title);
  out += kHeadAfterTitle;
  append_escaped(out, content.title);
  out += "</h1>\n";
  if (content.overview) append_overview(out, content);
  for (const ChartClass& c : content.classes) append_class(out, c, content.cuts);
  out += kTail;
  return out;
}

}  // namespace sd
