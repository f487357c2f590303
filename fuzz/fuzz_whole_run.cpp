// A whole run in process, on the system in memory (platform/memory_system.h):
// arbitrary data file bytes, arbitrary console answers, and faults switched
// on by the first bytes of the input.
//
// Input: four control bytes, then the console input, then a line "#data"
// and the data file's bytes (without that line everything is console input
// and the data file is empty).
//   byte 0: bit 0 standard output is a regular file; bit 1 an old report
//           file "score.tbl.txt" exists; bit 2 it may only be read; bit 3
//           data reads are refused from byte (byte 3 >> 3) * 32 on; bit 4
//           the report file may not grow past byte 1 * 64 bytes; bit 5
//           standard output takes only byte 2 * 64 bytes; bit 6 it then
//           refuses as a closed pipe, else as a full device; bit 7 reads
//           deliver at most (byte 3 & 7) + 1 bytes each.
// The data file is "score.csv"; "x.tbl.txt" holds the same bytes and "d.x"
// is a directory.
//
// When the console input begins with a line "#args", the lines after it (up
// to "#data") are command-line arguments, and the run is one of the
// command-line mode over the files named there. Its checks: status 0, 1 or
// 2; no file that the arguments name as data is written; every report, the
// comparison table and every per-student file are either complete or not
// there (an older report unchanged); no temporary file is left. Bit 0 of byte 2 refuses every
// rename, unless bit 5 of byte 0 uses byte 2.
//
// Checks of the dialogue: the run ends with status 0 or 2. Status 0 leaves nothing on
// standard error and is a full run, a stop for a name without a dot (no
// file created) or the too-many-data stop (the report holds its first line
// only). Status 2 leaves well-formed failure reports on standard error.
// Whenever the console says the report was saved, the report file holds the
// complete structure (first line, counts, summary, table header, one row per
// block, legend, histogram between its rules), and its counts, block rows and
// head counts agree with what the console showed.
#include <algorithm>
#include <map>
#include <set>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/command_run.h"
#include "app/program_run.h"
#include "platform/memory_system.h"
#include "stats/real_to_integer.h"
#include "encoding/cp932.h"
#include "encoding/cp932_names.h"
#include "input/number_list_scanner.h"
#include "platform/platform.h"
#include "layout/units.h"
#include "output/report/statements.h"

namespace {

using sd::operator""_sj;

// A code page 932 literal as a string (clang 14 fails on a string built from
// the literal directly).
std::string as_string(std::string_view literal) { return std::string(literal); }

// The block answer sets how many rows the table gets and how long the run
// takes, by design; answers above this are left out so that runs stay short.
constexpr std::int32_t kMostBlocks = 5000;
// Even without a limit switched on, files and standard output stop here.
constexpr std::size_t kLargestOutput = std::size_t{4} << 20;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "whole run: %s\n", what.c_str());
  std::abort();
}

// ---- Console lines as the program reads them ----

// The next line of `input` from `at` as a console read of n bytes takes it;
// false at the end of the input.
bool next_line(std::string_view input, std::size_t& at, std::size_t n, std::string& line) {
  if (at >= input.size()) return false;
  line.clear();
  while (at < input.size()) {
    const char c = input[at++];
    if (c == '\n') return true;
    if (c == '\r') {
      if (at < input.size() && input[at] == '\n') ++at;
      return true;
    }
    line += c;
    if (line.size() == n) {
      const std::size_t lf = input.find('\n', at);
      at = lf == std::string_view::npos ? input.size() : lf + 1;
      return true;
    }
  }
  return true;
}

// The number of blocks the third answer would ask for, or 0.
std::int32_t asked_blocks(std::string_view console) {
  std::size_t at = 0;
  std::string line;
  for (std::size_t n : {std::size_t{256}, sd::kAnswerBytes, sd::kAnswerBytes}) {
    if (!next_line(console, at, n, line)) return 0;
  }
  line.resize(sd::kAnswerBytes, ' ');
  return sd::to_integer(sd::scan_numbers(line.data()).values[0]);
}

// ---- Fields ----

bool parse_integer(std::string_view field, long& value) {
  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  bool negative = at < field.size() && field[at] == '-';
  if (negative) ++at;
  if (at == field.size()) return false;
  long v = 0;
  for (; at < field.size(); ++at) {
    if (field[at] < '0' || field[at] > '9') return false;
    v = v * 10 + (field[at] - '0');
  }
  value = negative ? -v : v;
  return true;
}

