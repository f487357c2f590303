#include "textio/record_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "textio/numeric_field.h"
#include "textio/units.h"

namespace sd {

namespace {

// The records of one statement. One buffer serves every statement of the
// run, so that writing costs no allocation once it has grown to the longest
// statement.
class RecordBuffer {
 public:
  static RecordBuffer& shared() {
    static RecordBuffer buffer;
    return buffer;
  }

  char* begin() { return bytes_.data(); }
  char* limit() { return bytes_.data() + bytes_.size(); }

  // Makes room for n bytes after `at`, which points into the buffer; returns
  // where `at` now is.
  char* grow(char* at, std::size_t n) {
    std::size_t used = static_cast<std::size_t>(at - bytes_.data());
    bytes_.resize(std::max(bytes_.size() * 2, used + n));
    return bytes_.data() + used;
  }

  // The records of a statement: where each ends, and where its bytes end.
  void start() { ends_.clear(); }
  void end_record(const char* at) { ends_.push_back(static_cast<std::size_t>(at - bytes_.data())); }

  // Each ended record in order, then the bytes after the last one up to
  // `end` when `with_open` (a prompt's open record).
  void deliver(const char* end, bool with_open, RecordSink sink, void* context) const {
    std::size_t start = 0;
    for (std::size_t record_end : ends_) {
      sink(context, std::string_view(bytes_.data() + start, record_end - start));
      start = record_end;
    }
    std::size_t used = static_cast<std::size_t>(end - bytes_.data());
    if (with_open && used > start) sink(context, std::string_view(bytes_.data() + start, used - start));
  }

  // The groups open during a walk.
  struct Frame {
    std::uint32_t first;  // the group's first element
    std::uint32_t end;    // the end of the elements around the group
    std::uint32_t left;   // repetitions still to come
  };
  std::vector<Frame>& frames() { return frames_; }

 private:
  RecordBuffer() : bytes_(1024, '\0') {}

  std::string bytes_;
  std::vector<std::size_t> ends_;  // offsets one past each ended record
  std::vector<Frame> frames_;
};

// One call: the layout walked with its items into the shared buffer. The
// records are handed over only once the whole statement is made, so that an
// item that does not suit its field stops it with nothing handed over.
//
// The walk keeps the write position, the next item and the held-back blanks
// in local variables: bytes stored through a char pointer could otherwise
// change any member, and every member would be read again after each byte.
class Statement {
 public:
  Statement(const Layout& layout, std::span<const Item> items)
      : layout_(layout), items_(items), buffer_(RecordBuffer::shared()) {}

