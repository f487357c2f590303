// The command-line mode's --html page: written once the reports are, named
// and replaced like them, the same bytes for the same input, leaving the
// console and the reports as they are without it, and showing every name as
// its text.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "expected.h"
#include "command_line_run.h"
#include "harness.h"
#include "encoding/cp932.h"

namespace e2e {
namespace {

using sd::operator""_sj;

// The base fixture sets LC_ALL to C, so the console lines checked here are code page 932.
class ChartPageRun : public CodePage932Console {};

// Counts non-overlapping matches, resuming the search after each one: "aaaa" holds "aa" twice.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Seven scores, 12+25+40+40+40+57+90 = 304, give a mean of 304 / 7 = 43.43. The "absent" line is a
// rejected line.
const std::string kClassB = "12\n25\n40\n40\n40\n57\n90\nabsent\n";

// The same files run in two sandboxes, with and without --html, so any byte the page run changes
// apart from year.html shows up.
TEST_F(ChartPageRun, WrittenForTheFilesWhoseReportsWereWrittenWithoutChangingAnythingElse) {
  Sandbox plain, with_page;
  for (Sandbox* box : {&plain, &with_page}) {
    box->write_file("a.csv", sample::kData);
    box->write_file("b.csv", kClassB);
  }
  // missing.csv is refused, which makes the status 1 while a.csv and b.csv are still reported.
  const std::vector<std::string> files = {"-b", "4", "--summary", "year.txt", "a.csv", "missing.csv", "b.csv"};
  std::vector<std::string> args = {"--html", "year.html"};
  args.insert(args.end(), files.begin(), files.end());
  const RunResult without = run_args(plain, files);
  const RunResult with = run_args(with_page, args);
  EXPECT_TRUE(with.exited && with.status == 1) << describe_end(with);
  EXPECT_BYTES(without.out, with.out);
  EXPECT_BYTES(without.err, with.err);
  std::map<std::string, std::string> files_with = with_page.files();
  const std::string page = files_with["year.html"];
  files_with.erase("year.html");
  EXPECT_EQ(plain.files(), files_with);  // reports and table to the byte, and no temporary file left

  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">"));
  EXPECT_EQ(count_of(page, "<section class=\"overview\">"), 1u);
  // Two written files under -b 4 give two class sections of four bars each, 8 in all, and nothing
  // for the missing file.
  EXPECT_EQ(count_of(page, "<g class=\"box\">"), 2u);
  EXPECT_EQ(count_of(page, "<section class=\"class\">"), 2u);
  EXPECT_EQ(count_of(page, "<g class=\"bar\">"), 8u);
  EXPECT_EQ(page.find("missing.csv"), std::string::npos);
  // The figures with the console's and the table's digits.
  EXPECT_NE(page.find("<h2>b.csv</h2>\n<p class=\"report-name\">得点分布ファイル: b.tbl.txt</p>"), std::string::npos);
  EXPECT_NE(page.find("平均点 43.43"), std::string::npos);
  // With -b 4 over the default range, b.csv's 25, 40, 40 and 40 fall in the 25–50 block: 4 people.
  EXPECT_NE(page.find("<title>25–50: 4人</title>"), std::string::npos);

  // The same input gives the same bytes.
  const RunResult again = run_args(with_page, args);
  // The rerun replaces year.html in the same sandbox. missing.csv still makes it end with 1, and
  // the page's bytes must not change.
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(page, with_page.read_file("year.html"));
}

// With one data file there is no overview section, and the default blocks give 10 bars.
TEST_F(ChartPageRun, OneFileHasNoOverview) {
  Sandbox box;
  box.write_file("a.csv", sample::kData);
  const RunResult r = run_args(box, {"a.csv", "--html", "a.html"});
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r);
  const std::string page = box.read_file("a.html");
  EXPECT_EQ(count_of(page, "<section class=\"overview\">"), 0u);
  EXPECT_EQ(count_of(page, "<g class=\"bar\">"), 10u);  // Return's 10 blocks
}

// Without --bands no cut group is drawn. Two cuts on each of two classes give 4 cut groups and 4
// labels, and 62.50 is labelled "62.5" once per class.
TEST_F(ChartPageRun, BandCutsAreDrawnOnEveryClassOnlyWithBands) {
  Sandbox box;
  box.write_file("a.csv", sample::kData);
  box.write_file("b.csv", kClassB);
  RunResult r = run_args(box, {"--summary", "year.txt", "--html", "year.html", "a.csv", "b.csv"});
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  EXPECT_EQ(count_of(box.read_file("year.html"), "<g class=\"cut\">"), 0u);
  r = run_args(box, {"--summary", "year.txt", "--bands", "40,62.50", "--html", "year.html", "a.csv", "b.csv"});
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  const std::string page = box.read_file("year.html");
  EXPECT_EQ(count_of(page, "<g class=\"cut\">"), 4u);
  EXPECT_EQ(count_of(page, "class=\"cut-label\" "), 4u);
  EXPECT_EQ(count_of(page, ">62.5</text>"), 2u);
}

