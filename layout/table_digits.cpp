#include "layout/table_digits.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace sd {

namespace {

// Long enough for every float in fixed notation and every double with 20 decimals.
constexpr int kDigitsRoom = 400;
constexpr int kMostDecimals = 20;

// The names of the values without digits; empty for a finite value.
const char* name_without_digits(double value) {
  if (std::isnan(value)) return "NaN";  // whatever its sign bit
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  return "";
}

template <typename... Format>
std::string to_text(auto value, Format... format) {
  if (const char* name = name_without_digits(value); *name != '\0') return name;
  char buffer[kDigitsRoom];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string fixed_digits(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMostDecimals) decimals = kMostDecimals;
  return to_text(value, std::chars_format::fixed, decimals);
}

std::string scaled_digits(std::int64_t units, int decimals) {
  const bool negative = units < 0;
  std::string digits = std::to_string(units);
  if (negative) digits.erase(0, 1);
  if (decimals <= 0) return (negative ? "-" : "") + digits;
  const std::size_t fraction = static_cast<std::size_t>(decimals);
  // Zeros before the digits, so that a whole part remains: "5" becomes "005" for two decimals.
  if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
  digits.insert(digits.size() - fraction, 1, '.');
  return (negative ? "-" : "") + digits;
}

std::string shortest_digits(float value) { return to_text(value); }

std::string shortest_plain_digits(float value) { return to_text(value, std::chars_format::fixed); }

}  // namespace sd
