// A layout string taken apart once into the elements that write a record:
// literals, blank skips, record breaks, the prompt mark, I, F and A fields
// and repeated groups. A layout is the parsed description alone: once made it
// never changes, so one layout may serve any number of statements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

struct LayoutElement {
  // text_byte is an A1 field taken once, as spelling out makes it.
  enum class Kind : std::uint8_t {
    literal,
    blanks,
    record_break,
    prompt,
    integer_field,
    fixed_field,
    text_field,
    group,
    text_byte
  };
  Kind kind;
  std::uint32_t repeat = 1;  // fields and groups
  std::uint32_t width = 0;   // fields (0 for A without width); count of blanks
  std::uint32_t decimals = 0;
  std::uint32_t first = 0;   // literal: offset of its bytes in literals(); group: first element
  std::uint32_t size = 0;    // literal: byte count; group: one past its last element
};

class Layout {
 public:
  // Parses `text`; the layout keeps nothing of it but what it needs.
  explicit Layout(std::string_view text);

  // The bytes of every literal, one after another.
  std::string_view literals() const { return literals_; }
  // The elements in order, a group being followed by its own. After parsing,
  // groups and repeated fields are spelled out and neighbouring literals (with
  // the blank skips before them) joined, as long as that takes no more than
  // kMostSpelledOut elements: then spelled_out() is true, no group is left and
  // every field is taken once.
  const std::vector<LayoutElement>& elements() const { return elements_; }
  static constexpr std::size_t kMostSpelledOut = 256;
  bool spelled_out() const { return spelled_out_; }
  bool well_formed() const { return fault_report_.empty(); }

  // For a malformed layout: what is wrong, and the layout with the faulty byte marked.
  std::string fault_report() const { return fault_report_; }

 private:
  std::string literals_;
  std::vector<LayoutElement> elements_;
  bool spelled_out_ = false;
  std::string fault_report_;
};

// Goes through the elements of a layout in the order a statement takes them:
// the elements of a group as many times as it repeats, groups within groups.
class ElementWalk {
 public:
  explicit ElementWalk(const std::vector<LayoutElement>& elements)
      : elements_(elements), end_(static_cast<std::uint32_t>(elements.size())) {}

  // The next element that is not a group, or nullptr after the last.
  const LayoutElement* next();

 private:
  // An open group: where its elements start, where the elements around it
  // end, and how many more times its elements come.
  struct Repetition {
    std::uint32_t first;
    std::uint32_t end;
    std::uint32_t left;
  };

  const std::vector<LayoutElement>& elements_;
  std::uint32_t index_ = 0;
  std::uint32_t end_;
  std::vector<Repetition> open_;
};

}  // namespace sd
