#include "layout/table_digits.h"

#include <charconv>
#include <cmath>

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

std::string shortest_digits(float value) { return to_text(value); }

std::string shortest_plain_digits(float value) { return to_text(value, std::chars_format::fixed); }

}  // namespace sd
