// The two places records go: a unit of the dialogue, whose failures end the
// run with the failure report, and a file of the command-line mode, which
// keeps its first failure for the run to report and goes on with the next
// file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/system.h"
#include "layout/record_writer.h"

namespace sd {

class UnitSink final : public RecordSink {
 public:
  explicit UnitSink(int unit) : unit_(unit) {}
  void put(std::string_view bytes, int statement_number) override;
  void fail(int statement_number, std::string_view message) override;

 private:
  int unit_;
};

// Records for a file open as `handle` on `system`, written out in blocks of
// 8192 bytes. After the first refused write nothing more is written.
class FileSink final : public RecordSink {
 public:
  FileSink(sys::System& system, sys::Handle handle);
  void put(std::string_view bytes, int statement_number) override;
  void fail(int statement_number, std::string_view message) override;
  // Writes out what is pending. False when any write was refused or a record
  // could not be made; `problem` then says why.
  bool finish(std::string& problem);

 private:
  bool write_out();

  sys::System& system_;
  sys::Handle handle_;
  std::unique_ptr<char[]> block_;  // 8192 bytes
  std::size_t used_ = 0;
  bool failed_ = false;
  std::string problem_;
};

}  // namespace sd
