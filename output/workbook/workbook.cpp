#include "output/workbook/workbook.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include <xlsxwriter.h>

#include "encoding/utf8_text.h"
#include "output/workbook/cell_number.h"
#include "output/workbook/sheet_names.h"

namespace sd {

namespace {

// A fixed document time (2000-01-01 00:00:00 UTC), so that the same content
// gives the same bytes.
constexpr time_t kDocumentTime = 946684800;
constexpr const char* kMarkProperty = "generator";
constexpr const char* kMarkValue = "score-dist";

constexpr uint8_t kPaperA4 = 9;

constexpr lxw_color_t kBarFill = 0x4472C4;
constexpr lxw_color_t kBarBorder = 0x1F3864;

// The longest text of a cell, and of a table's heading, in UTF-16 code units.
constexpr std::size_t kLongestCellText = 32767;
constexpr std::size_t kLongestHeading = 255;

// Column widths, in the spreadsheet's character units.
constexpr double kNarrowestColumn = 8.0;
constexpr double kWidestColumn = 40.0;

// `text` (any bytes) as text that XML holds: well-formed UTF-8 with each
// control character but tab and line feed, and each noncharacter that XML
// forbids, as U+FFFD; cut to the longest text a cell holds.
std::string sheet_text(std::string_view bytes) {
  const std::string text = valid_utf8(bytes);
  std::string out;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t length = utf8_sequence_length(rest);
    const std::string_view sequence = rest.substr(0, length);
    const unsigned char first = static_cast<unsigned char>(sequence[0]);
    const bool control = length == 1 && first < 0x20 && first != '\t' && first != '\n';
    const bool nonchar = sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
    out += control || nonchar ? std::string_view("\xEF\xBF\xBD") : sequence;
    rest.remove_prefix(length);
  }
  return out.size() > kLongestCellText ? cut_to_units(out, kLongestCellText) : out;
}

// The width a text takes in a column: wide (East Asian) characters count twice.
double display_width(std::string_view text) {
  double width = 0.0;
  while (!text.empty()) {
    const std::size_t length = std::max<std::size_t>(utf8_sequence_length(text), 1);
    width += length >= 3 ? 2.0 : 1.0;
    text.remove_prefix(length);
  }
  return width;
}

// Above this many cells a workbook is streamed, when it has few enough sheets.
constexpr std::size_t kMostCellsHeld = 1000000;
constexpr std::size_t kMostSheetsStreamed = 500;
// A zip file without ZIP64 records holds at most 65,535 entries, of 4 GiB
// each at most: a class's sheet takes up to 5 (its sheet, chart, drawing and
// their relations), and a streamed workbook may have larger parts.
constexpr std::size_t kMostEntriesWithoutZip64 = 65535;
constexpr std::size_t kEntriesForEachSheet = 5;
constexpr std::size_t kEntriesOfEveryWorkbook = 16;

std::size_t cells_of(const Table& table) {
  std::size_t cells = table.headings.size();
  for (const Row& row : table.rows) cells += row.size();
  return cells;
}

bool needs_zip64(const WorkbookContent& content) {
  const std::size_t sheets = content.classes.size() + 1;
  return workbook_streamed(content) ||
         sheets > (kMostEntriesWithoutZip64 - kEntriesOfEveryWorkbook) / kEntriesForEachSheet;
}

WorkbookFailure failure_of(lxw_error error) {
  switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return WorkbookFailure::memory;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return WorkbookFailure::files;
    default: return WorkbookFailure::parts;
  }
}

// The writing of one workbook: the library's objects, the texts they point
// to (kept until the workbook is closed), the parts made and the first error met.
class WorkbookWriter {
 public:
  // The library keeps the parts in temporary files of `folder` (on POSIX
  // systems unlinked at once, on Windows removed as they are closed).
  WorkbookWriter(const WorkbookContent& content, const std::string& path, const std::string& folder)
      : content_(content), folder_(folder), streamed_(workbook_streamed(content)) {
    lxw_workbook_options options{};
    options.constant_memory = streamed_ ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = folder_.data();
    options.use_zip64 = needs_zip64(content) ? LXW_TRUE : LXW_FALSE;
    workbook_ = workbook_new_opt(path.c_str(), &options);
  }
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;
  ~WorkbookWriter() {
    if (workbook_ != nullptr) lxw_workbook_free(workbook_);
  }

