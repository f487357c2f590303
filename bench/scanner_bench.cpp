// The number list scanner on typed answers, against strtof pulling the same
// numbers out of the same 80-byte line.
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/pairs.h"
#include "input/number_list_scanner.h"

namespace {

struct Line {
  char bytes[sd::kAnswerBytes + 1];  // blank-padded, and a NUL for strtof
};

Line padded(std::string_view typed) {
  Line line;
  std::memset(line.bytes, ' ', sd::kAnswerBytes);
  std::memcpy(line.bytes, typed.data(), std::min(typed.size(), sd::kAnswerBytes));
  line.bytes[sd::kAnswerBytes] = 0;
  return line;
}

bench::Body scan(Line line) {
  return [line](benchmark::State& state) {
    for (auto _ : state) {
      sd::NumberList numbers = sd::scan_numbers(line.bytes);
      benchmark::DoNotOptimize(numbers);
    }
  };
}

// Up to ten numbers: every digit, point or minus sign starts one.
bench::Body strtof_scan(Line line) {
  return [line](benchmark::State& state) {
    for (auto _ : state) {
      float values[10] = {};
      int found = 0;
      const char* p = line.bytes;
      const char* end = p + sd::kAnswerBytes;
      while (p < end && found < 10) {
        if ((*p >= '0' && *p <= '9') || *p == '.' || *p == '-') {
          char* stop;
          values[found++] = std::strtof(p, &stop);
          p = stop > p ? stop : p + 1;
        } else {
          ++p;
        }
      }
      benchmark::DoNotOptimize(values);
    }
  };
}

const bool registered = [] {
  for (std::string_view typed : {"", "0,100", "  50 ,  90", "10", "-12.5", "1,2,3,4,5,6,7,8,9,10,11"}) {
    std::string name = "scan_numbers \"" + std::string(typed) + "\"";
    bench::add_case({name, scan(padded(typed)), {{"strtof", strtof_scan(padded(typed))}}});
  }
  return true;
}();

}  // namespace
