// A stand-in for the program behind the bridge: it carries out its arguments
// in order, so a test decides exactly what is written, when it reads, and how
// it ends.
//
//   out:HEX      writes the bytes in one write
//   read         reads one line and keeps quiet about it
//   line         reads one line and writes <HEX|nl> or <HEX|eof>
//   count        reads to the end of input and writes <count BYTES LINES>
//   size         writes the terminal size as ROWSxCOLS
//   winch        waits for SIGWINCH (one that came earlier counts), then does size
//   flood:N      writes N bytes of a code page 932 text in writes of 4095 bytes
//   exit:N       ends with status N
//   signal:N     ends by signal N
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void put(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    if (n <= 0) std::_Exit(90);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string from_hex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

std::string to_hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// One line, read a byte at a time so nothing after it is taken.
bool read_line(std::string& line) {
  line.clear();
  char c;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
}

// The flood text: あいう… (two bytes each), a half-width ｱ and an ASCII line end.
std::string flood_text(std::size_t size) {
  const std::string unit = "\x82\xa0\x82\xa2\x82\xa4\xb1\x93\xfa\x96\x7b\r\n";
  std::string text;
  while (text.size() < size) text += unit;
  text.resize(size);
  return text;
}

void put_size() {
  winsize size{};
  ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  put(std::to_string(size.ws_row) + "x" + std::to_string(size.ws_col) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Held back until an action waits for it, so none is missed.
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  sigprocmask(SIG_BLOCK, &winch, nullptr);
  for (int i = 1; i < argc; ++i) {
    std::string_view action = argv[i];
    std::string_view word = action.substr(0, action.find(':'));
    std::string_view value = action.find(':') == std::string_view::npos
                                 ? std::string_view()
                                 : action.substr(action.find(':') + 1);
    std::string line;
    if (word == "out") {
      put(from_hex(value));
    } else if (word == "read") {
      read_line(line);
    } else if (word == "line") {
      bool whole = read_line(line);
      put("<" + to_hex(line) + (whole ? "|nl>" : "|eof>"));
    } else if (word == "count") {
      long bytes = 0, lines = 0;
      char buffer[512];
      for (ssize_t n; (n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) {
        bytes += n;
        for (ssize_t k = 0; k < n; ++k) lines += buffer[k] == '\n';
      }
      put("<count " + std::to_string(bytes) + " " + std::to_string(lines) + ">");
    } else if (word == "size") {
      put_size();
    } else if (word == "winch") {
      int number = 0;
      sigwait(&winch, &number);
      put_size();
    } else if (word == "flood") {
      std::string text = flood_text(std::stoul(std::string(value)));
      for (std::size_t at = 0; at < text.size(); at += 4095)
        put(std::string_view(text).substr(at, 4095));
    } else if (word == "exit") {
      return std::stoi(std::string(value));
    } else if (word == "signal") {
      int number = std::stoi(std::string(value));
      std::signal(number, SIG_DFL);
      raise(number);
    } else {
      return 99;
    }
  }
  return 0;
}