  bool write(std::vector<std::string>& parts, WorkbookFailure& failure) {
    if (workbook_ == nullptr) {
      failure = WorkbookFailure::files;
      return false;
    }
    set_properties();
    std::vector<std::string> stems;
    for (const WorkbookClass& sheet : content_.classes) stems.push_back(sheet.name);
    const std::string overview_name = overview_sheet_name();
    const std::vector<std::string> names = unique_sheet_names(stems, {overview_name});
    write_overview(overview_name);
    for (std::size_t i = 0; i < content_.classes.size() && error_ == LXW_NO_ERROR; ++i)
      write_class(content_.classes[i], names[i]);
    if (error_ != LXW_NO_ERROR) {
      failure = failure_of(error_);
      return false;
    }
    lxw_workbook* workbook = std::exchange(workbook_, nullptr);
    const lxw_error closed = workbook_close(workbook);  // frees the workbook in every case
    if (closed != LXW_NO_ERROR) {
      failure = failure_of(closed);
      return false;
    }
    parts = made_parts();
    return true;
  }

 private:
  // A text that lives as long as the workbook.
  char* kept(std::string_view text) {
    texts_.emplace_back(sheet_text(text));
    return texts_.back().data();
  }

  void check(lxw_error error, const char*) {
    if (error != LXW_NO_ERROR && error_ == LXW_NO_ERROR) error_ = error;
  }

  // The parts every workbook has, and those of its sheets, charts and tables.
  std::vector<std::string> made_parts() const {
    std::vector<std::string> parts = {"[Content_Types].xml", "_rels/.rels",        "docProps/app.xml",
                                      "docProps/core.xml",   "docProps/custom.xml", "xl/workbook.xml",
                                      "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/theme/theme1.xml"};
    for (std::size_t i = 1; i <= sheets_; ++i) parts.push_back("xl/worksheets/sheet" + std::to_string(i) + ".xml");
    for (std::size_t i = 1; i <= charts_; ++i) parts.push_back("xl/charts/chart" + std::to_string(i) + ".xml");
    for (std::size_t i = 1; i <= tables_; ++i) parts.push_back("xl/tables/table" + std::to_string(i) + ".xml");
    return parts;
  }
  void check_made(const void* made, const char* what) {
    if (made == nullptr) check(LXW_ERROR_MEMORY_MALLOC_FAILED, what);
  }

  void set_properties() {
    properties_.title = kept("得点分布");
    properties_.created = kDocumentTime;
    check(workbook_set_properties(workbook_, &properties_), "the document properties");
    // The mark by which a later run knows the file for one of this program's.
    check(workbook_set_custom_property_string(workbook_, kMarkProperty, kMarkValue), "the program's mark");
  }

  // One format for each number format and weight, made once.
  lxw_format* format(const std::string& number_format, bool bold) {
    const auto key = std::make_pair(number_format, bold);
    const auto found = formats_.find(key);
    if (found != formats_.end()) return found->second;
    lxw_format* made = nullptr;
    if (!number_format.empty() || bold) {
      made = workbook_add_format(workbook_);
      check_made(made, "a cell format");
      if (made != nullptr && !number_format.empty()) format_set_num_format(made, kept(number_format));
      if (made != nullptr && bold) format_set_bold(made);
    }
    formats_.emplace(key, made);
    return made;
  }

