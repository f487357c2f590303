#include "textio/record_writer.h"

#include <algorithm>
#include <bit>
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
  // `end`: the statement's last record, or a prompt's open record when there
  // are any.
  void deliver(const char* end, RecordSink sink, void* context) const {
    std::size_t start = 0;
    for (std::size_t record_end : ends_) {
      sink(context, std::string_view(bytes_.data() + start, record_end - start));
      start = record_end;
    }
    std::size_t used = static_cast<std::size_t>(end - bytes_.data());
    if (used > start) sink(context, std::string_view(bytes_.data() + start, used - start));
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
  bool run() { return layout_.spelled_out() ? walk<true>() : walk<false>(); }

  void deliver(RecordSink sink, void* context) const { buffer_.deliver(end_, sink, context); }

 private:
  // Walks the elements; with kSpelledOut, a layout without groups whose
  // fields are each taken once.
  template <bool kSpelledOut>
  bool walk() {
    RecordBuffer& buffer = buffer_;
    buffer.start();
    char* p = buffer.begin();
    char* limit = buffer.limit();
    const LayoutElement* const elements = layout_.elements().data();
    Layout::FieldMemory* const memories = layout_.field_memory();
    const char* const text = layout_.literals().data();
    const Item* item = items_.data();
    const Item* const last_item = item + items_.size();
    std::size_t pending = 0;  // blanks held back until more output follows
    bool misfit = false;
    bool prompt = false;
    std::uint32_t index = 0;
    std::uint32_t end = static_cast<std::uint32_t>(layout_.elements().size());
    std::vector<RecordBuffer::Frame>& frames = buffer.frames();
    if constexpr (!kSpelledOut) frames.clear();

// A field's item: none left ends the statement, one of another kind fails it.
#define SD_CHECK_ITEM(wanted)       \
  if (item == last_item) goto done; \
  if (item->kind != (wanted)) {     \
    misfit = true;                  \
    goto done;                      \
  }
// Room for the held-back blanks and n more bytes, then the blanks.
#define SD_ROOM_AFTER_BLANKS(n)                                   \
  if (static_cast<std::size_t>(limit - p) < pending + (n)) {      \
    p = buffer.grow(p, pending + (n));                            \
    limit = buffer.limit();                                       \
  }                                                               \
  if (pending > 0) {                                              \
    std::memset(p, ' ', pending);                                 \
    p += pending;                                                 \
    pending = 0;                                                  \
  }

    for (;;) {
      if (index == end) {
        if constexpr (!kSpelledOut) {
          if (!frames.empty()) {
            RecordBuffer::Frame& group = frames.back();
            if (--group.left > 0) {
              index = group.first;
            } else {
              end = group.end;
              frames.pop_back();
            }
            continue;
          }
        }
        break;
      }
      const LayoutElement& e = elements[index++];
      const std::uint32_t repeat = kSpelledOut ? 1 : e.repeat;
      // Tested in the order of their frequency in the program's rows: a
      // chain of predictable branches costs less than one jump through a
      // table that every element takes.
      if (e.kind == LayoutElement::Kind::text_byte) {
        // A1 taken once: a tab, a star, a bar byte, the most frequent field.
        SD_CHECK_ITEM(Item::Kind::text)
        SD_ROOM_AFTER_BLANKS(1)
        const std::string_view bytes = (item++)->text;
        *p++ = bytes.empty() ? ' ' : bytes[0];
      } else if (e.kind == LayoutElement::Kind::text_field) {
        for (std::uint32_t r = 0; r < repeat; ++r) {
          SD_CHECK_ITEM(Item::Kind::text)
          const std::string_view bytes = (item++)->text;
          const std::size_t width = e.width == 0 ? bytes.size() : e.width;
          SD_ROOM_AFTER_BLANKS(width)
          if (width == 1 && !bytes.empty()) {
            *p++ = bytes[0];  // a tab, a star, a bar byte: the most frequent field
          } else if (bytes.size() >= width) {
            // All of the item without a width, else cut to the width ...
            if (width > 0) std::memcpy(p, bytes.data(), width);
            p += width;
          } else {
            // ... or padded with blanks on the left.
            std::memset(p, ' ', width - bytes.size());
            p += width - bytes.size();
            if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
            p += bytes.size();
          }
        }
      } else if (e.kind == LayoutElement::Kind::integer_field || e.kind == LayoutElement::Kind::fixed_field) {
        const bool integer = e.kind == LayoutElement::Kind::integer_field;
        Layout::FieldMemory& memory = memories[index - 1];
        for (std::uint32_t r = 0; r < repeat; ++r) {
          SD_CHECK_ITEM(integer ? Item::Kind::integer : Item::Kind::real)
          SD_ROOM_AFTER_BLANKS(Layout::kRememberedWidth + e.width)
          const Item& number = *item++;
          if (e.width > Layout::kRememberedWidth) {
            if (integer) {
              edit_integer(number.integer, static_cast<int>(e.width), p);
            } else {
              edit_fixed(number.real, static_cast<int>(e.width), static_cast<int>(e.decimals), p);
            }
          } else {
            const std::uint32_t bits =
                integer ? static_cast<std::uint32_t>(number.integer) : std::bit_cast<std::uint32_t>(number.real);
            if (!memory.set || memory.bits != bits) {
              if (integer) {
                edit_integer(number.integer, static_cast<int>(e.width), memory.bytes);
              } else {
                edit_fixed(number.real, static_cast<int>(e.width), static_cast<int>(e.decimals), memory.bytes);
              }
              memory.bits = bits;
              memory.set = true;
            }
            // All the remembered bytes in one fixed-size move; only the
            // field's own are kept.
            std::memcpy(p, memory.bytes, Layout::kRememberedWidth);
          }
          p += e.width;
        }
      } else if (e.kind == LayoutElement::Kind::literal) {
        SD_ROOM_AFTER_BLANKS(e.size)
        if (e.size == 1) {
          *p++ = text[e.first];  // "]", "|": no call for one byte
        } else {
          std::memcpy(p, text + e.first, e.size);
          p += e.size;
        }
      } else if (e.kind == LayoutElement::Kind::blanks) {
        pending += e.width;
      } else if (e.kind == LayoutElement::Kind::record_break) {
        pending = 0;
        if (limit - p < 2) {
          p = buffer.grow(p, 2);
          limit = buffer.limit();
        }
        *p++ = '\r';
        *p++ = '\n';
        buffer.end_record(p);
      } else if (e.kind == LayoutElement::Kind::prompt) {
        prompt = true;
      } else if constexpr (!kSpelledOut) {  // a group: its elements follow it
        frames.push_back({index, end, e.repeat});
        end = e.size;
      }
    }
#undef SD_CHECK_ITEM
#undef SD_ROOM_AFTER_BLANKS
  done:
    if (misfit) return false;
    // Blanks from a skip never end a record; a prompt leaves its record open.
    if (!prompt) {
      if (limit - p < 2) p = buffer.grow(p, 2);
      *p++ = '\r';
      *p++ = '\n';
    }
    end_ = p;
    return true;
  }

  const Layout& layout_;
  std::span<const Item> items_;
  RecordBuffer& buffer_;
  const char* end_ = nullptr;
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
