// The chart page from its figures: its structure, its digits, its escaping,
// and charts for any number of blocks and for figures that are not numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "output/page/chart_page.h"
#include "output/tables/comparison_table.h"
#include "stats/block_range.h"
#include "stats/block_table.h"
#include "stats/summary.h"

namespace sd {
namespace {

// Counts occurrences that do not overlap: each search resumes just past the end of the previous
// match, so "aa" is found twice in "aaaa", not three times.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The part of the page from `begin` up to the next `end`.
std::string between(const std::string& page, const std::string& begin, const std::string& end, std::size_t from = 0) {
  // rfind searches backwards from `from`, so passing the position of a section's heading selects
  // the last `begin` at or before it, which is the opening of the section that holds that heading.
  // If `end` is never found, find gives npos and substr keeps the rest of the page.
  const std::size_t start = page.rfind(begin, from);
  if (start == std::string::npos) return {};
  return page.substr(start, page.find(end, start) - start);
}

// Builds one class as a run would: its figures from the scores, with 1 as the count of rejected
// lines that the comparison table shows, and its block chart from the range [low, high] divided
// into `blocks` blocks. The report name is the data name with ".tbl.txt" appended.
ChartClass chart_class(std::string name, const std::vector<float>& scores, float low, float high,
                       std::int32_t blocks) {
  ChartClass c;
  c.data_name = name;
  c.report_name = name + ".tbl.txt";
  c.figures = class_figures(scores, 1);
  const BlockTable table(scores, c.figures.summary, divide_range(low, high, blocks));
  c.chart = block_chart(table);
  return c;
}

// The overview as a run makes it: the comparison table of the classes and
// of `all`, the figures of all of them, with its band columns.
void add_overview(ChartPageContent& content, const ClassFigures& all, std::vector<std::string> band_headings = {}) {
  // Each class row points at the figures inside content.classes, so the table reflects the classes
  // present at this call; add every class first.
  std::vector<ComparisonRow> rows;
  for (const ChartClass& c : content.classes) rows.push_back({c.data_name, c.report_name, {}, &c.figures});
  // The pooled row goes last, after exactly content.classes.size() class rows, which is the count
  // handed to comparison_table.
  rows.push_back({"全体", {}, {}, &all});
  const ComparisonTable table = comparison_table(rows, content.classes.size(), band_headings);
  // emplace replaces any overview the content already has, so a copied content can be given a
  // fresh overview.
  ChartOverview& overview = content.overview.emplace();
  overview.table = table.table;
  overview.class_rows = table.class_rows;
  overview.first_band_column = table.first_band_column;
}

// 17 scores, 36 to 95; in blocks of 10 over 0–100 they fill blocks 4 to 10 and leave blocks 1 to 3
// empty.
const std::vector<float> kClassA = {36, 38, 41, 45, 52, 55, 58, 61, 63, 64, 66, 70, 72, 75, 81, 88, 95};
// 7 scores summing to 304: the mean is 304 / 7 = 43.43, the median is the fourth score 40, the
// bottom is 12 and the top is 90.
const std::vector<float> kClassB = {12, 25, 40, 40, 40, 57, 90};

TEST(ChartPage, OneSectionPerClassWithABarPerBlockAndTheReportsDigits) {
  ChartPageContent content;
  content.classes.push_back(chart_class("a.csv", kClassA, 0, 100, 10));
  content.classes.push_back(chart_class("b.csv", kClassB, 0, 100, 4));
  const std::string page = chart_page(content);

  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">"));
  EXPECT_TRUE(page.ends_with("</body>\n</html>\n"));
  EXPECT_EQ(count_of(page, "<section class=\"class\">"), 2u);
  EXPECT_EQ(count_of(page, "<section class=\"overview\">"), 0u);  // no overview without the pooled figures

