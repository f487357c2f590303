// A written workbook read back: a sound one passes, and each kind of damage
// that a write the library did not check can leave is found, named by its
// part. The mark is found through the zip's directory however far from the
// start its part lies.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "output/workbook/workbook.h"
#include "output/workbook/workbook_check.h"
#include "output/workbook/workbook_mark.h"

namespace sd {
namespace {

namespace fs = std::filesystem;
using Kind = WorkbookFault::Kind;

// The low `size` bytes of `value` are written least significant first, as zip headers store their
// numbers. For example, 0x04034b50 in four bytes is "PK\x03\x04".
void put(std::string& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A zip file of stored entries, as small as a fixture can be.
std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Each local header is the signature, version 20, flags 0, method 0 (stored), a zero time and
  // date, the CRC, and the byte count as both compressed and plain size. The name length and a
  // zero extra length follow, then the name and the bytes.
  std::string zip, directory;
  for (const auto& [name, bytes] : entries) {
    // The CRC-32 is zlib's own, started from 0, so it is the one a reader recomputes.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    const std::size_t local = zip.size();
    put(zip, 0x04034b50, 4), put(zip, 20, 2), put(zip, 0, 2), put(zip, 0, 2), put(zip, 0, 4);
    put(zip, crc, 4), put(zip, bytes.size(), 4), put(zip, bytes.size(), 4), put(zip, name.size(), 2), put(zip, 0, 2);
    zip += name + bytes;
    // Each central directory entry holds 46 fixed bytes before its name, with the CRC at offset
    // 16, the two sizes at 20 and 24, and the local header's offset at 42. directory_entry and the
    // damages below rely on these offsets.
    put(directory, 0x02014b50, 4), put(directory, 20, 2), put(directory, 20, 2), put(directory, 0, 2);
    put(directory, 0, 2), put(directory, 0, 4), put(directory, crc, 4), put(directory, bytes.size(), 4);
    put(directory, bytes.size(), 4), put(directory, name.size(), 2), put(directory, 0, 2), put(directory, 0, 2);
    put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 4), put(directory, local, 4);
    directory += name;
  }
  // `start` is where the directory begins. The end record after it gives the entry count twice,
  // the directory's size and this offset, and a zero comment length.
  const std::size_t start = zip.size();
  zip += directory;
  put(zip, 0x06054b50, 4), put(zip, 0, 2), put(zip, 0, 2), put(zip, entries.size(), 2), put(zip, entries.size(), 2);
  put(zip, directory.size(), 4), put(zip, start, 4), put(zip, 0, 2);
  return zip;
}

// The bytes are checked in memory, against the list of parts that must be present.
WorkbookFault checked(const std::string& bytes, const std::vector<std::string>& parts) {
  HeldBytes file(bytes);
  return check_workbook(file, parts);
}

// A workbook the library wrote, with the parts it names.
class WorkbookCheckTest : public testing::Test {
 protected:
  // The workbook is written once for the whole suite, into a fresh temporary folder. mkdtemp fills
  // in the XXXXXX of the pattern in place, hence pattern.data(). The library's own files go to the
  // same folder. The bytes are read into workbook_, and the folder is removed before any test
  // runs.
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "workbook-check-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    WorkbookContent content;
    content.overview.headings = {"ファイル", "平均点"};
    content.overview.classes = {{Cell::words("1a"), Cell::number("63.66")}};
    WorkbookClass sheet;
    sheet.name = "1a";
    sheet.frequency = {{"階級", "階級値", "度数"}, {{Cell::words("0-9"), Cell::number("5"), Cell::number("3")}}};
    sheet.block_rows = 1;
    content.classes.push_back(sheet);
    WorkbookFailure failure{};
    const fs::path file = fs::path(pattern) / "a.xlsx";
    ASSERT_TRUE(write_workbook(content, file.string(), pattern, parts_, failure));
    std::ifstream in(file, std::ios::binary);
    workbook_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove_all(pattern);
  }
  static std::string workbook_;
  static std::vector<std::string> parts_;
};
// Static members need one definition outside the class; SetUpTestSuite fills them before the first
// test.
std::string WorkbookCheckTest::workbook_;
std::vector<std::string> WorkbookCheckTest::parts_;

// Where the central directory names `part`: the offset of its entry.
std::size_t directory_entry(const std::string& zip, const std::string& part) {
  // rfind finds the last copy of the name, the one in the central directory, since the directory
  // follows every local entry. The entry starts 46 bytes before its name. The part must be
  // present, or the subtraction wraps around.
  const std::size_t name = zip.rfind(part);
  return name - 46;
}

