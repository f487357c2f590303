// The bridge run as a process in front of the test child, with a pipe or a
// pseudo-terminal of the test's own as its input and output.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

namespace {

// A run that shows no progress for this long is stuck: it is ended and fails.
constexpr int kStallMs = 30000;

std::vector<std::string> child(std::vector<std::string> actions) {
  actions.insert(actions.begin(), SD_BRIDGE_CHILD);
  return actions;
}

class BridgeRun {
 public:
  // The bridge runs `program`, reading a pipe and writing a pipe; or, with
  // `rows` given, on a terminal of that size; in `dir` when one is given.
  explicit BridgeRun(const std::vector<std::string>& program, unsigned short rows = 0,
                     unsigned short cols = 0, const char* dir = nullptr) {
    std::signal(SIGPIPE, SIG_IGN);
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (rows != 0) {
      winsize size{rows, cols, 0, 0};
      if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        ADD_FAILURE() << "openpty";
        return;
      }
      fcntl(master_, F_SETFD, FD_CLOEXEC);
      fcntl(slave_, F_SETFD, FD_CLOEXEC);
      // A UTF-8 terminal, as the user's is: its kernel erases whole UTF-8 characters.
      termios utf8{};
      tcgetattr(slave_, &utf8);
      utf8.c_iflag |= IUTF8;
      tcsetattr(slave_, TCSANOW, &utf8);
      tcgetattr(slave_, &settings_before_);
      in_ = out_ = master_;
    } else {
      if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe";
        return;
      }
      in_ = in[1];
      out_ = out[0];
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(SD_BRIDGE));
    for (const std::string& word : program) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (dir != nullptr && chdir(dir) != 0) _exit(125);
      if (slave_ != -1) {
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
      } else {
        dup2(in[0], 0);
        dup2(out[1], 1);
      }
      execv(argv[0], argv.data());
      _exit(126);
    }
    if (slave_ == -1) {
      close(in[0]);
      close(out[1]);
    }
    fcntl(in_, F_SETFL, fcntl(in_, F_GETFL) | O_NONBLOCK);
  }

  ~BridgeRun() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (slave_ != -1) close(slave_);
    if (in_ != -1) close(in_);
    if (out_ != -1 && out_ != in_) close(out_);
  }

  BridgeRun(const BridgeRun&) = delete;
  BridgeRun& operator=(const BridgeRun&) = delete;

  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  int terminal() const { return slave_; }
  const termios& settings_before() const { return settings_before_; }
  const termios& settings_after() const { return settings_after_; }
  const std::string& output() const { return output_; }

  void send(std::string_view bytes) {
    to_send_ += bytes;
    pump(0);
  }

  void close_input() {
    input_closing_ = true;
    pump(0);
  }

  // Reads until the output holds `text`; false when the output ends or stalls first.
  bool wait_for(std::string_view text) {
    while (output_.find(text) == std::string::npos) {
      if (output_ended_ || !pump(kStallMs)) return false;
    }
    return true;
  }

  // Lets the run end (closing the input first, unless told not to) and reads
  // all its output; the bridge's exit status, or -1 when it is stuck.
  int finish(bool close_input_first = true) {
    if (close_input_first && slave_ == -1) close_input();
    if (slave_ != -1) {
      // The test holds the terminal open too: wait for the bridge, then let go.
      for (int idle_ms = 0; !reap(false);) {
        idle_ms = pump(50) ? 0 : idle_ms + 50;
        if (idle_ms > kStallMs) return stuck();
      }
      tcgetattr(slave_, &settings_after_);
      close(slave_);
      slave_ = -1;
    }
    while (!output_ended_)
      if (!pump(kStallMs)) return stuck();
    if (!reaped_) reap(true);
    return status_;
  }

 private:
  // One round of moving bytes: false when nothing happened within `timeout_ms`.
  bool pump(int timeout_ms) {
    if (pid_ <= 0) return false;
    bool sending = !to_send_.empty() && in_ != -1;
    if (!sending && input_closing_ && in_ != -1 && slave_ == -1) {
      close(in_);
      in_ = -1;
    }
    pollfd fds[2] = {{output_ended_ ? -1 : out_, POLLIN, 0}, {sending ? in_ : -1, POLLOUT, 0}};
    if (slave_ != -1) fds[1].fd = -1;  // one descriptor both ways
    if (slave_ != -1 && sending) fds[0].events |= POLLOUT;
    int ready = poll(fds, 2, timeout_ms);
    if (ready <= 0) return ready < 0 && errno == EINTR;
    short write_events = slave_ != -1 ? fds[0].revents : fds[1].revents;
    if (sending && (write_events & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_, to_send_.data(), to_send_.size());
      if (n > 0) {
        to_send_.erase(0, static_cast<std::size_t>(n));
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        to_send_.clear();  // nobody reads the input any more
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      ssize_t n = read(out_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        output_ended_ = true;
      }
    }
    return true;
  }

  bool reap(bool wait) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, wait ? 0 : WNOHANG);
    if (r != pid_) return false;
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }

  int stuck() {
    ADD_FAILURE() << "the bridge is stuck; output so far: " << testing::PrintToString(output_);
    return -1;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int master_ = -1, slave_ = -1;
  termios settings_before_{}, settings_after_{};
  std::string to_send_;
  std::string output_;
  bool output_ended_ = false;
  bool input_closing_ = false;
  bool reaped_ = false;
  int status_ = -1;
};

