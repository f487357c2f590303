// An in-memory system behind platform/platform.h, for running whole runs in the
// fuzz targets: named files held as byte strings, the standard streams as
// buffers, faults that can be switched on (refused reads, size limits,
// refused writes), and a process exit that throws instead of ending the
// process.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace sd::memory {

inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

struct File {
  std::string bytes;
  bool directory = false;
  bool readable = true;
  bool writable = true;
  std::size_t size_limit = kNoLimit;      // writes past it are refused with EFBIG
  std::size_t reads_fail_after = kNoLimit;  // a read starting at or past it is refused with EIO
};

struct World {
  std::map<std::string, std::shared_ptr<File>> files;

  std::string input;           // standard input
  std::size_t input_taken = 0;
  std::size_t read_chunk = 0;  // at most this many bytes per read, files and input alike; 0: no limit
  std::size_t created_size_limit = kNoLimit;  // the size limit of files that an open creates

  std::string output;               // standard output
  bool output_is_regular_file = false;
  std::size_t output_limit = kNoLimit;  // bytes accepted before writes are refused
  int output_refusal = 0;               // errno of a refused write (EFBIG when 0)

  std::string error;  // standard error

  int rename_refusal = 0;     // errno of every rename when not 0
  bool console_utf8 = false;  // what console_wants_utf8 answers
};

// The world every platform call sees; reset() empties it and closes every handle.
World& world();
void reset();

// Thrown by the platform's exit_process.
struct Exit {
  int status;
};

}  // namespace sd::memory
