#include "harness.h"

#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#ifndef SD_PROGRAM
#error "SD_PROGRAM must name the program under test"
#endif

namespace e2e {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Hang guards only: a prompt that never comes or a program that never ends
// fails the test instead of blocking it. Nothing is timed.
constexpr auto kPromptPatience = std::chrono::seconds(30);
constexpr auto kRunPatience = std::chrono::seconds(300);  // gigabytes of input under the sanitizers

// Written to the terminal by the harness after the program has ended, so
// that everything the program wrote before is known to have been read.
constexpr std::string_view kTerminalSentinel = "\x01<end of run>\x02";

[[noreturn]] void system_failure(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// A descriptor closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

void make_pipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) system_failure("pipe2");
  read_end.reset(fds[0]);
  write_end.reset(fds[1]);
}

void set_nonblocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) system_failure("fcntl");
}

void set_cloexec(int fd) {
  if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) system_failure("fcntl");
}

// Reads what is there; false at the end of the stream.
bool drain(int fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    return false;  // EIO on a terminal whose other side is gone
  }
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string read_proc(pid_t pid, const char* what) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + what);
  std::string text;
  std::getline(in, text);
  return text;
}

std::string link_of(pid_t pid, const std::string& fd) {
  std::error_code ignored;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + fd, ignored).string();
}

// True when the child sits in a read of its standard input and has taken
// every byte written to `input` so far: it waits for the next answer. The
// read may go through another descriptor of the same pipe (Wine reads
// through one of its own).
bool waits_for_input(pid_t pid, int input) {
  int unread = 0;
  if (::ioctl(input, FIONREAD, &unread) != 0 || unread != 0) return false;
  const std::string read_call = std::to_string(SYS_read) + " 0x";
  auto in_read = [&] {
    std::string call = read_proc(pid, "syscall");
    if (!call.starts_with(read_call)) return false;
    std::size_t end = call.find(' ', read_call.size());
    std::string fd = std::to_string(std::stol(call.substr(read_call.size(), end - read_call.size()), nullptr, 16));
    return fd == "0" || link_of(pid, fd) == link_of(pid, "0");
  };
  if (!in_read()) return false;
  std::string stat = read_proc(pid, "stat");
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'S') return false;
  return in_read();
}

struct Nobody {
  uid_t uid;
  gid_t gid;
};

std::optional<Nobody> nobody() {
  const passwd* pw = ::getpwnam("nobody");
  if (pw == nullptr) return std::nullopt;
  return Nobody{pw->pw_uid, pw->pw_gid};
}

// For a child after its fork.
bool switch_user(const Nobody& who) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(who.gid) == 0 && ::setuid(who.uid) == 0;
}

void give_to(const fs::path& p, const Nobody& who) {
  if (::lchown(p.c_str(), who.uid, who.gid) != 0) system_failure("lchown " + p.string());
  if (fs::is_directory(fs::symlink_status(p)))
    for (const auto& entry : fs::directory_iterator(p)) give_to(entry.path(), who);
}

struct IgnoreBrokenPipes {
  IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }
};

std::string escape_byte(unsigned char c) {
  switch (c) {
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\\': return "\\\\";
    default: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      return hex;
    }
  }
}

// Splits after each LF; the last piece may have none.
std::vector<std::string_view> lines_of(std::string_view s) {
  std::vector<std::string_view> lines;
  while (!s.empty()) {
    std::size_t lf = s.find('\n');
    std::size_t take = lf == std::string_view::npos ? s.size() : lf + 1;
    lines.push_back(s.substr(0, take));
    s.remove_prefix(take);
  }
  return lines;
}

}  // namespace

std::string readable(std::string_view bytes) {
  static iconv_t cd = ::iconv_open("UTF-8", "CP932");
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c == 0x7F || c == '\\') {
      out += escape_byte(c);
      ++i;
      continue;
    }
    // A run of printable bytes, converted as a whole.
    std::size_t end = i;
    while (end < bytes.size()) {
      unsigned char b = static_cast<unsigned char>(bytes[end]);
      if (b < 0x20 || b == 0x7F || b == '\\') break;
      ++end;
    }
    std::string run(bytes.substr(i, end - i));
    char* src = run.data();
    std::size_t src_left = run.size();
    while (src_left > 0) {
      char buffer[4096];
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      std::size_t result = cd == reinterpret_cast<iconv_t>(-1)
                               ? static_cast<std::size_t>(-1)
                               : ::iconv(cd, &src, &src_left, &dst, &dst_left);
      const int failure = errno;
      out.append(buffer, sizeof buffer - dst_left);
      if (result == static_cast<std::size_t>(-1) && failure != E2BIG) {
        // Not code page 932 here: show the byte and go on after it.
        out += escape_byte(static_cast<unsigned char>(*src));
        ++src;
        --src_left;
        if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    i = end;
  }
  return out;
}

