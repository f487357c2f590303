#include "textio/record_layout.h"

namespace sd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

Layout::Layout(std::string_view text) : text_(text) {
  std::size_t at = 0;
  while (at < text_.size() && text_[at] == ' ') ++at;
  if (at == text_.size() || text_[at] != '(') {
    fail(at, "a layout opens with '('");
    return;
  }
  ++at;
  parse_list(at);
  if (!well_formed()) return;
  while (at < text_.size() && text_[at] == ' ') ++at;
  if (at != text_.size()) {
    fail(at, "text after the closing ')'");
    return;
  }
  std::vector<LayoutElement> flat;
  spelled_out_ = spell_out(0, static_cast<std::uint32_t>(elements_.size()), flat);
  if (spelled_out_) elements_ = std::move(flat);
  memories_.resize(elements_.size());
}

// Appends the elements [first, end) to `out` with every group repeated in
// place, every repeated field written out as fields taken once, a literal
// joined to a literal before it, and a blank skip before a literal made part
// of it (blanks before a literal are always written), so that the output
// stays the same with fewer and simpler steps. False once `out` would hold
// more than kMostSpelledOut elements.
bool Layout::spell_out(std::uint32_t first, std::uint32_t end, std::vector<LayoutElement>& out) {
  for (std::uint32_t index = first; index < end; ++index) {
    const LayoutElement& e = elements_[index];
    if (e.kind == LayoutElement::Kind::group) {
      for (std::uint32_t r = 0; r < e.repeat; ++r)
        if (!spell_out(index + 1, e.size, out)) return false;
      index = e.size - 1;
      continue;
    }
    if (e.kind == LayoutElement::Kind::literal && !out.empty() && join(out.back(), e)) {
      // The literal may now join a literal before the blank skip.
      if (out.size() >= 2 && join(out[out.size() - 2], out.back())) out.pop_back();
      continue;
    }
    // A repeated field becomes that many fields taken once.
    const bool field = e.kind == LayoutElement::Kind::integer_field || e.kind == LayoutElement::Kind::fixed_field ||
                       e.kind == LayoutElement::Kind::text_field;
    const std::uint32_t copies = field ? e.repeat : 1;
    if (copies > kMostSpelledOut - out.size()) return false;
    LayoutElement once = e;
    if (field) once.repeat = 1;
    if (e.kind == LayoutElement::Kind::text_field && e.width == 1) once.kind = LayoutElement::Kind::text_byte;
    out.insert(out.end(), copies, once);
  }
  return true;
}

// Makes `into` (a literal or a blank skip) a literal of its bytes followed by
// the literal `next`; false when it is neither, or the joined literal would
// be long.
bool Layout::join(LayoutElement& into, const LayoutElement& next) {
  constexpr std::size_t kLongestJoined = 4096;
  std::string bytes;
  if (into.kind == LayoutElement::Kind::literal) {
    bytes.assign(literals_, into.first, into.size);
  } else if (into.kind == LayoutElement::Kind::blanks) {
    bytes.assign(into.width, ' ');
  } else {
    return false;
  }
  if (next.kind != LayoutElement::Kind::literal || bytes.size() + next.size > kLongestJoined) return false;
  bytes.append(literals_, next.first, next.size);
  LayoutElement joined{LayoutElement::Kind::literal};
  joined.first = static_cast<std::uint32_t>(literals_.size());
  joined.size = static_cast<std::uint32_t>(bytes.size());
  literals_ += bytes;
  into = joined;
  return true;
}


void Layout::fail(std::size_t at, std::string_view what) {
  if (!fault_.empty()) return;
  fault_ = std::string(what);
  fault_at_ = at;
}

std::string Layout::fault_report() const {
  std::string report = "Malformed layout: " + fault_ + ": ";
  report += text_.substr(0, fault_at_);
  report += ">>>";
  report += text_.substr(fault_at_);
  return report;
}