// With --band-names the band table is headed as the comparison table is:
// each name with its band's label.
TEST_F(ChartPageRun, NamedBandsHeadTheBandTableAsInTheComparisonTable) {
  Sandbox box;
  box.write_file("a.csv", sample::kData);
  box.write_file("b.csv", kClassB);
  const RunResult r = run_args(box, {"--summary", "year.txt", "--bands", "30,60", "--band-names", "C,B,A", "--html",
                                     "year.html", "a.csv", "b.csv"});
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  // The table is code page 932, so the expected headings are built from the _sj literal.
  EXPECT_NE(box.read_file("year.txt").find(S("\tC (30未満)\tB (30以上60未満)\tA (60以上)\tC (30未満)(%)\t"_sj)),
            std::string::npos);
  const std::string page = box.read_file("year.html");
  // The page is UTF-8, and only the label with two bounds gets a <wbr> between them.
  EXPECT_NE(page.find("<th>データファイル</th><th>C (30未満)</th><th>B (30以上<wbr>60未満)</th><th>A (60以上)</th>"
                      "<th>C (30未満)(%)</th><th>B (30以上<wbr>60未満)(%)</th><th>A (60以上)(%)</th></tr>"),
            std::string::npos);
  // The band's bare label never stands alone as a heading once names are given.
  EXPECT_EQ(page.find("<th>30未満</th>"), std::string::npos);
}

// Each clash is found before any file is read or written: status 2, nothing on standard output,
// and only score.csv left.
TEST_F(ChartPageRun, NamedLikeAnotherOutputIsAUsageErrorAndNothingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  const Case cases[] = {
      {{"--html", "score.csv", "score.csv"},
       S("score-dist: HTML ファイルの名前 score.csv がデータファイル score.csv と同じなので、何も書き出しません\n"_sj)},
      {{"score.csv", "--html", "score.tbl.txt"},
       S("score-dist: HTML ファイルの名前 score.tbl.txt がデータファイル score.csv の得点分布ファイルと同じなので、何も書き出しません\n"_sj)},
      {{"--summary", "year.txt", "--html", "year.txt", "score.csv"},
       S("score-dist: HTML ファイルの名前 year.txt が集計表と同じなので、何も書き出しません\n"_sj)},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write_file("score.csv", sample::kData);
    const RunResult r = run_args(box, c.args);
    EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
    EXPECT_BYTES("", r.out);
    // An rfind at position 0 checks that the error output starts with the expected line.
    EXPECT_EQ(r.err.rfind(c.first_line, 0), 0u) << readable(r.err);
    EXPECT_EQ(box.names(), std::vector<std::string>{"score.csv"});
  }
}

// The reports are written before the page, so a page that cannot be created leaves a.tbl.txt in
// place and ends with status 1.
TEST_F(ChartPageRun, RefusedPageEndsWithStatusOneAndTheReportsStayWritten) {
  Sandbox box;
  box.write_file("a.csv", sample::kData);
  const RunResult r = run_args(box, {"--html", "no-folder/a.html", "a.csv"});
  EXPECT_TRUE(r.exited && r.status == 1) << describe_end(r);
  EXPECT_EQ(r.err.rfind(S("score-dist: no-folder/a.html: HTML ファイルを書き出せません: "_sj), 0), 0u)
      << readable(r.err);
  EXPECT_EQ(box.names(), (std::vector<std::string>{"a.csv", "a.tbl.txt"}));
}

// A UTF-8 name appears as it is, markup characters are escaped, and each byte that is not UTF-8
// becomes one U+FFFD. That is why \x82\xA0 shows as two replacement characters.
TEST_F(ChartPageRun, NamesShowAsTheirTextDecodedFromTheSystemsSpelling) {
  // Wine reads a Linux program's arguments by the locale's character set.
  if (runs_under_wine()) ::setenv("LC_ALL", "C.UTF-8", 1);
  Sandbox box;
  box.make_dir("3年");
  box.write_file("3年/1組.csv", sample::kData);
  std::vector<std::string> args = {"--html", "year.html", "3年/1組.csv"};
  if (!runs_under_wine()) {
    // Names Windows cannot have: markup characters, and bytes that are no UTF-8.
    box.write_file("<b>x&y\".csv", sample::kData);
    box.write_file("\x82\xA0.csv", sample::kData);
    args.push_back("<b>x&y\".csv");
    args.push_back("\x82\xA0.csv");
  }
  const RunResult r = run_args(box, args);
  EXPECT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  const std::string page = box.read_file("year.html");
  EXPECT_NE(page.find("<h2>3年/1組.csv</h2>"), std::string::npos);
  EXPECT_NE(page.find("得点分布ファイル: 3年/1組.tbl.txt</p>"), std::string::npos);
  // Under Wine only the Japanese-name checks apply, since the other two files were never made.
  if (runs_under_wine()) return;
  EXPECT_NE(page.find("<h2>&lt;b&gt;x&amp;y&quot;.csv</h2>"), std::string::npos);
  // No raw "<b>" anywhere shows the name is escaped at every place it appears, not just in the
  // heading.
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("<h2>\xEF\xBF\xBD\xEF\xBF\xBD.csv</h2>"), std::string::npos);
  // The undecoded bytes never reach the page.
  EXPECT_EQ(page.find("\x82\xA0"), std::string::npos);
}

}  // namespace
}  // namespace e2e
