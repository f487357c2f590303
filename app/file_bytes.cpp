/*
 * Reads exactly `size` bytes at an offset, looping because one read_at may return fewer bytes than
 * asked.
 */
#include "app/file_bytes.h"

namespace sd {

bool FileBytes::read(std::uint64_t offset, char* data, std::size_t size) {
  while (size > 0) {
    sys::Error error;
    const long n = system_.read_at(handle_, offset, data, size, error);
    if (n < 0 && !refusal_) refusal_ = error;
    // Zero (end of file) fails without recording a refusal; only the first negative result's error
    // is kept.
    if (n <= 0) return false;
    offset += static_cast<std::uint64_t>(n);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace sd