  // The heading's position picks each class's own section out of the two.
  const std::string a = between(page, "<section class=\"class\">", "</section>", page.find("<h2>a.csv"));
  const std::string b = between(page, "<section class=\"class\">", "</section>", page.find("<h2>b.csv"));
  EXPECT_EQ(count_of(a, "<g class=\"bar\">"), 10u);
  EXPECT_EQ(count_of(b, "<g class=\"bar\">"), 4u);
  // N on the bars, bounds as the report gives them.
  EXPECT_NE(b.find("<title>0–25: 1人</title>"), std::string::npos);
  EXPECT_NE(b.find("<title>25–50: 4人</title>"), std::string::npos);
  EXPECT_NE(b.find("<title>50–75: 1人</title>"), std::string::npos);
  EXPECT_NE(b.find("<title>75–100: 1人</title>"), std::string::npos);
  EXPECT_EQ(count_of(b, "class=\"count\""), 4u);  // every block of b has members
  // Only blocks with members get a count label. For a, 36 and 38 fall in 30–40 and 95 falls in
  // 90–100, so 7 labels.
  EXPECT_EQ(count_of(a, "class=\"count\""), 7u);  // blocks 4 to 10 of a

  // The summary with the comparison table's digits.
  const Summary& s = content.classes[1].figures.summary;
  EXPECT_EQ(s.top, 90.0f);
  // Seven members, the one rejected line given by chart_class, the top and bottom to one decimal,
  // and the mean and median to two decimals.
  for (const char* cell : {"<td class=\"number\">7</td>", "<td class=\"number\">1</td>",
                           "<td class=\"number\">90.0</td>", "<td class=\"number\">12.0</td>",
                           "<td class=\"number\">43.43</td>", "<td class=\"number\">40.00</td>"}) {
    EXPECT_NE(b.find(cell), std::string::npos) << cell;
  }
  EXPECT_NE(b.find("平均点 43.43"), std::string::npos);  // the mean line's label
  // A second rendering of the same content must give the same bytes.
  EXPECT_EQ(page, chart_page(content));  // deterministic
}

TEST(ChartPage, OverviewHasABoxPerClassAndTheComparisonTable) {
  ChartPageContent content;
  content.classes.push_back(chart_class("a.csv", kClassA, 0, 100, 10));
  content.classes.push_back(chart_class("b.csv", kClassB, 0, 100, 10));
  content.classes.push_back(chart_class("c.csv", {50}, 0, 100, 10));
  // The pooled scores are 17 + 7 + 1 = 25, given 3 rejected lines so that the pooled row can be
  // told apart by its digits.
  std::vector<float> pool = kClassA;
  pool.insert(pool.end(), kClassB.begin(), kClassB.end());
  pool.push_back(50);
  add_overview(content, class_figures(pool, 3));
  const std::string page = chart_page(content);

  // The overview comes before the first class section, so searching back from the first heading
  // finds the overview's opening.
  const std::string overview = between(page, "<section class=\"overview\">", "</section>", page.find("<h2>"));
  ASSERT_FALSE(overview.empty());
  EXPECT_LT(page.find("<section class=\"overview\">"), page.find("<section class=\"class\">"));
  EXPECT_EQ(count_of(overview, "<g class=\"box\">"), 3u);
  EXPECT_EQ(count_of(overview, "class=\"median\""), 3u);
  EXPECT_EQ(count_of(overview, "class=\"mean-mark\""), 3u);
  // The pooled row carries its own class attribute, so "<tr>" matches only the heading row and the
  // three class rows.
  EXPECT_EQ(count_of(overview, "<tr>"), 1u + 3u);   // the heading and one row per class
  EXPECT_EQ(count_of(overview, "<tr class=\"all\">"), 1u);
  EXPECT_NE(overview.find("<td class=\"name\">全体</td>"), std::string::npos);
  EXPECT_NE(overview.find("<td class=\"number\">3</td>"), std::string::npos);  // the pool's rejected lines
}

