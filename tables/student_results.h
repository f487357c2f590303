// The per-student file beside a report: one row for each score and each
// rejected line of the data file, in the file's order, with the line that
// held it, the score, its deviation value, its rank and, with grade bands,
// its band. Tab-separated, code page 932, CR LF, for a spreadsheet.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "stats/data_rows.h"

namespace sd {

// The figures of the scores, each in slot order.
struct StudentColumns {
  std::span<const float> scores;
  std::span<const float> deviations;    // as the report's histogram shows them
  std::span<const std::int32_t> ranks;  // kNoRank for none
  std::span<const std::int32_t> bands;  // kNoBand for none; empty without grade bands
  std::span<const std::string> band_labels;  // empty without grade bands
};

// Hands the file's bytes to `sink` in pieces of some tens of kilobytes, so
// that a file of millions of rejected lines never sits in memory whole.
// False as soon as the sink refuses a piece.
bool write_student_results(const DataRows& rows, const StudentColumns& columns,
                           const std::function<bool(std::string_view)>& sink);

}  // namespace sd
