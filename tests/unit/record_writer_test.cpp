// The record layout notation: what each layout and its items write, record by record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/program_layouts.h"
#include "textio/cp932.h"
#include "textio/record_writer.h"

namespace sd {
namespace {

// The hand-overs of one statement, each as its bytes.
std::vector<std::string> records(std::string_view layout_text, std::vector<Item> items = {}) {
  Layout layout(layout_text);
  std::vector<std::string> out;
  std::string_view fault;
  bool ok = format_records(
      layout, items, [](void* context, std::string_view bytes) {
        static_cast<std::vector<std::string>*>(context)->emplace_back(bytes);
      },
      &out, fault);
  EXPECT_TRUE(ok) << fault << " " << (layout.well_formed() ? "" : layout.fault_report());
  return out;
}

std::vector<Item> stars(std::size_t n) { return std::vector<Item>(n, item(std::string_view("*"))); }

TEST(RecordWriter, FirstFieldWithoutItemEndsTheStatement) {
  std::string_view row = layouts::mini_map_row;
  EXPECT_EQ(records(row, {item(3), item(0.0f), item(0)}),
            std::vector<std::string>{"             3]     0.0     0\r\n"});
  std::vector<Item> with_stars{item(4), item(72.5f), item(4)};
  for (const Item& s : stars(3)) with_stars.push_back(s);
  EXPECT_EQ(records(row, with_stars), std::vector<std::string>{"             4]    72.5     4   ***\r\n"});
}

TEST(RecordWriter, PromptLeavesTheRecordOpenAndTheNextStatementContinuesIt) {
  EXPECT_EQ(records(layouts::range_prompt),
            (std::vector<std::string>{"\r\n", "           > 最小値, 最大値: "_sj.data()}));
  EXPECT_EQ(records(layouts::range_confirmation,
                    {item(0.0f), item(120.0f)}),
            std::vector<std::string>{std::string("          得点幅：     0. -   120.\r\n"_sj)});
}

TEST(RecordWriter, BreaksRepeatsAndCountedLiterals) {
  EXPECT_EQ(records(layouts::histogram_opening), (std::vector<std::string>{"\r\n", "\r\n", std::string(72, '-') + "\r\n"}));
  std::vector<Item> dashes(62, item(std::string_view("-")));
  EXPECT_EQ(records(layouts::histogram_rule, dashes), std::vector<std::string>{"      " + std::string(62, '-') + "\r\n"});
  std::vector<Item> tabs(9, item(std::string_view("\t")));
  EXPECT_EQ(records(layouts::block_table_headings, tabs),
            std::vector<std::string>{" Block\t P1\t P2\tP.AVE\t  STD\t D1\t D2\tD.AVE\t  N\tmini map\r\n"});
}

TEST(RecordWriter, LiteralsAfterTheLastFieldAreWritten) {
  auto heading = records(layouts::histogram_heading, {item(1), item(54.0f), item(4)});
  ASSERT_EQ(heading.size(), 3u);
  EXPECT_EQ(heading[2], "      Max number =   1    Scale =54.000     Total =   4                N   D    Acc\r\n");
  EXPECT_EQ(heading[2].size(), 85u);
  EXPECT_EQ(records(layouts::rejected_console, {item(2)}),
            std::vector<std::string>{std::string("          エラー/欠席>  2 (受験者数に含まない)\r\n"_sj)});
}

TEST(RecordWriter, MissingCommaAfterQuotedLiteralAndDoubleByteCountedLiteral) {
  auto line = records(layouts::range_proposal, {item(0.0f), item(100.0f)});
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0], std::string("   リターンするとこの範囲になります：   0. ～ 100.\r\n"_sj));
  EXPECT_EQ(line[0].size(), 52u);
}

TEST(RecordWriter, TextFieldAfterwhichBreakStartsNewLine) {
  auto lines = records(layouts::report_announcement, {item(std::string_view("score.tbl.txt"))});
  EXPECT_EQ(lines, (std::vector<std::string>{"\r\n", std::string(" 得点分布は score.tbl.txt\r\n"_sj),
                                             std::string("           というファイルに書き出されます\r\n"_sj)}));
}

TEST(RecordWriter, BlockRowWithoutStarsEndsAfterTheTabThatFollowsN) {
  std::string_view row = layouts::block_row;
  std::string_view t = "\t";
  auto line = records(row, {item(1), item(t), item(0), item(t), item(10), item(t), item(5.0f), item(t), item(0.0f),
                            item(t), item(40.5f), item(t), item(43.25f), item(t), item(41.0f), item(t), item(1),
                            item(t)});
  EXPECT_EQ(line, std::vector<std::string>{"  1]\t  0\t 10\t  5.00\t  0.00\t 40.50\t 43.25\t41.00\t  1\t\r\n"});
}

TEST(RecordWriter, TextFieldsOfWidthCutOrPad) {
  EXPECT_EQ(records("(a1)", {item(std::string_view("ab"))}), std::vector<std::string>{"a\r\n"});
  EXPECT_EQ(records("(a3)", {item(std::string_view("x"))}), std::vector<std::string>{"  x\r\n"});
}

TEST(RecordWriter, BlankSkipsAreHeldBackAndDroppedAtRecordEnds) {
  EXPECT_EQ(records("(5x,'a',3x/2x,'b',4x)"), (std::vector<std::string>{"     a\r\n", "  b\r\n"}));
  EXPECT_EQ(records("(10x,i4)"), std::vector<std::string>{"\r\n"});
}

TEST(RecordWriter, LiteralBytesAreNeverReadAsNotation) {
  // Trail bytes equal to ASCII letters or digits stay text: 0x83 0x68 is "ド", 0x88 0x40 stays as is.
  EXPECT_EQ(records("('ドット\".\"が含ま')"_sj), std::vector<std::string>{std::string("ドット\".\"が含ま\r\n"_sj)});
  EXPECT_EQ(records("('it''s',1h')"), std::vector<std::string>{"it's'\r\n"});
}

TEST(Layout, MalformedLayoutsAreReportedWithTheFaultyByteMarked) {
  for (std::string_view bad : {"10x", "(10q)", "('open", "(i)", "(f5)", "(f5.)", "(2h", "(i3 i4)", "((a)",
                               "(a)x", "(0x)", "(f5.7)"}) {
    Layout layout(bad);
    EXPECT_FALSE(layout.well_formed()) << bad;
    EXPECT_NE(layout.fault_report().find(">>>"), std::string::npos) << bad;
  }
  Layout layout("(10x,i4,q)");
  EXPECT_EQ(layout.fault_report(), "Malformed layout: unknown element: (10x,i4,>>>q)");
}

TEST(Layout, ItemsOfTheWrongKindAreRefused) {
  Layout layout("(i3)");
  std::vector<Item> items{item(1.0f)};
  std::string_view fault;
  EXPECT_FALSE(format_records(layout, items, [](void*, std::string_view) { FAIL(); }, nullptr, fault));
}

}  // namespace
}  // namespace sd