TEST(BridgeProcess, ShowsTheProgramsOutputAsUtf8) {
  // ■■ 得点分布 ■■, ｱｲｳ, 日本語 and ASCII with CR LF.
  BridgeRun run(child({"out:81a181a120"  "93be935f95aa957a"  "2081a181a10d0a",
                       "out:b1b2b30d0a", "out:93fa967b8cea3a205c7e0d0a"}));
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.output(), "■■ 得点分布 ■■\r\nｱｲｳ\r\n日本語: \\~\r\n");
}

TEST(BridgeProcess, ShowsAPromptAtOnceAndHoldsACharacterSplitAcrossWrites) {
  // The prompt "AB" ends with the first byte of 日; the second byte comes
  // only after the answer.
  BridgeRun run(child({"out:414293", "read", "out:fa967b0d0a"}));
  ASSERT_TRUE(run.wait_for("AB"));
  EXPECT_EQ(run.output(), "AB");  // on screen while the program waits, nothing made up
  run.send("\n");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.output(), "AB日本\r\n");
}

TEST(BridgeProcess, PassesInputUnchangedAndEndsItAsAFileWould) {
  // CR, TAB, ESC and code page 932 bytes arrive as they are; the last line
  // has no line end; every read after the end sees the end again.
  BridgeRun run(child({"line", "line", "line", "line", "line"}));
  run.send("12 34\r\n\x93\xfa\t\x1b\nlast");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.output(), "<31322033340d|nl><93fa091b|nl><6c617374|eof><|eof><|eof>");
}

TEST(BridgeProcess, CarriesMoreInputThanTheTerminalHolds) {
  std::string input;
  for (int i = 0; i < 3000; ++i) input += "0123456789012345678901234567890123456789\n";
  BridgeRun run(child({"count"}));
  run.send(input);
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.output(), "<count 123000 3000>");
}

TEST(BridgeProcess, InputFlushedBySignalCharactersDoesNotStallIt) {
  // Ctrl-Z flushes the terminal's input (the program, alone in its session,
  // is not stopped); afterwards the terminal may not report room for more.
  std::string line = std::string(50, 'a') + "\x1a" + std::string(40, 'b') + "\n";
  std::string input;
  for (int i = 0; i < 3000; ++i) input += line;
  BridgeRun run(child({"count"}));
  run.send(input);
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.output().rfind("<count ", 0), 0u) << run.output();
}

TEST(BridgeProcess, ShowsAllOutputOfAProgramThatEndsRightAfterWriting) {
  // 23077 times あいうｱ日本 CR LF, 13 bytes each, written in pieces of 4095.
  BridgeRun run(child({"flood:300001", "exit:6"}));
  EXPECT_EQ(run.finish(), 6);
  std::string expected;
  for (int i = 0; i < 23077; ++i) expected += "あいうｱ日本\r\n";
  EXPECT_EQ(run.output().size(), expected.size());
  EXPECT_TRUE(run.output() == expected);
}

TEST(BridgeProcess, EndsWhenTheProgramEndsWhileInputIsStillComing) {
  // The program reads nothing; the input stays open and holds more than the
  // terminal and the pipe take.
  BridgeRun run(child({"out:627965", "exit:4"}));
  run.send(std::string(300000, 'x'));
  EXPECT_EQ(run.finish(/*close_input_first=*/false), 4);
  EXPECT_EQ(run.output(), "bye");
}

TEST(BridgeProcess, EndsWithTheProgramsStatus) {
  struct Case {
    std::vector<std::string> program;
    std::string input;
    int status;
  };
  const Case cases[] = {
      {child({"exit:0"}), "", 0},
      {child({"exit:3"}), "", 3},
      {child({"signal:15"}), "", 128 + SIGTERM},
      {child({"read", "exit:9"}), "\x03", 128 + SIGINT},  // Ctrl-C as the terminal takes it
      {{"/nonexistent/program"}, "", 127},
  };
  for (const Case& c : cases) {
    BridgeRun run(c.program);
    run.send(c.input);
    EXPECT_EQ(run.finish(), c.status) << c.program.back();
  }
}

TEST(BridgeProcess, OnATerminalRunsRawFollowsTheWindowAndRestoresTheTerminal) {
  BridgeRun run(child({"size", "winch", "line", "line", "exit:5"}), 24, 80);
  ASSERT_TRUE(run.wait_for("24x80"));

  termios during{};
  ASSERT_EQ(tcgetattr(run.terminal(), &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);

  winsize size{30, 100, 0, 0};
  ASSERT_EQ(ioctl(run.master(), TIOCSWINSZ, &size), 0);
  kill(run.pid(), SIGWINCH);
  ASSERT_TRUE(run.wait_for("30x100"));

  run.send("hi\r");  // Return; the program's terminal makes it a line end
  ASSERT_TRUE(run.wait_for("<6869|nl>"));
  run.send("\x04");  // Ctrl-D at the start of a line: the end of input
  EXPECT_EQ(run.finish(), 5);
  EXPECT_NE(run.output().find("<|eof>"), std::string::npos) << run.output();

  const termios& before = run.settings_before();
  const termios& after = run.settings_after();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VEOF], before.c_cc[VEOF]);
}

