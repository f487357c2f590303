// The program's table of layouts: every layout the program writes with is
// well formed, and each is listed once under a name of its own.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "output/report/program_layouts.h"
#include "layout/record_layout.h"

namespace sd {
namespace {

TEST(ProgramLayouts, EveryLayoutIsWellFormed) {
  ASSERT_FALSE(program_layouts().empty());
  for (const ProgramLayout& entry : program_layouts()) {
    Layout layout(entry.text);
    EXPECT_TRUE(layout.well_formed()) << entry.name << ": " << layout.fault_report();
  }
}

TEST(ProgramLayouts, NamesAndTextsAreEachListedOnce) {
  std::set<std::string_view> names, texts;
  for (const ProgramLayout& entry : program_layouts()) {
    EXPECT_FALSE(entry.name.empty());
    EXPECT_TRUE(names.insert(entry.name).second) << "name listed twice: " << entry.name;
    EXPECT_TRUE(texts.insert(entry.text).second) << "text listed twice: " << entry.name;
  }
}

}  // namespace
}  // namespace sd
