// The functions of libxlsxwriter that the workbook writer calls, reached
// through one table. Where the library is a shared one, it is loaded only
// when a workbook is to be written: it brings a cryptography library with
// it whose loading would cost more than a whole run of a class without a
// workbook. Where it is linked in (Windows, the fuzz targets), the table
// holds the linked functions.
#pragma once

#include <xlsxwriter.h>

#include <string>

namespace sd {

#define SD_XLSXWRITER_FUNCTIONS(X)                                                                   \
  X(workbook_new) X(workbook_close) X(lxw_workbook_free) X(lxw_strerror) X(workbook_set_properties) \
  X(workbook_set_custom_property_string) X(workbook_add_format) X(workbook_add_worksheet)           \
  X(workbook_add_chart) X(format_set_num_format) X(format_set_bold) X(worksheet_write_string)       \
  X(worksheet_write_number) X(worksheet_write_blank) X(worksheet_set_column)                        \
  X(worksheet_set_landscape) X(worksheet_set_paper) X(worksheet_fit_to_pages)                       \
  X(worksheet_freeze_panes) X(worksheet_autofilter) X(worksheet_insert_chart)                       \
  X(worksheet_insert_chart_opt) X(worksheet_add_table) X(chart_add_series)                          \
  X(chart_series_set_categories) X(chart_series_set_values) X(chart_series_set_name_range)          \
  X(chart_series_set_labels) X(chart_series_set_fill) X(chart_series_set_line)                      \
  X(chart_set_series_gap) X(chart_title_set_name) X(chart_axis_set_name) X(chart_axis_set_reverse)  \
  X(chart_legend_set_position)

struct XlsxWriterCalls {
#define SD_XLSXWRITER_POINTER(name) decltype(&::name) name = nullptr;
  SD_XLSXWRITER_FUNCTIONS(SD_XLSXWRITER_POINTER)
#undef SD_XLSXWRITER_POINTER
};

// The table, loading the library at the first call; nullptr, with `message`
// saying why, when the library or one of its functions cannot be found.
const XlsxWriterCalls* xlsxwriter_calls(std::string& message);

}  // namespace sd
