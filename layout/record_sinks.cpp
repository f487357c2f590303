/*
 * Two sinks for record bytes: UnitSink hands bytes and failures on to the unit functions, while
 * FileSink gathers bytes in one block, writes each full block to its handle, and drops all bytes
 * after its first failure. FileSink's finish must come last, so that a part-filled block is
 * written and the problem reported.
 */
#include "layout/record_sinks.h"

#include <algorithm>
#include <cstring>

#include "layout/units.h"

namespace sd {

namespace {

constexpr std::size_t kBlockSize = 8192;

}  // namespace

void UnitSink::put(std::string_view bytes, int statement_number) { put_bytes(unit_, bytes, statement_number); }

void UnitSink::fail(int statement_number, std::string_view message) { fail_run(statement_number, unit_, message); }

// The block is left as it comes, so that memory is touched only as written.
FileSink::FileSink(sys::System& system, sys::Handle handle)
    : system_(system), handle_(handle), block_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

void FileSink::put(std::string_view bytes, int) {
  while (!failed_ && !bytes.empty()) {
    // Only the room left is taken: with 8000 bytes used and 500 given, 192 fill the block, it is
    // written, and 308 start the next.
    const std::size_t taken = std::min(bytes.size(), kBlockSize - used_);
    std::memcpy(block_.get() + used_, bytes.data(), taken);
    used_ += taken;
    bytes.remove_prefix(taken);
    if (used_ == kBlockSize) write_out();
  }
}

void FileSink::fail(int, std::string_view message) {
  // Only the first problem is kept.
  if (failed_) return;
  failed_ = true;
  problem_ = message;
}

bool FileSink::write_out() {
  sys::Error error;
  if (!failed_ && used_ > 0 && !system_.write_all(handle_, block_.get(), used_, error)) {
    failed_ = true;
    problem_ = sys::describe(error);
  }
  // Emptied even when the write fails, so the block never overflows.
  used_ = 0;
  return !failed_;
}

bool FileSink::finish(std::string& problem) {
  write_out();
  problem = problem_;
  return !failed_;
}

}  // namespace sd
