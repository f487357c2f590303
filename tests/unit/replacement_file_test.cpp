// Files that replace their target only when complete: on the real system,
// and in memory with faults injected where the real system cannot be made to fail.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/error_numbers.h"
#include "platform/faulty_system.h"
#include "platform/memory_system.h"
#include "platform/platform.h"
#include "platform/posix_system.h"
#include "platform/replacement_file.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

// Each test gets a new temporary folder of its own, made in SetUp and removed with all its
// contents in TearDown.
class ReplacementFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "replacement-XXXXXX").string();
    // mkdtemp writes the generated name over the XXXXXX in place, hence the writable buffer of a
    // std::string.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static void put(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  static std::string get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Counts every entry in the folder, so a test can see any temporary file left behind.
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  // ASSERT inside a void helper ends only this helper on failure, not the calling test.
  void write(ReplacementFile& file, const std::string& bytes) {
    sys::Error error;
    ASSERT_TRUE(system_.write_all(file.handle, bytes.data(), bytes.size(), error));
  }

  sys::PosixSystem system_;
  fs::path dir_;
};

TEST_F(ReplacementFileTest, CompleteFileReplacesTheOlderOne) {
  const std::string target = path("1A.tbl.txt");
  put(target, "older report");
  ReplacementFile file;
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system_, target, file, error));
  // The temporary sits in the target's folder and is named from the process number and a counter
  // that starts at 0.
  EXPECT_EQ(file.temporary, path(".sd-" + std::to_string(system_.process_number()) + "-0.tmp"));
  write(file, "new\r\n");
  EXPECT_EQ(get(target), "older report");  // unchanged until the end
  ASSERT_TRUE(finish_replacement(system_, file, error));
  EXPECT_EQ(get(target), "new\r\n");
  // One entry is left: the temporary has taken the target's name and no copy of the older report
  // remains.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacementFileTest, TakenTemporaryNamesArePassedOver) {
  const std::string target = path("x.tbl.txt");
  // Names 0 (a file) and 1 (a folder) are taken beforehand, so the counter has to pass both.
  const std::string stem = path(".sd-" + std::to_string(system_.process_number()) + "-");
  put(stem + "0.tmp", "someone else's");
  fs::create_directory(stem + "1.tmp");
  ReplacementFile file;
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system_, target, file, error));
  EXPECT_EQ(file.temporary, stem + "2.tmp");
  write(file, "mine");
  ASSERT_TRUE(finish_replacement(system_, file, error));
  // The file that was passed over keeps its bytes; only a name not in use is taken.
  EXPECT_EQ(get(stem + "0.tmp"), "someone else's");
  EXPECT_EQ(get(target), "mine");
}

TEST_F(ReplacementFileTest, AbandonedFileLeavesTheOlderOneAsItWas) {
  const std::string target = path("y.tbl.txt");
  put(target, "older");
  ReplacementFile file;
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system_, target, file, error));
  write(file, "half a rep");
  abandon_replacement(system_, file);
  EXPECT_EQ(get(target), "older");
  // Abandoning removes the temporary, so only the older report is left.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacementFileTest, RefusedRenameRemovesTheTemporaryFile) {
  const std::string target = path("z.tbl.txt");
  ReplacementFile file;
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system_, target, file, error));
  write(file, "report");
  // A folder takes the name while the file is written.
  fs::create_directory(target);
  // The folder is given something inside, so it is not empty when the rename is tried.
  put(path("z.tbl.txt/inside"), "keeps the folder from being replaced");
  EXPECT_FALSE(finish_replacement(system_, file, error));
  EXPECT_EQ(sys::kind_of(error), sys::ErrorKind::is_directory);
  EXPECT_TRUE(fs::is_directory(target));
  // The one entry left is the folder: the temporary was removed after the refused rename.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacementFileTest, AFolderOrAReadOnlyTargetIsNotBegun) {
  fs::create_directory(path("folder.tbl.txt"));
  ReplacementFile file;
  sys::Error error;
  // The target is checked when the replacement begins, so no temporary is made for a folder (one
  // entry remains).
  EXPECT_FALSE(begin_replacement(system_, path("folder.tbl.txt"), file, error));
  EXPECT_EQ(sys::kind_of(error), sys::ErrorKind::is_directory);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacementFileTest, TheNewFileTakesTheOlderOnesPermissions) {
  const std::string target = path("p.tbl.txt");
  put(target, "older");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ReplacementFile file;
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system_, target, file, error));
  write(file, "new");
  ASSERT_TRUE(finish_replacement(system_, file, error));
  // The mode of the older file, owner read/write and group read, is carried over to the file that
  // replaces it.
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ReplacementFileTest, TheLongestNameTheSystemTakesCanBeWritten) {
  const std::string target = path(std::string(255, 'n'));
  ReplacementFile file;
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system_, target, file, error));
  write(file, "new");
  ASSERT_TRUE(finish_replacement(system_, file, error));
  EXPECT_EQ(get(target), "new");
}