const char* output_name(Output o) {
  switch (o) {
    case Output::pipe: return "Pipe";
    case Output::file: return "RegularFile";
    case Output::terminal: return "Terminal";
    case Output::full_device: return "FullDevice";
    case Output::closed_pipe: return "ClosedPipe";
    case Output::not_open: return "NotOpen";
  }
  return "Unknown";
}

std::string describe_end(const RunResult& r) {
  std::string s;
  if (r.exited)
    s = "exit status " + std::to_string(r.status);
  else if (r.signal != 0)
    s = "killed by signal " + std::to_string(r.signal) + " (" + ::strsignal(r.signal) + ")";
  else
    s = "no end seen";
  if (!r.trouble.empty()) s += "; harness: " + r.trouble;
  return s;
}

std::string failure_report(int statement_number, int unit, std::string_view file, std::string_view message) {
  std::string s = "At line " + std::to_string(statement_number) + " of file score_dist.cpp (unit = " +
                  std::to_string(unit) + ", file = '";
  s += file;
  s += "')\nRuntime error: ";
  s += message;
  s += '\n';
  return s;
}

::testing::AssertionResult IsFailureReport(std::string_view err, int unit, std::string_view file,
                                           std::string_view message) {
  constexpr std::string_view head = "At line ";
  int line = 0;
  std::size_t at = head.size();
  if (err.starts_with(head)) {
    while (at < err.size() && at < head.size() + 9 && err[at] >= '0' && err[at] <= '9')
      line = line * 10 + (err[at++] - '0');
  }
  if (line <= 0)
    return ::testing::AssertionFailure() << "no failure report with a positive statement line on standard error: \""
                                         << readable(err) << "\"";
  return SameBytes("the failure report", "standard error", failure_report(line, unit, file, message), err);
}

::testing::AssertionResult SameBytes(const char* expected_expr, const char* actual_expr, std::string_view expected,
                                     std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  std::size_t line = static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + static_cast<long>(at), '\n'));

  auto show = [&](std::string_view bytes) {
    std::vector<std::string_view> lines = lines_of(bytes);
    std::string s;
    std::size_t first = line >= 3 ? line - 3 : 0;
    for (std::size_t k = first; k < lines.size() && k <= line + 3; ++k)
      s += (k == line ? "  >> " : "     ") + std::to_string(k + 1) + ": " + readable(lines[k]) + "\n";
    if (lines.size() <= line) s += "     (ends before line " + std::to_string(line + 1) + ")\n";
    return s;
  };

  return ::testing::AssertionFailure()
         << actual_expr << " differs from " << expected_expr << "\n  expected " << expected.size()
         << " bytes, got " << actual.size() << "; first difference at byte " << at << " (line " << line + 1
         << ")\n  expected:\n"
         << show(expected) << "  actual:\n"
         << show(actual);
}

::testing::AssertionResult RunEndedAs(const RunResult& r, std::string_view out, std::string_view err, int status) {
  std::string problems;
  if (!r.trouble.empty()) problems += "harness: " + r.trouble + "\n";
  if (!r.exited || r.status != status)
    problems += "expected exit status " + std::to_string(status) + ", got " + describe_end(r) + "\n";
  if (auto same = SameBytes("expected standard error", "standard error", err, r.err); !same)
    problems += std::string(same.message()) + "\n";
  if (auto same = SameBytes("expected standard output", "standard output", out, r.out); !same)
    problems += std::string(same.message()) + "\n";
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problems;
}

bool runs_under_wine() {
#ifdef SD_PROGRAM_UNDER_WINE
  return true;
#else
  return false;
#endif
}

