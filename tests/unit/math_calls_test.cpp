// The maths functions that the command-line mode reaches through a table are
// the library's own: each gives what the function of its name gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "textio/math_calls.h"

namespace sd {
namespace {

TEST(MathLibrary, EachFunctionIsTheOneOfItsName) {
  std::string failure;
  ASSERT_TRUE(math_library_ready(failure)) << failure;
  const MathCalls& m = math();
  // Arguments whose results differ between the functions, and between single,
  // double and extended precision.
  for (const double x : {0.001, 0.3, 2.0, 7.5, 1234.5678, 1e-30, 3e300}) {
    EXPECT_EQ(m.log10(x), std::log10(x)) << x;
    EXPECT_EQ(m.cbrt(x), std::cbrt(x)) << x;
    EXPECT_EQ(m.pow(x, 0.37), std::pow(x, 0.37)) << x;
    EXPECT_EQ(m.pow(10.0, -x), std::pow(10.0, -x)) << x;
    const long double wide = static_cast<long double>(x) / 3.0L;
    EXPECT_EQ(m.log10l(wide), std::log10(wide)) << x;
    EXPECT_EQ(m.powl(10.0L, -wide), std::pow(10.0L, -wide)) << x;
  }
}

}  // namespace
}  // namespace sd
