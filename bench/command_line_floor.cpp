// The cost floor of a command-line run over many data files: a process that
// reads each data file and writes the reports, the console lines and the
// comparison table that such a run writes, each file the way the run must
// write it, and does nothing else.
//
//   command-line-floor [--sync] RECORDED CONSOLE_BYTES SUMMARY_NAME DATA_NAME REPORT_NAME...
//
// RECORDED is a folder holding the bytes of the k-th report (counted from 0)
// in the file named k and those of the comparison table in the file
// "summary"; CONSOLE_BYTES holds what the run wrote to standard output, one
// line (through its LF) for each report. For each pair DATA_NAME REPORT_NAME
// in order it opens DATA_NAME, reads it whole and closes it, as the run reads
// a data file; reads the recorded bytes of the report; creates
// REPORT_NAME.tmp-PID-0 as a new file, writes the bytes in blocks of at most
// 8192 bytes, closes it, renames it over REPORT_NAME and writes the report's
// console line (one write per line, or in 8192-byte blocks when standard
// output is a regular file); then the comparison table SUMMARY_NAME the same
// way. With --sync each file is also put on the disk (fsync) before its
// rename and its folder after it, as the run does so that a power cut never
// leaves a report's name on a file whose bytes were lost, nor an older name. Exit status 0, or 1 when a file cannot be
// read or written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_output.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using floor_output::kBlockSize;
using floor_output::write_all;

bool read_whole(const std::string& name, std::string& bytes) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char piece[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(piece, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

// The folder the file `target` is in, synced.
bool sync_folder(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The file `target` with `bytes`, written under a temporary name and renamed;
// with `sync`, on the disk before it takes the target's name, and its folder
// after.
bool replace_file(const std::string& target, const std::string& bytes, bool sync) {
  const std::string temporary = target + ".tmp-" + std::to_string(::getpid()) + "-0";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size(); at += kBlockSize)
    ok = write_all(fd, bytes.data() + at, std::min(kBlockSize, bytes.size() - at));
  ok = ok && (!sync || ::fsync(fd) == 0);
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok && (!sync || sync_folder(target));
}


using floor_output::is_regular;

}  // namespace

int main(int argc, char** argv) {
  const bool sync = argc > 1 && std::strcmp(argv[1], "--sync") == 0;
  if (sync) {
    --argc;
    ++argv;
  }
  if (argc < 4 || (argc - 4) % 2 != 0) {
    std::fputs("usage: command-line-floor [--sync] RECORDED CONSOLE_BYTES SUMMARY_NAME DATA_NAME REPORT_NAME...\n",
               stderr);
    return 1;
  }
  const std::string recorded = std::string(argv[1]) + "/";
  std::string console_bytes, data, bytes;
  if (!read_whole(argv[2], console_bytes)) {
    std::perror("command-line-floor: reading the console bytes");
    return 1;
  }
  static floor_output::Output console(STDOUT_FILENO, is_regular(STDOUT_FILENO));
  std::size_t console_at = 0;
  bool ok = true;
  for (int k = 0; ok && 4 + 2 * k < argc; ++k) {
    ok = read_whole(argv[4 + 2 * k], data);
    ok = ok && read_whole(recorded + std::to_string(k), bytes) && replace_file(argv[5 + 2 * k], bytes, sync);
    std::size_t end = console_bytes.find('\n', console_at);
    end = end == std::string::npos ? console_bytes.size() : end + 1;
    ok = ok && console.record(console_bytes.data() + console_at, end - console_at);
    console_at = end;
  }
  ok = ok && read_whole(recorded + "summary", bytes) && replace_file(argv[3], bytes, sync);
  ok = ok && console.record(console_bytes.data() + console_at, console_bytes.size() - console_at);
  ok = console.flush() && ok;
  if (!ok) std::perror("command-line-floor");
  return ok ? 0 : 1;
}
