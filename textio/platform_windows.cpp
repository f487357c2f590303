// The platform layer on Windows: Win32 handles throughout, so no C runtime
// stream sits between the program and the system and nothing translates
// line ends. File names are passed as bytes in the ANSI code page.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cfenv>
#include <string>
#include <string_view>

#include "textio/platform.h"

namespace sd::sys {

namespace {

// The code that open_file gives a directory: the system itself answers
// "access denied" when a directory is opened as a file.
constexpr DWORD kIsDirectory = ERROR_DIRECTORY;
// The longest name of one directory entry, in UTF-16 units.
constexpr std::size_t kLongestComponent = 255;

HANDLE win(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Handle ours(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

Error last_error() { return Error{static_cast<int>(GetLastError())}; }

bool is_directory_name(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A name that no file can have: a NUL byte (the system would read the name
// only up to it), or a directory entry longer than any the file systems keep.
// Filled in `error` when so.
bool impossible_name(const std::string& name, Error& error) {
  if (name.find('\0') != std::string::npos) {
    error.code = ERROR_FILE_NOT_FOUND;
    return true;
  }
  std::string_view rest = name;
  while (!rest.empty()) {
    std::size_t slash = rest.find_first_of("\\/");
    std::string_view part = rest.substr(0, slash);
    if (part.size() > kLongestComponent) {
      // Double-byte characters count once: measure the entry as the system will.
      int units = MultiByteToWideChar(CP_ACP, 0, part.data(), static_cast<int>(part.size()), nullptr, 0);
      if (units <= 0 || static_cast<std::size_t>(units) > kLongestComponent) {
        error.code = ERROR_FILENAME_EXCED_RANGE;
        return true;
      }
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return false;
}

bool identity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(handle, &info) != 0;
}

std::string system_message(DWORD code) {
  char* text = nullptr;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message;
  if (length > 0 && text != nullptr) message.assign(text, length);
  if (text != nullptr) LocalFree(text);
  // The system ends its texts with a line end; the failure report has its own.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  if (message.empty()) message = "Unknown error " + std::to_string(code);
  return message;
}

}  // namespace

ErrorKind kind_of(Error error) {
  switch (static_cast<DWORD>(error.code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ErrorKind::not_found;
    case ERROR_ACCESS_DENIED:
    // A file that another program holds open without letting others write
    // (a spreadsheet that shows it) may still be read: the open falls back
    // as for a file without write permission.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ErrorKind::permission;
    case ERROR_WRITE_PROTECT:
      return ErrorKind::read_only_file_system;
    case kIsDirectory:
      return ErrorKind::is_directory;
    default:
      return ErrorKind::other;
  }
}

std::string describe(Error error) {
  // The errors that the program meets on every system read the same on every
  // system; the rest in the system's own words.
  switch (static_cast<DWORD>(error.code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_WRITE_PROTECT: return "Read-only file system";
    case kIsDirectory: return "Is a directory";
    case ERROR_FILENAME_EXCED_RANGE: return "File name too long";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_FILE_TOO_LARGE: return "File too large";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return "Broken pipe";
    case ERROR_INVALID_HANDLE: return "Bad file descriptor";
    default: return system_message(static_cast<DWORD>(error.code));
  }
}

Error name_too_long() { return Error{ERROR_FILENAME_EXCED_RANGE}; }

void prepare_process() {
  // No message boxes from the system (an empty drive, a missing disk): a
  // failing open is reported by the program.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  std::fesetround(FE_TONEAREST);
  std::fenv_t saved;
  std::feholdexcept(&saved);  // clears the flags and masks every exception
}

Handle standard_input() { return ours(GetStdHandle(STD_INPUT_HANDLE)); }
Handle standard_output() { return ours(GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle standard_error() { return ours(GetStdHandle(STD_ERROR_HANDLE)); }

bool open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) {
  if (impossible_name(name, error)) return false;
  DWORD desired = 0;
  switch (access) {
    case Access::read_write: desired = GENERIC_READ | GENERIC_WRITE; break;
    case Access::read: desired = GENERIC_READ; break;
    case Access::write: desired = GENERIC_WRITE; break;
  }
  // Others may read, write and rename the file meanwhile, as on any other system.
  HANDLE handle = CreateFileA(name.c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    if (static_cast<DWORD>(error.code) == ERROR_ACCESS_DENIED && is_directory_name(name)) error.code = kIsDirectory;
    return false;
  }
  out = ours(handle);
  return true;
}

bool is_regular_file(Handle handle) { return GetFileType(win(handle)) == FILE_TYPE_DISK; }

bool is_empty_file(Handle handle) {
  LARGE_INTEGER size;
  return is_regular_file(handle) && GetFileSizeEx(win(handle), &size) != 0 && size.QuadPart == 0;
}

bool names_same_file(const std::string& name, Handle handle) {
  Error ignored;
  if (impossible_name(name, ignored)) return false;
  // Opened for no access at all, only to ask for its identity.
  HANDLE by_name = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (by_name == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  bool same = identity(by_name, a) && identity(win(handle), b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
              a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(by_name);
  return same;
}

long read_bytes(Handle handle, char* data, std::size_t size, Error& error) {
  DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (ReadFile(win(handle), data, wanted, &got, nullptr)) return static_cast<long>(got);
  DWORD code = GetLastError();
  // A pipe whose writers are gone has simply ended.
  if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
  error.code = static_cast<int>(code);
  return -1;
}

bool write_all(Handle handle, const char* data, std::size_t size, Error& error) {
  while (size > 0) {
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!WriteFile(win(handle), data, chunk, &done, nullptr)) {
      error = last_error();
      return false;
    }
    if (done == 0) {  // no progress and no error: treat as a full device
      error.code = ERROR_DISK_FULL;
      return false;
    }
    data += done;
    size -= done;
  }
  return true;
}

bool cut_file(Handle handle, std::uint64_t size, Error& error) {
  // The end of a file is wherever its pointer stands when it is set; the
  // pointer goes back where it was.
  LARGE_INTEGER zero{}, here{}, at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(win(handle), zero, &here, FILE_CURRENT) || !SetFilePointerEx(win(handle), at, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(win(handle))) {
    error = last_error();
    return false;
  }
  SetFilePointerEx(win(handle), here, nullptr, FILE_BEGIN);
  return true;
}

bool close_file(Handle handle, Error& error) {
  if (!CloseHandle(win(handle))) {
    error = last_error();
    return false;
  }
  return true;
}

[[noreturn]] void exit_process(int status) {
  // A run that fails in a console window of its own (the program was
  // started from Explorer) would take its failure report with the window:
  // the window stays until Return is pressed.
  if (status != 0) {
    DWORD processes[2];
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (GetConsoleProcessList(processes, 2) == 1 && GetConsoleMode(in, &mode)) {
      char line[256];
      DWORD got;
      FlushConsoleInputBuffer(in);
      ReadFile(in, line, sizeof line, &got, nullptr);
    }
  }
  ExitProcess(static_cast<UINT>(status));
}

bool create_new_file(const std::string& name, Handle& out, Error& error) {
  if (impossible_name(name, error)) return false;
  HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    return false;
  }
  out = ours(handle);
  return true;
}

bool is_name_taken(Error error) {
  return static_cast<DWORD>(error.code) == ERROR_FILE_EXISTS || static_cast<DWORD>(error.code) == ERROR_ALREADY_EXISTS;
}

bool rename_file(const std::string& from, const std::string& to, Error& error) {
  if (impossible_name(from, error) || impossible_name(to, error)) return false;
  if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = last_error();
    return false;
  }
  return true;
}

bool remove_file(const std::string& name, Error& error) {
  if (impossible_name(name, error)) return false;
  if (!DeleteFileA(name.c_str())) {
    error = last_error();
    return false;
  }
  return true;
}

bool same_file(const std::string& a, const std::string& b) {
  Error ignored;
  if (impossible_name(a, ignored)) return false;
  // Opened for no access at all, only to ask for its identity.
  HANDLE by_a = CreateFileA(a.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (by_a == INVALID_HANDLE_VALUE) return false;
  const bool same = names_same_file(b, ours(by_a));
  CloseHandle(by_a);
  return same;
}

unsigned long process_number() { return GetCurrentProcessId(); }

bool console_wants_utf8() { return GetConsoleOutputCP() == CP_UTF8; }

}  // namespace sd::sys
