/*
 * Turns POSIX error numbers into the program's error kinds and texts. Any number not listed reads
 * as ErrorKind::other.
 */
#include "platform/platform_errno.h"

#include <cerrno>
#include <cstring>
#include <type_traits>

namespace sd::sys {

ErrorKind errno_kind(int code) {
  switch (code) {
    case ENOENT: return ErrorKind::not_found;
    case EACCES:
    case EPERM: return ErrorKind::permission;
    case EROFS: return ErrorKind::read_only_file_system;
    case EISDIR: return ErrorKind::is_directory;
    default: return ErrorKind::other;
  }
}

std::string errno_description(int code) {
  char buffer[256];
  // The GNU form returns the text; the XSI form fills the buffer.
  auto result = strerror_r(code, buffer, sizeof buffer);
  // Chosen at compile time by the return type, so only the branch matching the C library's
  // strerror_r form is built.
  if constexpr (std::is_same_v<decltype(result), char*>) {
    return result;
  } else {
    // A failed XSI call leaves the buffer unfilled, so a made-up text stands in.
    return result == 0 ? buffer : "Unknown error " + std::to_string(code);
  }
}

}  // namespace sd::sys
