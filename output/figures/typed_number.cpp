/*
 * Tells whether a typed text is a plain decimal number: it strips an optional minus, splits at the
 * first point, and tests the whole and fraction parts in turn; any failed test returns false.
 */
#include "output/figures/typed_number.h"

#include <algorithm>
#include <cstddef>

namespace sd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool typed_number(std::string_view text) {
  constexpr std::size_t kMostDigits = 15;
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto all_digits = [](std::string_view part) { return std::all_of(part.begin(), part.end(), is_digit); };
  // A second point stays inside `fraction`, so "1.2.3" fails all_digits.
  if (whole.empty() || !all_digits(whole) || !all_digits(fraction)) return false;
  if (point != std::string_view::npos && fraction.empty()) return false;
  if (whole.size() > 1 && whole.front() == '0') return false;
  if (whole.size() + fraction.size() > kMostDigits) return false;
  // "-0.00" is refused: its whole part is "0" and its fraction holds only zeros.
  const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string_view::npos;
  return !(negative && zero);
}

}  // namespace sd
