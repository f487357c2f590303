// The data line reader: which lines give a number, a null value, an error or
// the end of the file, what each read leaves in its slot and where the next
// read starts.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "input/data_line_reader.h"
#include "input/line_cache.h"
#include "trickle_source.h"

namespace sd {
namespace {

std::uint32_t bits_of(float f) { return std::bit_cast<std::uint32_t>(f); }

constexpr std::uint32_t kPlusInfinity = 0x7F800000;
constexpr std::uint32_t kMinusInfinity = 0xFF800000;
constexpr std::uint32_t kQuietNaN = 0x7FC00000;
constexpr std::uint32_t kMinusQuietNaN = 0xFFC00000;
constexpr std::uint32_t kMinusZero = 0x80000000;

const char* name_of(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::value: return "value";
    case ReadOutcome::error: return "error";
    case ReadOutcome::end_of_file: return "end_of_file";
  }
  return "?";
}

// One read: its outcome and what its slot holds afterwards, as bits;
// nullopt when the read must leave the slot alone.
struct Read {
  ReadOutcome outcome;
  std::optional<std::uint32_t> slot;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Read& r) {
  os << name_of(r.outcome) << ' ';
  if (r.slot) {
    os << std::bit_cast<float>(*r.slot) << " (0x" << std::hex << *r.slot << std::dec << ')';
  } else {
    os << "unchanged";
  }
  return os;
}

Read value(float f) { return {ReadOutcome::value, bits_of(f)}; }
Read value_bits(std::uint32_t b) { return {ReadOutcome::value, b}; }
Read null_value() { return {ReadOutcome::value, std::nullopt}; }
Read error() { return {ReadOutcome::error, std::nullopt}; }
Read error_zeroed() { return {ReadOutcome::error, bits_of(0.0f)}; }
Read eof() { return {ReadOutcome::end_of_file, std::nullopt}; }
Read eof_with(float f) { return {ReadOutcome::end_of_file, bits_of(f)}; }

// Reads `data` to its end, each read into a slot first holding `initial`;
// the slot is reported as nullopt when it still holds `initial`. Reads once
// more after the first end_of_file, and 12 times at most.
std::vector<Read> read_all(const std::string& data, float initial) {
  MemorySource source(data.data(), data.size());
  std::vector<Read> reads;
  bool ended = false;
  for (int i = 0; i < 12; ++i) {
    float slot = initial;
    const ReadOutcome outcome = read_value(source, slot);
    std::optional<std::uint32_t> after;
    if (bits_of(slot) != bits_of(initial)) after = bits_of(slot);
    reads.push_back({outcome, after});
    if (ended) break;
    ended = outcome == ReadOutcome::end_of_file;
  }
  return reads;
}

// The same reads as seen with fresh slots, which hold 0: an unchanged slot
// shows as +0.
std::vector<Read> as_fresh(std::vector<Read> reads) {
  for (Read& r : reads) {
    if (!r.slot) r.slot = bits_of(0.0f);
  }
  return reads;
}

struct Case {
  std::string data;
  std::vector<Read> reads;  // every read up to the first end_of_file
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << '"';
  for (unsigned char ch : c.data) {
    if (ch >= 32 && ch < 127 && ch != '"' && ch != '\\') {
      *os << ch;
    } else {
      static const char hex[] = "0123456789ABCDEF";
      *os << "\\x" << hex[ch >> 4] << hex[ch & 15];
    }
  }
  *os << '"';
}

class DataLines : public ::testing::TestWithParam<Case> {};

// Each case runs twice: with fresh slots (0), and with slots already
// holding 99, which tells an untouched slot from a stored zero.
TEST_P(DataLines, OutcomesSlotsAndNextReads) {
  const Case& c = GetParam();
  // Once the file has ended, every further read ends too.
  std::vector<Read> expected = c.reads;
  expected.push_back(eof());
  EXPECT_EQ(as_fresh(read_all(c.data, 0.0f)), as_fresh(expected)) << "fresh slots";
  EXPECT_EQ(read_all(c.data, 99.0f), expected) << "slots holding 99";
}

std::string operator""_s(const char* s, std::size_t n) { return std::string(s, n); }

// The documented data lines. Unless a case says otherwise the line ends
// with LF and a line "77" follows.
INSTANTIATE_TEST_SUITE_P(
    DocumentedLines, DataLines,
    ::testing::Values(
        Case{"23\n77\n", {value(23), value(77), eof()}},
        Case{"63.3\n77\n", {value(63.299999237060546875f), value(77), eof()}},
        Case{" 120 \n77\n", {value(120), value(77), eof()}},
        Case{"73,\n77\n", {value(73), value(77), eof()}},
        Case{"23,45\n77\n", {value(23), value(77), eof()}},
        Case{"1,2,3\n77\n", {value(1), value(77), eof()}},
        Case{"1 2\n77\n", {value(1), value(77), eof()}},
        Case{"1\t2\n77\n", {value(1), value(77), eof()}},
        Case{"23;45\n77\n", {value(23), value(77), eof()}},
        Case{"23/45\n77\n", {value(23), value(77), eof()}},
        Case{",5\n77\n", {null_value(), value(77), eof()}},
        Case{"/\n77\n", {null_value(), value(77), eof()}},
        Case{"2*\n77\n", {null_value(), value(77), eof()}},
        Case{"\n77\n", {value(77), eof()}},
        Case{"   \n77\n", {value(77), eof()}},
        Case{"1e2\n77\n", {value(100), value(77), eof()}},
        Case{"1E+02\n77\n", {value(100), value(77), eof()}},
        Case{"1q2\n77\n", {value(100), value(77), eof()}},
        Case{"1.5d1\n77\n", {value(15), value(77), eof()}},
        Case{"-5\n77\n", {value(-5), value(77), eof()}},
        Case{"+7\n77\n", {value(7), value(77), eof()}},
        Case{".5\n77\n", {value(0.5f), value(77), eof()}},
        Case{"5.\n77\n", {value(5), value(77), eof()}},
        Case{"007\n77\n", {value(7), value(77), eof()}},
        Case{"1-5\n77\n", {value(0.00001f), value(77), eof()}},
        Case{"3*10\n77\n", {value(10), value(77), eof()}},
        Case{"-0\n77\n", {value_bits(kMinusZero), value(77), eof()}},
        Case{"1e39\n77\n", {value_bits(kPlusInfinity), value(77), eof()}},
        Case{"inf\n77\n", {value_bits(kPlusInfinity), value(77), eof()}},
        Case{"Infinity\n77\n", {value_bits(kPlusInfinity), value(77), eof()}},
        Case{"-INF\n77\n", {value_bits(kMinusInfinity), value(77), eof()}},
        Case{"nan\n77\n", {value_bits(kQuietNaN), value(77), eof()}},
        Case{"NaN(x1)\n77\n", {value_bits(kQuietNaN), value(77), eof()}},
        Case{"abc\n77\n", {error(), value(77), eof()}},
        Case{"12abc\n77\n", {error(), value(77), eof()}},
        Case{"--5\n77\n", {error(), value(77), eof()}},
        Case{"1.5.2\n77\n", {error(), value(77), eof()}},
        Case{"info\n77\n", {error(), value(77), eof()}},
        Case{"\"12\"\n77\n", {error(), value(77), eof()}},
        Case{"'12'\n77\n", {error(), value(77), eof()}},
        Case{"\x8C\x87\x90\xC8\n77\n", {error(), value(77), eof()}},
        Case{"-\n77\n", {error(), value(77), eof()}},
        Case{"1e\n77\n", {error(), value(77), eof()}},
        Case{"\f42\n77\n", {error(), value(77), eof()}},
        Case{"23\x1A\n77\n", {error(), value(77), eof()}},
        Case{"\xEF\xBB\xBF" "23\n77\n", {error(), value(77), eof()}},
        Case{"0*5\n77\n", {error(), value(5), value(77), eof()}},
        Case{".\n77\n88\n", {error_zeroed(), value(77), value(88), eof()}},
        // At the end of the file.
        Case{"23", {value(23), eof()}},
        Case{"23,45", {eof_with(23)}},
        Case{"1 2", {eof_with(1)}},
        Case{",5", {eof()}},
        Case{",", {null_value(), eof()}},
        Case{"-", {eof()}},
        Case{"2*", {eof()}},
        Case{"nan(", {eof()}},
        Case{"abc", {error(), eof()}},
        Case{"\x1A", {error(), eof()}},
        Case{".", {error_zeroed(), eof()}},
        Case{".\n", {error_zeroed(), eof()}},
        Case{"", {eof()}},
        Case{"23\n\n\n\n", {value(23), eof()}},
        // CR bytes.
        Case{"23\r\n77\r\n", {value(23), value(77), eof()}},
        Case{"23,\r\n,5\r\n77\n", {value(23), value(5), value(77), eof()}},
        Case{"23\r\n,5\r\n77\n", {value(23), null_value(), value(77), eof()}},
        Case{"\n,5\n77\n", {value(5), value(77), eof()}},
        Case{"\n/5\n77\n", {value(5), value(77), eof()}},
        Case{"23\r77\r", {eof_with(23)}}));

// Lines beyond the documented ones: the repeat count, the words, the
// separators and line ends, and the conversion.
INSTANTIATE_TEST_SUITE_P(
    MoreLines, DataLines,
    ::testing::Values(
        // A CR followed by another CR ends the line: the empty line is skipped.
        Case{"\r\r77\n", {value(77), eof()}},
        Case{"23\r\r77\n", {value(23), value(77), eof()}},
        // A CR followed by anything else stays inside the line.
        Case{"\r5\n77\n", {null_value(), value(77), eof()}},
        Case{"23\r5\n77\n", {value(23), value(77), eof()}},
        Case{"23\r", {value(23), eof()}},
        Case{"\r", {eof()}},
        // After a comma only the first byte of the line end is taken.
        Case{"23,\r\n77\n", {value(23), value(77), eof()}},
        Case{"23 , \n77\n", {value(23), value(77), eof()}},
        Case{"23 ,45\n77\n", {value(23), value(77), eof()}},
        Case{";5\n77\n", {null_value(), value(77), eof()}},
        Case{"\t 23\n", {value(23), eof()}},
        // The blank-line skip: empty lines, blanks and empty first fields.
        Case{"\n \t\n\r\n ,  \n,\r\n77\n", {value(77), eof()}},
        Case{"\n,x\n77\n", {error(), value(77), eof()}},
        Case{"\n,", {eof()}},
        Case{"\n/ 5\n77\n", {null_value(), value(77), eof()}},
        Case{"\n/", {eof()}},
        Case{"\n\n-3\n", {value(-3), eof()}},
        // Repeat counts: one value per read, the count only checked.
        Case{"200000000*5\n77\n", {value(5), value(77), eof()}},
        Case{"200000001*5\n77\n", {error(), value(5), value(77), eof()}},
        Case{"99999999999999999999*5\n77\n", {error(), value(5), value(77), eof()}},
        Case{"000*5\n77\n", {error(), value(5), value(77), eof()}},
        Case{"007*5\n77\n", {value(5), value(77), eof()}},
        Case{"0*", {error(), eof()}},
        Case{"0**\n77\n", {error(), error(), value(77), eof()}},
        Case{".*7\n77\n", {error(), value(7), value(77), eof()}},
        Case{".5*7\n77\n", {error(), value(7), value(77), eof()}},
        Case{"3*-5\n77\n", {value(-5), value(77), eof()}},
        Case{"3*.5\n77\n", {value(0.5f), value(77), eof()}},
        Case{"3*.\n77\n", {error_zeroed(), value(77), eof()}},
        Case{"3*inf\n77\n", {value_bits(kPlusInfinity), value(77), eof()}},
        Case{"3*-nan\n77\n", {value_bits(kMinusQuietNaN), value(77), eof()}},
        Case{"3* 5\n77\n", {null_value(), value(77), eof()}},
        Case{"3*,5\n77\n", {null_value(), value(77), eof()}},
        Case{"3*x\n77\n", {error(), value(77), eof()}},
        Case{"3*5*2\n77\n", {error(), value(77), eof()}},
        Case{"-5*3\n77\n", {error(), value(77), eof()}},
        Case{"1.5*3\n77\n", {error(), value(77), eof()}},
        Case{"1e2*3\n77\n", {error(), value(77), eof()}},
        // Words.
        Case{"+nan\n", {value_bits(kQuietNaN), eof()}},
        Case{"-nan(abc)\n", {value_bits(kMinusQuietNaN), eof()}},
        Case{"nAn()\n", {value_bits(kQuietNaN), eof()}},
        Case{"nan(()\n", {value_bits(kQuietNaN), eof()}},
        Case{"nan(a b)\n77\n", {error(), value(77), eof()}},
        Case{"nan(a\n77\n", {error(), value(77), eof()}},
        Case{"nan()x\n77\n", {error(), value(77), eof()}},
        Case{"nan(x", {eof()}},
        Case{"nan", {value_bits(kQuietNaN), eof()}},
        Case{"-inf,7\n77\n", {value_bits(kMinusInfinity), value(77), eof()}},
        Case{"INFINITY\r\n77\n", {value_bits(kPlusInfinity), value(77), eof()}},
        Case{"infinit\n77\n", {error(), value(77), eof()}},
        Case{"infinityy\n77\n", {error(), value(77), eof()}},
        Case{"infinit", {eof()}},
        Case{"in\n77\n", {error(), value(77), eof()}},
        Case{"+-inf\n77\n", {error(), value(77), eof()}},
        Case{"1inf\n77\n", {error(), value(77), eof()}},
        Case{"i\xCE\x66\n77\n", {error(), value(77), eof()}},
        // Exponents.
        Case{"1+5\n", {value(100000), eof()}},
        Case{"2.5-1\n", {value(0.25f), eof()}},
        Case{"1D-1\n", {value(0.1f), eof()}},
        Case{"1e-\n77\n", {error(), value(77), eof()}},
        Case{"1e5x\n77\n", {error(), value(77), eof()}},
        Case{"1e5.\n77\n", {error(), value(77), eof()}},
        Case{"1e+5e\n77\n", {error(), value(77), eof()}},
        Case{"1e", {eof()}},
        Case{"1e+", {eof()}},
        Case{"1e5", {value(100000), eof()}},
        Case{"1e5 ,x", {eof_with(100000)}},
        // Points and signs.
        Case{"-.5\n", {value(-0.5f), eof()}},
        Case{"+.5e1\n", {value(5), eof()}},
        Case{"-5.25\n", {value(-5.25f), eof()}},
        Case{"0.\n", {value(0), eof()}},
        Case{"- 5\n77\n", {error(), value(77), eof()}},
        Case{"-\r\n77\n", {error(), value(77), eof()}},
        Case{"5.-\n77\n", {error(), value(77), eof()}},
        // Failed conversions: no digit before the exponent.
        Case{".e5\n77\n", {error_zeroed(), value(77), eof()}},
        Case{"-.\n77\n", {error_zeroed(), value(77), eof()}},
        Case{".,5\n77\n", {error_zeroed(), value(77), eof()}},
        Case{".,\r\n77\n", {error_zeroed(), value(77), eof()}},
        Case{". 5", {error_zeroed(), eof()}},
        // Zeros, infinities and rounding at the edges of the range.
        Case{"-1e-50\n", {value_bits(kMinusZero), eof()}},
        Case{"0e99999999999999999999999\n", {value(0), eof()}},
        Case{"-0.000e-7\n", {value_bits(kMinusZero), eof()}},
        Case{"1e-99999999999999999999\n", {value(0), eof()}},
        Case{"-1e99999999999999999999\n", {value_bits(kMinusInfinity), eof()}},
        Case{"340282356779733661637539395458142568447\n", {value_bits(0x7F7FFFFF), eof()}},
        Case{"340282356779733661637539395458142568448\n", {value_bits(kPlusInfinity), eof()}},
        Case{"-3.4028236e38\n", {value_bits(kMinusInfinity), eof()}},
        Case{"1e-45\n", {value_bits(0x00000001), eof()}},
        Case{"-7e-46\n", {value_bits(kMinusZero), eof()}},
        Case{"7.1e-46\n", {value_bits(0x00000001), eof()}},
        Case{"1.17549435e-38\n", {value_bits(0x00800000), eof()}},
        Case{"16777217\n", {value_bits(0x4B800000), eof()}},
        Case{"16777219\n", {value_bits(0x4B800002), eof()}},
        Case{"16777217.000000000000000000000000000000001\n", {value_bits(0x4B800001), eof()}},
        // Points halfway between neighbouring values, written out in full
        // (up to 113 significant digits): exactly on the point the tie goes
        // to the even neighbour, a digit beyond it lifts it up, a digit less
        // drops it.
        Case{"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46\n",
             {value_bits(0x00000000), eof()}},
        Case{"7.006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941810607910156250000001e-46\n",
             {value_bits(0x00000001), eof()}},
        Case{"1.1754942807573642917278829910357665133228589927589904276829631184250030649651730385585324256680905818939208984375e-38\n",
             {value_bits(0x00800000), eof()}},
        Case{"1.17549428075736429172788299103576651332285899275899042768296311842500306496517303855853242566809058189392089843749e-38\n",
             {value_bits(0x007FFFFF), eof()}},
        Case{"1.1754944208872107242095900834087248423144721207851846153345402941318314539442813071445925743319094181060791015625e-38\n",
             {value_bits(0x00800000), eof()}},
        Case{"1.17549442088721072420959008340872484231447212078518461533454029413183145394428130714459257433190941810607910156250001e-38\n",
             {value_bits(0x00800001), eof()}},
        Case{"2.3509886315796517996966195282580121911415245495310779491917148247034203244199002114100949256680905818939208984375e-38\n",
             {value_bits(0x01000000), eof()}},
        Case{"-2.35098863157965179969661952825801219114152454953107794919171482470342032441990021141009492566809058189392089843749e-38\n",
             {value_bits(0x80FFFFFF), eof()}},
        Case{"0.00000000000000000000000000000000000000000000000000000000000000000000000000"
             "23509886315796517996966195282580121911415245495310779491917148247034203244199002114100949256680905818939208984375e37\n",
             {value_bits(0x01000000), eof()}},
        // Bytes that are never part of a number.
        Case{"\0" "5\n77\n"_s, {error(), value(77), eof()}},
        Case{"5\0\n77\n"_s, {error(), value(77), eof()}},
        Case{"\x80\n77\n", {error(), value(77), eof()}},
        Case{"5\xFF\n77\n", {error(), value(77), eof()}},
        Case{"\x0B" "5\n77\n", {error(), value(77), eof()}}));

std::vector<Read> read_to_end(ByteSource& source, std::size_t size) {
  std::vector<Read> reads;
  // Every read but the last takes at least one byte.
  for (std::size_t i = 0; i <= size + 1; ++i) {
    float slot = 99.0f;
    const ReadOutcome outcome = read_value(source, slot);
    reads.push_back({outcome, bits_of(slot)});
    if (outcome == ReadOutcome::end_of_file) return reads;
  }
  ADD_FAILURE() << "no end of file after " << size + 2 << " reads";
  return reads;
}

// Random mixtures of the bytes that matter: every read ends, the input ends
// after at most one read per byte, and where the system's reads split the
// input makes no difference.
TEST(DataLineMixtures, EveryReadEndsAndWindowsDoNotMatter) {
  const std::string alphabet = "0123456789..++--eEdDqQ**iInNaAfFtTyY()(),,;//  \t\r\r\n\n\n\x1A\x80x";
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int i = 0; i < 20000; ++i) {
    std::string data;
    for (int n = length(random); n > 0; --n) data += alphabet[pick(random)];
    MemorySource whole(data.data(), data.size());
    TrickleSource trickle(data);
    ASSERT_EQ(read_to_end(whole, data.size()), read_to_end(trickle, data.size())) << testing::PrintToString(Case{data, {}});
  }
}

