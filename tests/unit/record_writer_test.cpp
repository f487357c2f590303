// The record layout notation: what each layout and its items write, record by
// record, and how a malformed layout is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/report/program_layouts.h"
#include "encoding/cp932.h"
#include "layout/record_writer.h"

namespace sd {
namespace {

// ---- Layouts of the program, copied from the statements that write them ----
// The program's own layouts, taken from where the program keeps them.
namespace program_layout {
using namespace sd::layouts;
// Short names for layouts kept in sd::layouts; the cases below also use other names from there,
// such as range_prompt, directly.
constexpr std::string_view console_row = mini_map_row;
constexpr std::string_view file_row = block_row;
constexpr std::string_view headings = block_table_headings;
constexpr std::string_view errors_console = rejected_console;
constexpr std::string_view announcement = report_announcement;
}  // namespace program_layout

// The hand-overs of one statement, each as its bytes.
std::vector<std::string> records(std::string_view layout_text, const std::vector<Item>& items) {
  // The text is parsed once here, and a malformed layout is caught in its own test, not in these
  // cases.
  Layout layout(layout_text);
  std::vector<std::string> out;
  std::string_view fault;
  // The callback is a lambda with no captures, so it can be passed as a plain function; the vector
  // reaches it through the context pointer, and each call becomes one record in out.
  bool ok = format_records(
      layout, items, [](void* context, std::string_view bytes) {
        static_cast<std::vector<std::string>*>(context)->emplace_back(bytes);
      },
      &out, fault);
  // On failure, the fault is shown along with the parser's report when the layout did not parse.
  EXPECT_TRUE(ok) << fault << " " << (layout.well_formed() ? "" : layout.fault_report());
  return out;
}

// n items of the same text: stars, tabs, the bytes of a bar.
std::vector<Item> texts(std::size_t n, std::string_view text) { return std::vector<Item>(n, item(text)); }

// The first list is taken by value, so it is extended and returned without changing the caller's
// list.
std::vector<Item> operator+(std::vector<Item> first, const std::vector<Item>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Turns the bytes of a `_sj` literal into a std::string so they compare equal to the records
// handed over.
std::string sj(std::string_view bytes) { return std::string(bytes); }

std::string repeated(std::size_t n, std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += bytes;
  return out;
}

// `records` lists each hand-over in order; after a prompt the last one has no "\r\n", because the
// record is left open.
struct RecordCase {
  std::string_view what;
  std::string_view layout;
  std::vector<Item> items;
  std::vector<std::string> records;
};

// Run one after the other in one process, so that a statement also shows
// that nothing of the statements before it is carried into its bytes.
const std::vector<RecordCase>& record_cases() {
  using namespace program_layout;
  // Tab items let a row end just after a tab, as the file table's rows do.
  constexpr std::string_view t = "\t";
  // Two repeats of a 3000-byte counted literal give a single record of 6000 'a' bytes.
  static const std::string two_long_literals = "(2(3000h" + std::string(3000, 'a') + "))";
  // Some cases traced. In "(2(150(1h.,a1)/))" with 160 items, the first record takes 150 pairs;
  // the second takes 10, writes the literal "." before the eleventh A1 field, finds no item there,
  // and stops. In "(i2,f4.1,...)", 123 needs 3 places and -10.0 needs 5, so the first two fields
  // print "**" and "****". In "(5x,'a',3x/2x,'b',4x)", the trailing 3x and 4x are dropped.
  static const std::vector<RecordCase> cases = {
      {"the first field without an item ends the statement", console_row, {item(3), item(0.0f), item(0)},
       {"             3]     0.0     0\r\n"}},
      {"the same layout again, with other numbers and stars", console_row,
       std::vector<Item>{item(4), item(72.5f), item(4)} + texts(3, "*"),
       {"             4]    72.5     4   ***\r\n"}},
      {"a row of the file table without stars ends after the tab that follows N", file_row,
       {item(1), item(t), item(0), item(t), item(10), item(t), item(5.0f), item(t), item(0.0f), item(t), item(40.5f),
        item(t), item(43.25f), item(t), item(41.0f), item(t), item(1), item(t)},
       {"  1]\t  0\t 10\t  5.00\t  0.00\t 40.50\t 43.25\t41.00\t  1\t\r\n"}},
      {"a prompt leaves its record open", range_prompt, {},
       {"\r\n", sj("           > 最小値, 最大値: "_sj)}},
      {"the record after a prompt", range_confirmation, {item(0.0f), item(120.0f)},
       {sj("          得点幅：     0. -   120.\r\n"_sj)}},
      {"a comma may be left out after a quoted literal; a counted literal of double-byte characters", range_proposal,
       {item(0.0f), item(100.0f)}, {sj("   リターンするとこの範囲になります：   0. ～ 100.\r\n"_sj)}},
      {"record breaks and a repeated group of a counted literal", histogram_opening, {},
       {"\r\n", "\r\n", std::string(72, '-') + "\r\n"}},
      {"a repeated A1 field takes as many items as there are", histogram_rule, texts(62, "-"),
       {"      " + std::string(62, '-') + "\r\n"}},
      {"counted literals between A1 fields and an A field without width", headings, texts(9, t),
       {" Block\t P1\t P2\tP.AVE\t  STD\t D1\t D2\tD.AVE\t  N\tmini map\r\n"}},
      {"literals and blank skips after the last field are written", histogram_heading,
       {item(1), item(54.0f), item(4)},
       {"\r\n", "\r\n", "      Max number =   1    Scale =54.000     Total =   4                N   D    Acc\r\n"}},
      {"a literal after the last field", errors_console, {item(2)},
       {sj("          エラー/欠席>  2 (受験者数に含まない)\r\n"_sj)}},
      {"an A field followed by a record break", announcement, {item(std::string_view("score.tbl.txt"))},
       {"\r\n", sj(" 得点分布は score.tbl.txt\r\n"_sj), sj("           というファイルに書き出されます\r\n"_sj)}},
      {"trail bytes equal to ASCII letters, digits and quotes stay text", no_dot, {},
       {"\r\n", sj(" Oh No> データファイル名に拡張子を示すドット\".\"が含まれていません！\r\n"_sj)}},

      {"two apostrophes in a quoted literal are one; a counted literal of an apostrophe", "('it''s',1h')", {},
       {"it's'\r\n"}},
      {"an A field of width is cut or padded on the left", "(a1,1h|,a3,1h|,a2)",
       {item(std::string_view("ab")), item(std::string_view("x")), item(std::string_view("xyz"))},
       {"a|  x|xy\r\n"}},
      {"an empty text fills an A1 field with a blank and an A field without width with nothing", "(a1,a2,a,a1,1h|)",
       texts(4, ""), {"    |\r\n"}},
      {"blank skips are held back and dropped at record ends", "(5x,'a',3x/2x,'b',4x)", {}, {"     a\r\n", "  b\r\n"}},
      {"blank skips before a field without an item are dropped", "(i1,3x,i1)", {item(7)}, {"7\r\n"}},
      {"a statement that stops at its first field is an empty record", "(10x,i4)", {}, {"\r\n"}},
      {"blanks may stand inside counts, widths and decimals", "(1 0x,'a',I 1 2,F 8 . 2)", {item(5), item(2.5f)},
       {"          a           5    2.50\r\n"}},
      {"the same bits in fields of other kinds, widths and decimals",
       "(i4,f4.1,f4.2,i3,f8.1,f6.2,i11)",
       {item(0), item(0.0f), item(0.0f), item(0), item(0.0f), item(1.0f), item(1065353216)},
       {"   0 0.00.00  0     0.0  1.00 1065353216\r\n"}},
      {"numbers too wide for their field, wide fields", "(i2,f4.1,i20,f20.3)",
       {item(123), item(-10.0f), item(-2147483647 - 1), item(-0.0005f)},
       {"******         -2147483648              -0.001\r\n"}},
      {"a group repeated with a record break inside", "(2('-'/),'end')", {}, {"-\r\n", "-\r\n", "end\r\n"}},
      {"a prompt inside a group", "(2('>',$))", {}, {">>"}},
      {"groups and repeats too many to spell out, stopped by the items", "(200(i3,1h|),'never')",
       {item(1), item(2)}, {"  1|  2|\r\n"}},
      {"a repeated field too many to spell out", "(300a1)", texts(3, "x"), {"xxx\r\n"}},
      {"nested groups too many to spell out, with a record break", "(2(150(1h.,a1)/))", texts(160, "|"),
       {repeated(150, ".|") + "\r\n", repeated(10, ".|") + ".\r\n"}},
      {"a long run of literals and blank skips, joined", "(5000(1x,1ha),2x,'b')", {},
       {repeated(5000, " a") + "  b\r\n"}},
      {"literals too long to join", two_long_literals, {},
       {std::string(6000, 'a') + "\r\n"}},
  };
  // The static vector is built once and then shared by every run of the test.
  return cases;
}

// The cases run in order in one process; each expected output also shows that nothing was left
// over from the case before.
TEST(RecordWriter, LayoutsAndItemsWriteTheirRecords) {
  for (const RecordCase& c : record_cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(records(c.layout, c.items), c.records);
  }
}

// The callback fails the test if it is ever called. So even "(i3/...)", whose first record is
// complete before the misfit, must hand over nothing: records are held back until the whole
// statement suits its items.
TEST(RecordWriter, ItemsOfTheWrongKindStopTheStatementWithNothingHandedOver) {
  struct Misfit {
    std::string_view layout;
    std::vector<Item> items;
  };
  const Misfit misfits[] = {
      {"(i3)", {item(1.0f)}},
      {"(f5.1)", {item(1)}},
      {"(a1)", {item(1)}},
      {"(a)", {item(1.0f)}},
      {"(i3/'next record',2(i3),$)", {item(1), item(2), item(std::string_view("3"))}},
      {"(200(i3))", {item(1), item(2), item(3.0f)}},
  };
  for (const Misfit& m : misfits) {
    SCOPED_TRACE(m.layout);
    Layout layout(m.layout);
    std::string_view fault;
    // The context can be null because the callback must never run.
    EXPECT_FALSE(format_records(layout, m.items, [](void*, std::string_view) { FAIL(); }, nullptr, fault));
    EXPECT_EQ(fault, "an item does not suit its field");
  }
}

// The report puts ">>>" just before the faulty byte, or at the end when input runs out. Blanks
// inside numbers are joined, so "1 000 000 1" counts as one number and is too large.
TEST(Layout, MalformedLayoutsAreReportedWithTheFaultyByteMarked) {
  struct Malformed {
    std::string_view layout;
    std::string_view report;
  };
  const Malformed cases[] = {
      {"10x", "a layout opens with '(': >>>10x"},
      {"   ", "a layout opens with '(':    >>>"},
      {"(10q)", "unknown element: (10>>>q)"},
      {"(10x,i4,q)", "unknown element: (10x,i4,>>>q)"},
      {"('open", "unclosed quoted literal: (>>>'open"},
      {"('it''s", "unclosed quoted literal: ('it>>>''s"},
      {"(', )", "unclosed quoted literal: (>>>', )"},
      {"(i)", "I and F need a width from 1 to 64: (>>>i)"},
      {"(i3,2x,i65)", "I and F need a width from 1 to 64: (i3,2x,>>>i65)"},
      {"(4(i3,3(f6)))", "F needs '.' and decimals: (4(i3,3(f6>>>)))"},
      {"(f5.)", "F needs decimals below its width: (f5.>>>)"},
      {"(f5.5)", "F needs decimals below its width: (f5.5>>>)"},
      {"(2h", "counted literal runs past the end: (>>>2h"},
      {"(3ha)", "counted literal runs past the end: (>>>3ha)"},
      {"(h)", "H needs a count: (>>>h)"},
      {"(x)", "X needs a count: (>>>x)"},
      {"(a0)", "A with width 0: (>>>a0)"},
      {"(0x)", "a count of 0: (>>>0x)"},
      {"(0q)", "a count of 0: (>>>0q)"},
      {"(1000001x)", "number too large: (>>>1000001x)"},
      {"(1 000 000 1x)", "number too large: (>>>1 000 000 1x)"},
      {"(f5.2000000)", "number too large: (f5.>>>2000000)"},
      {"(i3 i4)", "',' expected: (i3 >>>i4)"},
      {"($i3)", "',' expected: ($>>>i3)"},
      {"(2(a1)a1)", "',' expected: (2(a1)>>>a1)"},
      {"(A 1 0 ,F 8 . 2 I4)", "',' expected: (A 1 0 ,F 8 . 2 >>>I4)"},
      {"((a)", "missing ')': ((a)>>>"},
      {"(3 ", "missing ')': (3 >>>"},
      {"(a)x", "text after the closing ')': (a)>>>x"},
  };
  for (const Malformed& c : cases) {
    Layout layout(c.layout);
    EXPECT_FALSE(layout.well_formed()) << c.layout;
    EXPECT_EQ(layout.fault_report(), "Malformed layout: " + std::string(c.report));
    std::string_view fault;
    // A layout that did not parse fails before any hand-over, with a fault of its own, not the
    // parser's report.
    EXPECT_FALSE(format_records(layout, {}, [](void*, std::string_view) { FAIL(); }, nullptr, fault));
    EXPECT_EQ(fault, "malformed layout");
  }
}

}  // namespace
}  // namespace sd