  void write_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, std::string_view text, bool bold) {
    if (text.empty()) {
      if (bold) check(worksheet_write_blank(sheet, row, column, format("", true)), "a blank cell");
      return;
    }
    check(worksheet_write_string(sheet, row, column, kept(text), format("", bold)), "a text cell");
  }

  void write_cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const Cell& cell, bool bold) {
    const std::optional<CellNumber> number = cell.is_number() ? cell_number(cell.text) : std::nullopt;
    if (number) {
      check(worksheet_write_number(sheet, row, column, number->value, format(number->format, bold)), "a number cell");
    } else {
      write_text(sheet, row, column, cell.text, bold);
    }
    widen(sheet, column, cell.text);
  }

  // Headings in bold, then the rows; the number of rows written.
  lxw_row_t write_table(lxw_worksheet* sheet, lxw_row_t first_row, const Table& table) {
    for (std::size_t c = 0; c < table.headings.size(); ++c) {
      write_text(sheet, first_row, static_cast<lxw_col_t>(c), table.headings[c], true);
      widen(sheet, static_cast<lxw_col_t>(c), table.headings[c]);
    }
    lxw_row_t row = first_row + 1;
    for (const Row& cells : table.rows) {
      for (std::size_t c = 0; c < cells.size(); ++c) write_cell(sheet, row, static_cast<lxw_col_t>(c), cells[c], false);
      ++row;
    }
    return row - first_row;
  }

  void widen(lxw_worksheet* sheet, lxw_col_t column, std::string_view text) {
    double& width = widths_[sheet][column];
    width = std::max(width, std::min(display_width(text) + 1.0, kWidestColumn));
  }

  void set_widths(lxw_worksheet* sheet) {
    for (const auto& [column, width] : widths_[sheet])
      check(worksheet_set_column(sheet, column, column, std::max(width, kNarrowestColumn), nullptr), "a column width");
  }

  // A sheet printed across the width of a landscape page, so that its table
  // and the chart beside it stay together.
  lxw_worksheet* add_sheet(const std::string& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, kept(name));
    check_made(sheet, "a sheet");
    if (sheet == nullptr) return nullptr;
    ++sheets_;
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, kPaperA4);
    worksheet_fit_to_pages(sheet, 1, 0);
    return sheet;
  }

  void write_overview(const std::string& name) {
    const WorkbookOverview& overview = content_.overview;
    lxw_worksheet* sheet = add_sheet(name);
    if (sheet == nullptr) return;
    const std::size_t columns = std::max<std::size_t>(overview.headings.size(), 1);
    for (std::size_t c = 0; c < overview.headings.size(); ++c) {
      write_text(sheet, 0, static_cast<lxw_col_t>(c), overview.headings[c], true);
      widen(sheet, static_cast<lxw_col_t>(c), overview.headings[c]);
    }
    lxw_row_t row = 1;
    for (const Row& cells : overview.classes) {
      for (std::size_t c = 0; c < cells.size(); ++c) write_cell(sheet, row, static_cast<lxw_col_t>(c), cells[c], false);
      ++row;
    }
    const lxw_row_t last_class_row = row - 1;
    if (overview.all) {
      for (std::size_t c = 0; c < overview.all->size(); ++c)
        write_cell(sheet, row, static_cast<lxw_col_t>(c), (*overview.all)[c], true);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // The filter covers the classes, so that sorting them leaves the row for
    // all classes below them.
    check(worksheet_autofilter(sheet, 0, 0, last_class_row, static_cast<lxw_col_t>(columns - 1)), "the filter");
    set_widths(sheet);
    // The chart below the table, where it is printed with it however many
    // band columns the table has.
    if (!overview.classes.empty()) insert_overview_chart(sheet, name, last_class_row, last_class_row + 3);
  }

  void insert_overview_chart(lxw_worksheet* sheet, const std::string& name, lxw_row_t last_row, lxw_row_t at_row) {
    const WorkbookOverview& overview = content_.overview;
    const bool bands = !overview.band_share_columns.empty();
    lxw_chart* chart = workbook_add_chart(workbook_, bands ? LXW_CHART_BAR_STACKED_PERCENT : LXW_CHART_COLUMN);
    check_made(chart, "the overview chart");
    if (chart == nullptr) return;
    char* sheet_name = kept(name);
    const lxw_col_t name_column = static_cast<lxw_col_t>(overview.name_column);
    const std::vector<std::size_t> value_columns =
        bands ? overview.band_share_columns : std::vector<std::size_t>{overview.mean_column};
    for (std::size_t column : value_columns) {
      lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
      check_made(series, "a chart series");
      if (series == nullptr) return;
      const lxw_col_t value_column = static_cast<lxw_col_t>(column);
      chart_series_set_categories(series, sheet_name, 1, name_column, last_row, name_column);
      chart_series_set_values(series, sheet_name, 1, value_column, last_row, value_column);
      chart_series_set_name_range(series, sheet_name, 0, value_column);
    }
    const auto heading = [&](std::size_t column) -> std::string {
      return column < overview.headings.size() ? overview.headings[column] : std::string();
    };
    // In a bar chart the library's x axis is the horizontal one, of the
    // values; the classes go down the vertical y axis.
    if (bands) {
      chart_title_set_name(chart, kept("評価帯の割合"));
      chart_axis_set_reverse(chart->y_axis);  // the first class at the top, as in the table
      chart_axis_set_name(chart->y_axis, kept(heading(overview.name_column)));
      chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    } else {
      chart_title_set_name(chart, kept(heading(overview.mean_column)));
      chart_axis_set_name(chart->x_axis, kept(heading(overview.name_column)));
      chart_axis_set_name(chart->y_axis, kept(heading(overview.mean_column)));
      chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    }
    lxw_chart_options options{};
    // Taller for many classes, so that each keeps a readable bar.
    options.x_scale = 1.5;
    options.y_scale = std::max(1.0, static_cast<double>(last_row) / 12.0);
    check(worksheet_insert_chart_opt(sheet, at_row, 0, chart, &options), "the overview chart");
    ++charts_;
  }

  void write_class(const WorkbookClass& data, const std::string& name) {
    lxw_worksheet* sheet = add_sheet(name);
    if (sheet == nullptr) return;
    lxw_row_t row = 0;
    for (const WorkbookFigure& figure : data.summary) {
      write_text(sheet, row, 0, figure.label, true);
      widen(sheet, 0, figure.label);
      write_cell(sheet, row, 1, figure.value, false);
      ++row;
    }
    if (row > 0) ++row;
    const lxw_row_t frequency_row = row;
    row += write_table(sheet, row, data.frequency) + 1;
    write_table(sheet, row, data.score_histogram);
    row += static_cast<lxw_row_t>(data.score_histogram.rows.size()) + 2;
    if (data.students) add_students(sheet, row, *data.students);
    set_widths(sheet);
    if (data.block_rows > 0 && data.block_rows <= data.frequency.rows.size()) {
      const lxw_col_t beside = static_cast<lxw_col_t>(std::max<std::size_t>(data.frequency.headings.size(), 2) + 1);
      insert_histogram(sheet, name, data, frequency_row, beside);
    }
  }

  void insert_histogram(lxw_worksheet* sheet, const std::string& name, const WorkbookClass& data,
                        lxw_row_t heading_row, lxw_col_t at_column) {
    lxw_chart* chart = workbook_add_chart(workbook_, LXW_CHART_COLUMN);
    check_made(chart, "a histogram");
    if (chart == nullptr) return;
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    check_made(series, "a histogram series");
    if (series == nullptr) return;
    char* sheet_name = kept(name);
    const lxw_row_t first = heading_row + 1;
    const lxw_row_t last = heading_row + static_cast<lxw_row_t>(data.block_rows);
    const lxw_col_t classes = static_cast<lxw_col_t>(data.class_column);
    const lxw_col_t counts = static_cast<lxw_col_t>(data.count_column);
    chart_series_set_categories(series, sheet_name, first, classes, last, classes);
    chart_series_set_values(series, sheet_name, first, counts, last, counts);
    chart_series_set_name_range(series, sheet_name, heading_row, counts);
    chart_series_set_labels(series);
    // Without gaps the columns touch, as a histogram's do; a border keeps them apart.
    lxw_chart_fill fill{};
    fill.color = kBarFill;
    chart_series_set_fill(series, &fill);
    lxw_chart_line border{};
    border.color = kBarBorder;
    chart_series_set_line(series, &border);
    chart_set_series_gap(chart, 0);
    chart_title_set_name(chart, kept(name));
    chart_axis_set_name(chart->x_axis, kept("得点"));
    chart_axis_set_name(chart->y_axis, kept("人数"));
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    check(worksheet_insert_chart(sheet, heading_row, at_column, chart), "a histogram");
    ++charts_;
  }

  // The per-student table as a spreadsheet table with filters. A table
  // needs headings that differ and at least one row.
  void add_students(lxw_worksheet* sheet, lxw_row_t heading_row, const Table& students) {
    std::size_t columns = students.headings.size();
    for (const Row& cells : students.rows) columns = std::max(columns, cells.size());
    if (columns == 0) return;
    std::vector<std::string> headings;
    std::map<std::string, int> seen;
    for (std::size_t c = 0; c < columns; ++c) {
      std::string heading =
          c < students.headings.size() ? cut_to_units(sheet_text(students.headings[c]), kLongestHeading - 8) : "";
      if (heading.empty()) heading = "列" + std::to_string(c + 1);
      // Headings differ without regard to case, as the spreadsheet compares them.
      std::string unique = heading;
      for (int n = 2; seen.count(folded_name(unique)) > 0; ++n) unique = heading + std::to_string(n);
      seen.emplace(folded_name(unique), 0);
      headings.push_back(unique);
    }
    column_options_.emplace_back(columns);
    std::vector<lxw_table_column>& options = column_options_.back();
    column_pointers_.emplace_back();
    std::vector<lxw_table_column*>& pointers = column_pointers_.back();
    for (std::size_t c = 0; c < columns; ++c) {
      options[c] = lxw_table_column{};
      options[c].header = kept(headings[c]);
      options[c].header_format = format("", true);
      pointers.push_back(&options[c]);
      widen(sheet, static_cast<lxw_col_t>(c), headings[c]);
    }
    pointers.push_back(nullptr);
    if (streamed_) {
      for (std::size_t c = 0; c < columns; ++c) write_text(sheet, heading_row, static_cast<lxw_col_t>(c), headings[c], true);
    }
    lxw_row_t row = heading_row + 1;
    for (const Row& cells : students.rows) {
      for (std::size_t c = 0; c < cells.size(); ++c) write_cell(sheet, row, static_cast<lxw_col_t>(c), cells[c], false);
      ++row;
    }
    const lxw_row_t last_row = std::max(row - 1, heading_row + 1);
    if (streamed_) {
      check(worksheet_autofilter(sheet, heading_row, 0, last_row, static_cast<lxw_col_t>(columns - 1)),
            "the per-student filter");
      return;
    }
    lxw_table_options table{};
    table.columns = pointers.data();
    table.style_type = LXW_TABLE_STYLE_TYPE_LIGHT;
    table.style_type_number = 9;
    check(worksheet_add_table(sheet, heading_row, 0, last_row, static_cast<lxw_col_t>(columns - 1), &table),
          "the per-student table");
    ++tables_;
  }

  const WorkbookContent& content_;
  std::string folder_;
  bool streamed_;
  lxw_workbook* workbook_ = nullptr;
  std::size_t sheets_ = 0, charts_ = 0, tables_ = 0;
  lxw_doc_properties properties_{};
  std::deque<std::string> texts_;
  std::map<std::pair<std::string, bool>, lxw_format*> formats_;
  std::map<lxw_worksheet*, std::map<lxw_col_t, double>> widths_;
  std::deque<std::vector<lxw_table_column>> column_options_;
  std::deque<std::vector<lxw_table_column*>> column_pointers_;
  lxw_error error_ = LXW_NO_ERROR;
};

}  // namespace

std::string overview_sheet_name() { return "一覧"; }

bool workbook_streamed(const WorkbookContent& content) {
  std::size_t cells = content.overview.headings.size() + content.overview.classes.size() * content.overview.headings.size();
  for (const WorkbookClass& sheet : content.classes) {
    cells += sheet.summary.size() * 2 + cells_of(sheet.frequency) + cells_of(sheet.score_histogram);
    if (sheet.students) cells += cells_of(*sheet.students);
  }
  return cells > kMostCellsHeld && content.classes.size() + 1 <= kMostSheetsStreamed;
}

bool write_workbook(const WorkbookContent& content, const std::string& path, const std::string& folder,
                    std::vector<std::string>& parts, WorkbookFailure& failure) {
  WorkbookWriter writer(content, path, folder);
  return writer.write(parts, failure);
}

}  // namespace sd
