// Whether the console shows UTF-8, as the user's locale says.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/posix_system.h"

namespace sd {
namespace {

// Sets LC_ALL for one question and puts the environment back.
bool wants_utf8_under(const char* locale) {
  const char* before = std::getenv("LC_ALL");
  const std::string saved = before != nullptr ? before : "";
  ::setenv("LC_ALL", locale, 1);
  const bool utf8 = sys::PosixSystem().console_wants_utf8();
  if (before != nullptr) {
    ::setenv("LC_ALL", saved.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
  return utf8;
}

TEST(ConsoleLocale, CharacterSetOfTheLocale) {
  EXPECT_FALSE(wants_utf8_under("C"));
  EXPECT_FALSE(wants_utf8_under("POSIX"));
  EXPECT_FALSE(wants_utf8_under("no_SUCH.locale"));  // unknown: the program's own code page
  // C.UTF-8 is part of the C library itself (glibc 2.35 and later).
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale on this system";
  std::setlocale(LC_CTYPE, "C");
  EXPECT_TRUE(wants_utf8_under("C.UTF-8"));
}

TEST(ConsoleLocale, ProgramLocaleIsPutBack) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  wants_utf8_under("C.UTF-8");
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

}  // namespace
}  // namespace sd
