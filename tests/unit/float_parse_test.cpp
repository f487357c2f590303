// Decimal to single precision against an independent collection of decimal
// strings with their correctly rounded results: every string is read as a
// data line, as is, with a minus sign, and inside a line with more fields.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <random>
#include <system_error>
#include <string>
#include <vector>

#include "input/data_line_reader.h"

namespace sd {
namespace {

struct Expected {
  std::string text;
  std::uint32_t bits;
  std::string where;  // file and line, for messages
};

// Each line: binary16, binary32, binary64 and binary128 bits in hex, then the
// string; the binary32 bits are characters 5 to 12, the string starts at 64.
std::vector<Expected> load_cases() {
  const std::string dir = std::string(SD_TESTDATA_DIR) + "/float-parse/";
  std::vector<Expected> cases;
  for (const char* name : {"freetype-2-7.txt", "google-wuffs.txt", "lemire-fast-float.txt",
                           "more-test-cases.txt", "tencent-rapidjson.txt"}) {
    std::ifstream in(dir + name);
    EXPECT_TRUE(in) << "cannot open " << dir + name;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() <= 64) continue;
      std::uint32_t bits = 0;
      const auto parsed = std::from_chars(line.data() + 5, line.data() + 13, bits, 16);
      EXPECT_EQ(parsed.ptr, line.data() + 13) << name << ":" << number;
      cases.push_back({line.substr(64), bits, std::string(name) + ":" + std::to_string(number)});
    }
  }
  return cases;
}

struct Result {
  ReadOutcome outcome;
  std::uint32_t bits;
};

Result read_line_of(const std::string& data) {
  MemorySource source(data.data(), data.size());
  float slot = 99.0f;
  const ReadOutcome outcome = read_value(source, slot);
  return {outcome, std::bit_cast<std::uint32_t>(slot)};
}

TEST(FloatParse, EveryStringGivesItsCorrectlyRoundedValue) {
  const std::vector<Expected> cases = load_cases();
  ASSERT_GT(cases.size(), 21000u);

  int mismatches = 0;
  auto check = [&](const std::string& data, std::uint32_t want, const Expected& c) {
    const Result got = read_line_of(data);
    if (got.outcome == ReadOutcome::value && got.bits == want) return;
    if (++mismatches <= 20) {
      ADD_FAILURE() << c.where << ": " << data.substr(0, 80) << (data.size() > 80 ? "…" : "")
                    << "\n  outcome " << static_cast<int>(got.outcome) << ", bits " << std::hex << got.bits
                    << ", want " << want;
    }
  };
  for (const Expected& c : cases) {
    check(c.text + "\n", c.bits, c);
    check("-" + c.text + "\r\n", c.bits | 0x80000000u, c);
    check(" " + c.text + " ,12 x\n", c.bits, c);
  }
  EXPECT_EQ(mismatches, 0);
}

// Short numbers with every power of ten that keeps them finite and non-zero,
// against the standard library's correctly rounded conversion of the same
// text: whatever way the reader takes for them, the results agree.
TEST(FloatParse, ShortNumbersAgreeWithTheStandardConversion) {
  std::mt19937 random(20240607);
  int mismatches = 0;
  for (int digits = 1; digits <= 12; ++digits) {
    std::uniform_int_distribution<std::uint64_t> whole(1, std::stoull(std::string(static_cast<std::size_t>(digits), '9')));
    for (int power = -50; power <= 40; ++power) {
      for (int i = 0; i < 200; ++i) {
        const std::string text = std::to_string(whole(random)) + "e" + std::to_string(power);
        float want = 0.0f;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), want);
        if (parsed.ec != std::errc()) continue;  // out of range: covered elsewhere
        const Result got = read_line_of(text + "\n");
        if (got.outcome == ReadOutcome::value && got.bits == std::bit_cast<std::uint32_t>(want)) continue;
        if (++mismatches <= 20) {
          ADD_FAILURE() << text << ": bits " << std::hex << got.bits << ", want " << std::bit_cast<std::uint32_t>(want);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace sd