bool permission_bits_apply(std::string* why) {
  if (::geteuid() != 0) return true;
  if (runs_under_wine()) {
    // Its prefix belongs to root, and Wine runs for the owner of its prefix only.
    if (why != nullptr) *why = "the tests run as root, and Wine cannot run the program as another user";
    return false;
  }
  static const std::optional<std::string> refusal = []() -> std::optional<std::string> {
    std::optional<Nobody> who = nobody();
    if (!who) return "the tests run as root and there is no user \"nobody\" to run the program as";
    const std::string program = SD_PROGRAM;
    pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
      const bool switched = switch_user(*who) && ::geteuid() == who->uid;
      ::_exit(!switched ? 1 : ::access(program.c_str(), X_OK) != 0 ? 2 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
      return "the tests run as root and the user \"nobody\" may not run " + program;
    return "the tests run as root and cannot switch a child process to the user \"nobody\"";
  }();
  if (refusal && why != nullptr) *why = *refusal;
  return !refusal;
}

Sandbox::Sandbox() {
  static IgnoreBrokenPipes ignore_broken_pipes;  // writing to a program that has ended
  std::string pattern = (fs::temp_directory_path() / "score-dist-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) system_failure("mkdtemp");
  root_ = pattern;
  dir_ = root_ / "run";
  fs::create_directory(dir_);
  fs::permissions(dir_, fs::perms(0755));
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  // Give every entry its write bit back, so that nothing stops the removal.
  for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
}

fs::path Sandbox::path(std::string_view name) const { return dir_ / fs::path(std::string(name)); }

void Sandbox::write_file(std::string_view name, std::string_view bytes, mode_t mode) {
  fs::path p = path(name);
  Fd fd(::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!fd.open()) system_failure("create " + p.string());
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) system_failure("write " + p.string());
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd.get(), mode) != 0) system_failure("chmod " + p.string());
}

void Sandbox::make_dir(std::string_view name) { fs::create_directories(path(name)); }

std::string Sandbox::read_file(std::string_view name) const { return slurp(path(name)); }

bool Sandbox::exists(std::string_view name) const {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path(name), ignored));
}

std::vector<std::string> Sandbox::names() const {
  std::vector<std::string> result;
  for (const auto& entry : fs::directory_iterator(dir_)) result.push_back(entry.path().filename().string());
  std::sort(result.begin(), result.end());
  return result;
}

std::map<std::string, std::string> Sandbox::files() const {
  std::map<std::string, std::string> result;
  for (const auto& entry : fs::recursive_directory_iterator(dir_, fs::directory_options::skip_permission_denied))
    if (entry.is_regular_file()) result[entry.path().lexically_relative(dir_).generic_string()] = slurp(entry.path());
  return result;
}

