// Reads the scores of a data file, one number per call: the number form,
// blank lines, separators and line ends of a data line, and which lines are
// rejected.
#pragma once

#include <cstddef>

#include "platform/byte_source.h"
#include "input/line_cache.h"

namespace sd {

enum class ReadOutcome { value, error, end_of_file };

// Reads the next number into `slot`. `value` also covers a null value (an
// empty field), which leaves `slot` unchanged.
ReadOutcome read_value(ByteSource& input, float& slot);

// Reads numbers into slots[0], slots[1], ... (at most `room`) for as long as
// the next line is one of the short lines most data files are made of and
// lies whole in the bytes already fetched: what read_value would read, line
// by line, in one go. The number of slots read; it stops before any other
// line, for read_value to read. `ended` is set when the input ended while
// the rest of a line was passed over: read_value's outcome end_of_file, with
// that line's number in the slot after the ones counted. Lines met before
// are looked up in `cache`, and the lines read are kept there.
std::size_t read_common_values(ByteSource& input, float* slots, std::size_t room, bool& ended, LineCache& cache);

}  // namespace sd
