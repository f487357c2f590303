#include "layout/record_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "layout/numeric_field.h"
#include "layout/units.h"

namespace sd {

namespace {

using Kind = LayoutElement::Kind;

// The records of one statement. One buffer serves every statement of the
// run, so that writing costs no allocation once it has grown to the longest
// statement.
class RecordBuffer {
 public:
  char* limit() { return bytes_.data() + bytes_.size(); }

  // Makes room for n bytes after `at`, which points into the buffer; returns
  // where `at` now is.
  char* grow(char* at, std::size_t n) {
    std::size_t used = static_cast<std::size_t>(at - bytes_.data());
    bytes_.resize(std::max(bytes_.size() * 2, used + n));
    return bytes_.data() + used;
  }

  // The records of a statement: where each ends, and where its bytes end.
  // Returns where its bytes begin. The buffer is made for the first
  // statement, so that nothing needs making before the program starts.
  char* start() {
    ends_.clear();
    if (bytes_.empty()) bytes_.resize(1024);
    return bytes_.data();
  }
  void end_record(const char* at) { ends_.push_back(static_cast<std::size_t>(at - bytes_.data())); }

  // Each ended record in order, then the bytes after the last one up to
  // `end`: the statement's last record, or a prompt's open record when there
  // are any.
  void deliver(const char* end, RecordDelivery sink, void* context) const {
    std::size_t start = 0;
    for (std::size_t record_end : ends_) {
      sink(context, std::string_view(bytes_.data() + start, record_end - start));
      start = record_end;
    }
    std::size_t used = static_cast<std::size_t>(end - bytes_.data());
    if (used > start) sink(context, std::string_view(bytes_.data() + start, used - start));
  }

 private:
  std::vector<char> bytes_;
  std::vector<std::size_t> ends_;  // offsets one past each ended record
};

// What the writer keeps from one statement to the next.
struct Writer {
  RecordBuffer buffer;
};

// The one writer of the program, through which every record goes. Made
// before the program starts, so that a statement pays for no check of it.
constinit Writer program_writer;

// What carrying out an element comes to: the statement goes on, ends for
// want of an item, or fails on an item of the wrong kind.
enum class Step : std::uint8_t { go_on, no_item, misfit };

// One statement: the elements of a layout carried out with its items into the
// writer's buffer, one function per kind of element. The records are handed
// over only once the whole statement is made, so that an item that does not
// suit its field stops it with nothing handed over.
class Statement {
 public:
  Statement(Writer& writer, std::span<const Item> items)
      : buffer_(writer.buffer),
        at_(buffer_.start()),
        limit_(buffer_.limit()),
        next_item_(items.data()),
        last_item_(items.data() + items.size()) {}

  // One element taken once. Tested in the order of their frequency in the
  // program's rows: a chain of predictable branches costs less than one jump
  // through a table that every element takes. Made part of the loop that
  // calls it, so that the write position and the next item stay in
  // registers instead of being stored and loaded again for every element.
  [[gnu::always_inline]] Step carry_out(const LayoutElement& e, const char* literals) {
    if (e.kind == Kind::text_byte) return text_byte();
    if (e.kind == Kind::text_field) return text_field(e.width);
    if (e.kind == Kind::integer_field) return integer_field(e.width);
    if (e.kind == Kind::fixed_field) return fixed_field(e.width, e.decimals);
    if (e.kind == Kind::literal) {
      literal(literals + e.first, e.size);
    } else if (e.kind == Kind::blanks) {
      pending_ += e.width;
    } else if (e.kind == Kind::record_break) {
      record_break();
    } else if (e.kind == Kind::prompt) {
      prompt_ = true;
    }
    return Step::go_on;
  }

  // The end of the last record: blanks from a skip never end a record, and a
  // prompt leaves its record open.
  void finish() {
    if (prompt_) return;
    if (limit_ - at_ < 2) grow(2);
    *at_++ = '\r';
    *at_++ = '\n';
  }

  void deliver(RecordDelivery sink, void* context) const { buffer_.deliver(at_, sink, context); }

 private:
  // A1 taken once: a tab, a star, a bar byte, the most frequent field.
  Step text_byte() {
    const Item* text = nullptr;
    if (const Step step = take(Item::Kind::text, text); step != Step::go_on) return step;
    room_after_blanks(1);
    *at_++ = text->text.empty() ? ' ' : text->text[0];
    return Step::go_on;
  }

  // Aw, or A taking all of its item.
  Step text_field(std::uint32_t field_width) {
    const Item* text = nullptr;
    if (const Step step = take(Item::Kind::text, text); step != Step::go_on) return step;
    const std::string_view bytes = text->text;
    const std::size_t width = field_width == 0 ? bytes.size() : field_width;
    room_after_blanks(width);
    if (width == 1 && !bytes.empty()) {
      *at_++ = bytes[0];  // the tab of an A field without width: no call for one byte
    } else if (bytes.size() >= width) {
      // All of the item without a width, else cut to the width ...
      if (width > 0) std::memcpy(at_, bytes.data(), width);
      at_ += width;
    } else {
      // ... or padded with blanks on the left.
      std::memset(at_, ' ', width - bytes.size());
      at_ += width - bytes.size();
      if (!bytes.empty()) std::memcpy(at_, bytes.data(), bytes.size());
      at_ += bytes.size();
    }
    return Step::go_on;
  }

