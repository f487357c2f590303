// The class-list reader over arbitrary bytes. The first byte chooses the
// columns asked for; the rest is the data file.
//
// The same bytes fed whole and one per refill (the shape found through a
// recording of them, the list loaded from its replay, as a run reads a data
// file) must give the same shape, the same status, the same scores, bit for
// bit, and the same per-student files. A loaded list's kept rows must hold
// a scored read for each loaded score. A
// plain one-column file (ASCII, no comma, TAB or quote, no line that starts
// with an empty field) must load exactly as the dialogue's loader loads it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/class_students.h"
#include "input/load_class_list.h"
#include "input/load_scores.h"
#include "platform/byte_source.h"
#include "platform/replay_source.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "class list: %s\n", what);
  std::abort();
}

class OneByteSource final : public sd::ByteSource {
 public:
  explicit OneByteSource(std::string_view data) : data_(data) {}

 protected:
  bool refill() override {
    if (next_ == data_.size()) return false;
    set_window(data_.data() + next_, data_.data() + next_ + 1);
    ++next_;
    return true;
  }

 private:
  std::string_view data_;
  std::size_t next_ = 0;
};

sd::ClassListRequest request_of(std::uint8_t choice) {
  sd::ClassListRequest request;
  switch (choice % 6) {
    case 0: break;
    case 1: request.columns = {{2, {}}}; break;
    case 2: request.columns = {{1, {}}, {3, {}}}; break;
    case 3: request.columns = {{0, "a"}}; break;
    case 4: request.columns = {{0, "a"}, {0, "b"}}; break;
    default: request.columns = {{5, {}}}; break;
  }
  if ((choice & 0x80) != 0) request.id_columns = {3, 1};
  return request;
}

std::vector<std::uint32_t> bits_of(const sd::ClassList& list) {
  std::vector<std::uint32_t> bits;
  for (const sd::LoadedScores& scores : list.subjects) {
    bits.push_back(static_cast<std::uint32_t>(scores.count));
    bits.push_back(static_cast<std::uint32_t>(scores.rejected));
    for (float x : scores.scores()) bits.push_back(std::bit_cast<std::uint32_t>(x));
  }
  return bits;
}

bool is_plain_one_column(std::string_view data) {
  bool line_start = true;
  for (char c : data) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || c == ',' || c == '\t' || c == '"') return false;
    // A line whose first field is empty to the dialogue (it starts with one
    // of its separators) is read in the light of the lines before it.
    if (line_start && (c == '\r' || c == '/' || c == ';')) return false;
    if (c == '\n') {
      line_start = true;
    } else if (c != ' ') {
      line_start = false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  sd::ClassListRequest request = request_of(bytes[0]);
  request.keep_rows = true;
  const std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);

  sd::MemorySource scan_whole(data.data(), data.size());
  const sd::DataFileShape shape = sd::scan_data_file(scan_whole);
  OneByteSource trickle_source(data);
  std::string scanned;
  sd::RecordingSource scan_trickle(trickle_source, scanned, data.size());
  const sd::DataFileShape trickled_shape = sd::scan_data_file(scan_trickle);
  if (shape.encoding != trickled_shape.encoding || shape.byte_order_mark != trickled_shape.byte_order_mark ||
      shape.separator != trickled_shape.separator)
    fail("the shape depends on the windows");

  sd::ClassList whole;
  sd::MemorySource whole_source(data.data(), data.size());
  sd::load_class_list(whole_source, shape, request, whole);
  sd::ClassList trickled;
  sd::ReplaySource replay(std::move(scanned), trickle_source);
  sd::load_class_list(replay, shape, request, trickled);
  if (whole.status != trickled.status || bits_of(whole) != bits_of(trickled) ||
      whole.layout.heading != trickled.layout.heading || whole.layout.heading_cells != trickled.layout.heading_cells ||
      whole.layout.score_columns != trickled.layout.score_columns)
    fail("the loading depends on the windows");

  if (whole.status == sd::ClassListStatus::loaded) {
    for (std::size_t subject = 0; subject < whole.subjects.size(); ++subject) {
      const std::span<const float> scores = whole.subjects[subject].scores();
      const std::vector<float> deviations(scores.size(), 50.0f);
      const std::vector<std::int32_t> ranks(scores.size(), 1);
      const sd::ClassStudentFigures figures{scores, deviations, ranks, {}, {}, {}, {}};
      std::size_t scored = 0;
      whole.rows.for_each(subject, [&](const sd::KeptRow& row) {
        for (const sd::KeptRun& run : row.runs) scored += run.scored ? 1 : 0;
        return true;
      });
      if (scored != scores.size()) fail("the kept rows do not match the loaded scores");
      std::string written, trickled_written;
      std::size_t line_ends = 0;
      const bool complete = sd::write_class_students(whole, subject, figures, [&](std::string_view piece) {
        for (char c : piece) line_ends += c == '\n' ? 1 : 0;
        written += piece;
        return true;
      });
      if (!complete) fail("the per-student file was refused");
      sd::write_class_students(trickled, subject, figures, [&](std::string_view piece) {
        trickled_written += piece;
        return true;
      });
      if (written != trickled_written) fail("the kept rows depend on the windows");
      if (line_ends < scores.size() + 1) fail("a score without its row");
    }
  }

  if (request.columns.empty() && is_plain_one_column(data)) {
    sd::LoadedScores dialogue;
    sd::MemorySource dialogue_source(data.data(), data.size());
    const bool fits = sd::load_scores(dialogue_source, dialogue);
    if (fits != (whole.status == sd::ClassListStatus::loaded)) fail("the table fills otherwise than the dialogue's");
    if (fits) {
      sd::ClassList expected;
      expected.subjects.resize(1);
      expected.subjects[0].count = dialogue.count;
      expected.subjects[0].rejected = dialogue.rejected;
      expected.subjects[0].slots = dialogue.slots;
      if (bits_of(expected) != bits_of(whole)) fail("a plain file loads otherwise than in the dialogue");
    }
  }
  return 0;
}
