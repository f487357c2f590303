// Every place a fault can come, tried in turn: whole runs of the program over
// files in memory, with the N-th call of one kind refused (N = 1, 2, ... until
// a run no longer meets the fault), and with an interruption at the N-th call
// of any kind. After each run nothing is lost: every file is as it was before
// or as the run without a fault wrote it, no temporary file is left, and a
// refused call ends the run with a status other than 0 and one message that
// names the file and the reason, or changes nothing at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "platform/error_numbers.h"
#include "platform/faulty_system.h"
#include "platform/memory_system.h"
#include "platform/platform.h"

namespace sd {
namespace {

using Files = std::map<std::string, std::string>;

// A run: the files before it, the arguments (none: the dialogue) and what is
// typed on standard input.
struct RunCase {
  std::string name;
  Files files;
  std::vector<std::string> arguments;
  std::string input;
};

// A case shows as its name in the test's messages.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

// The names of the files that differ between two sets of files; empty when none does.
std::string differing(const Files& found, const Files& wanted) {
  std::string names;
  for (const auto& [name, bytes] : found) {
    const auto other = wanted.find(name);
    if (other == wanted.end()) names += " " + name + " (not wanted)";
    else if (other->second != bytes) names += " " + name + " (other bytes)";
  }
  for (const auto& [name, bytes] : wanted)
    if (found.count(name) == 0) names += " " + name + " (missing)";
  return names;
}

struct Outcome {
  bool interrupted = false;
  int status = -1;
  bool fault_met = false;
  Files files;
  std::string output, error;
  std::size_t open_handles = 0;
  std::size_t calls[std::size(sys::kCallKinds)] = {};
  std::size_t all_calls = 0;
};

constexpr sys::Error kRefusal{sys::kErrorIo};

// Takes the dialogue's failure report apart: the two lines
// "At line N of file F (unit = U, file = 'NAME')" and "Runtime error: REASON",
// and nothing else. False when the text is not one such report.
bool dialogue_failure_report(const std::string& text, std::string& file, std::string& said) {
  const std::string opening = "At line ", named = ", file = '", closing = "')\n", error = "Runtime error: ";
  const std::size_t name_start = text.find(named);
  const std::size_t name_end = text.find(closing, name_start == std::string::npos ? 0 : name_start);
  if (!text.starts_with(opening) || name_start == std::string::npos || name_end == std::string::npos) return false;
  if (text.find('\n') != name_end + 2) return false;  // the first line ends after the name
  file = text.substr(name_start + named.size(), name_end - name_start - named.size());
  const std::string second = text.substr(name_end + closing.size());
  if (!second.starts_with(error) || !second.ends_with("\n") || second.find('\n') != second.size() - 1) return false;
  said = second.substr(error.size(), second.size() - error.size() - 1);
  return true;
}
const std::string kTemporaryMark = ".sd-";

// Runs the case over a system in memory behind `fault` (which sets up the FaultySystem).
template <class Fault>
Outcome run(const RunCase& c, const Fault& fault) {
  sys::MemorySystem memory;
  for (const auto& [name, bytes] : c.files) {
    memory.world.files[name] = std::make_shared<sys::MemoryFile>();
    memory.world.files[name]->bytes = bytes;
  }
  memory.world.input = c.input;
  // Small reads, so that files and answers take several.
  memory.world.read_chunk = 16;
  sys::FaultySystem system(memory);
  fault(system);
  std::vector<sys::SystemName> arguments;
  for (const std::string& argument : c.arguments) arguments.push_back({argument});
  Outcome o;
  try {
    system.prepare_process();
    run_program(system, arguments);
  } catch (const sys::ProcessExit& exit) {
    o.status = exit.status;
  } catch (const sys::ProcessInterrupted&) {
    o.interrupted = true;
  }
  o.fault_met = system.fault_met();
  for (const auto& [name, file] : memory.world.files) o.files[name] = file->bytes;
  o.output = memory.world.output;
  o.error = memory.world.error;
  o.open_handles = memory.open_handles();
  for (sys::CallKind kind : sys::kCallKinds) o.calls[static_cast<std::size_t>(kind)] = system.calls(kind);
  o.all_calls = system.all_calls();
  return o;
}

// How a faulted run ended, as the summary counts it.
struct Tally {
  std::size_t met = 0;        // runs that met the fault
  std::size_t refused = 0;    // ended with a status other than 0 and the message
  std::size_t absorbed = 0;   // ended as the run without a fault, byte for byte
  std::size_t in_place = 0;   // the dialogue's report was written over where it stood
  std::size_t kept_left = 0;  // an older file's second name stayed after its removal was refused
  std::size_t fewer_classes = 0;  // a table or page written of the classes written before a failure
};

class FaultSweep : public testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override {
    clean_ = run(GetParam(), [](sys::FaultySystem&) {});
    ASSERT_FALSE(clean_.interrupted);
    ASSERT_EQ(clean_.status, 0) << clean_.error;
    ASSERT_TRUE(clean_.error.empty()) << clean_.error;
  }

