// The class-list reader: the encoding and separator of a data file, its rows
// and fields, and the reading of one cell, whole and a byte at a time.
#include <gtest/gtest.h>

#include <string>

#include "input/class_list.h"
#include "encoding/cp932.h"
#include "layout/table_digits.h"
#include "trickle_source.h"

namespace sd {
namespace {

std::string sj(std::string_view cp932) { return std::string(cp932); }

DataFileShape shape_of(const std::string& data) {
  MemorySource source(data.data(), data.size());
  return scan_data_file(source);
}

TEST(ClassListShape, EncodingAndSeparator) {
  struct Case {
    std::string data;
    DataEncoding encoding;
    bool byte_order_mark;
    char separator;
  };
  const Case cases[] = {
      {"", DataEncoding::cp932, false, ','},
      {"85\n63\n", DataEncoding::cp932, false, ','},  // ASCII only: read as the dialogue reads it
      {sj("出席番号,氏名,点数\r\n1,山田,70\r\n"_sj), DataEncoding::cp932, false, ','},
      {"出席番号,氏名,点数\n1,山田,70\n", DataEncoding::utf8, false, ','},
      {"\xEF\xBB\xBF" "70\n85\n", DataEncoding::utf8, true, ','},
      {"\xEF\xBB\xBF" "70\n\x93\x5F\n", DataEncoding::utf8, true, ','},  // the mark decides
      {"点数\n\xFF\n", DataEncoding::cp932, false, ','},                   // one byte that is no UTF-8
      {"\xE7\x82\n", DataEncoding::cp932, false, ','},                      // a sequence cut short
      {"\xED\xA0\x80\n", DataEncoding::cp932, false, ','},                  // a surrogate
      {"\xC0\xAF\n", DataEncoding::cp932, false, ','},                      // an overlong form
      {"name\tscore\n1\t70\n", DataEncoding::cp932, false, '\t'},
      {"name\tscore,x\n", DataEncoding::cp932, false, ','},          // a comma too
      {"  \n\t\n85\n1\t2\n", DataEncoding::cp932, false, '\t'},      // blank lines hold no separator
      {"\t85\n1,2\n", DataEncoding::cp932, false, ','},              // nor does indentation
      {"\"a,b\"\t70\n", DataEncoding::cp932, false, '\t'},           // a quoted comma is no separator
      {"85\n1,2\n3\t4\n", DataEncoding::cp932, false, ','},          // the first line with one decides
      {"a,b\n\x93\x5F\nc\td\n", DataEncoding::cp932, false, ','},    // nothing after can change either
      {"\xEF\xBB\xBF" "a\tb\n\xFF\nc,d\n", DataEncoding::utf8, true, '\t'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const DataFileShape shape = shape_of(c.data);
    EXPECT_EQ(shape.encoding, c.encoding);
    EXPECT_EQ(shape.byte_order_mark, c.byte_order_mark);
    EXPECT_EQ(shape.separator, c.separator);
  }
}

// Every row as "line:cell|cell|...", rows joined by ";".
std::string rows_of(ByteSource& source, const DataFileShape& shape) {
  RowScanner rows(source, shape);
  std::string text;
  while (rows.next_row()) {
    if (!text.empty()) text += ';';
    text += std::to_string(rows.line()) + ':';
    bool first = true;
    while (rows.next_field()) {
      if (!first) text += '|';
      first = false;
      text += rows.read_field(false, true).text;
    }
  }
  return text;
}

TEST(ClassListRows, FieldsQuotesBlanksAndLines) {
  struct Case {
    std::string data;
    std::string rows;
  };
  const Case cases[] = {
      {"", ""},
      {"a,b,c\n", "1:a|b|c"},
      {"a,b,c", "1:a|b|c"},  // no LF at the end
      {" a , b\t,c \r\n", "1:a|b|c"},
      {"a,b\r\nc,d\r\n", "1:a|b;2:c|d"},
      {"a,,\n", "1:a||"},
      {"\"x, y\",\"say \"\"hi\"\"\",z\n", "1:x, y|say \"hi\"|z"},
      {" \"a\" ,b\n", "1:a|b"},
      {"\"a\"x y,b\n", "1:ax y|b"},           // what follows the closing quote is kept
      {"\"open,a\nb\n", "1:open,a;2:b"},       // never past the line's end
      {"\n\n  \r\na,b\n\nc\n", "4:a|b;6:c"},  // blank lines are no rows
      {"a\tb\tc\n", "1:a|b|c"},
      {"\t\t85\n1\t2\n", "1:||85;2:1|2"},     // TABs before the first byte still separate
      {"a b\tc\n", "1:a b|c"},
      {"a\tb,c\n", "1:a\tb|c"},                // with commas, a TAB is part of a field
      {"a,b\rc\n", "1:a|b\rc"},                // a lone CR ends no line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const DataFileShape shape = shape_of(c.data);
    MemorySource whole(c.data.data(), c.data.size());
    EXPECT_EQ(rows_of(whole, shape), c.rows);
    TrickleSource trickle(c.data);
    EXPECT_EQ(rows_of(trickle, shape), c.rows);
  }
}

TEST(ClassListRows, LongCellsAreKeptToTheirBoundInWholeCharacters) {
  const std::string long_name(1000, 'x');
  const std::string kanji = "山";  // three bytes in UTF-8
  std::string names;
  for (int i = 0; i < 100; ++i) names += kanji;
  const std::string data = long_name + "," + names + ",85\n";
  MemorySource source(data.data(), data.size());
  RowScanner rows(source, DataFileShape{DataEncoding::utf8, false, ','});
  ASSERT_TRUE(rows.next_row());
  ASSERT_TRUE(rows.next_field());
  EXPECT_EQ(rows.read_field(false, true).text, long_name.substr(0, kKeptCellBytes));
  ASSERT_TRUE(rows.next_field());
  EXPECT_EQ(rows.read_field(false, true).text, names.substr(0, kKeptCellBytes / 3 * 3));
  ASSERT_TRUE(rows.next_field());
  const CellReading score = rows.read_field(true, true);
  ASSERT_EQ(score.runs.size(), 1u);
  EXPECT_EQ(score.runs[0].score, 85.0f);
}

// A reading as "blank", or its reads in order: "R" for a rejection, the
// digits of a score.
std::string reading_text(const CellReading& reading) {
  if (reading.blank) return "blank";
  std::string text;
  for (const CellRun& run : reading.runs) {
    for (std::int64_t i = 0; i < run.rejections; ++i) text += " R";
    if (run.scored) {
      text += ' ';
      text += shortest_digits(run.score);
    }
  }
  return text.empty() ? text : text.substr(1);
}

TEST(ClassListCells, ReadByTheDialoguesRulesAfterFullWidthForms) {
  struct Case {
    std::string cell;
    DataEncoding encoding;
    std::string reading;
  };
  constexpr auto kUtf8 = DataEncoding::utf8;
  constexpr auto kSj = DataEncoding::cp932;
  const Case cases[] = {
      {"85", kSj, "85"},
      {"63.3", kSj, "63.3"},
      {"1e2", kSj, "100"},
      {"85 90", kSj, "85"},  // the first number of a line
      {"\"85\"", kSj, "85"},
      {"", kSj, "blank"},
      {"   ", kSj, "blank"},
      {"\r", kSj, "blank"},
      {"abc", kSj, "R"},
      {"-", kSj, "R"},
      {"85abc", kSj, "R"},
      {"/", kSj, "0"},         // an empty number: as a fresh table's slot
      {"0*5", kSj, "R 5"},     // a refused repeat count stops at its asterisk
      {"5\r\r7", kSj, "5 7"},  // a CR pair ends a score's line
      {"5\r\rabc", kSj, "5 R"},
      {sj("欠席"_sj), kSj, "R"},
      {sj("８５"_sj), kSj, "85"},
      {sj("６３．５"_sj), kSj, "63.5"},
      {sj("－５"_sj), kSj, "-5"},
      {sj("＋７"_sj), kSj, "7"},
      {sj("　８５　"_sj), kSj, "85"},
      {sj("　"_sj), kSj, "blank"},
      {sj("８５点"_sj), kSj, "R"},
      {"\x83\x82", kSj, "R"},  // a character whose second byte is no digit's
      {"８５", kUtf8, "85"},
      {"６３．５", kUtf8, "63.5"},
      {"－５", kUtf8, "-5"},
      {"−５", kUtf8, "-5"},  // the minus sign
      {"＋７", kUtf8, "7"},
      {"　８５", kUtf8, "85"},
      {"　", kUtf8, "blank"},
      {"欠席", kUtf8, "R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    const std::string data = c.cell + ",next\n";
    MemorySource source(data.data(), data.size());
    RowScanner rows(source, DataFileShape{c.encoding, false, ','});
    ASSERT_TRUE(rows.next_row());
    ASSERT_TRUE(rows.next_field());
    EXPECT_EQ(reading_text(rows.read_field(true, true)), c.reading);
    // The next field is still there, whatever the reader took.
    ASSERT_TRUE(rows.next_field());
    EXPECT_EQ(rows.read_field(false, true).text, "next");
  }
}

TEST(ClassListCells, ALastLineWithoutLineEndIsReadAsTheDialogueReadsIt) {
  struct Case {
    std::string data;
    std::string last;
  };
  const Case cases[] = {
      {"1\n85", "85"},
      {"1\nnan", "NaN"},
      {"1\nabc", "R"},
      {"1\n-", ""},    // cut off: no score and no rejection
      {"1\n5e+", ""},
      {"1\n-\n", "R"},  // with its LF, a rejected line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    MemorySource source(c.data.data(), c.data.size());
    RowScanner rows(source, DataFileShape{});
    std::string last;
    while (rows.next_row())
      while (rows.next_field()) last = reading_text(rows.read_field(true, false));
    EXPECT_EQ(last, c.last);
  }
}

TEST(ClassListCells, CarriedTextIsCodePage932) {
  struct Case {
    std::string cell;
    DataEncoding encoding;
    std::string carried;
  };
  const Case cases[] = {
      {"山田", DataEncoding::utf8, sj("山田"_sj)},
      {sj("山田"_sj), DataEncoding::cp932, sj("山田"_sj)},
      {"a\U0001F600b\U00020BB7", DataEncoding::utf8, "a?b?"},  // one '?' per missing character
      {"a\tb\rc", DataEncoding::cp932, "a b c"},
  };
  for (const Case& c : cases) EXPECT_EQ(carried_text(c.cell, c.encoding), c.carried) << c.cell;
}

}  // namespace
}  // namespace sd
