// The workbook with names and cells of any bytes, many classes, numbers that
// are none, tables of any shape: the writer must succeed, and what it writes
// must be a valid zip file whose every part inflates and parses as XML.
#include <expat.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "output/workbook/workbook.h"

namespace {

// Aborting instead of returning makes the fuzzer record the input as a crash, with the reason
// printed on stderr.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "workbook: %s\n", why.c_str());
  std::abort();
}

// The input taken apart field by field (fields end at a zero byte).
class Fields {
 public:
  // The view points into the fuzzer's buffer, so that buffer must outlive the object; each reader
  // consumes bytes from the front of it.
  Fields(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  bool empty() const { return rest_.empty(); }
  std::string text() {
    // A field runs to the next zero byte, or to the end if none is left: "ab\0c" gives "ab" and
    // leaves "c", and empty input gives "".
    const std::size_t end = rest_.find('\0');
    std::string field(rest_.substr(0, end));
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return field;
  }
  // A small count taken from one byte.
  std::size_t count(std::size_t limit) {
    if (rest_.empty()) return 0;
    // Taking the byte modulo limit + 1 keeps the result in 0..limit, so byte 200 with limit 20
    // gives 200 % 21 = 11; once the input is used up every count is 0, so the remaining tables and
    // rows come out empty.
    const std::size_t value = static_cast<unsigned char>(rest_[0]) % (limit + 1);
    rest_.remove_prefix(1);
    return value;
  }
  sd::Cell cell() {
    // An odd byte makes a number cell, yet its text is still arbitrary bytes, so the writer also
    // meets numbers that are none.
    const bool number = count(1) == 1;
    return number ? sd::Cell::number(text()) : sd::Cell::words(text());
  }
  sd::Row row(std::size_t limit) {
    sd::Row cells(count(limit));
    for (sd::Cell& c : cells) c = cell();
    return cells;
  }
  sd::Table table(std::size_t rows, std::size_t columns) {
    sd::Table t;
    // The heading count and the row lengths are drawn separately, so rows may be shorter or longer
    // than the headings.
    t.headings.resize(count(columns));
    for (std::string& h : t.headings) h = text();
    t.rows.resize(count(rows));
    for (sd::Row& r : t.rows) r = row(columns);
    return t;
  }

 private:
  std::string_view rest_;
};

sd::WorkbookContent content_of(Fields& in) {
  sd::WorkbookContent content;
  sd::Table overview = in.table(12, 20);
  content.overview.headings = overview.headings;
  content.overview.classes = overview.rows;
  if (in.count(1) == 1) content.overview.all = in.row(20);
  // These column indexes go up to 20 whatever the table's width, so they may point past the
  // headings.
  content.overview.name_column = in.count(20);
  content.overview.mean_column = in.count(20);
  content.overview.band_share_columns.resize(in.count(6));
  for (std::size_t& c : content.overview.band_share_columns) c = in.count(20);
  const std::size_t classes = in.count(40);
  // The loop also stops once the input runs out, so a large count on short input adds no run of
  // empty sheets.
  for (std::size_t i = 0; i < classes && !in.empty(); ++i) {
    sd::WorkbookClass sheet;
    sheet.name = in.text();
    sheet.summary.resize(in.count(10));
    for (sd::WorkbookFigure& f : sheet.summary) f = {in.text(), in.cell()};
    sheet.frequency = in.table(12, 7);
    sheet.class_column = in.count(7);
    sheet.count_column = in.count(7);
    sheet.block_rows = in.count(14);
    sheet.score_histogram = in.table(12, 5);
    if (in.count(1) == 1) sheet.students = in.table(12, 10);
    content.classes.push_back(std::move(sheet));
  }
  return content;
}

std::uint32_t le16(const std::string& b, std::size_t at) {
  // Every read is bounds-checked here; le32 is two le16 reads, so it is checked as well.
  if (at + 2 > b.size()) fail("the zip file ends inside a header");
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t le32(const std::string& b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

std::string inflated(const std::string& zip, std::size_t at, std::size_t size, std::size_t expected, int method) {
  if (at + size > zip.size()) fail("a part beyond the end of the zip file");
  // Method 0 is stored data and is returned as is; method 8 is raw deflate, which the negative
  // window bits select (no zlib header).
  if (method == 0) return zip.substr(at, size);
  if (method != 8) fail("a part compressed by method " + std::to_string(method));
  // The output buffer holds exactly the declared size, so a part that inflates to more or less
  // than that fails the check below.
  std::string out(expected, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) fail("inflateInit2");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + at));
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  if (result != Z_STREAM_END || stream.total_out != expected) fail("a part that does not inflate to its size");
  return out;
}

void check_xml(const std::string& name, const std::string& text) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  // Passing 1 as the final flag makes expat also reject a document that is cut short.
  const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  const std::string error = parsed ? "" : XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  if (!parsed) fail(name + " is no XML: " + error);
}

