// Runs for the tests that only the Windows build has: Windows programs
// started under Wine (score-dist.exe and the helpers beside it, through
// build/tests/wine-run), the Linux build beside them for comparison, and a
// Windows program holding a file open meanwhile.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wine {

struct Ended {
  std::string out;
  std::string err;
  int status = -1;  // -1: ended by a signal, or killed after the time allowed
};

// The programs: the Windows build, a helper beside it, and the Linux build.
std::string windows_program();
std::string helper(const std::string& name);  // "launch.exe", "hold-file.exe"
std::string linux_program();

// Runs `words` in `dir` with `input` on its standard input (then ended) and
// pipes for its output, killed after `seconds`. A first word ending in
// ".exe" runs under Wine, in a UTF-8 locale; the Linux build with LC_ALL=C,
// so that it writes code page 932 as the Windows build does.
Ended run(const std::filesystem::path& dir, const std::vector<std::string>& words, const std::string& input = "",
          int seconds = 60);

// hold-file.exe holding `name` (in `dir`) with the sharing given ("read" or
// "none") from its construction, when it says so, until its destruction.
class HeldFile {
 public:
  HeldFile(const std::filesystem::path& dir, const std::string& name, const std::string& sharing);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool held_ = false;
};

// A terminal (a tmux session of its own, UTF-8) running one command line in
// `dir` through /bin/sh; under Wine a program there has a real console. Its
// screen is what a person would see, the lines that the terminal wrapped
// joined again. The line "[ended STATUS]" follows the command's end.
class Terminal {
 public:
  Terminal(const std::filesystem::path& dir, const std::string& command);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  std::string screen() const;  // UTF-8, each line without its trailing blanks
  // Types `text` (UTF-8) and then Return.
  void type_line(const std::string& text);
  // Types `text` (UTF-8) alone, or presses a key by its tmux name ("C-c").
  void type(const std::string& text);
  void press(const std::string& key);
  // Waits at most `seconds` for `text` to be on the screen after `after`
  // bytes of it; the screen's length where it was found, or npos.
  std::size_t wait_for(const std::string& text, std::size_t after, int seconds) const;
  // The command's exit status once it ended within `seconds`; -1 otherwise.
  int wait_for_end(int seconds) const;

 private:
  std::string socket_;
};

// Code page 932 console text as a terminal shows it: UTF-8, line ends as
// LF, each line without its trailing blanks.
std::string as_on_screen(const std::string& cp932);
// A terminal's screen up to the line that says how its command ended.
std::string until_the_end(const std::string& screen);

// A shell word for `text`.
std::string shell_quoted(const std::string& text);

}  // namespace wine