// Parses elements up to the matching ')', which it consumes; returns the
// index one past the last element added.
std::uint32_t Layout::parse_list(std::size_t& at) {
  auto skip_blanks = [&] {
    while (at < text_.size() && text_[at] == ' ') ++at;
  };
  auto number = [&](std::uint32_t& out) {
    std::uint64_t value = 0;
    std::size_t start = at;
    while (at < text_.size() && is_digit(text_[at])) {
      value = value * 10 + static_cast<std::uint64_t>(text_[at] - '0');
      if (value > 1'000'000) {
        fail(start, "number too large");
        return false;
      }
      ++at;
      // Blanks may stand between the parts of an element.
      skip_blanks();
    }
    out = static_cast<std::uint32_t>(value);
    return at > start;
  };
  auto add = [&](LayoutElement element) { elements_.push_back(element); };

  bool separated = true;  // a comma, the start, or an element that needs none
  for (;;) {
    skip_blanks();
    if (at >= text_.size()) {
      fail(at, "missing ')'");
      return static_cast<std::uint32_t>(elements_.size());
    }
    char c = text_[at];
    if (c == ')') {
      ++at;
      return static_cast<std::uint32_t>(elements_.size());
    }
    if (c == ',') {
      ++at;
      separated = true;
      continue;
    }
    if (c == '/') {
      ++at;
      add({LayoutElement::Kind::record_break});
      separated = true;
      continue;
    }
    if (!separated) {
      fail(at, "',' expected");
      return 0;
    }
    if (c == '$') {
      ++at;
      add({LayoutElement::Kind::prompt});
      separated = false;
      continue;
    }
    if (c == '\'') {
      std::size_t start = ++at;
      while (at < text_.size() && text_[at] != '\'') ++at;
      if (at >= text_.size()) {
        fail(start - 1, "unclosed quoted literal");
        return 0;
      }
      LayoutElement e{LayoutElement::Kind::literal};
      e.first = static_cast<std::uint32_t>(literals_.size());
      literals_.append(text_.substr(start, at - start));
      // Two apostrophes in a row stand for one apostrophe byte.
      while (at + 1 < text_.size() && text_[at + 1] == '\'') {
        start = at + 1;
        at = start + 1;
        while (at < text_.size() && text_[at] != '\'') ++at;
        if (at >= text_.size()) {
          fail(start - 1, "unclosed quoted literal");
          return 0;
        }
        literals_.append(text_.substr(start, at - start));
      }
      e.size = static_cast<std::uint32_t>(literals_.size() - e.first);
      add(e);
      ++at;
      separated = true;  // a comma may be left out after a quoted literal
      continue;
    }
    std::size_t element_start = at;
    std::uint32_t count = 0;
    bool has_count = number(count);
    if (!well_formed()) return 0;
    if (at >= text_.size()) {
      fail(at, "missing ')'");
      return 0;
    }
    char letter = lower(text_[at]);
    LayoutElement e{LayoutElement::Kind::literal};
    if (has_count && count == 0) {
      fail(element_start, "a count of 0");
      return 0;
    }
    e.repeat = has_count ? count : 1;
    if (letter == 'h') {
      if (!has_count) {
        fail(at, "H needs a count");
        return 0;
      }
      ++at;
      if (text_.size() - at < count) {
        fail(element_start, "counted literal runs past the end");
        return 0;
      }
      e.repeat = 1;
      e.first = static_cast<std::uint32_t>(literals_.size());
      e.size = count;
      literals_.append(text_.substr(at, count));
      at += count;
    } else if (letter == 'x') {
      if (!has_count) {
        fail(at, "X needs a count");
        return 0;
      }
      ++at;
      e.kind = LayoutElement::Kind::blanks;
      e.repeat = 1;
      e.width = count;
    } else if (letter == 'i' || letter == 'f' || letter == 'a') {
      ++at;
      skip_blanks();
      std::uint32_t width = 0;
      bool has_width = number(width);
      if (!well_formed()) return 0;
      e.width = width;
      if (letter == 'a') {
        e.kind = LayoutElement::Kind::text_field;
        if (has_width && width == 0) {
          fail(element_start, "A with width 0");
          return 0;
        }
      } else if (!has_width || width == 0 || width > 64) {
        fail(element_start, "I and F need a width from 1 to 64");
        return 0;
      } else if (letter == 'i') {
        e.kind = LayoutElement::Kind::integer_field;
      } else {
        e.kind = LayoutElement::Kind::fixed_field;
        if (at >= text_.size() || text_[at] != '.') {
          fail(at, "F needs '.' and decimals");
          return 0;
        }
        ++at;
        skip_blanks();
        std::uint32_t decimals = 0;
        if (!number(decimals) || decimals >= width) {
          if (well_formed()) fail(at, "F needs decimals below its width");
          return 0;
        }
        e.decimals = decimals;
      }
    } else if (letter == '(') {
      ++at;
      e.kind = LayoutElement::Kind::group;
      std::size_t index = elements_.size();
      add(e);
      std::uint32_t end = parse_list(at);
      if (!well_formed()) return 0;
      elements_[index].first = static_cast<std::uint32_t>(index + 1);
      elements_[index].size = end;
      separated = false;
      continue;
    } else {
      fail(at, "unknown element");
      return 0;
    }
    add(e);
    separated = false;
  }
}

}  // namespace sd
