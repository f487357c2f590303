// The operating system behind the units: byte streams, files and the process.
// Everything the program asks of the system goes through these calls, so
// building for another system means replacing platform_posix.cpp alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sd::sys {

using Handle = std::intptr_t;

// A refusal by the system, kept as the system's own error number.
struct Error {
  int code = 0;
};

enum class ErrorKind { not_found, permission, read_only_file_system, is_directory, other };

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

// Opens `name` in byte mode; `create` makes a missing file, readable and
// writable by its owner, and never empties an existing one.
bool open_file(const std::string& name, Access access, bool create, Handle& out, Error& error);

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

// Files that replace others only when complete: written under a temporary
// name beside the target, then renamed over it.

// Creates `name` as a new, empty file open for writing, refused when anything
// of that name exists, so that a temporary name never replaces a file.
bool create_new_file(const std::string& name, Handle& out, Error& error);
// True when the refusal was that the name is taken (create_new_file).
bool is_name_taken(Error error);
// Gives the file `from` the name `to` in one step, replacing a file of that name.
bool rename_file(const std::string& from, const std::string& to, Error& error);
bool remove_file(const std::string& name, Error& error);
// True when both names exist and lead to the very same file (links and
// other spellings of one path included).
bool same_file(const std::string& a, const std::string& b);
// A number that no other running process has, for temporary names.
unsigned long process_number();

// True when the console shows UTF-8 rather than code page 932.
bool console_wants_utf8();

}  // namespace sd::sys
