// The command-line mode's arguments taken apart.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "input/number_list_scanner.h"

namespace sd {
namespace {

// The outcome of one parse: whether it succeeded, the parsed options, and the problem found.
struct Parsed {
  bool ok;
  CommandLine line;
  UsageError error;
};

Parsed parse(const std::vector<std::string_view>& arguments) {
  // Value-initialised, so every field of the line and the error starts from its default before
  // parse_command_line fills them.
  Parsed parsed{};
  parsed.ok = parse_command_line(arguments, parsed.line, parsed.error);
  return parsed;
}

using Files = std::vector<std::string>;

TEST(CommandLine, OptionsAndDataFiles) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<std::string> range, blocks, summary, html;
    bool students;
    Files files;
  };
  // Values may be separate, joined with "=", or attached to a short option. Options may come after
  // the files. A repeated option keeps its last value. "--" ends options. A lone "-" is a file
  // name.
  const Case cases[] = {
      {{"a.csv"}, {}, {}, {}, {}, false, {"a.csv"}},
      {{"-r", "0,100", "-b", "5", "x.csv", "y.csv"}, "0,100", "5", {}, {}, false, {"x.csv", "y.csv"}},
      {{"--range", "0 100", "--blocks", "3", "a.csv"}, "0 100", "3", {}, {}, false, {"a.csv"}},
      {{"--range=0,100", "--blocks=100000", "a.csv"}, "0,100", "100000", {}, {}, false, {"a.csv"}},
      {{"-r0,100", "-b10", "a.csv"}, "0,100", "10", {}, {}, false, {"a.csv"}},
      {{"-r", "-10.5 7", "-b", "007", "a.csv"}, "-10.5 7", "007", {}, {}, false, {"a.csv"}},
      {{"-r", "-10,100", "a.csv"}, "-10,100", {}, {}, {}, false, {"a.csv"}},
      {{"a.csv", "-b", "5", "b.csv", "--summary", "all.txt"}, {}, "5", "all.txt", {}, false, {"a.csv", "b.csv"}},
      {{"-b", "5", "-b", "7", "a.csv"}, {}, "7", {}, {}, false, {"a.csv"}},  // the last one counts
      {{"--summary=s.txt", "--students", "--html", "h.html", "a.csv"}, {}, {}, "s.txt", "h.html", true, {"a.csv"}},
      {{"--", "-b", "--help", "a.csv"}, {}, {}, {}, {}, false, {"-b", "--help", "a.csv"}},
      {{"-b", "4", "--", "--"}, {}, "4", {}, {}, false, {"--"}},
      {{"-", "exams/1A.csv", "C:\\exams\\1 B.csv"}, {}, {}, {}, {}, false, {"-", "exams/1A.csv", "C:\\exams\\1 B.csv"}},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.arguments);
    const std::string shown = testing::PrintToString(c.arguments);
    ASSERT_TRUE(p.ok) << shown;
    EXPECT_EQ(p.line.request, CommandLine::Request::run) << shown;
    EXPECT_EQ(p.line.range_answer, c.range) << shown;
    EXPECT_EQ(p.line.blocks_answer, c.blocks) << shown;
    EXPECT_EQ(p.line.summary_file, c.summary) << shown;
    EXPECT_EQ(p.line.html_file, c.html) << shown;
    EXPECT_EQ(p.line.students, c.students) << shown;
    // Without --bands no cuts are kept.
    EXPECT_TRUE(p.line.bands.empty()) << shown;
    EXPECT_EQ(p.line.data_files, c.files) << shown;
  }
}

