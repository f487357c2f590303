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

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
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

// How a run that was sent a signal ended, and what it said.
struct SignalledRun {
  int wait_status = 0;
  std::string out;
  std::string err;
};

// True when the folder holds a name the program gives its temporary files.
// Names alone: reading the files between looks would let the run outpace them.
bool holds_temporary_name(const Sandbox& box) {
  for (const std::string& name : box.names())
    if (name.starts_with(".sd-")) return true;
  return false;
}

// Starts the program in `box` with `args` as a shell starts it and sends it
// `signal_number` as soon as a temporary file appears; a run that ends before
// one is seen is sent nothing. The three interruption signals start at their
// defaults: a runner started in the background may ignore SIGINT, and the
// program rightly keeps an ignored signal ignored. Returns once it has ended.
SignalledRun signal_at_first_temporary_file(const Sandbox& box, std::vector<std::string> args,
                                            int signal_number) {
  Sandbox elsewhere;  // its standard output and error, out of the folder it writes in
  const std::string out_path = elsewhere.path("out").string();
  const std::string err_path = elsewhere.path("err").string();
  std::string program = SD_PROGRAM;
  std::vector<char*> argv = {program.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, box.dir().c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t interruptions;
  sigemptyset(&interruptions);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interruptions, s);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &interruptions);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, SD_PROGRAM, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "posix_spawn: " << std::strerror(spawned);
    return {};
  }

  SignalledRun run;
  // A run that hangs is sent the signal all the same, so that the test ends.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const pid_t ended = ::waitpid(pid, &run.wait_status, WNOHANG);
    if (ended == pid) break;
    if (ended == -1) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      break;
    }
    if (holds_temporary_name(box) || std::chrono::steady_clock::now() > give_up) {
      ::kill(pid, signal_number);  // harmless if it has just ended: it is not reaped yet
      if (::waitpid(pid, &run.wait_status, 0) != pid) ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  run.out = elsewhere.read_file("out");
  run.err = elsewhere.read_file("err");
  return run;
}

std::vector<std::string> names_of(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

// Interrupted while it writes (many small classes keep it writing long after
// its first temporary file appears), the run ends by that signal, with no
// temporary file left, its data files as they were and each report either the
// older one or the whole new one. The signal may still come too late; then
// the run has simply finished, every report whole.
TEST_F(NothingLost, AnInterruptedRunLeavesNoTemporaryFile) {
  SKIP_UNDER_WINE("POSIX signals");
  constexpr int kClasses = 100;
  const std::pair<int, const char*> signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& [signal_number, signal_name] : signals) {
    SCOPED_TRACE(signal_name);
    Sandbox box;
    std::vector<std::string> args = {"-b", "5"};
    std::map<std::string, std::string> new_reports;
    std::string whole_out;
    for (int i = 0; i < kClasses; ++i) {
      const std::string stem = (i < 10 ? "c0" : "c") + std::to_string(i);
      box.write_file(stem + ".csv", kClass);
      box.write_file(stem + ".tbl.txt", kOldReport);
      args.push_back(stem + ".csv");
      new_reports[stem + ".tbl.txt"] = sample::report(stem + ".tbl.txt");
      whole_out += stem + S(".tbl.txt: 受験者数 5, エラー/欠席 0, 平均点 60.00, 標準偏差 20.00\n"_sj);
    }
    const std::map<std::string, std::string> before = box.files();

    const SignalledRun run = signal_at_first_temporary_file(box, args, signal_number);

    const std::map<std::string, std::string> after = box.files();
    EXPECT_EQ(names_of(after), names_of(before));  // nothing gone, no temporary file, nothing else
    EXPECT_BYTES("", run.err);
    const bool interrupted = WIFSIGNALED(run.wait_status);
    if (interrupted) {
      EXPECT_EQ(WTERMSIG(run.wait_status), signal_number);
      // What it had said is the beginning of what a whole run says.
      EXPECT_BYTES(whole_out.substr(0, run.out.size()), run.out);
    } else {
      ASSERT_TRUE(WIFEXITED(run.wait_status)) << "wait status " << run.wait_status;
      EXPECT_EQ(WEXITSTATUS(run.wait_status), 0);
      EXPECT_BYTES(whole_out, run.out);
    }
    for (const auto& [name, bytes] : after) {
      const auto report = new_reports.find(name);
      if (report == new_reports.end()) {
        const auto older = before.find(name);
        if (older != before.end()) {
          EXPECT_BYTES(older->second, bytes) << name;
        }
      } else if (!interrupted || bytes != kOldReport) {
        EXPECT_BYTES(report->second, bytes) << name;  // a whole new report, never a part
      }
    }
  }
}

}  // namespace
}  // namespace e2e
