#include "stats/block_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "stats/real_to_integer.h"

namespace sd {

namespace {

// The scores ordered by value (NaN scores, which no block holds, left out), so
// that the members of a block, low <= x < high, are one run of this order.
class OrderedScores {
 public:
  explicit OrderedScores(std::span<const float> scores) {
    keys_.reserve(scores.size());
    for (std::size_t k = 0; k < scores.size(); ++k)
      if (!std::isnan(scores[k])) keys_.push_back(value_key(scores[k]) | k);
    std::sort(keys_.begin(), keys_.end());
  }

  std::size_t size() const { return keys_.size(); }
  std::uint32_t slot_at(std::size_t position) const { return static_cast<std::uint32_t>(keys_[position]); }

  // The score at `position` (a zero as +0), below size().
  float value_at(std::size_t position) const {
    const auto ordered = static_cast<std::uint32_t>(keys_[position] >> 32);
    return std::bit_cast<float>((ordered & 0x80000000u) != 0 ? ordered & 0x7FFFFFFFu : ~ordered);
  }

  // The positions [first, last) of the scores x with low <= x < high, found
  // fastest when `from` is the answer's first position, as it is for a block
  // that starts where the one before ended.
  std::pair<std::size_t, std::size_t> members(float low, float high, std::size_t from) const {
    // NaN bounds and empty or reversed blocks hold nothing.
    if (!(low < high)) return {0, 0};
    // x >= low exactly when x's key is at least low's key with slot 0; x < high
    // exactly when x's key is below high's.
    const std::uint64_t low_key = value_key(low);
    const std::uint64_t high_key = value_key(high);
    const std::size_t n = keys_.size();
    std::size_t first = from;
    if (!(from <= n && (from == 0 || keys_[from - 1] < low_key) && (from == n || keys_[from] >= low_key)))
      first = static_cast<std::size_t>(std::lower_bound(keys_.begin(), keys_.end(), low_key) - keys_.begin());
    // A few members are stepped over, more are searched for.
    std::size_t last = first;
    const std::size_t stop = std::min(n, first + 16);
    while (last < stop && keys_[last] < high_key) ++last;
    if (last == stop && last < n && keys_[last] < high_key)
      last = static_cast<std::size_t>(
          std::lower_bound(keys_.begin() + static_cast<std::ptrdiff_t>(last), keys_.end(), high_key) -
          keys_.begin());
    return {first, last};
  }

 private:
  // One key per score: the value in its upper half, turned into an unsigned
  // number that orders as the value does (-0 as +0), and the slot index in
  // the lower half, so that equal values stand in slot order. This is the key
  // of `value` with slot 0.
  static std::uint64_t value_key(float value) {
    // Both zeros as +0; negative values below all others, larger magnitudes lower.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value == 0.0f ? 0.0f : value);
    const std::uint32_t ordered = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return static_cast<std::uint64_t>(ordered) << 32;
  }

