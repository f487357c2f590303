/*
 * Packs a class list's rows into byte strings so they can be replayed later without reading the
 * data file again. `lines_` holds, for each row, the step from the previous row's line and then
 * every identifying cell as length-prefixed text. `cells_` holds one string per score column, with
 * each row's cell led by a tag byte. `reset` must run first, because it sizes `cells_`. `for_each`
 * decodes `lines_` and one column's string in step, so it depends on each row adding its line,
 * then `id_columns_` identifying cells, then one cell in every column.
 */
#include "input/class_rows.h"

namespace sd {

namespace {

// What a kept cell is, in its first byte.
enum CellTag : unsigned char {
  kBlankCell = 0,
  kOneScore = 1,  // one score and no rejection: most cells
  kReads = 2,     // its text's size and text, the number of reads, and each read
};

// Numbers as 7 bits a byte, low bits first, so that most take one byte.
void put_number(std::string& out, std::uint64_t number) {
  // Example: 300 is written as 0xAC (the low seven bits 0x2C plus the continuation bit), then
  // 0x02.
  while (number >= 0x80) {
    out.push_back(static_cast<char>((number & 0x7F) | 0x80));
    number >>= 7;
  }
  out.push_back(static_cast<char>(number));
}

std::uint64_t get_number(std::string_view bytes, std::size_t& at) {
  std::uint64_t number = 0;
  for (int shift = 0;; shift += 7) {
    // Reads until a byte below 0x80 and leaves `at` one past it.
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    number |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return number;
  }
}

void put_text(std::string& out, std::string_view text) {
  put_number(out, text.size());
  out.append(text);
}

std::string_view get_text(std::string_view bytes, std::size_t& at) {
  const auto size = static_cast<std::size_t>(get_number(bytes, at));
  const std::string_view text = bytes.substr(at, size);
  at += size;
  return text;
}

}  // namespace

void ClassRows::reset(std::size_t id_columns, std::size_t subjects) {
  id_columns_ = id_columns;
  rows_ = 0;
  last_line_ = 0;
  lines_.clear();
  cells_.assign(subjects, std::string());
}

void ClassRows::add_line(std::int64_t line) {
  // Only the difference from the last line is stored, so rows on consecutive lines take one byte
  // each.
  put_number(lines_, static_cast<std::uint64_t>(line - last_line_));
  last_line_ = line;
  ++rows_;
}

void ClassRows::add_id_cell(std::string_view text) { put_text(lines_, text); }

void ClassRows::add_score_cell(std::size_t subject, const CellReading& cell, DataEncoding encoding) {
  std::string& out = cells_.at(subject);
  if (cell.blank) {
    out.push_back(static_cast<char>(kBlankCell));
    return;
  }
  // A single scored read with no rejections shrinks to the tag alone; `for_each` rebuilds it as
  // one run {0, true}.
  if (cell.runs.size() == 1 && cell.runs.front().scored && cell.runs.front().rejections == 0) {
    out.push_back(static_cast<char>(kOneScore));
    return;
  }
  out.push_back(static_cast<char>(kReads));
  bool rejected = false;
  for (const CellRun& run : cell.runs) rejected = rejected || run.rejections > 0;
  // The text is shown only in place of a rejected read.
  put_text(out, rejected ? unicode_text(cell.text, encoding) : std::string());
  put_number(out, cell.runs.size());
  for (const CellRun& run : cell.runs)
    put_number(out, static_cast<std::uint64_t>(run.rejections) * 2 + (run.scored ? 1u : 0u));
}

void ClassRows::shrink() {
  lines_.shrink_to_fit();
  for (std::string& column : cells_) column.shrink_to_fit();
}

std::size_t ClassRows::bytes() const {
  // Capacity is counted rather than size, together with the vector's own string objects.
  std::size_t held = lines_.capacity() + cells_.capacity() * sizeof(std::string);
  for (const std::string& column : cells_) held += column.capacity();
  return held;
}

bool ClassRows::for_each(std::size_t subject, const std::function<bool(const KeptRow&)>& on_row) const {
  const std::string_view lines = lines_;
  const std::string_view cells = cells_.at(subject);
  std::size_t line_at = 0, cell_at = 0;
  KeptRow row;
  row.id_cells.resize(id_columns_);
  for (std::size_t i = 0; i < rows_; ++i) {
    // `row` is reused across rows, so its line adds up the stored steps.
    row.line += static_cast<std::int64_t>(get_number(lines, line_at));
    for (std::string& id : row.id_cells) id.assign(get_text(lines, line_at));
    const auto tag = static_cast<unsigned char>(cells[cell_at++]);
    row.blank = tag == kBlankCell;
    row.text = {};
    row.runs.clear();
    if (tag == kOneScore) row.runs.push_back({0, true});
    if (tag == kReads) {
      // `row.text` points into this column's bytes instead of holding a copy.
      row.text = get_text(cells, cell_at);
      const std::uint64_t reads = get_number(cells, cell_at);
      for (std::uint64_t read = 0; read < reads; ++read) {
        const std::uint64_t number = get_number(cells, cell_at);
        row.runs.push_back({static_cast<std::int64_t>(number / 2), number % 2 == 1});
      }
    }
    if (!on_row(row)) return false;
  }
  return true;
}

}  // namespace sd
