#include <cerrno>
#include <cfenv>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <strings.h>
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

bool create_new_file(const std::string& name, Handle& out, Error& error) {
  if (name.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  int result;
  do {
    result = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                    S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    error.code = errno;
    return false;
  }
  out = result;
  return true;
}

bool is_name_taken(Error error) { return error.code == EEXIST; }

bool rename_file(const std::string& from, const std::string& to, Error& error) {
  if (from.find('\0') != std::string::npos || to.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) < 0) {
    error.code = errno;
    return false;
  }
  return true;
}

bool remove_file(const std::string& name, Error& error) {
  if (name.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  if (::unlink(name.c_str()) < 0) {
    error.code = errno;
    return false;
  }
  return true;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat by_a, by_b;
  return a.find('\0') == std::string::npos && b.find('\0') == std::string::npos && ::stat(a.c_str(), &by_a) == 0 &&
         ::stat(b.c_str(), &by_b) == 0 && by_a.st_dev == by_b.st_dev && by_a.st_ino == by_b.st_ino;
}

unsigned long process_number() { return static_cast<unsigned long>(::getpid()); }

bool console_wants_utf8() {
  // The user's character set, asked for and then put back: nothing else in
  // the program depends on the locale.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = ::nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0);
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

}  // namespace sd::sys
