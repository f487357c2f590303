/*
 * Pure functions over UTF-16 text with no shared state: the command line is split into words by
 * the C runtime's quoting rules, each word is judged to be a data file name or not, unquoted
 * wildcards are matched against names with ASCII letters in either case, names are ordered as
 * `dir` lists them, and absolute paths are put in the long form.
 */
#include "platform/windows_names.h"

#include <array>

namespace sd::windows {

namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// Only ASCII a–z are raised; every other unit compares as it is.
char16_t capital(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// The options whose value may follow as the next word (app/command_line.cpp).
constexpr std::array<std::u16string_view, 7> kOptionsWithValue = {u"-r", u"--range", u"-b", u"--blocks",
                                                                   u"--summary", u"--bands", u"--html"};

}  // namespace

std::vector<CommandWord> split_command_line(std::u16string_view line) {
  std::size_t at = 0;
  // The program's name: up to the first blank, or in quotes, no escapes.
  if (at < line.size() && line[at] == u'"') {
    // With no closing quote the whole line is the program's name, and no words follow.
    const std::size_t end = line.find(u'"', 1);
    at = end == std::u16string_view::npos ? line.size() : end + 1;
  }
  while (at < line.size() && !is_blank(line[at])) ++at;

  std::vector<CommandWord> words;
  for (;;) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at >= line.size()) break;
    CommandWord word;
    bool quoted = false;
    while (at < line.size() && (quoted || !is_blank(line[at]))) {
      const char16_t c = line[at];
      // A run of backslashes before a quote: 3 give one backslash and a literal quote; 2 give one
      // backslash and leave the quote to toggle quoting on the next pass.
      if (c == u'\\') {
        std::size_t run = 0;
        while (at < line.size() && line[at] == u'\\') ++run, ++at;
        if (at < line.size() && line[at] == u'"') {
          word.text.append(run / 2, u'\\');
          if (run % 2 == 1) {
            word.text += u'"';
            ++at;
          }
        } else {
          word.text.append(run, u'\\');
        }
      } else if (c == u'"') {
        // Inside quotes, "" yields one quote and quoting stays on.
        if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
          word.text += u'"';
          at += 2;
        } else {
          quoted = !quoted;
          ++at;
        }
      } else {
        // Only an unquoted `*` or `?` marks a pattern, so "a*b" in quotes stays a literal name.
        if (!quoted && (c == u'*' || c == u'?')) word.pattern = true;
        word.text += c;
        ++at;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

bool is_data_file_word(std::u16string_view previous, std::u16string_view word, bool options_ended) {
  if (options_ended) return true;
  // A lone "-" is not taken as an option.
  if (word.size() > 1 && word.front() == u'-') return false;
  for (std::u16string_view option : kOptionsWithValue)
    if (previous == option) return false;
  return true;
}

std::size_t own_name_start(std::u16string_view name) {
  const std::size_t separator = name.find_last_of(u"\\/");
  if (separator != std::u16string_view::npos) return separator + 1;
  // "C:x.txt" gives 2, so the drive stays with the folder part.
  return name.size() >= 2 && name[1] == u':' ? 2 : 0;
}

bool matches_pattern(std::u16string_view pattern, std::u16string_view name) {
  // Backtracking to the last `*` only: linear in practice, never worse than
  // the product of the two lengths.
  std::size_t p = 0, n = 0, star = std::u16string_view::npos, star_n = 0;
  while (n < name.size()) {
    // Trace of "a*c" on "abbc": `*` is recorded at position 1; "c" fails on each "b", so the star
    // takes one more character each time, until "c" meets "c".
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || capital(pattern[p]) == capital(name[n]))) {
      ++p, ++n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool listed_before(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i)
    if (capital(a[i]) != capital(b[i])) return capital(a[i]) < capital(b[i]);
  // On a shared prefix the shorter name comes first: "ab" before "abc".
  return a.size() < b.size();
}

std::u16string long_path_form(std::u16string_view absolute) {
  if (absolute.starts_with(u"\\\\?\\") || absolute.starts_with(u"\\\\.\\")) return std::u16string(absolute);
  // "\\server\share" becomes "\\?\UNC\server\share".
  if (absolute.starts_with(u"\\\\")) return u"\\\\?\\UNC\\" + std::u16string(absolute.substr(2));
  if (absolute.size() >= 3 && absolute[1] == u':' && absolute[2] == u'\\') return u"\\\\?\\" + std::u16string(absolute);
  return std::u16string(absolute);
}

}  // namespace sd::windows
