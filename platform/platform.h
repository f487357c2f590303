// The words in which the program speaks with the operating system: handles,
// errors, names and what a name leads to, and the helpers that read them
// without asking the system anything. What the program asks of the system
// goes through a System (system.h); each system's layer (platform_posix.cpp,
// platform_windows.cpp) defines both.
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
// True when the refusal was that the name is taken (create_new_file).
bool is_name_taken(Error error);
// What tells one file from every other on the system (a device and a file
// number); the same for every name that leads to the file, links included.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};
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
// Where a file's own name begins in a name in the system's spelling: after
// its folders (and on Windows its drive).
std::size_t own_name_start(const SystemName& name);
// The name of `own` inside the folder `folder`, both in the system's spelling.
std::string name_in_folder(const std::string& folder, std::string_view own);

}  // namespace sd::sys
