/*
 * Picks a score range and a block count from the scores and returns them as the answer strings the
 * dialogue would read. The class count comes from the number of scores and their quartiles. The
 * width is then searched along the 1-2-5 step ladder, and the bounds are found as whole multiples
 * of that width. Each bound is checked by running its digits through the dialogue's own number
 * scanner. Any step that cannot finish falls back to the dialogue's proposal.
 */
#include "dialogue/auto_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "stats/quartiles.h"
#include "input/number_list_scanner.h"

namespace sd {

namespace {

constexpr std::int32_t kFewestBlocks = 3;     // a block answer below 3 reads as 10
constexpr const char* kDefaultBlocks = "10";  // as the dialogue takes an empty answer
// Widths are numbered by steps: step s is {1, 2, 5}[s mod 3] x 10^floor(s / 3).
constexpr int kWholeStep = 0;      // the width 1
constexpr int kSmallestStep = -135;  // 1e-45, the smallest float's order
constexpr int kLargestStep = 116;    // 5e38, past the largest float
// A bound's multiple of its width stays well inside 64 bits.
constexpr long double kLargestMultiple = 1e15L;
constexpr int kReadBackTries = 4;

constexpr std::array<std::int64_t, 3> kMantissas = {1, 2, 5};

// Rounds toward minus infinity where plain division rounds toward zero: step -1 gives -1, so its
// mantissa index is 2 and its width is 5 x 10^-1 = 0.5.
int floor_div3(int s) { return s >= 0 ? s / 3 : -((-s + 2) / 3); }
std::int64_t mantissa_of(int step) { return kMantissas[static_cast<std::size_t>(step - 3 * floor_div3(step))]; }
long double width_of(int step) {
  return static_cast<long double>(mantissa_of(step)) * std::pow(10.0L, static_cast<long double>(floor_div3(step)));
}

// k times the width of `step`, in plain digits: "40", "0.8", "-2.5".
std::string multiple_digits(std::int64_t k, int step) {
  const std::int64_t product = k * mantissa_of(step);
  if (product == 0) return "0";
  const int exponent = floor_div3(step);
  std::string digits = std::to_string(product < 0 ? -product : product);
  if (exponent >= 0) {
    digits.append(static_cast<std::size_t>(exponent), '0');
  } else {
    const std::size_t decimals = static_cast<std::size_t>(-exponent);
    // For k = 4 at step -2 (width 0.2): the product is 8 and the exponent -1, so "8" is padded to
    // "08" and gets its point, giving "0.8".
    if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, '.');
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  return product < 0 ? "-" + digits : digits;
}

// The value the dialogue's scanner reads from `digits` typed alone.
std::optional<float> read_typed(const std::string& digits) {
  if (digits.size() >= kAnswerBytes) return std::nullopt;
  std::array<char, kAnswerBytes> line;
  line.fill(' ');
  std::copy(digits.begin(), digits.end(), line.begin());
  const NumberList numbers = scan_numbers(line.data());
  if (numbers.found < 1 || !std::isfinite(numbers.values[0])) return std::nullopt;
  return numbers.values[0];
}

// The largest multiple of the width whose digits read back at or below `lowest`.
std::optional<std::int64_t> low_multiple(float lowest, int step) {
  const long double guess = std::floor(static_cast<long double>(lowest) / width_of(step));
  // The negated test also turns away a NaN guess, and it keeps k times the mantissa well inside 64
  // bits.
  if (!(std::fabs(guess) < kLargestMultiple)) return std::nullopt;
  auto k = static_cast<std::int64_t>(guess);
  // The long double guess can land one multiple away from what the float scanner reads. Up to four
  // corrections move k until k reads at or below lowest and k + 1 reads above it. Example: lowest
  // 37 at width 10 guesses 3, and 30 <= 37 < 40, so k is 3.
  for (int tries = 0; tries < kReadBackTries; ++tries) {
    const std::optional<float> at = read_typed(multiple_digits(k, step));
    const std::optional<float> above = read_typed(multiple_digits(k + 1, step));
    if (!at || !above) return std::nullopt;
    if (*at > lowest) {
      --k;
    } else if (*above <= lowest) {
      ++k;
    } else {
      return k;
    }
  }
  return std::nullopt;
}

// The smallest multiple of the width whose digits read back at or above `highest`.
std::optional<std::int64_t> high_multiple(float highest, int step) {
  const long double guess = std::ceil(static_cast<long double>(highest) / width_of(step));
  if (!(std::fabs(guess) < kLargestMultiple)) return std::nullopt;
  auto k = static_cast<std::int64_t>(guess);
  for (int tries = 0; tries < kReadBackTries; ++tries) {
    const std::optional<float> at = read_typed(multiple_digits(k, step));
    const std::optional<float> below = read_typed(multiple_digits(k - 1, step));
    if (!at || !below) return std::nullopt;
    if (*at < highest) {
      ++k;
    } else if (*below >= highest) {
      --k;
    } else {
      return k;
    }
  }
  return std::nullopt;
}

struct Multiples {
  std::int64_t low = 0;
  std::int64_t high = 0;
};

std::optional<Multiples> multiples(float lowest, float highest, int step) {
  const std::optional<std::int64_t> low = low_multiple(lowest, step);
  const std::optional<std::int64_t> high = high_multiple(highest, step);
  if (!low || !high) return std::nullopt;
  return Multiples{*low, *high};
}

std::int64_t sturges_classes(std::size_t n) {
  std::int64_t power = 0;
  while ((std::size_t{1} << power) < n) ++power;
  return power + 1;
}

AutoBlocks proposal() { return {std::string(), kDefaultBlocks}; }

}  // namespace

AutoBlocks auto_blocks(std::span<const float> scores) {
  std::vector<float> finite;
  finite.reserve(scores.size());
  for (float score : scores)
    if (std::isfinite(score)) finite.push_back(score);
  if (finite.empty()) return proposal();
  const auto [lowest_at, highest_at] = std::minmax_element(finite.begin(), finite.end());
  const float lowest = *lowest_at;
  const float highest = *highest_at;
  // All finite scores are equal, so there is no span to divide.
  if (!(lowest < highest)) return proposal();

  const std::size_t n = finite.size();
  const double span = static_cast<double>(highest) - static_cast<double>(lowest);
  std::int64_t classes = sturges_classes(n);
  const std::optional<Quartiles> q = quartiles(finite);
  const double spread = q->third - q->first;
  if (spread > 0.0) {
    const double fd_width = 2.0 * spread / std::cbrt(static_cast<double>(n));
    const double fd_classes = std::min(std::ceil(span / fd_width), static_cast<double>(n));
    classes = std::max(classes, static_cast<std::int64_t>(fd_classes));
  }

  // A single fractional score allows widths below 1, down to the smallest float's order.
  const bool whole = std::all_of(finite.begin(), finite.end(), [](float x) { return x == std::trunc(x); });
  const int smallest_step = whole ? kWholeStep : kSmallestStep;
  const long double least_width = static_cast<long double>(span) / static_cast<long double>(classes);
  // Starts one decade below the least width, since 10^(d-1) is under any width of decade d, so the
  // climb below takes at most six steps. Example: whole scores from 40 to 100 in 6 classes give a
  // least width of 10, a start at step 0 and a climb to step 3. That is width 10 with bounds 4 and
  // 10, answered as "40 100" and "6".
  int step = std::max(smallest_step, 3 * static_cast<int>(std::floor(std::log10(least_width))) - 3);
  while (step < kLargestStep && width_of(step) < least_width) ++step;
  std::optional<Multiples> range = multiples(lowest, highest, step);
  // Narrower widths are tried until the bounds are at least 3 widths apart. Example: scores 0.5
  // and 1.5 give 2 widths of 0.5, then 6 widths of 0.2 from 0.4 to 1.6.
  while (range && range->high - range->low < kFewestBlocks && step > smallest_step) {
    --step;
    range = multiples(lowest, highest, step);
  }
  if (!range) return proposal();
  // Only whole scores spanning under 3 points are left short: 3 blocks of 1.
  if (range->high - range->low < kFewestBlocks) range->high = range->low + kFewestBlocks;

  // The bounds are written with the same digits that were read back. Example: whole scores 10 and
  // 12 stop at width 1 with 2 blocks and come out as "10 13" and "3".
  std::string range_answer = multiple_digits(range->low, step) + " " + multiple_digits(range->high, step);
  if (range_answer.size() >= kAnswerBytes) return proposal();
  return {std::move(range_answer), std::to_string(range->high - range->low)};
}

}  // namespace sd
