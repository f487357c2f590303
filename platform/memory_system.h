// A system held in memory, for running whole runs in the tests and the fuzz
// targets: named files as byte strings, the standard streams as buffers,
// faults that can be switched on (refused reads, size limits, refused
// writes), and a process end that throws instead of ending the process.
// Errors are the numbers of the system built for (error_numbers.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace sd::sys {

inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

struct MemoryFile {
  std::string bytes;
  bool directory = false;
  bool readable = true;
  bool writable = true;
  std::size_t size_limit = kNoLimit;        // writes past it are refused as too large
  std::size_t reads_fail_after = kNoLimit;  // a read starting at or past it is refused as an input/output error
  // Held open by another program, as a spreadsheet holds a file on Windows:
  // no name of it may be renamed over or removed, though it may gain one.
  bool held = false;
  // What a run asked of it: the opens that may read it, and the bytes read.
  std::size_t opens_for_reading = 0;
  std::size_t bytes_read = 0;
};

// Everything a run in memory sees, set up before it and looked at after it.
struct MemoryWorld {
  std::map<std::string, std::shared_ptr<MemoryFile>> files;

  std::string input;  // standard input
  std::size_t input_taken = 0;
  std::size_t read_chunk = 0;  // at most this many bytes per read, files and input alike; 0: no limit
  std::size_t created_size_limit = kNoLimit;  // the size limit of files that an open creates

  std::string output;  // standard output
  bool output_is_regular_file = false;
  std::size_t output_limit = kNoLimit;  // bytes accepted before writes are refused
  int output_refusal = 0;               // the error of a refused write (too large when 0)

  std::string error;  // standard error

  int rename_refusal = 0;     // the error of every rename when not 0
  std::size_t folder_syncs = 0;  // the folders a run put on the disk
  bool console_utf8 = false;  // what console_wants_utf8 answers
};

// Thrown by exit_process: the status the process would have ended with.
struct ProcessExit {
  int status;
};

class MemorySystem final : public System {
 public:
  MemoryWorld world;

  // Handles still open: after a whole run, only the standard streams'.
  std::size_t open_handles() const;

  void prepare_process() override;
  Handle standard_input() override;
  Handle standard_output() override;
  Handle standard_error() override;
  bool open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) override;
  bool open_system_name(const SystemName& name, Access access, bool create, Handle& out, Error& error) override;
  bool names_same_system_file(const SystemName& name, Handle handle) override;
  bool is_regular_file(Handle handle) override;
  bool is_empty_file(Handle handle) override;
  bool names_same_file(const std::string& name, Handle handle) override;
  long read_bytes(Handle handle, char* data, std::size_t size, Error& error) override;
  bool write_all(Handle handle, const char* data, std::size_t size, Error& error) override;
  bool sync_file(Handle handle, Error& error) override;
  bool cut_file(Handle handle, std::uint64_t size, Error& error) override;
  long read_at(Handle handle, std::uint64_t offset, char* data, std::size_t size, Error& error) override;
  bool file_size(Handle handle, std::uint64_t& size, Error& error) override;
  bool close_file(Handle handle, Error& error) override;
  void on_interruption(void (*cleanup)(System& system)) override;
  void keep_window_open() override;
  bool create_new_file(const std::string& name, Handle& out, Error& error) override;
  bool rename_file(const std::string& from, const std::string& to, Error& error) override;
  bool remove_file(const std::string& name, Error& error) override;
  void remove_name_now(const char* name) override;
  bool create_private_folder(const std::string& name, Error& error) override;
  bool remove_folder(const std::string& name, Error& error) override;
  void hold_library_messages(bool held) override;
  bool keep_as(const std::string& name, const std::string& copy, Error& error) override;
  bool take_over_permissions(const std::string& target, Handle replacement, Error& error) override;
  bool sync_folder(const std::string& name, Error& error) override;
  bool free_to_replace(const std::string& name, Error& error) override;
  bool file_identity(const std::string& name, FileIdentity& out) override;
  NameFacts name_facts(const std::string& name) override;
  unsigned long process_number() override;
  bool console_wants_utf8() override;
  bool write_console_text(Handle handle, std::string_view cp932, Error& error) override;

 protected:
  void end_process(int status) override;

 private:
  struct OpenFile {
    std::shared_ptr<MemoryFile> file;
    std::size_t position = 0;
    Access access = Access::read;
  };

  OpenFile* lookup(Handle handle);
  std::size_t chunk(std::size_t size) const;

  std::vector<OpenFile> open_files_;  // handle kFirstFile + i; a closed one has no file
};

}  // namespace sd::sys
