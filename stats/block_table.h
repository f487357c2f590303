// The block table: for each block of the range its bounds, the figures of
// the scores in it and the length of its mini map bars.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "stats/block_range.h"
#include "stats/summary.h"

namespace sd {

// The longest mini map bar of the report and of the console, in stars.
inline constexpr std::int32_t kReportMostStars = 20;
inline constexpr std::int32_t kConsoleMostStars = 30;

struct BlockFigures {
  std::int32_t members = 0;     // N
  float mean_score = 0.0f;      // P.AVE; 0 for an empty block, as are all below
  float score_sd = 0.0f;        // STD: the members' standard deviation
  float low_deviation = 0.0f;   // D1: the deviation value of the lower bound
  float high_deviation = 0.0f;  // D2: the deviation value of the upper bound
  float mean_deviation = 0.0f;  // D.AVE: the members' mean deviation value
};

struct BlockRow {
  std::int32_t number = 0;  // 1 to the number of blocks
  float low = 0.0f;         // P1: members have low <= score < high
  float high = 0.0f;        // P2, after the widening of the last block
  BlockFigures figures;
  std::int32_t report_stars = 0;   // 0 to kReportMostStars
  std::int32_t console_stars = 0;  // 0 to kConsoleMostStars
};

// Blocks 1 to range.blocks with their figures. Blocks never overlap, so every
// score is the member of one block at most: building the table finds each
// score's block (by a search of the block bounds when there are no more
// blocks than scores, else by sorting the scores once) and sums each block's
// members in slot order, as the scores stand in the file, so that walking the
// rows costs the same however the scores fall into blocks. The rows are made
// one at a time as a walk reaches them; a table can be walked any number of
// times.
class BlockTable {
 public:
  // The scores must outlive the table. A member's deviation value is
  // computed where it is summed, as deviation_value() computes it.
  BlockTable(std::span<const float> scores, const Summary& summary, const BlockRange& range);

  const BlockRange& range() const { return range_; }
  // The largest head count of any block.
  std::int32_t largest() const { return largest_; }
  // Stars per head; at most 1, so that the largest block fills the longest bar or less.
  float report_star_scale() const { return report_star_scale_; }
  float console_star_scale() const { return console_star_scale_; }

  class Walk {
   public:
    explicit Walk(const BlockTable& table);
    // The next block; false after the last.
    bool next(BlockRow& row);

   private:
    const BlockTable& table_;
    std::int64_t number_ = 1;  // one past the last block when that is the largest 32-bit number
    float low_;
    std::size_t next_group_ = 0;
  };
  Walk walk() const { return Walk(*this); }

 private:
  // The members of one block: while the table is built, their running sums,
  // each taken over the members in slot order; then, in place, the block's
  // figures, all but the deviation values of its bounds, which the walk adds.
  struct Group {
    std::int32_t number = 0;  // the block's
    std::int32_t members = 0;
    float score = 0.0f;      // the sum of the scores, then their mean
    float deviation = 0.0f;  // the sum of the deviation values, then their mean
    float squares = 0.0f;    // the sum of the squares about the mean, then the standard deviation

    // The first sums take member x, the next in slot order.
    void add(float x, const Summary& summary) {
      ++members;
      score += x;
      deviation += deviation_value(x, summary.mean, summary.sd);
    }
  };
  static constexpr std::uint32_t kNoGroup = 0xFFFFFFFFu;

  // The group of each score and the first sums of each group, found one way
  // or the other; then the figures of the groups.
  bool place_by_bounds();
  template <typename Index, typename BlockOf>
  void place_in_blocks(const BlockOf& block_of);
  void place_by_order();
  template <typename GroupOf>
  void finish_groups(const GroupOf& group_of);

  std::span<const float> scores_;
  Summary summary_;
  BlockRange range_;
  // In block order: one for each block where there are no more blocks than
  // scores, else one for each block with members.
  std::vector<Group> groups_;
  std::int32_t largest_ = 0;
  float report_star_scale_ = 0.0f;
  float console_star_scale_ = 0.0f;
};

}  // namespace sd
