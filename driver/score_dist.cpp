// The main procedure: the dialogue that frames a run, from the banner to the
// closing prompt, and the order in which the stages run.
#include "driver/score_dist.h"

#include <cstddef>
#include <string_view>

#include "driver/load_scores.h"
#include "stats/block_table.h"
#include "stats/range_dialogue.h"
#include "stats/score_histogram.h"
#include "stats/summary.h"
#include "stats/working_values.h"
#include "textio/cp932.h"
#include "textio/record_writer.h"
#include "textio/units.h"

namespace sd {

namespace {

constexpr std::size_t kNameBytes = 256;
constexpr std::string_view kReportSuffix = "tbl.txt";

void show_banner() {
  static const Layout lines[] = {
      Layout("(//' ------------------------------------')"_sj),  Layout("(  ' ■■  得点分布の',                                 '作成を行います  ■■')"_sj),  Layout("(  ' ------------------------------------')"_sj),  Layout("(  ' v8.1 [170309] Shift-JIS')"_sj),
      Layout("( /' データは CSV 形式',                                'で各行１データです．')"_sj),  Layout("(  '    ▽ 並べ替えの必',                               '要はありません')"_sj),  Layout("(  '    ▽ 100点以上、小数',                            '点の取り扱いもOKです')"_sj),  Layout("(/ '      例：   23')"_sj),
      Layout("(  '             63.3')"_sj),  Layout("(  '             120')"_sj), Layout("(  '             73')"_sj), Layout("(  '             ...')"_sj),
  };
  int statement_line = 20;
  for (const Layout& line : lines) write_record(console_out, line, statement_line++);
}

}  // namespace

void make_distribution() {
  WorkingValues run;

  show_banner();
  static const Layout name_prompt("(/10x,'> データファイル名: ',$)"_sj);
  write_record(console_out, name_prompt, 35);
  char name[kNameBytes];
  read_line(name, kNameBytes, 36);

  std::size_t dot = 0;  // 1-based; 0 when there is none
  for (std::size_t i = 0; i < kNameBytes; ++i) {
    if (name[i] == '.') {
      dot = i + 1;
      break;
    }
  }
  // A dot beyond byte 249 leaves no room for the report suffix: refused like a name without one.
  if (dot == 0 || dot + kReportSuffix.size() > kNameBytes) {
    static const Layout no_dot("(/ ' Oh No> データファイル',                            '名に拡張子を示す',                                             'ドット\".\"が含ま',                                              'れていません！')"_sj);
    static const Layout rename("( ' Oh No> MS-DOSのように',                             'ドット\".\"を含む名前',                                         'に変更してください．')"_sj);
    write_record(console_out, no_dot, 45);
    write_record(console_out, rename, 46);
    read_line(47);
    stop_run();
  }

  open_existing(data_unit, std::string_view(name, kNameBytes), 51);
  kReportSuffix.copy(name + dot, kReportSuffix.size());
  std::string_view report_name(name, dot + kReportSuffix.size());
  open_for_writing(report_unit, report_name, 54);

  static const Layout announcement("(/' 得点分布は ',                                       a /10x,' というファイルに',                                     '書き出されます')"_sj);
  write_record(console_out, announcement, {item(report_name)}, 57);
  static const Layout report_heading("( ' 得点分布ファイル> ',a)"_sj);
  write_record(report_unit, report_heading, {item(report_name)}, 60);

  load_scores(run);
  summarize(run);
  ask_range_and_blocks(run);
  write_block_table(run);
  write_score_histogram(run);
  // The report goes out and is closed before the console says it is saved, so
  // that a refused write can never follow that message and no other program
  // finds it held open while the program waits for Return.
  close_unit(report_unit, 360);

  static const Layout saved("(//' 得点分布は  ',a /                                  5x,'というファイルに保存しました． ')"_sj);
  write_record(console_out, saved, {item(report_name)}, 362);
  static const Layout press_return("(/30x,'★★よければリ',                                 'ターンしてください★★')"_sj);
  write_record(console_out, press_return, 364);
  read_line(366);
}

}  // namespace sd
