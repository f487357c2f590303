// Year-wide figures, the warnings about a data file and the names of grade
// bands, against values worked out by hand.
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>
#include <vector>

#include "stats/block_range.h"
#include "stats/block_table.h"
#include "stats/score_warnings.h"
#include "stats/summary.h"
#include "stats/year_wide.h"
#include "output/tables/band_labels.h"
#include "encoding/cp932.h"
#include "layout/table_digits.h"

namespace sd {
namespace {

// Ranks skip after a tie. In the pooled order 90 80 80 70 70 60, 90 is first, both 80s are second,
// both 70s are fourth and 60 is sixth. Each deviation value is 50 + 10 × (x − 75) / 10.488. For
// example, 80 gives 54.77 and 60 gives 35.70.
TEST(YearWide, RanksAndDeviationValuesOverThePooledFiles) {
  // The pool 70 80 80 60 90 70: mean 75, standard deviation sqrt(550 / 5) =
  // 10.488; 90 has 50 + 150 / 10.488 = 64.30. Ties across files share a rank.
  const std::vector<float> first = {70, 80}, second = {80, 60}, third = {90, 70};
  const std::vector<std::span<const float>> files = {first, second, third};
  const YearWideFigures figures = year_wide_figures(files);
  const std::vector<std::vector<std::int32_t>> ranks = {{4, 2}, {2, 6}, {1, 4}};
  EXPECT_EQ(figures.ranks, ranks);
  const std::vector<std::vector<std::string>> deviations = {{"45.23", "54.77"}, {"54.77", "35.70"}, {"64.30", "45.23"}};
  ASSERT_EQ(figures.deviations.size(), deviations.size());
  for (std::size_t file = 0; file < deviations.size(); ++file) {
    std::vector<std::string> shown;
    // The floats are compared as two-decimal text, so an error below the second decimal does not
    // fail the test.
    for (float x : figures.deviations[file]) shown.push_back(fixed_digits(x, 2));
    EXPECT_EQ(shown, deviations[file]) << "file " << file;
  }
}

// The empty file keeps its place with an empty list. The other two are pooled and ranked as if it
// were absent: 70 is first and 50 second.
TEST(YearWide, AFileWithoutScoresKeepsItsPlace) {
  const std::vector<float> first = {50}, none = {}, third = {70};
  const std::vector<std::span<const float>> files = {first, none, third};
  const YearWideFigures figures = year_wide_figures(files);
  const std::vector<std::vector<std::int32_t>> ranks = {{2}, {}, {1}};
  EXPECT_EQ(figures.ranks, ranks);
}

// Only the run 1, 2, …, n in that order, with at least two scores, is taken for attendance
// numbers. A single score, a start above 1, a gap, a repeat, a descending order or a fraction is
// not.
TEST(ScoreWarnings, AttendanceNumbers) {
  struct Case {
    std::vector<float> scores;
    bool attendance;
  };
  const Case cases[] = {
      {{1, 2, 3}, true},      {{1, 2}, true},        {{}, false},        {{1}, false},
      {{2, 3, 4}, false},     {{1, 2, 4}, false},    {{1, 2, 3, 3}, false}, {{3, 2, 1}, false},
      {{1, 2.5f}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(looks_like_attendance_numbers(c.scores), c.attendance) << testing::PrintToString(c.scores);
}

// The count must be strictly more than half of the total: 6 of 10 is, 5 of 10 is not. Nothing of
// nothing is not, and 1 of 1 is.
TEST(ScoreWarnings, MoreThanHalfRejected) {
  EXPECT_FALSE(mostly_rejected(10, 5));
  EXPECT_TRUE(mostly_rejected(10, 6));
  EXPECT_FALSE(mostly_rejected(0, 0));
  EXPECT_TRUE(mostly_rejected(1, 1));
}

// Of the eight scores, three are outside: -5 lies below 0, 100.2 lies beyond 100.1, and the NaN
// falls in no block. 100.05 is inside the widened last block.
TEST(ScoreWarnings, ExamineesOutsideTheRange) {
  // 0 to 100 in ten blocks; the last block reaches 100 x 1.001 = 100.1.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> scores = {-5, 0, 50, 99.9f, 100, 100.05f, 100.2f, nan};
  const Summary summary = summarize(scores);
  const BlockTable table(scores, summary, divide_range(0, 100, 10));
  EXPECT_EQ(examinees_outside(table, static_cast<std::int32_t>(scores.size())), 3);
}

// Two cuts give three bands: below the first cut, from the first up to the second, and the second
// or above. Each name is joined to its label in parentheses.
TEST(BandNames, NameAndLabelInTheHeadings) {
  const std::vector<std::string> cuts = {"30", "45"};
  const std::vector<std::string> names = {"1", "2", "3"};
  const std::vector<std::string> expected = {"1 (30未満)", "2 (30以上45未満)", "3 (45以上)"};
  EXPECT_EQ(named_band_headings(names, band_labels(cuts)), expected);
}

}  // namespace
}  // namespace sd
