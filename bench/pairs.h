// Each micro-benchmark case runs the program's own routine beside one or more
// baselines from the standard library doing the nearest equivalent work, in
// the same process and the same run, so that every figure can be read as a
// ratio. A case is registered as "<case> | score-dist" and "<case> | <baseline>";
// the reporter of main.cpp prints the ratios at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline constexpr const char* kSubject = "score-dist";

using Body = std::function<void(benchmark::State&)>;

struct Case {
  std::string name;
  Body subject;
  std::vector<std::pair<std::string, Body>> baselines;
};

// The cases of every source file, registered before main runs.
inline std::vector<Case>& cases() {
  static std::vector<Case> all;
  return all;
}

inline bool add_case(Case c) {
  cases().push_back(std::move(c));
  return true;
}

}  // namespace bench
