// The input side of a unit: bytes fetched ahead from the system and handed
// to the readers one at a time. Bytes left when one read stops are the first
// bytes of the next.
#pragma once

#include <cstddef>
#include <cstring>

namespace sd {

class ByteSource {
 public:
  static constexpr int kEnd = -1;  // the end of the input

  virtual ~ByteSource() = default;

  // The next byte (0 to 255), or kEnd. A refused system read counts as the end.
  int take() {
    if (next_ == limit_ && !refill()) return kEnd;
    return static_cast<unsigned char>(*next_++);
  }

  // Hands the byte just taken back, so the next take gives it again. Only
  // right after a take that gave a byte.
  void untake() { --next_; }

  // Takes bytes through the next `byte`, searching each window in one go;
  // false when the input ends first (everything is then taken).
  bool skip_through(char byte) {
    for (;;) {
      if (next_ == limit_ && !refill()) return false;
      const void* found = std::memchr(next_, byte, static_cast<std::size_t>(limit_ - next_));
      if (found != nullptr) {
        next_ = static_cast<const char*>(found) + 1;
        return true;
      }
      next_ = limit_;
    }
  }

  // True when the last end of input came from a refused read, not a real end.
  bool refused() const { return refused_; }

 protected:
  // Points the source at fresh bytes; false at the end of the input.
  virtual bool refill() = 0;
  void set_window(const char* first, const char* last) {
    next_ = first;
    limit_ = last;
  }
  void set_refused(bool refused) { refused_ = refused; }

 private:
  const char* next_ = nullptr;
  const char* limit_ = nullptr;
  bool refused_ = false;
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
