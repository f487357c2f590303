// Hostile surroundings and hostile sizes: standard streams that are not
// open or go away, data files that cannot be read or vanish, a report that
// is refused in the middle, a data line of a gigabyte, ten thousand rejected
// lines and thousand-digit scores. Every run ends cleanly or with a failure
// report and status 2, never with status 0 and a cut-off report, and memory
// stays bounded however long a line is.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "expected.h"
#include "harness.h"

#if defined(__SANITIZE_ADDRESS__)
#define SD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SD_SANITIZED 1
#endif
#endif

namespace e2e {
namespace {

namespace fs = std::filesystem;

// ---- A named pipe as the data file ----

// Feeds a named pipe from a thread with the pieces that `next` gives until it
// gives none, waits until the reader has taken every byte, and closes its
// end, which ends the reader's input. The pipe is held open for reading and
// writing from the start, so nothing written is lost however late the
// program opens it. With `vanish`, the pipe's name is removed as soon as the
// reader has taken the first piece. A program that never reads cannot block
// the feeder: it gives up when the feeder goes.
class PipeFeeder {
 public:
  PipeFeeder(const fs::path& path, Pieces next, bool vanish)
      : path_(path), next_(std::move(next)), vanish_(vanish) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open the named pipe");
    thread_ = std::thread([this] { feed(); });
  }
  ~PipeFeeder() {
    stop_ = true;
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  // True once every piece went into the pipe and was taken.
  bool all_fed() const { return fed_; }

 private:
  bool put(std::string_view rest) {
    while (!rest.empty()) {
      if (stop_) return false;
      const ssize_t n = ::write(fd_, rest.data(), rest.size());
      if (n > 0) {
        rest.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        return false;
      } else {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 50);
      }
    }
    return true;
  }