bool all_stars(std::string_view field) { return field.find_first_not_of('*') == std::string_view::npos; }

// An I field: right-justified digits with an optional minus sign, or stars.
bool integer_field_ok(std::string_view field) {
  long ignored;
  return all_stars(field) || parse_integer(field, ignored);
}

// An F field with d decimals: blanks, an optional sign, digits, the point and
// exactly d digits; or stars, or the forms of infinity and NaN.
bool fixed_field_ok(std::string_view field, std::size_t d) {
  if (all_stars(field)) return true;
  std::size_t at = field.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  std::string_view body = field.substr(at);
  if (body == "NaN" || body == "Inf" || body == "-Inf" || body == "Infinity" || body == "-Infinity") return true;
  if (body.front() == '-') body.remove_prefix(1);
  const std::size_t point = body.find('.');
  if (point == std::string_view::npos || body.size() - point - 1 != d) return false;
  if (body.size() == 1) return false;  // a point alone
  for (std::size_t i = 0; i < body.size(); ++i)
    if (i != point && (body[i] < '0' || body[i] > '9')) return false;
  return true;
}

std::string integer_text(long value, std::size_t w) {
  std::string digits = std::to_string(value);
  if (digits.size() > w) return std::string(w, '*');
  return std::string(w - digits.size(), ' ') + digits;
}

// ---- The report file ----

struct ReportShape {
  long count = 0;
  bool has_errors = false;
  std::string errors_field;  // i4
  long blocks = 0;
  std::vector<std::string> block_n;  // i3 of each row
  std::string why;                   // empty when the report is complete
};

std::vector<std::string_view> records(std::string_view bytes, bool& ends_well) {
  std::vector<std::string_view> lines;
  ends_well = bytes.empty() || bytes.ends_with("\r\n");
  while (!bytes.empty()) {
    std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) end = bytes.size();
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(std::min(bytes.size(), end + 2));
  }
  return lines;
}

