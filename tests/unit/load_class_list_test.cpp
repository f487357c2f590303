// Loading class lists: the heading, the score columns, the subjects and the
// counts; the per-student rows kept from the same reading; and plain
// one-column files, which must load exactly as the dialogue's loader loads
// them.
#include <gtest/gtest.h>

#include <algorithm>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/class_students.h"
#include "output/tables/tsv_rows.h"
#include "input/load_class_list.h"
#include "input/load_scores.h"
#include "stats/ranks.h"
#include "stats/summary.h"
#include "encoding/cp932.h"
#include "layout/table_digits.h"
#include "trickle_source.h"

namespace sd {
namespace {

std::string sj(std::string_view cp932) { return std::string(cp932); }

ClassList load(const std::string& data, const ClassListRequest& request, bool trickle = false) {
  MemorySource scan(data.data(), data.size());
  const DataFileShape shape = scan_data_file(scan);
  ClassList list;
  if (trickle) {
    TrickleSource source(data);
    load_class_list(source, shape, request, list);
  } else {
    MemorySource source(data.data(), data.size());
    load_class_list(source, shape, request, list);
  }
  return list;
}

// A subject's scores and rejected count: "70 85 / 3".
std::string subject_text(const LoadedScores& scores) {
  std::string text;
  for (float x : scores.scores()) text += shortest_digits(x) + " ";
  return text + "/ " + std::to_string(scores.rejected);
}

ColumnChoice by_number(std::int32_t number) { return {number, {}}; }
ColumnChoice by_name(std::string_view name) { return {0, std::string(name)}; }

const std::string kClassUtf8 =
    "出席番号,氏名,点数\n"
    "1,山田,70\n"
    "2,佐藤,\n"
    ",39,\n"
    "\n"
    "3,鈴木,８５\n"
    "4,\"田中, 花子\",欠席\n"
    "5,高橋,63.3\n";
const std::string kClassSj = sj(
    "出席番号,氏名,点数\r\n"
    "1,山田,70\r\n"
    "2,佐藤,\r\n"
    ",39,\r\n"
    "\r\n"
    "3,鈴木,８５\r\n"
    "4,\"田中, 花子\",欠席\r\n"
    "5,高橋,63.3\r\n"_sj);

TEST(LoadClassList, ColumnsHeadingsAndSubjects) {
  struct Case {
    std::string data;
    std::vector<ColumnChoice> columns;
    bool heading;
    std::vector<std::size_t> score_columns;
    std::vector<std::size_t> id_columns;
    std::vector<std::string> subjects;
  };
  const Case cases[] = {
      // The 点数 column, whatever the encoding and line ends: blank cells,
      // template rows and the heading are rejected, never zeros.
      {kClassUtf8, {}, true, {2}, {0, 1}, {"70 85 63.3 / 4"}},
      {kClassSj, {}, true, {2}, {0, 1}, {"70 85 63.3 / 4"}},
      {"\xEF\xBB\xBF" + kClassUtf8, {}, true, {2}, {0, 1}, {"70 85 63.3 / 4"}},
      {kClassUtf8, {by_number(3)}, true, {2}, {0, 1}, {"70 85 63.3 / 4"}},
      {kClassUtf8, {by_name("点数"_sj)}, true, {2}, {0, 1}, {"70 85 63.3 / 4"}},
      {kClassUtf8, {by_number(1)}, true, {0}, {}, {"1 2 3 4 5 / 2"}},
      // No heading, and a byte-order mark: the first score is kept.
      {"\xEF\xBB\xBF" "70\n85\n", {}, false, {0}, {}, {"70 85 / 0"}},
      {"1,70\n2,85\n", {by_number(2)}, false, {1}, {0}, {"70 85 / 0"}},
      // 得点 too; two such cells: the first column.
      {"番号,得点\n1,70\n", {}, true, {1}, {0}, {"70 / 1"}},
      {"得点,点数\n1,70\n", {}, true, {0}, {}, {"1 / 1"}},
      {"番号,点数 \n1,70\n", {}, true, {1}, {0}, {"70 / 1"}},  // blanks around a heading cell are not part of it
      // Several subjects, each its own table.
      {"番号,氏名,国語,数学,英語\n1,山田,70,,80\n2,佐藤,60,90,abc\n",
       {by_name("国語"_sj), by_name("数学"_sj), by_name("英語"_sj)},
       true,
       {2, 3, 4},
       {0, 1},
       {"70 60 / 1", "90 / 2", "80 / 2"}},
      {"番号,氏名,国語,数学\n1,山田,70,50\n", {by_number(4), by_number(3)}, true, {3, 2}, {0, 1}, {"50 / 1", "70 / 1"}},
      // A TAB-separated file; a row shorter than the score column.
      {"番号\t点数\n1\t85\n2\n3\t72\n", {}, true, {1}, {0}, {"85 72 / 2"}},
      // The heading is told by the column asked for.
      {"1,名前\n2,70\n", {by_number(2)}, true, {1}, {0}, {"70 / 1"}},
      {"", {}, false, {0}, {}, {"/ 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    for (bool trickle : {false, true}) {
      const ClassList list = load(c.data, {c.columns, {}}, trickle);
      EXPECT_EQ(list.status, ClassListStatus::loaded);
      EXPECT_EQ(list.layout.heading, c.heading);
      EXPECT_EQ(list.heading_rejections, c.heading ? 1 : 0);
      EXPECT_EQ(list.layout.score_columns, c.score_columns);
      EXPECT_EQ(list.layout.id_columns, c.id_columns);
      std::vector<std::string> subjects;
      for (const LoadedScores& scores : list.subjects) subjects.push_back(subject_text(scores));
      EXPECT_EQ(subjects, c.subjects);
    }
  }
}

TEST(LoadClassList, HeadingTextsAndChosenIdColumns) {
  const ClassList with_heading = load(kClassUtf8, {{}, {2}});
  EXPECT_EQ(with_heading.layout.id_columns, std::vector<std::size_t>{1});
  EXPECT_EQ(with_heading.layout.column_heading(1), sj("氏名"_sj));
  EXPECT_EQ(with_heading.layout.column_heading(7), sj("列8"_sj));
  EXPECT_EQ(with_heading.layout.subject_label(0), sj("点数 (3列目)"_sj));
  const ClassList without = load("1,70\n", {{by_number(2)}, {}});
  EXPECT_EQ(without.layout.column_heading(0), sj("列1"_sj));
}

TEST(LoadClassList, ColumnNotFound) {
  const ClassList named = load(kClassUtf8, {{by_name("点数"_sj), by_name("理科"_sj)}, {}});
  EXPECT_EQ(named.status, ClassListStatus::column_not_found);
  EXPECT_EQ(named.failed_choice, 1u);
  // Without a heading no column has a name.
  EXPECT_EQ(load("70\n85\n", {{by_name("70")}, {}}).status, ClassListStatus::column_not_found);
}

TEST(LoadClassList, TheTableHoldsNineThousandNineHundredAndNinetyNineScores) {
  for (int scores : {9999, 10000}) {
    std::string data = "番号,点数\n";
    for (int i = 0; i < scores; ++i) data += "1,50\n";
    const ClassList list = load(data, {});
    EXPECT_EQ(list.status, scores == 9999 ? ClassListStatus::loaded : ClassListStatus::too_many_scores) << scores;
  }
}

// The dialogue's loader and the class-list loader over one file.
void expect_same_as_dialogue(const std::string& data) {
  SCOPED_TRACE(testing::PrintToString(data));
  LoadedScores dialogue;
  MemorySource dialogue_source(data.data(), data.size());
  const bool fits = load_scores(dialogue_source, dialogue);
  const ClassList list = load(data, {});
  ASSERT_EQ(list.subjects.size(), 1u);
  EXPECT_EQ(list.status == ClassListStatus::loaded, fits);
  if (!fits) return;
  const LoadedScores& loaded = list.subjects.front();
  EXPECT_EQ(loaded.rejected, dialogue.rejected);
  ASSERT_EQ(loaded.count, dialogue.count);
  for (std::size_t i = 0; i < dialogue.scores().size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded.scores()[i]), std::bit_cast<std::uint32_t>(dialogue.scores()[i]))
        << "score " << i;
}

TEST(LoadClassList, PlainScoresLoadAsTheDialogueLoadsThem) {
  const std::string files[] = {
      "",
      "85\n63.3\n",
      "85\r\n63.3\r\n",
      "85\n63.3",
      "heading\n72\nabsent\n\n63.3\n",
      sj("点数\r\n85\r\n欠席\r\n"_sj),
      "1e2\n+.5\n-0\n1.2.3\n",
      "85 90\n85;90\n85/90\n85,abc\n85\tx\n",
      "3*85\n0*5\n6\n",
      "0*abc\n5\n",
      "nan\n-inf\nInfinity\nnan(abc)\nnanx\n",
      "5\r\rabc\n7\n",
      "85\r90\n",
      "\n\n\n7\n  \n\t\n8\n",
      "  85  \n\t63\n",
      "85,x\n63\t\n",
      "-\n.\ne5\n5e\n5e+\n",
      "1\n2\n3\n",
      "99999999999999999999999999999999999999999999\n1e-50\n",
  };
  for (const std::string& data : files) expect_same_as_dialogue(data);
  for (int scores : {9999, 10000}) {
    std::string data;
    for (int i = 0; i < scores; ++i) data += "50\n";
    expect_same_as_dialogue(data);
  }
}

TEST(LoadClassList, GeneratedPlainFilesLoadAsTheDialogueLoadsThem) {
  // One-column files whose lines hold something: the dialogue reads an empty
  // first field as a score of 0, where a class list sees an absence.
  const char* firsts[] = {"85", "63.3", "1e2", "-7", "+.5", "abc", "nan", "inf", "3*4", "0*1", "1.2.3", "-", "e5", "12abc"};
  const char* rests[] = {"", " ", "  90", ";90", "/90", "\r", "\r\r", "\rabc", "\r\r7", "\r\rabc", " 0*5"};
  const char* ends[] = {"\n", "\r\n", "\n\n", "\n  \n"};
  std::mt19937 random(20261217);
  auto pick = [&](auto& items) { return items[random() % std::size(items)]; };
  for (int file = 0; file < 400; ++file) {
    std::string data;
    const int lines = static_cast<int>(random() % 8);
    for (int line = 0; line < lines; ++line) {
      if (random() % 3 == 0) data += ' ';
      data += pick(firsts);
      data += pick(rests);
      data += pick(ends);
    }
    if (random() % 2 == 0 && !data.empty()) data.pop_back();
    expect_same_as_dialogue(data);
  }
}

// The per-student file of a subject, written as the run writes it: from the
// rows kept when the file was loaded.
std::string students_file(const ClassList& list, std::size_t subject) {
  const std::span<const float> scores = list.subjects.at(subject).scores();
  const std::vector<float> deviations = deviation_values(scores, summarize(scores));
  const std::vector<std::int32_t> score_ranks = ranks(scores);
  const ClassStudentFigures figures{scores, deviations, score_ranks, {}, {}, {}, {}};
  std::string written;
  std::vector<std::string> headings;
  std::size_t kept = 0;
  EXPECT_TRUE(write_class_students(
      list, subject, figures,
      [&](std::string_view piece) {
        written += piece;
        return true;
      },
      &headings, [&](const Row&) { ++kept; }));
  // The rows handed on are the file's, heading aside.
  EXPECT_EQ(kept + 1, static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')));
  EXPECT_FALSE(headings.empty());
  return written;
}

std::string students_file(const std::string& data, ClassListRequest request, std::size_t subject = 0) {
  request.keep_rows = true;
  return students_file(load(data, request), subject);
}

TEST(ClassStudents, NamesCarriedAndAbsencesKept) {
  // Mean 50, standard deviation 14.4 x sqrt(2): 35.6 has 50 - 7.07 = 42.93
  // (36, its rounded score, would have 43.13).
  const std::string expected = sj(
      "行\t出席番号\t氏名\t得点\t偏差値\t順位\r\n"
      "2\t1\t山田\t35.6\t42.93\t2\r\n"
      "3\t2\t佐藤\t欠席\t\t\r\n"
      "4\t\t39\t欠席\t\t\r\n"
      "6\t3\t鈴木\t公欠\t\t\r\n"
      "7\t4\t田中, 花子\t64.4\t57.07\t1\r\n"_sj);
  const std::string utf8 =
      "出席番号,氏名,点数\n1,山田,35.6\n2,佐藤,\n,39,\n\n3,鈴木,公欠\n4,\"田中, 花子\",６４．４\n";
  EXPECT_EQ(students_file(utf8, {}), expected);
  EXPECT_EQ(students_file("\xEF\xBB\xBF" + utf8, {}), expected);
  EXPECT_EQ(students_file(sj("出席番号,氏名,点数\r\n1,山田,35.6\r\n2,佐藤,\r\n,39,\r\n\r\n3,鈴木,公欠\r\n"
                             "4,\"田中, 花子\",６４．４\r\n"_sj),
                          {}),
            expected);
}

TEST(ClassStudents, ChosenColumnsWithoutHeadingAndSubjects) {
  // One score: no standard deviation, so a deviation value of NaN, as the report shows it.
  EXPECT_EQ(students_file("70,A\nx,B\n", {{by_number(1)}, {2}}),
            sj("行\t列2\t得点\t偏差値\t順位\r\n1\tA\t70\tNaN\t1\r\n2\tB\tx\t\t\r\n"_sj));
  const std::string subjects = "番号,国語,数学\n1,60,\n2,80,90\n";
  const ClassListRequest request{{by_name("国語"_sj), by_name("数学"_sj)}, {}};
  EXPECT_EQ(students_file(subjects, request, 1),
            sj("行\t番号\t得点\t偏差値\t順位\r\n2\t1\t欠席\t\t\r\n3\t2\t90\tNaN\t1\r\n"_sj));
}

TEST(ClassStudents, ACellReadTwiceHasARowForEachRead) {
  // A refused repeat count, then the score after it, as the dialogue reads
  // the line: 5 and 7 have mean 6 and standard deviation sqrt(2).
  EXPECT_EQ(students_file("点数\n0*5\n7\n", {}),
            sj("行\t得点\t偏差値\t順位\r\n2\t0*5\t\t\r\n2\t5\t42.93\t2\r\n3\t7\t57.07\t1\r\n"_sj));
}

TEST(ClassStudents, TheRowsComeFromTheOneReading) {
  const std::string expected = sj(
      "行\t番号\t氏名\t得点\t偏差値\t順位\r\n"
      "2\t1\tA\t60\tNaN\t1\r\n"
      "3\t2\tB\t欠席\t\t\r\n"
      "4\t3\tC\tx\t\t\r\n"_sj);
  const std::string original = "番号,氏名,国語,数学\n1,A,60,\n2,B,,90\n3,C,x,0*5\n";
  std::string data = original;
  ClassListRequest request{{by_name("国語"_sj), by_name("数学"_sj)}, {}};
  request.keep_rows = true;
  const ClassList list = load(data, request);
  const ClassList trickled = load(data, request, true);
  // The data is gone: each column's file is written from the kept rows alone.
  data.assign(data.size(), '?');
  EXPECT_EQ(students_file(list, 0), expected);
  EXPECT_EQ(students_file(trickled, 0), expected);
  // 0*5 is a refused repeat count, then 5 is read from the same cell.
  EXPECT_EQ(students_file(list, 1),
            sj("行\t番号\t氏名\t得点\t偏差値\t順位\r\n"
               "2\t1\tA\t欠席\t\t\r\n"
               "3\t2\tB\t90\t57.07\t1\r\n"
               "4\t3\tC\t0*5\t\t\r\n"
               "4\t3\tC\t5\t42.93\t2\r\n"_sj));
  EXPECT_EQ(list.rows.rows(), 3u);
  // Rows are kept only when asked for; the scores are the same either way.
  request.keep_rows = false;
  const ClassList unkept = load(original, request);
  EXPECT_EQ(unkept.rows.rows(), 0u);
  for (std::size_t subject = 0; subject < 2; ++subject)
    EXPECT_EQ(subject_text(unkept.subjects[subject]), subject_text(list.subjects[subject]));
}

TEST(ClassStudents, YearWideFiguresAndBandNames) {
  const std::vector<float> scores = {70.0f, 55.5f};
  const std::vector<float> deviations = {55.0f, 45.0f};
  const std::vector<std::int32_t> score_ranks = {1, 2};
  const std::vector<float> year_deviations = {52.25f, 41.0f};
  const std::vector<std::int32_t> year_ranks = {3, kNoRank};
  const std::vector<std::int32_t> bands = {1, 0};
  const std::vector<std::string> names = {"B", "A"};
  const ClassStudentFigures figures{scores, deviations, score_ranks, year_deviations, year_ranks, bands, names};
  const std::vector<std::string> headings = {"氏名"};
  const ClassStudentTable table(headings, figures);
  std::string written;
  append_tsv_headings(written, table.headings());
  const std::vector<std::string> first = {"a"}, second = {"007"}, third = {"12"};
  Row cells;
  const ClassStudentRow rows[] = {{2, first, true, 0, {}}, {3, second, false, 0, absent_text()}, {4, third, true, 1, {}}};
  std::vector<Cell::Kind> id_kinds;
  for (const ClassStudentRow& row : rows) {
    ASSERT_TRUE(table.cells(row, cells));
    id_kinds.push_back(cells[1].kind);
    append_tsv_row(written, cells);
  }
  EXPECT_FALSE(table.cells({5, first, true, 2, {}}, cells));  // no third score
  EXPECT_EQ(written, sj("行\t氏名\t得点\t偏差値\t順位\t学年偏差値\t学年順位\t評価帯\r\n"
                        "2\ta\t70\t55.00\t1\t52.25\t3\tA\r\n"
                        "3\t007\t欠席\t\t\t\t\t\r\n"
                        "4\t12\t55.5\t45.00\t2\t41.00\t\tB\r\n"_sj));
  // An identifying cell typed as a number is a number; "007" stays a text.
  EXPECT_EQ(id_kinds, (std::vector<Cell::Kind>{Cell::Kind::text, Cell::Kind::text, Cell::Kind::number}));
}

TEST(FileNamePart, CharactersNoFileNameHolds) {
  EXPECT_EQ(file_name_part(sj("数学"_sj)), sj("数学"_sj));
  EXPECT_EQ(file_name_part("a/b:c*d?\"<>|\\\t"), "a_b_c_d_______");
  EXPECT_EQ(file_name_part("\x83\x5C/"), "\x83\x5C_");  // a double-byte character ending in the '\' byte
}

}  // namespace
}  // namespace sd
