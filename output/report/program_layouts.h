// Every layout the program writes its console and report records with, in
// one place. The texts are code page 932 bytes; the blank runs between the
// elements are part of each text and kept as they are, so every piece of a
// layout ends after its run of blanks.
#pragma once

#include <span>
#include <string_view>

#include "encoding/cp932.h"

namespace sd {

namespace layouts {

// Loading: the stop for too many scores and the counts.
inline constexpr std::string_view too_many_scores =
    "(//' ゲッ! データ数がメモリを超えたよ:',                "
    "i5)"_sj;
inline constexpr std::string_view too_many_contact =
    "(' こんな多のか… ',                                   "
    "'ヌモ(ハ)まで連絡',                                             "
    "'して下さい．')"_sj;
inline constexpr std::string_view examinees_console = "(/10x,'受験者数>',i6)"_sj;
inline constexpr std::string_view examinees_report = "(/'受験者数：',a,i6)"_sj;
inline constexpr std::string_view rejected_console =
    "(10x,'エラー/欠席>',                                    "
    "i3,' (受験者数に含まない)' )"_sj;
inline constexpr std::string_view rejected_report = "( 'エラー/欠席>',a,i4)"_sj;

// The banner.
inline constexpr std::string_view banner_top_rule = "(//' ------------------------------------')"_sj;
inline constexpr std::string_view banner_title =
    "(  ' ■■  得点分布の',                                 "
    "'作成を行います  ■■')"_sj;
inline constexpr std::string_view banner_bottom_rule = "(  ' ------------------------------------')"_sj;
inline constexpr std::string_view banner_version = "(  ' v8.1 [170309] Shift-JIS')"_sj;
inline constexpr std::string_view banner_data_form =
    "( /' データは CSV 形式',                                "
    "'で各行１データです．')"_sj;
inline constexpr std::string_view banner_no_sorting =
    "(  '    ▽ 並べ替えの必',                               "
    "'要はありません')"_sj;
inline constexpr std::string_view banner_any_score =
    "(  '    ▽ 100点以上、小数',                            "
    "'点の取り扱いもOKです')"_sj;
inline constexpr std::string_view banner_example_first = "(/ '      例：   23')"_sj;
inline constexpr std::string_view banner_example_second = "(  '             63.3')"_sj;
inline constexpr std::string_view banner_example_third = "(  '             120')"_sj;
inline constexpr std::string_view banner_example_fourth = "(  '             73')"_sj;
inline constexpr std::string_view banner_example_more = "(  '             ...')"_sj;

// The file names, and the end of a run.
inline constexpr std::string_view name_prompt = "(/10x,'> データファイル名: ',$)"_sj;
inline constexpr std::string_view no_dot =
    "(/ ' Oh No> データファイル',                            "
    "'名に拡張子を示す',                                             "
    "'ドット\".\"が含ま',                                              "
    "'れていません！')"_sj;
inline constexpr std::string_view no_dot_rename =
    "( ' Oh No> MS-DOSのように',                             "
    "'ドット\".\"を含む名前',                                         "
    "'に変更してください．')"_sj;
inline constexpr std::string_view report_announcement =
    "(/' 得点分布は ',                                       "
    "a /10x,' というファイルに',                                     "
    "'書き出されます')"_sj;
inline constexpr std::string_view report_heading = "( ' 得点分布ファイル> ',a)"_sj;
inline constexpr std::string_view report_saved =
    "(//' 得点分布は  ',a /                                  "
    "5x,'というファイルに保存しました． ')"_sj;
inline constexpr std::string_view press_return =
    "(/30x,'★★よければリ',                                 "
    "'ターンしてください★★')"_sj;

// The block table, the mini map, their legend and advice.
inline constexpr std::string_view block_table_title =
    "(/' 各ブロックごとの得点分布',                          "
    "5x,'[ブロック数 =',i4,1h])"_sj;
inline constexpr std::string_view block_table_headings =
    "(6h Block,a1,3h P1,a1,3h P2,a1,5hP.AVE,                   "
    "a1,5h  STD,a1,3h D1,a1,3h D2,a1,5hD.AVE,a1,3h  N,a,8hmini map)"_sj;
inline constexpr std::string_view mini_map_title =
    "(/3x,'おおよその分布   (* =',                           "
    "f5.1,' 人)'/                                                    "
    "10x,'Block  平均点  人数   mini map')"_sj;
// The two rows written once a block: BlockRowRecords (output/report/block_records.cpp)
// makes their fields straight into the record in this order and these
// widths, and a unit test holds its bytes to what these layouts write.
inline constexpr std::string_view block_row =
    "(i3,1h],2(a1,i3),2(a1,f6.2),2(a1,f6.2),                   "
    "a1,f5.2, a1,i3,a,40a1)"_sj;
inline constexpr std::string_view mini_map_row = "(10x,i4,1h],f8.1,i6,3x,40a1)"_sj;
inline constexpr std::string_view advice_redo =
    "(/3x,'★きれいな分布なっていなければ',                  "
    "'分割数を変更して',                                             "
    "'もう一度計算して下さい．')"_sj;
inline constexpr std::string_view advice_fewer =
    "(5x,'・グラフがギザギザしている',                       "
    "' → 分割数を減らす')"_sj;
inline constexpr std::string_view advice_more =
    "(5x,'・グラフがのっぺりしている',                       "
    "' → 分割数を増やす')"_sj;
inline constexpr std::string_view legend_bounds =
    "(/' ○ 各ブロックの得点範囲',                           "
    "'は P1 ≦ 得点 ＜ P2 ')"_sj;
inline constexpr std::string_view legend_last_block =
    "('    ただし，最後のブロック',                          "
    "'では P2 の値は P2 = 1.01×最高点')"_sj;
inline constexpr std::string_view legend_mean_score =
    "(' ○ P.AVE はそのブロック',                            "
    "'の平均点．ただし，',                                           "
    "'誰もいないときは 0．')"_sj;
inline constexpr std::string_view legend_score_sd = "(' ○ STD はP.AVEの標準偏差．')"_sj;
inline constexpr std::string_view legend_deviations =
    "(' ○ D1 と D2 はそれぞれ P1 ',                         "
    "'と P2 の偏差値．')"_sj;
inline constexpr std::string_view legend_mean_deviation = "(' ○ D.Ave は平均偏差値．')"_sj;
inline constexpr std::string_view legend_count = "(' ○ N は分布人数．')"_sj;
inline constexpr std::string_view legend_excel =
    "(' □ Excelで分布グラフをつく',                        "
    "'るなら…'/'     P.AVE と N の散布図 → ',                     "
    "'得点-人数のグラフ'/'     D.AVE と N ',                       "
    "'の散布図 → 偏差値-人数のグラフ')"_sj;

// The range and block questions.
inline constexpr std::string_view range_title =
    "(/' ■ 得点幅の最小値と',                               "
    "'最大値を入力します．')"_sj;
inline constexpr std::string_view range_proposal =
    "('   リターンすると',                                   "
    "'この範囲になります：'f5.0,1x,2h～,f5.0)"_sj;
inline constexpr std::string_view range_prompt = "(/10x,' > 最小値, 最大値: ',$)"_sj;
inline constexpr std::string_view range_confirmation =
    "(10x,'得点幅：'                                         "
    ",f7.0,2h -,f7.0)"_sj;
inline constexpr std::string_view blocks_title =
    "(/' ■ 分布をいくつの',                                 "
    "'ブロックに分けて求',                                           "
    "'めるか分割数',                                                 "
    "'を入力します．')"_sj;
inline constexpr std::string_view blocks_advice =
    "('   グラフがきれいな分布パ',                           "
    "'ターンになるまでmini mapを'/                                   "
    "'   見ながら何度か繰り',                                        "
    "'返す必要があるります．')"_sj;
inline constexpr std::string_view blocks_prompt =
    "(/10x,' > 分割数 (リターン',                            "
    "'すると = 10)：',$)"_sj;

// The histogram.
inline constexpr std::string_view histogram_rule = "(6x,120a1)"_sj;
inline constexpr std::string_view histogram_opening = "(//72(1h-))"_sj;
inline constexpr std::string_view histogram_heading =
    "(//6x,'Max number =',i4,4x,'Scale =',f6.3,4x,        "
    "' Total =',i4,16x,1hN,3x,1hD,4x,3hAcc)"_sj;
// Made field by field by histogram_row_record (output/report/histogram_records.cpp),
// held to this layout by a unit test.
inline constexpr std::string_view histogram_row = "(i5,1x,1h|,60a1,1h|,i4,f6.1,i5)"_sj;

// The summary.
inline constexpr std::string_view top_console = "(10x,'最 高 点>',f7.1)"_sj;
inline constexpr std::string_view bottom_console = "(10x,'最 低 点>',f7.1)"_sj;
inline constexpr std::string_view mean_console = "(10x,'平 均 点>',f8.2)"_sj;
inline constexpr std::string_view sd_console = "(10x,'標準偏差>',f8.2)"_sj;
inline constexpr std::string_view top_report = "('最 高 点：',a,f5.1)"_sj;
inline constexpr std::string_view bottom_report = "('最 低 点：',a,f5.1)"_sj;
inline constexpr std::string_view mean_report = "('平 均 点：',a,f6.2)"_sj;
inline constexpr std::string_view sd_report = "('標準偏差：',a,f6.2)"_sj;

}  // namespace layouts

struct ProgramLayout {
  std::string_view name;
  std::string_view text;  // code page 932 bytes
};

// Every layout above, each once, in a fixed order.
std::span<const ProgramLayout> program_layouts();

}  // namespace sd
