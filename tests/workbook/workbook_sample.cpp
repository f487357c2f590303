// Writes a workbook from the example classes, and the content it was given
// as JSON, for the tests that open the workbook with real spreadsheet
// software (tests/workbook/*.py).
//
//   workbook_sample VARIANT EXAMPLES_DIR OUT.xlsx OUT.json
//
// VARIANT: "classes" (the three example classes), "bands" (the same with
// grade bands and the per-student table), "names" (sheet names that must be
// cut, cleaned and made unique; a class without a single score).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "stats/grade_bands.h"
#include "stats/summary.h"
#include "output/tables/band_labels.h"
#include "output/tables/comparison_table.h"
#include "layout/table_digits.h"
#include "output/workbook/workbook.h"
#include "output/workbook/workbook_figures.h"

namespace {

using namespace sd;

// One class as read from its file: `stem` names the sheet and the overview row's files, and
// `rejected` counts the lines that gave no score.
struct SampleClass {
  std::string stem;
  std::vector<float> scores;
  std::int32_t rejected = 0;
};

// A score is a line that `strtof` reads to its last byte as a finite number, after one trailing CR
// is dropped. So "85\r" gives 85, while "85a", an empty line and "nan" each count as rejected. A
// file that cannot be opened gives no scores and no rejections.
SampleClass read_class(const std::string& path, const std::string& stem) {
  SampleClass data{stem, {}, 0};
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    char* end = nullptr;
    const float value = std::strtof(line.c_str(), &end);
    if (!line.empty() && end == line.c_str() + line.size() && std::isfinite(value)) {
      data.scores.push_back(value);
    } else {
      ++data.rejected;
    }
  }
  return data;
}

WorkbookCell number(const std::string& digits) { return {digits, true}; }

// Ten classes of ten points, the last one closed: 0-10, ..., 90-100.
WorkbookTable frequency_table(const std::vector<float>& scores) {
  // The ten rows each count, relative to all scores, then add up from the lowest class.
  WorkbookTable table{{"階級", "階級値", "度数", "相対度数", "累積度数", "累積相対度数"}, {}};
  std::int32_t cumulative = 0;
  const double total = static_cast<double>(scores.size());
  // Only the 90 class also takes 100, so 100 is counted there. A score below 0 or above 100 falls
  // in no class, and the last cumulative count then stays below the total. With no scores, `total`
  // is 0 and both shares are given as NaN.
  for (int low = 0; low < 100; low += 10) {
    std::int32_t count = 0;
    for (float s : scores)
      if (s >= static_cast<float>(low) && (s < static_cast<float>(low + 10) || (low == 90 && s <= 100.0f))) ++count;
    cumulative += count;
    // The class value is the class's middle, so 0-10 gives 5.
    table.rows.push_back({{std::to_string(low) + "以上" + std::to_string(low + 10) + "未満", false},
                          number(std::to_string(low + 5)),
                          number(std::to_string(count)),
                          number(fixed_digits(total > 0 ? count / total : NAN, 2)),
                          number(std::to_string(cumulative)),
                          number(fixed_digits(total > 0 ? cumulative / total : NAN, 2))});
  }
  return table;
}

// One row for each distinct score, from the highest down. Equal scores are grouped after the
// descending sort, and the cumulative count adds them from the top. Scores 80, 90 and 80 give 90
// (1, cumulative 1), then 80 (2, cumulative 3).
WorkbookTable score_histogram(const std::vector<float>& scores, const Summary& summary) {
  WorkbookTable table{{"得点", "人数", "偏差値", "累積人数"}, {}};
  std::vector<float> sorted = scores;
  std::sort(sorted.begin(), sorted.end(), [](float a, float b) { return a > b; });
  std::int32_t cumulative = 0;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i;
    while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
    cumulative += static_cast<std::int32_t>(j - i);
    table.rows.push_back({number(shortest_digits(sorted[i])), number(std::to_string(j - i)),
                          number(fixed_digits(deviation_value(sorted[i], summary.mean, summary.sd), 1)),
                          number(std::to_string(cumulative))});
    i = j;
  }
  return table;
}

