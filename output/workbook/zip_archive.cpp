/*
 * Reads a zip through RandomBytes in two steps. read_zip_directory finds the end record by
 * scanning back from the file's end, follows a ZIP64 locator when there is one, and parses each
 * central directory entry, widening 32-bit values from the ZIP64 extra field. read_zip_entry then
 * checks the entry's local header and streams its stored or deflated data through zlib in 64 KiB
 * pieces. It hands each output piece to the caller while keeping a running size and CRC. Offsets
 * and lengths taken from the file are checked against the file's size before they are used.
 */
#include "output/workbook/zip_archive.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace sd {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLongestComment = 65535;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kEntrySize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::uint16_t kZip64Extra = 0x0001;
// A directory larger than this is no workbook's: one entry takes some 80 bytes.
constexpr std::uint64_t kLargestDirectory = std::uint64_t{1} << 30;
constexpr std::size_t kPiece = std::size_t{1} << 16;

// Builds a little-endian unsigned number from the last byte down: the bytes 01 02 give 0x0201.
std::uint64_t little(const char* bytes, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

bool read_bytes(RandomBytes& file, std::uint64_t offset, std::uint64_t size, std::string& out) {
  // The bounds are checked by subtraction, so a huge offset or size from a damaged file cannot
  // overflow; a zero-size read succeeds without touching the file.
  if (offset > file.size() || size > file.size() - offset) return false;
  out.resize(static_cast<std::size_t>(size));
  return size == 0 || file.read(offset, out.data(), out.size());
}

// Where the directory starts, how long it is and how many entries it has.
struct Directory {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entries = 0;
};

bool find_directory(RandomBytes& file, Directory& directory) {
  const std::uint64_t size = file.size();
  if (size < kEndSize) return false;
  // The end record is at least 22 bytes and may be followed by a comment of up to 65535, so only
  // that much of the tail can hold it.
  const std::uint64_t tail_size = std::min<std::uint64_t>(size, kEndSize + kLongestComment);
  std::string tail;
  if (!read_bytes(file, size - tail_size, tail_size, tail)) return false;
  // The scan starts where a record with no comment would begin and goes back; the first signature
  // found from the end wins.
  std::size_t end = tail.size() - kEndSize;
  while (little(tail.data() + end, 4) != kEndSignature) {
    if (end == 0) return false;
    --end;
  }
  const char* record = tail.data() + end;
  // Entry count, directory size and offset, 16 and 32 bits wide, are replaced below when a ZIP64
  // end record exists.
  directory.entries = little(record + 10, 2);
  directory.size = little(record + 12, 4);
  directory.offset = little(record + 16, 4);
  const std::uint64_t end_offset = size - tail_size + end;
  // A ZIP64 end record, found through its locator just before the end record.
  if (end_offset < kZip64LocatorSize) return true;
  std::string locator;
  // No readable locator means a plain zip, and the 32-bit values stand.
  if (!read_bytes(file, end_offset - kZip64LocatorSize, kZip64LocatorSize, locator) ||
      little(locator.data(), 4) != kZip64LocatorSignature)
    return true;
  std::string zip64;
  // A locator that points at no ZIP64 end record makes the directory unusable, unlike a missing
  // locator.
  if (!read_bytes(file, little(locator.data() + 8, 8), kZip64EndSize, zip64) ||
      little(zip64.data(), 4) != kZip64EndSignature)
    return false;
  directory.entries = little(zip64.data() + 32, 8);
  directory.size = little(zip64.data() + 40, 8);
  directory.offset = little(zip64.data() + 48, 8);
  return true;
}

// The sizes and offset that did not fit in 32 bits, from the entry's ZIP64 field.
bool apply_zip64(std::string_view extra, ZipEntry& entry) {
  // A value of 0xFFFFFFFF is a placeholder whose real value lies in the ZIP64 extra field; an
  // entry with no placeholder needs no extra field.
  const bool wide_size = entry.size == 0xFFFFFFFFu;
  const bool wide_compressed = entry.compressed_size == 0xFFFFFFFFu;
  const bool wide_offset = entry.local_offset == 0xFFFFFFFFu;
  if (!wide_size && !wide_compressed && !wide_offset) return true;
  // Walks the extra fields as id, length, data, skipping other ids; a length running past the end
  // refuses the entry.
  while (extra.size() >= 4) {
    const std::uint64_t id = little(extra.data(), 2);
    const std::size_t length = static_cast<std::size_t>(little(extra.data() + 2, 2));
    if (length > extra.size() - 4) return false;
    std::string_view field = extra.substr(4, length);
    if (id == kZip64Extra) {
      // The ZIP64 field holds only the placeholder values, in the order size, compressed size,
      // offset: with a wide compressed size alone, its value is the field's first eight bytes.
      for (std::uint64_t* value : {wide_size ? &entry.size : nullptr, wide_compressed ? &entry.compressed_size : nullptr,
                                   wide_offset ? &entry.local_offset : nullptr}) {
        if (value == nullptr) continue;
        if (field.size() < 8) return false;
        *value = little(field.data(), 8);
        field.remove_prefix(8);
      }
      return true;
    }
    extra.remove_prefix(4 + length);
  }
  // Placeholders with no ZIP64 field leave the real values unknown, so the directory is refused.
  return false;
}

}  // namespace

bool HeldBytes::read(std::uint64_t offset, char* data, std::size_t size) {
  if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
  std::memcpy(data, bytes_.data() + offset, size);
  return true;
}

