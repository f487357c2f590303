#include "expected.h"

#include <initializer_list>

#include "textio/cp932.h"

namespace e2e {

namespace {

using sd::operator""_sj;

constexpr std::string_view kEnd = "\r\n";  // every record ends so

std::string join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace

namespace text {

std::string name_prompt() { return blanks(10) + std::string("> データファイル名: "_sj); }

std::string no_dot_prompt() {
  return join({" Oh No> MS-DOSのようにドット\".\"を含む名前に変更してください．"_sj, kEnd});
}

std::string range_prompt() { return blanks(10) + std::string(" > 最小値, 最大値: "_sj); }

std::string blocks_prompt() { return blanks(10) + std::string(" > 分割数 (リターンすると = 10)："_sj); }

std::string closing_prompt() { return join({blanks(30), "★★よければリターンしてください★★"_sj, kEnd}); }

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

std::string console_to_range_wait(std::string_view report_name) {
  return join({text::announcement(report_name),
               kEnd, blanks(10), "受験者数>"_sj, "     5", kEnd,  // i6
               blanks(10), "最 高 点>"_sj, "   88.0", kEnd,         // f7.1
               blanks(10), "最 低 点>"_sj, "   32.0", kEnd,         // f7.1
               blanks(10), "平 均 点>"_sj, "   60.00", kEnd,        // f8.2
               blanks(10), "標準偏差>"_sj, "   20.00", kEnd,        // f8.2
               text::range_question("   0.", " 100.")});          // top 88: proposal 0 to 100
}

std::string console_to_blocks_wait() {
  // Return keeps the proposed range: nothing is confirmed.
  return text::blocks_question();
}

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

std::string console(std::string_view report_name) {
  return text::opening() + console_to_range_wait(report_name) + console_to_blocks_wait() +
         console_to_closing_wait(report_name);
}

std::string report_summary() {
  return join({kEnd, "受験者数：\t"_sj, "     5", kEnd,  // i6
               "最 高 点：\t"_sj, " 88.0", kEnd,        // f5.1
               "最 低 点：\t"_sj, " 32.0", kEnd,        // f5.1
               "平 均 点：\t"_sj, " 60.00", kEnd,       // f6.2
               "標準偏差：\t"_sj, " 20.00", kEnd});     // f6.2
}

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
  return table + text::legend() + histogram;
}

std::string report(std::string_view report_name) {
  return text::report_heading(report_name) + report_summary() + report_rest();
}

}  // namespace sample

}  // namespace e2e
