#include "output/workbook/workbook_mark.h"

#include <cstdint>
#include <string>

#include <zlib.h>

namespace sd {

namespace {

constexpr std::string_view kPart = "docProps/custom.xml";
constexpr std::string_view kMark = "<vt:lpwstr>score-dist</vt:lpwstr>";
constexpr std::size_t kMostPartBytes = 65536;  // the part is a few hundred bytes

std::uint32_t little(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The part's bytes as stored, and how: from the zip's central directory.
bool find_part(std::string_view zip, std::string_view& stored, std::uint32_t& method, std::uint32_t& size) {
  // The end of the central directory: 22 bytes, after at most a 64 KiB comment.
  constexpr std::size_t kEnd = 22;
  if (zip.size() < kEnd) return false;
  std::size_t end = zip.size() - kEnd;
  const std::size_t lowest = zip.size() > kEnd + 65535 ? zip.size() - kEnd - 65535 : 0;
  while (little(zip, end, 4) != 0x06054b50) {
    if (end == lowest) return false;
    --end;
  }
  const std::size_t entries = little(zip, end + 10, 2);
  std::size_t at = little(zip, end + 16, 4);
  for (std::size_t i = 0; i < entries; ++i) {
    if (at + 46 > zip.size() || little(zip, at, 4) != 0x02014b50) return false;
    const std::size_t name_size = little(zip, at + 28, 2);
    const std::size_t extra = little(zip, at + 30, 2) + little(zip, at + 32, 2);
    if (at + 46 + name_size > zip.size()) return false;
    if (zip.substr(at + 46, name_size) == kPart) {
      method = little(zip, at + 10, 2);
      const std::uint32_t compressed = little(zip, at + 20, 4);
      size = little(zip, at + 24, 4);
      const std::size_t local = little(zip, at + 42, 4);
      if (local + 30 > zip.size() || little(zip, local, 4) != 0x04034b50) return false;
      const std::size_t data = local + 30 + little(zip, local + 26, 2) + little(zip, local + 28, 2);
      if (data > zip.size() || compressed > zip.size() - data) return false;
      stored = zip.substr(data, compressed);
      return true;
    }
    at += 46 + name_size + extra;
  }
  return false;
}

}  // namespace

bool is_program_workbook(std::string_view bytes) {
  std::string_view stored;
  std::uint32_t method = 0;
  std::uint32_t size = 0;
  if (!find_part(bytes, stored, method, size) || size > kMostPartBytes) return false;
  if (method == 0) return stored.find(kMark) != std::string_view::npos;
  if (method != 8) return false;  // deflate is what workbooks use
  std::string part(size, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
  stream.avail_in = static_cast<uInt>(stored.size());
  stream.next_out = reinterpret_cast<Bytef*>(part.data());
  stream.avail_out = static_cast<uInt>(part.size());
  const int result = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return false;
  part.resize(stream.total_out);
  return part.find(kMark) != std::string::npos;
}

}  // namespace sd