ReportShape parse_report(std::string_view report, std::string_view name) {
  ReportShape shape;
  bool ends_well = false;
  const std::vector<std::string_view> lines = records(report, ends_well);
  std::size_t at = 0;
  auto why = [&](const std::string& what) {
    shape.why = what + " at record " + std::to_string(at + 1);
    return shape;
  };
  auto next = [&](std::string_view& line) {
    if (at >= lines.size()) return false;
    line = lines[at++];
    return true;
  };
  auto labelled = [&](std::string_view label, std::size_t width, std::string_view& field) {
    std::string_view line;
    if (!next(line) || !line.starts_with(label) || line.size() != label.size() + 1 + width ||
        line[label.size()] != '\t')
      return false;
    field = line.substr(label.size() + 1);
    return true;
  };
  auto exact = [&](std::string_view text) {
    std::string_view line;
    return next(line) && line == text;
  };

  if (!ends_well) return why("the report does not end with a record end");
  if (!exact(as_string(" 得点分布ファイル> "_sj) + std::string(name))) return why("no first line");
  std::string_view field;
  if (!exact("") || !labelled("受験者数："_sj, 6, field) || !parse_integer(field, shape.count))
    return why("no examinee line");
  if (at < lines.size() && lines[at].starts_with("エラー/欠席>"_sj)) {
    if (!labelled("エラー/欠席>"_sj, 4, field) || !integer_field_ok(field)) return why("a broken error line");
    shape.has_errors = true;
    shape.errors_field = std::string(field);
  }
  const std::pair<std::string_view, std::size_t> summary[] = {
      {"最 高 点："_sj, 1}, {"最 低 点："_sj, 1}, {"平 均 点："_sj, 2}, {"標準偏差："_sj, 2}};
  for (const auto& [label, decimals] : summary) {
    if (!labelled(label, decimals == 1 ? 5 : 6, field) || !fixed_field_ok(field, decimals))
      return why("a broken summary line");
  }
  std::string_view line;
  const std::string title = as_string(" 各ブロックごとの得点分布     [ブロック数 ="_sj);
  if (!exact("") || !next(line) || !line.starts_with(title) || line.size() != title.size() + 5 ||
      !line.ends_with("]") || !parse_integer(line.substr(title.size(), 4), shape.blocks))
    return why("no block table title");
  if (!exact(" Block\t P1\t P2\tP.AVE\t  STD\t D1\t D2\tD.AVE\t  N\tmini map")) return why("no table header");
  for (long b = 1; b <= shape.blocks; ++b) {
    // i3 ] then TAB before each of i3 i3 f6.2 f6.2 f6.2 f6.2 f5.2 i3, a TAB, and the stars.
    static constexpr std::size_t kWidths[] = {3, 3, 6, 6, 6, 6, 5, 3};
    static constexpr std::size_t kDecimals[] = {0, 0, 2, 2, 2, 2, 2, 0};
    if (!next(line) || line.size() < 51 || line.substr(0, 4) != integer_text(b, 3) + "]")
      return why("block row " + std::to_string(b) + " missing or short");
    std::size_t pos = 4;
    for (std::size_t f = 0; f < 8; ++f) {
      if (line[pos] != '\t') return why("block row without its TAB");
      const std::string_view cell = line.substr(pos + 1, kWidths[f]);
      if (kDecimals[f] == 0 ? !integer_field_ok(cell) : !fixed_field_ok(cell, kDecimals[f]))
        return why("block row with a broken field");
      if (f == 7) shape.block_n.emplace_back(cell);
      pos += 1 + kWidths[f];
    }
    if (line[pos] != '\t' || line.size() - pos - 1 > 20 || !all_stars(line.substr(pos + 1)))
      return why("block row with a broken star bar");
  }
  const std::string_view legend[] = {
      "",
      " ○ 各ブロックの得点範囲は P1 ≦ 得点 ＜ P2 "_sj,
      "    ただし，最後のブロックでは P2 の値は P2 = 1.01×最高点"_sj,
      " ○ P.AVE はそのブロックの平均点．ただし，誰もいないときは 0．"_sj,
      " ○ STD はP.AVEの標準偏差．"_sj,
      " ○ D1 と D2 はそれぞれ P1 と P2 の偏差値．"_sj,
      " ○ D.Ave は平均偏差値．"_sj,
      " ○ N は分布人数．"_sj,
      " □ Excelで分布グラフをつくるなら…"_sj,
      "     P.AVE と N の散布図 → 得点-人数のグラフ"_sj,
      "     D.AVE と N の散布図 → 偏差値-人数のグラフ"_sj,
  };
  for (std::string_view text : legend)
    if (!exact(text)) return why("the legend is not whole");
  if (!exact("") || !exact("") || !exact(std::string(72, '-')) || !exact("") || !exact(""))
    return why("no histogram opening");
  if (!next(line) || line.size() != 18 + 4 + 11 + 6 + 4 + 8 + 4 + 16 + 12 || !line.starts_with("      Max number =") ||
      line.substr(22, 11) != "    Scale =" || line.substr(39, 12) != "     Total =" ||
      !line.ends_with(std::string(16, ' ') + "N   D    Acc"))
    return why("no histogram heading");
  long largest = 0, total = 0;
  if (!parse_integer(line.substr(18, 4), largest) || !fixed_field_ok(line.substr(33, 6), 3) ||
      !parse_integer(line.substr(51, 4), total))
    return why("broken histogram heading fields");
  if (total != shape.count) return why("the histogram total is not the examinee count");
  const std::string rule = "      " + std::string(62, '-');
  if (!exact(rule)) return why("no histogram rule");
  long previous_score = -1, running = 0, most = 0;
  for (;;) {
    if (!next(line)) return why("the histogram has no closing rule");
    if (line == rule) break;
    long score = 0, tally = 0, accumulated = 0;
    // Scores of 100000 and above do not fit their field; they come first.
    const bool wide = line.size() == 83 && all_stars(line.substr(0, 5));
    if (wide) {
      if (previous_score >= 0) return why("a score too wide for its field after a narrower one");
      score = previous_score;
    }
    if (line.size() != 83 || (!wide && !parse_integer(line.substr(0, 5), score)) || line.substr(5, 2) != " |" ||
        line[67] != '|' || !parse_integer(line.substr(68, 4), tally) || !fixed_field_ok(line.substr(72, 6), 1) ||
        !parse_integer(line.substr(78, 5), accumulated))
      return why("a broken histogram row");
    const std::string_view bar = line.substr(7, 60);
    const std::size_t stars = bar.find_first_not_of('*');
    if (stars != std::string_view::npos && bar.find_first_not_of(' ', stars) != std::string_view::npos)
      return why("a histogram bar that is not stars then blanks");
    if ((!wide && (score < 0 || (previous_score >= 0 && score >= previous_score))) || tally < 1 ||
        accumulated != running + tally)
      return why("histogram rows out of order or totals that do not add up");
    previous_score = score;
    running = accumulated;
    most = std::max(most, tally);
  }
  if (most != largest) return why("the histogram's largest tally is not its Max number");
  if (running > shape.count) return why("the histogram holds more examinees than were counted");
  if (at != lines.size()) return why("bytes after the histogram");
  return shape;
}

