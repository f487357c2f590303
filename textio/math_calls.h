// The functions of the C maths library that the command-line mode's block
// proposals and chart axes call, reached through one table. Where the C++
// runtime is linked into the program (Linux), the library is loaded only by
// a run that may call them: loading it costs every process that starts with
// it about 0.18 ms on the machine measured (it resolves hundreds of its
// functions for the processor as it loads), more than the whole work of a
// class of 40, and the dialogue calls none of them. Elsewhere the table holds
// the linked functions.
#pragma once

#include <string>

namespace sd {

struct MathCalls {
  double (*pow)(double, double) = nullptr;
  double (*log10)(double) = nullptr;
  double (*cbrt)(double) = nullptr;
  long double (*powl)(long double, long double) = nullptr;
  long double (*log10l)(long double) = nullptr;
};

// Loads the library if need be; false, with `failure` saying why, when it or
// one of its functions cannot be found. The command-line mode asks before it
// reads or writes anything.
bool math_library_ready(std::string& failure);

// The table, loaded at the first call. A run that could not load it has
// stopped before calling any of its functions; anything else that calls one
// without the library ends the process.
const MathCalls& math();

}  // namespace sd
