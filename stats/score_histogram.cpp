#include "stats/score_histogram.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "stats/real_to_integer.h"
#include "stats/summary.h"
#include "textio/cp932.h"
#include "textio/record_writer.h"
#include "textio/units.h"

namespace sd {

namespace {

constexpr std::size_t kBarBytes = 60;
constexpr std::size_t kRuleDashes = 62;
// Tallies are counted per score from 0 to the top when the top score is at
// most the number of scores plus this.
constexpr std::size_t kDirectTallies = 4096;

void write_rule() {
  static const Layout rule("(6x,120a1)"_sj);
  static const std::array<Item, kRuleDashes> dashes = [] {
    std::array<Item, kRuleDashes> all{};
    all.fill(item(std::string_view("-")));
    return all;
  }();
  write_record(report_unit, rule, dashes, 310);
}

}  // namespace

std::int32_t rounded_score(float score) { return to_integer(score + 0.505f); }

float histogram_scale(std::int32_t largest_tally) {
  // The product and the quotient in double precision, rounded once.
  return static_cast<float>(60.0 * static_cast<double>(0.9f) / static_cast<double>(largest_tally));
}

std::vector<ScoreTally> tally_scores(const WorkingValues& run) {
  std::int32_t top_index = rounded_score(run.summary.top);
  std::size_t count = static_cast<std::size_t>(std::max(run.summary.count, 0));
  std::vector<ScoreTally> tallies;
  if (top_index < 0) return tallies;
  if (static_cast<std::size_t>(top_index) <= count + kDirectTallies) {
    // One counter per score from 0 to the top: no more counters than scores,
    // or a few thousand.
    std::vector<std::int32_t> counts(static_cast<std::size_t>(top_index) + 1, 0);
    for (std::size_t k = 0; k < count; ++k) {
      std::int32_t r = rounded_score(run.xp[k]);
      if (r >= 0 && r <= top_index) ++counts[static_cast<std::size_t>(r)];
    }
    for (std::size_t s = counts.size(); s-- > 0;)
      if (counts[s] != 0) tallies.push_back({static_cast<std::int32_t>(s), counts[s]});
    return tallies;
  }
  // A high top score: only the scores that occur, so that memory follows the
  // number of scores, not the top score.
  std::vector<std::int32_t> rounded;
  rounded.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    std::int32_t r = rounded_score(run.xp[k]);
    if (r >= 0 && r <= top_index) rounded.push_back(r);
  }
  std::sort(rounded.begin(), rounded.end(), std::greater<>());
  for (std::int32_t r : rounded) {
    if (tallies.empty() || tallies.back().score != r) tallies.push_back({r, 0});
    ++tallies.back().count;
  }
  return tallies;
}

void write_score_histogram(const WorkingValues& run) {
  std::vector<ScoreTally> tallies = tally_scores(run);
  static const Layout opening("(//72(1h-))"_sj);
  write_record(report_unit, opening, 300);

  std::int32_t largest = 0;
  for (const ScoreTally& t : tallies) largest = std::max(largest, t.count);
  float scale = histogram_scale(largest);
  static const Layout heading("(//6x,'Max number =',i4,4x,'Scale =',f6.3,4x,        ' Total =',i4,16x,1hN,3x,1hD,4x,3hAcc)"_sj);
  write_record(report_unit, heading, {item(largest), item(scale), item(run.summary.count)}, 305);
  write_rule();

  static const Layout row("(i5,1x,1h|,60a1,1h|,i4,f6.1,i5)"_sj);
  std::array<Item, 1 + kBarBytes + 3> items{};
  std::int32_t running_total = 0;
  for (const ScoreTally& t : tallies) {
    std::int32_t stars = to_integer(static_cast<float>(t.count) * scale + 0.5f);
    std::size_t filled = stars <= 0 ? 0 : std::min(static_cast<std::size_t>(stars), kBarBytes);
    running_total += t.count;
    items[0] = item(t.score);
    for (std::size_t i = 0; i < kBarBytes; ++i) items[1 + i] = item(std::string_view(i < filled ? "*" : " "));
    items[1 + kBarBytes] = item(t.count);
    items[2 + kBarBytes] = item(deviation_value(static_cast<float>(t.score), run.summary.mean, run.summary.sd));
    items[3 + kBarBytes] = item(running_total);
    write_record(report_unit, row, items, 320);
  }
  write_rule();
}

}  // namespace sd
