#pragma once

#include "stats/data_rows.h"
#include "stats/scores.h"
#include "textio/byte_source.h"

namespace sd {

// Reads the scores of `data` into `loaded` and counts the rejected lines;
// with `rows`, also notes the line of every score and rejected line.
// False, with the scores read so far, when the data holds more scores than
// the table: checked before each read, so a full table refuses even at the
// end of the data.
bool load_scores(ByteSource& data, LoadedScores& loaded, DataRows* rows = nullptr);

}  // namespace sd