// A read as seen from outside: its outcome, its slot and where it left the
// input (the LFs taken so far, and whether the last byte taken was one).
struct ReadAndPlace {
  Read read;
  std::int64_t line_ends;
  bool after_line_end;
  bool operator==(const ReadAndPlace&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ReadAndPlace& r) {
  return os << r.read << " after " << r.line_ends << " LFs" << (r.after_line_end ? ", at a line end" : "");
}

std::vector<ReadAndPlace> reads_and_places(ByteSource& source, std::size_t size) {
  source.count_line_ends();
  std::vector<ReadAndPlace> reads;
  for (std::size_t i = 0; i <= size + 1; ++i) {
    float slot = 99.0f;
    const ReadOutcome outcome = read_value(source, slot);
    reads.push_back({{outcome, bits_of(slot)}, source.line_ends_taken(), source.last_taken_was_line_end()});
    if (outcome == ReadOutcome::end_of_file) break;
  }
  return reads;
}

// Lines of digits with an optional point and decimals, the shape of nearly
// every data line, are read in one go when they lie whole in the fetched
// bytes, the shortest eight bytes at once: whole (one window, with the line
// near its end or followed by more) and a byte at a time they must give the same
// values, outcomes and next bytes, and a line that holds nothing else must
// give the correctly rounded value. Lengths straddle the seven significant
// digits and ten decimals that a short read handles; the endings include the
// rest of a CSV line (its LF near and far), CR without LF and the end of
// the file.
TEST(CommonDataLines, ReadInOneGoAsByteByByteAndCorrectlyRounded) {
  const std::vector<std::string> endings = {"\n", "\r\n", ",A\r\n", ", \r\n", ";\n", ",\n", ",  x", "\r",
                                            "\rx\n", " \n", "x\n", "", ",", ",\r\n", ";x\n",
                                            ",ABCDEFGHIJKLMN\r\n", ",\tx\n", ",x\r"};
  const std::vector<std::string> chosen = {
      // Ties and near-ties of single precision, short and long.
      "16777216", "16777217", "16777218", "16777219", "33554434", "33554435", "0.1", "0.3", "2.5", "1.5",
      "8388608.5", "8388609.5", "4194304.25", "9999999", "99999999", "0.00000001", "1.00000005960464477539062",
      "1.00000005960464477539063", "0.0000000000", "0000000.0000000", "00000001", "0.0000000001",
      "0.00000000001", "7.", ".7", ".", "0", "100", "63.3", "100.0000000000",
      // Longer than any fetched window could be read short.
      "1234567890123456789012345678901234567890.5", "0.000000000000000000000000000000000000000000001401298464"};
  std::mt19937 random(25);
  std::uniform_int_distribution<int> digit('0', '9');
  std::uniform_int_distribution<int> count(0, 12);
  std::uniform_int_distribution<int> coin(0, 3);
  auto random_number = [&] {
    std::string text;
    for (int n = count(random); n > 0; --n) text += static_cast<char>(coin(random) == 0 ? '0' : digit(random));
    if (coin(random) != 0) {
      text += '.';
      for (int n = count(random); n > 0; --n) text += static_cast<char>(digit(random));
    }
    return text;
  };
  std::vector<std::string> numbers = chosen;
  for (int i = 0; i < 20000; ++i) numbers.push_back(random_number());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::string& number = numbers[i];
    const std::string& ending = endings[i % endings.size()];
    // The first read fetches the bytes; the line under test is the second,
    // near the end of the fetched bytes and with more lines after it (where
    // its first eight bytes are read at once).
    for (const std::string tail : {"77\n", "77\n1\n2.5\n3,A\n4\r\n5\n"}) {
      const std::string data = "5\n" + number + ending + tail;
      MemorySource whole(data.data(), data.size());
      TrickleSource trickle(data);
      const std::vector<ReadAndPlace> reads = reads_and_places(whole, data.size());
      ASSERT_EQ(reads, reads_and_places(trickle, data.size())) << testing::PrintToString(Case{data, {}});
      const bool has_digit = number.find_first_of("0123456789") != std::string::npos;
      if (has_digit && (ending == "\n" || ending == "\r\n")) {
        ASSERT_EQ(reads[1].read, value(std::strtof(number.c_str(), nullptr))) << number;
      }
    }
  }
}

