// Files that another Windows program holds open, as Excel holds the file it
// shows: Wine's server keeps Windows' sharing rules between two programs of
// one prefix, so hold-file.exe plays the spreadsheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../e2e/expected.h"
#include "../e2e/harness.h"
#include "encoding/cp932.h"
#include "wine_runs.h"

namespace {

using e2e::Sandbox;
using sd::operator""_sj;

const std::string kData(e2e::sample::kData);
const std::string kOld = "an older file, kept whole\n";
const std::string kHeld = "ほかのプログラムで開かれています"_sj.data();

std::string said(const std::string& name, std::string_view what) {
  return "score-dist: " + name + ": " + std::string(what) + "\n";
}

TEST(HeldFiles, DataFileSharedForReadingLoadsAndOneNotSharedIsRefused) {
  Sandbox box;
  box.write_file("score.csv", kData);
  {
    wine::HeldFile excel(box.dir(), "score.csv", "read");
    ASSERT_TRUE(excel.held());
    const wine::Ended r = wine::run(box.dir(), {wine::windows_program(), "score.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(box.exists("score.tbl.txt"));
  }
  {
    wine::HeldFile locked(box.dir(), "score.csv", "none");
    ASSERT_TRUE(locked.held());
    const wine::Ended r = wine::run(box.dir(), {wine::windows_program(), "score.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(said("score.csv", std::string("開けません: "_sj) + kHeld), r.err);
  }
  EXPECT_BYTES(kData, box.read_file("score.csv"));
}

// Every file that the command-line mode writes, held open while it would be
// replaced, alone or among the files of its column: the file is named as open
// in another program, keeps its older bytes, and the run fails. No temporary
// name is left, then or after the next run, once the file is let go.
TEST(HeldFiles, EveryOutputHeldOpenIsNamedAsSuchAndKeptWhole) {
  struct Case {
    std::string held;
    std::vector<std::string> args;
    std::string err;
    std::string old = kOld;  // a table or page must be one of this program's to be replaced at all
  };
  const Case cases[] = {
      {"score.tbl.txt",
       {"score.csv"},
       said("score.csv", std::string("得点分布ファイルを書き出せません: "_sj) + kHeld)},
      {"score.kojin.txt",
       {"--students", "score.csv"},
       said("score.csv", std::string("個人別ファイルを書き出せません: "_sj) + kHeld)},
      {"score.tbl.txt",
       {"--students", "score.csv"},
       said("score.csv", std::string("得点分布ファイルを書き出せません: "_sj) + kHeld)},
      {"score.tbl.txt",
       {"--frequency", "score.csv"},
       said("score.csv", std::string("得点分布ファイルを書き出せません: "_sj) + kHeld)},
      {"score.kojin.txt",
       {"--students", "--frequency", "score.csv"},
       said("score.csv", std::string("個人別ファイルを書き出せません: "_sj) + kHeld)},
      {"table.tsv",
       {"--summary", "table.tsv", "score.csv"},
       said("table.tsv", std::string("集計表を書き出せません: "_sj) + kHeld),
       std::string("データファイル\t得点分布ファイル\t受験者数\r\n"_sj)},
      {"page.html",
       {"--html", "page.html", "score.csv"},
       said("page.html", std::string("HTML ファイルを書き出せません: "_sj) + kHeld),
       "<!DOCTYPE html>\n<meta name=\"generator\" content=\"score-dist\">\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    Sandbox box;
    box.write_file("score.csv", kData);
    box.write_file(c.held, c.old);
    std::vector<std::string> words = {wine::windows_program()};
    words.insert(words.end(), c.args.begin(), c.args.end());
    const auto no_temporary_name = [&] {
      for (const std::string& name : box.names()) EXPECT_EQ(name.find(".sd-"), std::string::npos) << name;
    };
    {
      wine::HeldFile excel(box.dir(), c.held, "read");
      ASSERT_TRUE(excel.held());
      const wine::Ended r = wine::run(box.dir(), words);
      EXPECT_EQ(r.status, 1);
      EXPECT_BYTES(c.err, r.err);
      EXPECT_BYTES(c.old, box.read_file(c.held));
      no_temporary_name();
    }
    const wine::Ended again = wine::run(box.dir(), words);
    EXPECT_EQ(again.status, 0) << again.err;
    no_temporary_name();
  }
}

TEST(HeldFiles, TheDialogueNamesTheHeldReport) {
  Sandbox box;
  box.write_file("score.csv", kData);
  box.write_file("score.tbl.txt", kOld);
  wine::HeldFile excel(box.dir(), "score.tbl.txt", "read");
  ASSERT_TRUE(excel.held());
  const wine::Ended r = wine::run(box.dir(), {wine::windows_program()}, "score.csv\n\n5\n\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_BYTES(e2e::text::opening(), r.out);
  EXPECT_BYTES(e2e::failure_report(54, 2, "", "The file 'score.tbl.txt' is open in another program"), r.err);
  EXPECT_BYTES(kOld, box.read_file("score.tbl.txt"));
}

}  // namespace
