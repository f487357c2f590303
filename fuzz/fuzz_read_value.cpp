// read_value over arbitrary bytes until the end of the file.
//
// The bytes are fed one per refill, so the source knows exactly how many the
// reader has taken. Every call must end in one of the three outcomes, take at
// least one byte unless it finds the end of the file, and the end of the file
// must come only once every byte has been taken. The same bytes fed all at
// once must give the same outcomes and the same slot values. A line that
// holds nothing but a plain number must give the correctly rounded value.
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/byte_source.h"
#include "input/data_line_reader.h"

namespace {

[[noreturn]] void fail(const char* what, std::size_t call) {
  std::fprintf(stderr, "read_value, call %zu: %s\n", call, what);
  std::abort();
}

// One byte per refill: every successful refill is one byte taken.
class CountingSource final : public sd::ByteSource {
 public:
  CountingSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t taken() const { return given_; }
  bool ended() const { return ended_; }

 protected:
  bool refill() override {
    if (given_ == size_) {
      ended_ = true;
      return false;
    }
    const char* next = reinterpret_cast<const char*>(data_ + given_);
    ++given_;
    set_window(next, next + 1);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t given_ = 0;
  bool ended_ = false;
};

struct Step {
  sd::ReadOutcome outcome;
  std::uint32_t slot_bits;
};

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The text of a line that holds only blanks, an optionally signed decimal
// number with an optional exponent (any exponent letter) and blanks, ended
// by LF or CR LF, turned into the form the C library reads; empty otherwise.
std::string plain_number(const std::uint8_t* line, std::size_t size) {
  std::size_t at = 0;
  auto blanks = [&] {
    while (at < size && (line[at] == ' ' || line[at] == '\t')) ++at;
  };
  std::string text;
  blanks();
  if (at < size && (line[at] == '+' || line[at] == '-')) text += static_cast<char>(line[at++]);
  std::size_t digits = 0;
  while (at < size && is_digit(line[at])) text += static_cast<char>(line[at++]), ++digits;
  if (at < size && line[at] == '.') {
    text += line[at++];
    while (at < size && is_digit(line[at])) text += static_cast<char>(line[at++]), ++digits;
  }
  if (digits == 0) return {};
  if (at < size) {
    const std::uint8_t c = line[at] | 0x20;
    if (c == 'e' || c == 'd' || c == 'q') {
      ++at;
      text += 'e';
      if (at < size && (line[at] == '+' || line[at] == '-')) text += static_cast<char>(line[at++]);
      std::size_t exponent_digits = 0;
      // Long exponents are left out: the C library and the reader agree on
      // them, but this model would need to saturate them.
      while (at < size && is_digit(line[at])) text += static_cast<char>(line[at++]), ++exponent_digits;
      if (exponent_digits == 0 || exponent_digits > 6) return {};
    }
  }
  blanks();
  if (at < size && line[at] == '\r') ++at;
  if (at + 1 != size || line[at] != '\n') return {};
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Step> steps;
  {
    CountingSource source(data, size);
    float slot = 0.0f;
    for (std::size_t call = 0;; ++call) {
      if (call > size) fail("more calls than bytes", call);
      const std::uint32_t before_bits = std::bit_cast<std::uint32_t>(slot);
      const std::size_t before = source.taken();
      const sd::ReadOutcome outcome = sd::read_value(source, slot);
      const std::size_t after = source.taken();
      const std::uint32_t after_bits = std::bit_cast<std::uint32_t>(slot);
      steps.push_back({outcome, after_bits});
      switch (outcome) {
        case sd::ReadOutcome::value:
        case sd::ReadOutcome::error:
          if (after == before) fail("no byte taken", call);
          break;
        case sd::ReadOutcome::end_of_file:
          if (after != size || !source.ended()) fail("end of file before every byte was taken", call);
          break;
        default: fail("not one of the three outcomes", call);
      }
      // A rejected line stores nothing, except the zero of a failed conversion.
      if (outcome == sd::ReadOutcome::error && after_bits != before_bits && after_bits != 0)
        fail("error changed the slot", call);
      if (outcome != sd::ReadOutcome::end_of_file) {
        const std::string text = plain_number(data + before, after - before);
        if (!text.empty()) {
          if (outcome != sd::ReadOutcome::value) fail("a plain number was rejected", call);
          errno = 0;
          const float expected = std::strtof(text.c_str(), nullptr);
          if (std::bit_cast<std::uint32_t>(expected) != after_bits) fail("a plain number read wrong", call);
        }
      }
      if (outcome == sd::ReadOutcome::end_of_file) break;
    }
  }
  {
    // All bytes in one piece: the same reads.
    sd::MemorySource source(reinterpret_cast<const char*>(data), size);
    float slot = 0.0f;
    for (std::size_t call = 0; call < steps.size(); ++call) {
      const sd::ReadOutcome outcome = sd::read_value(source, slot);
      if (outcome != steps[call].outcome || std::bit_cast<std::uint32_t>(slot) != steps[call].slot_bits)
        fail("reads depend on how the bytes arrive", call);
    }
  }
  return 0;
}
