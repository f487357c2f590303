// One output statement: a layout and its data items make one or more records
// on a unit, each ended by CR LF and handed to the unit whole.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "layout/record_layout.h"

namespace sd {

struct Item {
  enum class Kind : std::uint8_t { integer, real, text };
  Kind kind;
  std::int32_t integer = 0;
  float real = 0.0f;
  std::string_view text;
};

inline Item item(std::int32_t value) { return {Item::Kind::integer, value, 0.0f, {}}; }
inline Item item(float value) { return {Item::Kind::real, 0, value, {}}; }
inline Item item(std::string_view value) { return {Item::Kind::text, 0, 0.0f, value}; }

void write_record(int unit, LayoutView layout, std::span<const Item> items, int statement_number);
inline void write_record(int unit, LayoutView layout, std::initializer_list<Item> items, int statement_number) {
  write_record(unit, layout, std::span<const Item>(items.begin(), items.size()), statement_number);
}
inline void write_record(int unit, LayoutView layout, int statement_number) {
  write_record(unit, layout, std::span<const Item>(), statement_number);
}

// Where a writer's records go: a unit of the dialogue, or a file that the
// command-line mode writes (layout/record_sinks.h).
class RecordSink {
 public:
  // One finished record (or a prompt's open bytes) of statement `statement_number`.
  virtual void put(std::string_view bytes, int statement_number) = 0;
  // A layout that cannot be written: a fault of the program's own texts.
  virtual void fail(int statement_number, std::string_view message) = 0;

 protected:
  ~RecordSink() = default;
};

void write_record(RecordSink& sink, LayoutView layout, std::span<const Item> items, int statement_number);
inline void write_record(RecordSink& sink, LayoutView layout, std::initializer_list<Item> items,
                         int statement_number) {
  write_record(sink, layout, std::span<const Item>(items.begin(), items.size()), statement_number);
}
inline void write_record(RecordSink& sink, LayoutView layout, int statement_number) {
  write_record(sink, layout, std::span<const Item>(), statement_number);
}

// Builds records without handing them to a unit: each finished record and a
// prompt's open bytes go to `deliver`. write_record is this with put_bytes.
using RecordDelivery = void (*)(void* context, std::string_view bytes);
// Returns false, with nothing delivered, when the layout is malformed or an
// item does not suit its field; `fault` then says why.
bool format_records(LayoutView layout, std::span<const Item> items, RecordDelivery deliver, void* context,
                    std::string_view& fault);

}  // namespace sd
