// A data file read as a table, the way class lists are exported from a
// spreadsheet: its encoding, its field separator, its rows and their fields,
// and the reading of one cell by the dialogue's own rules.
//
// Rows are the dialogue's lines (ended by LF; a CR is no line end) that hold
// something other than blanks and CRs. Fields are separated by commas, or by
// TABs (see scan_data_file); a field that starts with a double quote runs to
// the next lone quote, "" inside it standing for one quote, and never past
// its line's end. Blanks around a field are not part of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/byte_source.h"
#include "textio/data_line_reader.h"

namespace sd {

enum class DataEncoding { cp932, utf8 };

struct DataFileShape {
  DataEncoding encoding = DataEncoding::cp932;
  bool byte_order_mark = false;  // three bytes to drop before the first row
  char separator = ',';          // ',' or '\t'
};

// One pass over the whole data: UTF-8 when it begins with a byte-order mark,
// or when it holds bytes above 0x7F and all of it is well-formed UTF-8, else
// code page 932. TABs separate the fields when the first non-blank line that
// holds a comma or a TAB outside double quotes holds TABs and no comma.
DataFileShape scan_data_file(ByteSource& data);

// A cell's text is kept up to this many bytes (whole characters only):
// enough for any name or heading, and a bound on what one row can cost
// however long its fields are.
inline constexpr std::size_t kKeptCellBytes = 256;

// What one field gave.
struct CellReading {
  // The dialogue's reading of a line holding only the cell's text (full-width
  // digits, point, signs and blank read as ASCII): `value` for a score,
  // `error` for a rejected cell, `end_of_file` for a blank one. Left as
  // `end_of_file` when the value was not asked for.
  ReadOutcome outcome = ReadOutcome::end_of_file;
  float value = 0.0f;
  // The cell's own text without the quotes and the blanks (and CRs) around
  // it, cut at kKeptCellBytes, in the file's encoding. Empty unless asked for.
  std::string text;
};

// The rows of a data file of a known shape, one field at a time.
class RowScanner {
 public:
  // `data` is at its start; the byte-order mark, if any, is dropped here.
  RowScanner(ByteSource& data, const DataFileShape& shape);

  // Skips blank lines to the next row; false at the end of the data. Every
  // field of the row before is skipped.
  bool next_row();
  // The line of the current row, the first line being 1.
  std::int64_t line() const { return line_; }

  // Moves to the next field of the current row (the first call of a row
  // gives its first field); false when the row has no more.
  bool next_field();
  // Reads the current field to its end. A field read twice gives nothing
  // the second time.
  CellReading read_field(bool value, bool text);

 private:
  class CellSource;
  friend class CellSource;

  // The next character of the current field's content, up to 4 bytes, into
  // `out`; 0 at the field's end (which is then taken, and noted).
  std::size_t take_character(char* out);
  bool is_trimmed(int c) const { return c == ' ' || c == '\r' || (c == '\t' && separator_ != '\t'); }

  ByteSource& data_;
  DataEncoding encoding_;
  char separator_;
  std::int64_t line_ = 0;
  bool in_row_ = false;
  bool row_ended_ = true;     // the row's LF (or the end) has been taken
  bool more_fields_ = false;  // a field starts where the data stands
  bool field_open_ = false;   // next_field() gave a field not yet read to its end
  bool empty_field_ = false;  // the open field is one of the TABs before the row's first byte
  bool field_started_ = false;  // the blanks before the open field are behind
  bool quoted_ = false;
  std::int64_t pending_empty_fields_ = 0;  // TABs taken while looking for the row
};

// `cell`, a cell's text in the file's encoding, as code page 932: UTF-8
// characters that code page 932 lacks become '?', one each, as names are
// shown; TABs, CRs and other control bytes become blanks, so that the text
// fits in a cell of a tab-separated file.
std::string carried_text(std::string_view cell, DataEncoding encoding);

}  // namespace sd
