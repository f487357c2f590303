/*
 * Reads the -r and -b values, or those auto_blocks picks from the scores, through the dialogue's
 * answer rules, so each report gets the range and blocks that typing them would give.
 */
#include "app/column_range.h"

#include <optional>
#include <string>

#include "dialogue/auto_blocks.h"
#include "dialogue/range_questions.h"

namespace sd {

BlockRange column_range(const CommandLine& line, std::span<const float> scores, const Summary& summary) {
  const float proposed_high = proposed_range_high(summary.top);
  std::optional<std::string> range_answer = line.range_answer;
  std::optional<std::string> blocks_answer = line.blocks_answer;
  // With --blocks auto, both answers come from the scores and replace any given on the command
  // line.
  if (line.auto_blocks) {
    const AutoBlocks chosen = auto_blocks(scores);
    range_answer = chosen.range_answer;
    blocks_answer = chosen.blocks_answer;
  }
  // Without a range answer the range runs from 0 to the proposal made from the top score.
  RangeAnswer range{0.0f, proposed_high, false};
  if (range_answer) range = range_from_answer(answer_line(*range_answer).data(), proposed_high);
  const std::int32_t blocks =
      blocks_answer ? blocks_from_answer_line(answer_line(*blocks_answer).data()) : blocks_from_answer(0.0f);
  return divide_range(range.low, range.high, blocks);
}

}  // namespace sd