// The key of a line is its bytes through the first LF among its first
// eight, and their number; a line without an LF there has none.
TEST(LineCacheKeys, BytesThroughTheFirstLineFeed) {
  const struct {
    std::string bytes;  // eight or more
    std::size_t length;
  } cases[] = {{"72\r\n65.5\r\n", 4}, {"1234567\n8", 8}, {"12345678\n", 0}, {"\n\n\n\n\n\n\n\n", 1},
               {"87,A\x91g\r\n", 8}, {"5\n\x80\xFF\xFF\xFF\xFF\xFF", 2}, {"\r\r\r\r\r\r\r\r", 0}};
  for (const auto& c : cases) {
    const LineCache::Key key = LineCache::key_at(c.bytes.data());
    EXPECT_EQ(key.length, c.length) << c.bytes;
    std::uint64_t expected = ~std::uint64_t{0};
    if (c.length > 0) {
      expected = 0;
      std::memcpy(&expected, c.bytes.data(), c.length);
    }
    EXPECT_EQ(key.bytes, expected) << c.bytes;
  }
}

// A file of many lines read as a whole file is (batches of common lines with
// the cache of lines met before, then one read of any other line) and one
// read at a time: the same outcomes and slots. Thousands of distinct lines
// share the cache's entries, each line's key replacing another's, and the
// lines that are not common, or not cached (the rest of a line passed over,
// no LF among the first eight bytes), are read among them.
TEST(CachedDataLines, ReadAsOneReadAtATime) {
  std::mt19937 random(41);
  std::uniform_int_distribution<int> digit('0', '9');
  std::uniform_int_distribution<int> count(1, 4);
  std::uniform_int_distribution<int> coin(0, 3);
  const std::vector<std::string> endings = {"\n", "\r\n", "\r\n", ",A\x91g\r\n", ",\n", ";x\n", ", \n", " \n",
                                            "\r", ",ABCDEFGHIJ\n", "x\n"};
  const std::vector<std::string> others = {"\n", "\r\n", "-5\n", "1e3\n", "abc\n", "\x93\xBE\r\n", ",7\n", "  8\n"};
  std::vector<std::string> pool;
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    for (int n = count(random); n > 0; --n) line += static_cast<char>(digit(random));
    if (coin(random) == 0) line += '.' + std::string(1, static_cast<char>(digit(random)));
    pool.push_back(line + endings[static_cast<std::size_t>(i) % endings.size()]);
  }
  pool.insert(pool.end(), others.begin(), others.end());
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  std::string data;
  for (int i = 0; i < 30000; ++i) data += pool[pick(random)];

  std::vector<Read> one_at_a_time;
  {
    MemorySource source(data.data(), data.size());
    for (ReadOutcome outcome = ReadOutcome::value; outcome != ReadOutcome::end_of_file;) {
      float slot = 99.0f;
      outcome = read_value(source, slot);
      one_at_a_time.push_back({outcome, bits_of(slot)});
    }
  }
  for (const std::size_t batch : {std::size_t{1}, std::size_t{7}, std::size_t{5000}}) {
    MemorySource source(data.data(), data.size());
    LineCache cache;
    cache.make();
    std::vector<Read> cached;
    std::vector<float> slots(batch);
    for (bool done = false; !done;) {
      std::fill(slots.begin(), slots.end(), 99.0f);
      bool ended = false;
      const std::size_t read = read_common_values(source, slots.data(), batch, ended, cache);
      for (std::size_t i = 0; i < read; ++i) cached.push_back(value_bits(bits_of(slots[i])));
      if (ended) {
        cached.push_back({ReadOutcome::end_of_file, bits_of(slots[read])});
        break;
      }
      if (read == batch) continue;
      float slot = 99.0f;
      const ReadOutcome outcome = read_value(source, slot);
      cached.push_back({outcome, bits_of(slot)});
      done = outcome == ReadOutcome::end_of_file;
    }
    ASSERT_EQ(cached.size(), one_at_a_time.size()) << "batches of " << batch;
    for (std::size_t i = 0; i < cached.size(); ++i)
      ASSERT_EQ(cached[i], one_at_a_time[i]) << "read " << i << ", batches of " << batch;
  }
}