namespace {

// What a child needs to become the program, all prepared before the fork:
// after it, the child only makes system calls.
struct ChildSetup {
  const char* file = nullptr;  // what is executed
  std::vector<char*> argv;     // ends with a null pointer
  const char* workdir = nullptr;
  int streams[3] = {-1, -1, -1};  // the descriptors that become 0, 1 and 2; -1: not open
  bool terminal = false;          // stream 0 is a terminal, to become the controlling one
  std::optional<rlim_t> file_size_limit;
  std::optional<rlim_t> memory_limit;
  std::optional<Nobody> user;
};

// Each of descriptors 0 to 2 becomes its stream or is closed. The streams are
// first moved above 2, so that no dup2 overwrites one still to be installed.
void install_standard_streams(const int (&streams)[3]) {
  int moved[3];
  for (int k = 0; k < 3; ++k) moved[k] = streams[k] >= 0 ? ::fcntl(streams[k], F_DUPFD_CLOEXEC, 3) : -1;
  for (int k = 0; k < 3; ++k) {
    if (moved[k] >= 0)
      ::dup2(moved[k], k);
    else
      ::close(k);
  }
}

// A fresh process: default signal actions, nothing blocked.
void reset_signals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  ::sigemptyset(&action.sa_mask);
  for (int s = 1; s < NSIG; ++s) ::sigaction(s, &action, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// SIGXFSZ stays at its default, as a user's shell leaves it: the program
// itself must turn an oversized write into a refusal it reports. Under Wine
// the limit stands in for a full disk, which a Windows program meets as a
// refused write; Wine itself cannot ignore the signal for it.
void limit_file_size(rlim_t bytes) {
  rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  if (runs_under_wine()) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
  }
}

// Runs in the child between fork and exec.
[[noreturn]] void become_program(const ChildSetup& s) {
  static constexpr char kNoSwitch[] = "harness: cannot switch to the user nobody\n";
  ::setsid();
  if (s.terminal) ::ioctl(s.streams[0], TIOCSCTTY, 0);
  install_standard_streams(s.streams);
  reset_signals();
  if (s.file_size_limit) limit_file_size(*s.file_size_limit);
  if (s.memory_limit) {
    const rlimit limit{*s.memory_limit, *s.memory_limit};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  if (::chdir(s.workdir) != 0) ::_exit(126);
  if (s.user && !switch_user(*s.user)) {
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, kNoSwitch, sizeof kNoSwitch - 1);
    ::_exit(125);
  }
  ::execv(s.file, s.argv.data());
  ::_exit(127);
}

// The program's command line: its name (after the runner's, under Wine) and the test's arguments.
std::vector<std::string> command_line(const RunOptions& o) {
#ifdef SD_PROGRAM_RUNNER
  std::vector<std::string> words = {SD_PROGRAM_RUNNER, SD_PROGRAM};
#else
  std::vector<std::string> words = {"score-dist"};
#endif
  words.insert(words.end(), o.args.begin(), o.args.end());
  return words;
}

#ifdef SD_PROGRAM_RUNNER
constexpr const char* kExecuted = SD_PROGRAM_RUNNER;
#else
constexpr const char* kExecuted = SD_PROGRAM;
#endif

// The bytes still to be typed: the typed-ahead input, then the pieces of its
// source, then each answer as it is given. Handed over as the program's
// input takes them, so that input of any size is never held whole.
class Typing {
 public:
  Typing(std::string ahead, Pieces more) : text_(std::move(ahead)), more_(std::move(more)) {}

  // True when nothing is left to type for now.
  bool done() {
    while (at_ == text_.size() && more_) {
      text_.clear();
      at_ = 0;
      if (!more_(text_)) {
        more_ = nullptr;
        text_.clear();
      }
    }
    return at_ == text_.size();
  }

  void add(std::string_view bytes) {
    text_.erase(0, at_);
    at_ = 0;
    text_ += bytes;
  }

  // Writes what `fd` takes without waiting; false when the reader has gone.
  bool write_to(int fd) {
    while (!done()) {
      ssize_t n = ::write(fd, text_.data() + at_, text_.size() - at_);
      if (n > 0) {
        at_ += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
      }
    }
    return true;
  }

  // The program no longer reads: nothing more is typed.
  void drop() {
    text_.clear();
    at_ = 0;
    more_ = nullptr;
  }

 private:
  std::string text_;
  std::size_t at_ = 0;  // bytes of text_ already typed
  Pieces more_;
};

// One run of the program: its standard streams, the child, and the playing
// of the input and the dialogue until the child has ended and everything it
// wrote has been read.
class Run {
 public:
  Run(const RunOptions& o, const fs::path& dir, const fs::path& scratch)
      : o_(o),
        dir_(dir),
        out_path_(scratch / "stdout"),
        terminal_(o.output == Output::terminal),
        typing_(o.input, o.more_input) {}