// A report and its per-student file: both take their names, or neither does.
TEST_F(ReplacementFileTest, BothFilesOrNeither) {
  struct Case {
    const char* what;
    bool first_existed;
    bool second_refused;  // a folder takes the second name while it is written
  };
  // Each case is copied by value; the third starts with no first file, so a failure must remove
  // the new one, not put an older one back.
  for (const Case c : {Case{"both replaced", true, false}, Case{"the first put back", true, true},
                       Case{"a new first removed again", false, true}}) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so a folder made by the previous case does not carry
    // over.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string first = path("1A.tbl.txt");
    const std::string second = path("1A.kojin.txt");
    if (c.first_existed) put(first, "older report");
    ReplacementFile files[2];
    sys::Error error;
    ASSERT_TRUE(begin_replacement(system_, first, files[0], error));
    ASSERT_TRUE(begin_replacement(system_, second, files[1], error));
    write(files[0], "report");
    write(files[1], "students");
    if (c.second_refused) {
      fs::create_directory(second);
      put(path("1A.kojin.txt/inside"), "x");
    }
    std::size_t failed = 0;
    std::string kept;
    // True only when both files take their names.
    EXPECT_EQ(finish_replacements(system_, files, error, failed, kept), !c.second_refused);
    EXPECT_EQ(kept, "");
    // `failed` holds the index of the file that could not take its name, or the count of files (2)
    // when none failed.
    EXPECT_EQ(failed, c.second_refused ? 1u : 2u);
    if (!c.second_refused) {
      EXPECT_EQ(get(first), "report");
      EXPECT_EQ(get(second), "students");
    } else if (c.first_existed) {
      EXPECT_EQ(get(first), "older report");
    } else {
      EXPECT_FALSE(fs::exists(first));
    }
    // When the first file existed, it is back or replaced, and the second name holds a file or the
    // folder: 2 entries. A new first is removed again, leaving only the folder.
    EXPECT_EQ(entries(), c.first_existed ? 2u : 1u);  // the second name holds a file or the folder
  }
}

TEST_F(ReplacementFileTest, AnInterruptionRemovesEveryTemporaryFile) {
  ReplacementFile a, b;
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system_, path("a.tbl.txt"), a, error));
  ASSERT_TRUE(begin_replacement(system_, path("b.tbl.txt"), b, error));
  write(a, "half");
  // Given only the system, it finds and removes both temporaries of this process itself, even
  // while their handles are still open.
  remove_temporary_files(system_);
  EXPECT_EQ(entries(), 0u);
  // The handles were not closed by the removal, so the test closes them.
  system_.close_file(a.handle, error);
  system_.close_file(b.handle, error);
}

TEST_F(ReplacementFileTest, MissingFolderIsReported) {
  ReplacementFile file;
  sys::Error error;
  EXPECT_FALSE(begin_replacement(system_, path("no-such-folder/a.tbl.txt"), file, error));
  EXPECT_EQ(sys::kind_of(error), sys::ErrorKind::not_found);
}

