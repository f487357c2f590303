// The loader's line numbers: every score and every rejected line is matched
// to the line of the data file that held it, whatever the line ends, blank
// lines and the reader's windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "driver/load_scores.h"
#include "stats/data_rows.h"
#include "trickle_source.h"

namespace sd {
namespace {

// The rows in file order: "S<line>" for a score, "R<line>" for a rejected line.
std::string rows_of(ByteSource& source) {
  LoadedScores loaded;
  DataRows rows;
  EXPECT_TRUE(load_scores(source, loaded, &rows));
  EXPECT_EQ(rows.score_count(), static_cast<std::size_t>(loaded.count));
  std::string text;
  std::int32_t rejected = 0;
  rows.for_each_row([&](std::size_t, std::int64_t line) { text += " S" + std::to_string(line); },
                    [&](std::int64_t line) {
                      text += " R" + std::to_string(line);
                      ++rejected;
                    });
  EXPECT_EQ(rejected, loaded.rejected);
  return text.empty() ? text : text.substr(1);
}

struct Case {
  const char* data;
  const char* rows;
};

TEST(LoadScoresLines, EachRowHasTheLineThatHeldIt) {
  const Case cases[] = {
      {"", ""},
      {"heading\n72\nabsent\n\n63.3\n", "R1 S2 R3 S5"},
      {"a\r\n5\r\n\r\n6\r\n", "R1 S2 S4"},
      {"5\n6", "S1 S2"},                  // no LF at the end
      {"5\nabc", "S1 R2"},                // a rejected last line without LF
      {"\n\n\n7\n", "S4"},                // blank lines before the first score
      {"  \n\t\n8\n", "S3"},              // lines of blanks are blank lines too
      {"\r\n5\n", "S2"},
      {",\n9\n", "S1 S2"},                // an empty field is a score (its slot's value)
      {"0*5\n6\n", "R1 S1 S2"},           // a refused repeat count, then the rest of its line
      {"5\r\rabc\n7\n", "S1 R1 S2"},      // a CR CR ends the score, and the line goes on
      {"a\nb\nc\n4\nd\n\ne\n", "R1 R2 R3 S4 R5 R7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const std::string data = c.data;
    MemorySource whole(data.data(), data.size());
    EXPECT_EQ(rows_of(whole), c.rows);
    TrickleSource trickle(data);
    EXPECT_EQ(rows_of(trickle), c.rows);
  }
}

// Random mixtures of the bytes that matter: the rows do not depend on where
// the windows end, and their lines never go back nor past the file's last line.
TEST(LoadScoresLines, WindowsDoNotMatterAndLinesRise) {
  const std::string alphabet = "0123456789..+-eE**iInNaA,,;//  \t\r\r\n\n\n\x80x";
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int i = 0; i < 5000; ++i) {
    std::string data;
    for (int n = length(random); n > 0; --n) data += alphabet[pick(random)];
    MemorySource whole(data.data(), data.size());
    TrickleSource trickle(data);
    const std::string rows = rows_of(whole);
    ASSERT_EQ(rows, rows_of(trickle)) << data;

    LoadedScores loaded;
    DataRows lines;
    MemorySource again(data.data(), data.size());
    load_scores(again, loaded, &lines);
    std::int64_t previous = 1;
    const auto last_line = static_cast<std::int64_t>(std::count(data.begin(), data.end(), '\n')) + 1;
    const auto check = [&](std::int64_t line) {
      EXPECT_GE(line, previous) << data;
      EXPECT_LE(line, last_line) << data;
      previous = line;
    };
    lines.for_each_row([&](std::size_t, std::int64_t line) { check(line); }, check);
  }
}

// Many rejected lines, read through windows of the reader's own size, keep
// their lines and take a byte each.
TEST(LoadScoresLines, ManyRejectedLines) {
  std::string data;
  for (int i = 0; i < 200000; ++i) data += "x\n";
  data += "\n50\n";
  MemorySource source(data.data(), data.size());
  LoadedScores loaded;
  DataRows rows;
  ASSERT_TRUE(load_scores(source, loaded, &rows));
  std::int64_t rejected = 0;
  std::int64_t last_rejected = 0;
  rows.for_each_row([&](std::size_t, std::int64_t line) { EXPECT_EQ(line, 200002); },
                    [&](std::int64_t line) {
                      EXPECT_EQ(line, ++rejected);
                      last_rejected = line;
                    });
  EXPECT_EQ(last_rejected, 200000);
  EXPECT_EQ(rows.stored_bytes(), 200001u);
}

// Rows come back as they were added, whatever the steps between their lines.
TEST(DataRows, KeepRowsInOrder) {
  DataRows rows;
  const std::int64_t far = std::int64_t{5} << 32;
  rows.add_rejected(1);
  rows.add_score(1);
  rows.add_score(64);
  rows.add_rejected(65);
  rows.add_rejected(20000);
  rows.add_score(far);
  rows.add_rejected(far);
  std::string text;
  rows.for_each_row(
      [&](std::size_t score, std::int64_t line) { text += " S" + std::to_string(score) + "@" + std::to_string(line); },
      [&](std::int64_t line) { text += " R" + std::to_string(line); });
  EXPECT_EQ(text, " R1 S0@1 S1@64 R65 R20000 S2@" + std::to_string(far) + " R" + std::to_string(far));
  EXPECT_EQ(rows.score_count(), 3u);
}

}  // namespace
}  // namespace sd
