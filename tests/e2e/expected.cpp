/*
 * Builds the exact bytes the end-to-end tests compare with the program's console and report file.
 * The fixed dialogue texts in `text` are joined from `_sj` literals and CR LF record ends, except
 * that prompts are left open. `sample` composes these texts with hand-written numbers for the
 * five-score run and cuts the console at each wait. The other `text` builders only wrap field
 * bytes chosen by the caller. `whole_console` and `whole_report` place a Sheet's run-specific
 * parts between the fixed texts in the order the program writes them, and `expect_complete_run`
 * checks one full run against both.
 */
#include "expected.h"

#include <initializer_list>

#include "harness.h"
#include "encoding/cp932.h"

namespace e2e {

namespace {

using sd::operator""_sj;

// Appended after each record. The prompts are the exception: they stop without it, because the
// program waits at the end of that open line.
constexpr std::string_view kEnd = "\r\n";  // every record ends so

// Appends the parts in order. string_view parts let literals, kEnd and std::string temporaries mix
// in one list, and an empty list gives an empty string.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace

namespace text {

// No record end here, so whatever the program writes after the answer continues this console line.
// The harness waits for exactly these bytes before it types a dialogue answer.
std::string name_prompt() { return blanks(10) + std::string("> データファイル名: "_sj); }

// Unlike the other prompts, this one ends with a record end: the whole line is shown before the
// program waits for Return.
std::string no_dot_prompt() {
  return join({" Oh No> MS-DOSのようにドット\".\"を含む名前に変更してください．"_sj, kEnd});
}

std::string range_prompt() { return blanks(10) + std::string(" > 最小値, 最大値: "_sj); }

std::string blocks_prompt() { return blanks(10) + std::string(" > 分割数 (リターンすると = 10)："_sj); }

std::string closing_prompt() { return join({blanks(30), "★★よければリターンしてください★★"_sj, kEnd}); }

// The rule is one blank and 36 dashes. The text starts with two empty records and ends with the
// name prompt still open.
std::string opening() {
  const std::string rule = " " + std::string(36, '-');
  return join({kEnd, kEnd, rule, kEnd,                                       // "//" first: two empty lines
               " ■■  得点分布の作成を行います  ■■"_sj, kEnd,              //
               rule, kEnd,                                                   //
               " v8.1 [170309] Shift-JIS", kEnd,                             //
               kEnd, " データは CSV 形式で各行１データです．"_sj, kEnd,      //
               "    ▽ 並べ替えの必要はありません"_sj, kEnd,                 //
               "    ▽ 100点以上、小数点の取り扱いもOKです"_sj, kEnd,         //
               kEnd, "      例：   23"_sj, kEnd,                             //
               "             63.3", kEnd,                                    //
               "             120", kEnd,                                     //
               "             73", kEnd,                                      //
               "             ...", kEnd,                                     //
               kEnd, name_prompt()});                                        // no record end
}

// The leading record end closes the line that the name prompt left open.
std::string no_dot_messages() {
  return join({kEnd, " Oh No> データファイル名に拡張子を示すドット\".\"が含まれていません！"_sj, kEnd,
               no_dot_prompt()});
}

std::string announcement(std::string_view report_name) {
  return join({kEnd, " 得点分布は "_sj, report_name, kEnd,  //
               blanks(10), " というファイルに書き出されます"_sj, kEnd});
}

std::string report_heading(std::string_view report_name) {
  return join({" 得点分布ファイル> "_sj, report_name, kEnd});
}

// low and high are the exact bytes of two f5.0 fields. For example, console_to_range_wait passes "
// 0." and " 100.", five bytes each.
std::string range_question(std::string_view low, std::string_view high) {
  return join({kEnd, " ■ 得点幅の最小値と最大値を入力します．"_sj, kEnd,  //
               "   リターンするとこの範囲になります："_sj, low, " ", "～"_sj, high, kEnd,
               kEnd, range_prompt()});
}

std::string blocks_question() {
  return join({kEnd, " ■ 分布をいくつのブロックに分けて求めるか分割数を入力します．"_sj, kEnd,
               "   グラフがきれいな分布パターンになるまでmini mapを"_sj, kEnd,
               "   見ながら何度か繰り返す必要があるります．"_sj, kEnd,  //
               kEnd, blocks_prompt()});
}

std::string advice() {
  return join({kEnd, "   ★きれいな分布なっていなければ分割数を変更してもう一度計算して下さい．"_sj, kEnd,
               "     ・グラフがギザギザしている → 分割数を減らす"_sj, kEnd,
               "     ・グラフがのっぺりしている → 分割数を増やす"_sj, kEnd});
}

std::string closing(std::string_view report_name) {
  return join({kEnd, kEnd, " 得点分布は  "_sj, report_name, kEnd,       //
               "     というファイルに保存しました． "_sj, kEnd,             //
               kEnd, closing_prompt()});
}

std::string legend() {
  return join({kEnd, " ○ 各ブロックの得点範囲は P1 ≦ 得点 ＜ P2 "_sj, kEnd,
               "    ただし，最後のブロックでは P2 の値は P2 = 1.01×最高点"_sj, kEnd,
               " ○ P.AVE はそのブロックの平均点．ただし，誰もいないときは 0．"_sj, kEnd,
               " ○ STD はP.AVEの標準偏差．"_sj, kEnd,
               " ○ D1 と D2 はそれぞれ P1 と P2 の偏差値．"_sj, kEnd,
               " ○ D.Ave は平均偏差値．"_sj, kEnd,
               " ○ N は分布人数．"_sj, kEnd,
               " □ Excelで分布グラフをつくるなら…"_sj, kEnd,
               "     P.AVE と N の散布図 → 得点-人数のグラフ"_sj, kEnd,
               "     D.AVE と N の散布図 → 偏差値-人数のグラフ"_sj, kEnd});
}

}  // namespace text

namespace sample {

// The sample figures: the sum is 300, so the mean is 60. The squared deviations 784, 16, 0, 16 and
// 784 sum to 1600, and sqrt(1600 / 4) = 20.00, the sum over n - 1.
std::string console_to_range_wait(std::string_view report_name) {
  return join({text::announcement(report_name),
               kEnd, blanks(10), "受験者数>"_sj, "     5", kEnd,  // i6
               blanks(10), "最 高 点>"_sj, "   88.0", kEnd,         // f7.1
               blanks(10), "最 低 点>"_sj, "   32.0", kEnd,         // f7.1
               blanks(10), "平 均 点>"_sj, "   60.00", kEnd,        // f8.2
               blanks(10), "標準偏差>"_sj, "   20.00", kEnd,        // f8.2
               text::range_question("   0.", " 100.")});          // top 88: proposal 0 to 100
}

// An empty answer keeps the proposed range, so no confirmation line comes between the range prompt
// and the block question.
std::string console_to_blocks_wait() {
  // Return keeps the proposed range: nothing is confirmed.
  return text::blocks_question();
}

// The range 0 to 100 in 5 blocks gives bounds 0, 20, 40, 60, 80 and 100. Block 4 holds 60 and 64,
// so its mean is 62.0 and its count is 2.
std::string console_to_closing_wait(std::string_view report_name) {
  // Five blocks of width 20; the largest holds 2, so one star stands for one person.
  return join({kEnd, "   おおよその分布   (* =  1.0 人)"_sj, kEnd,  //
               blanks(10), "Block  平均点  人数   mini map"_sj, kEnd,
               "             1]     0.0     0", kEnd,  // no stars: the record ends after N
               "             2]    32.0     1   *", kEnd,
               "             3]    56.0     1   *", kEnd,
               "             4]    62.0     2   **", kEnd,
               "             5]    88.0     1   *", kEnd,  //
               text::advice(), text::closing(report_name)});
}

// The four cuts joined in order are the whole console of a complete sample run.
std::string console(std::string_view report_name) {
  return text::opening() + console_to_range_wait(report_name) + console_to_blocks_wait() +
         console_to_closing_wait(report_name);
}

// The same figures as on the console, in the narrower report fields: f5.1 instead of f7.1, and
// f6.2 instead of f8.2.
std::string report_summary() {
  return join({kEnd, "受験者数：\t"_sj, "     5", kEnd,  // i6
               "最 高 点：\t"_sj, " 88.0", kEnd,        // f5.1
               "最 低 点：\t"_sj, " 32.0", kEnd,        // f5.1
               "平 均 点：\t"_sj, " 60.00", kEnd,       // f6.2
               "標準偏差：\t"_sj, " 20.00", kEnd});     // f6.2
}

// Block 4's STD is 2.00: its scores 60 and 64 lie 2 from their mean 62, and sqrt((4 + 4) / 2) = 2,
// a division by n. Block 2's D1 is (20 - 60) x 10 / 20 + 50 = 30.
std::string report_rest() {
  // Block bounds 0, 20, 40, 60, 80 and 100 x 1.001; D1 and D2 are the
  // deviation values of the real bounds, (bound - 60) x 10 / 20 + 50, the last
  // one of 100.100006 being 70.050003.
  std::string table = join({kEnd, " 各ブロックごとの得点分布     [ブロック数 =   5]"_sj, kEnd,
                            " Block\t P1\t P2\tP.AVE\t  STD\t D1\t D2\tD.AVE\t  N\tmini map", kEnd,
                            "  1]\t  0\t 20\t  0.00\t  0.00\t  0.00\t  0.00\t 0.00\t  0\t", kEnd,
                            "  2]\t 20\t 40\t 32.00\t  0.00\t 30.00\t 40.00\t36.00\t  1\t*", kEnd,
                            "  3]\t 40\t 60\t 56.00\t  0.00\t 40.00\t 50.00\t48.00\t  1\t*", kEnd,
                            "  4]\t 60\t 80\t 62.00\t  2.00\t 50.00\t 60.00\t51.00\t  2\t**", kEnd,
                            "  5]\t 80\t100\t 88.00\t  0.00\t 60.00\t 70.05\t64.00\t  1\t*", kEnd});

  // One examinee per score: scale 54, every bar 54 stars in its 60 columns.
  const std::string frame = blanks(6) + std::string(62, '-');
  // 54 stars and 6 blanks fill the 60 columns between the bars, the same bar that histogram_row
  // builds for 54 stars.
  const std::string bar = "|" + std::string(54, '*') + blanks(6) + "|";
  std::string histogram = join({kEnd, kEnd, std::string(72, '-'), kEnd,  //
                                kEnd, kEnd,
                                "      Max number =   1    Scale =54.000     Total =   5                N   D    Acc",
                                kEnd, frame, kEnd,                           //
                                "   88 ", bar, "   1  64.0    1", kEnd,      //
                                "   64 ", bar, "   1  52.0    2", kEnd,      //
                                "   60 ", bar, "   1  50.0    3", kEnd,      //
                                "   56 ", bar, "   1  48.0    4", kEnd,      //
                                "   32 ", bar, "   1  36.0    5", kEnd,      //
                                frame, kEnd});
  // Table, then legend, then histogram: the order of the report file after its summary.
  return table + text::legend() + histogram;
}

std::string report(std::string_view report_name) {
  return text::report_heading(report_name) + report_summary() + report_rest();
}

}  // namespace sample

namespace text {

// Starts with a record end; rejected() has none at its start, so a test can insert it right after
// this text.
std::string examinees(std::string_view count) { return join({kEnd, blanks(10), "受験者数>"_sj, count, kEnd}); }

// The errors field is passed as exact bytes, so a count too wide for i3 is given as "***".
std::string rejected(std::string_view errors) {
  return join({blanks(10), "エラー/欠席>"_sj, errors, " (受験者数に含まない)"_sj, kEnd});
}

std::string summary(std::string_view top, std::string_view bottom, std::string_view mean, std::string_view sd) {
  return join({blanks(10), "最 高 点>"_sj, top, kEnd,     //
               blanks(10), "最 低 点>"_sj, bottom, kEnd,  //
               blanks(10), "平 均 点>"_sj, mean, kEnd,    //
               blanks(10), "標準偏差>"_sj, sd, kEnd});
}

std::string report_examinees(std::string_view count) { return join({kEnd, "受験者数：\t"_sj, count, kEnd}); }

std::string report_rejected(std::string_view errors) { return join({"エラー/欠席>\t"_sj, errors, kEnd}); }

std::string report_summary(std::string_view top, std::string_view bottom, std::string_view mean,
                           std::string_view sd) {
  return join({"最 高 点：\t"_sj, top, kEnd,     //
               "最 低 点：\t"_sj, bottom, kEnd,  //
               "平 均 点：\t"_sj, mean, kEnd,    //
               "標準偏差：\t"_sj, sd, kEnd});
}

std::string range_confirmation(std::string_view low, std::string_view high) {
  return join({blanks(10), "得点幅："_sj, low, " -", high, kEnd});
}

// The count is spelled as the fixed bytes "10000" in i5. The text reuses too_many_data_prompt so
// that both stay identical.
std::string too_many_data() {
  return join({kEnd, kEnd, " ゲッ! データ数がメモリを超えたよ:"_sj, "10000", kEnd, too_many_data_prompt()});
}

std::string too_many_data_prompt() { return join({" こんな多のか… ヌモ(ハ)まで連絡して下さい．"_sj, kEnd}); }

std::string mini_map_heading(std::string_view people_per_star) {
  return join({kEnd, "   おおよその分布   (* ="_sj, people_per_star, " 人)"_sj, kEnd,  //
               blanks(10), "Block  平均点  人数   mini map"_sj, kEnd});
}

std::string block_table_heading(std::string_view blocks) {
  return join({kEnd, " 各ブロックごとの得点分布     [ブロック数 ="_sj, blocks, "]", kEnd,
               " Block\t P1\t P2\tP.AVE\t  STD\t D1\t D2\tD.AVE\t  N\tmini map", kEnd});
}

// The upper frame is the same line as the lower one, 6 blanks and 62 dashes, so histogram_end
// supplies both.
std::string histogram_heading(std::string_view max_tally, std::string_view scale, std::string_view total) {
  return join({kEnd, kEnd, std::string(72, '-'), kEnd,  //
               kEnd, kEnd, blanks(6), "Max number =", max_tally, blanks(4), "Scale =", scale, blanks(4), " Total =",
               total, blanks(16), "N", blanks(3), "D", blanks(4), "Acc", kEnd,  //
               histogram_end()});
}

// score is the i5 field and is followed by " |". The bar is `stars` stars padded with blanks to 60
// columns; 54 stars give the bar that report_rest uses.
std::string histogram_row(std::string_view score, int stars, std::string_view tally, std::string_view deviation,
                          std::string_view running_total) {
  const std::string bar = std::string(static_cast<std::size_t>(stars), '*') + blanks(static_cast<std::size_t>(60 - stars));
  return join({score, " |", bar, "|", tally, deviation, running_total, kEnd});
}

std::string histogram_end() { return join({blanks(6), std::string(62, '-'), kEnd}); }

// Every record gets its end, including the last one. An empty list gives an empty string.
std::string lines(std::initializer_list<std::string_view> records) {
  std::string s;
  for (std::string_view r : records) {
    s += r;
    s += kEnd;
  }
  return s;
}

}  // namespace text

// The blocks answer is not echoed, so the block question leads straight into the mini map heading,
// and the advice and closing follow the rows.
std::string whole_console(const Sheet& s, std::string_view report_name) {
  return join({text::opening(), text::announcement(report_name), s.loading_console, s.range_console,
               text::blocks_question(), text::mini_map_heading(s.people_per_star), s.map_rows, text::advice(), text::closing(report_name)});
}

// The report has no range or block question: the block table heading follows the loading lines
// directly.
std::string whole_report(const Sheet& s, std::string_view report_name) {
  return join({text::report_heading(report_name), s.loading_report, text::block_table_heading(s.blocks), s.table_rows, text::legend(),
               s.histogram_report});
}

// Each call uses a fresh Sandbox, so files left by earlier runs never affect the result.
void expect_complete_run(std::string_view data, std::string_view range_answer, std::string_view blocks_answer,
                         const Sheet& expected) {
  Sandbox box;
  box.write_file("score.csv", data);
  RunOptions o;
  // The final extra "\n" is the Return that answers the closing prompt. Without it the run would
  // meet the end of input there and fail with status 2.
  o.input = join({"score.csv\n", range_answer, "\n", blocks_answer, "\n\n"});
  RunResult r = box.run(o);

  EXPECT_TRUE(RunEndedAs(r, whole_console(expected, "score.tbl.txt"), "", 0));
  // Asserts first so that reading a missing report is never attempted.
  ASSERT_TRUE(box.exists("score.tbl.txt"));
  EXPECT_BYTES(whole_report(expected, "score.tbl.txt"), box.read_file("score.tbl.txt"));
}

}  // namespace e2e
