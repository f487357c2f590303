#include "output/workbook/cell_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Plain digits with an optional sign, point and exponent: what the tables
// write, and nothing from_chars would also take ("inf", "nan", hex).
bool looks_like_digits(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t whole = 0, fraction = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++whole;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++fraction;
  }
  if (whole + fraction == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == text.size();
}

// The digits after the point of plain notation; none with an exponent.
std::optional<std::size_t> decimals_of(std::string_view text) {
  if (text.find_first_of("eE") != std::string_view::npos) return std::nullopt;
  const std::size_t point = text.find('.');
  return point == std::string_view::npos ? 0 : text.size() - point - 1;
}

}  // namespace

std::optional<CellNumber> cell_number(std::string_view digits) {
  if (!looks_like_digits(digits)) return std::nullopt;
  CellNumber number;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number.value);
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(number.value)) return std::nullopt;
  const std::optional<std::size_t> decimals = decimals_of(digits);
  if (!decimals) {
    number.format = "General";
  } else {
    // "0", or "0." and a zero for each digit after the point.
    number.format.assign(*decimals == 0 ? 1 : *decimals + 2, '0');
    if (*decimals > 0) number.format[1] = '.';
  }
  return number;
}

}  // namespace sd
