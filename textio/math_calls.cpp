#include "textio/math_calls.h"

#include <cstdio>
#include <cstdlib>

#ifdef SD_MATH_ON_DEMAND
#include <gnu/lib-names.h>

#include "textio/platform.h"
#else
#include <cmath>
#endif

namespace sd {

namespace {

struct LoadedMath {
  MathCalls calls;
  std::string failure;
};

#ifdef SD_MATH_ON_DEMAND

// By the name glibc installs the library under, which the system's loader
// looks for in its own folders only; the functions by their names, in the
// versions a program linked against the library would call.
LoadedMath load() {
  LoadedMath loaded;
  void* library = sys::load_library(LIBM_SO, loaded.failure);
  if (library == nullptr) return loaded;
  const auto find = [&]<typename Function>(Function& function, const char* name) {
    function = sys::library_function_as<Function>(library, name, loaded.failure);
  };
  find(loaded.calls.pow, "pow");
  find(loaded.calls.log10, "log10");
  find(loaded.calls.cbrt, "cbrt");
  find(loaded.calls.powl, "powl");
  find(loaded.calls.log10l, "log10l");
  return loaded;
}

#else

LoadedMath load() {
  LoadedMath loaded;
  loaded.calls.pow = [](double x, double y) { return std::pow(x, y); };
  loaded.calls.log10 = [](double x) { return std::log10(x); };
  loaded.calls.cbrt = [](double x) { return std::cbrt(x); };
  loaded.calls.powl = [](long double x, long double y) { return std::pow(x, y); };
  loaded.calls.log10l = [](long double x) { return std::log10(x); };
  return loaded;
}

#endif

const LoadedMath& loaded_math() {
  static const LoadedMath loaded = load();
  return loaded;
}

}  // namespace

bool math_library_ready(std::string& failure) {
  const LoadedMath& loaded = loaded_math();
  failure = loaded.failure;
  return failure.empty();
}

const MathCalls& math() {
  const LoadedMath& loaded = loaded_math();
  if (!loaded.failure.empty()) {
    std::fprintf(stderr, "score-dist: the maths library cannot be loaded: %s\n", loaded.failure.c_str());
    std::abort();
  }
  return loaded.calls;
}

}  // namespace sd