  // False when an item does not suit the field that takes it.
  bool run() {
    buffer_.start();
    char* p = buffer_.begin();
    char* limit = buffer_.limit();
    auto room = [&](std::size_t n) {
      if (static_cast<std::size_t>(limit - p) < n) {
        p = buffer_.grow(p, n);
        limit = buffer_.limit();
      }
    };
    const LayoutElement* elements = layout_.elements().data();
    const char* text = layout_.literals().data();
    const Item* item = items_.data();
    const Item* const last_item = item + items_.size();
    std::size_t pending = 0;  // blanks held back until more output follows
    // The next field's item when it suits the field, else null: no item left
    // ends the statement, an item of another kind fails it.
    auto take = [&](Item::Kind kind) -> const Item* {
      if (item == last_item) return nullptr;
      if (item->kind != kind) {
        misfit_ = true;
        return nullptr;
      }
      if (pending > 0) {
        room(pending);
        std::memset(p, ' ', pending);
        p += pending;
        pending = 0;
      }
      return item++;
    };

    std::vector<RecordBuffer::Frame>& frames = buffer_.frames();
    frames.clear();
    std::uint32_t index = 0;
    std::uint32_t end = static_cast<std::uint32_t>(layout_.elements().size());
    for (;;) {
      if (index == end) {
        if (frames.empty()) break;
        RecordBuffer::Frame& group = frames.back();
        if (--group.left > 0) {
          index = group.first;
        } else {
          end = group.end;
          frames.pop_back();
        }
        continue;
      }
      const LayoutElement& e = elements[index++];
      switch (e.kind) {
        case LayoutElement::Kind::literal:
          room(pending + e.size);
          std::memset(p, ' ', pending);
          p += pending;
          pending = 0;
          std::memcpy(p, text + e.first, e.size);
          p += e.size;
          continue;
        case LayoutElement::Kind::blanks: pending += e.width; continue;
        case LayoutElement::Kind::record_break:
          pending = 0;
          room(2);
          *p++ = '\r';
          *p++ = '\n';
          buffer_.end_record(p);
          continue;
        case LayoutElement::Kind::prompt: prompt_ = true; continue;
        case LayoutElement::Kind::group:
          frames.push_back({index, end, e.repeat});
          end = e.size;
          continue;
        case LayoutElement::Kind::integer_field:
          for (std::uint32_t r = 0; r < e.repeat; ++r) {
            const Item* next = take(Item::Kind::integer);
            if (next == nullptr) goto done;
            room(e.width);
            edit_integer(next->integer, static_cast<int>(e.width), p);
            p += e.width;
          }
          continue;
        case LayoutElement::Kind::fixed_field:
          for (std::uint32_t r = 0; r < e.repeat; ++r) {
            const Item* next = take(Item::Kind::real);
            if (next == nullptr) goto done;
            room(e.width);
            edit_fixed(next->real, static_cast<int>(e.width), static_cast<int>(e.decimals), p);
            p += e.width;
          }
          continue;
        case LayoutElement::Kind::text_field:
          for (std::uint32_t r = 0; r < e.repeat; ++r) {
            const Item* next = take(Item::Kind::text);
            if (next == nullptr) goto done;
            // All of the item without a width, else fitted to the width: cut
            // on the right or padded with blanks on the left.
            const std::string_view bytes = next->text;
            const std::size_t width = e.width == 0 ? bytes.size() : e.width;
            room(width);
            if (width == 1 && !bytes.empty()) {
              *p++ = bytes[0];  // a tab, a star, a bar byte: the most frequent field
            } else if (bytes.size() >= width) {
              if (width > 0) std::memcpy(p, bytes.data(), width);
              p += width;
            } else {
              std::memset(p, ' ', width - bytes.size());
              p += width - bytes.size();
              if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
              p += bytes.size();
            }
          }
          continue;
      }
    }
  done:
    if (misfit_) return false;
    // Blanks from a skip never end a record; a prompt leaves its record open.
    if (!prompt_) {
      room(2);
      *p++ = '\r';
      *p++ = '\n';
      buffer_.end_record(p);
    }
    end_ = p;
    return true;
  }

  void deliver(RecordSink sink, void* context) const { buffer_.deliver(end_, prompt_, sink, context); }

 private:
  const Layout& layout_;
  std::span<const Item> items_;
  RecordBuffer& buffer_;
  const char* end_ = nullptr;
  bool prompt_ = false;
  bool misfit_ = false;
};

struct UnitTarget {
  int unit;
  int statement_line;
};

void deliver_to_unit(void* context, std::string_view bytes) {
  auto* target = static_cast<UnitTarget*>(context);
  put_bytes(target->unit, bytes, target->statement_line);
}

}  // namespace

bool format_records(const Layout& layout, std::span<const Item> items, RecordSink deliver, void* context,
                    std::string_view& fault) {
  if (!layout.well_formed()) {
    fault = "malformed layout";
    return false;
  }
  Statement statement(layout, items);
  if (!statement.run()) {
    fault = "an item does not suit its field";
    return false;
  }
  statement.deliver(deliver, context);
  return true;
}

void write_record(int unit, const Layout& layout, std::span<const Item> items, int statement_line) {
  UnitTarget target{unit, statement_line};
  std::string_view fault;
  if (!format_records(layout, items, deliver_to_unit, &target, fault)) {
    // A fault of the program's own texts, never of its input.
    fail_run(statement_line, unit, layout.well_formed() ? std::string(fault) : layout.fault_report());
  }
}

}  // namespace sd
