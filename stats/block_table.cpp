#include "stats/block_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "stats/real_to_integer.h"
#include "stats/summary.h"
#include "textio/cp932.h"
#include "textio/record_writer.h"
#include "textio/units.h"

namespace sd {

namespace {

constexpr std::string_view star = "*";
constexpr std::size_t kMaxFileStars = 20;
constexpr std::size_t kMaxConsoleStars = 30;

float star_scale(float stars, std::int32_t largest) {
  float scale = stars / static_cast<float>(largest);
  return scale > 1.0f ? 1.0f : scale;
}

std::size_t star_count(std::int32_t n, float scale, std::size_t most) {
  std::int32_t stars = to_integer(static_cast<float>(n) * scale);
  return stars <= 0 ? 0 : std::min(static_cast<std::size_t>(stars), most);
}

}  // namespace

namespace {

// The figures of a block from its members' slots, in slot order.
template <typename Slot>
BlockFigures figures_of(const WorkingValues& run, std::span<const Slot> member_slots, float p1, float p2) {
  BlockFigures f;
  f.n = static_cast<std::int32_t>(member_slots.size());
  if (f.n == 0) return f;
  float n = static_cast<float>(f.n);
  float score_sum = 0.0f;
  float deviation_sum = 0.0f;
  for (Slot k : member_slots) {
    score_sum += run.xp[k];
    deviation_sum += run.sig[k];
  }
  f.p_ave = score_sum / n;
  f.d_ave = deviation_sum / n;
  float squares = 0.0f;
  for (Slot k : member_slots) {
    float difference = run.xp[k] - f.p_ave;
    squares += difference * difference;
  }
  f.std = std::sqrt(squares / n);
  f.d1 = deviation_value(p1, run.summary.mean, run.summary.sd);
  f.d2 = deviation_value(p2, run.summary.mean, run.summary.sd);
  return f;
}

}  // namespace

BlockFigures block_figures(const WorkingValues& run, std::span<const std::size_t> member_slots, float p1, float p2) {
  return figures_of(run, member_slots, p1, p2);
}

std::uint64_t OrderedScores::value_key(float value) {
  // Both zeros as +0; negative values below all others, larger magnitudes lower.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value == 0.0f ? 0.0f : value);
  const std::uint32_t ordered = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
  return static_cast<std::uint64_t>(ordered) << 32;
}

OrderedScores::OrderedScores(const WorkingValues& run) {
  std::size_t count = static_cast<std::size_t>(std::max(run.summary.count, 0));
  keys.reserve(count);
  for (std::size_t k = 0; k < count; ++k)
    if (!std::isnan(run.xp[k])) keys.push_back(value_key(run.xp[k]) | k);
  std::sort(keys.begin(), keys.end());
}

std::pair<std::size_t, std::size_t> OrderedScores::members(float p1, float p2, std::size_t from) const {
  // NaN bounds and empty or reversed blocks hold nothing.
  if (!(p1 < p2)) return {0, 0};
  // x >= p1 exactly when x's key is at least p1's key with slot 0; x < p2
  // exactly when x's key is below p2's.
  const std::uint64_t low = value_key(p1);
  const std::uint64_t high = value_key(p2);
  const std::size_t n = keys.size();
  std::size_t first = from;
  if (!(from <= n && (from == 0 || keys[from - 1] < low) && (from == n || keys[from] >= low)))
    first = static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), low) - keys.begin());
  // A few members are stepped over, more are searched for.
  std::size_t last = first;
  const std::size_t stop = std::min(n, first + 16);
  while (last < stop && keys[last] < high) ++last;
  if (last == stop && last < n && keys[last] < high)
    last = static_cast<std::size_t>(
        std::lower_bound(keys.begin() + static_cast<std::ptrdiff_t>(last), keys.end(), high) - keys.begin());
  return {first, last};
}

// The bounds of block b from its lower bound p1: P2 by single-precision
// addition, widened by 1.001 for the last block; the next block starts at
// the P2 before the widening.
namespace {

struct Bounds {
  float p1, p2, next_p1;
};

Bounds bounds_of(const WorkingValues& run, std::int64_t b, float p1) {
  float p2 = p1 + run.width;
  return {p1, b == run.blocks ? p2 * 1.001f : p2, p2};
}

}  // namespace

BlockWalk::BlockWalk(const WorkingValues& run, const OrderedScores& ordered) : run_(run), p1_(run.range_low) {
  // First walk: the members of each block, as positions in the ordered scores.
  // With a positive width the bounds never decrease, so the blocks follow one
  // another in that order; with any other width only the widened last block
  // can hold a score. Either way no score is in two blocks.
  float p1 = run.range_low;
  std::size_t from = 0;
  for (std::int64_t b = 1; b <= run.blocks; ++b) {
    Bounds bounds = bounds_of(run, b, p1);
    auto [first, last] = ordered.members(bounds.p1, bounds.p2, from);
    if (last > first) {
      occupied_.push_back({static_cast<std::int32_t>(b), first, last});
      largest_ = std::max(largest_, static_cast<std::int32_t>(last - first));
    }
    from = last;
    p1 = bounds.next_p1;
  }

  // The members of each occupied block in slot order, so that its sums run
  // as the scores stand in the file: one pass over the slots.
  std::vector<std::int32_t> block_of_slot(static_cast<std::size_t>(std::max(run.summary.count, 0)), -1);
  std::vector<std::size_t> place(occupied_.size());
  for (std::size_t g = 0; g < occupied_.size(); ++g) {
    place[g] = occupied_[g].first;
    for (std::size_t i = occupied_[g].first; i < occupied_[g].last; ++i)
      block_of_slot[OrderedScores::slot_of(ordered.keys[i])] = static_cast<std::int32_t>(g);
  }
  members_.resize(ordered.keys.size());
  for (std::size_t k = 0; k < block_of_slot.size(); ++k) {
    std::int32_t g = block_of_slot[k];
    if (g >= 0) members_[place[static_cast<std::size_t>(g)]++] = static_cast<std::uint32_t>(k);
  }
}

