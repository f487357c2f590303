#pragma once

#include "stats/scores.h"
#include "platform/byte_source.h"

namespace sd {

// Reads the scores of `data` into `loaded` and counts the rejected lines.
// False, with the scores read so far, when the data holds more scores than
// the table: checked before each read, so a full table refuses even at the
// end of the data.
bool load_scores(ByteSource& data, LoadedScores& loaded);

}  // namespace sd
