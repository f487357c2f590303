// The range and the number of blocks chosen from a file's scores (--blocks
// auto), given as the answers a teacher would type to the dialogue's two
// questions, so that the report is the dialogue's report for those answers.
#pragma once

#include <span>
#include <string>

namespace sd {

struct AutoBlocks {
  std::string range_answer;   // "40 100"; empty takes the dialogue's proposal
  std::string blocks_answer;  // "12"
};

// Over the finite scores: the number of classes is the larger of Sturges'
// rule (ceil(log2 n) + 1) and the Freedman-Diaconis rule (width 2 IQR n^(-1/3),
// quartiles as the comparison table takes them), the latter at most n; the
// width is the smallest of 1, 2 or 5 times a power of ten (at least 1 when
// every score is whole) that covers the span in that many classes; the range
// runs from the lowest score rounded down to a multiple of the width to the
// highest rounded up. A range of fewer than 3 blocks takes the largest such
// width that gives at least 3; whole scores spanning less than 3 points get
// 3 blocks of 1 point from the lowest. Each bound is written in digits that
// the answer scanner reads back as a value that still holds its score.
// Fewer than two distinct finite scores, or bounds that do not fit an answer
// line, get the dialogue's proposal and 10 blocks.
AutoBlocks auto_blocks(std::span<const float> scores);

}  // namespace sd