// With grade bands the overview has a second table, under the figures: the
// count of each band and then its share, as the comparison table ends.
TEST(ChartPage, OverviewTableHasTheBandColumns) {
  const std::vector<float> cuts = {40.0f};
  ChartPageContent content;
  content.classes.push_back(chart_class("b.csv", kClassB, 0, 100, 10));
  content.classes.push_back(chart_class("c.csv", {50}, 0, 100, 10));
  content.classes[0].figures = class_figures(kClassB, 0, cuts);  // 12 25 | 40 40 40 57 90
  content.classes[1].figures = class_figures(std::vector<float>{50}, 0, cuts);
  std::vector<float> pool = kClassB;
  pool.push_back(50);
  add_overview(content, class_figures(pool, 0, cuts), {"40未満", "40以上"});
  const std::string page = chart_page(content);

  const std::string overview = between(page, "<section class=\"overview\">", "</section>", page.find("<h2>"));
  // The figures table still ends at its last quartile heading; the band columns are not added to
  // it.
  EXPECT_NE(overview.find("<th>第3四分位</th></tr>"), std::string::npos);
  // Searching back from the end of the overview finds its last bands table, the one that follows
  // the figures table.
  const std::string bands = between(overview, "<table class=\"bands\">", "</table>", overview.size());
  EXPECT_NE(bands.find("<th>データファイル</th><th>40未満</th><th>40以上</th><th>40未満(%)</th><th>40以上(%)</th>"),
            std::string::npos);
  EXPECT_NE(bands.find("<td class=\"name\"><div title=\"b.csv\">b.csv</div></td><td class=\"number\">2</td>"
                       "<td class=\"number\">5</td><td class=\"number\">28.6</td><td class=\"number\">71.4</td></tr>"),
            std::string::npos);  // b.csv: 2 and 5 of 7
  // Adding the pooled 50 to b's scores gives 2 below 40 and 6 at or above it: 25.0% and 75.0% of
  // 8.
  EXPECT_NE(bands.find("<td class=\"name\">全体</td><td class=\"number\">2</td><td class=\"number\">6</td>"
                       "<td class=\"number\">25.0</td><td class=\"number\">75.0</td></tr>"),
            std::string::npos);  // all: 2 and 6 of 8
}

TEST(ChartPage, NamesAreEscapedEverywhereTheyAppear) {
  ChartPageContent content;
  // The name contains each markup character that needs escaping: less-than, greater-than,
  // ampersand and the double quote.
  content.classes.push_back(chart_class("<b>x&y\".csv", kClassB, 0, 100, 5));
  content.classes.push_back(chart_class("plain.csv", kClassB, 0, 100, 5));
  add_overview(content, class_figures(kClassB, 0));
  const std::string page = chart_page(content);
  // Neither the raw tag nor the raw ampersand may appear anywhere, not even inside an attribute.
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("x&y"), std::string::npos);
  // box plot, table (2, each with its tooltip), heading, report name
  EXPECT_EQ(count_of(page, "&lt;b&gt;x&amp;y&quot;.csv"), 7u);
}

TEST(ChartPage, ManyBlocksAreDrawnAsAnOutlineWithANote) {
  // Every count here is above kMostBars, so each one takes the outline path. The bar list is
  // capped at kOutlineColumns columns.
  for (const std::int32_t blocks : {101, 1000, 100000}) {
    ChartPageContent content;
    content.classes.push_back(chart_class("a.csv", kClassA, 0, 100, blocks));
    const BlockChart& chart = content.classes[0].chart;
    EXPECT_TRUE(chart.outline);
    EXPECT_EQ(chart.bars.size(), static_cast<std::size_t>(std::min(blocks, kOutlineColumns)));
    std::int32_t largest = 0, first_members = 0;
    for (const ChartBar& bar : chart.bars) largest = std::max(largest, bar.members);
    first_members = chart.bars.front().members;
    // The scores of a are at least one point apart, and each block is narrower than a point (100 /
    // 101 < 1), so no block holds two of them.
    EXPECT_EQ(largest, 1);  // no two scores of a share a block this narrow
    // The lowest score is 36, so the first column, which starts at 0, is empty.
    EXPECT_EQ(first_members, 0);
    EXPECT_EQ(chart.bars.front().low, 0.0f);
    // The last block's upper bound may go past 100 but must stay under 100.5.
    EXPECT_GE(chart.bars.back().high, 100.0f);  // the last block widened, as in the report
    EXPECT_LT(chart.bars.back().high, 100.5f);
    const std::string page = chart_page(content);
    EXPECT_EQ(count_of(page, "<g class=\"bar\">"), 0u);
    EXPECT_EQ(count_of(page, "<polyline class=\"outline\""), 1u);
    // The note gives the block count that was asked for, not the number of columns drawn.
    EXPECT_NE(page.find("ブロックが " + std::to_string(blocks) + " 個あるので"), std::string::npos);
  }
  // A hundred blocks still get their own bars.
  ChartPageContent content;
  content.classes.push_back(chart_class("a.csv", kClassA, 0, 100, kMostBars));
  EXPECT_EQ(count_of(chart_page(content), "<g class=\"bar\">"), static_cast<std::size_t>(kMostBars));
}