// ---- Standard error ----

bool failure_reports_ok(std::string_view err) {
  if (err.empty() || !err.ends_with('\n')) return false;
  while (!err.empty()) {
    const std::size_t first_end = err.find('\n');
    const std::size_t second_end = err.find('\n', first_end + 1);
    if (second_end == std::string_view::npos) return false;
    std::string_view location = err.substr(0, first_end);
    const std::string_view error = err.substr(first_end + 1, second_end - first_end - 1);
    err.remove_prefix(second_end + 1);
    constexpr std::string_view head = "At line ";
    if (!location.starts_with(head)) return false;
    location.remove_prefix(head.size());
    long line = 0;
    const std::size_t digits = location.find(' ');
    if (digits == std::string_view::npos || !parse_integer(location.substr(0, digits), line) || line <= 0)
      return false;
    location.remove_prefix(digits);
    constexpr std::string_view file = " of file score_dist.cpp (unit = ";
    if (!location.starts_with(file)) return false;
    location.remove_prefix(file.size());
    const std::string_view unit = location.substr(0, 1);
    if (unit != "1" && unit != "2" && unit != "5" && unit != "6") return false;
    location.remove_prefix(1);
    if (location != ")" && !(location.starts_with(", file = '") && location.ends_with("')"))) return false;
    if (!error.starts_with("Runtime error: ") || error.size() == 15) return false;
  }
  return true;
}

// ---- The console ----

struct ConsoleShape {
  std::string count_field;   // i6
  bool has_errors = false;
  std::string errors_field;  // i3
  std::vector<std::string> block_n;  // i6 of each mini map row
};

bool parse_console(std::string_view out, std::size_t from, ConsoleShape& shape) {
  const std::string count_label = as_string("\r\n          受験者数>"_sj);
  std::size_t at = out.find(count_label, from);
  if (at == std::string_view::npos) return false;
  at += count_label.size();
  shape.count_field = std::string(out.substr(at, 6));
  const std::string errors_label = as_string("\r\n          エラー/欠席>"_sj);
  if (out.substr(at + 6).starts_with(errors_label)) {
    shape.has_errors = true;
    shape.errors_field = std::string(out.substr(at + 6 + errors_label.size(), 3));
  }
  const std::string map_header = as_string("Block  平均点  人数   mini map\r\n"_sj);
  at = out.find(map_header, at);
  if (at == std::string_view::npos) return false;
  at += map_header.size();
  for (long b = 1;; ++b) {
    const std::size_t end = out.find("\r\n", at);
    if (end == std::string_view::npos) return false;
    const std::string_view row = out.substr(at, end - at);
    at = end + 2;
    if (row.empty()) return true;
    if (row.size() < 29 || row.substr(0, 15) != "          " + integer_text(b, 4) + "]" ||
        !fixed_field_ok(row.substr(15, 8), 1) || !integer_field_ok(row.substr(23, 6)))
      return false;
    if (row.size() > 29 && (row.substr(29, 3) != "   " || row.size() - 32 > 30 || !all_stars(row.substr(32))))
      return false;
    shape.block_n.emplace_back(row.substr(23, 6));
  }
}

// A console field of width `console_width` showing the same integer as a
// report field, or stars where it does not fit.
bool same_integer(std::string_view console, std::string_view report) {
  long r = 0;
  if (!parse_integer(report, r)) return all_stars(report);
  const std::string shown = integer_text(r, console.size());
  return console == shown;
}

