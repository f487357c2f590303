// What the program asks of the system: files, the standard streams, the
// console, interruptions and the end of the process. The parts that do I/O
// are handed one System and ask it alone, so that a run can be driven over
// the real system (real_system.h), over files held in memory
// (memory_system.h) or with faults injected (faulty_system.h).
//
// Names here are as in platform.h: code page 932 as typed (open_file,
// names_same_file) or in the system's own spelling (SystemName::spelled, and
// every name of a file that replaces another).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace sd::sys {

class System {
 public:
  virtual ~System() = default;

  // Byte mode for the standard streams, no signal for a closed pipe, and the
  // floating-point environment: rounding to nearest, every exception masked.
  virtual void prepare_process() = 0;

  virtual Handle standard_input() = 0;
  virtual Handle standard_output() = 0;
  virtual Handle standard_error() = 0;

  // Opens `name` (code page 932) in byte mode; `create` makes a missing file,
  // readable and writable by its owner, and never empties an existing one. A
  // file that `create` makes is spelled as the last existing file was found.
  virtual bool open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) = 0;
  // As open_file and names_same_file, for a name in the system's spelling: no
  // other spelling is tried.
  virtual bool open_system_name(const SystemName& name, Access access, bool create, Handle& out, Error& error) = 0;
  virtual bool names_same_system_file(const SystemName& name, Handle handle) = 0;

  virtual bool is_regular_file(Handle handle) = 0;
  virtual bool is_empty_file(Handle handle) = 0;
  // True when `name` exists and is the very file that `handle` is open on.
  virtual bool names_same_file(const std::string& name, Handle handle) = 0;

  // Reads at most `size` bytes: the count, 0 at the end of the input, -1 when refused.
  virtual long read_bytes(Handle handle, char* data, std::size_t size, Error& error) = 0;
  // Writes every byte, continuing interrupted and partial writes.
  virtual bool write_all(Handle handle, const char* data, std::size_t size, Error& error) = 0;
  // Puts what was written to the file on the disk itself, so that a file
  // that takes another's name holds its bytes even after a power cut.
  virtual bool sync_file(Handle handle, Error& error) = 0;
  virtual bool cut_file(Handle handle, std::uint64_t size, Error& error) = 0;
  // Reads at most `size` bytes from `offset`, whatever the handle's position:
  // the count, 0 at or past the end, -1 when refused.
  virtual long read_at(Handle handle, std::uint64_t offset, char* data, std::size_t size, Error& error) = 0;
  virtual bool file_size(Handle handle, std::uint64_t& size, Error& error) = 0;
  virtual bool close_file(Handle handle, Error& error) = 0;

  // Ends the process with `status` (end_process); never returns.
  [[noreturn]] void exit_process(int status) {
    end_process(status);
    std::abort();  // no system's end returns: the program stops here if one did
  }
  // When the user interrupts the run (Ctrl-C; SIGINT, SIGTERM and SIGHUP on
  // POSIX systems; Ctrl-C, Ctrl-Break and closing the window on Windows),
  // `cleanup` runs once with this system and the process then ends with the
  // interruption's usual status. `cleanup` may only remove files (with
  // remove_name_now: it runs in a signal handler).
  virtual void on_interruption(void (*cleanup)(System& system)) = 0;

  // Where the program has a console window of its own that would close with
  // it (Windows, started from Explorer), waits for Return; elsewhere nothing.
  virtual void keep_window_open() = 0;

  // Creates `name` as a new, empty file open for writing, refused when
  // anything of that name exists, so that a temporary name never replaces a
  // file (is_name_taken tells that refusal).
  virtual bool create_new_file(const std::string& name, Handle& out, Error& error) = 0;
  // Gives the file `from` the name `to` in one step, replacing a file of that name.
  virtual bool rename_file(const std::string& from, const std::string& to, Error& error) = 0;
  virtual bool remove_file(const std::string& name, Error& error) = 0;
  // The same without a report of the outcome, for a file or an empty
  // folder; safe in a signal handler.
  virtual void remove_name_now(const char* name) = 0;
  // Creates `name` as a new folder that only this user may enter, refused
  // when anything of that name exists (is_name_taken), so that what is
  // written inside it can be reached by no other user.
  virtual bool create_private_folder(const std::string& name, Error& error) = 0;
  // Removes the empty folder `name`.
  virtual bool remove_folder(const std::string& name, Error& error) = 0;
  // While held, what a library prints on the C runtime's standard error
  // (its own messages, in its own words) is thrown away: the program says
  // what failed in its own words. The program's own messages are not held.
  virtual void hold_library_messages(bool held) = 0;
  // Gives the existing file `name` the second name `copy` as well (a hard
  // link), so that it can be put back after `name` was replaced.
  virtual bool keep_as(const std::string& name, const std::string& copy, Error& error) = 0;
  // Puts the folder that holds the file `name` on the disk, so that the
  // names its files took last hold after a power cut. A file system that
  // cannot sync a folder is no failure; on Windows no folder can be flushed
  // (its file systems log their names themselves) and nothing is done.
  virtual bool sync_folder(const std::string& name, Error& error) = 0;
  // False, with the refusal, when another program holds `name` open so that
  // no other file may take its name (Windows: a program that does not share
  // deleting, as a spreadsheet holds a file it shows); true elsewhere and for
  // a name that leads to no file.
  virtual bool free_to_replace(const std::string& name, Error& error) = 0;
  // Before a new file takes the place of `target`: refused as writing the
  // existing file itself would be refused (a read-only file); the new file
  // (open as `replacement`) takes the existing file's permissions.
  virtual bool take_over_permissions(const std::string& target, Handle replacement, Error& error) = 0;

  // False when no file of that name exists.
  virtual bool file_identity(const std::string& name, FileIdentity& out) = 0;
  // True when both names exist and lead to the very same file (links and
  // other spellings of one path included): by their identities.
  virtual bool same_file(const std::string& a, const std::string& b);
  // What the system says of a name before anything is read or written.
  virtual NameFacts name_facts(const std::string& name) = 0;

  // A number that no other running process has, for temporary names.
  virtual unsigned long process_number() = 0;

  // True when the console shows UTF-8 rather than code page 932.
  virtual bool console_wants_utf8() = 0;
  // Writes code page 932 text meant for a person at the console: as UTF-8
  // where the console shows UTF-8, otherwise as it is (a Windows console gets
  // it in UTF-16 through write_all).
  virtual bool write_console_text(Handle handle, std::string_view cp932, Error& error) = 0;

 protected:
  // Ends the process, or (the systems of the tests) throws.
  virtual void end_process(int status) = 0;
};

}  // namespace sd::sys
