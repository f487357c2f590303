// The command-line mode plans every file it will write before it reads or
// writes any: a slip of the keyboard, colliding names, special files and
// faults end with a message and a non-zero status, and every file that was
// there before is left byte for byte as it was, with no temporary file left.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "command_line_run.h"
#include "expected.h"
#include "harness.h"
#include "encoding/cp932.h"

extern char** environ;

namespace e2e {
namespace {

using sd::operator""_sj;
namespace fs = std::filesystem;

class NothingLost : public CodePage932Console {};

const std::string kClass = std::string(sample::kData);
const std::string kOtherClass = "70\n80\n90\n";
const std::string kOldReport = "an older report\r\n";
const std::string kOldTable = S("データファイル\t得点分布ファイル\t受験者数\r\nold\r\n"_sj);

bool any_temporary_file(const Sandbox& box) {
  for (const auto& [name, bytes] : box.files())
    if (name.find(".sd-") != std::string::npos) return true;
  return false;
}

// Every file that was there before the run is there after it, unchanged.
void expect_unchanged(const std::map<std::string, std::string>& before, const Sandbox& box) {
  const std::map<std::string, std::string> after = box.files();
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    ASSERT_NE(found, after.end()) << name << " is gone";
    EXPECT_BYTES(bytes, found->second) << name;
  }
  EXPECT_FALSE(any_temporary_file(box));
}

struct Case {
  const char* what;
  std::function<void(Sandbox&)> setup;
  std::vector<std::string> args;
  int status;
  std::string err;  // the first line of standard error, exactly
  std::vector<std::string> written;  // files the run writes (all else stays as it was)
};

TEST_F(NothingLost, SlipsAndCollisionsStopWithAMessage) {
  const auto classes = [](Sandbox& box) {
    box.write_file("1A.csv", kClass);
    box.write_file("1B.csv", kOtherClass);
    box.write_file("1C.csv", kClass);
    box.write_file("1A.tbl.txt", kOldReport);
    box.write_file("y.txt", kOldTable);
  };
  const Case cases[] = {
      {"a table's name forgotten before a glob", classes, {"--summary", "1A.csv", "1B.csv", "1C.csv"}, 2,
       S("score-dist: 集計表の名前 1A.csv はこのプログラムが書いたファイルではないので、何も書き出しません\n"_sj), {}},
      {"a page's name forgotten", classes, {"--html", "1A.csv", "1B.csv"}, 2,
       S("score-dist: HTML ファイルの名前 1A.csv はこのプログラムが書いたファイルではないので、何も書き出しません\n"_sj), {}},
      {"a block count forgotten", classes, {"-b", "1A.csv", "1B.csv"}, 2,
       S("score-dist: -b の分割数は 3 から 100000 までの整数で指定します: 1A.csv\n"_sj), {}},
      {"a block count beyond any report", classes, {"-b", "2147483648", "1A.csv"}, 2,
       S("score-dist: -b の分割数は 3 から 100000 までの整数で指定します: 2147483648\n"_sj), {}},
      {"a letter O for a zero", classes, {"-b", "2O", "1A.csv"}, 2,
       S("score-dist: -b の分割数は 3 から 100000 までの整数で指定します: 2O\n"_sj), {}},
      {"a range of one number", classes, {"-r", "5", "1A.csv"}, 2,
       S("score-dist: -r の得点幅は 0,100 のように最小値と最大値の2つの数で指定します: 5\n"_sj), {}},
      {"the table named as a report, spelled otherwise", classes, {"--summary", "./1A.tbl.txt", "1A.csv"}, 2,
       S("score-dist: 集計表の名前 ./1A.tbl.txt がデータファイル 1A.csv の得点分布ファイルと同じなので、何も書き出しません\n"_sj), {}},
      {"the page named as the table", classes, {"--summary", "y.txt", "--html", "./y.txt", "1A.csv"}, 2,
       S("score-dist: HTML ファイルの名前 ./y.txt が集計表と同じなので、何も書き出しません\n"_sj), {}},
      {"the page named as a per-student file", classes, {"--students", "--html", "1A.kojin.txt", "1A.csv"}, 2,
       S("score-dist: HTML ファイルの名前 1A.kojin.txt がデータファイル 1A.csv の個人別ファイルと同じなので、何も書き出しません\n"_sj), {}},
      {"the table named as a data file through a folder",
       [&](Sandbox& box) {
         classes(box);
         box.make_dir("sub");
       },
       {"--summary", "sub/../1B.csv", "1A.csv"}, 2,
       S("score-dist: 集計表の名前 sub/../1B.csv はこのプログラムが書いたファイルではないので、何も書き出しません\n"_sj), {}},
      {"the table named as a data file given too", classes, {"--summary", "./1B.csv", "1A.csv", "1B.csv"}, 2,
       S("score-dist: 集計表の名前 ./1B.csv がデータファイル 1B.csv と同じなので、何も書き出しません\n"_sj), {}},
      {"the table is a FIFO",
       [&](Sandbox& box) {
         classes(box);
         ::mkfifo(box.path("fifo").c_str(), 0644);
       },
       {"--summary", "fifo", "1A.csv"}, 2,
       S("score-dist: 集計表の名前 fifo は通常のファイルではないので、何も書き出しません\n"_sj), {}},
      {"the table is a link to standard output",
       [&](Sandbox& box) {
         classes(box);
         fs::create_symlink("/proc/self/fd/1", box.path("out.txt"));
       },
       {"--summary", "out.txt", "1A.csv"}, 2,
       S("score-dist: 集計表の名前 out.txt は通常のファイルではないので、何も書き出しません\n"_sj), {}},
      {"the table is a folder",
       [&](Sandbox& box) {
         classes(box);
         box.make_dir("all.txt");
       },
       {"--summary", "all.txt", "1A.csv"}, 2,
       S("score-dist: 集計表の名前 all.txt はフォルダなので、何も書き出しません\n"_sj), {}},
      {"two reports of one name (first-dot rule)",
       [&](Sandbox& box) {
         classes(box);
         box.write_file("3A.2023.csv", kClass);
         box.write_file("3A.2024.csv", kOtherClass);
       },
       {"--summary", "y.txt", "3A.2023.csv", "3A.2024.csv"}, 1,
       S("score-dist: 3A.2024.csv: 得点分布ファイル 3A.tbl.txt が先に指定したデータファイル 3A.2023.csv の得点分布ファイルと同じなので、書き出しません\n"_sj),
       {"3A.tbl.txt", "y.txt"}},
      {"a folder given as a data file",
       [&](Sandbox& box) {
         classes(box);
         box.make_dir("old.csv");
       },
       {"old.csv", "1B.csv"}, 1, S("score-dist: old.csv: フォルダです\n"_sj), {"1B.tbl.txt"}},
      {"the per-student file's name is a folder",
       [&](Sandbox& box) {
         classes(box);
         box.make_dir("1A.kojin.txt");
       },
       {"--students", "1A.csv"}, 1,
       S("score-dist: 1A.csv: 個人別ファイル 1A.kojin.txt はフォルダなので、書き出しません\n"_sj), {}},
      {"no data file written: the table stays", classes, {"--summary", "y.txt", "missing.csv"}, 1,
       S("score-dist: missing.csv: ファイルがありません\n"_sj), {}},
      {"a read error in the middle of the data",
       [&](Sandbox& box) {
         classes(box);
         fs::create_symlink("/proc/self/mem", box.path("mem.csv"));
       },
       {"mem.csv", "1B.csv"}, 1, S("score-dist: mem.csv: 読めません: Input/output error\n"_sj), {"1B.tbl.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    c.setup(box);
    std::map<std::string, std::string> before = box.files();
    for (const std::string& name : c.written) before.erase(name);
    const RunResult r = run_args(box, c.args);
    EXPECT_TRUE(r.exited) << describe_end(r);
    EXPECT_EQ(r.status, c.status) << readable(r.err);
    EXPECT_BYTES(c.err, r.err.substr(0, r.err.find('\n') + 1));
    expect_unchanged(before, box);
    for (const std::string& name : c.written) EXPECT_TRUE(box.exists(name)) << name;
  }
}

TEST_F(NothingLost, AFileGivenTwiceIsDoneAndPooledOnce) {
  SKIP_UNDER_WINE("a symbolic link");
  Sandbox box;
  box.write_file("a.csv", kClass);
  fs::create_symlink("a.csv", box.path("link.csv"));
  const RunResult r = run_args(box, {"--summary", "y.txt", "a.csv", "./link.csv"});
  ASSERT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  EXPECT_BYTES(S("score-dist: ./link.csv: データファイル a.csv と同じファイルなので、1度だけ読みます\n"_sj), r.err);
  const std::string table = box.read_file("y.txt");
  EXPECT_NE(table.find(S("全体\t\t5\t"_sj)), std::string::npos) << readable(table);
}

TEST_F(NothingLost, ControlCharactersInNamesAreShownAsEscapes) {
  SKIP_UNDER_WINE("control characters in file names");
  Sandbox box;
  box.write_file("a\tb.csv", kClass);
  box.write_file("c\nd.csv", kClass);
  const RunResult r = run_args(box, {"--summary", "y.txt", "a\tb.csv", "c\nd.csv"});
  ASSERT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  EXPECT_EQ(r.out.find('\t'), std::string::npos);
  EXPECT_NE(r.out.find("a\\tb.tbl.txt: "), std::string::npos) << readable(r.out);
  EXPECT_NE(r.out.find("c\\nd.tbl.txt: "), std::string::npos) << readable(r.out);
  const std::string table = box.read_file("y.txt");
  EXPECT_NE(table.find("\r\na\\tb.csv\ta\\tb.tbl.txt\t5\t"), std::string::npos) << readable(table);
  EXPECT_NE(table.find("\r\nc\\nd.csv\tc\\nd.tbl.txt\t5\t"), std::string::npos) << readable(table);
}

TEST_F(NothingLost, ALongNameTheSystemTakesIsWritten) {
  Sandbox box;
  const std::string name = std::string(240, 'n') + ".csv";
  box.write_file(name, kClass);
  const RunResult r = run_args(box, {name});
  ASSERT_TRUE(r.exited && r.status == 0) << describe_end(r) << readable(r.err);
  EXPECT_TRUE(box.exists(std::string(240, 'n') + ".tbl.txt"));
}

TEST_F(NothingLost, ASizeLimitFailsTheFileWithItsReason) {
  Sandbox box;
  box.write_file("1A.csv", kClass);
  box.write_file("1A.tbl.txt", kOldReport);
  const std::map<std::string, std::string> before = box.files();
  RunOptions o;
  o.args = {"1A.csv"};
  o.file_size_limit = 100;
  const RunResult r = box.run(o);
  ASSERT_TRUE(r.exited) << describe_end(r);
  EXPECT_EQ(r.status, 1);
  EXPECT_BYTES(S("score-dist: 1A.csv: 得点分布ファイルを書き出せません: File too large\n"_sj), r.err);
  expect_unchanged(before, box);
}

// A folder that refuses new files: neither file of the data file can be
// begun, the message says why, and the older report stays.
TEST_F(NothingLost, AFolderThatRefusesNewFilesKeepsTheOlderReport) {
  std::string why;
  if (!permission_bits_apply(&why)) GTEST_SKIP() << why;
  Sandbox box;
  box.make_dir("class");
  box.write_file("class/1A.csv", kClass);
  box.write_file("class/1A.tbl.txt", kOldReport, 0666);
  ::chmod(box.path("class").c_str(), 0555);
  const std::map<std::string, std::string> before = box.files();
  RunOptions o;
  o.args = {"--students", "class/1A.csv"};
  o.unprivileged = true;
  const RunResult r = box.run(o);
  ::chmod(box.path("class").c_str(), 0755);
  ASSERT_TRUE(r.exited) << describe_end(r);
  EXPECT_EQ(r.status, 1);
  EXPECT_BYTES(S("score-dist: class/1A.csv: 得点分布ファイルを書き出す許可がないか、フォルダに新しいファイルを作る許可がありません: Permission denied\n"_sj),
               r.err);
  expect_unchanged(before, box);
}

TEST_F(NothingLost, AReadOnlyReportIsRefusedAndAReplacedOneKeepsItsPermissions) {
  std::string why;
  if (!permission_bits_apply(&why)) GTEST_SKIP() << why;
  Sandbox box;
  box.write_file("1A.csv", kClass);
  box.write_file("1A.tbl.txt", kOldReport, 0444);
  box.write_file("1B.csv", kClass);
  box.write_file("1B.tbl.txt", kOldReport, 0640);
  ::chmod(box.dir().c_str(), 0777);
  RunOptions o;
  o.args = {"1A.csv", "1B.csv"};
  o.unprivileged = true;
  const RunResult r = box.run(o);
  ASSERT_TRUE(r.exited) << describe_end(r);
  EXPECT_EQ(r.status, 1);
  EXPECT_BYTES(S("score-dist: 1A.csv: 得点分布ファイルを書き出す許可がないか、フォルダに新しいファイルを作る許可がありません: Permission denied\n"_sj),
               r.err);
  EXPECT_BYTES(kOldReport, box.read_file("1A.tbl.txt"));
  EXPECT_NE(box.read_file("1B.tbl.txt"), kOldReport);
  struct stat st {};
  ASSERT_EQ(::stat(box.path("1B.tbl.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(any_temporary_file(box));
}

// Started as a shell starts it, interrupted while it writes: the signal ends
// it, no temporary file stays, and the older reports are as they were.
TEST_F(NothingLost, AnInterruptedRunLeavesNoTemporaryFile) {
  SKIP_UNDER_WINE("POSIX signals");
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    Sandbox box;
    std::vector<std::string> args = {SD_PROGRAM, "-b", "100000"};
    for (int i = 0; i < 40; ++i) {
      const std::string stem = std::string("c").append(std::to_string(i));
      box.write_file(stem + ".csv", kClass);
      box.write_file(stem + ".tbl.txt", kOldReport);
      args.push_back(stem + ".csv");
    }
    const std::map<std::string, std::string> before = box.files();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, box.dir().c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, SD_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Wait until it writes a temporary file, then interrupt it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!any_temporary_file(box) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_FALSE(any_temporary_file(box));
    for (const auto& [name, bytes] : box.files()) {
      if (before.count(name) == 0) continue;
      if (name.ends_with(".tbl.txt") && bytes != kOldReport) {
        EXPECT_NE(bytes.find("\r\n"), std::string::npos);  // a complete new report, never a part
      } else {
        EXPECT_BYTES(before.at(name), bytes) << name;
      }
    }
  }
}

}  // namespace
}  // namespace e2e