// The chosen blocks, the frequency table and the page's title.
TEST(CommandLine, ChosenBlocksFrequencyAndTitle) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool auto_blocks;
    std::optional<std::string> blocks;
    bool frequency;
    std::optional<std::string> title;
  };
  // "auto" chooses the block count and clears any earlier count, and a later count clears "auto":
  // the last -b counts, attached or not.
  const Case cases[] = {
      {{"-b", "auto", "a.csv"}, true, {}, false, {}},
      {{"--blocks=auto", "--frequency", "a.csv"}, true, {}, true, {}},
      {{"-b", "auto", "-b", "5", "a.csv"}, false, "5", false, {}},  // the last one counts
      {{"-b", "5", "-bauto", "a.csv"}, true, {}, false, {}},
      {{"--title", "1学期期末 数学 (2026年7月)", "a.csv"}, false, {}, false, "1学期期末 数学 (2026年7月)"},
      {{"--title=", "a.csv"}, false, {}, false, ""},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.arguments);
    const std::string shown = testing::PrintToString(c.arguments);
    ASSERT_TRUE(p.ok) << shown;
    EXPECT_EQ(p.line.auto_blocks, c.auto_blocks) << shown;
    EXPECT_EQ(p.line.blocks_answer, c.blocks) << shown;
    EXPECT_EQ(p.line.frequency, c.frequency) << shown;
    EXPECT_EQ(p.line.title, c.title) << shown;
  }
  // Only "auto" itself chooses; any other word is no block count.
  EXPECT_FALSE(parse({"-b", "Auto", "a.csv"}).ok);
  // A range cannot go with an automatic block count, whichever comes first.
  for (const std::vector<std::string_view>& arguments :
       {std::vector<std::string_view>{"-r", "0,100", "-b", "auto", "a.csv"},
        std::vector<std::string_view>{"--blocks", "auto", "--range=-5,5", "a.csv"}}) {
    const Parsed p = parse(arguments);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error.problem, UsageProblem::range_with_auto_blocks);
  }
  EXPECT_EQ(parse({"--frequency=yes", "a.csv"}).error.problem, UsageProblem::unexpected_value);
  EXPECT_EQ(parse({"a.csv", "--title"}).error.problem, UsageProblem::missing_value);
}

TEST(CommandLine, HelpAndVersionAnswerAtOnce) {
  struct Case {
    std::vector<std::string_view> arguments;
    CommandLine::Request request;
  };
  // Arguments are taken in order and the first help or version request ends the parse. "-h
  // --bogus" asks for help, while "--bogus -h" fails on the unknown option first. After "--",
  // "--help" is only a file name.
  const Case cases[] = {
      {{"--help"}, CommandLine::Request::help},
      {{"-h"}, CommandLine::Request::help},
      {{"-h", "--bogus"}, CommandLine::Request::help},
      {{"a.csv", "--version"}, CommandLine::Request::version},
      {{"--version", "--help"}, CommandLine::Request::version},
      {{"--", "--help", "a.csv"}, CommandLine::Request::run},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.arguments);
    ASSERT_TRUE(p.ok) << testing::PrintToString(c.arguments);
    EXPECT_EQ(p.line.request, c.request) << testing::PrintToString(c.arguments);
  }
}

