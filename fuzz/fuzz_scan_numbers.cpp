// scan_numbers over arbitrary 80-byte answer lines (shorter inputs are
// blank-padded as a console line is), checked against a model written
// another way: the line is first cut into the texts of the numbers, and each
// text is then valued on its own.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "input/number_list_scanner.h"

namespace {

struct Model {
  std::array<float, 10> values{};
  std::int32_t found = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of one completed number text: an optional leading minus sign,
// digits and at most one point. The digit sum is rounded to single precision
// after each step, and the power of ten is built by repeated multiplication.
float value_of(std::string_view text) {
  float sign = 1.0f;
  if (!text.empty() && text.front() == '-') {
    sign = -1.0f;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  float sum = 0.0f;
  int decimals = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!is_digit(text[i])) continue;
    sum = sum * 10.0f + static_cast<float>(text[i] - '0');
    if (point != std::string_view::npos && i > point) ++decimals;
  }
  float power = 1.0f;
  while (decimals-- > 0) power *= 10.0f;
  return sign * sum / power;
}

Model model(const char* line) {
  // Cut the line into the texts of completed numbers.
  std::vector<std::string> texts;
  std::string current;
  bool open = false;  // bytes have taken part in the current number
  for (std::size_t at = 0; at < sd::kAnswerBytes; ++at) {
    const char c = line[at];
    const bool part = is_digit(c) || c == '.' || (c == '-' && !open);
    if (part) {
      if (c == '.' && current.find('.') != std::string::npos) break;  // a second point ends the scan
      current += c;
      open = true;
      continue;
    }
    // A comma always ends a number, any other byte only one that has begun.
    if (c == ',' || open) {
      texts.push_back(current);
      current.clear();
      open = false;
      if (texts.size() > 10) break;
    }
  }
  Model m;
  m.found = static_cast<std::int32_t>(texts.size());
  for (std::size_t i = 0; i < texts.size() && i < 10; ++i) m.values[i] = value_of(texts[i]);
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char line[sd::kAnswerBytes];
  std::memset(line, ' ', sizeof line);
  std::memcpy(line, data, size < sizeof line ? size : sizeof line);

  const sd::NumberList got = sd::scan_numbers(line);
  const Model want = model(line);
  if (got.found != want.found) {
    std::fprintf(stderr, "found %d, expected %d\n", got.found, want.found);
    std::abort();
  }
  for (std::size_t i = 0; i < 10; ++i) {
    if (std::bit_cast<std::uint32_t>(got.values[i]) != std::bit_cast<std::uint32_t>(want.values[i])) {
      std::fprintf(stderr, "value %zu is %a, expected %a\n", i + 1, static_cast<double>(got.values[i]),
                   static_cast<double>(want.values[i]));
      std::abort();
    }
  }
  return 0;
}
