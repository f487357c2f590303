// What the tests of the command-line mode share: runs with arguments, and
// console lines in code page 932 whatever the machine's locale.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness.h"

namespace e2e {

// A code page 932 literal as a string, to build expected bytes with.
inline std::string S(std::string_view cp932) { return std::string(cp932); }

class CodePage932Console : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("LC_ALL", "C", 1); }
};

inline RunResult run_args(Sandbox& box, std::vector<std::string> args) {
  RunOptions o;
  o.args = std::move(args);
  return box.run(o);
}

}  // namespace e2e