TEST_F(WorkbookCheckTest, ASoundWorkbookPasses) {
  EXPECT_EQ(checked(workbook_, parts_).kind, Kind::none);
  EXPECT_TRUE(is_program_workbook(workbook_));
}

// Each damage takes its own copy of workbook_, so the damages never add up.
TEST_F(WorkbookCheckTest, EachDamageIsFoundAndNamed) {
  const std::string sheet = "xl/worksheets/sheet2.xml";
  struct Damage {
    std::string name;
    std::function<std::string(std::string)> done;
    std::vector<std::string> parts;  // empty: the workbook's own
    Kind kind;
    std::string part;
  };
  const std::vector<Damage> damages = {
      {"cut in half", [](std::string z) { return z.substr(0, z.size() / 2); }, {}, Kind::no_directory, ""},
      {"empty", [](std::string) { return std::string(); }, {}, Kind::no_directory, ""},
      {"a part missing", [](std::string z) { return z; }, {"xl/worksheets/sheet3.xml"}, Kind::missing_part,
       "xl/worksheets/sheet3.xml"},
      {"a wrong CRC",
       [&](std::string z) {
         // Offset 16 of a directory entry is the CRC: one flipped bit makes it disagree with the
         // part's data.
         z[directory_entry(z, sheet) + 16] ^= 1;
         return z;
       },
       {}, Kind::damaged_part, sheet},
      {"a wrong size",
       [&](std::string z) {
         // Offset 24 is the plain size, now one off from what the data holds.
         z[directory_entry(z, sheet) + 24] ^= 1;
         return z;
       },
       {}, Kind::damaged_part, sheet},
      {"deflated data changed",
       [&](std::string z) {
         // find stops at the first copy of the name, the one in the local header. Five bytes past
         // the end of that name lies inside the part's deflated stream.
         const std::size_t local = z.find(sheet);  // the local header's name, then the data
         z[local + sheet.size() + 5] ^= 0x55;
         return z;
       },
       {}, Kind::damaged_part, sheet},
      {"a local header moved",
       [&](std::string z) {
         // Offset 42 is where the entry says its local header starts, now one byte off from the
         // real header.
         z[directory_entry(z, sheet) + 42] ^= 1;
         return z;
       },
       {}, Kind::damaged_part, sheet},
  };
  for (const Damage& damage : damages) {
    // Only the missing-part case brings its own list; each of the other cases checks against the
    // parts the writer reported.
    const WorkbookFault fault = checked(damage.done(workbook_), damage.parts.empty() ? parts_ : damage.parts);
    EXPECT_EQ(fault.kind, damage.kind) << damage.name;
    EXPECT_EQ(fault.part, damage.part) << damage.name;
  }
}

// The five documents are an unclosed element, a mismatched end tag, an undefined entity, a control
// byte after the root, and an empty document. The "<" held by a.bin, which is not among the
// checked parts, is never reported.
TEST(WorkbookCheck, AnXmlPartThatIsNotWellFormedIsFound) {
  for (const std::string& xml : {std::string("<a>"), std::string("<a></b>"), std::string("<a>&x;</a>"),
                                 std::string("<a/>\x01"), std::string()}) {
    const std::string zip = stored_zip({{"a.bin", "<"}, {"xl/worksheets/sheet1.xml", xml}});
    const WorkbookFault fault = checked(zip, {"xl/worksheets/sheet1.xml"});
    EXPECT_EQ(fault.kind, Kind::malformed_part) << xml;
    EXPECT_EQ(fault.part, "xl/worksheets/sheet1.xml") << xml;
  }
  // A well-formed part under a name that is not .xml is still read as XML and passes.
  EXPECT_EQ(checked(stored_zip({{"_rels/.rels", "<r/>"}}), {"_rels/.rels"}).kind, Kind::none);
}

// A mark far past the first 64 MiB, behind a large part, is found.
TEST(WorkbookMark, IsFoundThroughTheDirectoryWhateverTheSize) {
  // Only docProps/custom.xml holding this property counts as the program's mark. The same text
  // under another name, or a custom.xml without it, does not.
  const std::string mark = "<Properties><property><vt:lpwstr>score-dist</vt:lpwstr></property></Properties>";
  // 70 << 20 is 73,400,320 bytes, so the mark's entry starts past the first 64 MiB.
  const std::string large(std::size_t{70} << 20, 'x');
  EXPECT_TRUE(is_program_workbook(stored_zip({{"xl/big.bin", large}, {"docProps/custom.xml", mark}})));
  EXPECT_FALSE(is_program_workbook(stored_zip({{"xl/big.bin", large}, {"docProps/other.xml", mark}})));
  EXPECT_FALSE(is_program_workbook(stored_zip({{"docProps/custom.xml", "<Properties/>"}})));
}

}  // namespace
}  // namespace sd
