/*
 * Looks for the mark by reading the zip directory and inflating only the custom properties part,
 * held whole as a string.
 */
#include "output/workbook/workbook_mark.h"

#include <string>
#include <vector>

namespace sd {

namespace {

constexpr std::string_view kPart = "docProps/custom.xml";
constexpr std::string_view kMark = "<vt:lpwstr>score-dist</vt:lpwstr>";
constexpr std::uint64_t kMostPartBytes = 65536;  // the part is a few hundred bytes

}  // namespace

bool is_program_workbook(RandomBytes& file) {
  std::vector<ZipEntry> entries;
  if (!read_zip_directory(file, entries)) return false;
  for (const ZipEntry& entry : entries) {
    if (entry.name != kPart) continue;
    // An oversized part is refused before it is read, so the string stays small.
    if (entry.size > kMostPartBytes) return false;
    std::string part;
    const bool read = read_zip_entry(file, entry, [&](std::string_view piece) {
      part += piece;
      return true;
    });
    // Only the first entry with that name is looked at, and a mark in a part that fails its size
    // or CRC check does not count.
    return read && part.find(kMark) != std::string::npos;
  }
  return false;
}

bool is_program_workbook(std::string_view bytes) {
  HeldBytes file(bytes);
  return is_program_workbook(file);
}

}  // namespace sd
