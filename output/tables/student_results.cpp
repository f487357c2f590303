#include "output/tables/student_results.h"

#include <cstddef>

#include "stats/grade_bands.h"
#include "stats/ranks.h"
#include "encoding/cp932.h"
#include "layout/table_digits.h"

namespace sd {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kDeviationDecimals = 2;
constexpr std::size_t kPieceBytes = 65536;

// Collects rows and hands them on a piece at a time.
class PieceWriter {
 public:
  explicit PieceWriter(const std::function<bool(std::string_view)>& sink) : sink_(sink) {}

  std::string& text() { return text_; }

  // Call after each row.
  void row_done() {
    if (text_.size() >= kPieceBytes) flush();
  }

  bool finish() {
    if (!text_.empty()) flush();
    return ok_;
  }

 private:
  void flush() {
    if (ok_) ok_ = sink_(text_);
    text_.clear();
  }

  const std::function<bool(std::string_view)>& sink_;
  std::string text_;
  bool ok_ = true;
};

}  // namespace

std::string_view absent_text() { return "欠席"_sj; }

ClassStudentTable::ClassStudentTable(std::span<const std::string> id_headings, const ClassStudentFigures& figures,
                                     const std::function<bool(std::string_view)>& sink)
    : figures_(figures), sink_(sink) {
  text_ += "行"_sj;
  for (const std::string& heading : id_headings) {
    text_ += '\t';
    text_ += heading;
  }
  text_ += "\t得点\t偏差値\t順位"_sj;
  if (!figures_.year_ranks.empty()) text_ += "\t学年偏差値\t学年順位"_sj;
  if (!figures_.band_names.empty()) text_ += "\t評価帯"_sj;
  text_ += kLineEnd;
}

bool ClassStudentTable::add(const ClassStudentRow& row) {
  if (row.scored && row.score >= figures_.scores.size()) ok_ = false;
  if (!ok_) return false;
  const bool with_year = !figures_.year_ranks.empty();
  const bool with_bands = !figures_.band_names.empty();
  text_ += std::to_string(row.line);
  for (const std::string& cell : row.id_cells) {
    text_ += '\t';
    text_ += cell;
  }
  text_ += '\t';
  if (!row.scored) {
    // The figures are empty.
    text_ += row.rejected_text;
    text_ += "\t\t";
    if (with_year) text_ += "\t\t";
    if (with_bands) text_ += '\t';
  } else {
    const std::size_t i = row.score;
    text_ += shortest_digits(figures_.scores[i]);
    text_ += '\t';
    text_ += fixed_digits(figures_.deviations[i], kDeviationDecimals);
    text_ += '\t';
    if (figures_.ranks[i] != kNoRank) text_ += std::to_string(figures_.ranks[i]);
    if (with_year) {
      text_ += '\t';
      text_ += fixed_digits(figures_.year_deviations[i], kDeviationDecimals);
      text_ += '\t';
      if (figures_.year_ranks[i] != kNoRank) text_ += std::to_string(figures_.year_ranks[i]);
    }
    if (with_bands) {
      text_ += '\t';
      const std::int32_t band = figures_.bands[i];
      if (band != kNoBand) text_ += figures_.band_names[static_cast<std::size_t>(band)];
    }
  }
  text_ += kLineEnd;
  if (text_.size() >= kPieceBytes) flush();
  return ok_;
}

bool ClassStudentTable::finish() {
  if (!text_.empty()) flush();
  return ok_;
}

void ClassStudentTable::flush() {
  if (ok_) ok_ = sink_(text_);
  text_.clear();
}

}  // namespace sd