  Step integer_field(std::uint32_t width) {
    const Item* number = nullptr;
    if (const Step step = take(Item::Kind::integer, number); step != Step::go_on) return step;
    room_after_blanks(width);
    edit_integer(number->integer, static_cast<int>(width), at_);
    at_ += width;
    return Step::go_on;
  }

  Step fixed_field(std::uint32_t width, std::uint32_t decimals) {
    const Item* number = nullptr;
    if (const Step step = take(Item::Kind::real, number); step != Step::go_on) return step;
    room_after_blanks(width);
    edit_fixed(number->real, static_cast<int>(width), static_cast<int>(decimals), at_);
    at_ += width;
    return Step::go_on;
  }

  void literal(const char* bytes, std::size_t size) {
    room_after_blanks(size);
    if (size == 1) {
      *at_++ = *bytes;  // "]", "|": no call for one byte
    } else {
      std::memcpy(at_, bytes, size);
      at_ += size;
    }
  }

  void record_break() {
    pending_ = 0;
    if (limit_ - at_ < 2) grow(2);
    *at_++ = '\r';
    *at_++ = '\n';
    buffer_.end_record(at_);
  }

  // The next item, for a field that takes items of `kind`.
  Step take(Item::Kind kind, const Item*& taken) {
    if (next_item_ == last_item_) return Step::no_item;
    if (next_item_->kind != kind) return Step::misfit;
    taken = next_item_++;
    return Step::go_on;
  }

  // Room for the held-back blanks and n more bytes, then the blanks.
  void room_after_blanks(std::size_t n) {
    if (static_cast<std::size_t>(limit_ - at_) < pending_ + n) grow(pending_ + n);
    if (pending_ > 0) {
      std::memset(at_, ' ', pending_);
      at_ += pending_;
      pending_ = 0;
    }
  }

  void grow(std::size_t n) {
    at_ = buffer_.grow(at_, n);
    limit_ = buffer_.limit();
  }

  RecordBuffer& buffer_;
  char* at_;     // where the next byte goes
  char* limit_;  // the end of the buffer
  const Item* next_item_;
  const Item* const last_item_;
  std::size_t pending_ = 0;  // blanks held back until more output follows
  bool prompt_ = false;
};

// A spelled-out layout: its elements one after another.
Step carry_out_spelled_out(LayoutView layout, Statement& statement) {
  const char* const literals = layout.literals.data();
  for (const LayoutElement& element : layout.elements) {
    if (const Step step = statement.carry_out(element, literals); step != Step::go_on) return step;
  }
  return Step::go_on;
}

// Any other layout: groups repeated and fields taken as often as they repeat.
Step carry_out_with_groups(LayoutView layout, Statement& statement) {
  const char* const literals = layout.literals.data();
  ElementWalk walk(layout.elements);
  while (const LayoutElement* element = walk.next()) {
    for (std::uint32_t r = 0; r < element->repeat; ++r) {
      if (const Step step = statement.carry_out(*element, literals); step != Step::go_on) return step;
    }
  }
  return Step::go_on;
}

struct UnitTarget {
  int unit;
  int statement_number;
};

void deliver_to_unit(void* context, std::string_view bytes) {
  auto* target = static_cast<UnitTarget*>(context);
  put_bytes(target->unit, bytes, target->statement_number);
}

}  // namespace

bool format_records(LayoutView layout, std::span<const Item> items, RecordDelivery deliver, void* context,
                    std::string_view& fault) {
  if (!layout.well_formed()) {
    fault = "malformed layout";
    return false;
  }
  Statement statement(program_writer, items);
  const Step step = layout.spelled_out ? carry_out_spelled_out(layout, statement)
                                         : carry_out_with_groups(layout, statement);
  if (step == Step::misfit) {
    fault = "an item does not suit its field";
    return false;
  }
  statement.finish();
  statement.deliver(deliver, context);
  return true;
}

void write_record(RecordSink& sink, LayoutView layout, std::span<const Item> items, int statement_number) {
  struct Target {
    RecordSink& sink;
    int statement_number;
  } target{sink, statement_number};
  const RecordDelivery deliver = [](void* context, std::string_view bytes) {
    auto* t = static_cast<Target*>(context);
    t->sink.put(bytes, t->statement_number);
  };
  std::string_view fault;
  if (!format_records(layout, items, deliver, &target, fault))
    sink.fail(statement_number, layout.well_formed() ? std::string(fault) : std::string(layout.fault_report));
}

void write_record(int unit, LayoutView layout, std::span<const Item> items, int statement_number) {
  UnitTarget target{unit, statement_number};
  std::string_view fault;
  if (!format_records(layout, items, deliver_to_unit, &target, fault)) {
    // A fault of the program's own texts, never of its input.
    fail_run(statement_number, unit, layout.well_formed() ? std::string(fault) : std::string(layout.fault_report));
  }
}

}  // namespace sd