// ---------------------------------------------------------------------------
// Lines of any length.

// A long input made of pieces, each a text repeated a number of times,
// produced a window at a time.
class GeneratedSource final : public ByteSource {
 public:
  GeneratedSource& then(std::string text, std::uint64_t times = 1) {
    pieces_.push_back({std::move(text), times});
    return *this;
  }

 protected:
  bool refill() override {
    std::size_t filled = 0;
    while (filled < window_.size() && piece_ < pieces_.size()) {
      const Piece& p = pieces_[piece_];
      if (repeat_ == p.times || p.text.empty()) {
        ++piece_;
        repeat_ = 0;
        continue;
      }
      if (p.text.size() == 1) {
        const auto n = static_cast<std::size_t>(
            std::min<std::uint64_t>(p.times - repeat_, window_.size() - filled));
        std::memset(window_.data() + filled, p.text[0], n);
        filled += n;
        repeat_ += n;
        continue;
      }
      // Longer texts go out whole or in part at the window's end.
      const std::size_t n = std::min(p.text.size() - offset_, window_.size() - filled);
      std::memcpy(window_.data() + filled, p.text.data() + offset_, n);
      filled += n;
      offset_ += n;
      if (offset_ == p.text.size()) {
        offset_ = 0;
        ++repeat_;
      }
    }
    if (filled == 0) return false;
    set_window(window_.data(), window_.data() + filled);
    return true;
  }

