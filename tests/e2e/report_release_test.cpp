// The report file is let go as soon as it is written out: while the program
// waits for the last Return, no process holds it open, so a spreadsheet may
// open it, and the file is already complete.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "expected.h"
#include "harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Whether any process of this system has `file` open (Linux: /proc/*/fd).
bool held_open_anywhere(const fs::path& file) {
  std::error_code ec;
  const fs::path target = fs::canonical(file, ec);
  if (ec) return false;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", ec)) {
    std::error_code fd_ec;
    for (const fs::directory_entry& fd : fs::directory_iterator(process.path() / "fd", fd_ec)) {
      std::error_code link_ec;
      if (fs::read_symlink(fd.path(), link_ec) == target) return true;
    }
  }
  return false;
}

TEST(ReportRelease, TheReportIsClosedAndCompleteAtTheClosingWait) {
  SKIP_UNDER_WINE("Wine's server may keep its own descriptors of files a program has closed");
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  ASSERT_TRUE(fs::exists("/proc/self/fd")) << "no /proc to look into";

  bool held = true;
  std::string at_wait;
  RunOptions o;
  o.input = "score.csv\n\n" + std::string(sample::kBlocks);
  o.dialogue = {{text::closing_prompt(), "\n", [&] {
                   held = held_open_anywhere(box.path("score.tbl.txt"));
                   at_wait = box.read_file("score.tbl.txt");
                 }}};
  RunResult r = box.run(o);

  EXPECT_TRUE(RunEndedAs(r, sample::console("score.tbl.txt"), "", 0));
  EXPECT_FALSE(held);
  EXPECT_BYTES(sample::report("score.tbl.txt"), at_wait);
}

}  // namespace
}  // namespace e2e
