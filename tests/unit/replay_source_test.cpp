// A source read twice from one reading: what the first reader took is given
// again to the second, then the rest of the source, however the windows fall
// and wherever the first reader stopped; a refused read stays refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/replay_source.h"
#include "trickle_source.h"

namespace sd {
namespace {

std::string rest_of(ByteSource& source) {
  std::string bytes;
  for (int c = source.take(); c != ByteSource::kEnd; c = source.take()) bytes.push_back(static_cast<char>(c));
  return bytes;
}

// A source whose reads are refused after its bytes.
class RefusingSource final : public ByteSource {
 public:
  explicit RefusingSource(const std::string& data) : data_(data) {}

 protected:
  bool refill() override {
    if (given_) {
      set_refused(true);
      return false;
    }
    given_ = true;
    set_window(data_.data(), data_.data() + data_.size());
    return true;
  }

 private:
  const std::string& data_;
  bool given_ = false;
};

TEST(ReplaySource, TheSecondReaderGetsEveryByteFromTheStart) {
  const std::string data = "line 1\nline 2\r\n\xEF\xBC\x91,2\n";
  for (std::size_t first_taken = 0; first_taken <= data.size() + 1; ++first_taken) {
    for (bool trickle : {false, true}) {
      SCOPED_TRACE(std::to_string(first_taken) + (trickle ? " trickled" : " whole"));
      TrickleSource trickled(data);
      MemorySource whole(data.data(), data.size());
      ByteSource& inner = trickle ? static_cast<ByteSource&>(trickled) : whole;
      std::string kept;
      RecordingSource first(inner, kept, data.size());
      std::string seen;
      for (std::size_t i = 0; i < first_taken; ++i) {
        const int c = first.take();
        if (c == ByteSource::kEnd) break;
        seen.push_back(static_cast<char>(c));
      }
      EXPECT_EQ(seen, data.substr(0, first_taken));
      EXPECT_TRUE(data.starts_with(kept));
      ReplaySource second(std::move(kept), inner);
      second.count_line_ends();
      EXPECT_EQ(rest_of(second), data);
      EXPECT_EQ(second.line_ends_taken(), 3);
      EXPECT_FALSE(second.refused());
    }
  }
}

TEST(ReplaySource, ARefusedReadIsNoEnd) {
  const std::string data = "70\n80\n";
  RefusingSource inner(data);
  std::string kept;
  RecordingSource first(inner, kept, data.size());
  EXPECT_EQ(first.take(), '7');
  ReplaySource second(std::move(kept), inner);
  EXPECT_EQ(rest_of(second), data);
  EXPECT_TRUE(second.refused());

  RefusingSource refused_first(data);
  std::string all;
  RecordingSource reader(refused_first, all, data.size());
  EXPECT_EQ(rest_of(reader), data);
  EXPECT_TRUE(reader.refused());
}

// Past its bound a recording keeps nothing, and says so; the first reader
// still gets every byte.
TEST(ReplaySource, ARecordingPastItsBoundKeepsNothing) {
  const std::string data = "line 1\nline 2\nline 3\n";
  for (std::size_t bound : {std::size_t{0}, std::size_t{5}, data.size() - 1, data.size()}) {
    SCOPED_TRACE(bound);
    TrickleSource inner(data);
    std::string kept;
    RecordingSource reader(inner, kept, bound);
    EXPECT_EQ(rest_of(reader), data);
    EXPECT_EQ(reader.overflowed(), bound < data.size());
    EXPECT_EQ(kept, bound < data.size() ? "" : data);
  }
}

}  // namespace
}  // namespace sd
