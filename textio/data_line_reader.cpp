#include "textio/data_line_reader.h"

namespace sd {

// Placeholder until the full reader lands: one plain number per line.
read_outcome read_value(ByteSource& input, float& slot) {
  int c = input.take();
  if (c == ByteSource::kEnd) return read_outcome::end_of_file;
  float value = 0.0f;
  bool any = false;
  while (c != '\n' && c != ByteSource::kEnd) {
    if (c >= '0' && c <= '9') {
      value = value * 10.0f + static_cast<float>(c - '0');
      any = true;
    }
    c = input.take();
  }
  if (!any) return read_outcome::error;
  slot = value;
  return read_outcome::value;
}

}  // namespace sd
