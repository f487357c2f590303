// The cost floor of one run: a process that writes the bytes a run of
// score-dist writes, the same way, and does nothing else.
//
//   output-floor CONSOLE_BYTES REPORT_BYTES REPORT_NAME
//
// CONSOLE_BYTES and REPORT_BYTES hold what one run wrote to standard output
// and to its report file. They are split into records at every CR LF and
// handed over as the program hands them over: standard output one record per
// write when it is not a regular file, and in blocks of at most 8192 bytes
// (a record that does not fit sends the block first) when it is; the report
// file REPORT_NAME, created or emptied, always in such blocks. (The program
// writes its three prompts on their own, before their line ends; here each
// prompt goes out with its line end: three writes fewer in a whole run.)
// Exit status 0, or 1 when a file cannot be read or written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_output.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

using floor_output::kBlockSize;
using floor_output::write_all;

using floor_output::Output;

// Hands the bytes of the file `name` to `out` one record (through its CR LF)
// at a time. They are read in pieces of kPiece bytes, so that the floor's
// memory does not grow with the output.
constexpr std::size_t kPiece = 65536;

bool write_records(Output& out, const char* name) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  static char piece[kPiece];
  std::size_t held = 0;  // bytes of an unfinished record at the start of `piece`
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, piece + held, kPiece - held);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    const char* at = piece;
    const char* end = piece + held + static_cast<std::size_t>(n);
    for (const char* p = at; ok && p + 1 < end;) {
      p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p - 1)));
      if (p == nullptr) break;
      if (p[1] != '\n') {
        ++p;
        continue;
      }
      ok = out.record(at, static_cast<std::size_t>(p + 2 - at));
      at = p = p + 2;
    }
    held = static_cast<std::size_t>(end - at);
    if (held == kPiece) {  // no record end in a whole piece: hand it over as it is
      ok = ok && out.record(piece, held);
      held = 0;
    }
    std::memmove(piece, at, held);
    if (!ok) break;
  }
  ::close(fd);
  if (ok && held > 0) ok = out.record(piece, held);
  return out.flush() && ok;
}

using floor_output::is_regular;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: output-floor CONSOLE_BYTES REPORT_BYTES REPORT_NAME\n", stderr);
    return 1;
  }
  int report_fd = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (report_fd < 0) {
    std::perror("output-floor: opening the report");
    return 1;
  }
  static Output console_out(STDOUT_FILENO, is_regular(STDOUT_FILENO));
  static Output report_out(report_fd, true);
  bool ok = write_records(console_out, argv[1]) && write_records(report_out, argv[2]);
  ok = ::close(report_fd) == 0 && ok;
  return ok ? 0 : 1;
}