bool read_zip_directory(RandomBytes& file, std::vector<ZipEntry>& entries) {
  entries.clear();
  Directory directory;
  // The size cap bounds the memory held for the directory, whatever the file's size.
  if (!find_directory(file, directory) || directory.size > kLargestDirectory) return false;
  std::string bytes;
  if (!read_bytes(file, directory.offset, directory.size, bytes)) return false;
  std::string_view rest = bytes;
  // Each entry is a fixed 46-byte header followed by its name, extra field and comment, whose
  // lengths the header gives.
  for (std::uint64_t i = 0; i < directory.entries; ++i) {
    if (rest.size() < kEntrySize || little(rest.data(), 4) != kEntrySignature) return false;
    const std::size_t name_size = static_cast<std::size_t>(little(rest.data() + 28, 2));
    const std::size_t extra_size = static_cast<std::size_t>(little(rest.data() + 30, 2));
    const std::size_t comment_size = static_cast<std::size_t>(little(rest.data() + 32, 2));
    const std::size_t whole = kEntrySize + name_size + extra_size + comment_size;
    if (rest.size() < whole) return false;
    ZipEntry entry;
    entry.method = static_cast<std::uint16_t>(little(rest.data() + 10, 2));
    entry.crc = static_cast<std::uint32_t>(little(rest.data() + 16, 4));
    entry.compressed_size = little(rest.data() + 20, 4);
    entry.size = little(rest.data() + 24, 4);
    entry.local_offset = little(rest.data() + 42, 4);
    entry.name = std::string(rest.substr(kEntrySize, name_size));
    if (!apply_zip64(rest.substr(kEntrySize + name_size, extra_size), entry)) return false;
    entries.push_back(std::move(entry));
    rest.remove_prefix(whole);
  }
  // Bytes left after the counted entries mean the count and the size disagree, so the directory is
  // refused.
  return rest.empty();
}

bool read_zip_entry(RandomBytes& file, const ZipEntry& entry, const std::function<bool(std::string_view)>& take) {
  std::string local;
  if (!read_bytes(file, entry.local_offset, kLocalSize, local) || little(local.data(), 4) != kLocalSignature)
    return false;
  const std::uint64_t name_size = little(local.data() + 26, 2);
  const std::uint64_t extra_size = little(local.data() + 28, 2);
  std::string name;
  // The local name must match the directory's; the extra length comes from the local header, since
  // it can differ from the directory's.
  if (!read_bytes(file, entry.local_offset + kLocalSize, name_size, name) || name != entry.name) return false;
  const std::uint64_t data = entry.local_offset + kLocalSize + name_size + extra_size;
  if (data > file.size() || entry.compressed_size > file.size() - data) return false;
  if (entry.method != 0 && entry.method != 8) return false;
  // Stored data is not compressed, so its two sizes must agree.
  if (entry.method == 0 && entry.compressed_size != entry.size) return false;

  z_stream stream{};
  // Negative window bits make zlib read raw deflate data with no zlib header, as zip entries hold
  // it.
  if (entry.method == 8 && inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  std::uint64_t produced = 0;
  // Stored data has no end marker and counts as ended from the start; deflated data ends only when
  // zlib reports the stream's end.
  bool ended = entry.method == 0;
  bool sound = true;
  std::string piece, out(kPiece, '\0');
  const auto hand_on = [&](const char* bytes, std::size_t size) {
    crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
    produced += size;
    // More output than the directory's size is refused before that piece reaches `take`.
    return produced <= entry.size && take(std::string_view(bytes, size));
  };
  // Compressed data is read in pieces of at most 64 KiB: 150000 bytes are read as 65536, 65536 and
  // 18928.
  for (std::uint64_t at = 0; sound && at < entry.compressed_size;) {
    const std::uint64_t size = std::min<std::uint64_t>(kPiece, entry.compressed_size - at);
    if (!read_bytes(file, data + at, size, piece)) {
      sound = false;
      break;
    }
    at += size;
    if (entry.method == 0) {
      sound = hand_on(piece.data(), piece.size());
      continue;
    }
    stream.next_in = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_in = static_cast<uInt>(piece.size());
    // Inflates the piece until it is consumed or the stream ends, emptying the output buffer after
    // each call.
    while (sound && stream.avail_in > 0 && !ended) {
      stream.next_out = reinterpret_cast<Bytef*>(out.data());
      stream.avail_out = static_cast<uInt>(out.size());
      const int result = inflate(&stream, Z_NO_FLUSH);
      if (result != Z_OK && result != Z_STREAM_END) sound = false;
      if (result == Z_STREAM_END) ended = true;
      const std::size_t made = out.size() - stream.avail_out;
      if (sound && made > 0) sound = hand_on(out.data(), made);
      if (result == Z_OK && made == 0 && stream.avail_in > 0) sound = false;  // no progress
    }
    if (ended && stream.avail_in > 0) sound = false;  // bytes after the deflated data
  }
  // The last output of a stream may wait for no more input.
  while (sound && entry.method == 8 && !ended) {
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH says no more input comes, so zlib flushes what it holds; a call that makes nothing
    // and does not end the stream means the data was cut short.
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t made = out.size() - stream.avail_out;
    if (result == Z_STREAM_END) ended = true;
    else if (made == 0) sound = false;
    if (made > 0) sound = sound && hand_on(out.data(), made);
  }
  // Stored entries never initialise a stream, and a failed initialisation has already returned.
  if (entry.method == 8) inflateEnd(&stream);
  // A stream that did not end, a short output or a CRC mismatch each fail the read, even after
  // every piece was handed on.
  return sound && ended && produced == entry.size && crc == entry.crc;
}

}  // namespace sd
