#include "input/class_list.h"

#include <array>

#include "input/data_line_reader.h"
#include "platform/platform.h"
#include "encoding/cp932_names.h"
#include "encoding/utf8_text.h"

namespace sd {

namespace {

constexpr int kEnd = ByteSource::kEnd;

bool is_cp932_lead(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_cp932_trail(int c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
bool is_utf8_continuation(int c) { return c >= 0 && (c & 0xC0) == 0x80; }

// Checks UTF-8 a byte at a time: well-formed sequences only (no overlong
// form, no surrogate, nothing above U+10FFFF).
class Utf8Check {
 public:
  void add(int c) {
    if (awaited_ == 0 && c < 0x80) return;
    if (!valid_) return;
    high_seen_ = true;
    if (awaited_ > 0) {
      if (c < low_ || c > high_) {
        valid_ = false;
        return;
      }
      low_ = 0x80;
      high_ = 0xBF;
      --awaited_;
      return;
    }
    low_ = 0x80;
    high_ = 0xBF;
    if (c < 0x80) return;
    if (c >= 0xC2 && c <= 0xDF) {
      awaited_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      awaited_ = 2;
      if (c == 0xE0) low_ = 0xA0;
      if (c == 0xED) high_ = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      awaited_ = 3;
      if (c == 0xF0) low_ = 0x90;
      if (c == 0xF4) high_ = 0x8F;
    } else {
      valid_ = false;
    }
  }
  // Well-formed to its end, with at least one byte above 0x7F.
  bool is_utf8() const { return valid_ && awaited_ == 0 && high_seen_; }
  // Found not to be UTF-8, whatever follows.
  bool failed() const { return !valid_; }

 private:
  bool valid_ = true;
  bool high_seen_ = false;
  int awaited_ = 0;
  int low_ = 0x80;
  int high_ = 0xBF;
};

// The ASCII form of a full-width digit, point, plus, minus or blank; 0 for
// any other character.
char ascii_form(const char* bytes, std::size_t size, DataEncoding encoding) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (encoding == DataEncoding::cp932) {
    if (size != 2) return 0;
    if (b(0) == 0x82 && b(1) >= 0x4F && b(1) <= 0x58) return static_cast<char>('0' + (b(1) - 0x4F));
    if (b(0) != 0x81) return 0;
    switch (b(1)) {
      case 0x40: return ' ';
      case 0x44: return '.';
      case 0x7B: return '+';
      case 0x7C: return '-';  // both the full-width hyphen-minus and the minus sign
      default: return 0;
    }
  }
  if (size != 3) return 0;
  if (b(0) == 0xEF && b(1) == 0xBC) {
    if (b(2) >= 0x90 && b(2) <= 0x99) return static_cast<char>('0' + (b(2) - 0x90));
    if (b(2) == 0x8E) return '.';
    if (b(2) == 0x8B) return '+';
    if (b(2) == 0x8D) return '-';
    return 0;
  }
  if (b(0) == 0xE2 && b(1) == 0x88 && b(2) == 0x92) return '-';  // U+2212
  if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return ' ';  // U+3000
  return 0;
}

// Keeps whole characters up to kKeptCellBytes.
void keep(std::string* text, bool& full, const char* character, std::size_t size) {
  if (text == nullptr || full) return;
  if (text->size() + size > kKeptCellBytes) {
    full = true;
    return;
  }
  text->append(character, size);
}

void trim_end(std::string& text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
}

}  // namespace

DataFileShape scan_data_file(ByteSource& data) {
  DataFileShape shape;
  Utf8Check check;
  // The first three bytes, for the byte-order mark.
  std::array<int, 3> first{kEnd, kEnd, kEnd};
  std::size_t position = 0;
  bool decided = false;
  bool quoted = false, comma = false, tab = false, non_blank = false;
  for (;;) {
    const int c = data.take();
    if (position < first.size()) first[position++] = c;
    if (c == '\n' || c == kEnd) {
      if (!decided && non_blank && (comma || tab)) {
        decided = true;
        if (tab && !comma) shape.separator = '\t';
      }
      if (c == kEnd) break;
      quoted = comma = tab = non_blank = false;
      check.add(c);
      continue;
    }
    check.add(c);
    if (decided) {
      // Nothing that follows can change the answer.
      if (check.failed() || (position == first.size() && first[0] == 0xEF && first[1] == 0xBB && first[2] == 0xBF))
        break;
      continue;
    }
    // TABs before a line's first byte are indentation, not a separator.
    if (!quoted && c == '\t' && non_blank) tab = true;
    if (c != ' ' && c != '\t' && c != '\r') non_blank = true;
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ',') comma = true;
  }
  shape.byte_order_mark = first[0] == 0xEF && first[1] == 0xBB && first[2] == 0xBF;
  shape.encoding = shape.byte_order_mark || check.is_utf8() ? DataEncoding::utf8 : DataEncoding::cp932;
  return shape;
}

// The content of the current field, its full-width characters in ASCII and a
// LF after it, as a line for the dialogue's reader; the field's own text is
// kept on the way.
class RowScanner::CellSource final : public ByteSource {
 public:
  CellSource(RowScanner& scanner, std::string* text) : scanner_(scanner), text_(text) {}