  std::vector<std::uint64_t> keys_;
};

// The bounds of block `number` from its lower bound: the upper bound by
// single-precision addition, widened by 1.001 for the last block; the next
// block starts at the upper bound before the widening.
struct Bounds {
  float low, high, next_low;
};

Bounds bounds_of(const BlockRange& range, std::int64_t number, float low) {
  float high = low + range.width;
  return {low, number == range.blocks ? high * 1.001f : high, high};
}

float star_scale(std::int32_t most_stars, std::int32_t largest) {
  float scale = static_cast<float>(most_stars) / static_cast<float>(largest);
  return scale > 1.0f ? 1.0f : scale;
}

std::int32_t star_count(std::int32_t heads, float scale, std::int32_t most_stars) {
  std::int32_t stars = to_integer(static_cast<float>(heads) * scale);
  return stars <= 0 ? 0 : std::min(stars, most_stars);
}

}  // namespace

BlockTable::BlockTable(std::span<const float> scores, const Summary& summary, const BlockRange& range)
    : scores_(scores), summary_(summary), range_(range) {
  if (!place_by_bounds()) place_by_order();
  report_star_scale_ = star_scale(kReportMostStars, largest_);
  console_star_scale_ = star_scale(kConsoleMostStars, largest_);
}

// With a positive width and no NaN bound, the lower bounds never decrease, so
// the block of a score is the last one whose lower bound is not above it, if
// the score is below that block's upper bound. Each score's block is found
// from the bounds, and its first sums are taken on the way: no sort. Declined
// (false, nothing done) when there are more blocks than scores, where a table
// of every bound would cost more than the sort.
bool BlockTable::place_by_bounds() {
  const std::size_t slots = scores_.size();
  if (!(range_.width > 0.0f) || range_.blocks < 1 || static_cast<std::uint64_t>(range_.blocks) > slots)
    return false;
  const auto blocks = static_cast<std::size_t>(range_.blocks);
  // The lower bound of each block, then the upper bound of the last, between
  // two guards: block b holds the scores x with bounds[b] <= x < bounds[b + 1],
  // and the guards bounds[-1] and bounds[blocks + 1] hold none on either side.
  std::vector<float> edges(blocks + 3);
  float* const bounds = edges.data() + 1;
  bounds[-1] = std::numeric_limits<float>::infinity();
  float low = range_.low;
  for (std::size_t b = 0; b < blocks; ++b) {
    if (std::isnan(low)) return false;
    bounds[b] = low;
    low = bounds_of(range_, static_cast<std::int64_t>(b) + 1, low).next_low;
  }
  bounds[blocks] = bounds_of(range_, range_.blocks, bounds[blocks - 1]).high;
  bounds[blocks + 1] = -std::numeric_limits<float>::infinity();
  const float first_low = bounds[0];
  // No block reaches this high: the widening of the last block, which lowers
  // a negative upper bound, can leave its upper bound below its lower one.
  const float top = std::max(bounds[blocks - 1], bounds[blocks]);
  // The block of x, or kNoGroup. Always inlined into the loop over every
  // score, which a call per score would double.
  struct BlockFinder {
    const float* bounds;
    std::uint32_t last_block;
    float first_low, top;
    // The block a score points at through the width: a guess, checked
    // against the bounds, so that its rounding never decides.
    float per_width;

    [[gnu::always_inline]] std::uint32_t operator()(float x) const {
      // A guess past either end, or of a NaN score (the most negative
      // number, as an unsigned one far past the end), points at the last
      // block, which does not hold it; so does a guess from a score beyond
      // every block.
      const std::uint32_t g =
          std::min(static_cast<std::uint32_t>(to_integer((x - first_low) * per_width)), last_block);
      // Both comparisons are made, so that the common case costs one branch.
      if ((bounds[g] <= x) & (x < bounds[g + 1])) return g;
      return off_guess(x, g);
    }

    [[gnu::noinline]] std::uint32_t off_guess(float x, std::uint32_t g) const {
      if (!(x >= first_low && x < top)) return kNoGroup;  // outside every block, or NaN
      // A score on a bound (a score of 63.3 and blocks of 0.1, whose bounds
      // are sums) is often guessed one block off, either way: that neighbour
      // is tried before a search. A step past either end meets a guard and fails.
      const auto next = static_cast<std::ptrdiff_t>(g) + (x < bounds[g] ? -1 : 1);
      if (bounds[next] <= x && x < bounds[next + 1]) return static_cast<std::uint32_t>(next);
      const auto blocks = static_cast<std::ptrdiff_t>(last_block) + 1;
      const auto b = static_cast<std::size_t>(std::upper_bound(bounds, bounds + blocks, x) - bounds) - 1;
      return x < bounds[b + 1] ? static_cast<std::uint32_t>(b) : kNoGroup;
    }
  };
  const BlockFinder block_of{bounds, static_cast<std::uint32_t>(blocks - 1), first_low, top, 1.0f / range_.width};
  // Every block is a group. Each slot's block is found once, for the first
  // sums, and kept for the squares in the fewest bytes that number every
  // block and none.
  groups_.resize(blocks);
  for (std::size_t b = 0; b < blocks; ++b) groups_[b].number = static_cast<std::int32_t>(b + 1);
  if (blocks <= 0xFF) {
    place_in_blocks<std::uint8_t>(block_of);
  } else if (blocks <= 0xFFFF) {
    place_in_blocks<std::uint16_t>(block_of);
  } else {
    place_in_blocks<std::uint32_t>(block_of);
  }
  return true;
}

template <typename Index, typename BlockOf>
void BlockTable::place_in_blocks(const BlockOf& block_of) {
  // Left unset until written: each slot's entry is written before it is read.
  constexpr auto kNone = static_cast<Index>(~Index{0});
  const std::unique_ptr<Index[]> block_of_slot(new Index[scores_.size()]);
  // Copies held in registers: a byte stored through a pointer could be any
  // object's, so the loop would read the members again after every store.
  const BlockOf finder = block_of;
  const std::span<const float> scores = scores_;
  const Summary summary = summary_;
  Group* const groups = groups_.data();
  for (std::size_t k = 0; k < scores.size(); ++k) {
    const float x = scores[k];
    const std::uint32_t b = finder(x);
    block_of_slot[k] = b == kNoGroup ? kNone : static_cast<Index>(b);
    if (b != kNoGroup) groups[b].add(x, summary);
  }
  finish_groups([&](std::size_t k) {
    return block_of_slot[k] == kNone ? kNoGroup : static_cast<std::uint32_t>(block_of_slot[k]);
  });
}

void BlockTable::place_by_order() {
  const std::span<const float> scores = scores_;
  const BlockRange& range = range_;
  // First walk: the members of each block, as positions in the ordered scores.
  // With a positive width the bounds never decrease, so the blocks follow one
  // another in that order; with any other width only the widened last block
  // can hold a score. Either way no score is in two blocks.
  const OrderedScores ordered(scores);
  std::vector<std::pair<std::size_t, std::size_t>> positions;  // of each occupied block's members
  float low = range.low;
  std::size_t from = 0;
  const bool rising = range.width > 0.0f;
  // With rising bounds every score before `from` is below the block at hand,
  // so a block whose upper bound is not above the next score is empty (many
  // blocks and few scores make most blocks so), and once no score is left
  // every block after is.
  float next_score = ordered.size() > 0 ? ordered.value_at(0) : 0.0f;
  for (std::int64_t number = 1; number <= range.blocks; ++number) {
    Bounds bounds = bounds_of(range, number, low);
    if (rising && next_score >= bounds.high) {  // never for a NaN bound
      low = bounds.next_low;
      continue;
    }
    auto [first, last] = ordered.members(bounds.low, bounds.high, from);
    if (last > first) {
      groups_.push_back({.number = static_cast<std::int32_t>(number)});
      positions.emplace_back(first, last);
    }
    from = last;
    if (from >= ordered.size()) {
      if (rising) break;
    } else {
      next_score = ordered.value_at(from);
    }
    low = bounds.next_low;
  }

  // The occupied blocks are the groups; then their first sums, in slot order.
  std::vector<std::uint32_t> group_of_slot(scores.size(), kNoGroup);
  for (std::size_t g = 0; g < positions.size(); ++g)
    for (std::size_t i = positions[g].first; i < positions[g].second; ++i)
      group_of_slot[ordered.slot_at(i)] = static_cast<std::uint32_t>(g);
  for (std::size_t k = 0; k < scores.size(); ++k)
    if (group_of_slot[k] != kNoGroup) groups_[group_of_slot[k]].add(scores[k], summary_);
  finish_groups([&](std::size_t k) { return group_of_slot[k]; });
}

// From the first sums of each group: the means, then the squares about the
// mean in a second pass in slot order, then the rest of the figures of each
// group with members. `group_of(k)` is the group of the score in slot k,
// kNoGroup for none.
template <typename GroupOf>
void BlockTable::finish_groups(const GroupOf& group_of) {
  for (Group& group : groups_)
    if (group.members > 0) group.score /= static_cast<float>(group.members);
  for (std::size_t k = 0; k < scores_.size(); ++k) {
    const std::uint32_t g = group_of(k);
    if (g == kNoGroup) continue;
    Group& group = groups_[g];
    const float difference = scores_[k] - group.score;
    group.squares += difference * difference;
  }
  for (Group& group : groups_) {
    if (group.members == 0) continue;
    const float n = static_cast<float>(group.members);
    group.deviation /= n;
    group.squares = std::sqrt(group.squares / n);
    largest_ = std::max(largest_, group.members);
  }
}

BlockTable::Walk::Walk(const BlockTable& table) : table_(table), low_(table.range_.low) {}

bool BlockTable::Walk::next(BlockRow& row) {
  const BlockRange& range = table_.range_;
  if (number_ > range.blocks) return false;
  Bounds bounds = bounds_of(range, number_, low_);
  row.number = static_cast<std::int32_t>(number_);
  row.low = bounds.low;
  row.high = bounds.high;
  row.figures = BlockFigures{};
  const std::vector<Group>& groups = table_.groups_;
  if (next_group_ < groups.size() && groups[next_group_].number == number_) {
    const Group& group = groups[next_group_++];
    if (group.members > 0) {
      BlockFigures& f = row.figures;
      f.members = group.members;
      f.mean_score = group.score;
      f.score_sd = group.squares;
      f.mean_deviation = group.deviation;
      f.low_deviation = deviation_value(row.low, table_.summary_.mean, table_.summary_.sd);
      f.high_deviation = deviation_value(row.high, table_.summary_.mean, table_.summary_.sd);
    }
  }
  // An empty block has no stars: its zero heads give none at any scale (at most 1).
  const bool empty = row.figures.members == 0;
  row.report_stars = empty ? 0 : star_count(row.figures.members, table_.report_star_scale_, kReportMostStars);
  row.console_stars = empty ? 0 : star_count(row.figures.members, table_.console_star_scale_, kConsoleMostStars);
  low_ = bounds.next_low;
  ++number_;
  return true;
}

}  // namespace sd
