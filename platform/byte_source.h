// The input side of a unit: bytes fetched ahead from the system and handed
// to the readers one at a time. Bytes left when one read stops are the first
// bytes of the next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sd {

class ByteSource {
 public:
  static constexpr int kEnd = -1;  // the end of the input

  virtual ~ByteSource() = default;

  // The next byte (0 to 255), or kEnd. A refused system read counts as the end.
  int take() {
    if (next_ == limit_ && !next_window()) return kEnd;
    return static_cast<unsigned char>(*next_++);
  }

  // Hands the byte just taken back, so the next take gives it again. Only
  // right after a take that gave a byte.
  void untake() { --next_; }

  // Takes bytes through the next `byte`, searching each window in one go;
  // false when the input ends first (everything is then taken).
  bool skip_through(char byte) {
    for (;;) {
      if (next_ == limit_ && !next_window()) return false;
      const void* found = std::memchr(next_, byte, static_cast<std::size_t>(limit_ - next_));
      if (found != nullptr) {
        next_ = static_cast<const char*>(found) + 1;
        return true;
      }
      next_ = limit_;
    }
  }

  // The bytes fetched and not yet taken, for a reader that reads a short
  // line in one go when it lies whole in them; none when all are taken.
  const char* ahead_first() const { return next_; }
  const char* ahead_last() const { return limit_; }
  // Takes the first n of those bytes at once.
  void take_ahead(std::size_t n) { next_ += n; }
  // When every fetched byte is taken, fetches the next ones, as the next take
  // would; false at the end of the input.
  bool fetch_ahead() { return next_ != limit_ || next_window(); }

  // True when the last end of input came from a refused read, not a real end.
  bool refused() const { return refused_; }

  // Line ends are counted only on request, so that a reader that has no use
  // for line numbers pays nothing. The count starts at zero here.
  void count_line_ends() {
    counting_ = true;
    line_ends_ = 0;
    counted_ = next_;
  }

  // The LFs taken since count_line_ends(). Counted lazily, a window at a
  // time, so a call per read costs no more than a look at the bytes it took.
  std::int64_t line_ends_taken() {
    if (next_ > counted_) line_ends_ += std::count(counted_, next_, '\n');
    counted_ = std::max(counted_, next_);
    return line_ends_;
  }

  // True when the last byte taken was an LF (false before the first take).
  bool last_taken_was_line_end() const {
    return next_ != window_first_ ? next_[-1] == '\n' : last_of_earlier_windows_ == '\n';
  }

 protected:
  // Points the source at fresh bytes; false at the end of the input.
  virtual bool refill() = 0;
  void set_window(const char* first, const char* last) {
    next_ = first;
    limit_ = last;
    window_first_ = first;
    counted_ = first;
  }
  void set_refused(bool refused) { refused_ = refused; }

 private:
  // The window is used up: what the line counts need from it is kept before
  // refill() may reuse its memory. After the end of the input the window is
  // empty.
  bool next_window() {
    if (counting_ && limit_ > counted_) line_ends_ += std::count(counted_, limit_, '\n');
    if (limit_ != window_first_) last_of_earlier_windows_ = limit_[-1];
    if (refill()) return true;
    set_window(nullptr, nullptr);
    return false;
  }

  const char* next_ = nullptr;
  const char* limit_ = nullptr;
  bool refused_ = false;
  const char* window_first_ = nullptr;
  bool counting_ = false;
  const char* counted_ = nullptr;  // line ends before it are in line_ends_
  std::int64_t line_ends_ = 0;
  char last_of_earlier_windows_ = '\0';
};

// Bytes held in memory: for tests and in-process runs.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const char* data, std::size_t size) : data_(data), size_(size) {}

 protected:
  bool refill() override {
    if (done_ || size_ == 0) return false;
    done_ = true;
    set_window(data_, data_ + size_);
    return true;
  }

 private:
  const char* data_;
  std::size_t size_;
  bool done_ = false;
};

}  // namespace sd
