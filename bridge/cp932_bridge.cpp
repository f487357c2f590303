// cp932-bridge PROGRAM [ARGS...]
//
// Runs a console program that talks in code page 932 (Shift_JIS) on a
// pseudo-terminal and shows what it writes on a UTF-8 terminal. Output is
// converted as it arrives, so a prompt is on screen as soon as the program has
// written it.
//
// On a terminal, the terminal is put in raw mode for the run and the
// program's pseudo-terminal takes over its settings, so line editing, echo,
// Ctrl-C and Ctrl-D work as the program would see them on a terminal of its
// own; the window size follows the real one. What the user types is UTF-8
// and reaches the program in code page 932; a character that has no form
// there is refused with the terminal bell. The program's terminal counts
// bytes, not UTF-8 characters, when it erases: in code page 932 a
// character's bytes are its columns, so Backspace takes back one column.
//
// With a pipe or file as input, the input is taken as the program's own
// bytes and passed unchanged; the program's terminal neither echoes nor
// changes line ends or output bytes, and once the input has ended every read
// of the program sees the end of input (the terminal's EOF character is sent
// each time its input queue runs empty), as it would reading a file.
//
// Exit status: the program's, or 128 + the number of the signal that ended
// it; 125 when the bridge itself cannot start, 126 or 127 when the program
// cannot be run.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#if __has_include(<pty.h>)
#include <pty.h>
#elif __has_include(<util.h>)
#include <util.h>
#else
#include <libutil.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "bridge/cp932_stream.h"
#include "bridge/utf8_to_cp932.h"

namespace {

using sd::bridge::Cp932ToUtf8;
using sd::bridge::Utf8ToCp932;

constexpr int kOwnFailure = 125;
constexpr std::size_t kChunk = 4096;
constexpr int kReadsPerTurn = 16;      // output reads before input gets a turn
constexpr int kEndCheckMs = 20;        // how often an ended input is offered again
constexpr int kStragglerWaitMs = 200;  // output wait once the program has ended
constexpr char kBell = '\a';
constexpr int kWriteRetryMs = 20;      // input write retried when the terminal stays full

int signal_pipe[2] = {-1, -1};

extern "C" void on_signal(int number) {
  int saved = errno;
  auto byte = static_cast<unsigned char>(number);
  ssize_t n = write(signal_pipe[1], &byte, 1);  // full pipe: that signal is pending anyway
  (void)n;
  errno = saved;
}

constexpr int kHandledSignals[] = {SIGCHLD, SIGWINCH, SIGCONT, SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void say(std::string_view text) {
  std::string line = "cp932-bridge: ";
  line += text;
  line += '\n';
  ssize_t n = write(STDERR_FILENO, line.data(), line.size());
  (void)n;
}

void say_error(std::string_view what) {
  std::string text(what);
  text += ": ";
  text += std::strerror(errno);
  say(text);
}

// Descriptors 0 to 2 are open from here on, so no descriptor the bridge opens
// is taken for one of them.
void ensure_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != -1 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// The user's terminal: raw while the program runs, as it was afterwards.
class UserTerminal {
 public:
  explicit UserTerminal(bool is_terminal) : present_(is_terminal) {
    if (present_) present_ = tcgetattr(STDIN_FILENO, &saved_) == 0;
  }
  ~UserTerminal() { restore(); }
  UserTerminal(const UserTerminal&) = delete;
  UserTerminal& operator=(const UserTerminal&) = delete;

  bool present() const { return present_; }
  const termios& saved() const { return saved_; }

  void make_raw() {
    if (!present_) return;
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) == 0) raw_ = true;
  }

  void restore() {
    if (!raw_) return;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
    raw_ = false;
  }

 private:
  bool present_ = false;
  bool raw_ = false;
  termios saved_{};
};

// The descriptor whose window size the program's terminal follows, or -1.
int size_source() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (isatty(fd)) return fd;
  return -1;
}

bool window_size(winsize& size) {
  int fd = size_source();
  return fd != -1 && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0;
}

