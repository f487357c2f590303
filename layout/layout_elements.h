// The elements a layout string is taken apart into, and the walk through them
// in the order a statement takes them.
#pragma once

#include <cstdint>
#include <span>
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
  Kind kind = Kind::literal;
  std::uint32_t repeat = 1;  // fields and groups
  std::uint32_t width = 0;   // fields (0 for A without width); count of blanks
  std::uint32_t decimals = 0;
  std::uint32_t first = 0;   // literal: offset of its bytes in literals(); group: first element
  std::uint32_t size = 0;    // literal: byte count; group: one past its last element
};

// Goes through the elements of a layout in the order a statement takes them:
// the elements of a group as many times as it repeats, groups within groups.
class ElementWalk {
 public:
  constexpr explicit ElementWalk(std::span<const LayoutElement> elements)
      : elements_(elements), end_(static_cast<std::uint32_t>(elements.size())) {}

  // The next element that is not a group, or nullptr after the last.
  constexpr const LayoutElement* next() {
    for (;;) {
      if (index_ == end_) {
        if (open_.empty()) return nullptr;
        Repetition& group = open_.back();
        if (--group.left > 0) {
          index_ = group.first;
        } else {
          end_ = group.end;
          open_.pop_back();
        }
        continue;
      }
      const LayoutElement& element = elements_[index_++];
      if (element.kind != LayoutElement::Kind::group) return &element;
      open_.push_back({index_, end_, element.repeat});
      end_ = element.size;
    }
  }

 private:
  // An open group: where its elements start, where the elements around it
  // end, and how many more times its elements come.
  struct Repetition {
    std::uint32_t first;
    std::uint32_t end;
    std::uint32_t left;
  };

  std::span<const LayoutElement> elements_;
  std::uint32_t index_ = 0;
  std::uint32_t end_;
  std::vector<Repetition> open_;
};

}  // namespace sd
