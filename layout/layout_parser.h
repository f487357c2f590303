// Reads a layout string into its elements and spells the result out. Usable
// while the program is compiled, so that the program's own layouts are made
// then (record_layout.h); nothing here allocates but std::vector, which the
// compilers the program is built with can all evaluate so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "layout/layout_elements.h"

namespace sd::layout_parsing {

// A spelled-out layout has at most this many elements.
inline constexpr std::size_t kMostSpelledOut = 256;

using Kind = LayoutElement::Kind;

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first thing wrong with a layout string: what, and the byte it is about.
struct LayoutFault {
  std::string_view what;
  std::size_t at = 0;
};

// Reads a layout string into its elements, a group being followed by its
// own, with one function per kind of element. Each returns false at the first
// fault, which it keeps; nothing is read after it.
class LayoutParser {
 public:
  constexpr LayoutParser(std::string_view text, std::vector<char>& literals, std::vector<LayoutElement>& elements)
      : text_(text), literals_(literals), elements_(elements) {}

  // The whole string: '(' and the elements up to its ')', blanks around them.
  constexpr bool layout() {
    skip_blanks();
    if (at_end() || text_[at_] != '(') return fail(at_, "a layout opens with '('");
    ++at_;
    if (!list()) return false;
    skip_blanks();
    if (!at_end()) return fail(at_, "text after the closing ')'");
    return true;
  }

  constexpr const LayoutFault& fault() const { return fault_; }

 private:
  constexpr bool list();
  constexpr bool separated_element();
  constexpr bool counted_element();
  constexpr bool quoted_literal();
  constexpr bool counted_literal(std::optional<std::uint32_t> count, std::size_t start);
  constexpr bool blank_skip(std::optional<std::uint32_t> count);
  constexpr bool field(char letter, std::uint32_t repeat, std::size_t start);
  constexpr bool decimals(LayoutElement& field);
  constexpr void open_group(std::uint32_t repeat);
  constexpr void close_group();
  constexpr bool number(std::optional<std::uint32_t>& value);

  constexpr bool at_end() const { return at_ == text_.size(); }
  constexpr void skip_blanks() {
    while (!at_end() && text_[at_] == ' ') ++at_;
  }
  constexpr void add(const LayoutElement& element) { elements_.push_back(element); }
  constexpr bool fail(std::size_t at, std::string_view what) {
    fault_ = {what, at};
    return false;
  }

