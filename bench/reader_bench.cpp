// The data line reader: read_value over whole files of realistic lines and
// over hostile ones, against strtof and std::from_chars reading the same
// numbers line by line.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/pairs.h"
#include "textio/byte_source.h"
#include "textio/data_line_reader.h"

namespace {

// `text` kept with a NUL after it, which strtof needs.
struct Data {
  std::string text;
  std::size_t lines;
};

Data repeated(std::string_view line, std::size_t lines) {
  Data d;
  d.text.reserve(line.size() * lines);
  for (std::size_t i = 0; i < lines; ++i) d.text += line;
  d.lines = lines;
  return d;
}

bench::Body read_values(Data data) {
  return [data](benchmark::State& state) {
    std::size_t values = 0;
    for (auto _ : state) {
      sd::MemorySource source(data.text.data(), data.text.size());
      float slot = 0.0f;
      for (;;) {
        sd::ReadOutcome outcome = sd::read_value(source, slot);
        if (outcome == sd::ReadOutcome::end_of_file) break;
        ++values;
      }
      benchmark::DoNotOptimize(slot);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * data.lines));
    benchmark::DoNotOptimize(values);
  };
}

// One number per line, the rest of the line skipped.
bench::Body strtof_lines(Data data) {
  return [data](benchmark::State& state) {
    for (auto _ : state) {
      const char* p = data.text.c_str();
      const char* end = p + data.text.size();
      while (p < end) {
        char* stop;
        float v = std::strtof(p, &stop);
        benchmark::DoNotOptimize(v);
        const void* lf = std::memchr(stop, '\n', static_cast<std::size_t>(end - stop));
        p = lf ? static_cast<const char*>(lf) + 1 : end;
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * data.lines));
  };
}

bench::Body from_chars_lines(Data data) {
  return [data](benchmark::State& state) {
    for (auto _ : state) {
      const char* p = data.text.data();
      const char* end = p + data.text.size();
      while (p < end) {
        float v = 0.0f;
        auto r = std::from_chars(p, end, v);
        benchmark::DoNotOptimize(v);
        const void* lf = std::memchr(r.ptr, '\n', static_cast<std::size_t>(end - r.ptr));
        p = lf ? static_cast<const char*>(lf) + 1 : end;
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * data.lines));
  };
}

void add_reader(const std::string& name, const Data& data, bool from_chars_applies = true) {
  std::vector<std::pair<std::string, bench::Body>> baselines{{"strtof", strtof_lines(data)}};
  if (from_chars_applies) baselines.emplace_back("from_chars", from_chars_lines(data));
  bench::add_case({name, read_values(data), baselines});
}

constexpr std::size_t kLines = 10000;
constexpr std::size_t kMegabyte = 1 << 20;

const bool registered = [] {
  add_reader("read_value 10000 x \"72\\n\"", repeated("72\n", kLines));
  add_reader("read_value 10000 x \"63.3\\r\\n\"", repeated("63.3\r\n", kLines));
  // from_chars takes no blanks and no sign before the number; strtof does.
  // "A組" in code page 932.
  add_reader("read_value 10000 x \"72,A組\\n\"", repeated("72,A\x91\x67\n", kLines));
  add_reader("read_value 10000 x \" -7.25e1 \\n\"", repeated(" -7.25e1 \n", kLines), false);

  std::mt19937 random(1);
  std::uniform_int_distribution<int> digit('0', '9');
  Data digits{"7", 1};
  for (std::size_t i = 0; i < kMegabyte; ++i) digits.text += static_cast<char>(digit(random));
  digits.text += "\n";
  add_reader("read_value one 1 MB line of digits", digits);

  Data exponent{"1.5e" + std::string(kMegabyte, '0') + "2\n", 1};
  add_reader("read_value 1.5e000...0002 (1 MB exponent)", exponent);

  Data negative_exponent{"1.5e-" + std::string(kMegabyte, '9') + "\n", 1};
  add_reader("read_value 1.5e-999...999 (1 MB exponent)", negative_exponent);

  Data blank_lines{std::string(kMegabyte, '\n') + "72\n", 1};
  add_reader("read_value 1 MB of empty lines, then 72", blank_lines, false);

  Data rejected{"x" + std::string(kMegabyte, 'a') + "\n", 1};
  add_reader("read_value one rejected 1 MB line", rejected);
  return true;
}();

}  // namespace
