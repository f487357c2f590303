/*
 * Runs the console dialogue that sets the score range and block count: it proposes 0 up to a round
 * number at or above the top score, lets the user replace it, then reads the blocks and derives
 * the width.
 */
#include "stats/range_dialogue.h"

#include "stats/real_to_integer.h"
#include "textio/cp932.h"
#include "textio/number_list_scanner.h"
#include "textio/record_writer.h"
#include "textio/units.h"

namespace sd {

float proposed_range_high(float top) {
  // Top 73 gives 100, top 400 gives 400, and top 401 passes every step and gets 500.
  for (float high = 50.0f; high <= 400.0f; high += 50.0f)
    if (high >= top) return high;
  return 500.0f;  // also for a NaN top, which no comparison accepts
}

void ask_range_and_blocks(WorkingValues& run) {
  // The proposal is set before it is printed, and it stands unless two or more numbers are typed.
  run.range_low = 0.0f;
  run.range_high = proposed_range_high(run.summary.top);

  static const Layout range_title("(/' ■ 得点幅の最小値と',                               '最大値を入力します．')"_sj);
  static const Layout range_proposal("('   リターンすると',                                   'この範囲になります：'f5.0,1x,2h～,f5.0)"_sj);
  static const Layout range_prompt("(/10x,' > 最小値, 最大値: ',$)"_sj);
  write_record(console_out, range_title, 150);
  write_record(console_out, range_proposal, {item(run.range_low), item(run.range_high)}, 152);
  write_record(console_out, range_prompt, 160);
  char answer[kAnswerBytes];
  read_line(answer, kAnswerBytes, 163);
  NumberList numbers = scan_numbers(answer);
  // A single number is ignored, and only the first two numbers are taken.
  if (numbers.found > 1) {
    run.range_low = numbers.values[0];
    run.range_high = numbers.values[1];
    static const Layout range_confirmation("(10x,'得点幅：'                                         ,f7.0,2h -,f7.0)"_sj);
    write_record(console_out, range_confirmation, {item(run.range_low), item(run.range_high)}, 168);
  }

  static const Layout blocks_title("(/' ■ 分布をいくつの',                                 'ブロックに分けて求',                                           'めるか分割数',                                                 'を入力します．')"_sj);
  static const Layout blocks_advice("('   グラフがきれいな分布パ',                           'ターンになるまでmini mapを'/                                   '   見ながら何度か繰り',                                        '返す必要があるります．')"_sj);
  static const Layout blocks_prompt("(/10x,' > 分割数 (リターン',                            'すると = 10)：',$)"_sj);
  write_record(console_out, blocks_title, 172);
  write_record(console_out, blocks_advice, 176);
  write_record(console_out, blocks_prompt, 180);
  read_line(answer, kAnswerBytes, 182);
  numbers = scan_numbers(answer);
  run.blocks = to_integer(numbers.values[0]);
  // Any answer of 2 or below falls back to 10, including the -2147483648 that to_integer gives for
  // NaN or out-of-range input.
  if (run.blocks <= 2) run.blocks = 10;
  // A range of 0 to 100 over 10 blocks gives a width of 10.
  run.width = (run.range_high - run.range_low) / static_cast<float>(run.blocks);
}

}  // namespace sd