  std::string_view text_;
  std::vector<char>& literals_;
  std::vector<LayoutElement>& elements_;
  std::size_t at_ = 0;
  // The next element may stand here: after a comma, a record break, a quoted
  // literal or the '(' of a list.
  bool separated_ = true;
  std::vector<std::size_t> open_groups_;  // the groups whose ')' is still to come, innermost last
  LayoutFault fault_;
};

// The elements after the layout's '(' up to its ')', which it consumes. A
// group's '(' starts a list of its own inside, which its ')' ends.
constexpr bool LayoutParser::list() {
  for (;;) {
    skip_blanks();
    if (at_end()) return fail(at_, "missing ')'");
    const char c = text_[at_];
    if (c == ')') {
      ++at_;
      if (open_groups_.empty()) return true;
      close_group();
    } else if (c == ',') {
      ++at_;
      separated_ = true;
    } else if (c == '/') {
      ++at_;
      add({Kind::record_break});
      separated_ = true;
    } else if (!separated_) {
      return fail(at_, "',' expected");
    } else if (!separated_element()) {
      return false;
    }
  }
}

// An element that needs a separator before it: the prompt mark, a quoted
// literal, or an element with a letter and perhaps a count.
constexpr bool LayoutParser::separated_element() {
  if (text_[at_] == '$') {
    ++at_;
    add({Kind::prompt});
    separated_ = false;
    return true;
  }
  if (text_[at_] == '\'') {
    separated_ = true;  // a comma may be left out after a quoted literal
    return quoted_literal();
  }
  separated_ = false;
  return counted_element();
}

// nH, nX, [n]I, [n]F, [n]A or a group [n](.
constexpr bool LayoutParser::counted_element() {
  const std::size_t start = at_;
  std::optional<std::uint32_t> count;
  if (!number(count)) return false;
  if (at_end()) return fail(at_, "missing ')'");
  if (count && *count == 0) return fail(start, "a count of 0");
  const char letter = lower(text_[at_]);
  switch (letter) {
    case 'h': return counted_literal(count, start);
    case 'x': return blank_skip(count);
    case 'i':
    case 'f':
    case 'a': return field(letter, count.value_or(1), start);
    case '(': open_group(count.value_or(1)); return true;
    default: return fail(at_, "unknown element");
  }
}

// The bytes between two apostrophes, two apostrophes in a row standing for
// one apostrophe byte.
constexpr bool LayoutParser::quoted_literal() {
  LayoutElement literal{Kind::literal};
  literal.first = static_cast<std::uint32_t>(literals_.size());
  std::size_t opening = at_;  // the apostrophe before this part
  std::size_t part = at_ + 1;
  std::size_t search = part;
  for (;;) {
    // A loop, not string_view::find: some compilers cannot evaluate find's
    // library search while compiling with the sanitizers on.
    std::size_t closing = search;
    while (closing < text_.size() && text_[closing] != '\'') ++closing;
    if (closing == text_.size()) return fail(opening, "unclosed quoted literal");
    literals_.insert(literals_.end(), text_.begin() + static_cast<std::ptrdiff_t>(part),
                     text_.begin() + static_cast<std::ptrdiff_t>(closing));
    at_ = closing + 1;
    if (at_end() || text_[at_] != '\'') break;
    // The second apostrophe of a pair is the first byte of the next part.
    opening = closing;
    part = at_;
    search = at_ + 1;
  }
  literal.size = static_cast<std::uint32_t>(literals_.size() - literal.first);
  add(literal);
  return true;
}

// nH: the n bytes after the H, whatever they are.
constexpr bool LayoutParser::counted_literal(std::optional<std::uint32_t> count, std::size_t start) {
  if (!count) return fail(at_, "H needs a count");
  ++at_;
  if (text_.size() - at_ < *count) return fail(start, "counted literal runs past the end");
  LayoutElement literal{Kind::literal};
  literal.first = static_cast<std::uint32_t>(literals_.size());
  literal.size = *count;
  literals_.insert(literals_.end(), text_.begin() + static_cast<std::ptrdiff_t>(at_),
                   text_.begin() + static_cast<std::ptrdiff_t>(at_ + *count));
  at_ += *count;
  add(literal);
  return true;
}

// nX: n blanks.
constexpr bool LayoutParser::blank_skip(std::optional<std::uint32_t> count) {
  if (!count) return fail(at_, "X needs a count");
  ++at_;
  LayoutElement blanks{Kind::blanks};
  blanks.width = *count;
  add(blanks);
  return true;
}

// Iw, Fw.d, Aw or A, taken `repeat` times.
constexpr bool LayoutParser::field(char letter, std::uint32_t repeat, std::size_t start) {
  ++at_;
  skip_blanks();
  std::optional<std::uint32_t> width;
  if (!number(width)) return false;
  LayoutElement field{Kind::text_field};
  field.repeat = repeat;
  field.width = width.value_or(0);
  if (letter == 'a') {
    if (width && *width == 0) return fail(start, "A with width 0");
  } else {
    constexpr std::uint32_t kWidest = 64;
    if (!width || *width == 0 || *width > kWidest) return fail(start, "I and F need a width from 1 to 64");
    field.kind = letter == 'i' ? Kind::integer_field : Kind::fixed_field;
    if (letter == 'f' && !decimals(field)) return false;
  }
  add(field);
  return true;
}

// The ".d" of an F field.
constexpr bool LayoutParser::decimals(LayoutElement& field) {
  if (at_end() || text_[at_] != '.') return fail(at_, "F needs '.' and decimals");
  ++at_;
  skip_blanks();
  std::optional<std::uint32_t> decimals;
  if (!number(decimals)) return false;
  if (!decimals || *decimals >= field.width) return fail(at_, "F needs decimals below its width");
  field.decimals = *decimals;
  return true;
}

// The group's first and end are known at its ')'.
constexpr void LayoutParser::open_group(std::uint32_t repeat) {
  ++at_;
  LayoutElement group{Kind::group};
  group.repeat = repeat;
  open_groups_.push_back(elements_.size());
  add(group);
  separated_ = true;
}

constexpr void LayoutParser::close_group() {
  const std::size_t index = open_groups_.back();
  open_groups_.pop_back();
  elements_[index].first = static_cast<std::uint32_t>(index + 1);
  elements_[index].size = static_cast<std::uint32_t>(elements_.size());
  separated_ = false;
}

// Digits into `value`, blanks standing between and after them as they may
// between the parts of an element; no digits leave `value` empty.
constexpr bool LayoutParser::number(std::optional<std::uint32_t>& value) {
  constexpr std::uint64_t kLargest = 1'000'000;
  const std::size_t start = at_;
  std::uint64_t n = 0;
  while (!at_end() && is_digit(text_[at_])) {
    n = n * 10 + static_cast<std::uint64_t>(text_[at_] - '0');
    if (n > kLargest) return fail(start, "number too large");
    ++at_;
    skip_blanks();
  }
  if (at_ > start) value = static_cast<std::uint32_t>(n);
  return true;
}

// Spells a parsed layout out: every group repeated in place, every repeated
// field written out as fields taken once, a literal joined to a literal
// before it, and a blank skip before a literal made part of it (blanks before
// a literal are always written), so that the output stays the same with fewer
// and simpler steps. The bytes of joined literals go after the parsed ones.
class LayoutSpeller {
 public:
  constexpr LayoutSpeller(std::span<const LayoutElement> parsed, std::vector<char>& literals)
      : parsed_(parsed), literals_(literals), parsed_bytes_(literals.size()) {}

