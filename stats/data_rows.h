// Where the rows of a data file came from: the line of every loaded score and
// of every rejected line, in the order the file holds them. Lines are
// numbered by their LF ends, the first being 1.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sd {

class DataRows {
 public:
  void add_score(std::int64_t line) {
    add(line, true);
    ++scores_;
  }
  void add_rejected(std::int64_t line) { add(line, false); }

  // Calls on_score(index of the score, line) and on_rejected(line) for every
  // row, in file order.
  template <typename OnScore, typename OnRejected>
  void for_each_row(OnScore on_score, OnRejected on_rejected) const {
    std::int64_t line = 0;
    std::size_t score = 0;
    for (std::size_t at = 0; at < bytes_.size();) {
      std::uint64_t code = 0;
      for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = bytes_[at++];
        code |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
      }
      line += static_cast<std::int64_t>(code >> 1);
      if ((code & 1) != 0) {
        on_score(score++, line);
      } else {
        on_rejected(line);
      }
    }
  }

  std::size_t score_count() const { return scores_; }
  // The memory the rows take: about a byte each.
  std::size_t stored_bytes() const { return bytes_.size(); }

 private:
  // A file may hold millions of rejected lines, so each row is kept as the
  // step from the line of the row before (lines never go back) and its kind,
  // in as few bytes as that number needs, 7 bits each.
  void add(std::int64_t line, bool score) {
    const std::int64_t step = std::max<std::int64_t>(line - last_line_, 0);
    last_line_ += step;
    std::uint64_t code = (static_cast<std::uint64_t>(step) << 1) | (score ? 1u : 0u);
    while (code >= 0x80) {
      bytes_.push_back(static_cast<std::uint8_t>(code | 0x80));
      code >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(code));
  }

  std::vector<std::uint8_t> bytes_;
  std::int64_t last_line_ = 0;
  std::size_t scores_ = 0;
};

}  // namespace sd
