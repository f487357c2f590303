// The command-line mode's arguments: options and data files taken apart into
// plain values, and the texts that explain them. Nothing here reads or
// writes a file.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/number_list_scanner.h"

namespace sd {

inline constexpr std::size_t kMostBandCuts = 20;
// The block counts that -b takes: the dialogue reads fewer than 3 as 10, and
// more than 100000 would make a report of gigabytes.
inline constexpr std::int64_t kFewestBlocks = 3;
inline constexpr std::int64_t kMostBlocks = 100000;

// One cut point of --bands: its value, and its digits for the band labels.
struct BandCut {
  float value = 0.0f;
  std::string label;  // the fewest digits of the value: "62.5" for 62.50
};

struct CommandLine {
  enum class Request { run, help, version };
  Request request = Request::run;
  // The values of -r and -b as given; read later as typed answers.
  std::optional<std::string> range_answer;
  std::optional<std::string> blocks_answer;
  bool auto_blocks = false;  // --blocks auto: the range and blocks chosen from each file's scores
  std::optional<std::string> summary_file;
  std::optional<std::string> html_file;
  std::optional<std::string> xlsx_file;  // --xlsx: a name that ends in .xlsx
  bool students = false;
  // --column: the score columns, by number or by heading text (as given, in
  // the system's spelling); none: the one heading 点数 or 得点, else the first.
  struct Column {
    std::int32_t number = 0;  // 1 for the first; 0 when given by its heading
    std::string name;
  };
  std::vector<Column> columns;
  std::vector<std::int32_t> id_columns;  // --id-columns: 1 for the first
  std::vector<std::string> band_names;   // --band-names: one per band, as given
  bool frequency = false;  // the frequency table file beside each report
  std::optional<std::string> title;  // of the chart page, as given
  std::vector<BandCut> bands;  // rising
  std::vector<std::string> data_files;  // in the order given
};

enum class UsageProblem {
  unknown_option,
  missing_value,
  unexpected_value,  // --students=x and the like
  empty_file_name,
  no_data_file,
  band_not_a_number,
  bands_not_rising,
  too_many_bands,
  bands_without_output,  // --bands without --summary or --students
  blocks_not_a_count,    // -b other than plain digits from 3 to 100000
  range_not_two_numbers,
  range_not_rising,      // -r with LOW not below HIGH
  range_with_auto_blocks,
  xlsx_name_not_xlsx,     // --xlsx with a name that does not end in .xlsx
  column_not_valid,       // --column with an empty item or a number out of range
  id_column_not_valid,    // --id-columns with other than column numbers
  band_names_not_matching,  // --band-names without --bands, or not one name per band  // --range with --blocks auto
};

struct UsageError {
  UsageProblem problem = UsageProblem::unknown_option;
  std::string argument;  // the argument at fault as given; empty when none is
};

// `arguments` are the program's arguments after its own name, as bytes.
// Options may stand before, between and after the data files; "--" ends them.
// When a usage error is found, `error` tells which and `line` is unusable.
bool parse_command_line(std::span<const std::string_view> arguments, CommandLine& line, UsageError& error);

// Code page 932 texts, each line ending in LF.
std::string_view usage_text();
std::string_view version_line();
// The reason for a usage error in plain words, without the argument or a line end.
std::string_view usage_problem_text(UsageProblem problem);

// The answer line that typing `value` and Return gives: its bytes up to the
// first line end, cut at kAnswerBytes, blank-padded.
std::array<char, kAnswerBytes> answer_line(std::string_view value);

}  // namespace sd