  // Nothing but blanks and CRs so far.
  bool blank() const { return blank_; }

  // Reads the rest of the field, still keeping its text.
  void drain() {
    char character[4];
    while (!finished_) {
      const std::size_t size = scanner_.take_character(character);
      if (size == 0) {
        finished_ = true;
      } else {
        note(character, size);
      }
    }
  }

 protected:
  bool refill() override {
    if (finished_) return false;
    std::size_t filled = 0;
    char character[4];
    while (filled + sizeof character < buffer_.size()) {
      const std::size_t size = scanner_.take_character(character);
      if (size == 0) {
        // A line's end, but for a last line without one.
        if (!scanner_.at_data_end_) buffer_[filled++] = '\n';
        finished_ = true;
        break;
      }
      note(character, size);
      const char ascii = ascii_form(character, size, scanner_.encoding_);
      if (ascii != 0) {
        buffer_[filled++] = ascii;
      } else {
        for (std::size_t i = 0; i < size; ++i) buffer_[filled++] = character[i];
      }
    }
    if (filled == 0) return false;
    set_window(buffer_.data(), buffer_.data() + filled);
    return true;
  }

 private:
  // Keeps a character of the field's text and notes whether it is a blank.
  void note(const char* character, std::size_t size) {
    keep(text_, full_, character, size);
    const bool blank = ascii_form(character, size, scanner_.encoding_) == ' ' ||
                       (size == 1 && (character[0] == ' ' || character[0] == '\t' || character[0] == '\r'));
    if (!blank) blank_ = false;
  }

