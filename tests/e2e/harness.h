// Runs the built score-dist as a process in a fresh directory, with the
// command-line arguments a test gives, and captures what it leaves behind:
// the exact bytes of standard output and standard error, the exit status, its
// peak memory and the files in the directory.
//
// Standard output can be a pipe, a regular file, a pseudo-terminal, the full
// device, a pipe nobody reads or not open at all; standard input and standard
// error can be left not open too. Answers are either given all at once (the
// input then ends) or played like a user: each one is typed only after the
// program shows that it waits for it (its prompt has appeared on the console,
// or, with standard output on a regular file, the program sits in a read of
// its input with everything typed so far taken).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

enum class Output {
  pipe,         // a pipe that the harness drains
  file,         // a regular file outside the working directory
  terminal,     // a pseudo-terminal in raw mode: no echo, no output processing
  full_device,  // /dev/full: every write is refused with ENOSPC
  closed_pipe,  // a pipe whose reading end is already closed
  not_open,     // no descriptor 1 at all
};

const char* output_name(Output o);
inline void PrintTo(Output o, std::ostream* os) { *os << output_name(o); }

// Gives the next piece of a long stream in `piece`; false once there is no more.
using Pieces = std::function<bool(std::string& piece)>;

// One answer of the dialogue.
struct Exchange {
  std::string prompt;  // bytes that must have appeared on the console before typing
  std::string answer;  // typed as given (the Return included)
  // Called while the program waits for this answer, before it is typed.
  std::function<void()> at_wait = {};
  // With Output::pipe: the reader of standard output goes away before the
  // answer is typed (and no later prompt can be seen).
  bool close_output = false;
};

struct RunOptions {
  std::vector<std::string> args;  // command-line arguments, after the program's name
  Output output = Output::pipe;
  bool input_open = true;  // false: no descriptor 0 at all (nothing can be typed)
  bool error_open = true;  // false: no descriptor 2 at all
  std::string input;               // typed ahead, before any prompt
  Pieces more_input;               // typed after `input`, a piece at a time: input of any size
  std::vector<Exchange> dialogue;  // played after `input` and `more_input`, in order
  // Close standard input once everything has been typed, so the program
  // meets the end of its input. Not possible on a terminal.
  bool end_input = true;
  std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE in the child, SIGXFSZ at its default
  std::optional<rlim_t> memory_limit;     // RLIMIT_AS in the child: the bytes of address space it may take
  // With Output::file: the program's first byte lands at this offset, as if
  // the file already held that many bytes (zeros in the captured output).
  off_t output_offset = 0;
  bool unprivileged = false;              // run as "nobody" when the tests run as root
};

struct RunResult {
  std::string out;  // standard output, whatever it was connected to
  std::string err;  // standard error
  bool exited = false;
  int status = -1;  // exit status when `exited`
  int signal = 0;   // the signal that ended the process otherwise
  // What the harness itself ran into: a prompt that never came, a program
  // that never ended. Empty when the run was clean.
  std::string trouble;
  // For standard output on a regular file: its bytes at each wait.
  std::vector<std::string> out_file_at_waits;
  long peak_rss_kb = 0;  // the most memory the process held (under Wine: Wine's)
};

// A readable description of how the process ended.
std::string describe_end(const RunResult& r);

// A fresh, empty working directory, removed with everything in it when the
// sandbox goes.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // Names are relative to the working directory and may lead into its subdirectories.
  std::filesystem::path path(std::string_view name) const;

  void write_file(std::string_view name, std::string_view bytes, mode_t mode = 0644);
  void make_dir(std::string_view name);  // with any directories on its path that are missing
  std::string read_file(std::string_view name) const;
  bool exists(std::string_view name) const;
  // Names of all entries of the working directory, sorted.
  std::vector<std::string> names() const;
  // Every regular file under the working directory, by its path from there
  // ("out/a.txt"), and its bytes.
  std::map<std::string, std::string> files() const;

  RunResult run(const RunOptions& options);

 private:
  std::filesystem::path root_;  // holds dir_ and the harness's own files
  std::filesystem::path dir_;   // the program's working directory
};

// True when the program under test is a Windows build run under Wine
// (SD_PROGRAM_RUNNER): what Wine cannot show is skipped, with the reason.
bool runs_under_wine();
// Why runs on a terminal are not tried under Wine.
inline constexpr const char* kWineHasNoTerminal =
    "Wine puts a console of its own between the program and a terminal, and turns its text from code page 932";

// True when `unprivileged` runs really lack the rights of the file owner
// mode bits deny: either the tests do not run as root, or the harness can
// switch the child to "nobody". `why` says why not otherwise.
bool permission_bits_apply(std::string* why);

// The failure report of a run-ending input/output failure, as it must appear
// on standard error.
std::string failure_report(int statement_number, int unit, std::string_view file, std::string_view message);

// True when `err` is exactly the failure report for `unit`, `file` and
// `message` with some positive statement line (for the calls whose line the
// program may choose freely).
::testing::AssertionResult IsFailureReport(std::string_view err, int unit, std::string_view file,
                                           std::string_view message);

// Byte-exact comparison; on a mismatch, the message shows where the two
// differ, with both sides converted from code page 932 to UTF-8 and line
// ends made visible.
::testing::AssertionResult SameBytes(const char* expected_expr, const char* actual_expr, std::string_view expected,
                                     std::string_view actual);

// The same, for a run: exact stdout, stderr and exit status, and a clean run.
::testing::AssertionResult RunEndedAs(const RunResult& r, std::string_view out, std::string_view err, int status);

// Readable form of code page 932 bytes: UTF-8, with CR, LF, TAB and other
// control bytes shown as escapes and undecodable bytes in hex.
std::string readable(std::string_view cp932);

}  // namespace e2e

#define SKIP_UNDER_WINE(why)                                                      \
  do {                                                                            \
    if (::e2e::runs_under_wine()) GTEST_SKIP() << "not shown under Wine: " << why; \
  } while (false)

#define EXPECT_BYTES(expected, actual) EXPECT_PRED_FORMAT2(::e2e::SameBytes, expected, actual)
#define ASSERT_BYTES(expected, actual) ASSERT_PRED_FORMAT2(::e2e::SameBytes, expected, actual)