TEST(ChartPage, BandCutsOnlyWhenGiven) {
  ChartPageContent content;
  content.classes.push_back(chart_class("a.csv", kClassA, 0, 100, 10));
  EXPECT_EQ(count_of(chart_page(content), "<g class=\"cut\">"), 0u);
  // The cut at 200 lies outside the 0–100 axis, so only 2 of the 3 cuts are drawn; the label keeps
  // the text as given, "62.5".
  content.cuts = {{40.0f, "40"}, {62.5f, "62.5"}, {200.0f, "200"}};  // the last lies beyond the axis
  const std::string page = chart_page(content);
  EXPECT_EQ(count_of(page, "<g class=\"cut\">"), 2u);
  EXPECT_NE(page.find(">62.5</text>"), std::string::npos);
}

TEST(ChartPage, FiguresThatAreNotNumbersDrawNothingWrongAndStillShowTheirDigits) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  ChartPageContent content;
  content.classes.push_back(chart_class("inf.csv", {kInf, 50}, 0, 100, 10));
  content.classes.push_back(chart_class("nan.csv", {kNaN}, 0, 100, 10));
  content.classes.push_back(chart_class("empty.csv", {}, 0, 50, 10));
  // A range of −3e38 to 3e38 is 6e38 wide, which is more than a float can hold, so its width
  // becomes infinite.
  content.classes.push_back(chart_class("huge.csv", {1e38f}, -3e38f, 3e38f, 10));
  // A NaN lower bound leaves no range to draw; the class still gets a section and the note that
  // its range cannot be drawn.
  content.classes.push_back(chart_class("range.csv", {5}, kNaN, 10, 10));
  add_overview(content, class_figures(std::vector<float>{kInf, 50, kNaN, 1e38f, 5}, 0));
  const std::string page = chart_page(content);
  // No attribute value may end in nan or inf, so no coordinate is written from a value that is not
  // a number, while the table cells still show Inf and NaN.
  EXPECT_EQ(page.find("nan\""), std::string::npos);
  EXPECT_EQ(page.find("inf\""), std::string::npos);
  EXPECT_NE(page.find("<td class=\"number\">Inf</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"number\">NaN</td>"), std::string::npos);
  EXPECT_NE(page.find("この得点の範囲は図に描けません"), std::string::npos);
  EXPECT_EQ(count_of(page, "<section class=\"class\">"), 5u);
}

// Every tag of the page in order, with everything between tags left out; the
// value of a tooltip (a name itself) as empty.
std::vector<std::string> tags_of(const std::string& page) {
  std::vector<std::string> tags;
  // Takes each '<' up to its next '>' as one tag; the text between tags is dropped, so names shown
  // as plain text do not change the result.
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    std::string tag = page.substr(at, page.find('>', at) - at + 1);
    // ` title="` is 8 characters long, so the value starts at title + 8 and is erased up to the
    // next quote. For example, `<div title="b.csv">` becomes `<div title="">`.
    if (const std::size_t title = tag.find(" title=\""); title != std::string::npos)
      tag.erase(title + 8, tag.find('"', title + 8) - (title + 8));
    tags.push_back(tag);
  }
  return tags;
}