TEST(CommandLine, UsageErrors) {
  struct Case {
    std::vector<std::string_view> arguments;
    UsageProblem problem;
    std::string argument;
  };
  // 21 cuts, one more than kMostBandCuts allows; the error names "21", the first cut past the
  // limit.
  const std::string many_cuts = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
  // Each error names the argument at fault. For an empty file name it gives the option without its
  // "=". A short option takes no joined letters ("-hx"). Long options are not abbreviated and are
  // matched by case. A file name starting with '-' needs "--" before it.
  const Case cases[] = {
      {{}, UsageProblem::no_data_file, ""},
      {{"-b", "5", "--summary", "s.txt"}, UsageProblem::no_data_file, ""},
      {{"--", }, UsageProblem::no_data_file, ""},
      {{"--bogus", "a.csv"}, UsageProblem::unknown_option, "--bogus"},
      {{"a.csv", "-x"}, UsageProblem::unknown_option, "-x"},
      {{"-hx", "a.csv"}, UsageProblem::unknown_option, "-hx"},
      {{"--rang=1", "a.csv"}, UsageProblem::unknown_option, "--rang=1"},
      {{"--RANGE", "0,100", "a.csv"}, UsageProblem::unknown_option, "--RANGE"},
      {{"-5.csv"}, UsageProblem::unknown_option, "-5.csv"},
      {{"--bogus", "-h"}, UsageProblem::unknown_option, "--bogus"},
      {{"--help=yes"}, UsageProblem::unexpected_value, "--help=yes"},
      {{"--students=1", "a.csv"}, UsageProblem::unexpected_value, "--students=1"},
      {{"a.csv", "-r"}, UsageProblem::missing_value, "-r"},
      {{"a.csv", "--blocks"}, UsageProblem::missing_value, "--blocks"},
      {{"a.csv", "--summary"}, UsageProblem::missing_value, "--summary"},
      {{"--summary=", "a.csv"}, UsageProblem::empty_file_name, "--summary"},
      {{"--html", "", "a.csv"}, UsageProblem::empty_file_name, "--html"},
      {{"--bands", "30", "a.csv"}, UsageProblem::bands_without_output, "--bands"},
      {{"--bands", "30", "--html", "h.html", "a.csv"}, UsageProblem::bands_without_output, "--bands"},
      {{"--summary", "s", "--bands", "30,20", "a.csv"}, UsageProblem::bands_not_rising, "20"},
      {{"--summary", "s", "--bands", "30,30.0", "a.csv"}, UsageProblem::bands_not_rising, "30.0"},
      {{"--summary", "s", "--bands", "0,-0", "a.csv"}, UsageProblem::bands_not_rising, "-0"},
      // Two texts of one float: the band between them would hold nothing.
      {{"--summary", "s", "--bands", "0.1,0.100000001", "a.csv"}, UsageProblem::bands_not_rising, "0.100000001"},
      {{"--summary", "s", "--bands", many_cuts, "a.csv"}, UsageProblem::too_many_bands, "21"},
      // A command line is no dialogue: a value that does not read as asked stops the run.
      {{"-b", "1A.csv", "1B.csv"}, UsageProblem::blocks_not_a_count, "1A.csv"},
      {{"-b", "2O", "a.csv"}, UsageProblem::blocks_not_a_count, "2O"},
      {{"-b", "1e3", "a.csv"}, UsageProblem::blocks_not_a_count, "1e3"},
      {{"-b", "", "a.csv"}, UsageProblem::blocks_not_a_count, ""},
      {{"-b", "+5", "a.csv"}, UsageProblem::blocks_not_a_count, "+5"},
      {{"-b", "2", "a.csv"}, UsageProblem::blocks_not_a_count, "2"},
      {{"-b", "100001", "a.csv"}, UsageProblem::blocks_not_a_count, "100001"},
      {{"-b", "2147483648", "a.csv"}, UsageProblem::blocks_not_a_count, "2147483648"},
      {{"-b", "99999999999", "a.csv"}, UsageProblem::blocks_not_a_count, "99999999999"},
      {{"-r", "5", "a.csv"}, UsageProblem::range_not_two_numbers, "5"},
      {{"-r", "foo", "a.csv"}, UsageProblem::range_not_two_numbers, "foo"},
      {{"--range=", "a.csv"}, UsageProblem::range_not_two_numbers, ""},
      {{"-r", "0,1e2", "a.csv"}, UsageProblem::range_not_two_numbers, "0,1e2"},
      {{"-r", "0,100,5", "a.csv"}, UsageProblem::range_not_two_numbers, "0,100,5"},
      {{"-r", "0, 100", "a.csv"}, UsageProblem::range_not_two_numbers, "0, 100"},
      {{"-r", "100,0", "a.csv"}, UsageProblem::range_not_rising, "100,0"},
      {{"-r", "5,5.0", "a.csv"}, UsageProblem::range_not_rising, "5,5.0"},
      {{"-b", "abc", "-r", "foo", "a.csv"}, UsageProblem::blocks_not_a_count, "abc"},
  };
  // With two bad values the first one in argument order is reported.
  for (const Case& c : cases) {
    const Parsed p = parse(c.arguments);
    const std::string shown = testing::PrintToString(c.arguments);
    ASSERT_FALSE(p.ok) << shown;
    EXPECT_EQ(p.error.problem, c.problem) << shown;
    EXPECT_EQ(p.error.argument, c.argument) << shown;
  }
}

TEST(CommandLine, BandCutsThatAreNotPlainNumbers) {
  // 1 followed by 60 zeros is 1e60, past the largest float, so it is refused like text that is not
  // a number.
  const std::string huge = "1" + std::string(60, '0');
  // A cut must be plain digits with an optional minus and a point between digits: no leading or
  // trailing point, plus sign, hex, exponent, spaces, inf, nan or full-width digits.
  for (std::string_view cut : std::initializer_list<std::string_view>{"", "abc", "1e3", ".5", "5.", "+5", "0x10", " 30", "30 ", "1..2", "-",
                               "inf", "nan", "\xEF\xBC\x93\xEF\xBC\x90" /* full-width 30 */, std::string_view(huge)}) {
    const std::string list = "10," + std::string(cut);
    const Parsed p = parse({"--students", "--bands", list, "a.csv"});
    ASSERT_FALSE(p.ok) << list;
    EXPECT_EQ(p.error.problem, UsageProblem::band_not_a_number) << list;
  }
  // An empty item in the list is reported with an empty argument.
  for (std::string_view list : {",30", "30,", ",", ""}) {
    const Parsed p = parse({"--students", "--bands", list, "a.csv"});
    ASSERT_FALSE(p.ok) << list;
    EXPECT_EQ(p.error.problem, UsageProblem::band_not_a_number) << list;
    EXPECT_EQ(p.error.argument, "") << list;
  }
}

