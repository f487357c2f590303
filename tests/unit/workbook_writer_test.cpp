// The workbook writer under hostile content and failing writes: it never
// crashes, a failure is a false with a message, and the same content gives
// the same bytes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"
#include "output/workbook/workbook.h"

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

TEST_F(WorkbookWriterTest, HostileContentIsWrittenAndTheSameBytesTwice) {
  const WorkbookContent content = hostile_content();
  std::string message;
  ASSERT_TRUE(write_workbook(content, (folder_ / "a.xlsx").string(), message)) << message;
  ASSERT_TRUE(write_workbook(content, (folder_ / "b.xlsx").string(), message)) << message;
  const std::string first = bytes_of(folder_ / "a.xlsx");
  EXPECT_EQ(first.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(first, bytes_of(folder_ / "b.xlsx"));
  // Only the workbooks: the library's temporary files are gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(WorkbookWriterTest, AnEmptyWorkbookIsWritten) {
  std::string message;
  EXPECT_TRUE(write_workbook(WorkbookContent{}, (folder_ / "empty.xlsx").string(), message)) << message;
  EXPECT_GT(fs::file_size(folder_ / "empty.xlsx"), 0u);
}

TEST_F(WorkbookWriterTest, AFileThatCannotBeMadeIsAFailureWithAMessage) {
  for (const fs::path& path : {folder_ / "missing" / "x.xlsx", folder_}) {
    std::string message;
    EXPECT_FALSE(write_workbook(hostile_content(), path.string(), message)) << path;
    EXPECT_FALSE(message.empty()) << path;
  }
}

}  // namespace
}  // namespace sd
