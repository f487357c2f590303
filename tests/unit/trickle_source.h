// A byte source that hands its bytes out one at a time, each from a fresh
// window: every read crosses a window's end wherever it can.
#pragma once

#include <cstddef>
#include <string>

#include "platform/byte_source.h"

namespace sd {

class TrickleSource final : public ByteSource {
 public:
  // `data` must outlive the source.
  explicit TrickleSource(const std::string& data) : data_(data) {}

 protected:
  bool refill() override {
    if (next_ == data_.size()) return false;
    set_window(data_.data() + next_, data_.data() + next_ + 1);
    ++next_;
    return true;
  }

 private:
  const std::string& data_;
  std::size_t next_ = 0;
};

}  // namespace sd
