// Names on the Windows build beside the Linux build: wildcards that the
// program expands itself, names with characters that conversion tables
// disagree on, and the messages for faults of a name.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../e2e/expected.h"
#include "../e2e/harness.h"
#include "encoding/cp932.h"
#include "wine_runs.h"

namespace {

using e2e::Sandbox;
using sd::operator""_sj;

struct BothRuns {
  wine::Ended windows, linux;
  std::map<std::string, std::string> windows_files, linux_files;
};

// The same files, the Windows build given `windows_args` and the Linux build
// `linux_args`.
BothRuns run_both(const std::map<std::string, std::string>& files, const std::vector<std::string>& folders,
                  const std::vector<std::string>& windows_args, const std::vector<std::string>& linux_args) {
  BothRuns both;
  for (bool windows : {true, false}) {
    Sandbox box;
    for (const std::string& folder : folders) box.make_dir(folder);
    for (const auto& [name, bytes] : files) box.write_file(name, bytes);
    std::vector<std::string> words = {windows ? wine::windows_program() : wine::linux_program()};
    const std::vector<std::string>& args = windows ? windows_args : linux_args;
    words.insert(words.end(), args.begin(), args.end());
    (windows ? both.windows : both.linux) = wine::run(box.dir(), words);
    (windows ? both.windows_files : both.linux_files) = box.files();
  }
  return both;
}

void expect_same(const BothRuns& r) {
  EXPECT_EQ(r.windows.status, r.linux.status);
  EXPECT_BYTES(r.linux.out, r.windows.out);
  EXPECT_BYTES(r.linux.err, r.windows.err);
  ASSERT_EQ(r.windows_files.size(), r.linux_files.size());
  for (const auto& [name, bytes] : r.linux_files) {
    ASSERT_TRUE(r.windows_files.contains(name)) << name;
    EXPECT_BYTES(bytes, r.windows_files.at(name));
  }
}

std::string scores(int first) {
  return std::to_string(first) + "\n" + std::to_string(first + 20) + "\n" + std::to_string(first + 31) + "\n";
}

const std::map<std::string, std::string> kClasses = {
    {"3年1組.csv", scores(40)}, {"3年2組.csv", scores(45)}, {"3年10組.csv", scores(50)},
    {"b.csv", scores(55)},      {"notes.txt", "not scores\n"},
};

// Each pattern is the files it matches in the order dir lists them: the
// Linux build given that list writes the same table, reports and lines.
TEST(Wildcards, ExpandToTheMatchingFilesInDirOrder) {
  struct Case {
    std::vector<std::string> windows_args;
    std::vector<std::string> linux_args;
  };
  const Case cases[] = {
      {{"--summary", "集計.tsv", "*.csv"},
       {"--summary", "集計.tsv", "3年10組.csv", "3年1組.csv", "3年2組.csv", "b.csv"}},
      {{"3年?組.csv"}, {"3年1組.csv", "3年2組.csv"}},
      {{"3年1?組.c*"}, {"3年10組.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows_args.back());
    expect_same(run_both(kClasses, {}, c.windows_args, c.linux_args));
  }
}

TEST(Wildcards, FolderPartIsKept) {
  Sandbox box;
  box.make_dir("sub");
  box.write_file("sub/3年1組.csv", scores(40));
  box.write_file("3年2組.csv", scores(45));
  const wine::Ended r = wine::run(box.dir(), {wine::windows_program(), "sub\\*.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(box.exists("sub/3年1組.tbl.txt"));
  EXPECT_FALSE(box.exists("3年2組.tbl.txt"));
}

TEST(Wildcards, PatternMatchingNothingIsRefusedAsSuch) {
  Sandbox box;
  box.write_file("score.csv", scores(40));
  const wine::Ended r = wine::run(box.dir(), {wine::windows_program(), "*.dat", "score.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_BYTES("score-dist: *.dat: " + std::string("開けません: 一致するファイルがありません"_sj) + "\n", r.err);
  EXPECT_TRUE(box.exists("score.tbl.txt"));
}

// Characters that conversion tables disagree on, and one beyond code page
// 932 (a surrogate pair): every name shows the same on both systems, in the
// console lines, the reports and the table.
TEST(Names, ShowTheSameOnBothSystems) {
  const std::vector<std::string> names = {"〜.csv", "−.csv", "¥.csv", "—.csv", "‖.csv",
                                          "¢.csv", "£.csv", "¬.csv", "𠮷田.csv"};
  std::map<std::string, std::string> files;
  std::vector<std::string> args = {"--summary", "集計.tsv"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    files[names[i]] = scores(40 + static_cast<int>(i));
    args.push_back(names[i]);
  }
  expect_same(run_both(files, {}, args, args));
}

// A data name of 240 characters: its report and the temporary name beside
// it fit, although the whole path may be longer than 260 characters.
TEST(Names, DataNameOf240CharactersIsDone) {
  Sandbox box;
  const std::string name = std::string(236, 'a') + ".csv";
  box.write_file(name, scores(40));
  const wine::Ended r = wine::run(box.dir(), {wine::windows_program(), name});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(box.exists(std::string(236, 'a') + ".tbl.txt"));
}

// A path far beyond 260 characters, as deep OneDrive folders give: the data
// file is read and its report written beside it. (Wine has no 260-character
// limit; this shows that the long form the program gives the system works.)
TEST(Names, DeepPathIsDone) {
  Sandbox box;
  std::string folder;
  for (int i = 0; i < 6; ++i) folder += (i > 0 ? "/" : "") + std::string(60, static_cast<char>('a' + i));
  box.make_dir(folder);
  box.write_file(folder + "/3年1組.csv", scores(40));
  std::string windows_folder = folder;
  for (char& c : windows_folder)
    if (c == '/') c = '\\';
  const wine::Ended r =
      wine::run(box.dir(), {wine::windows_program(), windows_folder + "\\3年1組.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(box.exists(folder + "/3年1組.tbl.txt"));
}

// The same fault of a name gives the same message on both systems.
TEST(Names, SameFaultSameMessage) {
  const std::string long_name = std::string(236, 'a') + ".csv";
  struct Case {
    std::string label;
    std::map<std::string, std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a folder in the report's place", {{"score.csv", scores(40)}}, {"score.tbl.txt"}, {"score.csv"}},
      {"a data name over 255 characters", {}, {}, {std::string(300, 'a') + ".csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    expect_same(run_both(c.files, c.folders, c.args, c.args));
  }
}

}  // namespace