  ~Run() {
    // Only when the harness itself failed half-way: no child outlives its run.
    if (pid_ > 0 && !child_done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  RunResult play() {
    check_options();
    const std::optional<Nobody> who = user_to_run_as();
    open_streams();
    start_child(who);
    for (;;) {
      reap();
      type_answers_waited_for();
      end_input_when_all_typed();
      if (everything_read()) break;
      exchange_bytes();
      guard_deadlines();
    }
    if (terminal_) read_terminal_to_its_end();
    if (o_.output == Output::file) r_.out = slurp(out_path_);
    note_answers_never_typed();
    return std::move(r_);
  }

 private:
  void check_options() const {
    auto refuse = [](const char* why) { throw std::invalid_argument(std::string("RunOptions: ") + why); };
    if (terminal_ && !o_.input_open) refuse("a terminal is standard input and output at once");
    if (!o_.input_open && (!o_.input.empty() || o_.more_input || !o_.dialogue.empty()))
      refuse("nothing can be typed without standard input");
    for (const Exchange& x : o_.dialogue)
      if (x.close_output && o_.output != Output::pipe) refuse("only a pipe's reader can go away");
  }

  std::optional<Nobody> user_to_run_as() const {
    if (!o_.unprivileged || ::geteuid() != 0) return std::nullopt;
    std::optional<Nobody> who = nobody();
    if (!who) throw std::runtime_error("no user \"nobody\" to run the program as");
    give_to(dir_, *who);
    return who;
  }

  // The harness's ends and the child's ends of the three standard streams.
  void open_streams() {
    if (terminal_)
      open_terminal();
    else if (o_.input_open)
      make_pipe(child_in_, input_);
    switch (o_.output) {
      case Output::pipe: make_pipe(output_, child_out_); break;
      case Output::closed_pipe:
        make_pipe(output_, child_out_);
        output_.reset();
        break;
      case Output::file:
        child_out_.reset(::open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!child_out_.open()) system_failure("create " + out_path_.string());
        if (::lseek(child_out_.get(), o_.output_offset, SEEK_SET) != o_.output_offset) system_failure("lseek");
        break;
      case Output::full_device:
        child_out_.reset(::open("/dev/full", O_WRONLY | O_CLOEXEC));
        if (!child_out_.open()) system_failure("open /dev/full");
        break;
      case Output::terminal:
      case Output::not_open: break;
    }
    if (o_.error_open) make_pipe(error_, child_err_);
  }

  // A pseudo-terminal in raw mode: no echo, no line editing, no output
  // processing. The harness types and reads through the master side, each
  // with its own descriptor.
  void open_terminal() {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) system_failure("openpty");
    output_.reset(master);
    slave_.reset(slave);
    set_cloexec(master);
    set_cloexec(slave);
    input_.reset(::fcntl(master, F_DUPFD_CLOEXEC, 0));
    if (!input_.open()) system_failure("fcntl");
    termios tio{};
    if (::tcgetattr(slave, &tio) != 0) system_failure("tcgetattr");
    ::cfmakeraw(&tio);
    if (::tcsetattr(slave, TCSANOW, &tio) != 0) system_failure("tcsetattr");
  }

  void start_child(const std::optional<Nobody>& who) {
    const std::vector<std::string> words = command_line(o_);
    const std::string workdir = dir_.string();
    ChildSetup setup;
    setup.file = kExecuted;
    for (const std::string& word : words) setup.argv.push_back(const_cast<char*>(word.c_str()));
    setup.argv.push_back(nullptr);
    setup.workdir = workdir.c_str();
    setup.streams[0] = terminal_ ? slave_.get() : child_in_.get();
    setup.streams[1] = terminal_ ? slave_.get() : child_out_.get();
    setup.streams[2] = child_err_.get();
    setup.terminal = terminal_;
    setup.file_size_limit = o_.file_size_limit;
    setup.memory_limit = o_.memory_limit;
    setup.user = who;

    pid_ = ::fork();
    if (pid_ < 0) system_failure("fork");
    if (pid_ == 0) become_program(setup);

    // The child's ends belong to the child now. The terminal's slave side
    // stays open here too, so that the end of the run can be marked on it.
    child_in_.reset();
    child_out_.reset();
    child_err_.reset();
    for (const Fd* fd : {&input_, &output_, &error_})
      if (fd->open()) set_nonblocking(fd->get());
    step_deadline_ = Clock::now() + kPromptPatience;
    run_deadline_ = Clock::now() + kRunPatience;
  }

  void reap() {
    if (child_done_) return;
    int status = 0;
    rusage usage{};
    if (::wait4(pid_, &status, WNOHANG, &usage) != pid_) return;
    child_done_ = true;
    r_.peak_rss_kb = usage.ru_maxrss;
    if (WIFEXITED(status)) {
      r_.exited = true;
      r_.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      r_.signal = WTERMSIG(status);
    }
  }

  // Types the next answers, each once the program waits for it.
  void type_answers_waited_for() {
    while (!killed_ && !child_done_ && step_ < o_.dialogue.size() && typing_.done()) {
      const Exchange& x = o_.dialogue[step_];
      if (!waits_for(x)) break;
      if (x.close_output) output_.reset();
      if (x.at_wait) x.at_wait();
      typing_.add(x.answer);
      ++step_;
      step_deadline_ = Clock::now() + kPromptPatience;
    }
  }

  bool waits_for(const Exchange& x) {
    if (o_.output == Output::file) {
      if (!waits_for_input(pid_, input_.get())) return false;
      r_.out_file_at_waits.push_back(slurp(out_path_));
      return true;
    }
    std::size_t at = r_.out.find(x.prompt, search_from_);
    if (at == std::string::npos) return false;
    search_from_ = at + x.prompt.size();
    return true;
  }

  void end_input_when_all_typed() {
    if (o_.end_input && !terminal_ && input_.open() && step_ == o_.dialogue.size() && typing_.done())
      input_.reset();
  }

  bool everything_read() const { return child_done_ && !error_.open() && (terminal_ || !output_.open()); }

  // Waits a little for the program, then reads what it wrote and types what it takes.
  void exchange_bytes() {
    pollfd fds[3];
    nfds_t n = 0;
    if (output_.open()) fds[n++] = {output_.get(), POLLIN, 0};
    if (error_.open()) fds[n++] = {error_.get(), POLLIN, 0};
    if (input_.open() && !child_done_ && !typing_.done()) fds[n++] = {input_.get(), POLLOUT, 0};
    ::poll(fds, n, 10);

    // A terminal's master side stays open: its end is marked after the run.
    if (output_.open() && !drain(output_.get(), r_.out) && !terminal_) output_.reset();
    if (error_.open() && !drain(error_.get(), r_.err)) error_.reset();
    if (input_.open() && !typing_.done() && (child_done_ || !typing_.write_to(input_.get()))) typing_.drop();
  }

  void guard_deadlines() {
    if (child_done_) return;
    const auto now = Clock::now();
    if (step_ < o_.dialogue.size() && now > step_deadline_) {
      std::string where = o_.output == Output::file ? "the program never waited for answer " : "the prompt of answer ";
      stop_child(where + std::to_string(step_ + 1) + " (" + readable(o_.dialogue[step_].prompt) +
                 ") never appeared; the program was stopped");
    }
    if (now > run_deadline_) stop_child("the program did not end; it was stopped");
  }

  void stop_child(const std::string& why) {
    if (r_.trouble.empty()) r_.trouble = why;
    if (!killed_) ::kill(pid_, SIGKILL);
    killed_ = true;
  }

  // Everything the program wrote to the terminal comes before a mark that
  // the harness writes after the end of the run.
  void read_terminal_to_its_end() {
    const std::size_t before = r_.out.size();
    if (::write(slave_.get(), kTerminalSentinel.data(), kTerminalSentinel.size()) !=
        static_cast<ssize_t>(kTerminalSentinel.size()))
      system_failure("write to the terminal");
    const auto deadline = Clock::now() + kPromptPatience;
    std::size_t mark;
    while ((mark = r_.out.find(kTerminalSentinel, before)) == std::string::npos && Clock::now() < deadline) {
      pollfd fd{output_.get(), POLLIN, 0};
      ::poll(&fd, 1, 10);
      drain(output_.get(), r_.out);
    }
    if (mark == std::string::npos) {
      if (r_.trouble.empty()) r_.trouble = "the terminal output never ended";
    } else {
      r_.out.erase(mark, kTerminalSentinel.size());
    }
  }

  void note_answers_never_typed() {
    if (!r_.trouble.empty() || step_ == o_.dialogue.size()) return;
    r_.trouble = "the program ended before answer " + std::to_string(step_ + 1) + " was typed";
    if (o_.output != Output::file) r_.trouble += " (its prompt: " + readable(o_.dialogue[step_].prompt) + ")";
  }

  const RunOptions& o_;
  const fs::path& dir_;
  const fs::path out_path_;  // standard output as a regular file, outside the working directory
  const bool terminal_;

  Fd input_, output_, error_;            // the harness's ends
  Fd child_in_, child_out_, child_err_;  // the child's ends, except a terminal's
  Fd slave_;                             // the terminal's slave side

  pid_t pid_ = -1;
  bool child_done_ = false;
  bool killed_ = false;
  Typing typing_;
  std::size_t step_ = 0;         // the next answer of the dialogue
  std::size_t search_from_ = 0;  // where the next prompt is looked for on the console
  Clock::time_point step_deadline_;
  Clock::time_point run_deadline_;
  RunResult r_;
};

}  // namespace

RunResult Sandbox::run(const RunOptions& options) { return Run(options, dir_, root_).play(); }

}  // namespace e2e