void check_agreement(const ReportShape& report, const ConsoleShape& console) {
  long count = 0;
  if (!parse_integer(console.count_field, count) || count != report.count)
    fail("the console and the report count different examinees");
  if (console.has_errors != report.has_errors)
    fail("only one of the console and the report shows rejected lines");
  if (report.has_errors && !same_integer(console.errors_field, report.errors_field))
    fail("the console and the report count different rejected lines");
  if (static_cast<long>(console.block_n.size()) != report.blocks)
    fail("the mini map has " + std::to_string(console.block_n.size()) + " rows, the table " +
         std::to_string(report.blocks));
  for (std::size_t b = 0; b < console.block_n.size(); ++b)
    if (!same_integer(console.block_n[b], report.block_n[b]))
      fail("block " + std::to_string(b + 1) + " has different head counts on the console and in the report");
}

// ---- The command-line mode ----

// The arguments of an input that starts with "#args\n": one a line.
bool take_arguments(std::string_view& console, std::vector<sd::sys::SystemName>& arguments) {
  constexpr std::string_view marker = "#args\n";
  if (!console.starts_with(marker)) return false;
  std::string_view rest = console.substr(marker.size());
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    arguments.push_back({std::string(rest.substr(0, end))});
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  console = {};
  return true;
}

std::string own_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A heading row and rows of as many cells, each ended by CR LF.
bool per_student_file_complete(std::string_view bytes) {
  // 行, the identifying columns of a class list, then the figures.
  const std::string_view figures = "\t得点\t偏差値\t順位"_sj;
  if (!bytes.starts_with("行\t"_sj) || !bytes.ends_with("\r\n")) return false;
  if (bytes.substr(0, bytes.find("\r\n")).find(figures) == std::string_view::npos) return false;
  const std::size_t heading_end = bytes.find("\r\n");
  const auto tabs = std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(heading_end), '\t');
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) return false;
    if (std::count(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(end),
                   '\t') != tabs)
      return false;
    start = end + 2;
  }
  return true;
}

