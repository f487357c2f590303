/*
 * Turns tables into tab-separated lines; append_tsv_table writes the headings and then each row,
 * and every text goes through the same per-text conversion.
 */
#include "output/tables/tsv_rows.h"

#include <string_view>

#include "encoding/cp932_names.h"
#include "encoding/visible_name.h"

namespace sd {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool is_plain_ascii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes and every byte from 0x7F up fail this test, so a TAB, CR or LF inside a text
    // never takes the plain path.
    if (byte < 0x20 || byte >= 0x7F) return false;
  }
  return true;
}

void append_text(std::string& out, std::string_view utf8) {
  // Digits and plain words need no conversion.
  if (is_plain_ascii(utf8)) {
    out += utf8;
  } else {
    out += visible_name(cp932_from_utf8(utf8));
  }
}

}  // namespace

void append_tsv_headings(std::string& out, std::span<const std::string> headings) {
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (i > 0) out += '\t';
    append_text(out, headings[i]);
  }
  out += kLineEnd;
}

// A row of no cells, or of one empty cell, comes out as a bare CR LF, which tsv_tables reads as
// the empty row between tables.
void append_tsv_row(std::string& out, std::span<const Cell> cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += '\t';
    append_text(out, cells[i].text);
  }
  out += kLineEnd;
}

void append_tsv_table(std::string& out, const Table& table) {
  append_tsv_headings(out, table.headings);
  for (const Row& row : table.rows) append_tsv_row(out, row);
}

}  // namespace sd
