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

}  // namespace sd::sys