// Settings for a program whose input is not typed: the bytes of the input
// reach it as they are and nothing comes back but its own output. They start
// from the system's defaults for a new pseudo-terminal and are in place before
// the program starts, so no early input is echoed.
bool unattended_settings(termios& t) {
  int probe = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (probe < 0) return false;
  bool read = tcgetattr(probe, &t) == 0;
  close(probe);
  if (!read) return false;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
#ifdef ECHOCTL
  t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
#endif
#ifdef ECHOKE
  t.c_lflag &= ~static_cast<tcflag_t>(ECHOKE);
#endif
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP);
#ifdef IMAXBEL
  t.c_iflag &= ~static_cast<tcflag_t>(IMAXBEL);
#endif
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  return true;
}

// In the new process: the program takes the place of the bridge. When it
// cannot, the reason goes back through `report`, which closes on success.
[[noreturn]] void run_program(char** argv, int report, const sigset_t& mask) {
  for (int number : kHandledSignals) signal(number, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  sigprocmask(SIG_SETMASK, &mask, nullptr);  // a signal held back meanwhile acts now
  execvp(argv[0], argv);
  int error = errno;
  ssize_t n = write(report, &error, sizeof error);
  (void)n;
  _exit(error == ENOENT ? 127 : 126);
}

// Waits until the program runs in place of the new process; 0, or why it
// could not be run.
int program_start(int report) {
  int error = 0;
  for (;;) {
    ssize_t n = read(report, &error, sizeof error);
    if (n < 0 && errno == EINTR) continue;
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
  }
}

// Writes all of `data` to a descriptor that may be non-blocking; false when
// the descriptor refuses it.
bool write_fully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return false;
    } else {
      return false;
    }
  }
  return true;
}

class Bridge {
 public:
  Bridge(int master, pid_t child, UserTerminal& terminal, Cp932ToUtf8& decoder, Utf8ToCp932& encoder)
      : master_(master),
        child_(child),
        terminal_(terminal),
        typed_(terminal.present()),
        decoder_(decoder),
        encoder_(encoder) {
    char name[256];
    if (ptsname_r(master_, name, sizeof name) == 0) slave_name_ = name;
  }

  // Runs until the program has ended and its output is shown; the exit status.
  int run();

 private:
  void handle_signals();
  void reap(bool wait);
  void copy_window_size();
  void forward(int number);
  bool show_output();  // false once the terminal side is closed
  void show(const char* data, std::size_t size);
  void take_input();
  void ring_bell();
  void pass_input();
  void offer_end_of_input();
  int input_queue_state();  // 1 input waiting, 0 none, -1 unknown

  int master_;
  pid_t child_;
  UserTerminal& terminal_;
  bool typed_;  // input comes from a terminal

  Cp932ToUtf8& decoder_;
  std::string converted_;
  bool output_refused_ = false;
  Utf8ToCp932& encoder_;  // typed input only

  bool master_open_ = true;
  bool child_ended_ = false;
  int status_ = 0;

  bool input_open_ = true;
  std::string pending_;  // input for the program, at most about kChunk bytes
  bool end_sent_once_ = false;
  std::string slave_name_;
};

int Bridge::run() {
  terminal_.make_raw();
  while (master_open_) {
    bool writing = !pending_.empty() && !child_ended_;
    bool reading = input_open_ && !child_ended_ && pending_.size() < kChunk;
    bool ending = !typed_ && !input_open_ && pending_.empty() && !child_ended_;
    pollfd fds[3] = {
        {signal_pipe[0], POLLIN, 0},
        {master_, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0},
        {reading ? STDIN_FILENO : -1, POLLIN, 0},
    };
    int timeout = child_ended_ ? kStragglerWaitMs
                  : ending     ? kEndCheckMs
                  : writing    ? kWriteRetryMs
                               : -1;
    int ready = poll(fds, 3, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      say_error("poll");
      break;
    }
    if (ready == 0 && child_ended_) break;  // something else holds the terminal open
    if (fds[0].revents != 0) handle_signals();
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      if (!show_output()) master_open_ = false;
    }
    // A write is also tried when the terminal has not said it has room: after
    // a signal character has flushed its input, the terminal may not say so
    // until someone writes again.
    if (writing && master_open_ && !child_ended_ && ((fds[1].revents & POLLOUT) || ready == 0))
      pass_input();
    if (fds[2].revents != 0) take_input();
    // A program waiting for input writes nothing, so a quiet moment is the
    // time to look whether it has taken all there was.
    if (ready == 0 && ending) offer_end_of_input();
  }
  converted_.clear();
  decoder_.finish(converted_);
  show(converted_.data(), converted_.size());
  if (!child_ended_) reap(true);
  terminal_.restore();
  return status_;
}

