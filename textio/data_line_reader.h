// Reads the scores of a data file, one number per call: the number form,
// blank lines, separators and line ends of a data line, and which lines are
// rejected.
#pragma once

#include "textio/byte_source.h"

namespace sd {

enum class ReadOutcome { value, error, end_of_file };

// Reads the next number into `slot`. `value` also covers a null value (an
// empty field), which leaves `slot` unchanged.
ReadOutcome read_value(ByteSource& input, float& slot);

}  // namespace sd