bool BlockWalk::next(BlockRow& row) {
  if (b_ > run_.blocks) return false;
  Bounds bounds = bounds_of(run_, b_, p1_);
  row.b = static_cast<std::int32_t>(b_);
  row.p1 = bounds.p1;
  row.p2 = bounds.p2;
  if (next_occupied_ < occupied_.size() && occupied_[next_occupied_].b == b_) {
    const Occupied& o = occupied_[next_occupied_++];
    row.figures = figures_of(run_, std::span<const std::uint32_t>(members_.data() + o.first, o.last - o.first),
                             row.p1, row.p2);
  } else {
    row.figures = BlockFigures{};
  }
  p1_ = bounds.next_p1;
  ++b_;
  return true;
}

void for_each_block(const WorkingValues& run, const OrderedScores& ordered,
                    const std::function<void(const BlockRow&)>& visit) {
  BlockWalk walk(run, ordered);
  BlockRow row;
  while (walk.next(row)) visit(row);
}

void write_block_table(const WorkingValues& run) {
  static const Layout title("(/' 各ブロックごとの得点分布',                          5x,'[ブロック数 =',i4,1h])"_sj);
  static const Layout headings("(6h Block,a1,3h P1,a1,3h P2,a1,5hP.AVE,                   a1,5h  STD,a1,3h D1,a1,3h D2,a1,5hD.AVE,a1,3h  N,a,8hmini map)"_sj);
  write_record(report_unit, title, {item(run.blocks)}, 200);
  write_record(report_unit, headings,
               {item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab)},
               201);

  OrderedScores ordered(run);
  BlockWalk walk(run, ordered);

  // The largest head count sets the star scales.
  float file_scale = star_scale(20.0f, walk.largest());
  float console_scale = star_scale(30.0f, walk.largest());

  static const Layout map_title("(/3x,'おおよその分布   (* =',                           f5.1,' 人)'/                                                    10x,'Block  平均点  人数   mini map')"_sj);
  write_record(console_out, map_title, {item(1.0f / console_scale)}, 210);

  static const Layout file_row("(i3,1h],2(a1,i3),2(a1,f6.2),2(a1,f6.2),                   a1,f5.2, a1,i3,a,40a1)"_sj);
  static const Layout console_row("(10x,i4,1h],f8.1,i6,3x,40a1)"_sj);
  // The items of a row: the tabs and, after the figures, the stars stand
  // in place for every row; the figures are set for each.
  constexpr std::size_t kFileFigures = 18;
  constexpr std::size_t kConsoleFigures = 3;
  std::array<Item, kFileFigures + kMaxFileStars> file_items;
  std::array<Item, kConsoleFigures + kMaxConsoleStars> console_items;
  file_items.fill(item(star));
  console_items.fill(item(star));
  for (std::size_t i = 1; i < kFileFigures; i += 2) file_items[i] = item(tab);
  BlockRow row;
  while (walk.next(row)) {
    const BlockFigures& f = row.figures;
    file_items[0] = item(row.b);
    file_items[2] = item(to_integer(row.p1));
    file_items[4] = item(to_integer(row.p2));
    file_items[6] = item(f.p_ave);
    file_items[8] = item(f.std);
    file_items[10] = item(f.d1);
    file_items[12] = item(f.d2);
    file_items[14] = item(f.d_ave);
    file_items[16] = item(f.n);
    write_record(report_unit, file_row,
                 std::span<const Item>(file_items.data(), kFileFigures + star_count(f.n, file_scale, kMaxFileStars)),
                 220);

    console_items[0] = item(row.b);
    console_items[1] = item(f.p_ave);
    console_items[2] = item(f.n);
    write_record(console_out, console_row,
                 std::span<const Item>(console_items.data(),
                                       kConsoleFigures + star_count(f.n, console_scale, kMaxConsoleStars)),
                 226);
  }

  static const Layout advice[] = {Layout("(/3x,'★きれいな分布なっていなければ',                  '分割数を変更して',                                             'もう一度計算して下さい．')"_sj), Layout("(5x,'・グラフがギザギザしている',                       ' → 分割数を減らす')"_sj), Layout("(5x,'・グラフがのっぺりしている',                       ' → 分割数を増やす')"_sj)};
  int statement_line = 230;
  for (const Layout& line : advice) write_record(console_out, line, statement_line++);

  static const Layout legend[] = {Layout("(/' ○ 各ブロックの得点範囲',                           'は P1 ≦ 得点 ＜ P2 ')"_sj), Layout("('    ただし，最後のブロック',                          'では P2 の値は P2 = 1.01×最高点')"_sj), Layout("(' ○ P.AVE はそのブロック',                            'の平均点．ただし，',                                           '誰もいないときは 0．')"_sj), Layout("(' ○ STD はP.AVEの標準偏差．')"_sj),
                                  Layout("(' ○ D1 と D2 はそれぞれ P1 ',                         'と P2 の偏差値．')"_sj), Layout("(' ○ D.Ave は平均偏差値．')"_sj), Layout("(' ○ N は分布人数．')"_sj), Layout("(' □ Excelで分布グラフをつく',                        'るなら…'/'     P.AVE と N の散布図 → ',                     '得点-人数のグラフ'/'     D.AVE と N ',                       'の散布図 → 偏差値-人数のグラフ')"_sj)};
  statement_line = 240;
  for (const Layout& line : legend) write_record(report_unit, line, statement_line++);
}

}  // namespace sd
