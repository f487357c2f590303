// The functions of libxlsxwriter and zlib that the workbook code calls,
// reached through tables. Where they are shared libraries, they are loaded
// only by a run that writes a workbook: each library a process loads costs
// its start-up a tenth of a millisecond or more, and libxlsxwriter brings a
// cryptography library with it whose loading costs more than a class's
// whole run. Where they are linked in (Windows, the fuzz targets), the
// tables hold the linked functions.
#pragma once

#include <xlsxwriter.h>
#include <zlib.h>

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

// inflateInit2 is a macro for inflateInit2_.
#define SD_ZLIB_FUNCTIONS(X) X(inflateInit2_) X(inflate) X(inflateEnd)

#define SD_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
struct XlsxWriterCalls {
  SD_XLSXWRITER_FUNCTIONS(SD_LIBRARY_POINTER)
};
struct ZlibCalls {
  SD_ZLIB_FUNCTIONS(SD_LIBRARY_POINTER)
};
#undef SD_LIBRARY_POINTER

// Each table, loading its library at the first call; nullptr, with
// `message` saying why, when the library or one of its functions cannot be
// found.
const XlsxWriterCalls* xlsxwriter_calls(std::string& message);
const ZlibCalls* zlib_calls(std::string& message);

}  // namespace sd
