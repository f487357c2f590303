// The workbook writer under hostile content and failing writes: it never
// crashes, a failure is a false with its kind, the same content gives the
// same bytes, and what it writes reads back whole with every part it names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "output/workbook/workbook.h"
#include "output/workbook/workbook_check.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

class WorkbookWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "workbook-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path folder_;
};

// Names of every kind, texts too long for a cell, numbers that are none,
// headings that repeat or are empty, rows longer than their headings.
WorkbookContent hostile_content() {
  const std::string every_byte = [] {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
  }();
  WorkbookContent content;
  content.overview.headings = {"a", "", every_byte};
  content.overview.mean_column = 7;  // beyond the table
  content.overview.band_share_columns = {1, 2, 99};
  for (int i = 0; i < 60; ++i) {
    const auto n = [](std::string digits) { return Cell::number(std::move(digits)); };
    content.overview.classes.push_back({Cell::words(every_byte), n("NaN"), n("-Inf"), n("1e999")});
    WorkbookClass sheet;
    sheet.name = i % 3 == 0 ? every_byte : i % 3 == 1 ? std::string(40000, 'n') : "一覧";
    sheet.summary = {{every_byte, n("63.66")}, {"", n("")}};
    sheet.frequency = {{"x"}, {{n("1")}, {n("Inf"), n("2"), n("3")}}};
    sheet.count_column = 5;
    sheet.block_rows = i % 5 == 0 ? 9 : i % 5 == 1 ? 1 : 0;  // more rows than the table has, or some
    sheet.score_histogram = {{}, {{Cell::words(std::string(70000, 'z'))}}};
    if (i % 2 == 0)
      sheet.students = Table{{"Name", "name", "", std::string(300, 'h')}, {{n("1"), Cell::words(every_byte)}}};
    if (i % 4 == 0) sheet.students = Table{{}, {}};
    content.classes.push_back(sheet);
  }
  return content;
}

// Writes `content` to `name` in the test's folder, the library's files kept there too.
bool write(const WorkbookContent& content, const fs::path& folder, const std::string& name,
           std::vector<std::string>& parts, WorkbookFailure& failure) {
  return write_workbook(content, (folder / name).string(), folder.string(), parts, failure);
}

WorkbookFault read_back(const std::string& bytes, const std::vector<std::string>& parts) {
  HeldBytes file(bytes);
  return check_workbook(file, parts);
}

TEST_F(WorkbookWriterTest, HostileContentIsWrittenAndTheSameBytesTwice) {
  const WorkbookContent content = hostile_content();
  std::vector<std::string> parts;
  WorkbookFailure failure{};
  ASSERT_TRUE(write(content, folder_, "a.xlsx", parts, failure));
  ASSERT_TRUE(write(content, folder_, "b.xlsx", parts, failure));
  const std::string first = bytes_of(folder_ / "a.xlsx");
  EXPECT_EQ(first.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(first, bytes_of(folder_ / "b.xlsx"));
  // Only the workbooks: the library's temporary files are gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
  // Its sheets, charts and tables among the parts it reads back with.
  EXPECT_EQ(std::count(parts.begin(), parts.end(), "xl/worksheets/sheet61.xml"), 1);
  EXPECT_EQ(std::count(parts.begin(), parts.end(), "xl/tables/table1.xml"), 1);
  EXPECT_EQ(std::count(parts.begin(), parts.end(), "xl/charts/chart1.xml"), 1);
  EXPECT_EQ(read_back(first, parts).kind, WorkbookFault::Kind::none) << read_back(first, parts).part;
}

// A workbook of many cells is streamed: its per-student table becomes a
// filtered range of the same cells, and it reads back whole.
TEST_F(WorkbookWriterTest, ALargeWorkbookIsStreamedAndReadsBackWhole) {
  WorkbookContent content;
  content.overview.headings = {"a"};
  WorkbookClass sheet;
  sheet.name = "big";
  sheet.students = Table{{"番号", "得点"}, {}};
  for (int i = 0; i < 520000; ++i)
    sheet.students->rows.push_back({Cell::number(std::to_string(i)), Cell::words("x" + std::to_string(i % 97))});
  content.classes.push_back(sheet);
  ASSERT_TRUE(workbook_streamed(content));
  std::vector<std::string> parts;
  WorkbookFailure failure{};
  ASSERT_TRUE(write(content, folder_, "big.xlsx", parts, failure));
  const std::string bytes = bytes_of(folder_ / "big.xlsx");
  EXPECT_EQ(read_back(bytes, parts).kind, WorkbookFault::Kind::none) << read_back(bytes, parts).part;
  EXPECT_EQ(std::count(parts.begin(), parts.end(), "xl/tables/table1.xml"), 0);
}

TEST_F(WorkbookWriterTest, AnEmptyWorkbookIsWritten) {
  std::vector<std::string> parts;
  WorkbookFailure failure{};
  EXPECT_TRUE(write(WorkbookContent{}, folder_, "empty.xlsx", parts, failure));
  EXPECT_GT(fs::file_size(folder_ / "empty.xlsx"), 0u);
}

TEST_F(WorkbookWriterTest, AFileThatCannotBeMadeIsAFailureOfFiles) {
  for (const fs::path& path : {folder_ / "missing" / "x.xlsx", folder_}) {
    std::vector<std::string> parts;
    WorkbookFailure failure = WorkbookFailure::parts;
    EXPECT_FALSE(write_workbook(hostile_content(), path.string(), folder_.string(), parts, failure)) << path;
    EXPECT_EQ(failure, WorkbookFailure::files) << path;
  }
}

}  // namespace
}  // namespace sd