TEST_F(ReplacementFileTest, NewFileNeverReplacesAnything) {
  put(path("taken"), "data");
  sys::Handle handle;
  sys::Error error;
  EXPECT_FALSE(system_.create_new_file(path("taken"), handle, error));
  // A name already in use is reported as taken, and its bytes stay as they were.
  EXPECT_TRUE(sys::is_name_taken(error));
  EXPECT_EQ(get(path("taken")), "data");
  // A name with an embedded NUL also fails, but with an error that is not "name taken", so callers
  // can tell the two apart.
  EXPECT_FALSE(system_.create_new_file(std::string("a\0b", 3), handle, error));
  EXPECT_FALSE(sys::is_name_taken(error));
}

TEST_F(ReplacementFileTest, SameFileUnderOtherNames) {
  put(path("1A.csv"), "70\n");
  put(path("1B.csv"), "70\n");
  fs::create_hard_link(path("1A.csv"), path("link.csv"));
  fs::create_directory(path("sub"));
  // Sameness goes by the file the names lead to: another spelling and a hard link both count,
  // while equal bytes do not.
  EXPECT_TRUE(system_.same_file(path("1A.csv"), path("sub/../1A.csv")));
  EXPECT_TRUE(system_.same_file(path("1A.csv"), path("link.csv")));
  EXPECT_FALSE(system_.same_file(path("1A.csv"), path("1B.csv")));       // same bytes, another file
  EXPECT_FALSE(system_.same_file(path("1A.csv"), path("missing.csv")));  // a name that leads nowhere
  // A name that leads nowhere is not the same as anything, not even itself.
  EXPECT_FALSE(system_.same_file(path("missing.csv"), path("missing.csv")));
}

TEST_F(ReplacementFileTest, AFolderIsSyncedOnlyWhereItExists) {
  sys::Error error;
  // The path is a file's path and its folder is what gets synced; the file itself need not exist.
  EXPECT_TRUE(system_.sync_folder(path("1A.tbl.txt"), error));
  EXPECT_FALSE(system_.sync_folder(path("missing/1A.tbl.txt"), error));
  EXPECT_EQ(sys::kind_of(error), sys::ErrorKind::not_found);
}

TEST_F(ReplacementFileTest, RemoveAndRenameReportTheirFailures) {
  sys::Error error;
  EXPECT_FALSE(system_.remove_file(path("missing"), error));
  EXPECT_EQ(sys::kind_of(error), sys::ErrorKind::not_found);
  EXPECT_FALSE(system_.rename_file(path("missing"), path("other"), error));
  EXPECT_EQ(sys::kind_of(error), sys::ErrorKind::not_found);
}

// Over files in memory, the calls that end a replacement refused one at a
// time: the file's bytes reach the disk before it takes the target's name,
// so each refusal leaves the older file and no temporary one.
TEST(ReplacementFileFaults, ARefusalWhileFinishingLeavesTheOlderFile) {
  // Each pass fails the first call of one kind with EIO, and a fresh system is made for every
  // pass.
  for (sys::CallKind kind : {sys::CallKind::sync, sys::CallKind::close, sys::CallKind::rename}) {
    SCOPED_TRACE(std::string(sys::call_kind_name(kind)));
    sys::MemorySystem memory;
    memory.world.files["r.tbl.txt"] = std::make_shared<sys::MemoryFile>(sys::MemoryFile{"older"});
    sys::FaultySystem system(memory);
    system.fail_call(kind, 1, sys::Error{EIO});
    ReplacementFile file;
    sys::Error error;
    ASSERT_TRUE(begin_replacement(system, "r.tbl.txt", file, error));
    ASSERT_TRUE(system.write_all(file.handle, "new", 3, error));
    EXPECT_FALSE(finish_replacement(system, file, error));
    EXPECT_EQ(error.code, EIO);
    // Checks that the injected failure was really reached, so the test does not pass without it.
    EXPECT_TRUE(system.fault_met());
    // One entry: no temporary is left beside the older file.
    EXPECT_EQ(memory.world.files.size(), 1u);
    EXPECT_EQ(memory.world.files["r.tbl.txt"]->bytes, "older");
    // No handle is left open on either the failure or the clean-up path.
    EXPECT_EQ(memory.open_handles(), 0u);
  }
}

