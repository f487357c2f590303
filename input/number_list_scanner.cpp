/*
 * Splits a fixed-length answer line into up to ten numbers, each built as a whole integer from its
 * digits and then divided by ten once for each digit after the point.
 */
#include "input/number_list_scanner.h"

namespace sd {

NumberList scan_numbers(const char* line) {
  static constexpr char no[] = "0123456789";
  NumberList result;
  std::size_t position = 0;
  for (;;) {
    float digit_sum = 0.0f;
    float sign = 1.0f;
    int decimals = 0;
    int points = 0;
    int length = 0;
    for (;;) {
      if (position >= kAnswerBytes) return result;  // a number still being built is dropped
      char c = line[position++];
      // A comma ends the number even when it has no digits yet, so an empty field is stored as 0.
      if (c == ',') break;
      if (c == ' ') {
        if (length == 0) continue;
        break;
      }
      if (c >= no[0] && c <= no[9]) {
        if (points == 1) ++decimals;
        digit_sum = digit_sum * 10.0f + static_cast<float>(c - no[0]);
        ++length;
        continue;
      }
      if (c == '.') {
        if (++points > 1) return result;
        ++length;
        continue;
      }
      if (length > 0) break;
      if (c == '-') {
        sign = -1.0f;
        ++length;
      }
    }
    if (++result.found > 10) return result;
    float power = 1.0f;
    for (int i = 0; i < decimals; ++i) power *= 10.0f;
    // For "12.5", digit_sum 125 with one decimal gives 125 / 10 = 12.5.
    result.values[static_cast<std::size_t>(result.found - 1)] = sign * digit_sum / power;
  }
}

}  // namespace sd
