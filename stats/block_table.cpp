#include "stats/block_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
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

BlockFigures block_figures(const WorkingValues& run, const std::vector<std::size_t>& member_slots, float p1,
                           float p2) {
  BlockFigures f;
  f.n = static_cast<std::int32_t>(member_slots.size());
  if (f.n == 0) return f;
  float n = static_cast<float>(f.n);
  float score_sum = 0.0f;
  float deviation_sum = 0.0f;
  for (std::size_t k : member_slots) {
    score_sum += run.xp[k];
    deviation_sum += run.sig[k];
  }
  f.p_ave = score_sum / n;
  f.d_ave = deviation_sum / n;
  float squares = 0.0f;
  for (std::size_t k : member_slots) {
    float difference = run.xp[k] - f.p_ave;
    squares += difference * difference;
  }
  f.std = std::sqrt(squares / n);
  f.d1 = deviation_value(p1, run.summary.mean, run.summary.sd);
  f.d2 = deviation_value(p2, run.summary.mean, run.summary.sd);
  return f;
}

OrderedScores::OrderedScores(const WorkingValues& run) {
  std::size_t count = static_cast<std::size_t>(run.summary.count);
  for (std::size_t k = 0; k < count; ++k)
    if (!std::isnan(run.xp[k])) slots.push_back(k);
  std::stable_sort(slots.begin(), slots.end(), [&](std::size_t a, std::size_t b) { return run.xp[a] < run.xp[b]; });
  values.reserve(slots.size());
  for (std::size_t k : slots) values.push_back(run.xp[k]);
}

std::pair<std::size_t, std::size_t> OrderedScores::members(float p1, float p2) const {
  // NaN bounds and empty or reversed blocks hold nothing.
  if (!(p1 < p2)) return {0, 0};
  auto first = std::lower_bound(values.begin(), values.end(), p1);
  auto last = std::lower_bound(first, values.end(), p2);
  return {static_cast<std::size_t>(first - values.begin()), static_cast<std::size_t>(last - values.begin())};
}

void for_each_block(const WorkingValues& run, const OrderedScores& ordered,
                    const std::function<void(const BlockRow&)>& visit) {
  BlockRow row;
  std::vector<std::size_t> member_slots;
  float p1 = run.range_low;
  for (std::int32_t b = 1; b <= run.blocks; ++b) {
    // Bounds by repeated single-precision addition; the last upper bound widened by 1.001.
    float p2 = p1 + run.width;
    row.b = b;
    row.p1 = p1;
    row.p2 = b == run.blocks ? p2 * 1.001f : p2;
    auto [first, last] = ordered.members(row.p1, row.p2);
    // Sums run in slot order, as the scores stand in the file.
    member_slots.assign(ordered.slots.begin() + static_cast<std::ptrdiff_t>(first),
                        ordered.slots.begin() + static_cast<std::ptrdiff_t>(last));
    std::sort(member_slots.begin(), member_slots.end());
    row.figures = block_figures(run, member_slots, row.p1, row.p2);
    visit(row);
    p1 = p2;
  }
}

void write_block_table(const WorkingValues& run) {
  static const Layout title("(/' 各ブロックごとの得点分布',                          5x,'[ブロック数 =',i4,1h])"_sj);
  static const Layout headings("(6h Block,a1,3h P1,a1,3h P2,a1,5hP.AVE,                   a1,5h  STD,a1,3h D1,a1,3h D2,a1,5hD.AVE,a1,3h  N,a,8hmini map)"_sj);
  write_record(report_unit, title, {item(run.blocks)}, 200);
  write_record(report_unit, headings,
               {item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab)},
               201);

  OrderedScores ordered(run);

  // First pass: the largest head count sets the star scales.
  std::int32_t largest = 0;
  for_each_block(run, ordered, [&](const BlockRow& row) { largest = std::max(largest, row.figures.n); });
  float file_scale = star_scale(20.0f, largest);
  float console_scale = star_scale(30.0f, largest);

  static const Layout map_title("(/3x,'おおよその分布   (* =',                           f5.1,' 人)'/                                                    10x,'Block  平均点  人数   mini map')"_sj);
  write_record(console_out, map_title, {item(1.0f / console_scale)}, 210);

  static const Layout file_row("(i3,1h],2(a1,i3),2(a1,f6.2),2(a1,f6.2),                   a1,f5.2, a1,i3,a,40a1)"_sj);
  static const Layout console_row("(10x,i4,1h],f8.1,i6,3x,40a1)"_sj);
  std::vector<Item> items;
  items.reserve(18 + kMaxFileStars);
  for_each_block(run, ordered, [&](const BlockRow& row) {
    const BlockFigures& f = row.figures;
    items = {item(row.b),   item(tab), item(to_integer(row.p1)), item(tab), item(to_integer(row.p2)),
             item(tab),     item(f.p_ave), item(tab), item(f.std), item(tab),
             item(f.d1),    item(tab), item(f.d2), item(tab), item(f.d_ave),
             item(tab),     item(f.n), item(tab)};
    items.insert(items.end(), star_count(f.n, file_scale, kMaxFileStars), item(star));
    write_record(report_unit, file_row, items, 220);

    items = {item(row.b), item(f.p_ave), item(f.n)};
    items.insert(items.end(), star_count(f.n, console_scale, kMaxConsoleStars), item(star));
    write_record(console_out, console_row, items, 226);
  });

  static const Layout advice[] = {Layout("(/3x,'★きれいな分布なっていなければ',                  '分割数を変更して',                                             'もう一度計算して下さい．')"_sj), Layout("(5x,'・グラフがギザギザしている',                       ' → 分割数を減らす')"_sj), Layout("(5x,'・グラフがのっぺりしている',                       ' → 分割数を増やす')"_sj)};
  int statement_line = 230;
  for (const Layout& line : advice) write_record(console_out, line, statement_line++);

  static const Layout legend[] = {Layout("(/' ○ 各ブロックの得点範囲',                           'は P1 ≦ 得点 ＜ P2 ')"_sj), Layout("('    ただし，最後のブロック',                          'では P2 の値は P2 = 1.01×最高点')"_sj), Layout("(' ○ P.AVE はそのブロック',                            'の平均点．ただし，',                                           '誰もいないときは 0．')"_sj), Layout("(' ○ STD はP.AVEの標準偏差．')"_sj),
                                  Layout("(' ○ D1 と D2 はそれぞれ P1 ',                         'と P2 の偏差値．')"_sj), Layout("(' ○ D.Ave は平均偏差値．')"_sj), Layout("(' ○ N は分布人数．')"_sj), Layout("(' □ Excelで分布グラフをつく',                        'るなら…'/'     P.AVE と N の散布図 → ',                     '得点-人数のグラフ'/'     D.AVE と N ',                       'の散布図 → 偏差値-人数のグラフ')"_sj)};
  statement_line = 240;
  for (const Layout& line : legend) write_record(report_unit, line, statement_line++);
}

}  // namespace sd