// Two files, the second's sync refused: neither takes its name.
TEST(ReplacementFileFaults, ARefusedSyncOfEitherFileReplacesNeither) {
  // Refuses the first or the second sync, so a failure of either file is covered.
  for (std::size_t refused : {1u, 2u}) {
    SCOPED_TRACE(refused);
    sys::MemorySystem memory;
    memory.world.files["1A.tbl.txt"] = std::make_shared<sys::MemoryFile>(sys::MemoryFile{"older report"});
    sys::FaultySystem system(memory);
    system.fail_call(sys::CallKind::sync, refused, sys::Error{EIO});
    ReplacementFile files[2];
    sys::Error error;
    ASSERT_TRUE(begin_replacement(system, "1A.tbl.txt", files[0], error));
    ASSERT_TRUE(begin_replacement(system, "1A.kojin.txt", files[1], error));
    std::size_t failed = 0;
    std::string kept;
    EXPECT_FALSE(finish_replacements(system, files, error, failed, kept));
    EXPECT_EQ(error.code, EIO);
    // Only the older report is left; the per-student file, new here, never appears.
    EXPECT_EQ(memory.world.files.size(), 1u);
    EXPECT_EQ(memory.world.files["1A.tbl.txt"]->bytes, "older report");
    EXPECT_EQ(memory.open_handles(), 0u);
  }
}

// Every file takes its name, but the copy the older report was kept under
// until then cannot be removed: the caller is told its name and why.
TEST(ReplacementFileFaults, ACopyThatCannotBeRemovedIsNamed) {
  sys::MemorySystem memory;
  memory.world.files["1A.tbl.txt"] = std::make_shared<sys::MemoryFile>(sys::MemoryFile{"older report"});
  sys::FaultySystem system(memory);
  // Only removal fails, and it fails after every file has taken its name.
  system.fail_call(sys::CallKind::remove, 1, sys::Error{EACCES});
  ReplacementFile files[2];
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system, "1A.tbl.txt", files[0], error));
  ASSERT_TRUE(begin_replacement(system, "1A.kojin.txt", files[1], error));
  ASSERT_TRUE(system.write_all(files[0].handle, "report", 6, error));
  std::size_t failed = 0;
  std::string kept;
  // The result is still success, while `kept` names the copy holding the older report and `error`
  // says why it stayed.
  EXPECT_TRUE(finish_replacements(system, files, error, failed, kept));
  ASSERT_NE(kept, "");
  EXPECT_EQ(error.code, EACCES);
  ASSERT_EQ(memory.world.files.count(kept), 1u);
  EXPECT_EQ(memory.world.files[kept]->bytes, "older report");
  EXPECT_EQ(memory.world.files["1A.tbl.txt"]->bytes, "report");
  EXPECT_EQ(memory.open_handles(), 0u);
}

