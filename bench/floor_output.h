// The output of the cost floors: every byte written, a record at a time or
// in 8192-byte blocks, as the program's units write them, and nothing else.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace floor_output {

inline constexpr std::size_t kBlockSize = 8192;

inline bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

inline bool is_regular(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

class Output {
 public:
  Output(int fd, bool block_mode) : fd_(fd), block_mode_(block_mode) {}

  bool record(const char* data, std::size_t size) {
    if (!block_mode_) return write_all(fd_, data, size);
    if (used_ + size > kBlockSize && !flush()) return false;
    if (size > kBlockSize) return write_all(fd_, data, size);
    std::memcpy(block_ + used_, data, size);
    used_ += size;
    return true;
  }

  bool flush() {
    bool ok = write_all(fd_, block_, used_);
    used_ = 0;
    return ok;
  }

 private:
  int fd_;
  bool block_mode_;
  std::size_t used_ = 0;
  char block_[kBlockSize];
};

}  // namespace floor_output
