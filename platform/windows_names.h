// What the Windows build does with the names it is given, kept apart from
// the system calls so that it is the same code wherever it is tested: the
// command line taken apart into words as Windows programs take it, the
// wildcards `*` and `?` that a Windows program expands itself, and the long
// form of a path that the wide API takes at any length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sd::windows {

struct CommandWord {
  std::u16string text;
  // Holds a `*` or `?` outside quotes: a pattern of file names.
  bool pattern = false;
};

// The words after the program's own name, by the rules of the C runtime:
// spaces and tabs part words outside quotes; 2n backslashes before a quote
// are n backslashes and the quote opens or closes a quoted part, 2n+1 are n
// and a quote; "" inside quotes is a quote; other backslashes are themselves.
std::vector<CommandWord> split_command_line(std::u16string_view line);

// True when `word` (after the words before it) names data files: not an
// option, and not the value of an option that takes the next word.
// `options_ended` follows a "--" word.
bool is_data_file_word(std::u16string_view previous, std::u16string_view word, bool options_ended);

// Where the file's own name begins in a pattern: after its folders (and its drive).
std::size_t own_name_start(std::u16string_view name);

// `*` any run of characters, `?` one; letters of the ASCII range in either case.
bool matches_pattern(std::u16string_view pattern, std::u16string_view name);

// The order in which `dir` lists a folder: by UTF-16 units, ASCII letters
// compared as capitals.
bool listed_before(std::u16string_view a, std::u16string_view b);

// An absolute path (as the system made it absolute) in the form that the
// wide API takes beyond 260 characters: "\\?\C:\..." or "\\?\UNC\server\...";
// a path already in such a form, or a device ("\\.\NUL"), as it is.
std::u16string long_path_form(std::u16string_view absolute);

}  // namespace sd::windows