  bool dialogue() const { return GetParam().arguments.empty(); }
  // A file named by --summary or --html, which sums up the classes written.
  bool is_summary(const std::string& name) const {
    const std::vector<std::string>& arguments = GetParam().arguments;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
      if ((arguments[i] == "--summary" || arguments[i] == "--html") && arguments[i + 1] == name) return true;
    return false;
  }
  // The dialogue writes its report where it stands (the data file's name up to its first dot, then "tbl.txt").
  bool written_in_place(const std::string& name) const { return dialogue() && name.ends_with("tbl.txt"); }

  // Every file is as it was before the run or as the run without a fault
  // left it; the dialogue's report may also hold the first part of its new
  // bytes. No temporary file stays, and no file comes from nowhere.
  // `removal_refused`: the refused call was a removal, which may leave the
  // second name that an older file was kept under (counted, not hidden).
  void expect_nothing_lost(const Outcome& o, Tally& tally, bool removal_refused = false) const {
    const Files& before = GetParam().files;
    for (const auto& [name, bytes] : o.files) {
      SCOPED_TRACE(name);
      if (name.find(kTemporaryMark) != std::string::npos) {
        bool older = false;
        for (const auto& [old_name, old_bytes] : before) older = older || old_bytes == bytes;
        if (removal_refused && older) {
          ++tally.kept_left;
          continue;
        }
        ADD_FAILURE() << "a temporary file was left";
        continue;
      }
      const auto old = before.find(name);
      const auto complete = clean_.files.find(name);
      const bool as_before = old != before.end() && old->second == bytes;
      const bool as_written = complete != clean_.files.end() && complete->second == bytes;
      if (as_before || as_written) continue;
      if (written_in_place(name) && complete != clean_.files.end() && complete->second.starts_with(bytes)) {
        ++tally.in_place;
        continue;
      }
      // A run that failed for one class still sums up those it wrote: a whole
      // table or page of fewer classes, begun and ended as the complete one.
      if (o.status != 0 && old == before.end() && complete != clean_.files.end() && is_summary(name) &&
          bytes.substr(0, bytes.find('\n')) == complete->second.substr(0, complete->second.find('\n')) &&
          bytes.ends_with(complete->second.substr(complete->second.size() - 2))) {
        ++tally.fewer_classes;
        continue;
      }
      ADD_FAILURE() << "neither as before nor as written: " << testing::PrintToString(bytes);
    }
    for (const auto& [name, bytes] : before) EXPECT_TRUE(o.files.count(name) != 0) << name << " was removed";
  }

  // One message, naming the file and saying why.
  void expect_one_message(const Outcome& o, bool opening) const {
    const std::string reason = sys::describe(kRefusal);
    if (dialogue()) {
      // "At line N of file F (unit = U, file = 'NAME')\nRuntime error: REASON\n"
      std::string file, said;
      ASSERT_TRUE(dialogue_failure_report(o.error, file, said)) << testing::PrintToString(o.error);
      // A unit that could not be opened has no name yet: its number tells which it is.
      EXPECT_TRUE(file == "stdin" || file == "stdout" || GetParam().files.count(file) != 0 ||
                  clean_.files.count(file) != 0 || (file.empty() && opening))
          << testing::PrintToString(file);
      // A refused read of the answers ends them, as the end of the input does.
      EXPECT_TRUE(said == reason || (file == "stdin" && said == "End of file")) << said;
      return;
    }
    // A line that standard output refused has nowhere to be said again: the status alone tells.
    if (o.error.empty() && o.output.size() < clean_.output.size()) return;
    // One line says which file failed and why; any other says what was left unwritten for it.
    std::size_t with_reason = 0;
    for (std::size_t start = 0; start < o.error.size();) {
      const std::size_t end = o.error.find('\n', start);
      ASSERT_NE(end, std::string::npos) << o.error;
      const std::string line = o.error.substr(start, end - start);
      EXPECT_TRUE(line.starts_with("score-dist: ")) << line;
      if (line.find(reason) != std::string::npos) ++with_reason;
      start = end + 1;
    }
    EXPECT_EQ(with_reason, 1u) << o.error;
  }

