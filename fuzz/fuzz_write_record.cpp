// format_records with each of the program's layout strings and arbitrary
// items: integers, reals of any bit pattern and texts of any bytes.
//
// The expected bytes come from a model written here from the notation's
// rules: its own reading of the layout, its own walk with pending blanks and
// stopping fields, integers rendered with the standard library and fixed
// fields with the C library's exact decimal conversion. The records handed
// over must be exactly the model's, one record (or a prompt's bytes) per
// hand-over, and every numeric field exactly its width.
//
// Input: byte 0 picks the layout, byte 1 the number of items, byte 2 bit 0
// asks for items of any kind and up to three more than the layout has
// fields; the rest are the items' bytes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/report/program_layouts.h"
#include "encoding/cp932.h"
#include "layout/record_layout.h"
#include "layout/record_writer.h"

namespace {

using sd::operator""_sj;


[[noreturn]] void fail(std::string_view layout, const std::string& what) {
  std::fprintf(stderr, "layout %.*s: %s\n", static_cast<int>(layout.size()), layout.data(), what.c_str());
  std::abort();
}

// ---- The model's reading of a layout ----

struct Node {
  enum Kind { literal, blanks, record_break, prompt, field, group } kind = literal;
  std::string text;       // literal bytes
  std::size_t count = 0;  // blanks
  char letter = 0;        // field: 'i', 'f' or 'a'
  int width = 0;          // field; 0 for A without width
  int decimals = 0;
  std::size_t repeat = 1;  // field and group
  std::vector<Node> children;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::vector<Node> read() {
    skip();
    expect('(');
    std::vector<Node> nodes = list();
    skip();
    if (at_ != s_.size()) fail(s_, "model: text after the layout");
    return nodes;
  }