void Bridge::handle_signals() {
  unsigned char numbers[64];
  ssize_t n;
  while ((n = read(signal_pipe[0], numbers, sizeof numbers)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      int number = numbers[i];
      if (number == SIGCHLD) {
        reap(false);
      } else if (number == SIGWINCH) {
        copy_window_size();
      } else if (number == SIGCONT) {
        terminal_.make_raw();  // the shell may have reset the terminal while stopped
        copy_window_size();
      } else {
        forward(number);
      }
    }
  }
}

void Bridge::reap(bool wait) {
  for (;;) {
    int status = 0;
    pid_t r = waitpid(child_, &status, wait ? 0 : WNOHANG);
    if (r == child_) {
      if (WIFEXITED(status)) {
        status_ = WEXITSTATUS(status);
      } else if (WIFSIGNALED(status)) {
        status_ = 128 + WTERMSIG(status);
      } else {
        continue;  // stopped or continued: still running
      }
      child_ended_ = true;
      return;
    }
    if (r == 0) return;
    if (errno == EINTR) {
      if (wait) handle_signals();
      if (child_ended_) return;
      continue;
    }
    // No such child any more: nothing left to wait for.
    child_ended_ = true;
    return;
  }
}

void Bridge::copy_window_size() {
  winsize size;
  if (window_size(size)) ioctl(master_, TIOCSWINSZ, &size);  // the program gets SIGWINCH
}

void Bridge::forward(int number) {
  if (child_ended_) return;
  if (kill(-child_, number) != 0) kill(child_, number);
}

bool Bridge::show_output() {
  char buffer[kChunk];
  for (int turn = 0; turn < kReadsPerTurn; ++turn) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      converted_.clear();
      decoder_.convert(std::string_view(buffer, static_cast<std::size_t>(n)), converted_);
      show(converted_.data(), converted_.size());
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;  // end of file, or EIO: every holder of the terminal has closed it
  }
  return true;
}

void Bridge::show(const char* data, std::size_t size) {
  if (output_refused_ || size == 0) return;
  if (write_fully(STDOUT_FILENO, data, size)) return;
  // Nobody shows the output any more: for the program that is a terminal
  // hanging up. What it still writes is dropped, so it never gets stuck.
  output_refused_ = true;
  forward(SIGHUP);
}

