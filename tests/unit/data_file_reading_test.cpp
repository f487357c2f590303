// A command-line run reads each data file once, whatever the number of score
// columns and the files written for each: one open, and each byte read once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "dialogue/file_names.h"
#include "platform/memory_system.h"

namespace sd {
namespace {

TEST(DataFileReading, EachDataFileIsOpenedAndReadOnce) {
  sys::MemorySystem memory;
  const std::vector<std::string> data_files = {"2a.csv", "2b.csv"};
  memory.world.files["2a.csv"] = std::make_shared<sys::MemoryFile>();
  memory.world.files["2a.csv"]->bytes = "no,name,japanese,math\n1,A,62,48\n2,B,75,\n3,C,81,90\n";
  memory.world.files["2b.csv"] = std::make_shared<sys::MemoryFile>();
  memory.world.files["2b.csv"]->bytes = "no,name,japanese,math\r\n1,D,x,55\r\n2,E,70,66.5\r\n";
  // Small reads, so that each file takes several.
  memory.world.read_chunk = 16;
  const std::vector<sys::SystemName> arguments = {{"--column"}, {"japanese,math"}, {"--students"}, {"--frequency"},
                                                  {"2a.csv"},   {"2b.csv"}};
  int status = -1;
  try {
    memory.prepare_process();
    run_program(memory, arguments);
  } catch (const sys::ProcessExit& exit) {
    status = exit.status;
  }
  ASSERT_EQ(status, 0) << memory.world.error;

  for (const std::string& name : data_files) {
    SCOPED_TRACE(name);
    const sys::MemoryFile& file = *memory.world.files.at(name);
    EXPECT_EQ(file.opens_for_reading, 1u);
    EXPECT_EQ(file.bytes_read, file.bytes.size());
  }
  // Two files of two columns: a per-student file each, every one written.
  const auto students = std::count_if(memory.world.files.begin(), memory.world.files.end(), [](const auto& entry) {
    return entry.first.ends_with(kStudentsSuffix) && entry.second->bytes.ends_with("\r\n");
  });
  EXPECT_EQ(students, 4);
}

}  // namespace
}  // namespace sd
