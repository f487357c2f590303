// The operating system behind the units: byte streams, files and the process.
// Everything the program asks of the system goes through these calls, so
// building for another system means replacing platform_posix.cpp alone.
//
// The program speaks code page 932: file names arrive here as the user typed
// them, and each layer spells them as its system names files, so the same
// typed name means the same file on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sd::sys {

using Handle = std::intptr_t;

// A refusal by the system, kept as the system's own error number.
struct Error {
  int code = 0;
};

// in_use: another program holds the file open and will not share it (Windows).
enum class ErrorKind { not_found, permission, read_only_file_system, is_directory, in_use, other };

enum class Access { read_write, read, write };

ErrorKind kind_of(Error error);
std::string describe(Error error);  // the system's description of the error
Error name_too_long();

// Byte mode for the standard streams, no signal for a closed pipe, and the
// floating-point environment: rounding to nearest, every exception masked.
void prepare_process();

Handle standard_input();
Handle standard_output();
Handle standard_error();

// Opens `name` (code page 932) in byte mode; `create` makes a missing file,
// readable and writable by its owner, and never empties an existing one. A
// file that `create` makes is spelled as the last existing file was found.
bool open_file(const std::string& name, Access access, bool create, Handle& out, Error& error);

// A name as the system gave it to the program (a command-line argument), in
// the system's own spelling, so that exactly that file is opened: on POSIX
// systems its bytes, on Windows its UTF-16 text carried as UTF-8. A dot is
// the byte '.' in both, so a report name is made from it as from a typed one.
struct SystemName {
  std::string spelled;
};

// The command-line arguments after the program's own name. Windows takes
// them from the wide command line and does not look at `argv`.
std::vector<SystemName> command_line_names(int argc, char** argv);
// The name for the console and the report: code page 932, each character
// without a form there shown as '?'. On POSIX systems a name that is no UTF-8
// is shown as its bytes.
std::string shown_name(const SystemName& name);
// The name for a UTF-8 document: decoded from the system's own encoding (on
// POSIX systems its bytes read as UTF-8, on Windows its UTF-16 text), each
// byte that does not decode as U+FFFD.
std::string unicode_name(const SystemName& name);
// As open_file and names_same_file, for a name in the system's spelling: no
// other spelling is tried.
bool open_system_name(const SystemName& name, Access access, bool create, Handle& out, Error& error);
bool names_same_system_file(const SystemName& name, Handle handle);

bool is_regular_file(Handle handle);
bool is_empty_file(Handle handle);
// True when `name` exists and is the very file that `handle` is open on.
bool names_same_file(const std::string& name, Handle handle);

// Reads at most `size` bytes: the count, 0 at the end of the input, -1 when refused.
long read_bytes(Handle handle, char* data, std::size_t size, Error& error);
// Writes every byte, continuing interrupted and partial writes.
bool write_all(Handle handle, const char* data, std::size_t size, Error& error);
bool cut_file(Handle handle, std::uint64_t size, Error& error);
bool close_file(Handle handle, Error& error);

[[noreturn]] void exit_process(int status);
// When the user interrupts the run (Ctrl-C; SIGINT, SIGTERM and SIGHUP on
// POSIX systems; Ctrl-C, Ctrl-Break and closing the window on Windows),
// `cleanup` runs once and the process then ends with the interruption's usual
// status. `cleanup` may only remove files (it runs in a signal handler).
void on_interruption(void (*cleanup)());

// Where the program has a console window of its own that would close with it
// (Windows, started from Explorer), waits for Return; elsewhere nothing.
void keep_window_open();

// Files that replace others only when complete: written under a temporary
// name beside the target, then renamed over it. These names are in the
// system's own spelling (SystemName::spelled).

// Creates `name` as a new, empty file open for writing, refused when anything
// of that name exists, so that a temporary name never replaces a file.
bool create_new_file(const std::string& name, Handle& out, Error& error);
// True when the refusal was that the name is taken (create_new_file).
bool is_name_taken(Error error);
// Gives the file `from` the name `to` in one step, replacing a file of that name.
bool rename_file(const std::string& from, const std::string& to, Error& error);
bool remove_file(const std::string& name, Error& error);
// The same without a report of the outcome; safe in a signal handler.
void remove_name_now(const char* name);
// What tells one file from every other on the system (a device and a file
// number); the same for every name that leads to the file, links included.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};
// False when no file of that name exists.
bool file_identity(const std::string& name, FileIdentity& out);
// True when both names exist and lead to the very same file (links and
// other spellings of one path included).
bool same_file(const std::string& a, const std::string& b);
// What the system says of a name before anything is read or written.
enum class FileKind { none, regular, directory, fifo, other };
struct NameFacts {
  // The same for every spelling of one place: the folder's real path and the
  // own name (links followed where the file exists; case folded where the
  // system ignores case). A name that does not exist yet has one too.
  std::string place;
  // Where a file written under this name goes: a link to a regular file is
  // followed, so the link stays a link.
  std::string target;
  FileKind kind = FileKind::none;  // of what the name leads to
  FileIdentity identity;           // when kind is not none
};
NameFacts name_facts(const std::string& name);
// Before a new file takes the place of `target`: refused as writing the
// existing file itself would be refused (a read-only file); the new file
// (open as `replacement`) takes the existing file's permissions.
bool take_over_permissions(const std::string& target, Handle replacement, Error& error);
// Gives the existing file `name` the second name `copy` as well (a hard
// link), so that it can be put back after `name` was replaced.
bool keep_as(const std::string& name, const std::string& copy, Error& error);
// A number that no other running process has, for temporary names.
unsigned long process_number();

// True when the console shows UTF-8 rather than code page 932.
bool console_wants_utf8();
// Writes code page 932 text meant for a person at the console: as UTF-8 where
// the console shows UTF-8, otherwise as it is (a Windows console gets it in
// UTF-16 through write_all).
bool write_console_text(Handle handle, std::string_view cp932, Error& error);

// Where a file's own name begins in a name in the system's spelling: after
// its folders (and on Windows its drive).
std::size_t own_name_start(const SystemName& name);

}  // namespace sd::sys
