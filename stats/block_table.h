#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "stats/working_values.h"

namespace sd {

struct BlockFigures {
  std::int32_t n = 0;
  float p_ave = 0.0f;
  float std = 0.0f;
  float d1 = 0.0f;
  float d2 = 0.0f;
  float d_ave = 0.0f;
};

// The figures of one block from its members' slots, in slot order, and its bounds.
BlockFigures block_figures(const WorkingValues& run, std::span<const std::size_t> member_slots, float p1, float p2);

struct BlockRow {
  std::int32_t b = 0;
  float p1 = 0.0f;
  float p2 = 0.0f;  // after the widening of the last block
  BlockFigures figures;
};

// The scores ordered by value (NaN scores, which no block holds, left out), so
// that the members of a block, p1 <= x < p2, are one run of this order.
struct OrderedScores {
  // One key per score: the value in its upper half, turned into an unsigned
  // number that orders as the value does (-0 as +0), and the slot index in
  // the lower half, so that equal values stand in slot order.
  std::vector<std::uint64_t> keys;

  static std::uint64_t value_key(float value);  // the key of `value` with slot 0
  static std::uint32_t slot_of(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

  explicit OrderedScores(const WorkingValues& run);
  // The positions [first, last) of the scores x with p1 <= x < p2.
  std::pair<std::size_t, std::size_t> members(float p1, float p2) const { return members(p1, p2, 0); }
  // The same, found fastest when `from` is the answer's first position, as
  // it is for a block that starts where the one before ended.
  std::pair<std::size_t, std::size_t> members(float p1, float p2, std::size_t from) const;
};

// Blocks 1 to `blocks` in order, with their bounds and figures. Setting it up
// walks the blocks once to count their members; next() walks them again.
// Blocks never overlap, so every score is the member of one block at most:
// the members of all blocks are put in slot order once, and the walk costs
// the same however the scores fall into blocks.
class BlockWalk {
 public:
  BlockWalk(const WorkingValues& run, const OrderedScores& ordered);

  // The largest head count of any block.
  std::int32_t largest() const { return largest_; }
  // The next block; false after the last.
  bool next(BlockRow& row);

 private:
  struct Occupied {
    std::int32_t b;
    std::size_t first, last;  // positions in the ordered scores
  };

  const WorkingValues& run_;
  std::vector<Occupied> occupied_;  // blocks with members, in block order
  std::vector<std::uint32_t> members_;  // each occupied block's slots, in slot order, at its positions
  std::int32_t largest_ = 0;
  // Where next() stands.
  std::int64_t b_ = 1;  // one past the last block when that is the largest 32-bit number
  float p1_;
  std::size_t next_occupied_ = 0;
};

// Visits blocks 1 to `blocks` in order with their bounds and figures.
void for_each_block(const WorkingValues& run, const OrderedScores& ordered,
                    const std::function<void(const BlockRow&)>& visit);

// The block table and legend in the report, the mini map and advice on the console.
void write_block_table(const WorkingValues& run);

}  // namespace sd
