// Writes that the system refuses: each ends the run with a failure report
// naming the statement line and the unit, and exit status 2, never 0.
#include <string>
#include <vector>

#include "expected.h"
#include "harness.h"

namespace e2e {
namespace {

// A write past the file size limit: Wine turns the system's refusal into a
// general failure (Windows itself has no such limit).
std::string too_large() { return runs_under_wine() ? "General failure." : "File too large"; }

RunOptions sample_answers() {
  RunOptions o;
  o.input = "score.csv\n\n" + std::string(sample::kBlocks) + "\n";
  return o;
}

// The report file may not grow past 1000 bytes (its full text has 1663): its
// last block is refused. The run must not claim the report was saved.
TEST(RefusedWrite, ReportFileOverTheSizeLimit) {
  constexpr std::size_t kLimit = 1000;
  const std::string report = sample::report("score.tbl.txt");
  ASSERT_GT(report.size(), kLimit);

  Sandbox box;
  box.write_file("score.csv", sample::kData);
  RunOptions o = sample_answers();
  o.file_size_limit = kLimit;
  RunResult r = box.run(o);

  EXPECT_TRUE(r.trouble.empty()) << r.trouble;
  EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
  EXPECT_TRUE(IsFailureReport(r.err, 2, "score.tbl.txt", too_large()));

  // The console shows what came before the failure and never the closing
  // message that names the report as saved.
  const std::string console = sample::console("score.tbl.txt");
  const std::size_t closing_at = console.size() - text::closing("score.tbl.txt").size();
  EXPECT_BYTES(console.substr(0, r.out.size()), r.out);
  EXPECT_LE(r.out.size(), closing_at) << "the console claims the report was saved:\n" << readable(r.out.substr(closing_at));

  // The file holds what fitted under the limit.
  ASSERT_TRUE(box.exists("score.tbl.txt"));
  EXPECT_BYTES(report.substr(0, kLimit), box.read_file("score.tbl.txt"));
}

// Standard output that refuses every byte: the first console line ends the
// run, before any file is opened.
TEST(RefusedWrite, ConsoleOnAFullDeviceOrAClosedPipe) {
  struct Case {
    Output output;
    std::string message;
  };
  const Case cases[] = {
      {Output::full_device, "No space left on device"},
      {Output::closed_pipe, "Broken pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(output_name(c.output));
    Sandbox box;
    box.write_file("score.csv", sample::kData);
    RunOptions o = sample_answers();
    o.output = c.output;
    RunResult r = box.run(o);

    EXPECT_TRUE(r.trouble.empty()) << r.trouble;
    EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
    EXPECT_TRUE(IsFailureReport(r.err, 6, "stdout", c.message));
    EXPECT_EQ(box.names(), std::vector<std::string>{"score.csv"});
  }
}

// Standard output on a regular file that may not grow past its first 300
// bytes (its starting offset lies 300 bytes below the size limit): the
// console's block is refused when it goes out at the end of the run, after
// the report file is complete.
TEST(RefusedWrite, ConsoleOnARegularFileOverTheSizeLimit) {
  constexpr off_t kOffset = 1 << 20;
  constexpr std::size_t kRoom = 300;
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  RunOptions o = sample_answers();
  o.output = Output::file;
  o.output_offset = kOffset;
  o.file_size_limit = kOffset + kRoom;
  RunResult r = box.run(o);

  EXPECT_TRUE(r.trouble.empty()) << r.trouble;
  EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
  EXPECT_TRUE(IsFailureReport(r.err, 6, "stdout", too_large()));
  ASSERT_GE(r.out.size(), static_cast<std::size_t>(kOffset));
  EXPECT_BYTES(sample::console("score.tbl.txt").substr(0, kRoom), r.out.substr(kOffset));
  ASSERT_TRUE(box.exists("score.tbl.txt"));
  EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
}

}  // namespace
}  // namespace e2e
