// The values of the short data lines read so far, looked up by their bytes:
// a year's data file repeats the same few hundred lines ("72\r\n",
// "65.5\r\n"), and a line met again costs a look-up instead of a read. Only
// what a read of the same bytes gave is kept, so a look-up gives exactly
// what reading would.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace sd {

// The top bit of each byte of `word` that is an LF; exact (no carry crosses
// a byte).
[[gnu::always_inline]] inline std::uint64_t line_feed_bits_in(std::uint64_t word) {
  const std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0Au;  // an LF becomes zero
  return ~(((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | x) & 0x8080808080808080u;
}

class LineCache {
 public:
  // A line whose LF is among its first eight bytes: those bytes through the
  // LF, the ones after it cleared, and their number. No key (length 0) for
  // any other line.
  struct Key {
    std::uint64_t bytes = ~std::uint64_t{0};  // kept for no line: its top byte is no LF
    std::size_t length = 0;
  };

  // The key of the line at `at`, where eight bytes can be read.
  static Key key_at(const char* at) {
    if constexpr (std::endian::native != std::endian::little) {
      return {};
    } else {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, at, sizeof bytes);  // the first byte in the lowest eight bits
      const std::uint64_t line_feeds = line_feed_bits_in(bytes);
      if (line_feeds == 0) return {};
      // The bits up to the first LF's top bit, that bit included.
      return {bytes & (line_feeds ^ (line_feeds - 1)), static_cast<std::size_t>(std::countr_zero(line_feeds) >> 3) + 1};
    }
  }

  // Until the table is made nothing is kept or found, so that a short file,
  // which repeats few lines, sets up nothing.
  void make() {
    if (!keys_) {
      keys_ = std::make_unique<std::uint64_t[]>(kEntries);  // zero: no line, as every key holds an LF
      values_ = std::make_unique<float[]>(kEntries);
    }
  }

  // The table's entries, for a loop to hold in registers while it reads:
  // none before the table is made.
  class Entries {
   public:
    bool find(const Key& key, float& value) const {
      if (keys_ == nullptr) return false;
      const std::size_t entry = entry_of(key.bytes);
      if (keys_[entry] != key.bytes) return false;
      value = values_[entry];
      return true;
    }

    // The value read from the line of `key`, in place of the line kept in
    // its entry before.
    void keep(const Key& key, float value) const {
      if (keys_ == nullptr || key.length == 0) return;
      const std::size_t entry = entry_of(key.bytes);
      keys_[entry] = key.bytes;
      values_[entry] = value;
    }

   private:
    friend class LineCache;
    Entries(std::uint64_t* keys, float* values) : keys_(keys), values_(values) {}
    std::uint64_t* keys_;
    float* values_;
  };

  Entries entries() { return {keys_.get(), values_.get()}; }

 private:
  // 12 KB: room for the distinct lines of a year's scores to one decimal,
  // few enough to stay in the first-level cache beside the slots.
  static constexpr int kEntryBits = 10;
  static constexpr std::size_t kEntries = std::size_t{1} << kEntryBits;

  // Fibonacci hashing: the top bits of the product mix every byte of the line.
  static std::size_t entry_of(std::uint64_t bytes) {
    return static_cast<std::size_t>((bytes * 0x9E3779B97F4A7C15u) >> (64 - kEntryBits));
  }

  std::unique_ptr<std::uint64_t[]> keys_;
  std::unique_ptr<float[]> values_;
};

}  // namespace sd
