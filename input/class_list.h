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
#include <vector>

#include "platform/byte_source.h"

namespace sd {

enum class DataEncoding { cp932, utf8 };

struct DataFileShape {
  DataEncoding encoding = DataEncoding::cp932;
  bool byte_order_mark = false;  // three bytes to drop before the first row
  char separator = ',';          // ',' or '\t'
};

// One pass over the data, which stops once nothing that follows can change
// the answer (soon, for most code page 932 files): UTF-8 when it begins with
// a byte-order mark, or when it holds bytes above 0x7F and all of it is
// well-formed UTF-8, else code page 932. TABs separate the fields when the
// first line that holds a comma, or a TAB after its first byte, outside
// double quotes holds TABs and no comma.
DataFileShape scan_data_file(ByteSource& data);

// A cell's text is kept up to this many bytes (whole characters only):
// enough for any name or heading, and a bound on what one row can cost
// however long its fields are.
inline constexpr std::size_t kKeptCellBytes = 256;

// A cell gives this many scores at most (the dialogue's reading of one line
// can give several, as "5\r\r7" does); more only tell that there were more.
inline constexpr std::size_t kMostScoresInCell = 10000;

// Reads of one cell in order: some rejections, then a score or the cell's end.
struct CellRun {
  std::int64_t rejections = 0;
  bool scored = false;
  float score = 0.0f;
};

// What one field gave.
struct CellReading {
  // The dialogue's reading of a line holding only the cell's text (full-width
  // digits, point, signs and blank read as ASCII), read after read as the
  // dialogue reads a file: a rejected repeat count stops right after its
  // asterisk, and a CR pair ends a score's line. A cell at the very end of
  // the data with no LF after it is read without one, as the dialogue reads
  // a last line. Empty unless the value was asked for.
  std::vector<CellRun> runs;
  bool more_scores = false;  // scores past kMostScoresInCell were left out
  // Nothing but blanks and CRs (the full-width blank read as one).
  bool blank = true;
  // The cell's own text without the quotes and the blanks (and CRs) around
  // it, cut at kKeptCellBytes, in the file's encoding. Empty unless asked for.
  std::string text;

  bool is_number() const {
    for (const CellRun& run : runs)
      if (run.scored) return true;
    return false;
  }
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
  // Reads the current field to its end into `reading` (emptied first, its
  // memory kept): as numbers with `value`, as text with `text`. A field read
  // twice gives nothing the second time.
  void read_field(CellReading& reading, bool value, bool text);
  CellReading read_field(bool value, bool text) {
    CellReading reading;
    read_field(reading, value, text);
    return reading;
  }

 private:
  class CellSource;
  friend class CellSource;

  // Takes the rest of the current field, keeping nothing.
  void skip_field();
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
  bool at_data_end_ = false;  // the last field ended with the data, not with a LF or separator
  std::int64_t pending_empty_fields_ = 0;  // TABs taken while looking for the row
};

// `cell`, a cell's text in the file's encoding, as code page 932: UTF-8
// characters that code page 932 lacks become '?', one each, as names are
// shown; TABs, CRs and other control bytes become blanks, so that the text
// fits in a cell of a tab-separated file.
std::string carried_text(std::string_view cell, DataEncoding encoding);
// A cell as the UTF-8 outputs show it, as it was typed (𠮷 included): each
// byte that starts no character of the file's encoding as U+FFFD, and each
// control character as a space.
std::string unicode_text(std::string_view cell, DataEncoding encoding);

}  // namespace sd
