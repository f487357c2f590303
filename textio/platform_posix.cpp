#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/platform.h"

namespace sd::sys {

namespace {

int fd(Handle handle) { return static_cast<int>(handle); }

}  // namespace

ErrorKind kind_of(Error error) {
  switch (error.code) {
    case ENOENT: return ErrorKind::not_found;
    case EACCES:
    case EPERM: return ErrorKind::permission;
    case EROFS: return ErrorKind::read_only_file_system;
    case EISDIR: return ErrorKind::is_directory;
    default: return ErrorKind::other;
  }
}

std::string describe(Error error) {
  char buffer[256];
  // The GNU form returns the text; the XSI form fills the buffer.
  auto result = strerror_r(error.code, buffer, sizeof buffer);
  if constexpr (std::is_same_v<decltype(result), char*>) {
    return result;
  } else {
    return result == 0 ? buffer : "Unknown error " + std::to_string(error.code);
  }
}

Error name_too_long() { return Error{ENAMETOOLONG}; }

void prepare_process() {
  // A standard stream that is not open keeps its number: a file opened later
  // would take it, and a failure report meant for standard error would be
  // written into the data file. /dev/null holds the place, opened the wrong
  // way round, so that the stream still refuses every transfer.
  for (int stream = 0; stream <= 2; ++stream) {
    if (::fcntl(stream, F_GETFD) < 0 && errno == EBADF) ::open("/dev/null", stream == 0 ? O_WRONLY : O_RDONLY);
  }
  std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is a refused write, reported by the program
  std::fesetround(FE_TONEAREST);
  std::fenv_t saved;
  std::feholdexcept(&saved);  // clears the flags and masks every exception
}

Handle standard_input() { return STDIN_FILENO; }
Handle standard_output() { return STDOUT_FILENO; }
Handle standard_error() { return STDERR_FILENO; }

bool open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) {
  // No file name holds a NUL byte; the system would read the name only up to it.
  if (name.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (access) {
    case Access::read_write: flags |= O_RDWR; break;
    case Access::read: flags |= O_RDONLY; break;
    case Access::write: flags |= O_WRONLY; break;
  }
  if (create) flags |= O_CREAT;
  int result;
  do {
    // A new file's permissions come from the user's umask, as with any other program.
    result = ::open(name.c_str(), flags, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    error.code = errno;
    return false;
  }
  // A named pipe held for reading and writing would count the program among
  // its writers, so its input would never end. One that is read keeps its
  // reading end alone, opened while the first handle still counts as a
  // writer: the open cannot block, and nothing written so far is lost.
  struct stat st;
  if (access == Access::read_write && !create && ::fstat(result, &st) == 0 && S_ISFIFO(st.st_mode)) {
    int reading;
    do {
      reading = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (reading < 0 && errno == EINTR);
    if (reading >= 0) {
      ::close(result);
      result = reading;
    }
  }
  out = result;
  return true;
}

bool is_regular_file(Handle handle) {
  struct stat st;
  return ::fstat(fd(handle), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_empty_file(Handle handle) {
  struct stat st;
  return ::fstat(fd(handle), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

bool names_same_file(const std::string& name, Handle handle) {
  struct stat by_name, by_handle;
  return name.find('\0') == std::string::npos && ::stat(name.c_str(), &by_name) == 0 && ::fstat(fd(handle), &by_handle) == 0 &&
         by_name.st_dev == by_handle.st_dev && by_name.st_ino == by_handle.st_ino;
}

long read_bytes(Handle handle, char* data, std::size_t size, Error& error) {
  for (;;) {
    ssize_t n = ::read(fd(handle), data, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) {
      error.code = errno;
      return -1;
    }
  }
}

bool write_all(Handle handle, const char* data, std::size_t size, Error& error) {
  while (size > 0) {
    ssize_t n = ::write(fd(handle), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error.code = errno;
      return false;
    }
    if (n == 0) {  // no progress and no error: treat as a full device
      error.code = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool cut_file(Handle handle, std::uint64_t size, Error& error) {
  int result;
  do {
    result = ::ftruncate(fd(handle), static_cast<off_t>(size));
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    error.code = errno;
    return false;
  }
  return true;
}

bool close_file(Handle handle, Error& error) {
  // POSIX leaves the descriptor closed even when close reports EINTR: never retry.
  if (::close(fd(handle)) < 0 && errno != EINTR) {
    error.code = errno;
    return false;
  }
  return true;
}

[[noreturn]] void exit_process(int status) { std::_Exit(status); }

}  // namespace sd::sys
