// The start of a source read twice while the system reads it once: a first
// reader takes bytes through a RecordingSource, which keeps them, and a
// second reader is given them again by a ReplaySource, then the rest of the
// source. The memory is that of the bytes the first reader took, up to a
// bound: past it nothing is kept, and the source must be read again.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/byte_source.h"

namespace sd {

namespace replay_detail {

// Takes the bytes `source` holds ahead, fetching them first when it holds
// none; false at its end. They stay valid until the source is read again.
inline bool take_window(ByteSource& source, const char*& first, const char*& last) {
  if (source.ahead_first() == source.ahead_last()) {
    if (source.take() == ByteSource::kEnd) return false;
    source.untake();
  }
  first = source.ahead_first();
  last = source.ahead_last();
  source.take_ahead(static_cast<std::size_t>(last - first));
  return true;
}

}  // namespace replay_detail

// The bytes of `inner`, each also appended to `kept` as it is fetched, as
// long as `kept` stays within `most_kept` bytes; once the first reader has
// taken more, `kept` is emptied and stays empty (overflowed()).
class RecordingSource final : public ByteSource {
 public:
  RecordingSource(ByteSource& inner, std::string& kept, std::size_t most_kept)
      : inner_(inner), kept_(kept), most_kept_(most_kept) {}

  bool overflowed() const { return overflowed_; }

 protected:
  bool refill() override {
    const char* first = nullptr;
    const char* last = nullptr;
    if (!replay_detail::take_window(inner_, first, last)) {
      set_refused(inner_.refused());
      return false;
    }
    const auto size = static_cast<std::size_t>(last - first);
    if (!overflowed_ && size > most_kept_ - kept_.size()) {
      overflowed_ = true;
      std::string().swap(kept_);
    }
    if (!overflowed_) kept_.append(first, size);
    set_window(first, last);
    return true;
  }

 private:
  ByteSource& inner_;
  std::string& kept_;
  std::size_t most_kept_;
  bool overflowed_ = false;
};

// The `kept` bytes, then the rest of `inner`: the source from its start
// again when `kept` is all that was taken from it.
class ReplaySource final : public ByteSource {
 public:
  ReplaySource(std::string kept, ByteSource& inner) : kept_(std::move(kept)), inner_(inner) {}

 protected:
  bool refill() override {
    if (!replayed_) {
      replayed_ = true;
      if (!kept_.empty()) {
        set_window(kept_.data(), kept_.data() + kept_.size());
        return true;
      }
    }
    // The kept bytes are all taken: their memory goes before the rest is read.
    std::string().swap(kept_);
    const char* first = nullptr;
    const char* last = nullptr;
    if (!replay_detail::take_window(inner_, first, last)) {
      set_refused(inner_.refused());
      return false;
    }
    set_window(first, last);
    return true;
  }

 private:
  std::string kept_;
  ByteSource& inner_;
  bool replayed_ = false;
};

}  // namespace sd
