// The compile-time conversion table against the system's own converter.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "encoding/cp932.h"

namespace sd {
namespace {

// Converts with the system's iconv as the reference. Each character is at most two bytes in code
// page 932 and at least one in UTF-8, so twice the input length always has room.
std::string system_cp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8;
  std::string out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t src_left = in.size(), dst_left = out.size();
  EXPECT_NE(iconv(cd, &src, &src_left, &dst, &dst_left), static_cast<size_t>(-1));
  iconv_close(cd);
  // dst_left is the unused space left at the end, so the string is cut to just the bytes iconv
  // wrote.
  out.resize(out.size() - dst_left);
  return out;
}

// Two bytes below U+0800, three otherwise; for example U+5F97 gives E5 BE 97.
std::string utf8_of(char32_t cp) {
  std::string s;
  if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

TEST(Cp932, EveryTableEntryMatchesTheSystemConverter) {
  // Requires more than 100 entries so that a near-empty table cannot pass the loop without
  // checking anything.
  ASSERT_GT(std::size(cp932_detail::kTable), 100u);
  for (const auto& m : cp932_detail::kTable) {
    std::string expected{static_cast<char>(m.lead), static_cast<char>(m.trail)};
    EXPECT_EQ(system_cp932(utf8_of(m.code_point)), expected) << "U+" << std::hex << static_cast<unsigned>(m.code_point);
  }
}

TEST(Cp932, LiteralsConvertWholeTextsAndKeepAscii) {
  EXPECT_EQ("2h～"_sj, "2h\x81\x60");
  EXPECT_EQ("得点 a"_sj, std::string("\x93\xbe\x93\x5f a"));
  // A literal mixing ASCII and kana must match iconv's conversion of the whole text.
  EXPECT_EQ("(/10x,'> データファイル名: ',$)"_sj, system_cp932("(/10x,'> データファイル名: ',$)"));
}

}  // namespace
}  // namespace sd