void check_command_run(const sd::sys::MemoryWorld& w, int status, const std::map<std::string, std::string>& before,
                       const std::vector<sd::sys::SystemName>& arguments) {
  // The data files, as the program takes the arguments apart.
  std::vector<std::string_view> spelled;
  for (const sd::sys::SystemName& argument : arguments) spelled.push_back(argument.spelled);
  sd::CommandLine line;
  sd::UsageError usage;
  std::vector<std::string> data_files;
  if (sd::parse_command_line(spelled, line, usage)) data_files = line.data_files;
  else if (status != 2) fail("a usage error without status 2");
  if (status != 0 && status != 1 && status != 2) fail("exit status " + std::to_string(status));
  // With status 0, standard error holds nothing but notes and warnings.
  if (status == 0) {
    std::string_view rest = w.error;
    while (!rest.empty()) {
      const std::string_view said = rest.substr(0, rest.find('\n'));
      rest.remove_prefix(std::min(rest.size(), said.size() + 1));
      bool note = false;
      for (std::string_view known : {"1度だけ読みます"_sj, "と並んでいます (出席番号の列ではありませんか)"_sj,
                                     "の行の半分より多くが得点ではありません"_sj, "どのブロックにも入りません)"_sj})
        note = note || said.ends_with(known);
      if (!note) fail("status 0 with a message on standard error: " + w.error);
    }
  }
  for (const auto& [name, file] : w.files) {
    const auto old = before.find(name);
    if (old != before.end() && old->second == file->bytes) continue;
    if (old != before.end() && std::find(data_files.begin(), data_files.end(), name) != data_files.end())
      fail("a data file was written: " + name);
    if (old != before.end() && !old->second.empty() && !old->second.starts_with("データファイル\t"_sj) &&
        !old->second.starts_with("<!DOCTYPE html>\n") && !name.ends_with("tbl.txt") && !name.ends_with("kojin.txt"))
      fail("a file that this program did not write was replaced: " + name);
    if (line.summary_file && name == *line.summary_file) {
      const std::string all = as_string("\r\n全体\t"_sj);
      // Each report stands in one row at most: no output was written twice.
      // The report's column is found by its heading (with several subjects
      // a subject column comes before it).
      const auto cells_of = [](std::string_view line) {
        std::vector<std::string> cells;
        for (;;) {
          const std::size_t tab = line.find('\t');
          cells.emplace_back(line.substr(0, tab));
          if (tab == std::string_view::npos) return cells;
          line.remove_prefix(tab + 1);
        }
      };
      const std::string_view bytes = file->bytes;
      const std::vector<std::string> headings = cells_of(bytes.substr(0, bytes.find("\r\n")));
      const auto report_heading = std::find(headings.begin(), headings.end(), as_string("得点分布ファイル"_sj));
      if (report_heading == headings.end()) fail("a comparison table has no report column: " + name);
      const auto report_column = static_cast<std::size_t>(report_heading - headings.begin());
      std::set<std::string> reports;
      for (std::size_t row = bytes.find("\r\n"); row != std::string::npos && row + 2 < bytes.size();
           row = bytes.find("\r\n", row + 2)) {
        const std::size_t end = bytes.find("\r\n", row + 2);
        const std::vector<std::string> cells = cells_of(bytes.substr(row + 2, end - row - 2));
        if (cells.size() <= report_column) continue;
        const std::string& report = cells[report_column];
        if (!report.empty() && !reports.insert(report).second) fail("two rows name one report: " + report);
      }
      const std::size_t last = file->bytes.rfind(all);
      if (!file->bytes.starts_with("データファイル\t"_sj) || last == std::string::npos ||
          file->bytes.find("\r\n", last + all.size()) != file->bytes.size() - 2)
        fail("a comparison table is not complete: " + name);
    } else if (line.html_file && name == *line.html_file) {
      if (!file->bytes.starts_with("<!DOCTYPE html>\n") || !file->bytes.ends_with("</body>\n</html>\n"))
        fail("an HTML page is not complete: " + name);
    } else if (name.ends_with("tbl.txt")) {
      // The heading names the report as the console shows names; a subject's
      // heading in the file's name is in the system's spelling (UTF-8), and in
      // code page 932 in the report's heading.
      ReportShape shape = parse_report(file->bytes, own_name(name));
      if (!shape.why.empty()) shape = parse_report(file->bytes, sd::cp932_from_utf8(own_name(name)));
      if (!shape.why.empty()) fail("a report is not complete: " + name + ": " + shape.why);
    } else if (name.ends_with("kojin.txt")) {
      if (!per_student_file_complete(file->bytes)) fail("a per-student file is not complete: " + name);
    } else if (name.ends_with("dosu.txt")) {
      // The frequency table's heading, and its last table ended by CR LF.
      if (!file->bytes.starts_with("階級\t"_sj) || !file->bytes.ends_with("\r\n"))
        fail("a frequency table file is not complete: " + name);
    } else {
      fail("a file that is neither a report nor the table was written (a temporary file left?): " + name);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return -1;
  const std::uint8_t flags = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  std::string_view console = rest, bytes;
  constexpr std::string_view marker = "#data\n";
  for (std::size_t at = rest.find(marker); at != std::string_view::npos; at = rest.find(marker, at + 1)) {
    if (at == 0 || rest[at - 1] == '\n') {
      console = rest.substr(0, at);
      bytes = rest.substr(at + marker.size());
      break;
    }
  }
  std::vector<sd::sys::SystemName> arguments;
  const bool command_line = take_arguments(console, arguments);
  if (command_line) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
      std::string_view option = arguments[i].spelled;
      if (option == "-b" || option == "--blocks") {
        const auto line = sd::answer_line(arguments[i + 1].spelled);
        if (sd::to_integer(sd::scan_numbers(line.data()).values[0]) > kMostBlocks) return -1;
      }
    }
  } else if (asked_blocks(console) > kMostBlocks) {
    return -1;
  }

  sd::sys::MemorySystem system;
  sd::sys::MemoryWorld& w = system.world;
  auto data_file = [&] {
    auto f = std::make_shared<sd::sys::MemoryFile>();
    f->bytes = std::string(bytes);
    if (flags & 0x08) f->reads_fail_after = static_cast<std::size_t>(data[3] >> 3) * 32;
    return f;
  };
  w.files["score.csv"] = data_file();
  w.files["x.tbl.txt"] = data_file();
  w.files["b.csv"] = data_file();
  w.files["sub/c.csv"] = data_file();
  // Two data files whose reports share a name by the first-dot rule, and a
  // file of the user's that no output may replace.
  w.files["a.1.csv"] = data_file();
  w.files["a.2.csv"] = data_file();
  w.files["notes.txt"] = std::make_shared<sd::sys::MemoryFile>();
  w.files["notes.txt"]->bytes = "the teacher's notes\n";
  w.files["d.x"] = std::make_shared<sd::sys::MemoryFile>();
  w.files["d.x"]->directory = true;
  w.created_size_limit = (flags & 0x10) ? static_cast<std::size_t>(data[1]) * 64 : kLargestOutput;
  if (flags & 0x02) {
    auto old = std::make_shared<sd::sys::MemoryFile>();
    old->bytes = std::string(10000, 'o');
    old->writable = (flags & 0x04) == 0;
    old->size_limit = w.created_size_limit;
    w.files["score.tbl.txt"] = old;
  }
  const std::size_t files_before = w.files.size();
  w.input = std::string(console);
  w.output_is_regular_file = (flags & 0x01) != 0;
  w.output_limit = (flags & 0x20) ? static_cast<std::size_t>(data[2]) * 64 : kLargestOutput;
  w.output_refusal = (flags & 0x40) ? EPIPE : ENOSPC;
  if (flags & 0x80) w.read_chunk = (data[3] & 7u) + 1;
  if (command_line && (flags & 0x20) == 0 && (data[2] & 1)) w.rename_refusal = EIO;

  if (command_line) {
    std::map<std::string, std::string> before;
    for (const auto& [name, file] : w.files) before[name] = file->bytes;
    int status = -1;
    try {
      // The command-line mode even without arguments, which the program's
      // entry would take for the dialogue.
      system.prepare_process();
      sd::start_units(system, sd::kProgramSourceName);
      sd::end_run(sd::run_command_line(system, arguments));
    } catch (const sd::sys::ProcessExit& e) {
      status = e.status;
    }
    check_command_run(w, status, before, arguments);
    return 0;
  }

  int status = -1;
  try {
    system.prepare_process();
    sd::run_program(system, {});
  } catch (const sd::sys::ProcessExit& e) {
    status = e.status;
  }

  const std::string& out = w.output;
  const std::string& err = w.error;
  if (status != 0 && status != 2) fail("exit status " + std::to_string(status));
  if (status == 0 && !err.empty()) fail("status 0 with a message on standard error: " + err);
  if (status == 2 && !failure_reports_ok(err)) fail("status 2 without a well-formed failure report: " + err);

  // The report file's name, as the console announced it.
  const std::string announced = as_string("\r\n 得点分布は "_sj);
  const std::size_t name_at = out.find(announced);
  std::string name;
  if (name_at != std::string::npos) {
    const std::size_t start = name_at + announced.size();
    name = out.substr(start, out.find("\r\n", start) - start);
  }
  const std::string saved =
      as_string("\r\n\r\n 得点分布は  "_sj) + name + as_string("\r\n     というファイルに保存しました． \r\n"_sj);
  const bool claims_saved = !name.empty() && out.find(saved) != std::string::npos;
  auto report_file = w.files.find(name);
  const std::string report = report_file == w.files.end() ? std::string() : report_file->second->bytes;

  if (claims_saved) {
    if (report_file == w.files.end()) fail("the console says the report was saved, and there is none");
    const ReportShape shape = parse_report(report, name);
    if (!shape.why.empty()) fail("the console says the report was saved, and it is not complete: " + shape.why);
    ConsoleShape console_shape;
    if (!parse_console(out, name_at, console_shape)) fail("the console of a full run is not whole");
    check_agreement(shape, console_shape);
  } else if (status == 0) {
    const std::string too_many = as_string("\r\n\r\n ゲッ! データ数がメモリを超えたよ:10000\r\n"_sj);
    if (out.find(too_many) != std::string::npos) {
      if (report != as_string(" 得点分布ファイル> "_sj) + name + "\r\n")
        fail("the too-many-data stop left more than the report's first line");
    } else if (!out.ends_with("に変更してください．\r\n"_sj) || w.files.size() != files_before) {
      fail("status 0 without a full run or an early stop");
    }
  }
  return 0;
}
