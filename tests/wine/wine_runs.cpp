/*
 * Starts Windows programs under the Wine runner, and Linux programs directly, as child processes
 * in a given folder, with pipes for their standard streams and a deadline; it also drives a tmux
 * session for runs that need a real console. run and HeldFile both fork, route the child's streams
 * through pipes and pass the word list to exec_in, which chooses the locale by whether the runner
 * comes first. Terminal keeps only its tmux socket name: each later call is a tmux command on that
 * socket, and wait_for_end reads the status that the shell prints after the command.
 */
#include "wine_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "encoding/cp932_names.h"

namespace wine {

namespace {

// A first word ending in ".exe" gets the runner put in front, e.g. {"a.exe", "x"} becomes {runner,
// "a.exe", "x"}; other lists, including an empty one, pass unchanged.
std::vector<std::string> with_runner(const std::vector<std::string>& words) {
  if (!words.empty() && words[0].ends_with(".exe")) {
    std::vector<std::string> all = {SD_PROGRAM_RUNNER};
    all.insert(all.end(), words.begin(), words.end());
    return all;
  }
  return words;
}

// Runs only in the forked child; _exit skips the parent's exit handlers. Status 126 means the
// folder could not be entered, 127 that execv failed.
[[noreturn]] void exec_in(const std::filesystem::path& dir, const std::vector<std::string>& words) {
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  // The runner can only be first here because with_runner put it there, so this tells Wine runs
  // from Linux runs.
  if (words[0] == SD_PROGRAM_RUNNER) {
    // Wine reads the arguments and the names of the files in the locale's encoding.
    ::unsetenv("LC_ALL");
    ::setenv("LANG", "C.UTF-8", 1);
  } else {
    ::setenv("LC_ALL", "C", 1);
  }
  // execv needs a null-ended array; the pointers stay valid because `words` outlives the call.
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

std::string windows_program() { return SD_PROGRAM; }
std::string helper(const std::string& name) {
  return (std::filesystem::path(SD_PROGRAM).parent_path() / name).string();
}
std::string linux_program() { return SD_LINUX_PROGRAM; }

Ended run(const std::filesystem::path& dir, const std::vector<std::string>& words, const std::string& input,
          int seconds) {
  const std::vector<std::string> all = with_runner(words);
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Only 0, 1 and 2 may stay open in the child: a copy of in[1] left open would keep the
    // program's standard input from ever ending.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    exec_in(dir, all);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::signal(SIGPIPE, SIG_IGN);
  // Small inputs only: they fit in the pipe.
  if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) {
  }
  ::close(in[1]);
  Ended ended;
  // One deadline covers the whole reading loop; once it passes the child is killed and the loop
  // stops, even with its pipes still open.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&ended.out, &ended.err};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // The timeout is the time left, so a silent program still meets the deadline; a timeout or
    // poll error goes back to the deadline check.
    if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A finished pipe has fd -1, which poll ignores and this loop skips.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        // A read of 0 (end) or an error both count as that stream being finished.
        --open;
      }
    }
  }
  // After a kill, any pipe still open is closed here.
  for (const pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Killed or ended by a signal both give -1, as Ended documents.
  ended.status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

HeldFile::HeldFile(const std::filesystem::path& dir, const std::string& name, const std::string& sharing) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    // hold-file.exe then holds the file until its standard input ends, which happens only when
    // input_ is closed.
    exec_in(dir, with_runner({helper("hold-file.exe"), sharing, name}));
  }
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  std::string said;
  char c;
  while (said.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) said += c;
  ::close(out[0]);
  // Only the exact line "holding\n" counts; "refused\n", a failed fork or an early end all leave
  // held_ false.
  held_ = said == "holding\n";
}

HeldFile::~HeldFile() {
  // Closing the helper's input ends its read loop, so it closes the file; waitpid makes sure the
  // file is let go before the destructor returns.
  if (input_ >= 0) ::close(input_);
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::string as_on_screen(const std::string& cp932) {
  std::string utf8;
  // A failed conversion returns a marked text that cannot match any screen.
  if (!sd::utf8_from_cp932(cp932, utf8)) return "(no code page 932: " + cp932 + ")";
  std::string lines;
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t end = utf8.find('\n', at);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(at, end - at);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    lines += line + "\n";
    at = end + 1;
  }
  return lines;
}

std::string until_the_end(const std::string& screen) {
  const std::size_t end = screen.find("[ended ");
  return end == std::string::npos ? screen : screen.substr(0, end);
}

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  // Each single quote becomes '\'', e.g. it's gives 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

namespace {

std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

}  // namespace

Terminal::Terminal(const std::filesystem::path& dir, const std::string& command)
    : socket_("sd-wine-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand())) {
  // The echo shows the exit status; sleep 600 keeps the pane alive so its screen can still be
  // captured.
  const std::string inner = "LANG=C.UTF-8 " + command + "; echo \"[ended $?]\"; sleep 600";
  const std::string start = "LANG=C.UTF-8 tmux -u -L " + socket_ + " -f /dev/null new-session -d -x 200 -y 50 -c " +
                            shell_quoted(dir.string()) + " " + shell_quoted(inner);
  // A failed start clears socket_, which makes every other method do nothing.
  if (std::system(start.c_str()) != 0) socket_.clear();
}

Terminal::~Terminal() {
  if (!socket_.empty()) std::system(("tmux -L " + socket_ + " kill-server >/dev/null 2>&1").c_str());
}

std::string Terminal::screen() const {
  if (socket_.empty()) return {};
  // -J joins wrapped lines again; -S -5000 includes up to 5000 lines of history.
  std::string raw = output_of("LANG=C.UTF-8 tmux -u -L " + socket_ + " capture-pane -p -J -S -5000");
  std::string lines;
  std::size_t at = 0;
  while (at < raw.size()) {
    std::size_t end = raw.find('\n', at);
    if (end == std::string::npos) end = raw.size();
    std::string line = raw.substr(at, end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines += line + "\n";
    at = end + 1;
  }
  return lines;
}

void Terminal::type(const std::string& text) {
  if (!socket_.empty()) std::system(("tmux -L " + socket_ + " send-keys -l " + shell_quoted(text)).c_str());
}

void Terminal::press(const std::string& key) {
  if (!socket_.empty()) std::system(("tmux -L " + socket_ + " send-keys " + key).c_str());
}

void Terminal::type_line(const std::string& text) {
  type(text);
  press("Enter");
}

std::size_t Terminal::wait_for(const std::string& text, std::size_t after, int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  do {
    const std::string now = screen();
    // An `after` beyond the screen's length counts as not found yet; a hit returns the offset just
    // past `text`.
    const std::size_t found = after <= now.size() ? now.find(text, after) : std::string::npos;
    if (found != std::string::npos) return found + text.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::string::npos;
}

int Terminal::wait_for_end(int seconds) const {
  const std::size_t found = wait_for("[ended ", 0, seconds);
  if (found == std::string::npos) return -1;
  // `found` is just past "[ended ", so atoi reads the digits up to "]".
  return std::atoi(screen().c_str() + found);
}

}  // namespace wine