 private:
  struct Piece {
    std::string text;
    std::uint64_t times;
  };
  std::vector<Piece> pieces_;
  std::size_t piece_ = 0;
  std::uint64_t repeat_ = 0;
  std::size_t offset_ = 0;
  std::vector<char> window_ = std::vector<char>(1 << 16);
};

constexpr std::uint64_t kMillion = 1000000;

long peak_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

Read read_one(ByteSource& source) {
  float slot = 99.0f;
  const ReadOutcome outcome = read_value(source, slot);
  return {outcome, bits_of(slot) == bits_of(99.0f) ? std::nullopt : std::optional(bits_of(slot))};
}

// A number of 128 million digits: one followed by zeros, scaled back to 1 by
// its exponent, read in bounded memory.
TEST(LongDataLines, HundredsOfMegabytesOfDigitsInBoundedMemory) {
  const std::uint64_t zeros = 128 * kMillion;
  GeneratedSource source;
  source.then("1").then("0", zeros).then("e-" + std::to_string(zeros) + "\n77\n");
  const long before = peak_kib();
  EXPECT_EQ(read_one(source), value(1));
  EXPECT_LT(peak_kib() - before, 32 * 1024) << "the reader's memory grew with the line";
  EXPECT_EQ(read_one(source), value(77));
  EXPECT_EQ(read_one(source), eof());
}

