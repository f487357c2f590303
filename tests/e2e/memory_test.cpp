// Memory that runs out: the command-line mode run with its address space
// limited, from too little for a large class's files to enough. Each run
// ends with status 0 and every file, or status 1 and one message a column
// that says memory ran out; never with a signal, never with a temporary file
// left, and an older report is as it was or replaced whole.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include "command_line_run.h"
#include "encoding/cp932.h"
#include "expected.h"
#include "harness.h"

#if defined(__SANITIZE_ADDRESS__)
#define SD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define SD_SANITIZED 1
#endif
#endif

namespace e2e {
namespace {

using sd::operator""_sj;

// A class as large as a data file may hold, with long names kept for the
// per-student file.
[[maybe_unused]] std::string large_class() {
  std::string data = S("番号,氏名,得点\n"_sj);
  for (int i = 1; i <= 9999; ++i)
    data += std::to_string(i) + "," + std::string(200, 'x') + "," + std::to_string(i % 101) + "\n";
  return data;
}

class MemoryRunsOut : public CodePage932Console {};

TEST_F(MemoryRunsOut, ALargeClassFailsWithAMessageAndLeavesNoTemporaryFile) {
#ifdef SD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve address space far beyond any limit a run could be given";
#else
  const std::string data = large_class();
  const std::string older = "an older report\r\n";
  const std::string out_of_memory = S("メモリが足りません"_sj);
  std::size_t failed_for_memory = 0;
  // From too little for the files to enough for all of them (MiB).
  for (rlim_t mebibytes : {16, 20, 24, 32, 40, 48, 64, 128}) {
    SCOPED_TRACE(std::to_string(mebibytes) + " MiB");
    Sandbox box;
    box.write_file("big.csv", data);
    box.write_file("big.tbl.txt", older);
    RunOptions o;
    o.args = {"--students", "--frequency", "-b", "100000", "big.csv"};
    o.memory_limit = mebibytes << 20;
    const RunResult r = box.run(o);
    ASSERT_TRUE(r.exited) << describe_end(r);
    for (const std::string& name : box.names()) EXPECT_EQ(name.find(".sd-"), std::string::npos) << name;
    if (r.status == 0) {
      EXPECT_EQ(box.names(), (std::vector<std::string>{"big.csv", "big.dosu.txt", "big.kojin.txt", "big.tbl.txt"}));
      EXPECT_NE(box.read_file("big.tbl.txt"), older);
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.err.starts_with("score-dist: ")) << r.err;
    EXPECT_NE(r.err.find(out_of_memory), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
    EXPECT_EQ(box.names(), (std::vector<std::string>{"big.csv", "big.tbl.txt"}));
    EXPECT_BYTES(older, box.read_file("big.tbl.txt"));
    ++failed_for_memory;
  }
  EXPECT_GT(failed_for_memory, 0u) << "no limit was tight enough to fail a run";
#endif
}

}  // namespace
}  // namespace e2e