// Every entry of the central directory read from its local header and
// inflated; every .xml and .rels part parsed.
void check_package(const std::string& zip) {
  if (zip.size() < 22) fail("too short for a zip file");
  // The end-of-central-directory record is 22 bytes when its comment is empty, so it can be read
  // at a fixed offset from the end.
  const std::size_t end = zip.size() - 22;  // the library writes no comment
  if (le32(zip, end) != 0x06054b50) fail("no end of the central directory");
  // Offset 10 holds the total entry count and offset 16 the start of the central directory.
  const std::size_t entries = le16(zip, end + 10);
  std::size_t at = le32(zip, end + 16);
  bool workbook_part = false;
  for (std::size_t i = 0; i < entries; ++i) {
    if (le32(zip, at) != 0x02014b50) fail("a broken central directory");
    const int method = static_cast<int>(le16(zip, at + 10));
    const std::size_t packed = le32(zip, at + 20), size = le32(zip, at + 24);
    const std::size_t name_length = le16(zip, at + 28), extra = le16(zip, at + 30), comment = le16(zip, at + 32);
    const std::size_t local = le32(zip, at + 42);
    const std::string name = zip.substr(at + 46, name_length);
    // Each central header is 46 fixed bytes followed by its name, extra field and comment.
    at += 46 + name_length + extra + comment;
    if (le32(zip, local) != 0x04034b50) fail("no local header for " + name);
    // The data starts after the local header's own 30 bytes, name and extra field, whose lengths
    // may differ from the central copy's.
    const std::size_t data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
    const std::string text = inflated(zip, data, packed, size, method);
    workbook_part = workbook_part || name == "xl/workbook.xml";
    if (name.ends_with(".xml") || name.ends_with(".rels")) check_xml(name, text);
  }
  if (!workbook_part) fail("no xl/workbook.xml");
}

// A folder of this run's own, removed when it ends.
char g_folder[] = "/tmp/fuzz-workbook-XXXXXX";

std::string folder() {
  // The static initialiser creates the folder once per process and registers its removal at exit;
  // rmdir removes only an empty folder.
  static const bool made = [] {
    if (mkdtemp(g_folder) == nullptr) fail("mkdtemp");
    std::atexit([] { rmdir(g_folder); });
    return true;
  }();
  (void)made;
  return g_folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fields in(data, size);
  const sd::WorkbookContent content = content_of(in);
  const std::string path = folder() + "/w.xlsx";
  std::vector<std::string> parts;
  sd::WorkbookFailure failure{};
  // Any refusal by the writer counts as a failure, whatever the input.
  if (!sd::write_workbook(content, path, folder(), parts, failure)) fail("not written");
  std::ifstream file(path, std::ios::binary);
  const std::string zip{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  check_package(zip);
  // Deleting the workbook after each run leaves the folder empty, so the exit handler can remove
  // it.
  unlink(path.c_str());
  return 0;
}