  // False, with the bytes of joined literals given back, once the spelled-out
  // layout would take more than kMostSpelledOut elements.
  constexpr bool spell(std::vector<LayoutElement>& out) {
    ElementWalk walk(parsed_);
    while (const LayoutElement* element = walk.next()) {
      if (!add(*element, out)) {
        literals_.erase(literals_.begin() + static_cast<std::ptrdiff_t>(parsed_bytes_), literals_.end());
        return false;
      }
    }
    return true;
  }

 private:
  constexpr bool add(const LayoutElement& element, std::vector<LayoutElement>& out);
  constexpr bool join(LayoutElement& into, const LayoutElement& next);

  // Appends `size` bytes of the literals from `first` (which lie before the end).
  constexpr void copy_bytes(std::size_t first, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) literals_.push_back(literals_[first + k]);
  }

  std::span<const LayoutElement> parsed_;
  std::vector<char>& literals_;
  std::size_t parsed_bytes_;  // the bytes of the parsed literals; joined ones follow
};

constexpr bool LayoutSpeller::add(const LayoutElement& element, std::vector<LayoutElement>& out) {
  if (element.kind == Kind::literal && !out.empty() && join(out.back(), element)) {
    // The literal may now join a literal before the blank skip.
    if (out.size() >= 2 && join(out[out.size() - 2], out.back())) out.pop_back();
    return true;
  }
  // A repeated field becomes that many fields taken once.
  const bool field = element.kind == Kind::integer_field || element.kind == Kind::fixed_field ||
                     element.kind == Kind::text_field;
  const std::uint32_t copies = field ? element.repeat : 1;
  if (copies > kMostSpelledOut - out.size()) return false;
  LayoutElement once = element;
  once.repeat = 1;
  if (element.kind == Kind::text_field && element.width == 1) once.kind = Kind::text_byte;
  out.insert(out.end(), copies, once);
  return true;
}

// Makes `into` (a literal or a blank skip) a literal of its bytes followed by
// the literal `next`; false when it is neither, or the joined literal would
// be long.
constexpr bool LayoutSpeller::join(LayoutElement& into, const LayoutElement& next) {
  constexpr std::size_t kLongestJoined = 4096;
  if (next.kind != Kind::literal) return false;
  std::size_t into_bytes = 0;
  if (into.kind == Kind::literal) {
    into_bytes = into.size;
  } else if (into.kind == Kind::blanks) {
    into_bytes = into.width;
  } else {
    return false;
  }
  if (into_bytes + next.size > kLongestJoined) return false;
  // A literal joined before grows where it lies when the bytes of `next`
  // follow its own or it ends the bytes, so that a long run of joins takes
  // no more room and time than its result.
  if (into.kind == Kind::literal && into.first >= parsed_bytes_) {
    const std::size_t into_end = into.first + into.size;
    if (next.first == into_end) {
      into.size += next.size;
      return true;
    }
    if (into_end == literals_.size()) {
      copy_bytes(next.first, next.size);
      into.size += next.size;
      return true;
    }
  }
  // A new literal at the end of the bytes: the bytes of `into`, then those of `next`.
  const std::size_t start = literals_.size();
  if (into.kind == Kind::literal) {
    copy_bytes(into.first, into.size);
  } else {
    literals_.insert(literals_.end(), into_bytes, ' ');
  }
  copy_bytes(next.first, next.size);
  into = LayoutElement{Kind::literal};
  into.first = static_cast<std::uint32_t>(start);
  into.size = static_cast<std::uint32_t>(into_bytes + next.size);
  return true;
}
// The report of a malformed layout: what is wrong, and the layout with the
// faulty byte marked.
constexpr std::vector<char> marked_fault(const LayoutFault& fault, std::string_view text) {
  std::vector<char> report;
  const auto append = [&report](std::string_view part) { report.insert(report.end(), part.begin(), part.end()); };
  append("Malformed layout: ");
  append(fault.what);
  append(": ");
  append(text.substr(0, fault.at));
  append(">>>");
  append(text.substr(fault.at));
  return report;
}

}  // namespace sd::layout_parsing