TEST(LongDataLines, LeadingZerosAfterThePointCountInTheScale) {
  const std::uint64_t zeros = 16 * kMillion;
  GeneratedSource source;
  // 0.000…025 with `zeros` zeros, times 10^(zeros + 1): 2.5.
  source.then("0.").then("0", zeros).then("25e" + std::to_string(zeros + 1) + "\n");
  EXPECT_EQ(read_one(source), value(2.5f));
  EXPECT_EQ(read_one(source), eof());
}

// 1 + 2^-24 lies exactly halfway between 1 and the next value up; only a
// non-zero digit, however far away, lifts it off the tie.
TEST(LongDataLines, ADigitFarBeyondTheHalfwayPointDecidesTheRounding) {
  const std::string halfway = "1.000000059604644775390625";
  const std::string below = "1.000000059604644775390624";
  const std::uint64_t n = 16 * kMillion;
  struct Line {
    std::string head;
    std::string filler;
    std::string tail;
    std::uint32_t bits;
  };
  const Line lines[] = {
      {halfway, "0", "\n", 0x3F800000},   // the tie goes to the even neighbour
      {halfway, "0", "1\n", 0x3F800001},  // just above the tie
      {below, "9", "\n", 0x3F800000},     // just below the tie
      {"-" + halfway, "0", "1\n", 0xBF800001},
      {halfway, "0", "1e0\n", 0x3F800001},
  };
  for (const Line& line : lines) {
    GeneratedSource source;
    source.then(line.head).then(line.filler, n).then(line.tail);
    EXPECT_EQ(read_one(source), value_bits(line.bits)) << line.head << " " << line.filler << "… " << line.tail;
    EXPECT_EQ(read_one(source), eof());
  }
}