// One row per score, in file order; the row column starts at 2 for the first student.
WorkbookTable students_table(const SampleClass& data, const Summary& summary, const std::vector<std::string>& labels,
                             const std::vector<float>& cuts) {
  WorkbookTable table{{"行", "番号", "得点", "偏差値", "順位", "評価帯"}, {}};
  for (std::size_t i = 0; i < data.scores.size(); ++i) {
    const float s = data.scores[i];
    // The rank is one more than the number of strictly higher scores, so ties share a rank. Scores
    // 90, 80, 80 and 70 rank 1, 2, 2 and 4.
    std::int32_t rank = 1;
    for (float other : data.scores) rank += other > s ? 1 : 0;
    // The band is the number of cuts at or below the score. With cuts 40, 60 and 80, a score of 60
    // falls in band 2, and 39 in band 0.
    std::size_t band = 0;
    while (band < cuts.size() && s >= cuts[band]) ++band;
    std::string id = "S";
    // Students are numbered S100, S101 and on, by position.
    id += std::to_string(100 + i);
    table.rows.push_back({number(std::to_string(i + 2)), {id, false},
                          number(shortest_digits(s)),
                          number(fixed_digits(deviation_value(s, summary.mean, summary.sd), 1)),
                          number(std::to_string(rank)), {labels.empty() ? "" : labels[band], false}});
  }
  return table;
}

void json_string(std::ostream& out, const std::string& text) {
  out << '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out << escaped;
    } else {
      out << c;
    }
  }
  out << '"';
}

// Each cell becomes {"text":…,"number":…}, keeping whether the workbook was given it as a number.
void json_row(std::ostream& out, const WorkbookRow& row) {
  out << '[';
  for (std::size_t i = 0; i < row.size(); ++i) {
    out << (i ? "," : "") << "{\"text\":";
    json_string(out, row[i].text);
    out << ",\"number\":" << (row[i].number ? "true" : "false") << '}';
  }
  out << ']';
}

void json_strings(std::ostream& out, const std::vector<std::string>& texts) {
  out << '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out << ',';
    json_string(out, texts[i]);
  }
  out << ']';
}

void json_table(std::ostream& out, const WorkbookTable& table) {
  out << "{\"headings\":";
  json_strings(out, table.headings);
  out << ",\"rows\":[";
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    if (i) out << ',';
    json_row(out, table.rows[i]);
  }
  out << "]}";
}

// The JSON mirrors the content's structure field by field. An absent overall row or student table
// is written as null.
std::string json_content(const WorkbookContent& content) {
  std::ostringstream out;
  const WorkbookOverview& o = content.overview;
  out << "{\"overview\":{\"headings\":";
  json_strings(out, o.headings);
  out << ",\"classes\":[";
  for (std::size_t i = 0; i < o.classes.size(); ++i) {
    if (i) out << ',';
    json_row(out, o.classes[i]);
  }
  out << "],\"all\":";
  if (o.all) {
    json_row(out, *o.all);
  } else {
    out << "null";
  }
  out << ",\"name_column\":" << o.name_column << ",\"mean_column\":" << o.mean_column << ",\"band_share_columns\":[";
  for (std::size_t i = 0; i < o.band_share_columns.size(); ++i) out << (i ? "," : "") << o.band_share_columns[i];
  out << "]},\"classes\":[";
  for (std::size_t i = 0; i < content.classes.size(); ++i) {
    const WorkbookClass& c = content.classes[i];
    if (i) out << ',';
    out << "{\"name\":";
    json_string(out, c.name);
    out << ",\"summary\":[";
    for (std::size_t k = 0; k < c.summary.size(); ++k) {
      if (k) out << ',';
      out << "{\"label\":";
      json_string(out, c.summary[k].label);
      out << ",\"value\":";
      // The single summary value is written as a one-cell row, so that it has the same form as
      // table cells.
      json_row(out, {c.summary[k].value});
      out << '}';
    }
    out << "],\"frequency\":";
    json_table(out, c.frequency);
    out << ",\"class_column\":" << c.class_column << ",\"count_column\":" << c.count_column;
    out << ",\"score_histogram\":";
    json_table(out, c.score_histogram);
    out << ",\"students\":";
    if (c.students) {
      json_table(out, *c.students);
    } else {
      out << "null";
    }
    out << '}';
  }
  out << "]}\n";
  return out.str();
}

}  // namespace

