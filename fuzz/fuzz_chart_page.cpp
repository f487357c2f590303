// The chart page with names of any bytes: its markup (every tag, with its
// attributes and coordinates) must be exactly that of the same page with plain
// names, and its text well-formed UTF-8. The input also chooses the scores,
// the range and the number of blocks, so bars, outlines and figures that are
// not numbers meet the names.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "output/page/chart_page.h"
#include "output/tables/comparison_table.h"
#include "stats/block_range.h"
#include "stats/block_table.h"
#include "stats/summary.h"
#include "encoding/utf8_text.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "chart page: %s\n", why.c_str());
  std::abort();
}

// Every tag of the page in order, with everything between tags left out; the
// value of a tooltip (a name itself) as empty.
std::vector<std::string> tags_of(std::string_view page) {
  std::vector<std::string> tags;
  for (std::size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
    const std::size_t end = page.find('>', at);
    if (end == std::string_view::npos) fail("a tag without its end");
    std::string tag(page.substr(at, end - at + 1));
    if (const std::size_t title = tag.find(" title=\""); title != std::string::npos)
      tag.erase(title + 8, tag.find('"', title + 8) - (title + 8));
    tags.push_back(std::move(tag));
  }
  return tags;
}

float take_float(std::string_view& bytes) {
  float value = 0.0f;
  if (bytes.size() >= sizeof value) {
    std::memcpy(&value, bytes.data(), sizeof value);
    bytes.remove_prefix(sizeof value);
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < 3) return -1;
  const std::int32_t blocks = 3 + static_cast<std::uint8_t>(bytes[0]) * 2;  // bars and outlines
  const std::size_t score_count = static_cast<std::uint8_t>(bytes[1]) % 16;
  const bool with_cuts = (bytes[2] & 1) != 0;
  bytes.remove_prefix(3);
  const float low = take_float(bytes), high = take_float(bytes);
  std::vector<float> scores;
  for (std::size_t i = 0; i < score_count; ++i) scores.push_back(take_float(bytes));

  // The rest: names separated by NUL bytes.
  std::vector<std::string> names;
  while (names.size() < 4) {
    const std::size_t end = bytes.find('\0');
    names.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }

  sd::ChartPageContent strange, plain;
  const sd::Summary summary = sd::summarize(scores);
  const sd::BlockTable table(scores, summary, sd::divide_range(low, high, blocks));
  const sd::BlockChart chart = sd::block_chart(table);
  for (std::size_t i = 0; i < names.size(); ++i) {
    sd::ChartClass c{names[i], names[i] + ".tbl.txt", names[i], sd::class_figures(scores, 0), chart, {}};
    strange.classes.push_back(c);
    c.data_name = "class" + std::to_string(i) + ".csv";
    c.report_name = "class" + std::to_string(i) + ".tbl.txt";
    c.subject = "subject" + std::to_string(i);
    plain.classes.push_back(c);
  }
  if (names.size() > 1) {
    // The overview's table as a run makes it, every name in it strange or plain.
    const sd::ClassFigures figures = sd::class_figures(scores, 0);
    const std::vector<std::string> bands = {names.front(), names.back()};
    const std::vector<std::string> plain_bands = {"low", "high"};
    for (sd::ChartPageContent* content : {&strange, &plain}) {
      std::vector<sd::ComparisonRow> rows;
      for (const sd::ChartClass& c : content->classes) rows.push_back({c.data_name, c.report_name, c.subject, &figures});
      rows.push_back({"all", {}, content->classes.front().subject, &figures});
      const sd::ComparisonTable comparison =
          sd::comparison_table(rows, content->classes.size(), content == &strange ? bands : plain_bands, {true, true, true});
      sd::ChartOverview& overview = content->overview.emplace();
      overview.table = comparison.table;
      overview.class_rows = comparison.class_rows;
      overview.name_columns = 2;
      overview.first_band_column = comparison.first_band_column;
    }
  }
  if (with_cuts) {
    strange.cuts = {{low, names.front()}, {high, names.back()}};
    plain.cuts = {{low, "low"}, {high, "high"}};
  }
  const std::string strange_page = sd::chart_page(strange), plain_page = sd::chart_page(plain);
  if (tags_of(strange_page) != tags_of(plain_page)) fail("names changed the page's markup");
  if (sd::valid_utf8(strange_page) != strange_page) fail("the page is not well-formed UTF-8");
  return 0;
}