TEST(LongDataLines, EndlessExponentsSaturate) {
  const std::uint64_t n = 16 * kMillion;
  struct Line {
    std::string head;
    std::string filler;
    std::uint32_t bits;
  };
  const Line lines[] = {
      {"1e", "9", kPlusInfinity},
      {"-1e+", "9", kMinusInfinity},
      {"1e-", "9", 0x00000000},
      {"-1d-", "9", kMinusZero},
      {"0e", "9", 0x00000000},
      {"", "9", kPlusInfinity},  // a huge integer
      {"-0.", "0", kMinusZero},
  };
  for (const Line& line : lines) {
    GeneratedSource source;
    source.then(line.head).then(line.filler, n).then("\n");
    EXPECT_EQ(read_one(source), value_bits(line.bits)) << line.head << line.filler << "…";
    EXPECT_EQ(read_one(source), eof());
  }
}

TEST(LongDataLines, ManyDigitsAfterThePoint) {
  GeneratedSource source;
  source.then("3.").then("3", 16 * kMillion).then("\n");
  EXPECT_EQ(read_one(source), value(3.33333333333333333333333333333f));
}

TEST(LongDataLines, LongRejectedAndSkippedLinesEndAtTheirLF) {
  GeneratedSource source;
  source.then("1").then("5", 16 * kMillion).then("x").then("y", 16 * kMillion).then("\n");
  source.then("23,").then("x", 16 * kMillion).then("\n");
  source.then("\n", 16 * kMillion).then("   \r\n", kMillion);
  source.then("77\n");
  EXPECT_EQ(read_one(source), error());
  EXPECT_EQ(read_one(source), value(23));
  EXPECT_EQ(read_one(source), value(77));
  EXPECT_EQ(read_one(source), eof());
}

}  // namespace
}  // namespace sd
