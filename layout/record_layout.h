// A layout string taken apart once into the elements that write a record:
// literals, blank skips, record breaks, the prompt mark, I, F and A fields
// and repeated groups. A layout is the parsed description alone: once made it
// never changes, so one layout may serve any number of statements. The
// program's own layouts are made while it is compiled (fixed_layout), so
// that a run spends nothing on them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_elements.h"
#include "layout/layout_parser.h"

namespace sd {

// What a statement needs of a layout, wherever it is kept. It refers to the
// layout it was taken from, which must outlive it.
struct LayoutView {
  std::span<const LayoutElement> elements;
  std::string_view literals;
  bool spelled_out = false;
  std::string_view fault_report;  // empty for a well-formed layout

  constexpr bool well_formed() const { return fault_report.empty(); }
};

class Layout {
 public:
  // Parses `text`; the layout keeps nothing of it but what it needs.
  constexpr explicit Layout(std::string_view text) {
    // Room for what most layouts take, so that the parts are not moved as
    // they grow.
    literals_.reserve(text.size());
    elements_.reserve(16);
    layout_parsing::LayoutParser parser(text, literals_, elements_);
    if (!parser.layout()) {
      fault_report_ = layout_parsing::marked_fault(parser.fault(), text);
      literals_.clear();
      elements_.clear();
      return;
    }
    std::vector<LayoutElement> spelled;
    spelled.reserve(elements_.size() * 2 < kMostSpelledOut ? elements_.size() * 2 : kMostSpelledOut);
    spelled_out_ = layout_parsing::LayoutSpeller(elements_, literals_).spell(spelled);
    if (spelled_out_) elements_ = std::move(spelled);
  }

  // The bytes of every literal, one after another.
  constexpr std::string_view literals() const { return {literals_.data(), literals_.size()}; }
  // The elements in order, a group being followed by its own. After parsing,
  // groups and repeated fields are spelled out and neighbouring literals (with
  // the blank skips before them) joined, as long as that takes no more than
  // kMostSpelledOut elements: then spelled_out() is true, no group is left and
  // every field is taken once.
  constexpr std::span<const LayoutElement> elements() const { return elements_; }
  static constexpr std::size_t kMostSpelledOut = layout_parsing::kMostSpelledOut;
  constexpr bool spelled_out() const { return spelled_out_; }
  constexpr bool well_formed() const { return fault_report_.empty(); }

  // For a malformed layout: what is wrong, and the layout with the faulty byte marked.
  std::string fault_report() const { return {fault_report_.begin(), fault_report_.end()}; }

  constexpr operator LayoutView() const {
    return {elements_, literals(), spelled_out_, {fault_report_.data(), fault_report_.size()}};
  }

 private:
  std::vector<char> literals_;
  std::vector<LayoutElement> elements_;
  bool spelled_out_ = false;
  std::vector<char> fault_report_;
};

// A well-formed layout made while the program is compiled, kept in arrays of
// just its size.
template <std::size_t Elements, std::size_t Bytes>
struct FixedLayout {
  std::array<LayoutElement, Elements> elements{};
  std::array<char, Bytes> literals{};
  bool spelled_out = false;

  constexpr operator LayoutView() const { return {elements, {literals.data(), Bytes}, spelled_out, {}}; }
};

template <const std::string_view& text>
consteval auto make_fixed_layout() {
  static_assert(Layout(text).well_formed(), "a malformed layout");
  constexpr std::size_t elements = Layout(text).elements().size();
  constexpr std::size_t bytes = Layout(text).literals().size();
  FixedLayout<elements, bytes> fixed;
  const Layout layout(text);
  for (std::size_t k = 0; k < elements; ++k) fixed.elements[k] = layout.elements()[k];
  for (std::size_t k = 0; k < bytes; ++k) fixed.literals[k] = layout.literals()[k];
  fixed.spelled_out = layout.spelled_out();
  return fixed;
}

// The layout of `text`, made once while the program is compiled.
template <const std::string_view& text>
inline constexpr auto fixed_layout = make_fixed_layout<text>();

}  // namespace sd
