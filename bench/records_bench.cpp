// Whole records: the block table row and the histogram row of the report,
// made by format_records into a sink, against snprintf writing the same
// bytes with one format string.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/pairs.h"
#include "output/report/block_records.h"
#include "encoding/cp932.h"
#include "layout/record_writer.h"

namespace {

using sd::operator""_sj;

// Loops pick rows with i & (kRows - 1), cycling through 0..255.
constexpr std::size_t kRows = 256;  // a power of two

// Where finished records go: a buffer used again and again, so that the sink
// costs a copy and nothing more.
struct Sink {
  char bytes[8192];
  std::size_t used = 0;

  static void take(void* context, std::string_view record) {
    auto* sink = static_cast<Sink*>(context);
    // When the next record would pass the end, writing starts over at 0 instead of growing, so the
    // sink costs one memcpy; each record must still be at most 8192 bytes, and the ones made here
    // are far shorter.
    if (sink->used + record.size() > sizeof sink->bytes) sink->used = 0;
    std::memcpy(sink->bytes + sink->used, record.data(), record.size());
    sink->used += record.size();
  }
};

constexpr std::string_view tab = "\t";
constexpr std::string_view star = "*";

struct BlockRow {
  int b, p1, p2, n, stars;
  float p_ave, std, d1, d2, d_ave;
};

std::vector<BlockRow> block_rows() {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<BlockRow> rows(kRows);
  for (std::size_t i = 0; i < kRows; ++i) {
    BlockRow& r = rows[i];
    // b runs 1..100 and p1..p2 is a ten-wide span: i = 23 gives b = 24, p1 = 230 % 100 = 30, p2 =
    // 40.
    r.b = static_cast<int>(i % 100) + 1;
    r.p1 = (r.b - 1) * 10 % 100;
    r.p2 = r.p1 + 10;
    // n is 0..39, so stars = n / 2 is 0..19, never more than the 40 asterisks block_row_snprintf
    // can print.
    r.n = static_cast<int>(unit(random) * 40);
    r.stars = r.n / 2;
    r.p_ave = static_cast<float>(r.p1) + unit(random) * 10.0f;
    r.std = unit(random) * 3.0f;
    r.d1 = 30.0f + unit(random) * 40.0f;
    r.d2 = r.d1 + 6.2f;
    r.d_ave = r.d1 + 3.1f;
  }
  return rows;
}

void block_row_format(benchmark::State& state) {
  // Static: the layout is taken apart once, on the first call, and every iteration reuses it;
  // block_row_parse_and_format pays that cost each time.
  static const sd::Layout layout(
      "(i3,1h],2(a1,i3),2(a1,f6.2),2(a1,f6.2),                   a1,f5.2, a1,i3,a,40a1)"_sj);
  const auto rows = block_rows();
  Sink sink;
  std::vector<sd::Item> items;
  // 18 fixed items plus at most 19 stars is 37, so with 40 reserved the assignment and insert
  // below never reallocate.
  items.reserve(40);
  std::string_view fault;
  std::size_t i = 0;
  for (auto _ : state) {
    const BlockRow& r = rows[i++ & (kRows - 1)];
    // Values alternate with tab items; assigning a list reuses the vector's capacity.
    items = {sd::item(r.b),     sd::item(tab), sd::item(r.p1),    sd::item(tab), sd::item(r.p2),
             sd::item(tab),     sd::item(r.p_ave), sd::item(tab), sd::item(r.std), sd::item(tab),
             sd::item(r.d1),    sd::item(tab), sd::item(r.d2),    sd::item(tab), sd::item(r.d_ave),
             sd::item(tab),     sd::item(r.n), sd::item(tab)};
    items.insert(items.end(), static_cast<std::size_t>(r.stars), sd::item(star));
    sd::format_records(layout, items, Sink::take, &sink, fault);
    benchmark::ClobberMemory();
  }
}

void block_row_snprintf(benchmark::State& state) {
  const auto rows = block_rows();
  static const char stars[] = "****************************************";
  Sink sink;
  char record[256];
  std::size_t i = 0;
  for (auto _ : state) {
    const BlockRow& r = rows[i++ & (kRows - 1)];
    // %.*s takes r.stars characters of the asterisk string: n = 27 gives 13 stars.
    int n = std::snprintf(record, sizeof record, "%3d]\t%3d\t%3d\t%6.2f\t%6.2f\t%6.2f\t%6.2f\t%5.2f\t%3d\t%.*s\r\n",
                          r.b, r.p1, r.p2, static_cast<double>(r.p_ave), static_cast<double>(r.std),
                          static_cast<double>(r.d1), static_cast<double>(r.d2), static_cast<double>(r.d_ave), r.n,
                          r.stars, stars);
    Sink::take(&sink, std::string_view(record, static_cast<std::size_t>(n)));
    benchmark::ClobberMemory();
  }
}

// The same rows made field by field, as the program makes them.
void block_row_direct(benchmark::State& state) {
  const auto rows = block_rows();
  // The sd::BlockRow values are filled before the loop, so the timing covers report_row and the
  // copy into the sink only.
  std::vector<sd::BlockRow> table_rows(kRows);
  for (std::size_t k = 0; k < kRows; ++k) {
    const BlockRow& r = rows[k];
    sd::BlockRow& t = table_rows[k];
    t.number = r.b;
    t.low = static_cast<float>(r.p1);
    t.high = static_cast<float>(r.p2);
    t.figures = {r.n, r.p_ave, r.std, r.d1, r.d2, r.d_ave};
    // Star counts above sd::kReportMostStars are capped at it.
    t.report_stars = r.stars < sd::kReportMostStars ? r.stars : sd::kReportMostStars;
  }
  sd::BlockRowRecords records;
  Sink sink;
  std::size_t i = 0;
  for (auto _ : state) {
    Sink::take(&sink, records.report_row(table_rows[i++ & (kRows - 1)]));
    benchmark::ClobberMemory();
  }
}

struct HistogramRow {
  int score, count, total, stars;
  float deviation;
};

std::vector<HistogramRow> histogram_rows() {
  std::mt19937 random(9);
  std::uniform_int_distribution<int> tally(1, 300);
  std::vector<HistogramRow> rows(kRows);
  int total = 0;
  for (std::size_t i = 0; i < kRows; ++i) {
    HistogramRow& r = rows[i];
    // Scores run 100 down to 0 and start again after 101 rows.
    r.score = 100 - static_cast<int>(i % 101);
    r.count = tally(random);
    total += r.count;
    // total is the running sum of every count so far, not of one score.
    r.total = total;
    // Counts 1..300 map to 0..54 stars: 150 gives 150 * 54 / 300 = 27.
    r.stars = r.count * 54 / 300;
    // Mean 66, spread 16: score 82 gives (82 - 66) * 10 / 16 + 50 = 60.
    r.deviation = static_cast<float>(r.score - 66) * 10.0f / 16.0f + 50.0f;
  }
  return rows;
}

void histogram_row_format(benchmark::State& state) {
  static const sd::Layout layout("(i5,1x,1h|,60a1,1h|,i4,f6.1,i5)"_sj);
  const auto rows = histogram_rows();
  Sink sink;
  // 64 slots: the score, 60 bar cells, count, deviation and total; the size never changes, so each
  // iteration overwrites them in place.
  std::vector<sd::Item> items(64);
  std::string_view fault;
  std::size_t i = 0;
  for (auto _ : state) {
    const HistogramRow& r = rows[i++ & (kRows - 1)];
    items[0] = sd::item(r.score);
    // Cells past r.stars hold a blank, so the bar is always 60 cells wide.
    for (int k = 0; k < 60; ++k) items[1 + static_cast<std::size_t>(k)] = sd::item(k < r.stars ? star : " ");
    items[61] = sd::item(r.count);
    items[62] = sd::item(r.deviation);
    items[63] = sd::item(r.total);
    sd::format_records(layout, items, Sink::take, &sink, fault);
    benchmark::ClobberMemory();
  }
}

void histogram_row_snprintf(benchmark::State& state) {
  const auto rows = histogram_rows();
  Sink sink;
  // 60 cells plus the NUL that %s needs.
  char bar[61];
  char record[256];
  std::size_t i = 0;
  for (auto _ : state) {
    const HistogramRow& r = rows[i++ & (kRows - 1)];
    for (int k = 0; k < 60; ++k) bar[k] = k < r.stars ? '*' : ' ';
    bar[60] = 0;
    int n = std::snprintf(record, sizeof record, "%5d |%s|%4d%6.1f%5d\r\n", r.score, bar, r.count,
                          static_cast<double>(r.deviation), r.total);
    Sink::take(&sink, std::string_view(record, static_cast<std::size_t>(n)));
    benchmark::ClobberMemory();
  }
}

// The cost of taking a layout apart, which a record pays only when its
// layout is not kept from one call to the next.
void block_row_parse_and_format(benchmark::State& state) {
  const auto rows = block_rows();
  Sink sink;
  std::vector<sd::Item> items;
  items.reserve(40);
  std::string_view fault;
  std::size_t i = 0;
  for (auto _ : state) {
    // Built inside the loop, so each iteration parses the layout again and drops it; the
    // difference from block_row_format is that parse.
    const sd::Layout layout(
        "(i3,1h],2(a1,i3),2(a1,f6.2),2(a1,f6.2),                   a1,f5.2, a1,i3,a,40a1)"_sj);
    const BlockRow& r = rows[i++ & (kRows - 1)];
    items = {sd::item(r.b),     sd::item(tab), sd::item(r.p1),    sd::item(tab), sd::item(r.p2),
             sd::item(tab),     sd::item(r.p_ave), sd::item(tab), sd::item(r.std), sd::item(tab),
             sd::item(r.d1),    sd::item(tab), sd::item(r.d2),    sd::item(tab), sd::item(r.d_ave),
             sd::item(tab),     sd::item(r.n), sd::item(tab)};
    items.insert(items.end(), static_cast<std::size_t>(r.stars), sd::item(star));
    sd::format_records(layout, items, Sink::take, &sink, fault);
    benchmark::ClobberMemory();
  }
}

const bool registered = [] {
  // block_row_snprintf is the baseline of three cases; each registers it anew, so it is run once
  // per case.
  bench::add_case({"format_records block row", block_row_format, {{"snprintf", block_row_snprintf}}});
  bench::add_case({"BlockRowRecords report row", block_row_direct, {{"snprintf", block_row_snprintf}}});
  bench::add_case({"format_records block row, layout parsed per call", block_row_parse_and_format,
                   {{"snprintf", block_row_snprintf}}});
  bench::add_case({"format_records histogram row", histogram_row_format, {{"snprintf", histogram_row_snprintf}}});
  return true;
}();

}  // namespace
