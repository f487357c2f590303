// The workbook's cells and sheet names: numbers as their digits say, with
// formats that show those digits; names that a spreadsheet accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932_names.h"
#include "output/figures/typed_number.h"
#include "output/workbook/cell_number.h"
#include "output/workbook/sheet_names.h"
#include "output/workbook/workbook_figures.h"

namespace sd {
namespace {

TEST(CellNumber, ValueIsTheDoubleOfTheDigitsAndTheFormatShowsThem) {
  struct Case {
    const char* digits;
    double value;
    const char* format;
  };
  const Case cases[] = {
      {"63.66", 63.66, "0.00"}, {"0.13", 0.13, "0.00"}, {"95.0", 95.0, "0.0"},   {"40", 40.0, "0"},
      {"-0.5", -0.5, "0.0"},    {"1e+20", 1e20, "General"}, {"62.5", 62.5, "0.0"}, {"0.125", 0.125, "0.000"},
  };
  for (const Case& c : cases) {
    const std::optional<CellNumber> number = cell_number(c.digits);
    ASSERT_TRUE(number.has_value()) << c.digits;
    EXPECT_EQ(number->value, c.value) << c.digits;
    EXPECT_EQ(number->format, c.format) << c.digits;
  }
}

TEST(CellNumber, TextThatIsNoFiniteNumberStaysText) {
  for (const char* text : {"NaN", "Inf", "-Inf", "", "-", ".", "1,5", " 1", "1 ", "0x10", "inf", "nan", "1e", "1e999", "+1"})
    EXPECT_FALSE(cell_number(text).has_value()) << text;
}

TEST(CellNumber, OnlyNumbersTypedPlainlyAreTypedNumbers) {
  const char* const numbers[] = {"1", "0", "12", "-3", "0.5", "12.50", "-0.25", "2024001", "123456789012345"};
  for (const char* text : numbers) EXPECT_TRUE(typed_number(text)) << text;
  const char* const texts[] = {"",     "007",  "00",   "01.5", "1.",   ".5",   "+1",    "1e3", "-0", "-0.00",
                               "-",    "1,5",  " 1",   "1 ",   "1-2",  "NaN",  "Inf",   "A12", "１",
                               "1234567890123456",  // more digits than a double keeps
                               "12345678901234.56"};
  for (const char* text : texts) EXPECT_FALSE(typed_number(text)) << text;
}

TEST(SheetNames, CleanedAndCutAtCharacters) {
  struct Case {
    std::string stem;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"1組", "1組"},
      {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
      {"'quoted'", "_quoted_"},
      {"it's", "it's"},
      {"", "_"},
      {"tab\there", "tab_here"},
      {"bad\xFFutf8", "bad\xEF\xBF\xBDutf8"},
      {std::string(40, 'x'), std::string(31, 'x')},
      // Thirty-one characters of three bytes each, not thirty-one bytes.
      {"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむ", "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほま"},
      // A character outside the Basic Multilingual Plane counts twice.
      {std::string(30, 'x') + "\xF0\x9F\x98\x80", std::string(30, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(sheet_name(c.stem), c.name) << c.stem;
}

TEST(SheetNames, MadeUniqueIgnoringCaseAndTheTakenNames) {
  const std::vector<std::string> names =
      unique_sheet_names({"Class", "CLASS", "class", "一覧", std::string(31, 'y'), std::string(35, 'y')}, {"一覧"});
  const std::vector<std::string> expected = {"Class",  "CLASS (2)", "class (3)", "一覧 (2)", std::string(31, 'y'),
                                             std::string(27, 'y') + " (2)"};
  EXPECT_EQ(names, expected);
}

// Code page 932 cells read as UTF-8: every character as it is, each byte
// without one as U+FFFD and the rest read on.
TEST(UnicodeFromCp932, EveryCharacterAndNoLostText) {
  struct Case {
    std::string cp932;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"\x8B\x67\x93\x63", "吉田"},
      {"\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},  // half-width katakana, one byte each
      {"\x81", "\xEF\xBF\xBD"},                     // a lead byte cut off
      {"\x81 A", "\xEF\xBF\xBD A"},                 // a lead byte before a space: the space is kept
      {"\xFF" "x", "\xEF\xBF\xBD" "x"},
      {"a\tb", "a\tb"},
  };
  for (const Case& c : cases) EXPECT_EQ(unicode_from_cp932(c.cp932), c.utf8) << c.cp932;
}

TEST(WorkbookFigures, SummaryIsLabelledAsTheComparisonTable) {
  const std::vector<float> scores = {50.0f, 61.5f, 77.25f};
  const ClassFigures figures = class_figures(scores, 1);
  const std::vector<WorkbookFigure> summary = summary_figures(figures);
  ASSERT_EQ(summary.size(), 9u);
  EXPECT_EQ(summary[0].label, "受験者数");
  EXPECT_EQ(summary[0].value.text, "3");
  EXPECT_EQ(summary[4].label, "平均点");
  EXPECT_EQ(summary[4].value.text, "62.92");
  EXPECT_TRUE(summary[4].value.is_number());
}

}  // namespace
}  // namespace sd