 private:
  void skip() {
    while (at_ < s_.size() && s_[at_] == ' ') ++at_;
  }
  void expect(char c) {
    if (at_ >= s_.size() || s_[at_] != c) fail(s_, std::string("model: expected ") + c);
    ++at_;
  }
  bool digit() const { return at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9'; }
  std::size_t number() {
    std::size_t n = 0;
    while (digit()) n = n * 10 + static_cast<std::size_t>(s_[at_++] - '0');
    return n;
  }

  // Elements up to and including the closing ')'.
  std::vector<Node> list() {
    std::vector<Node> nodes;
    for (;;) {
      skip();
      if (at_ >= s_.size()) fail(s_, "model: no closing ')'");
      const char c = s_[at_];
      if (c == ')') {
        ++at_;
        return nodes;
      }
      if (c == ',') {
        ++at_;
        continue;
      }
      Node node;
      if (c == '\'') {
        ++at_;
        for (;;) {
          if (at_ >= s_.size()) fail(s_, "model: open quote");
          if (s_[at_] == '\'') {
            if (at_ + 1 < s_.size() && s_[at_ + 1] == '\'') {
              node.text += '\'';
              at_ += 2;
              continue;
            }
            ++at_;
            break;
          }
          node.text += s_[at_++];
        }
      } else if (c == '/') {
        ++at_;
        node.kind = Node::record_break;
      } else if (c == '$') {
        ++at_;
        node.kind = Node::prompt;
      } else {
        const bool counted = digit();
        const std::size_t n = counted ? number() : 1;
        skip();
        if (at_ >= s_.size()) fail(s_, "model: element cut short");
        const char letter = static_cast<char>(s_[at_] | 0x20);
        ++at_;
        if (letter == 'h') {
          node.text = std::string(s_.substr(at_, n));
          at_ += n;
        } else if (letter == 'x') {
          node.kind = Node::blanks;
          node.count = n;
        } else if (c == '(' || letter == '(') {
          node.kind = Node::group;
          node.repeat = n;
          node.children = list();
        } else if (letter == 'i' || letter == 'f' || letter == 'a') {
          node.kind = Node::field;
          node.letter = letter;
          node.repeat = n;
          node.width = static_cast<int>(number());
          if (letter == 'f') {
            expect('.');
            node.decimals = static_cast<int>(number());
          }
        } else {
          fail(s_, "model: unknown element");
        }
      }
      nodes.push_back(std::move(node));
    }
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

// The field letters in the order the layout takes items.
void field_letters(const std::vector<Node>& nodes, std::string& out) {
  for (const Node& n : nodes) {
    for (std::size_t r = 0; r < n.repeat && (n.kind == Node::field || n.kind == Node::group); ++r) {
      if (n.kind == Node::field)
        out += n.letter;
      else
        field_letters(n.children, out);
    }
  }
}

// ---- The model's fields ----

std::string right_justified(const std::string& text, int w) {
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

std::string integer_field(std::int32_t value, int w) { return right_justified(std::to_string(value), w); }

std::string fixed_field(float value, int w, int d) {
  if (std::isnan(value)) return right_justified("NaN", w);
  const bool negative = std::signbit(value);
  const std::string sign = negative ? "-" : "";
  if (std::isinf(value)) return right_justified(sign + (w > (negative ? 8 : 7) ? "Infinity" : "Inf"), w);
  // The C library writes the exact binary value rounded to d places, ties to even.
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.*f", d, std::fabs(static_cast<double>(value)));
  std::string text = digits;
  std::string integer = d > 0 ? text.substr(0, text.find('.')) : text;
  const std::string fraction = d > 0 ? text.substr(text.find('.') + 1) : "";
  if (integer == "0") integer.clear();
  int blanks = w - static_cast<int>(sign.size() + integer.size() + 1 + fraction.size());
  if (blanks < 0) return std::string(static_cast<std::size_t>(w), '*');
  std::string zero;
  if (integer.empty() && blanks > 0) {
    zero = "0";
    --blanks;
  }
  return std::string(static_cast<std::size_t>(blanks), ' ') + sign + zero + integer + "." + fraction;
}

// ---- The model's walk ----

class Walk {
 public:
  Walk(std::string_view layout, std::span<const sd::Item> items) : layout_(layout), items_(items) {}

  std::vector<std::string> run(const std::vector<Node>& nodes) {
    elements(nodes);
    if (prompt_) {
      deliver();
    } else {
      record_ += "\r\n";
      deliver();
    }
    return delivered_;
  }

 private:
  void deliver() {
    if (!record_.empty()) delivered_.push_back(record_);
    record_.clear();
  }
  void put_pending() {
    record_.append(pending_, ' ');
    pending_ = 0;
  }

  // False once a field finds no item left: the statement stops there.
  bool elements(const std::vector<Node>& nodes) {
    for (const Node& n : nodes) {
      switch (n.kind) {
        case Node::literal:
          put_pending();
          record_ += n.text;
          break;
        case Node::blanks: pending_ += n.count; break;
        case Node::record_break:
          pending_ = 0;
          record_ += "\r\n";
          deliver();
          break;
        case Node::prompt: prompt_ = true; break;
        case Node::group:
          for (std::size_t r = 0; r < n.repeat; ++r)
            if (!elements(n.children)) return false;
          break;
        case Node::field:
          for (std::size_t r = 0; r < n.repeat; ++r) {
            if (next_ >= items_.size()) return false;
            put_pending();
            record_ += field(n, items_[next_++]);
          }
          break;
      }
    }
    return true;
  }

  std::string field(const Node& n, const sd::Item& item) {
    std::string text;
    switch (n.letter) {
      case 'i': text = integer_field(item.integer, n.width); break;
      case 'f': text = fixed_field(item.real, n.width, n.decimals); break;
      default: {
        const std::string bytes(item.text);
        if (n.width == 0) return bytes;
        const auto w = static_cast<std::size_t>(n.width);
        return bytes.size() >= w ? bytes.substr(0, w) : std::string(w - bytes.size(), ' ') + bytes;
      }
    }
    if (text.size() != static_cast<std::size_t>(n.width)) fail(layout_, "model: a numeric field of the wrong width");
    return text;
  }

  std::string_view layout_;
  std::span<const sd::Item> items_;
  std::size_t next_ = 0;
  std::size_t pending_ = 0;
  bool prompt_ = false;
  std::string record_;
  std::vector<std::string> delivered_;
};

// ---- Items from the input ----

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return w;
  }
  std::string_view text(std::size_t n) {
    n = std::min(n, size_ - at_);
    std::string_view t(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return t;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

sd::Item make_item(char letter, Bytes& in) {
  switch (letter) {
    case 'i': return sd::item(static_cast<std::int32_t>(in.word()));
    case 'f': {
      const std::uint32_t bits = in.word();
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return sd::item(value);
    }
    default: {
      // Mostly one byte, as the program passes; sometimes none or several,
      // and now and then longer than any record of the program.
      const std::uint8_t length = in.byte();
      const std::size_t n = length < 0xC0 ? 1 : length < 0xF0 ? length - 0xC0u : (length - 0xEFu) * 256;
      return sd::item(in.text(n));
    }
  }
}

void collect(void* context, std::string_view bytes) {
  static_cast<std::vector<std::string>*>(context)->emplace_back(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  // Every layout of the program, from its table of layouts.
  static const std::span<const sd::ProgramLayout> program_layouts = sd::program_layouts();
  static const std::vector<sd::Layout> layouts = [] {
    std::vector<sd::Layout> all;
    for (const sd::ProgramLayout& entry : program_layouts) all.emplace_back(entry.text);
    return all;
  }();
  const std::size_t chosen = in.byte() % program_layouts.size();
  const std::string_view text = program_layouts[chosen].text;
  const sd::Layout& layout = layouts[chosen];
  if (!layout.well_formed()) fail(text, "the program's layout is malformed: " + layout.fault_report());

  const std::vector<Node> nodes = Reader(text).read();
  std::string letters;
  field_letters(nodes, letters);

  const std::uint8_t count_byte = in.byte();
  const bool any_kind = (in.byte() & 1) != 0;
  const std::size_t count = count_byte % (letters.size() + (any_kind ? 4 : 1));
  std::vector<sd::Item> items;
  bool kinds_match = true;
  for (std::size_t i = 0; i < count; ++i) {
    char letter = i < letters.size() ? letters[i] : 'a';
    if (any_kind) {
      const char any = "ifa"[in.byte() % 3];
      if (i < letters.size() && any != letter) kinds_match = false;
      letter = any;
    }
    items.push_back(make_item(letter, in));
  }

  std::vector<std::string> got;
  std::string_view fault;
  const bool written = sd::format_records(layout, items, collect, &got, fault);
  if (!written) {
    if (kinds_match) fail(text, "items that suit their fields were refused: " + std::string(fault));
    if (!got.empty()) fail(text, "a refused statement handed bytes over");
    return 0;
  }
  if (!kinds_match) return 0;  // what such a statement writes is not fixed

  // Items beyond the layout's fields are never taken.
  const std::span<const sd::Item> taken(items.data(), std::min(items.size(), letters.size()));
  const std::vector<std::string> want = Walk(text, taken).run(nodes);
  std::erase_if(got, [](const std::string& s) { return s.empty(); });
  if (got.size() != want.size())
    fail(text, "handed over " + std::to_string(got.size()) + " pieces, expected " + std::to_string(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (got[i] != want[i]) fail(text, "piece " + std::to_string(i + 1) + " is \"" + got[i] + "\", expected \"" + want[i] + "\"");
  }
  // Every piece but a prompt's last is a record: it ends with the record end.
  for (std::size_t i = 0; i < got.size(); ++i) {
    const bool prompt_tail = i + 1 == got.size() && text.find('$') != std::string_view::npos;
    if (!prompt_tail && !got[i].ends_with("\r\n")) fail(text, "a record without its record end");
  }
  return 0;
}