// Exit status 2 is for bad arguments, 1 for a failed workbook or JSON write, and 0 for success.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: workbook_sample classes|bands|names EXAMPLES_DIR OUT.xlsx OUT.json\n";
    return 2;
  }
  const std::string variant = argv[1];
  const std::string examples = argv[2];
  std::vector<SampleClass> classes;
  std::vector<float> cuts;
  std::vector<std::string> cut_digits;
  // Both files are read with empty stems, and the classes then get literal names. These include
  // two identical long names, names that differ only in case, and a class with no score and three
  // rejections.
  if (variant == "names") {
    const SampleClass a = read_class(examples + "/score.csv", "");
    const SampleClass b = read_class(examples + "/score-1b.csv", "");
    classes = {{"3年[A]組:特別/選抜*?\\その1", a.scores, a.rejected},
               {"とても長い名前の学級のデータファイル名はシートの名前に収まらない", b.scores, b.rejected},
               {"とても長い名前の学級のデータファイル名はシートの名前に収まらない", a.scores, 0},
               {"Class", a.scores, 0},
               {"CLASS", b.scores, 0},
               {"一覧", b.scores, 0},
               {"'quoted'", a.scores, 0},
               {"欠席のみ", {}, 3}};
  } else {
    classes = {read_class(examples + "/score.csv", "score"), read_class(examples + "/score-1b.csv", "score-1b"),
               read_class(examples + "/score-1c.csv", "score-1c")};
  }
  // Only "bands" sets cuts. An unknown variant is refused here, after the files have already been
  // read.
  if (variant == "bands") {
    cuts = {40.0f, 60.0f, 80.0f};
    cut_digits = {"40", "60", "80"};
  } else if (variant != "classes" && variant != "names") {
    std::cerr << "unknown variant " << variant << '\n';
    return 2;
  }
  // The overview's layout takes the band labels in code page 932, and the student table takes them
  // in UTF-8.
  const std::vector<std::string> labels_cp932 = band_labels(cut_digits);
  const std::vector<std::string> labels = band_labels_utf8(cut_digits);

  WorkbookContent content;
  content.overview = overview_layout(labels_cp932);
  std::vector<float> pool;
  std::int32_t pool_rejected = 0;
  // Every class adds its scores and rejections to a pool, and also fills its own sheet from the
  // same figures.
  for (const SampleClass& data : classes) {
    const ClassFigures figures = class_figures(data.scores, data.rejected, cuts);
    // The overview row names the class's data and table files after its stem.
    content.overview.classes.push_back(overview_row(figures, data.stem + ".csv", data.stem + ".tbl.txt"));
    pool.insert(pool.end(), data.scores.begin(), data.scores.end());
    pool_rejected += data.rejected;
    WorkbookClass sheet;
    sheet.name = data.stem;
    sheet.summary = summary_figures(figures);
    sheet.frequency = frequency_table(data.scores);
    sheet.score_histogram = score_histogram(data.scores, figures.summary);
    // Only the "bands" variant gets a student table. The others leave it absent, and it is written
    // as null.
    if (variant == "bands") sheet.students = students_table(data, figures.summary, labels, cuts);
    content.classes.push_back(std::move(sheet));
  }
  // The overall row is made from all classes' scores and rejections together, after every class
  // has been added.
  content.overview.all = overview_row(class_figures(pool, pool_rejected, cuts), "全体", "");

  std::string message;
  if (!write_workbook(content, argv[3], message)) {
    std::cerr << "workbook_sample: " << message << '\n';
    return 1;
  }
  // The JSON is written only after the workbook has been saved. It holds the same content the
  // workbook was given, for the tests to compare against.
  std::ofstream json(argv[4], std::ios::binary);
  json << json_content(content);
  return json ? 0 : 1;
}
