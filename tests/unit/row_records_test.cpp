// The rows written once a block or once a score (the block table, the mini
// map, the histogram), made field by field, against the records their
// layouts write with the row's items.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "output/report/block_records.h"
#include "output/report/histogram_records.h"
#include "output/report/program_layouts.h"
#include "output/report/report_columns.h"
#include "stats/real_to_integer.h"
#include "layout/record_writer.h"

namespace sd {
namespace {

// The one record a layout writes with `items`.
std::string through_layout(std::string_view layout_text, const std::vector<Item>& items) {
  const Layout layout(layout_text);
  std::string out;
  std::string_view fault;
  const bool ok = format_records(
      layout, items, [](void* context, std::string_view bytes) { *static_cast<std::string*>(context) += bytes; },
      &out, fault);
  EXPECT_TRUE(ok) << fault;
  return out;
}

std::vector<Item> report_items(const BlockRow& row) {
  const BlockFigures& f = row.figures;
  std::vector<Item> items = {item(row.number),       item(tab), item(to_integer(row.low)),
                             item(tab),              item(to_integer(row.high)),
                             item(tab),              item(f.mean_score),
                             item(tab),              item(f.score_sd),
                             item(tab),              item(f.low_deviation),
                             item(tab),              item(f.high_deviation),
                             item(tab),              item(f.mean_deviation),
                             item(tab),              item(f.members),
                             item(tab)};
  for (std::int32_t i = 0; i < row.report_stars; ++i) items.push_back(item(std::string_view("*")));
  return items;
}

std::vector<Item> console_items(const BlockRow& row) {
  std::vector<Item> items = {item(row.number), item(row.figures.mean_score), item(row.figures.members)};
  for (std::int32_t i = 0; i < row.console_stars; ++i) items.push_back(item(std::string_view("*")));
  return items;
}

// Rows of every kind: ordinary and empty blocks, numbers too wide for their
// fields, negative and non-finite figures, no star and the most stars.
TEST(BlockRowRecords, FieldByFieldAsTheLayoutsWriteThem) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float special[] = {0.0f, -0.0f, 0.005f, -0.005f, 99.995f, 999.995f, 1e7f, -1e7f, inf, -inf, nan, 2.5e-3f};
  // Each side of the longest number of every width, positive and negative.
  const std::int32_t counts[] = {0,     1,      9,      10,      99,      100,      999,    1000,
                                 9999,  10000,  99999,  100000,  999999,  1000000,  -1,     -9,
                                 -10,   -99,    -100,   -999,    -1000,   -99999,   -100000,
                                 std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_real_distribution<float> spread(-150.0f, 1200.0f);
  std::uniform_int_distribution<std::size_t> any_special(0, std::size(special) - 1);
  std::uniform_int_distribution<std::size_t> any_count(0, std::size(counts) - 1);
  std::uniform_int_distribution<std::int32_t> small(0, 120);
  auto real = [&] { return pick(random) == 0 ? special[any_special(random)] : spread(random); };
  auto integer = [&] { return pick(random) == 0 ? counts[any_count(random)] : small(random); };

  BlockRowRecords records;
  for (int i = 0; i < 20000; ++i) {
    BlockRow row;
    row.number = integer();
    row.low = real();
    row.high = real();
    row.figures = {integer(), real(), real(), real(), real(), real()};
    row.report_stars = std::uniform_int_distribution<std::int32_t>(0, kReportMostStars)(random);
    row.console_stars = std::uniform_int_distribution<std::int32_t>(0, kConsoleMostStars)(random);
    if (i % 5 == 0) row.console_stars = 0;
    ASSERT_EQ(std::string(records.report_row(row)), through_layout(layouts::block_row, report_items(row)))
        << "row " << i;
    ASSERT_EQ(std::string(records.console_row(row)), through_layout(layouts::mini_map_row, console_items(row)))
        << "row " << i;
  }
}

// A long table: runs of empty blocks whose numbers no longer fit their fields
// and whose bounds change only every few rows, which repeat the row before,
// broken by occupied blocks and new bounds.
TEST(BlockRowRecords, RowsThatRepeatTheRowBeforeAsTheLayoutsWriteThem) {
  BlockRowRecords records;
  for (std::int32_t number = 990; number <= 10010; ++number) {
    BlockRow row;
    row.number = number;
    row.low = static_cast<float>(number / 7);
    row.high = static_cast<float>(number / 11 + 100);
    // Occupied blocks in pairs that differ in their head counts alone.
    if (number % 50 < 2) {
      row.figures = {number % 7 + 1, 55.5f, 1.25f, 49.0f, 51.0f, 50.0f};
      row.report_stars = number / 50 % 7 + 1;
      row.console_stars = number / 50 % 3;
    }
    ASSERT_EQ(std::string(records.report_row(row)), through_layout(layouts::block_row, report_items(row)))
        << "row " << number;
    ASSERT_EQ(std::string(records.console_row(row)), through_layout(layouts::mini_map_row, console_items(row)))
        << "row " << number;
  }
}

// Histogram rows: empty and full bars, counts and totals too wide for their
// fields, negative and non-finite deviation values.
TEST(HistogramRowRecord, FieldByFieldAsTheLayoutWritesIt) {
  const float special[] = {0.0f, -0.0f, 0.05f, -0.05f, 99.95f, 999.95f, 1e7f, -1e6f,
                           std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  const std::int32_t counts[] = {0, 1, 999, 9999, 10000, 99999, 100000, -1, -9999, -10000};
  std::mt19937 random(60);
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<std::size_t> any_special(0, std::size(special) - 1);
  std::uniform_int_distribution<std::size_t> any_count(0, std::size(counts) - 1);
  std::uniform_int_distribution<std::int32_t> small(0, 400);
  std::uniform_int_distribution<std::int32_t> stars(0, kHistogramMostStars);
  std::uniform_real_distribution<float> spread(-20.0f, 140.0f);
  auto integer = [&] { return pick(random) == 0 ? counts[any_count(random)] : small(random); };
  std::array<char, kHistogramRowBytes> record;
  for (int i = 0; i < 20000; ++i) {
    HistogramRow row;
    row.score = integer();
    row.count = integer();
    row.stars = stars(random);
    row.deviation = pick(random) == 0 ? special[any_special(random)] : spread(random);
    row.running_total = integer();
    std::vector<Item> items = {item(row.score)};
    for (std::int32_t k = 0; k < kHistogramMostStars; ++k)
      items.push_back(item(std::string_view(k < row.stars ? "*" : " ")));
    items.insert(items.end(), {item(row.count), item(row.deviation), item(row.running_total)});
    ASSERT_EQ(std::string(histogram_row_record(row, record)), through_layout(layouts::histogram_row, items))
        << "row " << i;
  }
}

}  // namespace
}  // namespace sd