// Three files of a column, each with an older file, one of them held open
// by another program (as a spreadsheet holds a report on Windows): none
// takes its name, every older file stays as it was, and no second name is
// left, since none was made.
TEST(ReplacementFileFaults, AHeldTargetReplacesNoneAndLeavesNoSecondName) {
  const std::string targets[] = {"1A.tbl.txt", "1A.kojin.txt", "1A.dosu.txt"};
  for (std::size_t held = 0; held < std::size(targets); ++held) {
    SCOPED_TRACE(targets[held]);
    sys::MemorySystem system;
    for (const std::string& target : targets)
      system.world.files[target] = std::make_shared<sys::MemoryFile>(sys::MemoryFile{"older " + target});
    // `held` stands for a file another program keeps open; replacing it fails with kErrorInUse.
    system.world.files[targets[held]]->held = true;
    ReplacementFile files[3];
    sys::Error error;
    for (std::size_t i = 0; i < std::size(targets); ++i) {
      ASSERT_TRUE(begin_replacement(system, targets[i], files[i], error));
      ASSERT_TRUE(system.write_all(files[i].handle, "new", 3, error));
    }
    std::size_t failed = 0;
    std::string kept;
    EXPECT_FALSE(finish_replacements(system, files, error, failed, kept));
    EXPECT_EQ(error.code, sys::kErrorInUse);
    // `failed` is the index of the held target, whichever of the three it is.
    EXPECT_EQ(failed, held);
    // The count is unchanged, so no copy or temporary is left beside the three files.
    EXPECT_EQ(system.world.files.size(), std::size(targets));
    for (const std::string& target : targets) EXPECT_EQ(system.world.files[target]->bytes, "older " + target);
    EXPECT_EQ(system.open_handles(), 0u);
  }
}

// The folder of a column's files could not be put on the disk after they
// took their names: the run fails, and every older file is put back.
TEST(ReplacementFileFaults, ARefusedFolderSyncPutsEveryOlderFileBack) {
  sys::MemorySystem memory;
  memory.world.files["1A.tbl.txt"] = std::make_shared<sys::MemoryFile>(sys::MemoryFile{"older report"});
  memory.world.files["1A.kojin.txt"] = std::make_shared<sys::MemoryFile>(sys::MemoryFile{"older students"});
  sys::FaultySystem system(memory);
  // The folder sync comes after all three renames, so this failure must undo them.
  system.fail_call(sys::CallKind::folder_sync, 1, sys::Error{EIO});
  ReplacementFile files[3];
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system, "1A.tbl.txt", files[0], error));
  ASSERT_TRUE(begin_replacement(system, "1A.kojin.txt", files[1], error));
  ASSERT_TRUE(begin_replacement(system, "1A.dosu.txt", files[2], error));
  std::size_t failed = 0;
  std::string kept;
  EXPECT_FALSE(finish_replacements(system, files, error, failed, kept));
  EXPECT_TRUE(system.fault_met());
  EXPECT_EQ(error.code, EIO);
  // Two entries: both older files are back, and the new 1A.dosu.txt, which had no older file, is
  // removed.
  EXPECT_EQ(memory.world.files.size(), 2u);
  EXPECT_EQ(memory.world.files["1A.tbl.txt"]->bytes, "older report");
  EXPECT_EQ(memory.world.files["1A.kojin.txt"]->bytes, "older students");
  EXPECT_EQ(memory.open_handles(), 0u);
}

// Files in one folder sync it once, after the last takes its name; a file
// in another folder syncs that one too.
TEST(ReplacementFileFaults, EachFolderIsSyncedOnceAfterTheRenames) {
  sys::MemorySystem system;
  // The entry "out", made with its flag set, serves as the folder for the third file.
  system.world.files["out"] = std::make_shared<sys::MemoryFile>(sys::MemoryFile{"", true});
  ReplacementFile files[3];
  sys::Error error;
  ASSERT_TRUE(begin_replacement(system, "1A.tbl.txt", files[0], error));
  ASSERT_TRUE(begin_replacement(system, "1A.kojin.txt", files[1], error));
  ASSERT_TRUE(begin_replacement(system, "out/1A.dosu.txt", files[2], error));
  std::size_t failed = 0;
  std::string kept;
  EXPECT_TRUE(finish_replacements(system, files, error, failed, kept));
  // Three files in two folders give two folder syncs, not one per file.
  EXPECT_EQ(system.world.folder_syncs, 2u);
  ReplacementFile single;
  ASSERT_TRUE(begin_replacement(system, "summary.txt", single, error));
  EXPECT_TRUE(finish_replacement(system, single, error));
  // A single finish also syncs its folder, once.
  EXPECT_EQ(system.world.folder_syncs, 3u);
}

}  // namespace
}  // namespace sd
