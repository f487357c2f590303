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
constexpr auto kRunPatience = std::chrono::seconds(120);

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

std::string failure_report(int statement_line, int unit, std::string_view file, std::string_view message) {
  std::string s = "At line " + std::to_string(statement_line) + " of file score_dist.cpp (unit = " +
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
      bool switched = ::setgroups(0, nullptr) == 0 && ::setgid(who->gid) == 0 && ::setuid(who->uid) == 0 &&
                      ::geteuid() == who->uid;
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

void Sandbox::make_dir(std::string_view name) { fs::create_directory(path(name)); }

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
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.is_regular_file()) result[entry.path().filename().string()] = slurp(entry.path());
  return result;
}

RunResult Sandbox::run(const RunOptions& o) {
  RunResult r;
  const bool terminal = o.output == Output::terminal;

  std::optional<Nobody> who;
  if (o.unprivileged && ::geteuid() == 0) {
    who = nobody();
    if (!who) throw std::runtime_error("no user \"nobody\" to run the program as");
    give_to(dir_, *who);
  }

  Fd in_read, in_write;  // standard input when it is a pipe
  Fd master, slave;      // the terminal
  Fd out_read, out_write;
  Fd err_read, err_write;
  const fs::path out_path = root_ / "stdout";

  if (terminal) {
    int m = -1, s = -1;
    if (::openpty(&m, &s, nullptr, nullptr, nullptr) != 0) system_failure("openpty");
    master.reset(m);
    slave.reset(s);
    set_cloexec(m);
    set_cloexec(s);
    termios tio{};
    if (::tcgetattr(s, &tio) != 0) system_failure("tcgetattr");
    ::cfmakeraw(&tio);  // no echo, no line editing, no output processing
    if (::tcsetattr(s, TCSANOW, &tio) != 0) system_failure("tcsetattr");
  } else {
    make_pipe(in_read, in_write);
  }
  switch (o.output) {
    case Output::pipe:
    case Output::closed_pipe: make_pipe(out_read, out_write); break;
    case Output::file:
      out_write.reset(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
      if (!out_write.open()) system_failure("create " + out_path.string());
      if (::lseek(out_write.get(), o.output_offset, SEEK_SET) != o.output_offset) system_failure("lseek");
      break;
    case Output::full_device:
      out_write.reset(::open("/dev/full", O_WRONLY | O_CLOEXEC));
      if (!out_write.open()) system_failure("open /dev/full");
      break;
    case Output::terminal: break;
  }
  if (o.output == Output::closed_pipe) out_read.reset();
  make_pipe(err_read, err_write);

  // Everything the child needs, prepared before the fork.
  const std::string program = SD_PROGRAM;
  const std::string workdir = dir_.string();
  const int child_in = terminal ? slave.get() : in_read.get();
  const int child_out = terminal ? slave.get() : out_write.get();
  const int child_err = err_write.get();
  static constexpr char kNoSwitch[] = "harness: cannot switch to the user nobody\n";

  pid_t pid = ::fork();
  if (pid < 0) system_failure("fork");
  if (pid == 0) {
    ::setsid();
    if (terminal) ::ioctl(child_in, TIOCSCTTY, 0);
    ::dup2(child_in, STDIN_FILENO);
    ::dup2(child_out, STDOUT_FILENO);
    ::dup2(child_err, STDERR_FILENO);
    // A fresh process: default signal actions, nothing blocked.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    for (int s = 1; s < NSIG; ++s) ::sigaction(s, &action, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (o.file_size_limit) {
      rlimit limit{*o.file_size_limit, *o.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      // An oversized write is refused with EFBIG instead of ending the process.
      action.sa_handler = SIG_IGN;
      ::sigaction(SIGXFSZ, &action, nullptr);
    }
    if (::chdir(workdir.c_str()) != 0) ::_exit(126);
    if (who && (::setgroups(0, nullptr) != 0 || ::setgid(who->gid) != 0 || ::setuid(who->uid) != 0)) {
      [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, kNoSwitch, sizeof kNoSwitch - 1);
      ::_exit(125);
    }
#ifdef SD_PROGRAM_RUNNER
    char* const argv[] = {const_cast<char*>(SD_PROGRAM_RUNNER), const_cast<char*>(program.c_str()), nullptr};
    ::execv(SD_PROGRAM_RUNNER, argv);
#else
    char* const argv[] = {const_cast<char*>("score-dist"), nullptr};
    ::execv(program.c_str(), argv);
#endif
    ::_exit(127);
  }

  // The child's ends belong to the child now. The terminal's slave side stays
  // open here too, so that the end of the run can be marked on it.
  in_read.reset();
  out_write.reset();
  err_write.reset();
  Fd& input = terminal ? master : in_write;
  Fd& output = terminal ? master : out_read;
  set_nonblocking(input.get());
  if (output.open()) set_nonblocking(output.get());
  set_nonblocking(err_read.get());

  std::string pending = o.input;
  std::size_t step = 0;
  std::size_t search_from = 0;
  bool child_done = false;
  bool killed = false;
  auto step_deadline = Clock::now() + kPromptPatience;
  const auto run_deadline = Clock::now() + kRunPatience;

  auto kill_child = [&](const std::string& why) {
    if (r.trouble.empty()) r.trouble = why;
    if (!child_done && !killed) ::kill(pid, SIGKILL);
    killed = true;
  };

  for (;;) {
    if (!child_done) {
      int status = 0;
      pid_t w = ::waitpid(pid, &status, WNOHANG);
      if (w == pid) {
        child_done = true;
        if (WIFEXITED(status)) {
          r.exited = true;
          r.status = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
          r.signal = WTERMSIG(status);
        }
      }
    }

    // The next answer, once the program waits for it.
    while (!killed && !child_done && step < o.dialogue.size() && pending.empty()) {
      const Exchange& x = o.dialogue[step];
      if (o.output == Output::file) {
        if (!waits_for_input(pid, input.get())) break;
        r.out_file_at_waits.push_back(slurp(out_path));
      } else {
        std::size_t at = r.out.find(x.prompt, search_from);
        if (at == std::string::npos) break;
        search_from = at + x.prompt.size();
      }
      if (x.at_wait) x.at_wait();
      pending += x.answer;
      ++step;
      step_deadline = Clock::now() + kPromptPatience;
    }
    if (o.end_input && !terminal && input.open() && step == o.dialogue.size() && pending.empty()) input.reset();

    if (child_done && !output.open() && !err_read.open()) break;
    if (child_done && terminal && !err_read.open()) break;

    pollfd fds[3];
    nfds_t n = 0;
    if (output.open()) fds[n++] = {output.get(), POLLIN, 0};
    if (err_read.open()) fds[n++] = {err_read.get(), POLLIN, 0};
    bool want_write = !pending.empty() && input.open() && !child_done;
    if (want_write && !terminal) fds[n++] = {input.get(), POLLOUT, 0};
    if (want_write && terminal) fds[0].events |= POLLOUT;
    ::poll(fds, n, 10);

    if (output.open() && !drain(output.get(), r.out) && !terminal) output.reset();
    if (err_read.open() && !drain(err_read.get(), r.err)) err_read.reset();
    if (!pending.empty() && input.open()) {
      if (child_done) {
        pending.clear();
      } else {
        ssize_t w = ::write(input.get(), pending.data(), pending.size());
        if (w > 0) pending.erase(0, static_cast<std::size_t>(w));
        if (w < 0 && errno != EAGAIN && errno != EINTR) pending.clear();  // the program no longer reads
      }
    }

    auto now = Clock::now();
    if (!child_done && step < o.dialogue.size() && now > step_deadline) {
      std::string where = o.output == Output::file ? "the program never waited for answer "
                                                   : "the prompt of answer ";
      kill_child(where + std::to_string(step + 1) + " (" + readable(o.dialogue[step].prompt) +
                 ") never appeared; the program was stopped");
    }
    if (!child_done && now > run_deadline) kill_child("the program did not end; it was stopped");
  }

  if (terminal) {
    // Everything the program wrote comes before this mark.
    std::size_t before = r.out.size();
    if (::write(slave.get(), kTerminalSentinel.data(), kTerminalSentinel.size()) !=
        static_cast<ssize_t>(kTerminalSentinel.size()))
      system_failure("write to the terminal");
    auto deadline = Clock::now() + kPromptPatience;
    std::size_t mark;
    while ((mark = r.out.find(kTerminalSentinel, before)) == std::string::npos && Clock::now() < deadline) {
      pollfd fd{master.get(), POLLIN, 0};
      ::poll(&fd, 1, 10);
      drain(master.get(), r.out);
    }
    if (mark == std::string::npos) {
      if (r.trouble.empty()) r.trouble = "the terminal output never ended";
    } else {
      r.out.erase(mark, kTerminalSentinel.size());
    }
  }
  if (o.output == Output::file) r.out = slurp(out_path);

  if (r.trouble.empty() && step < o.dialogue.size()) {
    r.trouble = "the program ended before answer " + std::to_string(step + 1) + " was typed";
    if (o.output != Output::file) r.trouble += " (its prompt: " + readable(o.dialogue[step].prompt) + ")";
  }
  return r;
}

}  // namespace e2e
