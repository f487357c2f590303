// A zip file read as any zip reader reads it: its central directory, at the
// end of the file (with the ZIP64 records of a large one), then each entry
// from where the directory says, inflated and checked against the sizes and
// CRC that the directory gives. Nothing of the file is held whole: the
// directory, and one piece of an entry at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

// The bytes of a file, read at any place.
class RandomBytes {
 public:
  virtual ~RandomBytes() = default;
  virtual std::uint64_t size() const = 0;
  // Reads exactly `size` bytes from `offset`; false when they cannot be read.
  virtual bool read(std::uint64_t offset, char* data, std::size_t size) = 0;
};

// Bytes held in memory.
class HeldBytes final : public RandomBytes {
 public:
  explicit HeldBytes(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, char* data, std::size_t size) override;

 private:
  std::string_view bytes_;
};

struct ZipEntry {
  std::string name;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t local_offset = 0;
};

// The entries of the central directory; false when the file has none or it
// does not hold together (a directory past the end, an entry cut short).
bool read_zip_directory(RandomBytes& file, std::vector<ZipEntry>& entries);

// Reads the entry's bytes, inflated, and hands them to `take` a piece at a
// time. False when its local header does not match the directory, its data
// cannot be inflated or is cut short, its size or CRC are not those the
// directory gives, or `take` returns false.
bool read_zip_entry(RandomBytes& file, const ZipEntry& entry, const std::function<bool(std::string_view)>& take);

}  // namespace sd
