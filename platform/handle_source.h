// The bytes of a file or stream open as a handle, read in chunks of 16 KiB:
// a chunk's memory is touched as it is read into, and a smaller one means
// fewer fresh pages for a run to fault in, for a few more reads. The chunk
// is made at the first read, so a file opened for writing that is never read
// (a report) has none.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/byte_source.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

class HandleSource final : public ByteSource {
 public:
  static constexpr std::size_t kChunk = 16384;
  HandleSource(sys::System& system, sys::Handle handle) : system_(system), handle_(handle) {}
  sys::Error error() const { return error_; }

 protected:
  bool refill() override {
    // A refused read ends the input for good: bytes that a later read might
    // give would be joined to the ones before the gap as if none were lost.
    if (refused()) return false;
    // Left uninitialised: only the bytes read into it are ever touched.
    if (chunk_ == nullptr) chunk_ = std::make_unique_for_overwrite<char[]>(kChunk);
    long n = system_.read_bytes(handle_, chunk_.get(), kChunk, error_);
    set_refused(n < 0);
    if (n <= 0) return false;
    set_window(chunk_.get(), chunk_.get() + n);
    return true;
  }

 private:
  sys::System& system_;
  sys::Handle handle_;
  std::unique_ptr<char[]> chunk_;
  sys::Error error_;
};

}  // namespace sd
