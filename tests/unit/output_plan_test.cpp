// The output plan's checks, on what the system would say of each name: no
// output over a data file or another output, however spelled or linked; no
// special file replaced; a file named by an option replaces only a file this
// program wrote; a data file named twice is done once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/output_plan.h"
#include "encoding/cp932.h"

namespace sd {
namespace {

using Kind = sys::FileKind;

// A name, the place it leads to, and what is there (an identity when it exists).
PlannedName name(const std::string& spelled, const std::string& place, Kind kind = Kind::none,
                 std::uint64_t identity = 0) {
  PlannedName n{spelled, spelled, {}};
  // Place and target are made equal, so each test name leads straight to where it is, with no
  // further step to follow.
  n.facts.place = n.facts.target = place;
  n.facts.kind = kind;
  // Every identity shares the first part 1, so two test names are one file exactly when their
  // numbers agree, as "a.csv" and "l.csv" with number 1 do in the link case below.
  n.facts.identity = sys::FileIdentity{1, identity};
  return n;
}

// A data file "/d/<stem>.csv" with its report (and per-student file).
PlannedData data(const std::string& spelled, const std::string& place, std::uint64_t identity,
                 const std::string& report_place, bool students = false, Kind report_kind = Kind::none) {
  PlannedData d;
  d.data = name(spelled, place, Kind::regular, identity);
  PlannedOutputs outputs;
  // A report that exists gets its data file's number plus 1000, so it never matches a data file
  // numbered 1 or 2 here; for example, a folder report of data file 1 gets 1001.
  outputs.report = name(report_place, report_place, report_kind, report_kind == Kind::none ? 0 : identity + 1000);
  if (students) {
    // Drops the last 7 bytes, "tbl.txt", so the report place must end in it: "/d/b.tbl.txt" gives
    // "/d/b.", and the per-student file becomes "/d/b.kojin.txt".
    const std::string stem = report_place.substr(0, report_place.size() - 7);
    outputs.students = name(stem + "kojin.txt", stem + "kojin.txt");
  }
  d.subjects.push_back(std::move(outputs));
  return d;
}

PlannedOption option(const std::string& spelled, const std::string& place, Kind kind = Kind::none,
                     std::uint64_t identity = 0, bool written_by_program = false) {
  // The label turned into CP932 bytes by `_sj` is the one that opens the expected message in
  // MessagesNameBothFiles; the last argument marks a file this program wrote.
  return PlannedOption{"--summary", std::string("集計表"_sj), name(spelled, place, kind, identity), written_by_program};
}

using Fate = PlannedData::Fate;

TEST(OutputPlan, DataFilesAndTheirOutputs) {
  struct Case {
    const char* what;
    std::vector<PlannedData> data;
    std::vector<Fate> fates;
  };
  const Case cases[] = {
      {"two classes", {data("1A.csv", "/d/1A.csv", 1, "/d/1A.tbl.txt"), data("1B.csv", "/d/1B.csv", 2, "/d/1B.tbl.txt")},
       {Fate::write, Fate::write}},
      {"one file by two spellings", {data("a.csv", "/d/a.csv", 1, "/d/a.tbl.txt"), data("./a.csv", "/d/a.csv", 1, "/d/a.tbl.txt")},
       {Fate::write, Fate::same_as_earlier}},
      {"one file by a link", {data("a.csv", "/d/a.csv", 1, "/d/a.tbl.txt"), data("l.csv", "/d/l.csv", 1, "/d/l.tbl.txt")},
       {Fate::write, Fate::same_as_earlier}},
      {"two reports of one name", {data("3A.1.csv", "/d/3A.1.csv", 1, "/d/3A.tbl.txt"), data("3A.2.csv", "/d/3A.2.csv", 2, "/d/3A.tbl.txt")},
       {Fate::write, Fate::refused}},
      {"a report over a later data file", {data("a.csv", "/d/a.csv", 1, "/d/a.tbl.txt"), data("a.tbl.txt", "/d/a.tbl.txt", 2, "/d/a.tbl.txt")},
       {Fate::refused, Fate::refused}},
      {"a report that is a folder", {data("a.csv", "/d/a.csv", 1, "/d/a.tbl.txt", false, Kind::directory)}, {Fate::refused}},
      {"a report that is a device", {data("a.csv", "/d/a.csv", 1, "/d/a.tbl.txt", false, Kind::other)}, {Fate::refused}},
      {"a per-student file over an earlier report",
       {data("b.kojin.csv", "/d/b.kojin.csv", 1, "/d/b.kojin.txt"), data("b.csv", "/d/b.csv", 2, "/d/b.tbl.txt", true)},
       {Fate::write, Fate::refused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OutputPlan plan{c.data, {}};
    // Clashes among data files are not usage errors: check_plan returns nothing and records each
    // outcome in the plan's own entries.
    EXPECT_EQ(check_plan(plan), std::nullopt);
    ASSERT_EQ(plan.data.size(), c.fates.size());
    for (std::size_t i = 0; i < c.fates.size(); ++i) {
      EXPECT_EQ(plan.data[i].fate, c.fates[i]) << i << ": " << plan.data[i].refusal;
      // A refusal text is present exactly when the fate is refused, and empty for write and
      // same_as_earlier.
      EXPECT_EQ(plan.data[i].refusal.empty(), c.fates[i] != Fate::refused) << i;
    }
  }
}

TEST(OutputPlan, FilesNamedByOptions) {
  // 1A has a per-student file, /d/1A.kojin.txt, which the "a per-student file" case names.
  const std::vector<PlannedData> classes = {data("1A.csv", "/d/1A.csv", 1, "/d/1A.tbl.txt", true),
                                            data("1B.csv", "/d/1B.csv", 2, "/d/1B.tbl.txt")};
  struct Case {
    const char* what;
    std::vector<PlannedOption> options;
    bool usage_error;
  };
  // Identity decides even when the place differs ("a data file by a link" shares number 2 with
  // 1B.csv). The written-by-program flag does not save a device, FIFO or folder. In the last case
  // the second option clashes with the first.
  const Case cases[] = {
      {"a new table", {option("y.txt", "/d/y.txt")}, false},
      {"a table this program wrote", {option("y.txt", "/d/y.txt", Kind::regular, 9, true)}, false},
      {"a data file in the table's place", {option("1A.csv", "/d/1A.csv", Kind::regular, 1)}, true},
      {"a data file by a link", {option("l.txt", "/d/l.txt", Kind::regular, 2)}, true},
      {"a report, spelled otherwise", {option("./1A.tbl.txt", "/d/1A.tbl.txt")}, true},
      {"a per-student file", {option("1A.kojin.txt", "/d/1A.kojin.txt")}, true},
      {"another file of the user's", {option("notes.txt", "/d/notes.txt", Kind::regular, 7)}, true},
      {"a device", {option("null", "/dev/null", Kind::other, 8, true)}, true},
      {"a FIFO", {option("f", "/d/f", Kind::fifo, 8, true)}, true},
      {"a folder", {option("out", "/d/out", Kind::directory, 8, true)}, true},
      {"the page named as the table", {option("y.txt", "/d/y.txt"), option("./y.txt", "/d/y.txt")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OutputPlan plan{classes, c.options};
    const std::optional<std::string> fault = check_plan(plan);
    EXPECT_EQ(fault.has_value(), c.usage_error) << fault.value_or("");
    // The message names the option's file.
    if (fault) {
      // In every case the option at fault is the last one, so its shown name must appear in the
      // message.
      EXPECT_NE(fault->find(c.options.back().file.shown), std::string::npos) << *fault;
    }
  }
}

TEST(OutputPlan, MessagesNameBothFiles) {
  // Both data files lead to /d/3A.tbl.txt, so the second is refused, and the option names the
  // first data file by another spelling.
  OutputPlan plan{{data("3A.2023.csv", "/d/3A.2023.csv", 1, "/d/3A.tbl.txt"),
                   data("3A.2024.csv", "/d/3A.2024.csv", 2, "/d/3A.tbl.txt")},
                  {option("./3A.2023.csv", "/d/3A.2023.csv", Kind::regular, 1)}};
  // The usage error quotes the option as spelled and the data file as spelled.
  EXPECT_EQ(check_plan(plan),
            std::string("集計表の名前 ./3A.2023.csv がデータファイル 3A.2023.csv と同じなので、何も書き出しません"_sj));
  // The refusal names the report by its place, which equals its spelling in data(), and the
  // earlier data file by its spelling.
  EXPECT_EQ(plan.data[1].refusal,
            std::string("得点分布ファイル /d/3A.tbl.txt が先に指定したデータファイル 3A.2023.csv の得点分布ファイルと同じなので、書き出しません"_sj));
}

}  // namespace
}  // namespace sd