  // Waits until the pipe holds nothing: the reader has taken every byte.
  bool drained() {
    for (;;) {
      if (stop_) return false;
      int unread = 0;
      if (::ioctl(fd_, FIONREAD, &unread) != 0) return false;
      if (unread == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void feed() {
    std::string piece;
    bool first = true;
    while (next_(piece)) {
      if (!put(piece)) return;
      if (first && vanish_) {
        if (!drained()) return;
        ::unlink(path_.c_str());
      }
      first = false;
    }
    if (!drained()) return;
    fed_ = true;  // before the end of the input, which the test may be waiting for
    ::close(fd_);
    fd_ = -1;
  }

  fs::path path_;
  Pieces next_;
  bool vanish_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> fed_{false};
  std::thread thread_;
};

std::string whole_answers() { return "score.csv\n\n" + std::string(sample::kBlocks) + "\n"; }

// ---- Standard streams ----

// A standard stream that is not open at all: the program still reads and
// writes only its own streams, and a failure report never lands in a file
// that took the free number.
TEST(StandardStreams, NotOpen) {
  {
    SCOPED_TRACE("standard input not open: the first answer finds the end of the input");
    Sandbox box;
    box.write_file("score.csv", sample::kData);
    RunOptions o;
    o.input_open = false;
    const RunResult r = box.run(o);
    EXPECT_TRUE(RunEndedAs(r, text::opening(), failure_report(36, 5, "stdin", "End of file"), 2));
    EXPECT_EQ(box.names(), std::vector<std::string>{"score.csv"});
  }
  {
    SCOPED_TRACE("standard output not open: the first console line ends the run");
    Sandbox box;
    box.write_file("score.csv", sample::kData);
    RunOptions o;
    o.output = Output::not_open;
    o.input = whole_answers();
    const RunResult r = box.run(o);
    EXPECT_TRUE(r.trouble.empty()) << r.trouble;
    EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
    EXPECT_TRUE(IsFailureReport(r.err, 6, "stdout", "Bad file descriptor"));
    EXPECT_EQ(box.names(), std::vector<std::string>{"score.csv"});
  }
  {
    SCOPED_TRACE("standard error not open, a whole run");
    Sandbox box;
    box.write_file("score.csv", sample::kData);
    RunOptions o;
    o.error_open = false;
    o.input = whole_answers();
    const RunResult r = box.run(o);
    EXPECT_TRUE(RunEndedAs(r, sample::console("score.tbl.txt"), "", 0));
    EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
    EXPECT_BYTES(sample::kData, box.read_file("score.csv"));
  }
  // The data file is open when the report file's open fails; the failure
  // report must not be written into it.
  struct Case {
    std::string label;
    std::string data_name;
    std::string in_the_way;  // a directory named like the report file
  };
  const Case failing[] = {
      {"the report file is the data file", "x.tbl.txt", ""},
      {"the report file's name is a directory", "score.csv", "score.tbl.txt"},
  };
  for (const Case& c : failing) {
    SCOPED_TRACE("standard error not open, " + c.label);
    Sandbox box;
    box.write_file(c.data_name, sample::kData);
    if (!c.in_the_way.empty()) box.make_dir(c.in_the_way);
    RunOptions o;
    o.error_open = false;
    o.input = c.data_name + "\n\n5\n\n";
    const RunResult r = box.run(o);
    EXPECT_TRUE(RunEndedAs(r, text::opening(), "", 2));
    EXPECT_BYTES(sample::kData, box.read_file(c.data_name));
  }
}

// The reader of standard output goes away while the program waits for the
// score range: the next console line is refused, the run ends with the
// failure report and status 2 (not by a signal), and the report file keeps
// what was handed to it, without the table.
TEST(StandardStreams, OutputPipeClosedInTheMiddle) {
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  RunOptions o;
  o.input = "score.csv\n";
  o.dialogue = {{.prompt = text::range_prompt(), .answer = "\n5\n\n", .close_output = true}};
  const RunResult r = box.run(o);
  EXPECT_TRUE(r.trouble.empty()) << r.trouble;
  EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
  EXPECT_TRUE(IsFailureReport(r.err, 6, "stdout", "Broken pipe"));
  EXPECT_BYTES(text::report_heading("score.tbl.txt") + sample::report_summary(), box.read_file("score.tbl.txt"));
}

// ---- Data files ----

// A data file whose reads the system refuses (this process's own memory at
// address 0, behind a link): a refused read is no end of the data, so the
// run ends with the failure report for the data file, and the report holds
// no more than its heading.
TEST(DataFile, ReadsRefused) {
  {
    const int fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    char byte;
    const bool refused = fd >= 0 && ::pread(fd, &byte, 1, 0) < 0;
    if (fd >= 0) ::close(fd);
    if (!refused) GTEST_SKIP() << "no file here whose reads are refused: /proc/self/mem cannot be opened or reads";
  }
  Sandbox box;
  fs::create_symlink("/proc/self/mem", box.path("score.csv"));
  RunOptions o;
  o.input = whole_answers();
  const RunResult r = box.run(o);
  EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
  EXPECT_TRUE(IsFailureReport(r.err, 1, "score.csv", "Input/output error"));
  EXPECT_BYTES(text::report_heading("score.tbl.txt"), box.read_file("score.tbl.txt"));
}

// A named pipe as the data file, fed by a writer that removes the pipe's
// name before it has written everything: the program reads on to the
// writer's end and the run is the sample's, complete.
TEST(DataFile, NamedPipeThatVanishesWhileRead) {
  Sandbox box;
  int step = 0;
  PipeFeeder feeder(
      box.path("score.csv"),
      [&](std::string& piece) {
        // The scores one line at a time, so that most arrive after the name is gone.
        static const std::string lines[] = {"32\n", "56\n", "60\n", "64\n", "88\n"};
        if (step == 5) return false;
        piece = lines[step++];
        return true;
      },
      true);
  RunOptions o;
  o.input = whole_answers();
  const RunResult r = box.run(o);
  EXPECT_TRUE(feeder.all_fed());
  EXPECT_TRUE(RunEndedAs(r, sample::console("score.tbl.txt"), "", 0));
  ASSERT_TRUE(box.exists("score.tbl.txt"));
  EXPECT_BYTES(sample::report("score.tbl.txt"), box.read_file("score.tbl.txt"));
  EXPECT_FALSE(box.exists("score.csv"));
}

// ---- Refused writes ----

// A report larger than one 8192-byte block (300 blocks) on a file system that
// takes only 4096 bytes: the first block written out in the middle of the
// table is refused. The run ends at once with status 2; the console stops
// where the refusal came and never says the report was saved; the file holds
// what fitted of the complete report.
TEST(RefusedWrite, ReportRefusedInTheMiddleOfTheTable) {
  constexpr std::size_t kLimit = 4096;
  RunOptions o;
  o.input = "score.csv\n\n300\n\n";

  Sandbox whole;
  whole.write_file("score.csv", sample::kData);
  const RunResult want = whole.run(o);
  ASSERT_TRUE(RunEndedAs(want, want.out, "", 0));
  const std::string report = whole.read_file("score.tbl.txt");
  ASSERT_GT(report.size(), 8192u);

  Sandbox box;
  box.write_file("score.csv", sample::kData);
  o.file_size_limit = kLimit;
  const RunResult r = box.run(o);
  EXPECT_TRUE(r.trouble.empty()) << r.trouble;
  EXPECT_TRUE(r.exited && r.status == 2) << describe_end(r);
  EXPECT_TRUE(IsFailureReport(r.err, 2, "score.tbl.txt", "File too large"));
  ASSERT_LT(r.out.size(), want.out.size());
  EXPECT_BYTES(std::string_view(want.out).substr(0, r.out.size()), r.out);
  // The mini map had not ended: the advice that follows it never came.
  EXPECT_EQ(r.out.find(text::advice()), std::string::npos);
  EXPECT_BYTES(report.substr(0, kLimit), box.read_file("score.tbl.txt"));
}

// ---- Sizes ----

#ifdef SD_SANITIZED
constexpr std::size_t kHugeLine = std::size_t{128} << 20;  // the sanitizers make every byte slow
#else
constexpr std::size_t kHugeLine = std::size_t{1} << 30;
#endif

// A data line of a gigabyte: "5." and a gigabyte of zeros, then a line "50".
// It reads as 5, the run equals the run on "5" and "50", and the program's
// peak memory is that of the short run give or take a few megabytes: the
// line is never held.
TEST(Sizes, DataLineOfAGigabyte) {
  RunOptions o;
  o.input = "score.csv\n\n\n\n";
  Sandbox small;
  small.write_file("score.csv", "5\n50\n");
  const RunResult want = small.run(o);
  ASSERT_TRUE(RunEndedAs(want, want.out, "", 0));

  Sandbox box;
  constexpr std::size_t kPiece = 1 << 20;
  std::size_t zeros = 0;
  bool opened = false, closed = false;
  PipeFeeder feeder(
      box.path("score.csv"),
      [&](std::string& piece) {
        if (!opened) {
          opened = true;
          piece = "5.";
        } else if (zeros < kHugeLine) {
          piece.assign(kPiece, '0');
          zeros += kPiece;
        } else if (!closed) {
          closed = true;
          piece = "\n50\n";
        } else {
          return false;
        }
        return true;
      },
      false);
  const RunResult r = box.run(o);
  EXPECT_TRUE(feeder.all_fed());
  EXPECT_TRUE(RunEndedAs(r, want.out, "", 0));
  EXPECT_BYTES(small.read_file("score.tbl.txt"), box.read_file("score.tbl.txt"));
  EXPECT_LT(r.peak_rss_kb, want.peak_rss_kb + 8 * 1024)
      << "peak memory " << r.peak_rss_kb << " KB for the long line, " << want.peak_rss_kb << " KB without it";
  ::testing::Test::RecordProperty("peak_rss_kb_huge_line", std::to_string(r.peak_rss_kb));
  ::testing::Test::RecordProperty("peak_rss_kb_short", std::to_string(want.peak_rss_kb));
}

// An answer of a gigabyte: the score range "0,120 " and a gigabyte of "x"
// in one line. The line is cut at 80 bytes and the rest skipped through its
// LF, so the run equals the one answered "0,120", in the same bounded memory.
TEST(Sizes, AnswerOfAGigabyte) {
  RunOptions o;
  o.input = "score.csv\n0,120 \n5\n\n";
  Sandbox small;
  small.write_file("score.csv", sample::kData);
  const RunResult want = small.run(o);
  ASSERT_TRUE(RunEndedAs(want, want.out, "", 0));

  o.input = "score.csv\n0,120 ";
  std::size_t fed = 0;
  bool ended = false;
  o.more_input = [&](std::string& piece) {
    if (fed < kHugeLine) {
      piece.assign(std::size_t{1} << 20, 'x');
      fed += piece.size();
    } else if (!ended) {
      ended = true;
      piece = "\n5\n\n";
    } else {
      return false;
    }
    return true;
  };
  Sandbox box;
  box.write_file("score.csv", sample::kData);
  const RunResult r = box.run(o);
  EXPECT_TRUE(RunEndedAs(r, want.out, "", 0));
  EXPECT_BYTES(small.read_file("score.tbl.txt"), box.read_file("score.tbl.txt"));
  EXPECT_LT(r.peak_rss_kb, want.peak_rss_kb + 8 * 1024)
      << "peak memory " << r.peak_rss_kb << " KB for the long answer, " << want.peak_rss_kb << " KB without it";
}

// The data of 9999 scores, the most that load, with 10000 rejected lines
// among them: rejected lines take no slot, so all 9999 scores load; the count
// of rejected lines is too wide for both its console field (i3) and its
// report field (i4). Everything else equals the run without them.
TEST(Sizes, TenThousandRejectedLines) {
  const std::string rejected[] = {"abc\n", "--5\n", "\x8C\x87\x90\xC8\n", "1.5.2\n", ".\n"};
  std::string scores, mixed;
  int rejected_lines = 0;
  for (int k = 1; k <= 9999; ++k) {
    const int tenths = k * 37 % 1001;
    const std::string line = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "\n";
    scores += line;
    mixed += line;
    mixed += rejected[k % 5];
    ++rejected_lines;
  }
  mixed += "abc";  // the 10000th, at the end of the file without a line end
  ++rejected_lines;
  ASSERT_EQ(rejected_lines, 10000);

  RunOptions o;
  o.input = "score.csv\n\n\n\n";
  Sandbox plain;
  plain.write_file("score.csv", scores);
  const RunResult want = plain.run(o);
  ASSERT_TRUE(RunEndedAs(want, want.out, "", 0));

  Sandbox box;
  box.write_file("score.csv", mixed);
  const RunResult r = box.run(o);

  // The run without them, with the two lines about rejected lines added.
  std::string console = want.out;
  const std::string examinees = text::examinees("  9999");
  const std::size_t at = console.find(examinees);
  ASSERT_NE(at, std::string::npos);
  console.insert(at + examinees.size(), text::rejected("***"));
  EXPECT_TRUE(RunEndedAs(r, console, "", 0));

  std::string report = plain.read_file("score.tbl.txt");
  const std::string report_examinees = text::report_examinees("  9999");
  const std::size_t report_at = report.find(report_examinees);
  ASSERT_NE(report_at, std::string::npos);
  report.insert(report_at + report_examinees.size(), text::report_rejected("****"));
  EXPECT_BYTES(report, box.read_file("score.tbl.txt"));
}

// More rejected lines than a 32-bit count holds: 2^32 + 1 lines "x", eight
// gigabytes through a named pipe, so that a count that wraps around comes
// back as 1. The count stays at its largest value, which both fields show as
// too wide.
TEST(Sizes, MoreRejectedLinesThanTheCountHolds) {
#ifdef SD_SANITIZED
  GTEST_SKIP() << "2^32 data lines take too long under the sanitizers";
#endif
  RunOptions o;
  o.input = "score.csv\n\n\n\n";
  Sandbox plain;
  plain.write_file("score.csv", "50\n60\n");
  const RunResult want = plain.run(o);
  ASSERT_TRUE(RunEndedAs(want, want.out, "", 0));

  Sandbox box;
  constexpr std::size_t kLines = (std::size_t{1} << 32) + 1;
  constexpr std::size_t kPieceLines = 1 << 19;
  std::size_t fed = 0;
  bool scores = false;
  PipeFeeder feeder(
      box.path("score.csv"),
      [&](std::string& piece) {
        if (fed < kLines) {
          const std::size_t lines = std::min(kPieceLines, kLines - fed);
          piece.clear();
          for (std::size_t i = 0; i < lines; ++i) piece += "x\n";
          fed += lines;
          return true;
        }
        if (scores) return false;
        scores = true;
        piece = "50\n60\n";
        return true;
      },
      false);
  const RunResult r = box.run(o);
  EXPECT_TRUE(feeder.all_fed());

  std::string console = want.out;
  const std::string examinees = text::examinees("     2");
  const std::size_t at = console.find(examinees);
  ASSERT_NE(at, std::string::npos);
  console.insert(at + examinees.size(), text::rejected("***"));
  EXPECT_TRUE(RunEndedAs(r, console, "", 0));

  std::string report = plain.read_file("score.tbl.txt");
  const std::string report_examinees = text::report_examinees("     2");
  const std::size_t report_at = report.find(report_examinees);
  ASSERT_NE(report_at, std::string::npos);
  report.insert(report_at + report_examinees.size(), text::report_rejected("****"));
  EXPECT_BYTES(report, box.read_file("score.tbl.txt"));
}

// 9999 scores, each written with a thousand digits: leading zeros, a last
// digit far below the value's precision, or a long fraction with an
// exponent. Each reads as the same value as its short form, so the run
// equals the run on the short forms.
TEST(Sizes, ScoresOfAThousandDigits) {
  std::string short_forms, long_forms;
  for (int k = 1; k <= 9999; ++k) {
    const int tenths = k * 37 % 1001;
    const std::string whole = std::to_string(tenths / 10);
    const std::string tenth = std::to_string(tenths % 10);
    short_forms += whole + "." + tenth + "\n";
    const std::string digits = whole + tenth;  // the value is digits x 10^-1
    std::string form;
    switch (k % 3) {
      case 0:  // leading zeros
        form = std::string(1000 - digits.size(), '0') + whole + "." + tenth;
        break;
      case 1:  // a non-zero thousandth digit, 10^-(999 - whole digits) below the value's precision
        form = whole + "." + tenth + std::string(1000 - digits.size() - 1, '0') + "1";
        break;
      default: {  // 0.000...digits with an exponent that brings the point back
        const std::size_t zeros = 1000 - 1 - digits.size();
        form = "0." + std::string(zeros, '0') + digits + "e" + std::to_string(zeros + digits.size() - 1);
        break;
      }
    }
    long_forms += form + "\n";
  }

  RunOptions o;
  o.input = "score.csv\n0,100\n10\n\n";
  Sandbox plain;
  plain.write_file("score.csv", short_forms);
  const RunResult want = plain.run(o);
  ASSERT_TRUE(RunEndedAs(want, want.out, "", 0));
  ASSERT_NE(want.out.find(text::examinees("  9999")), std::string::npos);

  Sandbox box;
  box.write_file("score.csv", long_forms);
  const RunResult r = box.run(o);
  EXPECT_TRUE(RunEndedAs(r, want.out, "", 0));
  ASSERT_TRUE(box.exists("score.tbl.txt"));
  EXPECT_BYTES(plain.read_file("score.tbl.txt"), box.read_file("score.tbl.txt"));
}

}  // namespace
}  // namespace e2e