// On a terminal the user types UTF-8; the program reads code page 932 and its
// terminal echoes it, which the user sees as UTF-8 again. Each run first waits
// for the program's prompt: by then the bridge has its own terminal raw.
TEST(BridgeProcess, TypedTextReachesTheProgramInCodePage932) {
  BridgeRun run(child({"out:3e", "line", "line", "exit:0"}), 24, 80);
  ASSERT_TRUE(run.wait_for(">"));
  run.send("得点.csv\r");
  ASSERT_TRUE(run.wait_for("|nl>"));
  // A character cut between two reads of the bridge is held until it is whole.
  run.send("3\xe5\xb9");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run.send("\xb4\xef\xbd\xb1\r");  // the rest of 年, then ｱ
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.output(), ">得点.csv\r\n<93be935f2e637376|nl>3年ｱ\r\n<33944eb1|nl>");
}

TEST(BridgeProcess, ATypedCharacterWithoutACodePage932FormRingsTheBell) {
  BridgeRun run(child({"out:3e", "line", "exit:0"}), 24, 80);
  ASSERT_TRUE(run.wait_for(">"));
  run.send("a");
  ASSERT_TRUE(run.wait_for(">a"));
  run.send("é");
  ASSERT_TRUE(run.wait_for(">a\a"));
  run.send("😀");
  ASSERT_TRUE(run.wait_for(">a\a\a"));
  run.send("\xff");  // no UTF-8 at all
  ASSERT_TRUE(run.wait_for(">a\a\a\a"));
  run.send("b\r");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.output(), ">a\a\a\ab\r\n<6162|nl>");
}

// In code page 932 a kanji is two bytes and two columns: two presses of
// Backspace take it back, each erasing one column on screen.
TEST(BridgeProcess, BackspaceTakesBackAKanjiInTwoPresses) {
  BridgeRun run(child({"out:3e", "line", "exit:0"}), 24, 80);
  ASSERT_TRUE(run.wait_for(">"));
  run.send("ab得");
  ASSERT_TRUE(run.wait_for(">ab得"));
  run.send("\x7f");
  ASSERT_TRUE(run.wait_for(">ab得\b \b"));
  run.send("\x7f");
  ASSERT_TRUE(run.wait_for(">ab得\b \b\b \b"));
  run.send("c\r");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.output(), ">ab得\b \b\b \bc\r\n<616263|nl>");
}

}  // namespace

namespace {

// The program itself behind the bridge, with a data file named in Japanese as
// Linux names files (UTF-8), and the name typed on a UTF-8 terminal.
TEST(BridgeProcess, TheProgramOpensAJapaneseNameTypedThroughTheBridge) {
  char dir_template[] = "/tmp/bridge-names-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string data = dir + "/得点.csv";
  const std::string report = dir + "/得点.tbl.txt";
  {
    int fd = open(data.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "32\n56\n60\n64\n88\n", 15), 15);
    close(fd);
  }
  {
    BridgeRun run({SD_PROGRAM}, 24, 80, dir.c_str());
    ASSERT_TRUE(run.wait_for("データファイル名: "));
    run.send("得点.csv\r");
    ASSERT_TRUE(run.wait_for("最小値, 最大値:"));
    run.send("\r");
    ASSERT_TRUE(run.wait_for("(リターンすると = 10)："));
    run.send("5\r");
    ASSERT_TRUE(run.wait_for("よければリターンしてください"));
    run.send("\r");
    EXPECT_EQ(run.finish(), 0);
    // The echo and both mentions of the report show the name as typed.
    EXPECT_NE(run.output().find("データファイル名: 得点.csv\r\n"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find(" 得点分布は 得点.tbl.txt\r"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find(" 得点分布は  得点.tbl.txt\r"), std::string::npos) << run.output();
  }
  // The report lies beside the data file in the same spelling, and names
  // itself in code page 932 in its first line.
  std::string first_line;
  int fd = open(report.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  if (fd >= 0) {
    char buffer[64];
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n > 0) first_line.assign(buffer, static_cast<std::size_t>(n));
    first_line = first_line.substr(0, first_line.find('\n') + 1);
  }
  // " 得点分布ファイル> 得点.tbl.txt" in code page 932.
  EXPECT_EQ(first_line, " \x93\xbe\x93\x5f\x95\xaa\x95\x7a\x83\x74\x83\x40\x83\x43\x83\x8b> \x93\xbe\x93\x5f.tbl.txt\r\n");
  unlink(report.c_str());
  unlink(data.c_str());
  rmdir(dir.c_str());
}

}  // namespace