TEST(ChartPage, NamesOfAnyBytesLeaveTheMarkupAsForPlainNames) {
  ChartPageContent plain;
  plain.classes.push_back(chart_class("a.csv", kClassA, 0, 100, 10));
  // 200 blocks put b on the outline path, so names pass through both the bar drawing and the
  // outline drawing.
  plain.classes.push_back(chart_class("b.csv", kClassB, 0, 100, 200));
  // Plain names get the band headings "a" and "x". The random round replaces the first heading
  // with a random name, so headings are checked for escaping too.
  add_overview(plain, class_figures(kClassA, 0), {"a", "x"});
  plain.cuts = {{40.0f, "40"}};
  const std::vector<std::string> plain_tags = tags_of(chart_page(plain));
  // A fixed seed gives the same 300 rounds on every run, so a failure can be reproduced.
  std::mt19937 random(17);
  for (int round = 0; round < 300; ++round) {
    ChartPageContent strange = plain;
    for (ChartClass& c : strange.classes) {
      for (std::string* name : {&c.data_name, &c.report_name}) {
        name->clear();
        // Each name is 0 to 23 bytes long; a length of 0 tests empty names.
        const std::size_t length = random() % 24;
        // Bytes of every kind, markup characters and UTF-8 lead bytes more often than by chance.
        for (std::size_t i = 0; i < length; ++i) {
          // Ten bytes with no terminator: the markup characters, the apostrophe, NUL, and bytes
          // that start or continue UTF-8 sequences, so broken multibyte sequences meet the markup
          // characters.
          const char picked[] = {'<', '>', '&', '"', '\'', '\0', '\xE3', '\x81', '\xEF', '\xBF'};
          *name += random() % 2 ? static_cast<char>(random() % 256) : picked[random() % sizeof picked];
        }
      }
    }
    // The first cut's label is replaced as well, so the label of a cut line is checked for
    // escaping.
    strange.cuts[0].label = strange.classes[0].data_name;
    add_overview(strange, class_figures(kClassA, 0), {strange.classes[1].report_name, "x"});
    ASSERT_EQ(tags_of(chart_page(strange)), plain_tags) << strange.classes[0].data_name;
  }
}

TEST(ChartPage, NothingIsLoadedFromElsewhere) {
  ChartPageContent content;
  // The data name is itself a URL; it must appear only as escaped text, never as a link.
  content.classes.push_back(chart_class("http://example.com/a.csv", kClassA, 0, 100, 10));
  add_overview(content, class_figures(kClassA, 0));
  content.cuts = {{50.0f, "50"}};
  const std::string page = chart_page(content);
  // Neither scripts, styles, images nor frames may be fetched; the page must stand on its own.
  for (const char* loader : {"<script", "<link", "<img", "src=", "href=", "url(", "@import", "<iframe", "<object"}) {
    EXPECT_EQ(page.find(loader), std::string::npos) << loader;
  }
}

}  // namespace
}  // namespace sd

