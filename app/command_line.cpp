/*
 * Turns the program's arguments into a CommandLine and explains them: parse_command_line walks the
 * arguments in order, splits each option into name and value, finds its spelling in kOptions and
 * hands it to apply, which checks and stores the value through the take_ and parse_ helpers.
 * Checks that depend on several options run only after the last argument. Range and block values
 * are stored as given and later read as typed answers through answer_line, which the range check
 * here uses too, so both readings agree. The usage, version and problem texts are code page 932
 * bytes.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "program_version.h"
#include "input/load_class_list.h"
#include "encoding/cp932.h"
#include "layout/table_digits.h"

namespace sd {

namespace {

enum class Option { range, blocks, summary, students, bands, band_names, column, id_columns, html, xlsx, help, version, title, frequency };

struct OptionSpelling {
  std::string_view short_name;  // empty when there is none
  std::string_view long_name;
  bool takes_value;
  Option option;
};

// Searched in order by find_option; an empty short name never matches, so options without one are
// reached only by their long spelling.
constexpr OptionSpelling kOptions[] = {
    {"-r", "--range", true, Option::range},       {"-b", "--blocks", true, Option::blocks},
    {"", "--summary", true, Option::summary},     {"", "--students", false, Option::students},
    {"", "--bands", true, Option::bands},         {"", "--band-names", true, Option::band_names},
    {"", "--xlsx", true, Option::xlsx},           {"", "--column", true, Option::column},       {"", "--id-columns", true, Option::id_columns},         {"", "--html", true, Option::html},
    {"-h", "--help", false, Option::help},        {"", "--version", false, Option::version},
    {"", "--title", true, Option::title},         {"", "--frequency", false, Option::frequency},
};

// Linear search over both spellings; null tells the caller the name is unknown.
const OptionSpelling* find_option(std::string_view name) {
  for (const OptionSpelling& spelling : kOptions)
    if (name == spelling.long_name || (!spelling.short_name.empty() && name == spelling.short_name)) return &spelling;
  return nullptr;
}

// Records the problem and the argument to show, and returns false so that callers can return its
// result directly.
bool fail(UsageError& error, UsageProblem problem, std::string_view argument) {
  error = UsageError{problem, std::string(argument)};
  return false;
}

// A plain decimal number: an optional minus, digits, and a point with digits
// after it when there is one ("30", "62.5", "-5"; not "1e3", ".5" or "+5").
bool is_plain_decimal(std::string_view text) {
  // At most one leading minus is taken off; "--5" then fails because the whole part starts with
  // '-'.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  // Without a point the fraction counts as "0", so "30" passes; "30." leaves an empty fraction and
  // fails, and ".5" leaves an empty whole part.
  const std::string_view fraction = point == std::string_view::npos ? "0" : text.substr(point + 1);
  return !whole.empty() && !fraction.empty() && std::all_of(whole.begin(), whole.end(), digit) &&
         std::all_of(fraction.begin(), fraction.end(), digit);
}

bool parse_bands(std::string_view list, std::vector<BandCut>& cuts, UsageError& error) {
  cuts.clear();
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    // The count is checked before the item is added, so the 21st item fails and is the one named
    // in the error.
    if (cuts.size() == kMostBandCuts) return fail(error, UsageProblem::too_many_bands, item);
    float value = 0.0f;
    if (!is_plain_decimal(item)) return fail(error, UsageProblem::band_not_a_number, item);
    // Fixed format only, matching is_plain_decimal; a value too large for a float fails here or on
    // the finiteness check.
    const auto result = std::from_chars(item.data(), item.data() + item.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc{} || result.ptr != item.data() + item.size() || !std::isfinite(value))
      return fail(error, UsageProblem::band_not_a_number, item);
    // Cuts must rise strictly: "30,30" fails at its second item.
    if (!cuts.empty() && !(cuts.back().value < value)) return fail(error, UsageProblem::bands_not_rising, item);
    // The label keeps the fewest digits that give back the value, so "62.50" is labelled as 62.5.
    cuts.push_back(BandCut{value, shortest_plain_digits(value)});
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

// The block count of -b: plain digits, within the counts a report can hold.
bool take_blocks(std::string_view value, CommandLine& line, UsageError& error) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string_view digits = value;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  std::int64_t count = 0;
  // Seven digits at most keeps from_chars well inside int64; any value with more is already past
  // kMostBlocks.
  if (value.empty() || !std::all_of(value.begin(), value.end(), digit) || digits.size() > 7)
    return fail(error, UsageProblem::blocks_not_a_count, value);
  std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (count < kFewestBlocks || count > kMostBlocks) return fail(error, UsageProblem::blocks_not_a_count, value);
  // The text is kept rather than the count, to be read later as a typed answer.
  line.blocks_answer = std::string(value);
  return true;
}

// The range of -r: "LOW,HIGH" or "LOW HIGH", two plain decimal numbers with
// LOW below HIGH as the dialogue's scanner reads them, so that the typed
// answer it becomes asks for exactly this range.
bool take_range(std::string_view value, CommandLine& line, UsageError& error) {
  std::size_t split = value.find(',');
  // A comma is looked for first, so "0,100" and "0 100" both split once; "0, 100" leaves " 100" as
  // HIGH and fails the decimal check.
  if (split == std::string_view::npos) split = value.find(' ');
  // A value longer than an answer line would be cut when typed, so it is refused rather than read
  // in part.
  if (split == std::string_view::npos || value.size() > kAnswerBytes)
    return fail(error, UsageProblem::range_not_two_numbers, value);
  const std::string_view low = value.substr(0, split);
  const std::string_view high = value.substr(split + 1);
  if (!is_plain_decimal(low) || !is_plain_decimal(high)) return fail(error, UsageProblem::range_not_two_numbers, value);
  // The scanner decides whether LOW is below HIGH, as the dialogue would read the answer later.
  const NumberList numbers = scan_numbers(answer_line(value).data());
  if (numbers.found < 2 || !(numbers.values[0] < numbers.values[1]))
    return fail(error, UsageProblem::range_not_rising, value);
  line.range_answer = std::string(value);
  return true;
}

// The items of a comma-separated list, each as given.
std::vector<std::string_view> list_items(std::string_view list) {
  // An empty list gives one empty item, and "a,,b" gives an empty middle item; callers decide
  // whether that is an error.
  std::vector<std::string_view> items;
  for (;;) {
    const std::size_t comma = list.find(',');
    items.push_back(list.substr(0, comma));
    if (comma == std::string_view::npos) return items;
    list.remove_prefix(comma + 1);
  }
}

// A column number: plain digits from 1 to the most columns a sheet has.
bool column_number(std::string_view item, std::int32_t& number) {
  // At most five digits keeps from_chars within int32; leading zeros are allowed, so "00003" is
  // column 3, and "0" fails the range check.
  if (item.empty() || item.size() > 5 || !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  std::from_chars(item.data(), item.data() + item.size(), number);
  return number >= 1 && number <= kMostColumns;
}

// --column 3, --column 点数, --column 国語,数学,英語: numbers or heading texts
// (blanks around a name are no part of it).
bool take_columns(std::string_view list, CommandLine& line, UsageError& error) {
  line.columns.clear();
  for (std::string_view item : list_items(list)) {
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.empty()) return fail(error, UsageProblem::column_not_valid, list);
    CommandLine::Column column;
    // An item of digits alone is a column number; "3a" is taken as a heading text.
    const bool digits = std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && !column_number(item, column.number)) return fail(error, UsageProblem::column_not_valid, item);
    if (!digits) column.name = std::string(item);
    line.columns.push_back(std::move(column));
  }
  return true;
}

bool take_id_columns(std::string_view list, CommandLine& line, UsageError& error) {
  line.id_columns.clear();
  for (std::string_view item : list_items(list)) {
    std::int32_t number = 0;
    if (!column_number(item, number)) return fail(error, UsageProblem::id_column_not_valid, item);
    line.id_columns.push_back(number);
  }
  return true;
}

bool take_file_name(std::optional<std::string>& field, std::string_view value, std::string_view option,
                    UsageError& error) {
  // The error names the option, since an empty value has nothing to show.
  if (value.empty()) return fail(error, UsageProblem::empty_file_name, option);
  field = std::string(value);
  return true;
}

// Applies one option with its value (empty for an option without one).
bool apply(const OptionSpelling& spelling, std::string_view value, CommandLine& line, UsageError& error) {
  switch (spelling.option) {
    case Option::range: return take_range(value, line, error);
    case Option::blocks:
      // "auto" drops any earlier -b count, and a later count turns auto off again, so the last -b
      // given wins.
      line.auto_blocks = value == "auto";
      if (!line.auto_blocks) return take_blocks(value, line, error);
      line.blocks_answer.reset();
      return true;
    case Option::title: line.title = std::string(value); return true;
    case Option::frequency: line.frequency = true; return true;
    case Option::summary: return take_file_name(line.summary_file, value, spelling.long_name, error);
    case Option::html: return take_file_name(line.html_file, value, spelling.long_name, error);
    case Option::xlsx: {
      // The last five characters are lowercased in ASCII only, so "Book.XLSX" is accepted.
      std::string lower(value.substr(value.size() >= 5 ? value.size() - 5 : 0));
      std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
      // An empty value skips this check, so take_file_name reports it as an empty file name
      // instead.
      if (!value.empty() && lower != ".xlsx") return fail(error, UsageProblem::xlsx_name_not_xlsx, value);
      return take_file_name(line.xlsx_file, value, spelling.long_name, error);
    }
    case Option::students: line.students = true; return true;
    case Option::bands: return parse_bands(value, line.bands, error);
    case Option::band_names:
      line.band_names.clear();
      // Each name is kept as given, empty names included; the count is checked after all
      // arguments.
      for (std::string_view name : list_items(value)) line.band_names.emplace_back(name);
      return true;
    case Option::column: return take_columns(value, line, error);
    case Option::id_columns: return take_id_columns(value, line, error);
    case Option::help: line.request = CommandLine::Request::help; return true;
    case Option::version: line.request = CommandLine::Request::version; return true;
  }
  return true;
}

}  // namespace

bool parse_command_line(std::span<const std::string_view> arguments, CommandLine& line, UsageError& error) {
  // The line starts from its defaults, so nothing from an earlier parse stays.
  line = CommandLine{};
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // "-" alone names a file, as it does for other tools.
    if (options_ended || argument.size() < 2 || argument.front() != '-') {
      line.data_files.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // --name=value, --name value, -xvalue, -x value.
    std::string_view name = argument;
    std::optional<std::string_view> attached;
    if (argument.starts_with("--")) {
      // Only the long form splits at '=', so "--range=0,100" gives the name "--range" and the
      // value "0,100".
      if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
        name = argument.substr(0, equals);
        attached = argument.substr(equals + 1);
      }
    } else if (argument.size() > 2) {
      name = argument.substr(0, 2);
      attached = argument.substr(2);
    }
    const OptionSpelling* spelling = find_option(name);
    if (spelling == nullptr) return fail(error, UsageProblem::unknown_option, argument);
    std::string_view value;
    if (!spelling->takes_value) {
      if (attached) {
        const bool long_form = argument.starts_with("--");
        // Short options do not combine, so "-hx" reads as an unknown option, while "--help=x" is a
        // value given to an option that takes none.
        return fail(error, long_form ? UsageProblem::unexpected_value : UsageProblem::unknown_option, argument);
      }
    } else if (attached) {
      value = *attached;
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];  // taken as it is, even when it begins with '-' ("-r -10,100")
    } else {
      return fail(error, UsageProblem::missing_value, argument);
    }
    if (!apply(*spelling, value, line, error)) return false;
    // Help and the version line are answered at once, whatever follows.
    if (line.request != CommandLine::Request::run) return true;
  }
  // These checks need every option, so they run after the loop; the first that fails is the one
  // reported.
  if (line.data_files.empty()) return fail(error, UsageProblem::no_data_file, "");
  // --html alone does not count as an output for --bands.
  if (!line.bands.empty() && !line.summary_file && !line.students && !line.xlsx_file)
    return fail(error, UsageProblem::bands_without_output, "--bands");
  if (line.auto_blocks && line.range_answer) return fail(error, UsageProblem::range_with_auto_blocks, "--range");
  // The names must number one more than the cuts: two cuts make three bands and need three names.
  if (!line.band_names.empty() && (line.bands.empty() || line.band_names.size() != line.bands.size() + 1))
    return fail(error, UsageProblem::band_names_not_matching, "--band-names");
  return true;
}

std::string_view usage_text() {
  return "使い方: score-dist [オプション] データファイル...\n"
         "\n"
         "データファイルを指定した順に読み、それぞれの得点分布ファイルを\n"
         "データファイルと同じフォルダに書き出します (score.csv なら score.tbl.txt)。\n"
         "引数を付けずに起動すると、これまでどおり質問に答えて1つのファイルを処理します。\n"
         "\n"
         "  -r, --range 最小値,最大値   得点幅 (省略すると各ファイルに提案される範囲)\n"
         "  -b, --blocks 分割数         ブロックの分割数 (3 から 100000 まで、省略すると 10)\n"
         "  -b, --blocks auto           得点幅と分割数をファイルごとに得点から決める\n"
         "      --summary ファイル      全ファイルを比べる集計表 (タブ区切り) も書き出す\n"
         "      --students              受験者ごとの偏差値と順位のファイル (score.kojin.txt) も書き出す\n"
         "      --bands 区切り,...      成績区分の区切りの点数 (小さい順、20個まで)\n"
         "                              --summary、--students か --xlsx と一緒に使います\n"
         "      --frequency             度数分布表のファイル (score.dosu.txt) も書き出す\n"
         "      --band-names 名前,...   成績区分の名前 (区分の数だけ、小さい順)\n"
         "      --column 列,...         得点の列 (番号か見出し、複数なら科目ごと)\n"
         "                              省略すると見出しが「点数」か「得点」の列、なければ1列目\n"
         "      --id-columns 番号,...   受験者ごとのファイルに載せる列 (省略すると得点の列より前の列)\n"
         "      --html ファイル         HTML 形式のファイルも書き出す\n"
         "      --xlsx ファイル.xlsx    Excel のブック (表とグラフ) も書き出す\n"
         "      --title 題名            HTML ファイルの題名 (省略すると 得点分布)\n"
         "  -h, --help                  この説明を表示する\n"
         "      --version               バージョンを表示する\n"
         "      --                      これより後はすべてデータファイル名\n"
         "\n"
         "終了コード: 0 すべて書き出した / 1 書き出せなかったファイルがある / 2 指定の誤り\n"_sj;
}

// The version comes from the project() line of CMakeLists.txt (program_version.h).
std::string_view version_line() {
  return "score-dist " SD_PROGRAM_VERSION " (v" SD_PROGRAM_VERSION " [170309])\n";
}

// A value outside the enumeration gets an empty text.
std::string_view usage_problem_text(UsageProblem problem) {
  switch (problem) {
    case UsageProblem::unknown_option: return "知らないオプションです"_sj;
    case UsageProblem::missing_value: return "オプションの値がありません"_sj;
    case UsageProblem::unexpected_value: return "このオプションは値をとりません"_sj;
    case UsageProblem::empty_file_name: return "ファイル名が空です"_sj;
    case UsageProblem::no_data_file: return "データファイルが指定されていません"_sj;
    case UsageProblem::band_not_a_number: return "--bands の区切りが 30 や 62.5 のような数ではありません"_sj;
    case UsageProblem::bands_not_rising: return "--bands の区切りが小さい順に並んでいません"_sj;
    case UsageProblem::too_many_bands: return "--bands の区切りは20個までです"_sj;
    case UsageProblem::bands_without_output: return "--bands は --summary、--students か --xlsx と一緒に使います"_sj;
    case UsageProblem::blocks_not_a_count: return "-b の分割数は 3 から 100000 までの整数で指定します"_sj;
    case UsageProblem::range_not_two_numbers: return "-r の得点幅は 0,100 のように最小値と最大値の2つの数で指定します"_sj;
    case UsageProblem::range_not_rising: return "-r の得点幅は最小値を最大値より小さくします"_sj;
    case UsageProblem::xlsx_name_not_xlsx: return "--xlsx のファイル名は .xlsx で終わるようにします"_sj;
    case UsageProblem::column_not_valid: return "--column の列は 1 から 16384 までの番号か、見出しの文字で指定します"_sj;
    case UsageProblem::id_column_not_valid: return "--id-columns の列は 1 から 16384 までの番号で指定します"_sj;
    case UsageProblem::band_names_not_matching:
      return "--band-names の名前は --bands で分けた区分の数だけ指定します"_sj;
    case UsageProblem::range_with_auto_blocks: return "--blocks auto は得点幅も決めるので、--range とは一緒に使えません"_sj;
  }
  return {};
}

// Gives the fixed-width line the dialogue reads, so a value given on the command line is read
// exactly like the same text typed.
std::array<char, kAnswerBytes> answer_line(std::string_view value) {
  std::array<char, kAnswerBytes> line;
  line.fill(' ');
  // A line end in the value would end the typed line there.
  const std::size_t end = std::min({value.find_first_of("\r\n"), value.size(), line.size()});
  std::copy_n(value.begin(), end, line.begin());
  return line;
}

}  // namespace sd