TEST(CommandLine, BandCutsWithTheirLabels) {
  // The labels drop leading zeros and trailing fractional zeros ("007" becomes "7", "62.50"
  // becomes "62.5") but keep the whole digits of 100000000.
  const Parsed p = parse({"--bands=-5,0,007,30,62.50,85.25,100000000", "--summary", "s.txt", "a.csv"});
  ASSERT_TRUE(p.ok);
  const std::vector<float> values{-5, 0, 7, 30, 62.5f, 85.25f, 1e8f};
  const std::vector<std::string> labels{"-5", "0", "7", "30", "62.5", "85.25", "100000000"};
  ASSERT_EQ(p.line.bands.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(p.line.bands[i].value, values[i]) << i;
    EXPECT_EQ(p.line.bands[i].label, labels[i]) << i;
  }
  // Exactly kMostBandCuts cuts are accepted; the 21-cut list above is refused.
  const std::string twenty = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
  const Parsed most = parse({"--students", "--bands", twenty, "a.csv"});
  ASSERT_TRUE(most.ok);
  EXPECT_EQ(most.line.bands.size(), kMostBandCuts);
  EXPECT_EQ(most.line.bands.back().label, "20");
}

TEST(CommandLine, AnswerLineIsTheTypedLine) {
  struct Case {
    std::string value;
    std::string typed;  // the line's bytes before its padding
  };
  // The answer stops at its first CR or LF and is cut or padded to kAnswerBytes. 79 spaces
  // followed by "12345" keep only the "1", so 80 bytes fit. A NUL byte is kept as typed.
  const Case cases[] = {
      {"", ""},
      {"0,100", "0,100"},
      {"5\r\n7", "5"},
      {"5\n7", "5"},
      {"5\r7", "5"},
      {std::string(80, '9'), std::string(80, '9')},
      {std::string(79, ' ') + "12345", std::string(79, ' ') + "1"},
      {std::string("1\0 2", 4), std::string("1\0 2", 4)},
  };
  for (const Case& c : cases) {
    const auto line = answer_line(c.value);
    std::string expected = c.typed;
    expected.resize(kAnswerBytes, ' ');
    EXPECT_EQ(std::string(line.data(), line.size()), expected) << testing::PrintToString(c.value);
  }
  // Read by the dialogue's scanner exactly as typed: "0 100" is a range too.
  const NumberList range = scan_numbers(answer_line("0 100").data());
  EXPECT_EQ(range.found, 2);
  EXPECT_EQ(range.values[0], 0.0f);
  EXPECT_EQ(range.values[1], 100.0f);
}

TEST(CommandLine, Texts) {
  EXPECT_EQ(version_line(), std::string("score-dist ") + SD_PROJECT_VERSION + " (v" + SD_PROJECT_VERSION + " [170309])\n");
  const std::string_view usage = usage_text();
  EXPECT_TRUE(usage.ends_with("\n"));
  EXPECT_EQ(usage.find('\r'), std::string_view::npos);
  for (std::string_view option : {"--range", "--blocks", "--summary", "--students", "--bands", "--html", "--help",
                                  "--version", "-r,", "-b,", "-h,", "\n      --  ", "--blocks auto", "--frequency",
                                  "--title"})
    EXPECT_NE(usage.find(option), std::string_view::npos) << option;
  // Collecting the reasons in a set shows that no two of the ten problems share their words.
  std::set<std::string_view> reasons;
  for (UsageProblem problem :
       {UsageProblem::unknown_option, UsageProblem::missing_value, UsageProblem::unexpected_value,
        UsageProblem::empty_file_name, UsageProblem::no_data_file, UsageProblem::band_not_a_number,
        UsageProblem::bands_not_rising, UsageProblem::too_many_bands, UsageProblem::bands_without_output,
        UsageProblem::range_with_auto_blocks}) {
    const std::string_view reason = usage_problem_text(problem);
    EXPECT_FALSE(reason.empty());
    // Each reason fits on one line, with no CR or LF.
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string_view::npos);
    reasons.insert(reason);
  }
  EXPECT_EQ(reasons.size(), 10u);  // each problem its own words
}

}  // namespace
}  // namespace sd