namespace sd {
namespace {

TEST(ChartPage, TitleInTheHeadAndTheHeading) {
  struct Case {
    std::optional<std::string> given;
    std::string shown;
  };
  // With no title given, the default heading is shown; a given title appears as typed, with markup
  // characters escaped in both the head and the heading.
  const Case cases[] = {
      {std::nullopt, "得点分布"},
      {"1学期期末 数学 (2026年7月)", "1学期期末 数学 (2026年7月)"},
      {"<b>A&B</b>", "&lt;b&gt;A&amp;B&lt;/b&gt;"},
  };
  for (const Case& c : cases) {
    ChartPageContent content;
    if (c.given) content.title = *c.given;
    content.classes.push_back(chart_class("a.csv", kClassA, 0, 100, 10));
    const std::string page = chart_page(content);
    EXPECT_NE(page.find("<title>" + c.shown + "</title>"), std::string::npos) << c.shown;
    EXPECT_NE(page.find("<h1>" + c.shown + "</h1>"), std::string::npos) << c.shown;
  }
}

// A band's heading breaks after its lower bound, if anywhere.
TEST(ChartPage, BandHeadingsBreakOnlyBetweenTheirBounds) {
  // Two cuts make three bands. Only the middle band has both a lower and an upper bound, so only
  // its heading gets a break opportunity.
  const std::vector<float> cuts = {40.0f, 60.0f};
  ChartPageContent content;
  content.classes.push_back(chart_class("a.csv", kClassA, 0, 100, 10));
  content.classes[0].figures = class_figures(kClassA, 0, cuts);
  add_overview(content, class_figures(kClassA, 0, cuts), {"40未満", "40以上60未満", "60以上"});
  const std::string page = chart_page(content);
  // The share columns repeat the headings with "(%)" after them and keep the same break.
  EXPECT_NE(page.find("<th>40未満</th><th>40以上<wbr>60未満</th><th>60以上</th>"
                      "<th>40未満(%)</th><th>40以上<wbr>60未満(%)</th><th>60以上(%)</th>"),
            std::string::npos);
}

// The score labels of a chart, in order.
std::vector<std::string> score_labels(const std::string& page) {
  // Takes the text that follows each score-tick element, up to the next tag.
  std::vector<std::string> labels;
  const std::string tag = "class=\"score-tick\"";
  for (std::size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at + 1)) {
    const std::size_t start = page.find('>', at) + 1;
    labels.push_back(page.substr(start, page.find('<', start) - start));
  }
  return labels;
}

// The score axis is the report's range, whatever it is: a skewed quiz in
// blocks of 5 from 40 fills the chart, and blocks under a point keep their decimals.
TEST(ChartPage, ScoreAxisFollowsTheRange) {
  struct Case {
    std::vector<float> scores;
    float low, high;
    std::int32_t blocks;
    std::vector<std::string> labels;
  };
  // 40 to 100 in blocks of 5 gives 12 blocks and 13 labels. 0 to 0.8 in blocks of 0.2 gives labels
  // with one decimal, "0.0" included.
  const Case cases[] = {
      {{42, 90, 95, 98, 100}, 40, 100, 12,
       {"40", "45", "50", "55", "60", "65", "70", "75", "80", "85", "90", "95", "100"}},
      {{0.12f, 0.35f, 0.41f, 0.58f, 0.77f}, 0, 0.8f, 4, {"0.0", "0.2", "0.4", "0.6", "0.8"}},
  };
  for (const Case& c : cases) {
    ChartPageContent content;
    content.classes.push_back(chart_class("q.csv", c.scores, c.low, c.high, c.blocks));
    EXPECT_EQ(score_labels(chart_page(content)), c.labels);
  }
}

TEST(ChartPage, FrequencyTableUnderTheChart) {
  ChartPageContent content;
  content.classes.push_back(chart_class("a.csv", kClassA, 0, 100, 10));
  // Number cells render with the number class and word cells without one, as the expected row
  // shows.
  const auto n = [](const char* digits) { return Cell::number(digits); };
  content.classes[0].frequency =
      Table{{"階級", "階級値", "度数", "相対度数", "累積度数", "累積相対度数"},
            {{Cell::words("0以上100以下"), n("50"), n("3"), n("1.00"), n("3"), n("1.00")},
             {Cell::words("計"), Cell{}, n("3"), n("1.00"), Cell{}, Cell{}}}};
  const std::string page = chart_page(content);
  // The end of the block chart's own svg, so that the frequency table must come after the whole
  // chart.
  const std::size_t chart = page.find("</svg>", page.find("<svg class=\"blocks\""));
  const std::size_t table = page.find("<table class=\"frequency\">");
  ASSERT_NE(table, std::string::npos);
  EXPECT_LT(chart, table);
  // The search starts at the table, so the row is matched inside the frequency table.
  EXPECT_NE(page.find("<tr><td>0以上100以下</td><td class=\"number\">50</td><td class=\"number\">3</td>"
                      "<td class=\"number\">1.00</td><td class=\"number\">3</td><td class=\"number\">1.00</td></tr>",
                      table),
            std::string::npos);
}

}  // namespace
}  // namespace sd
