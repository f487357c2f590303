// Text that must be well-formed UTF-8 whatever bytes it came from (names
// shown on the chart page).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sd {

// `bytes` as UTF-8: every well-formed sequence as it is, and each byte that
// starts no well-formed sequence (a stray continuation byte, a cut-off or
// overlong sequence, a surrogate, a value above U+10FFFF) as U+FFFD.
std::string valid_utf8(std::string_view bytes);

// The length of the well-formed sequence at the start of `bytes`; 0 when none.
std::size_t utf8_sequence_length(std::string_view bytes);

}  // namespace sd
