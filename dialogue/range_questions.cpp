/*
 * Asks the range and block questions at the console and turns their answer lines into a divided
 * block range. The functions that read the answers stand apart from the questions, and the
 * command-line run applies them to answer lines of its own.
 */
#include "dialogue/range_questions.h"

#include "output/report/program_layouts.h"
#include "output/report/statements.h"
#include "stats/real_to_integer.h"
#include "input/number_list_scanner.h"
#include "layout/record_writer.h"
#include "layout/units.h"

namespace sd {

namespace {

constexpr std::int32_t kDefaultBlocks = 10;

}  // namespace

std::int32_t blocks_from_answer(float answer) {
  std::int32_t blocks = to_integer(answer);
  // Example: answers of 2 or -5 give the default 10, while 12 gives 12.
  return blocks <= 2 ? kDefaultBlocks : blocks;
}

RangeAnswer range_from_answer(const char* answer, float proposed_high) {
  const NumberList numbers = scan_numbers(answer);
  // Fewer than two numbers, such as a lone "100", keep the proposal from 0 and mark the range as
  // not taken from the answer, so no confirmation is shown.
  if (numbers.found > 1) return {numbers.values[0], numbers.values[1], true};
  return {0.0f, proposed_high, false};
}

std::int32_t blocks_from_answer_line(const char* answer) { return blocks_from_answer(scan_numbers(answer).values[0]); }

BlockRange ask_block_range(float top) {
  const float low = 0.0f;
  const float high = proposed_range_high(top);

  constexpr const auto& range_title = fixed_layout<layouts::range_title>;
  constexpr const auto& range_proposal = fixed_layout<layouts::range_proposal>;
  constexpr const auto& range_prompt = fixed_layout<layouts::range_prompt>;
  write_record(console_out, range_title, statement::range_title);
  write_record(console_out, range_proposal, {item(low), item(high)}, statement::range_proposal);
  write_record(console_out, range_prompt, statement::range_prompt);
  // One buffer serves both answers. The range has already been read out of it before the block
  // answer overwrites it.
  char answer[kAnswerBytes];
  read_line(answer, kAnswerBytes, statement::range_answer);
  const RangeAnswer range = range_from_answer(answer, high);
  if (range.taken_from_answer) {
    constexpr const auto& range_confirmation = fixed_layout<layouts::range_confirmation>;
    write_record(console_out, range_confirmation, {item(range.low), item(range.high)},
                 statement::range_confirmation);
  }

  constexpr const auto& blocks_title = fixed_layout<layouts::blocks_title>;
  constexpr const auto& blocks_advice = fixed_layout<layouts::blocks_advice>;
  constexpr const auto& blocks_prompt = fixed_layout<layouts::blocks_prompt>;
  write_record(console_out, blocks_title, statement::blocks_title);
  write_record(console_out, blocks_advice, statement::blocks_advice);
  write_record(console_out, blocks_prompt, statement::blocks_prompt);
  read_line(answer, kAnswerBytes, statement::blocks_answer);
  return divide_range(range.low, range.high, blocks_from_answer_line(answer));
}

}  // namespace sd
