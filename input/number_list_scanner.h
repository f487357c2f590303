// Takes a typed answer line apart into up to ten decimal numbers separated by
// commas or blanks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sd {

inline constexpr std::size_t kAnswerBytes = 80;

struct NumberList {
  std::array<float, 10> values{};  // in the order typed; 0 beyond the numbers found
  std::int32_t found = 0;          // 11 when an eleventh number was completed
};

// `line` holds exactly kAnswerBytes bytes.
NumberList scan_numbers(const char* line);

}  // namespace sd
