// The system's own numbers for the refusals that the systems of the tests
// give (memory_system.h, faulty_system.h), so that kind_of, describe and
// is_name_taken read them as the system the program is built for would give
// them: errno values on POSIX systems, Windows error codes on Windows.
#pragma once

#ifdef _WIN32
#include <winerror.h>
#else
#include <cerrno>
#endif

namespace sd::sys {

#ifdef _WIN32
inline constexpr int kErrorNotFound = ERROR_FILE_NOT_FOUND;
inline constexpr int kErrorNameTaken = ERROR_FILE_EXISTS;
inline constexpr int kErrorPermission = ERROR_ACCESS_DENIED;
inline constexpr int kErrorIo = ERROR_IO_DEVICE;
inline constexpr int kErrorIsDirectory = ERROR_DIRECTORY;
inline constexpr int kErrorNotDirectory = ERROR_PATH_NOT_FOUND;
inline constexpr int kErrorBadHandle = ERROR_INVALID_HANDLE;
inline constexpr int kErrorTooLarge = ERROR_FILE_TOO_LARGE;
inline constexpr int kErrorInvalid = ERROR_INVALID_PARAMETER;
inline constexpr int kErrorNoMemory = ERROR_NOT_ENOUGH_MEMORY;
inline constexpr int kErrorInUse = ERROR_SHARING_VIOLATION;
#else
inline constexpr int kErrorNotFound = ENOENT;
inline constexpr int kErrorNameTaken = EEXIST;
inline constexpr int kErrorPermission = EACCES;
inline constexpr int kErrorIo = EIO;
inline constexpr int kErrorIsDirectory = EISDIR;
inline constexpr int kErrorNotDirectory = ENOTDIR;
inline constexpr int kErrorBadHandle = EBADF;
inline constexpr int kErrorTooLarge = EFBIG;
inline constexpr int kErrorInvalid = EINVAL;
inline constexpr int kErrorNoMemory = ENOMEM;
inline constexpr int kErrorInUse = EBUSY;
#endif

}  // namespace sd::sys