  Outcome clean_;
};

TEST_P(FaultSweep, EveryRefusedCallEndsTheRunWithNothingLost) {
  std::string summary = GetParam().name + ":";
  for (sys::CallKind kind : sys::kCallKinds) {
    SCOPED_TRACE(std::string(call_kind_name(kind)));
    Tally tally;
    for (std::size_t n = 1;; ++n) {
      SCOPED_TRACE("call " + std::to_string(n));
      const Outcome o = run(GetParam(), [&](sys::FaultySystem& system) { system.fail_call(kind, n, kRefusal); });
      ASSERT_FALSE(o.interrupted);
      if (!o.fault_met) {
        // Past the last call of the kind: the run is the run without a fault.
        EXPECT_EQ(n, clean_.calls[static_cast<std::size_t>(kind)] + 1);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(differing(o.files, clean_.files), "");
        break;
      }
      ++tally.met;
      EXPECT_EQ(o.open_handles, 0u) << "a handle was left open";
      const std::size_t kept_before = tally.kept_left;
      expect_nothing_lost(o, tally, kind == sys::CallKind::remove);
      if (o.status == 0) {
        // A refusal the run could pass over (closing a file it had read): nothing may differ.
        ++tally.absorbed;
        if (tally.kept_left == kept_before) {
          EXPECT_EQ(differing(o.files, clean_.files), "");
        }
        EXPECT_EQ(o.output, clean_.output);
        EXPECT_TRUE(o.error.empty()) << o.error;
        continue;
      }
      ++tally.refused;
      expect_one_message(o, kind == sys::CallKind::open);
      // A console that says all it says without a fault (that the report
      // was saved) has every file complete.
      if (dialogue() && o.output.size() >= clean_.output.size()) {
        EXPECT_EQ(differing(o.files, clean_.files), "");
      }
    }
    summary += " " + std::string(call_kind_name(kind)) + " " + std::to_string(tally.met) + " (refused " +
               std::to_string(tally.refused) + ", passed over " + std::to_string(tally.absorbed) +
               (dialogue() ? ", report written over in place " + std::to_string(tally.in_place) : std::string()) +
               (tally.kept_left > 0 ? ", older file's second name left " + std::to_string(tally.kept_left)
                                    : std::string()) +
               (tally.fewer_classes > 0 ? ", summed up fewer classes " + std::to_string(tally.fewer_classes)
                                        : std::string()) +
               ")";
  }
  std::printf("%s\n", summary.c_str());
  RecordProperty("faults", summary);
}

TEST_P(FaultSweep, AnInterruptionAtAnyCallLeavesNoTemporaryFile) {
  Tally tally;
  for (std::size_t n = 1; n <= clean_.all_calls; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    const Outcome o = run(GetParam(), [&](sys::FaultySystem& system) { system.interrupt_at(n); });
    ASSERT_TRUE(o.interrupted) << "status " << o.status << ": " << o.error;
    ++tally.met;
    expect_nothing_lost(o, tally);
    EXPECT_TRUE(o.error.empty()) << o.error;
  }
  // One call more than the run makes: it ends as the run without a fault.
  const Outcome past = run(GetParam(), [&](sys::FaultySystem& system) { system.interrupt_at(clean_.all_calls + 1); });
  EXPECT_FALSE(past.interrupted);
  EXPECT_EQ(differing(past.files, clean_.files), "");
  const std::string summary = GetParam().name + ": interrupted at " + std::to_string(tally.met) + " calls" +
                              (dialogue() ? " (report written over in place " + std::to_string(tally.in_place) + ")"
                                          : std::string());
  std::printf("%s\n", summary.c_str());
  RecordProperty("interruptions", summary);
}

const std::string kScores = "32\n56\n60\n64\n88\n71\n45\n93\n";
const std::string kClassList = "no,name,japanese,math\n1,A,62,48\n2,B,75,\n3,C,81,90\n";

const RunCase kCases[] = {
    {"dialogue",
     {{"score.csv", kScores}, {"score.tbl.txt", "an older report\r\n"}, {"notes.txt", "the teacher's notes\n"}},
     {},
     "score.csv\n\n5\n\n"},
    {"command_line_report",
     {{"1a.csv", kScores}, {"1a.tbl.txt", "an older report\r\n"}},
     {"1a.csv"},
     ""},
    {"command_line_with_students_frequency_and_table",
     {{"1a.csv", kScores}, {"1a.tbl.txt", "an older report\r\n"}, {"1a.kojin.txt", "older students\r\n"}},
     {"--students", "--frequency", "--summary", "all.txt", "1a.csv"},
     ""},
    {"command_line_page_over_two_classes",
     {{"1a.csv", kScores}, {"1b.csv", "50\n61\n77\n"}, {"1b.tbl.txt", "an older report\r\n"}},
     {"--html", "page.html", "-r", "0 100", "-b", "10", "1a.csv", "1b.csv"},
     ""},
    {"command_line_two_columns_with_bands",
     {{"2a.csv", kClassList}, {"2a_math.tbl.txt", "an older report\r\n"}},
     {"--column", "japanese,math", "--bands", "50,70", "--students", "--frequency", "--summary", "all.txt", "2a.csv"},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Runs, FaultSweep, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RunCase>& run_case) { return run_case.param.name; });

}  // namespace
}  // namespace sd
