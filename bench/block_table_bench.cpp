// The block table per score: building a BlockTable (and walking its rows)
// for a class of 40 and for 9999 scores, beside std::sort of the same scores,
// the nearest standard work, which the table's building does once. Items are
// scores, so the table shows the cost per score.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/pairs.h"
#include "stats/block_range.h"
#include "stats/block_table.h"
#include "stats/summary.h"

namespace {

// Scores as a class writes them: whole and tenths, near a mean of 66.
std::vector<float> class_scores(std::size_t count) {
  std::mt19937 draw(7);
  std::normal_distribution<float> spread(66.0f, 16.0f);
  std::vector<float> scores;
  for (std::size_t k = 0; k < count; ++k) {
    const float score = std::clamp(spread(draw), 0.0f, 100.0f);
    scores.push_back(k % 2 == 0 ? static_cast<float>(static_cast<int>(score))
                                : static_cast<float>(static_cast<int>(score * 10.0f)) / 10.0f);
  }
  return scores;
}

bench::Body build_and_walk(std::size_t count, std::int32_t blocks) {
  return [count, blocks](benchmark::State& state) {
    const std::vector<float> scores = class_scores(count);
    const sd::Summary summary = sd::summarize(scores);
    const sd::BlockRange range = sd::divide_range(0.0f, 100.0f, blocks);
    for (auto _ : state) {
      const sd::BlockTable table(scores, summary, range);
      sd::BlockTable::Walk walk = table.walk();
      sd::BlockRow row;
      std::int32_t heads = 0;
      while (walk.next(row)) heads += row.figures.members;
      benchmark::DoNotOptimize(heads);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  };
}

bench::Body sort_scores(std::size_t count) {
  return [count](benchmark::State& state) {
    const std::vector<float> scores = class_scores(count);
    std::vector<float> sorted;
    for (auto _ : state) {
      sorted = scores;
      std::sort(sorted.begin(), sorted.end());
      benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  };
}

const bool registered = [] {
  for (std::size_t count : {std::size_t{40}, std::size_t{9999}})
    for (std::int32_t blocks : {10, 1000}) {
      std::string name = "BlockTable " + std::to_string(count) + " scores, " + std::to_string(blocks) + " blocks";
      bench::add_case({name, build_and_walk(count, blocks), {{"std::sort", sort_scores(count)}}});
    }
  return true;
}();

}  // namespace
