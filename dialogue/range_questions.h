// The questions for the score range and the number of blocks, with the
// checks of their answers.
#pragma once

#include <cstdint>

#include "stats/block_range.h"

namespace sd {

// The number of blocks an answer asks for: 10 when it asks for 2 or fewer,
// for none, or for a number out of the 32-bit range.
std::int32_t blocks_from_answer(float answer);

// The range a range answer line (kAnswerBytes bytes) asks for: its first two
// numbers, or the proposal from 0 to `proposed_high` when it gives fewer.
struct RangeAnswer {
  float low = 0.0f;
  float high = 0.0f;
  bool taken_from_answer = false;
};
RangeAnswer range_from_answer(const char* answer, float proposed_high);
// The number of blocks a block answer line (kAnswerBytes bytes) asks for.
std::int32_t blocks_from_answer_line(const char* answer);

// Proposes the range from 0 to the proposed high for `top`, asks for the
// range (Return alone, or fewer than two numbers, takes the proposal) and
// then for the number of blocks.
BlockRange ask_block_range(float top);

}  // namespace sd
