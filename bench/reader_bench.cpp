// The data line reader: read_value over whole files of realistic lines and
// over hostile ones, against strtof and std::from_chars reading the same
// numbers line by line.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/pairs.h"
#include "input/load_scores.h"
#include "platform/byte_source.h"
#include "input/data_line_reader.h"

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

// A whole data file as teachers keep them (as the whole-run benchmark makes
// them): a heading, then scores with and without one decimal, some with a
// second CSV field, a few absences, CR LF ends, in random order.
Data teachers_file(std::size_t scores, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> score(66.0f, 16.0f);
  std::uniform_int_distribution<int> form(0, 9);
  Data d{"\x93\xBE\x93\x5F\r\n", scores};  // the heading "得点" in code page 932
  char text[32];
  for (std::size_t i = 0; i < scores; ++i) {
    if (i % 1000 == 500) d.text += "\x8C\x87\x90\xC8\r\n";  // an absence
    const float x = std::min(100.0f, std::max(0.0f, score(random)));
    const int f = form(random);
    if (f < 5) {
      std::snprintf(text, sizeof text, "%d\r\n", static_cast<int>(x + 0.5f));
    } else if (f < 9) {
      std::snprintf(text, sizeof text, "%.1f\r\n", static_cast<double>(x));
    } else {
      std::snprintf(text, sizeof text, "%d,A\x91\x67\r\n", static_cast<int>(x + 0.5f));
    }
    d.text += text;
  }
  return d;
}

// Whole files into the score table, as a run loads one. The files take
// turns: the same lines again and again would let the processor learn their
// order, which no run of the program can.
bench::Body load_files(std::vector<Data> files) {
  return [files](benchmark::State& state) {
    sd::LoadedScores loaded;
    std::size_t next = 0;
    for (auto _ : state) {
      const Data& data = files[next++ % files.size()];
      loaded.clear();
      sd::MemorySource source(data.text.data(), data.text.size());
      benchmark::DoNotOptimize(sd::load_scores(source, loaded));
      benchmark::DoNotOptimize(loaded.slots.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * files.front().lines));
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

  std::vector<Data> files;
  for (unsigned seed = 1; seed <= 32; ++seed) files.push_back(teachers_file(9999, seed));
  bench::add_case({"load_scores 9999 mixed lines", load_files(files), {{"strtof", strtof_lines(files.front())}}});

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