  RowScanner& scanner_;
  std::string* text_;
  bool full_ = false;
  bool finished_ = false;
  bool blank_ = true;
  std::array<char, 256> buffer_;  // only the window's bytes are ever set
};

RowScanner::RowScanner(ByteSource& data, const DataFileShape& shape)
    : data_(data), encoding_(shape.encoding), separator_(shape.separator) {
  data_.count_line_ends();
  if (shape.byte_order_mark)
    for (int i = 0; i < 3; ++i) data_.take();
}

bool RowScanner::next_row() {
  if (in_row_ && !row_ended_) data_.skip_through('\n');  // a quoted field never runs past its line
  in_row_ = false;
  field_open_ = false;
  more_fields_ = false;
  std::int64_t tabs = 0;
  for (;;) {
    const int c = data_.take();
    if (c == kEnd) return false;
    if (c == '\n') {
      tabs = 0;
    } else if (c == '\t') {
      if (separator_ == '\t') ++tabs;
    } else if (c != ' ' && c != '\r') {
      data_.untake();
      break;
    }
  }
  line_ = data_.line_ends_taken() + 1;
  in_row_ = true;
  row_ended_ = false;
  more_fields_ = true;
  pending_empty_fields_ = tabs;
  return true;
}

void RowScanner::skip_field() {
  char character[4];
  while (take_character(character) != 0) {
  }
}

bool RowScanner::next_field() {
  if (!in_row_) return false;
  if (field_open_) skip_field();
  if (pending_empty_fields_ > 0) {
    --pending_empty_fields_;
    field_open_ = true;
    empty_field_ = true;
    return true;
  }
  if (!more_fields_) return false;
  more_fields_ = false;
  field_open_ = true;
  empty_field_ = false;
  field_started_ = false;
  quoted_ = false;
  return true;
}

std::size_t RowScanner::take_character(char* out) {
  if (!field_open_) return 0;
  if (empty_field_) {
    at_data_end_ = false;
    field_open_ = false;
    return 0;
  }
  for (;;) {
    const int c = data_.take();
    if (c == kEnd || c == '\n') {
      at_data_end_ = c == kEnd;
      row_ended_ = true;
      more_fields_ = false;
      field_open_ = false;
      return 0;
    }
    if (!field_started_) {
      if (is_trimmed(c)) continue;
      field_started_ = true;
      if (c == '"') {
        quoted_ = true;
        continue;
      }
    }
    if (quoted_) {
      if (c == '"') {
        const int next = data_.take();
        if (next == '"') {
          out[0] = '"';
          return 1;
        }
        if (next != kEnd) data_.untake();
        quoted_ = false;  // what follows the closing quote is read as it stands
        continue;
      }
    } else if (c == separator_) {
      at_data_end_ = false;
      more_fields_ = true;
      field_open_ = false;
      return 0;
    }
    out[0] = static_cast<char>(c);
    std::size_t size = 1;
    if (encoding_ == DataEncoding::utf8) {
      const int expected = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      for (int i = 0; i < expected; ++i) {
        const int next = data_.take();
        if (!is_utf8_continuation(next)) {
          if (next != kEnd) data_.untake();
          break;
        }
        out[size++] = static_cast<char>(next);
      }
    } else if (is_cp932_lead(c)) {
      const int next = data_.take();
      if (is_cp932_trail(next)) {
        out[size++] = static_cast<char>(next);
      } else if (next != kEnd) {
        data_.untake();
      }
    }
    return size;
  }
}

void RowScanner::read_field(CellReading& reading, bool value, bool text) {
  reading.runs.clear();
  reading.more_scores = false;
  reading.text.clear();
  CellSource source(*this, text ? &reading.text : nullptr);
  // The field's bytes in hand from the start, so that a plain number is read
  // from them in one go, as a data file's common line is.
  if (value) source.fetch_ahead();
  std::size_t scores = 0;
  CellRun run;
  while (value) {
    float slot = 0.0f;  // an empty number leaves the slot as a fresh table has it
    const ReadOutcome outcome = read_value(source, slot);
    if (outcome == ReadOutcome::end_of_file) break;
    if (outcome == ReadOutcome::error) {
      ++run.rejections;
    } else if (scores < kMostScoresInCell) {
      ++scores;
      run.scored = true;
      run.score = slot;
      reading.runs.push_back(run);
      run = CellRun{};
    } else {
      reading.more_scores = true;
      break;
    }
  }
  if (run.rejections > 0) reading.runs.push_back(run);
  source.drain();
  reading.blank = source.blank();
  trim_end(reading.text);
}

std::string carried_text(std::string_view cell, DataEncoding encoding) {
  // The one conversion for names, the same on every system.
  std::string carried = encoding == DataEncoding::utf8 ? cp932_from_utf8(valid_utf8(cell)) : std::string(cell);
  for (char& c : carried)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return carried;
}

std::string unicode_text(std::string_view cell, DataEncoding encoding) {
  // The one conversion for the documents that hold any character.
  std::string text = encoding == DataEncoding::utf8 ? valid_utf8(cell) : unicode_from_cp932(cell);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return text;
}

}  // namespace sd
