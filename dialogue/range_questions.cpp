#include "dialogue/range_questions.h"

#include "records/program_layouts.h"
#include "records/statements.h"
#include "stats/real_to_integer.h"
#include "textio/number_list_scanner.h"
#include "textio/record_writer.h"
#include "textio/units.h"

namespace sd {

namespace {

constexpr std::int32_t kDefaultBlocks = 10;

}  // namespace

std::int32_t blocks_from_answer(float answer) {
  std::int32_t blocks = to_integer(answer);
  return blocks <= 2 ? kDefaultBlocks : blocks;
}

BlockRange ask_block_range(float top) {
  float low = 0.0f;
  float high = proposed_range_high(top);

  static const Layout range_title(layouts::range_title);
  static const Layout range_proposal(layouts::range_proposal);
  static const Layout range_prompt(layouts::range_prompt);
  write_record(console_out, range_title, statement::range_title);
  write_record(console_out, range_proposal, {item(low), item(high)}, statement::range_proposal);
  write_record(console_out, range_prompt, statement::range_prompt);
  char answer[kAnswerBytes];
  read_line(answer, kAnswerBytes, statement::range_answer);
  NumberList numbers = scan_numbers(answer);
  if (numbers.found > 1) {
    low = numbers.values[0];
    high = numbers.values[1];
    static const Layout range_confirmation(layouts::range_confirmation);
    write_record(console_out, range_confirmation, {item(low), item(high)}, statement::range_confirmation);
  }

  static const Layout blocks_title(layouts::blocks_title);
  static const Layout blocks_advice(layouts::blocks_advice);
  static const Layout blocks_prompt(layouts::blocks_prompt);
  write_record(console_out, blocks_title, statement::blocks_title);
  write_record(console_out, blocks_advice, statement::blocks_advice);
  write_record(console_out, blocks_prompt, statement::blocks_prompt);
  read_line(answer, kAnswerBytes, statement::blocks_answer);
  numbers = scan_numbers(answer);
  return divide_range(low, high, blocks_from_answer(numbers.values[0]));
}

}  // namespace sd
