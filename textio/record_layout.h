// A layout string taken apart once into the elements that write a record:
// literals, blank skips, record breaks, the prompt mark, I, F and A fields
// and repeated groups.
#pragma once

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
  // Parses `text`; the bytes must outlive the layout (the program's are literals).
  explicit Layout(std::string_view text);

  std::string_view text() const { return text_; }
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
  bool well_formed() const { return fault_.empty(); }

  // The last bytes written by an I or F field of at most kRememberedWidth
  // bytes, with the bits of the number they show: a record that repeats a
  // number of the record before (zeros of empty blocks, bounds that change
  // only every few rows) copies them instead of making them again. One per
  // element; the record writer's alone. Remembering changes no output byte.
  static constexpr std::size_t kRememberedWidth = 16;
  struct FieldMemory {
    std::uint32_t bits = 0;
    bool set = false;
    char bytes[kRememberedWidth] = {};
  };
  FieldMemory* field_memory() const { return memories_.data(); }

  // For a malformed layout: what is wrong, and the layout with the faulty byte marked.
  std::string fault_report() const;

 private:
  std::uint32_t parse_list(std::size_t& at);
  void fail(std::size_t at, std::string_view what);
  bool spell_out(std::uint32_t first, std::uint32_t end, std::vector<LayoutElement>& out);
  bool join(LayoutElement& into, const LayoutElement& next);

  std::string_view text_;
  std::string literals_;
  std::vector<LayoutElement> elements_;
  std::string fault_;
  std::size_t fault_at_ = 0;
  bool spelled_out_ = false;
  mutable std::vector<FieldMemory> memories_;
};

}  // namespace sd