void Bridge::take_input() {
  if (pending_.size() >= kChunk) return;
  char buffer[kChunk];
  ssize_t n = read(STDIN_FILENO, buffer, kChunk - pending_.size());
  if (n > 0) {
    std::string_view bytes(buffer, static_cast<std::size_t>(n));
    if (!typed_) {
      pending_.append(bytes);
    } else if (encoder_.convert(bytes, pending_) != 0) {
      ring_bell();
    }
    pass_input();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  input_open_ = false;
  if (typed_ && encoder_.finish() != 0) ring_bell();
  // A terminal that ends its input has gone away: the program hears the hangup.
  if (typed_) forward(SIGHUP);
}

void Bridge::pass_input() {
  while (!pending_.empty()) {
    ssize_t n = write(master_, pending_.data(), pending_.size());
    if (n > 0) {
      pending_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // poll says when
    pending_.clear();  // the terminal refuses input: nobody can read it
    return;
  }
}

// A typed character that the program could not read: the user hears it
// instead of seeing it.
void Bridge::ring_bell() { show(&kBell, 1); }

// The input has ended and all of it is with the program. In canonical mode the
// EOF character ends a line cut short, or on its own makes one read give 0
// bytes; it is sent again each time the program has taken everything, so every
// later read sees the end as well. Without canonical mode it is a plain byte,
// sent once.
void Bridge::offer_end_of_input() {
  termios t;
  if (tcgetattr(master_, &t) != 0) return;
  cc_t eof = t.c_cc[VEOF];
  if (eof == _POSIX_VDISABLE) return;
  bool canonical = (t.c_lflag & ICANON) != 0;
  int queue = input_queue_state();
  if (queue == 1) return;
  if ((!canonical || queue == -1) && end_sent_once_) return;
  ssize_t n = write(master_, &eof, 1);
  if (n == 1) end_sent_once_ = true;
}

// Whether the program's terminal holds input not yet read, counting a pending
// end of input. The master side cannot tell, so the terminal itself is asked
// through a short-lived descriptor (held any longer it would keep the terminal
// from closing when the program ends).
int Bridge::input_queue_state() {
  if (slave_name_.empty()) return -1;
  int fd = open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  pollfd p{fd, POLLIN, 0};
  int r = poll(&p, 1, 0);
  close(fd);
  if (r < 0) return -1;
  return (r > 0 && (p.revents & POLLIN)) ? 1 : 0;
}

int usage(int status) {
  say("usage: cp932-bridge PROGRAM [ARGS...]\n"
      "Runs PROGRAM on a pseudo-terminal, shows its code page 932 output as UTF-8\n"
      "and passes typed UTF-8 input to it in code page 932 (input from a pipe or\n"
      "file unchanged).");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return usage(0);
  if (argc > 1 && std::strcmp(argv[1], "--") == 0) first = 2;
  if (first >= argc) return usage(kOwnFailure);

  ensure_standard_descriptors();

  if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    say_error("pipe");
    return kOwnFailure;
  }
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int number : kHandledSignals) sigaction(number, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a closed output is a refused write

  try {
    // Before the program starts: without them there is nothing to do.
    Cp932ToUtf8 decoder;
    Utf8ToCp932 encoder;
    UserTerminal terminal(isatty(STDIN_FILENO) != 0);
    winsize size{};
    bool sized = window_size(size);
    termios settings = terminal.saved();
    bool set = terminal.present() || unattended_settings(settings);
#ifdef IUTF8
    // The program's bytes are code page 932: Backspace erases one byte, one column.
    settings.c_iflag &= ~static_cast<tcflag_t>(IUTF8);
#endif
    // Until the program runs, the handled signals wait: the new process
    // must not take them with the bridge's handlers, and input sent before
    // the terminal is the program's own would lose its Ctrl-C.
    sigset_t handled, mask;
    sigemptyset(&handled);
    for (int number : kHandledSignals) sigaddset(&handled, number);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
      say_error("pipe");
      return kOwnFailure;
    }
    sigprocmask(SIG_BLOCK, &handled, &mask);
    int master = -1;
    pid_t child = forkpty(&master, nullptr, set ? &settings : nullptr, sized ? &size : nullptr);
    if (child == 0) run_program(argv + first, report[1], mask);
    int fork_error = errno;
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    close(report[1]);
    if (child < 0) {
      errno = fork_error;
      say_error("forkpty");
      return kOwnFailure;
    }
    int start_error = program_start(report[0]);
    close(report[0]);
    if (start_error != 0) {
      std::string text = "cannot run ";
      text += argv[first];
      errno = start_error;
      say_error(text);
      int status;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return start_error == ENOENT ? 127 : 126;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    Bridge bridge(master, child, terminal, decoder, encoder);
    int status = bridge.run();
    close(master);
    return status;
  } catch (const std::system_error& e) {
    say(e.what());
    return kOwnFailure;
  }
}
