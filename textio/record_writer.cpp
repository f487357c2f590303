#include "textio/record_writer.h"

#include <string>

#include "textio/numeric_field.h"
#include "textio/units.h"

namespace sd {

namespace {

class Statement {
 public:
  Statement(const Layout& layout, std::span<const Item> items, RecordSink deliver, void* context)
      : layout_(layout), items_(items), deliver_(deliver), context_(context) {
    record().clear();
  }

  // Checks that every item suits the field that takes it, before anything is written.
  bool items_fit() const {
    std::size_t next = 0;
    return check(0, static_cast<std::uint32_t>(layout_.elements().size()), next);
  }

  void run() {
    walk(0, static_cast<std::uint32_t>(layout_.elements().size()));
    // Blanks from a skip never end a record.
    if (prompt_) {
      if (!record().empty()) deliver_(context_, record());
    } else {
      record() += "\r\n";
      deliver_(context_, record());
    }
    record().clear();
  }

 private:
  // One buffer for every statement of the run, so that writing costs no allocation.
  static std::string& record() {
    static std::string buffer;
    return buffer;
  }

  void flush_blanks() {
    record().append(pending_, ' ');
    pending_ = 0;
  }

  bool check(std::uint32_t first, std::uint32_t end, std::size_t& next) const {
    const auto& elements = layout_.elements();
    for (std::uint32_t index = first; index < end; ++index) {
      const LayoutElement& e = elements[index];
      Item::Kind wanted;
      switch (e.kind) {
        case LayoutElement::Kind::integer_field: wanted = Item::Kind::integer; break;
        case LayoutElement::Kind::fixed_field: wanted = Item::Kind::real; break;
        case LayoutElement::Kind::text_field: wanted = Item::Kind::text; break;
        case LayoutElement::Kind::group:
          for (std::uint32_t r = 0; r < e.repeat; ++r)
            if (!check(index + 1, e.size, next)) return false;
          if (next >= items_.size()) return true;
          index = e.size - 1;
          continue;
        default: continue;
      }
      for (std::uint32_t r = 0; r < e.repeat; ++r) {
        if (next >= items_.size()) return true;
        if (items_[next++].kind != wanted) return false;
      }
    }
    return true;
  }

  // Writes the elements [first, end); false once a field finds no item left.
  bool walk(std::uint32_t first, std::uint32_t end) {
    const auto& elements = layout_.elements();
    std::string_view text = layout_.literals();
    for (std::uint32_t index = first; index < end; ++index) {
      const LayoutElement& e = elements[index];
      switch (e.kind) {
        case LayoutElement::Kind::literal:
          flush_blanks();
          record().append(text.substr(e.first, e.size));
          break;
        case LayoutElement::Kind::blanks: pending_ += e.width; break;
        case LayoutElement::Kind::record_break:
          pending_ = 0;
          record() += "\r\n";
          deliver_(context_, record());
          record().clear();
          break;
        case LayoutElement::Kind::prompt: prompt_ = true; break;
        case LayoutElement::Kind::group:
          for (std::uint32_t r = 0; r < e.repeat; ++r)
            if (!walk(index + 1, e.size)) return false;
          index = e.size - 1;
          break;
        default:
          for (std::uint32_t r = 0; r < e.repeat; ++r) {
            if (next_ >= items_.size()) return false;
            flush_blanks();
            field(e, items_[next_++]);
          }
          break;
      }
    }
    return true;
  }

  void field(const LayoutElement& e, const Item& item) {
    char digits[64];
    int width = static_cast<int>(e.width);
    switch (e.kind) {
      case LayoutElement::Kind::integer_field:
        edit_integer(item.integer, width, digits);
        record().append(digits, e.width);
        break;
      case LayoutElement::Kind::fixed_field:
        edit_fixed(item.real, width, static_cast<int>(e.decimals), digits);
        record().append(digits, e.width);
        break;
      default:
        if (e.width == 0 || item.text.size() >= e.width) {
          record().append(e.width == 0 ? item.text : item.text.substr(0, e.width));
        } else {
          record().append(e.width - item.text.size(), ' ');
          record().append(item.text);
        }
        break;
    }
  }

  const Layout& layout_;
  std::span<const Item> items_;
  RecordSink deliver_;
  void* context_;
  std::size_t next_ = 0;
  std::size_t pending_ = 0;
  bool prompt_ = false;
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
  Statement statement(layout, items, deliver, context);
  if (!statement.items_fit()) {
    fault = "an item does not suit its field";
    return false;
  }
  statement.run();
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
