// An open file's bytes, read at any place through the system: how a
// workbook's zip directory and parts are read back without holding the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "output/workbook/zip_archive.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

class FileBytes final : public RandomBytes {
 public:
  // `handle` is open for reading and stays open while this is used.
  FileBytes(sys::System& system, sys::Handle handle, std::uint64_t size) : system_(system), handle_(handle), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, char* data, std::size_t size) override;
  // The first refusal met, if any.
  const std::optional<sys::Error>& refusal() const { return refusal_; }

 private:
  sys::System& system_;
  sys::Handle handle_;
  std::uint64_t size_;
  std::optional<sys::Error> refusal_;
};

}  // namespace sd
