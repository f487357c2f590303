// Opening the data file and the report file: the failures that end the run
// with a failure report and exit status 2, and the fallbacks that let a run
// go on with less access.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "expected.h"
#include "harness.h"

namespace e2e {
namespace {

// Permission bits stop the program only when it does not run as root.
#define REQUIRE_PERMISSION_BITS()                        \
  do {                                                   \
    std::string why;                                     \
    if (!permission_bits_apply(&why)) GTEST_SKIP() << why; \
  } while (false)

RunResult run_with_name(Sandbox& box, const std::string& answer, bool unprivileged = false) {
  RunOptions o;
  o.input = answer + "\n\n" + std::string(sample::kBlocks) + "\n";
  o.unprivileged = unprivileged;
  return box.run(o);
}

mode_t mode_of(const Sandbox& box, std::string_view name) {
  struct stat st {};
  if (::lstat(box.path(name).c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(DataFileOpen, MissingFileEndsTheRunBeforeTheReportIsCreated) {
  struct Case {
    std::string answer;
    std::string shown_name;  // the name as the message gives it
  };
  const Case cases[] = {
      {"x.csv", "x.csv"},
      {"score.csv   ", "score.csv"},  // trailing blanks are no part of a file name
      {"  score.csv", "  score.csv"},  // leading blanks are
      {"nofile.csv" + std::string(246, ' ') + "tail", "nofile.csv"},  // cut at 256 bytes
      {"nodir/x.csv", "nodir/x.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    Sandbox box;
    box.write_file("score", sample::kData);  // a near miss that must not be opened
    RunResult r = run_with_name(box, c.answer);

    EXPECT_TRUE(RunEndedAs(r, text::opening(),
                           failure_report(51, 1, "", "File '" + c.shown_name + "' does not exist"), 2));
    EXPECT_EQ(box.names(), std::vector<std::string>{"score"});
  }
}

TEST(DataFileOpen, DirectoryIsRefused) {
  Sandbox box;
  box.make_dir("d.x");
  RunResult r = run_with_name(box, "d.x");

  EXPECT_TRUE(RunEndedAs(r, text::opening(), failure_report(51, 1, "", "'d.x' is a directory"), 2));
  EXPECT_EQ(box.names(), std::vector<std::string>{"d.x"});
}

TEST(DataFileOpen, UnreadableFileIsRefused) {
  REQUIRE_PERMISSION_BITS();
  Sandbox box;
  box.write_file("score.csv", sample::kData, 0);
  RunResult r = run_with_name(box, "score.csv", true);

  EXPECT_TRUE(RunEndedAs(r, text::opening(),
                         failure_report(51, 1, "", "Permission denied trying to open file 'score.csv'"), 2));
  EXPECT_EQ(box.names(), std::vector<std::string>{"score.csv"});
}

// A data file that may be read but not written is opened for reading only
// and loads normally.
TEST(DataFileOpen, ReadOnlyFileLoads) {
  REQUIRE_PERMISSION_BITS();
  Sandbox box;
  box.write_file("score.csv", sample::kData, 0444);
  RunResult r = run_with_name(box, "score.csv", true);

  EXPECT_TRUE(RunEndedAs(r, sample::console("score.tbl.txt"), "", 0));
  ASSERT_TRUE(box.exists("score.tbl.txt"));
  EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
}

// 256 bytes with no trailing blank: longer than any file name the system
// takes, so the open fails with the system's own description.
TEST(DataFileOpen, NameTooLongForTheSystem) {
  Sandbox box;
  RunResult r = run_with_name(box, "a." + std::string(254, 'b'));

  EXPECT_TRUE(RunEndedAs(r, text::opening(), failure_report(51, 1, "", "File name too long"), 2));
  EXPECT_TRUE(box.names().empty());
}

// «x.tbl.txt» names its own report file: the report open finds the data file
// connected and refuses it, leaving the data untouched.
TEST(ReportFileOpen, SameFileAsTheDataFileIsRefused) {
  Sandbox box;
  box.write_file("x.tbl.txt", sample::kData);
  RunResult r = run_with_name(box, "x.tbl.txt");

  EXPECT_TRUE(RunEndedAs(r, text::opening(), failure_report(54, 2, "", "File already opened in another unit"), 2));
  EXPECT_EQ(box.names(), std::vector<std::string>{"x.tbl.txt"});
  EXPECT_BYTES(sample::kData, box.read_file("x.tbl.txt"));
}

// The first dot at byte 249: the data file name (252 bytes) can be opened,
// the report file name (256 bytes) is too long for the system.
TEST(ReportFileOpen, NameTooLongForTheSystem) {
  Sandbox box;
  const std::string data = std::string(248, 'a') + ".csv";
  box.write_file(data, sample::kData);
  RunResult r = run_with_name(box, data);

  EXPECT_TRUE(RunEndedAs(r, text::opening(), failure_report(54, 2, "", "File name too long"), 2));
  EXPECT_EQ(box.names(), std::vector<std::string>{data});
}

TEST(ReportFileOpen, FileThatCannotBeCreatedIsRefused) {
  REQUIRE_PERMISSION_BITS();
  Sandbox box;
  box.make_dir("ro");
  box.write_file("ro/score.csv", sample::kData);
  ::chmod(box.path("ro").c_str(), 0555);
  RunResult r = run_with_name(box, "ro/score.csv", true);

  EXPECT_TRUE(RunEndedAs(r, text::opening(),
                         failure_report(54, 2, "", "Permission denied trying to open file 'ro/score.tbl.txt'"), 2));
  EXPECT_FALSE(box.exists("ro/score.tbl.txt"));
}

// A report file that may only be read is opened for reading; the first
// report line then ends the run and the file keeps its old content.
TEST(ReportFileOpen, ReadOnlyFileEndsTheRunAtTheFirstReportLine) {
  REQUIRE_PERMISSION_BITS();
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  const std::string old = "an old report\r\n";
  box.write_file("score.tbl.txt", old, 0444);
  RunResult r = run_with_name(box, "score.csv", true);

  EXPECT_TRUE(RunEndedAs(r, text::opening() + text::announcement("score.tbl.txt"),
                         failure_report(60, 2, "score.tbl.txt", "Cannot write to file opened for READ"), 2));
  EXPECT_EQ(box.names(), (std::vector<std::string>{"score.csv", "score.tbl.txt"}));
  EXPECT_BYTES(old, box.read_file("score.tbl.txt"));
  EXPECT_EQ(mode_of(box, "score.tbl.txt"), 0444u);
}

// A report file that may be written but not read is opened for writing only
// and written normally.
TEST(ReportFileOpen, WriteOnlyFileIsWritten) {
  REQUIRE_PERMISSION_BITS();
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  box.write_file("score.tbl.txt", std::string(20000, 'o'), 0222);
  RunResult r = run_with_name(box, "score.csv", true);

  EXPECT_TRUE(RunEndedAs(r, sample::console("score.tbl.txt"), "", 0));
  ::chmod(box.path("score.tbl.txt").c_str(), 0644);
  EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
}

// A new report file gets its permissions from the umask, like the files of
// any other program (a colleague may read it on a shared machine).
TEST(ReportFileOpen, NewFileTakesItsPermissionsFromTheUmask) {
  SKIP_UNDER_WINE("Windows has no umask; a new file takes the access rights of its folder, and Wine gives it 0644");
  const mode_t cases[][2] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}};
  for (const auto& [mask, expected] : cases) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    Sandbox box;
    box.write_file("score.csv", sample::kData);
    const mode_t saved = ::umask(mask);  // the program inherits it
    RunResult r = run_with_name(box, "score.csv");
    ::umask(saved);

    EXPECT_TRUE(RunEndedAs(r, sample::console("score.tbl.txt"), "", 0));
    EXPECT_EQ(mode_of(box, "score.tbl.txt"), expected);
  }
}

}  // namespace
}  // namespace e2e
