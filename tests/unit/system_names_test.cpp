// Names in the system's own spelling (command-line arguments): shown in code
// page 932, opened as they are spelled and in no other spelling.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "platform/platform.h"
#include "platform/posix_system.h"

namespace sd::sys {
namespace {

TEST(SystemNames, ShownInCodePage932WhereTheyHaveAForm) {
  struct Case {
    std::string spelled;
    std::string shown;
  };
  const Case cases[] = {
      {"score.csv", "score.csv"},
      {"3年1組.csv", std::string("3年1組.csv"_sj)},
      {"ｱｲｳ.csv", "\xb1\xb2\xb3.csv"},
      {"café.csv", "caf?.csv"},    // no form: a question mark, no look-alike
      {"a😀b.csv", "a?b.csv"},
      {"\x93\xbe.csv", "\x93\xbe.csv"},  // no UTF-8: the name was never spelled for showing
      {"a\xff.csv", "a\xff.csv"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_name({c.spelled}), c.shown) << testing::PrintToString(c.spelled);
}

TEST(SystemNames, CommandLineNamesAreTheArgumentsAfterTheProgram) {
  char program[] = "score-dist", first[] = "得点.csv", second[] = "\x93\xbe.csv";
  char* argv[] = {program, first, second, nullptr};
  std::vector<SystemName> names = command_line_names(3, argv);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].spelled, "得点.csv");
  EXPECT_EQ(names[1].spelled, "\x93\xbe.csv");
}

TEST(SystemNames, OpenedAsSpelledAndInNoOtherSpelling) {
  char dir_template[] = "/tmp/system-names-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  // Only the code page 932 spelling of 得点.csv exists.
  const std::string by_bytes = dir + "/" + std::string("得点.csv"_sj);
  int made = ::open(by_bytes.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(made, 0);
  ::close(made);

  PosixSystem system;
  Handle handle = 0;
  Error error;
  EXPECT_FALSE(system.open_system_name({dir + "/得点.csv"}, Access::read, false, handle, error));
  EXPECT_EQ(kind_of(error), ErrorKind::not_found);
  EXPECT_FALSE(system.open_system_name({dir + std::string("/x\0y.csv", 8)}, Access::read, false, handle, error));

  ASSERT_TRUE(system.open_system_name({by_bytes}, Access::read, false, handle, error)) << describe(error);
  EXPECT_TRUE(system.names_same_system_file({by_bytes}, handle));
  EXPECT_FALSE(system.names_same_system_file({dir + "/得点.csv"}, handle));
  system.close_file(handle, error);

  ::unlink(by_bytes.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace sd::sys
