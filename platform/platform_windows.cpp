// The platform layer on Windows: Win32 handles throughout, so no C runtime
// stream sits between the program and the system and nothing translates
// line ends. The program's code page 932 is translated here, whatever code
// pages the system and its console are set to: file names go to the wide
// API, and a console is written and read in UTF-16. Pipes and files carry
// the bytes unchanged.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <sddl.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_interruption.h"
#include "encoding/console_text.h"
#include "encoding/cp932.h"
#include "encoding/cp932_names.h"
#include "platform/platform.h"
#include "encoding/utf8_text.h"
#include "platform/windows_names.h"
#include "platform/windows_system.h"

namespace sd::sys {

namespace {

// The code that open_file gives a directory: the system itself answers
// "access denied" when a directory is opened as a file.
constexpr DWORD kIsDirectory = ERROR_DIRECTORY;
// The longest name of one directory entry, in UTF-16 units.
constexpr std::size_t kLongestComponent = 255;
constexpr UINT kProgramCodePage = 932;
// ERROR_DISK_QUOTA_EXCEEDED, which not every set of headers names.
constexpr DWORD kDiskQuotaExceeded = 1295;
// Console text is converted in pieces of this many UTF-16 units.
constexpr DWORD kConsoleChunk = 4096;
// A pattern of the command line that matched no file: an error of the
// program's own (the customer bit of Windows error codes).
constexpr DWORD kNoMatchingFile = 0x20000001;
// A rename refused because another program holds one of the files is tried
// again this many times, this many milliseconds apart: a virus scanner or a
// sync client lets go of a new file within moments.
constexpr int kRenameTries = 10;
constexpr DWORD kRenamePause = 100;
// The status of a process ended by Ctrl-C, Ctrl-Break or its window closing
// (STATUS_CONTROL_C_EXIT).
constexpr UINT kInterruptedStatus = 0xC000013A;
// How long a console read broken off by Ctrl-C waits for the event to end the process.
constexpr DWORD kInterruptionGrace = 5000;

HANDLE win(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Handle ours(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

Error last_error() { return Error{static_cast<int>(GetLastError())}; }

std::wstring widened(std::string_view text, UINT code_page, DWORD flags) {
  if (text.empty()) return {};
  int units = MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

std::wstring wide_of(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
std::u16string utf16_of(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

// A name as the system spells it: code page 932 read as such (the table
// shared with the other builds); bytes that are no code page 932 as the
// system would read them itself.
std::wstring system_name(std::string_view name) {
  std::u16string wide;
  if (utf16_from_cp932(name, wide)) return wide_of(wide);
  return widened(name, CP_ACP, 0);
}

// The name handed to the wide API: absolute, and in the form that has no
// length limit ("\\?\C:\..."), so that any path Explorer shows can be opened
// whether or not the system allows long paths. The system makes it absolute
// as it would itself (current folder, drive, "." and "..", trailing dots).
std::wstring for_system(const std::wstring& name) {
  if (name.empty()) return name;
  DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return name;
  std::wstring absolute(needed, L'\0');
  DWORD length = GetFullPathNameW(name.c_str(), needed, absolute.data(), nullptr);
  if (length == 0 || length >= needed) return name;
  absolute.resize(length);
  return wide_of(windows::long_path_form(utf16_of(absolute)));
}

bool is_directory_name(const std::wstring& name) {
  DWORD attributes = GetFileAttributesW(for_system(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// True when a directory entry of `name` is longer than any the file systems keep.
bool has_overlong_part(const std::wstring& name) {
  std::size_t part = 0;
  for (wchar_t c : name) {
    part = (c == L'\\' || c == L'/') ? 0 : part + 1;
    if (part > kLongestComponent) return true;
  }
  return false;
}

// A name that no file can have: a NUL byte (the system would read the name
// only up to it), or a directory entry longer than any the file systems keep.
// Filled in `error` when so.
bool impossible_name(const std::string& name, Error& error) {
  if (name.find('\0') != std::string::npos) {
    error.code = ERROR_FILE_NOT_FOUND;
    return true;
  }
  // Measured as the system will see it, after the conversion: a double-byte
  // character counts once, and its second byte may be that of a backslash.
  if (has_overlong_part(system_name(name))) {
    error.code = ERROR_FILENAME_EXCED_RANGE;
    return true;
  }
  return false;
}

bool identity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(handle, &info) != 0;
}

// The program's code page 932 form of UTF-16 text, by the table that every
// build shares; characters without a form there are shown as '?'.
std::string narrowed(std::wstring_view wide) { return cp932_from_utf16(utf16_of(wide)); }

// The system's own text for an error the program does not name itself: in
// English, as the program's other error texts, where the system has it, and
// in code page 932 like everything else the program writes.
std::string system_message(DWORD code) {
  std::string message;
  for (DWORD language : {static_cast<DWORD>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), DWORD{0}}) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length > 0 && text != nullptr) message = narrowed(std::wstring_view(text, length));
    if (text != nullptr) LocalFree(text);
    if (!message.empty()) break;
  }
  // The system ends its texts with a line end; the failure report has its own.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  if (message.empty()) message = "Unknown error " + std::to_string(code);
  return message;
}

bool open_wide(const std::wstring& name, Access access, bool create, Handle& out, Error& error) {
  DWORD desired = 0;
  switch (access) {
    case Access::read_write: desired = GENERIC_READ | GENERIC_WRITE; break;
    case Access::read: desired = GENERIC_READ; break;
    case Access::write: desired = GENERIC_WRITE; break;
  }
  if (name.empty()) {
    error.code = ERROR_FILE_NOT_FOUND;
    return false;
  }
  // Others may read, write and rename the file meanwhile, as on any other system.
  HANDLE handle = CreateFileW(for_system(name).c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    if (static_cast<DWORD>(error.code) == ERROR_ACCESS_DENIED && is_directory_name(name)) error.code = kIsDirectory;
    return false;
  }
  out = ours(handle);
  return true;
}

bool same_wide_file(const std::wstring& name, Handle handle) {
  if (name.empty()) return false;
  // Opened for no access at all, only to ask for its identity.
  HANDLE by_name = CreateFileW(for_system(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (by_name == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  bool same = identity(by_name, a) && identity(win(handle), b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
              a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(by_name);
  return same;
}

// Standard handles put in place of ones the process did not have.
HANDLE placeholders[3] = {nullptr, nullptr, nullptr};

bool is_placeholder(HANDLE handle) {
  for (HANDLE p : placeholders)
    if (p != nullptr && p == handle) return true;
  return false;
}

// The one decision between the two ways of carrying text: a console gets
// whole characters in UTF-16, anything else the bytes as they are.
bool is_console(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

// Output consoles: a character cut between two writes waits for its second byte.
Cp932Pieces console_output_pieces[2];

Cp932Pieces& pieces_for(HANDLE handle) {
  return console_output_pieces[handle == GetStdHandle(STD_ERROR_HANDLE) ? 1 : 0];
}

bool write_console(HANDLE handle, const char* data, std::size_t size, Error& error) {
  std::string whole;
  pieces_for(handle).take(std::string_view(data, size), whole);
  std::wstring wide = widened(whole, kProgramCodePage, 0);
  std::size_t at = 0;
  while (at < wide.size()) {
    DWORD chunk = wide.size() - at > kConsoleChunk ? kConsoleChunk : static_cast<DWORD>(wide.size() - at);
    DWORD done = 0;
    if (!WriteConsoleW(handle, wide.data() + at, chunk, &done, nullptr)) {
      error = last_error();
      return false;
    }
    if (done == 0) {
      error.code = ERROR_DISK_FULL;  // no progress and no error, as for a file
      return false;
    }
    at += done;
  }
  return true;
}

// Set by the first Ctrl-C, Ctrl-Break or closing of the window (on_interruption).
volatile LONG interrupted = 0;

// Console input, read as UTF-16 and turned into code page 932; what a read
// could not take waits for the next.
std::string console_input;
std::size_t console_input_taken = 0;

long read_console(HANDLE handle, char* data, std::size_t size, Error& error) {
  if (console_input_taken == console_input.size()) {
    wchar_t wide[kConsoleChunk];
    DWORD got = 0;
    SetLastError(NO_ERROR);
    const BOOL read = ReadConsoleW(handle, wide, kConsoleChunk, &got, nullptr);
    // Ctrl-C during the read ends it with nothing, while the event's own
    // thread cleans up and ends the process: that is no end of the input,
    // and the program must not go on as if it were.
    if (windows::console_read_was_interrupted(got, GetLastError(), interrupted != 0)) {
      // The event's thread ends the process meanwhile. An event that no
      // handler ends the process for (ignored) leaves the read as it was.
      Sleep(kInterruptionGrace);
      if (interrupted != 0) Sleep(INFINITE);
    }
    if (!read) {
      error = last_error();
      return -1;
    }
    // Ctrl+Z at the start of a line ends the input, as it does for a byte read.
    if (got == 0 || wide[0] == L'\x1a') return 0;
    // No look-alikes: a typed character without a form becomes a "?", never another name.
    int bytes = WideCharToMultiByte(kProgramCodePage, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(got), nullptr, 0,
                                    nullptr, nullptr);
    console_input.assign(bytes > 0 ? static_cast<std::size_t>(bytes) : 0, '\0');
    if (bytes > 0)
      WideCharToMultiByte(kProgramCodePage, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(got), console_input.data(),
                          bytes, nullptr, nullptr);
    console_input_taken = 0;
  }
  std::size_t n = console_input.size() - console_input_taken;
  if (n > size) n = size;
  console_input.copy(data, n, console_input_taken);
  console_input_taken += n;
  return static_cast<long>(n);
}

}  // namespace

ErrorKind kind_of(Error error) {
  switch (static_cast<DWORD>(error.code)) {
    // Names that no file has: on other systems simply a missing file.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ErrorKind::not_found;
    case ERROR_ACCESS_DENIED:
      return ErrorKind::permission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ErrorKind::in_use;
    case ERROR_WRITE_PROTECT:
      return ErrorKind::read_only_file_system;
    case kIsDirectory:
      return ErrorKind::is_directory;
    default:
      return ErrorKind::other;  // kNoMatchingFile among them: no missing file, a pattern
  }
}

std::string describe(Error error) {
  // The errors that the program meets on every system read the same on every
  // system; the rest in the system's own words.
  switch (static_cast<DWORD>(error.code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return std::string("ほかのプログラムで開かれています"_sj);
    case kNoMatchingFile: return std::string("一致するファイルがありません"_sj);
    case ERROR_NOT_READY: return "No medium found";
    case kDiskQuotaExceeded:
    case ERROR_NOT_ENOUGH_QUOTA: return "Disk quota exceeded";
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

void WindowsSystem::prepare_process() {
  // No message boxes from the system (an empty drive, a missing disk): a
  // failing open is reported by the program.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // A standard handle that the process lacks would leave its place free for
  // a file opened later, and a failure report could land in the data file.
  // NUL holds the place, and every transfer through it is refused, as on
  // other systems.
  const DWORD streams[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    HANDLE handle = GetStdHandle(streams[i]);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
      SetLastError(NO_ERROR);
      if (GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR) continue;
    }
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (nul == INVALID_HANDLE_VALUE) continue;
    placeholders[i] = nul;
    SetStdHandle(streams[i], nul);
  }
  std::fesetround(FE_TONEAREST);
  std::fenv_t saved;
  std::feholdexcept(&saved);  // clears the flags and masks every exception
}

Handle WindowsSystem::standard_input() { return ours(GetStdHandle(STD_INPUT_HANDLE)); }
Handle WindowsSystem::standard_output() { return ours(GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle WindowsSystem::standard_error() { return ours(GetStdHandle(STD_ERROR_HANDLE)); }

bool WindowsSystem::open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) {
  if (impossible_name(name, error)) return false;
  return open_wide(system_name(name), access, create, out, error);
}

namespace {

// The patterns of the command line that matched no file, in the system's
// spelling: opening one is refused with kNoMatchingFile.
std::set<std::string> unmatched_patterns;

std::string carried_as_utf8(std::wstring_view word) {
  std::string spelled;
  const int units = static_cast<int>(word.size());
  int bytes = WideCharToMultiByte(CP_UTF8, 0, word.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes > 0) {
    spelled.assign(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, word.data(), units, spelled.data(), bytes, nullptr, nullptr);
  }
  return spelled;
}

// The files that a pattern names, each with the pattern's folder part before
// it, in the order `dir` lists them. Folders are no data files and are left out.
std::vector<std::wstring> matching_files(const std::wstring& pattern) {
  std::vector<std::u16string> found;
  const std::u16string text = utf16_of(pattern);
  const std::u16string own = text.substr(windows::own_name_start(text));
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileExW(for_system(pattern).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                   nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string name = utf16_of(entry.cFileName);
      // The system also matches the short names of long ones ("*.csv" would
      // find "a.csvx" by its "A~1.CSV"): only the name itself counts.
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && windows::matches_pattern(own, name))
        found.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  std::sort(found.begin(), found.end(), [](const std::u16string& a, const std::u16string& b) {
    return windows::listed_before(a, b);
  });
  std::vector<std::wstring> files;
  const std::wstring folder = pattern.substr(0, windows::own_name_start(text));
  for (const std::u16string& name : found) files.push_back(folder + wide_of(name));
  return files;
}

}  // namespace

std::vector<SystemName> command_line_names(int, char**) {
  // No shell expands wildcards on Windows: each program does it itself, for
  // the data files, and for a `*` or `?` outside quotes only.
  std::vector<SystemName> names;
  const std::vector<windows::CommandWord> words = windows::split_command_line(utf16_of(GetCommandLineW()));
  bool options_ended = false;
  std::u16string_view previous;
  for (const windows::CommandWord& word : words) {
    const bool data_file = windows::is_data_file_word(previous, word.text, options_ended);
    if (!options_ended && word.text == u"--") options_ended = true;
    previous = word.text;
    const std::wstring text = wide_of(word.text);
    if (!word.pattern || !data_file) {
      names.push_back({carried_as_utf8(text)});
      continue;
    }
    const std::vector<std::wstring> files = matching_files(text);
    if (files.empty()) {
      names.push_back({carried_as_utf8(text)});
      unmatched_patterns.insert(names.back().spelled);
    }
    for (const std::wstring& file : files) names.push_back({carried_as_utf8(file)});
  }
  return names;
}

std::string shown_name(const SystemName& name) { return narrowed(widened(name.spelled, CP_UTF8, 0)); }

std::string unicode_name(const SystemName& name) { return valid_utf8(name.spelled); }

bool WindowsSystem::open_system_name(const SystemName& name, Access access, bool create, Handle& out, Error& error) {
  if (name.spelled.find('\0') != std::string::npos) {
    error.code = ERROR_FILE_NOT_FOUND;
    return false;
  }
  if (unmatched_patterns.count(name.spelled) != 0) {
    error.code = static_cast<int>(kNoMatchingFile);
    return false;
  }
  const std::wstring wide = widened(name.spelled, CP_UTF8, 0);
  // Refused by the system as a bad name otherwise, which would read as a missing file.
  if (has_overlong_part(wide)) {
    error.code = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  return open_wide(wide, access, create, out, error);
}

bool WindowsSystem::names_same_system_file(const SystemName& name, Handle handle) {
  return name.spelled.find('\0') == std::string::npos && same_wide_file(widened(name.spelled, CP_UTF8, 0), handle);
}

bool WindowsSystem::is_regular_file(Handle handle) { return GetFileType(win(handle)) == FILE_TYPE_DISK; }

bool WindowsSystem::is_empty_file(Handle handle) {
  LARGE_INTEGER size;
  return is_regular_file(handle) && GetFileSizeEx(win(handle), &size) != 0 && size.QuadPart == 0;
}

bool WindowsSystem::names_same_file(const std::string& name, Handle handle) {
  Error ignored;
  return !impossible_name(name, ignored) && same_wide_file(system_name(name), handle);
}

long WindowsSystem::read_bytes(Handle handle, char* data, std::size_t size, Error& error) {
  if (is_placeholder(win(handle))) {
    error.code = ERROR_INVALID_HANDLE;
    return -1;
  }
  if (is_console(win(handle))) return read_console(win(handle), data, size, error);
  DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (ReadFile(win(handle), data, wanted, &got, nullptr)) return static_cast<long>(got);
  DWORD code = GetLastError();
  // A pipe whose writers are gone has simply ended.
  if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
  error.code = static_cast<int>(code);
  return -1;
}

bool WindowsSystem::write_all(Handle handle, const char* data, std::size_t size, Error& error) {
  if (is_placeholder(win(handle))) {
    error.code = ERROR_INVALID_HANDLE;
    return false;
  }
  if (is_console(win(handle))) return write_console(win(handle), data, size, error);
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

bool WindowsSystem::cut_file(Handle handle, std::uint64_t size, Error& error) {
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

long WindowsSystem::read_at(Handle handle, std::uint64_t offset, char* data, std::size_t size, Error& error) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (ReadFile(win(handle), data, wanted, &got, &at)) return static_cast<long>(got);
  const DWORD code = GetLastError();
  if (code == ERROR_HANDLE_EOF) return 0;
  error.code = static_cast<int>(code);
  return -1;
}

bool WindowsSystem::file_size(Handle handle, std::uint64_t& size, Error& error) {
  LARGE_INTEGER found{};
  if (!GetFileSizeEx(win(handle), &found)) {
    error = last_error();
    return false;
  }
  size = static_cast<std::uint64_t>(found.QuadPart);
  return true;
}

bool WindowsSystem::sync_file(Handle handle, Error& error) {
  if (!FlushFileBuffers(win(handle))) {
    error = last_error();
    return false;
  }
  return true;
}

bool WindowsSystem::close_file(Handle handle, Error& error) {
  if (!CloseHandle(win(handle))) {
    error = last_error();
    return false;
  }
  return true;
}

namespace {

// What the event's thread reaches: nothing else is at hand there.
void (*interruption_cleanup)(System&) = nullptr;
System* interrupted_system = nullptr;

// Runs on a thread of its own that the system starts for the event, while
// the program's thread goes on: the first event cleans up and ends the
// process; any later one waits for that end.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      break;
    default:
      return FALSE;  // logoff and shutdown: the system's own handling
  }
  if (InterlockedExchange(&interrupted, 1) != 0) {
    Sleep(INFINITE);
  }
  if (interruption_cleanup != nullptr) interruption_cleanup(*interrupted_system);
  ExitProcess(kInterruptedStatus);
}

}  // namespace

void WindowsSystem::on_interruption(void (*cleanup)(System& system)) {
  interrupted_system = this;
  interruption_cleanup = cleanup;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

void WindowsSystem::keep_window_open() {
  // A console window of the program's own (it was started from Explorer, or
  // files were dropped onto its icon) would close with the program, taking its
  // last lines: the window stays until Return is pressed. Not for a console
  // without a window (CREATE_NO_WINDOW), a hidden one, one shared with the
  // shell that started the program, or input that is no console.
  DWORD processes[2];
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  HWND window = GetConsoleWindow();
  if (window != nullptr && IsWindowVisible(window) && GetConsoleProcessList(processes, 2) == 1 &&
      GetConsoleMode(in, &mode)) {
    char line[256];
    DWORD got;
    FlushConsoleInputBuffer(in);
    ReadFile(in, line, sizeof line, &got, nullptr);
  }
}

void WindowsSystem::end_process(int status) {
  // A run that fails keeps its failure report readable.
  if (status != 0) keep_window_open();
  ExitProcess(static_cast<UINT>(status));
}

// A name in the system's spelling (UTF-16 carried as UTF-8), in the form
// the wide API is given (for_system).
std::wstring spelled_wide(const std::string& name, Error& error) {
  if (name.find('\0') != std::string::npos) {
    error.code = ERROR_FILE_NOT_FOUND;
    return {};
  }
  std::wstring wide = widened(name, CP_UTF8, 0);
  if (wide.empty()) {
    error.code = ERROR_FILE_NOT_FOUND;
    return {};
  }
  // Refused by the system as a bad name otherwise, which would read as a missing file.
  if (has_overlong_part(wide)) {
    error.code = ERROR_FILENAME_EXCED_RANGE;
    return {};
  }
  return for_system(wide);
}

bool WindowsSystem::create_new_file(const std::string& name, Handle& out, Error& error) {
  const std::wstring wide = spelled_wide(name, error);
  if (wide.empty()) return false;
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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

namespace {

// True when another program holds `name` open and will not let it be
// replaced: opening it for deletion, with everything shared, is refused.
bool held_by_another_program(const std::wstring& name) {
  HANDLE handle = CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// What refused a rename, in the terms the program reports: the system says
// "access denied" for a file held open, for a folder in the way, and for a
// read-only file alike.
DWORD rename_refusal(DWORD code, const std::wstring& from, const std::wstring& to) {
  if (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) return code;
  DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kIsDirectory;
  if (held_by_another_program(to) || held_by_another_program(from)) return ERROR_SHARING_VIOLATION;
  return code;
}

}  // namespace

bool WindowsSystem::rename_file(const std::string& from, const std::string& to, Error& error) {
  const std::wstring wide_from = spelled_wide(from, error);
  if (wide_from.empty()) return false;
  const std::wstring wide_to = spelled_wide(to, error);
  if (wide_to.empty()) return false;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD code = rename_refusal(GetLastError(), wide_from, wide_to);
    if (code != ERROR_SHARING_VIOLATION || attempt == kRenameTries) {
      error.code = static_cast<int>(code);
      return false;
    }
    Sleep(kRenamePause);
  }
}

bool WindowsSystem::remove_file(const std::string& name, Error& error) {
  const std::wstring wide = spelled_wide(name, error);
  if (wide.empty()) return false;
  if (!DeleteFileW(wide.c_str())) {
    error = last_error();
    return false;
  }
  return true;
}

void WindowsSystem::remove_name_now(const char* name) {
  Error ignored;
  if (!remove_file(name, ignored)) remove_folder(name, ignored);
}

// Only its owner may reach the folder: a protected access list of one entry,
// inherited by what is made inside it.
bool WindowsSystem::create_private_folder(const std::string& name, Error& error) {
  const std::wstring wide = spelled_wide(name, error);
  if (wide.empty()) return false;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;OW)", SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    error = last_error();
    return false;
  }
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
  const bool made = CreateDirectoryW(wide.c_str(), &attributes);
  if (!made) error = last_error();
  LocalFree(descriptor);
  return made;
}

bool WindowsSystem::remove_folder(const std::string& name, Error& error) {
  const std::wstring wide = spelled_wide(name, error);
  if (wide.empty()) return false;
  if (!RemoveDirectoryW(wide.c_str())) {
    error = last_error();
    return false;
  }
  return true;
}

// The C runtime's descriptor 2 is pointed at NUL meanwhile and put back.
void WindowsSystem::hold_library_messages(bool held) {
  std::fflush(stderr);
  if (held && held_messages_ < 0) {
    const int nowhere = _open("NUL", _O_WRONLY);
    if (nowhere < 0) return;
    held_messages_ = _dup(2);
    if (held_messages_ >= 0) _dup2(nowhere, 2);
    _close(nowhere);
  } else if (!held && held_messages_ >= 0) {
    _dup2(held_messages_, 2);
    _close(held_messages_);
    held_messages_ = -1;
  }
}

bool WindowsSystem::file_identity(const std::string& name, FileIdentity& out) {
  Error ignored;
  const std::wstring wide = spelled_wide(name, ignored);
  if (wide.empty()) return false;
  // Opened for no access at all, only to ask for its identity.
  HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = identity(handle, info);
  CloseHandle(handle);
  if (!known) return false;
  out = FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return true;
}

NameFacts WindowsSystem::name_facts(const std::string& name) {
  NameFacts facts;
  facts.place = facts.target = name;
  Error ignored;
  const std::wstring wide = spelled_wide(name, ignored);
  if (wide.empty()) return facts;
  // The full path, case folded as the file system compares names.
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length > 0) {
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    full.resize(written < length ? written : 0);
    if (!full.empty()) {
      CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
      const int bytes = WideCharToMultiByte(CP_UTF8, 0, full.data(), static_cast<int>(full.size()), nullptr, 0,
                                            nullptr, nullptr);
      std::string place(static_cast<std::size_t>(bytes), '\0');
      WideCharToMultiByte(CP_UTF8, 0, full.data(), static_cast<int>(full.size()), place.data(), bytes, nullptr,
                          nullptr);
      facts.place = place;
    }
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return facts;
  file_identity(name, facts.identity);
  facts.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::directory
               : (attributes & FILE_ATTRIBUTE_DEVICE)  ? FileKind::other
                                                       : FileKind::regular;
  return facts;
}

bool WindowsSystem::take_over_permissions(const std::string& target, Handle, Error& error) {
  const std::wstring wide = spelled_wide(target, error);
  if (wide.empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    error.code = ERROR_ACCESS_DENIED;
    return false;
  }
  return true;
}

// A folder cannot be flushed on Windows: the file systems log the names
// they give, and FlushFileBuffers takes files alone.
bool WindowsSystem::sync_folder(const std::string&, Error&) { return true; }

bool WindowsSystem::free_to_replace(const std::string& name, Error& error) {
  const std::wstring wide = spelled_wide(name, error);
  if (wide.empty()) return false;
  // A file held for a moment (a virus scanner, an indexer) is waited for, as a rename waits.
  for (int attempt = 1; held_by_another_program(wide); ++attempt) {
    if (attempt == kRenameTries) {
      error.code = ERROR_SHARING_VIOLATION;
      return false;
    }
    Sleep(kRenamePause);
  }
  return true;
}

bool WindowsSystem::keep_as(const std::string& name, const std::string& copy, Error& error) {
  const std::wstring wide_name = spelled_wide(name, error);
  const std::wstring wide_copy = spelled_wide(copy, error);
  if (wide_name.empty() || wide_copy.empty()) return false;
  if (!CreateHardLinkW(wide_copy.c_str(), wide_name.c_str(), nullptr)) {
    error = last_error();
    return false;
  }
  return true;
}

unsigned long WindowsSystem::process_number() { return GetCurrentProcessId(); }

bool WindowsSystem::console_wants_utf8() { return GetConsoleOutputCP() == CP_UTF8; }

bool WindowsSystem::write_console_text(Handle handle, std::string_view cp932, Error& error) {
  return write_all(handle, cp932.data(), cp932.size(), error);
}

std::string name_in_folder(const std::string& folder, std::string_view own) {
  return folder + "\\" + std::string(own);
}

std::size_t own_name_start(const SystemName& name) {
  const std::size_t separator = name.spelled.find_last_of("\\/");
  if (separator != std::string::npos) return separator + 1;
  // "C:1A.csv": a file in the drive's current folder.
  return name.spelled.size() >= 2 && name.spelled[1] == ':' ? 2 : 0;
}

}  // namespace sd::sys

static_assert(sd::windows::kOperationAborted == ERROR_OPERATION_ABORTED);
