/*
 * Builds sheet names from arbitrary stems: sheet_name makes the text well-formed UTF-8, replaces
 * forbidden characters, cuts it with cut_to_units and guards its ends, and unique_sheet_names
 * compares each result, folded by folded_name, with every name already used, numbering repeats.
 */
#include "output/workbook/sheet_names.h"

#include <set>

#include "encoding/utf8_text.h"

namespace sd {

namespace {

constexpr std::string_view kReplacement = "_";

// UTF-16 code units of the well-formed UTF-8 sequence `sequence`.
std::size_t utf16_units(std::string_view sequence) { return sequence.size() == 4 ? 2 : 1; }

bool is_forbidden(std::string_view sequence) {
  // C1 controls, and the noncharacters that XML forbids.
  if (sequence.size() == 2) return sequence[0] == '\xC2' && static_cast<unsigned char>(sequence[1]) < 0xA0;
  if (sequence.size() != 1) return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
  const unsigned char c = static_cast<unsigned char>(sequence[0]);
  return c < 0x20 || c == 0x7F || std::string_view("[]:*?/\\").find(sequence[0]) != std::string_view::npos;
}

}  // namespace

std::string cut_to_units(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t units = 0;
  while (!text.empty()) {
    const std::size_t length = utf8_sequence_length(text);
    const std::string_view sequence = text.substr(0, length);
    // Stops before the first character that would pass the limit, so a four-byte character needing
    // two units is dropped whole when only one unit is left.
    if (units + utf16_units(sequence) > limit) break;
    units += utf16_units(sequence);
    out += sequence;
    text.remove_prefix(length);
  }
  return out;
}

std::string folded_name(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string sheet_name(std::string_view stem) {
  const std::string text = valid_utf8(stem);
  std::string cleaned;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t length = utf8_sequence_length(rest);
    const std::string_view sequence = rest.substr(0, length);
    cleaned += is_forbidden(sequence) ? kReplacement : sequence;
    rest.remove_prefix(length);
  }
  std::string name = cut_to_units(cleaned, kSheetNameLimit);
  if (name.empty()) return std::string(kReplacement);
  // Checked after the cut, so an apostrophe that the cut leaves at the end is replaced too.
  if (name.front() == '\'') name.front() = '_';
  if (name.back() == '\'') name.back() = '_';
  return name;
}

std::vector<std::string> unique_sheet_names(const std::vector<std::string>& stems,
                                            const std::vector<std::string>& taken) {
  std::set<std::string> used;
  for (const std::string& name : taken) used.insert(folded_name(name));
  std::vector<std::string> names;
  for (const std::string& stem : stems) {
    const std::string base = sheet_name(stem);
    std::string name = base;
    // Each try cuts the base afresh to leave room for the suffix, whose ASCII characters count one
    // unit each; with stems "A" and "a", the second folds to the used "a" and becomes "a (2)".
    for (int n = 2; used.count(folded_name(name)) > 0; ++n) {
      const std::string suffix = " (" + std::to_string(n) + ")";
      std::string cut = cut_to_units(base, kSheetNameLimit - suffix.size());
      name = cut + suffix;
    }
    // The chosen name is marked used too, so a later stem cannot repeat it.
    used.insert(folded_name(name));
    names.push_back(name);
  }
  return names;
}

}  // namespace sd
