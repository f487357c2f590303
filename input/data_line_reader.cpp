#include "input/data_line_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace sd {

namespace {

constexpr int kEnd = ByteSource::kEnd;
constexpr int kNothingHeld = -2;  // distinct from every byte and from kEnd

// What a byte means inside a number.
enum class Kind : std::uint8_t {
  digit,
  point,
  sign,
  exponent_letter,
  asterisk,
  separator,  // , ; / blank CR LF
  word_start,  // i I n N: infinity and NaN words
  other,
};

constexpr std::array<Kind, 256> make_kinds() {
  std::array<Kind, 256> kinds{};
  kinds.fill(Kind::other);
  for (int c = '0'; c <= '9'; ++c) kinds[static_cast<std::size_t>(c)] = Kind::digit;
  kinds['.'] = Kind::point;
  kinds['+'] = Kind::sign;
  kinds['-'] = Kind::sign;
  for (unsigned char c : {'e', 'E', 'd', 'D', 'q', 'Q'}) kinds[c] = Kind::exponent_letter;
  kinds['*'] = Kind::asterisk;
  for (unsigned char c : {',', ';', '/', ' ', '\t', '\r', '\n'}) kinds[c] = Kind::separator;
  for (unsigned char c : {'i', 'I', 'n', 'N'}) kinds[c] = Kind::word_start;
  return kinds;
}

constexpr std::array<Kind, 256> kKinds = make_kinds();

// Only for bytes 0..255, never kEnd.
Kind kind_of(int c) { return kKinds[static_cast<std::size_t>(c)]; }

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_separator(int c) { return c != kEnd && kind_of(c) == Kind::separator; }
bool is_line_end(int c) { return c == '\n' || c == '\r' || c == kEnd; }

// Case-blind match of a byte against a lower-case ASCII letter. Only the two
// cases of the letter itself match; kEnd never does.
bool is_letter(int c, char lower) { return c >= 0 && (c | 0x20) == lower; }

#if FLT_EVAL_METHOD == 0
constexpr std::array<float, 11> kPowersOfTen = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                               1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// Up to seven digits and a power of ten up to 10^10 are exact in single
// precision, so one multiplication or division rounds the exact value of
// whole * 10^power once, to nearest: the common short scores need no more.
// Only for whole < 10^7 and power from -10 to 10.
float short_decimal(std::int32_t whole, std::int64_t power) {
  const auto digits = static_cast<float>(whole);
  return power < 0 ? digits / kPowersOfTen[static_cast<std::size_t>(-power)]
                   : digits * kPowersOfTen[static_cast<std::size_t>(power)];
}

// The same for a number of `decimals` places (0 to 10) written without its
// point: one division, exact for 10^0, so that whole and decimal scores take
// one path and a file's mix of them leaves no branch to guess.
float over_places(std::uint32_t whole, std::ptrdiff_t decimals) {
  return static_cast<float>(static_cast<std::int32_t>(whole)) / kPowersOfTen[static_cast<std::size_t>(decimals)];
}
#endif

// Repeat counts above this are refused.
constexpr std::int64_t kLargestRepeat = 200000000;

// The number of one read in a bounded form, however long its text: the sign,
// the significant digits that can still change the rounding, whether a
// non-zero digit was dropped beyond them, and the decimal scale.
//
// Every point halfway between two neighbouring single-precision values (the
// only places where rounding changes direction) is an odd multiple of a power
// of two no smaller than 2^-150, and has at most 113 significant decimal
// digits ((2^25 - 1) * 2^-150 has the most). Keeping 200 digits and standing
// one non-zero digit in for all dropped ones therefore lands on the same side
// of every halfway point as the full text, and exactly on one when the full
// text is.
class NumberText {
 public:
  static constexpr int kKeptDigits = 200;

  bool point_seen() const { return point_seen_; }

  void set_sign(int c) { negative_ = c == '-'; }
  bool negative() const { return negative_; }

  void add_point() { point_seen_ = true; }

  // Takes a run of digits before the exponent, the first being `c`; returns
  // the byte after the run.
  int take_digits(int c, ByteSource& input) {
    has_digit_ = true;
    // Leading zeros: only their places after the point count.
    while (kept_ == 0 && c == '0') {
      if (point_seen_ && scale_ > -kScaleLimit) --scale_;
      c = input.take();
      if (!is_digit(c)) return c;
    }
    while (kept_ < kKeptDigits) {
      digits_[kept_++] = static_cast<char>(c);
      if (!point_seen_ && scale_ < kScaleLimit) ++scale_;
      c = input.take();
      if (!is_digit(c)) return c;
    }
    // Digits beyond the kept ones: only whether one is non-zero, and before
    // the point their number, still count.
    std::int64_t dropped = 0;
    bool non_zero = false;
    do {
      non_zero |= c != '0';
      if (dropped < kScaleLimit) ++dropped;
      c = input.take();
    } while (is_digit(c));
    sticky_ |= non_zero;
    if (!point_seen_) scale_ = std::min(scale_ + dropped, kScaleLimit);
    return c;
  }

  void set_exponent_sign(int c) { exponent_negative_ = c == '-'; }

  // Takes a run of exponent digits, the first being `c`; returns the byte
  // after the run.
  int take_exponent_digits(int c, ByteSource& input) {
    std::int64_t exponent = exponent_;
    do {
      if (exponent < kScaleLimit) exponent = exponent * 10 + (c - '0');
      c = input.take();
    } while (is_digit(c));
    exponent_ = std::min(exponent, kScaleLimit);
    return c;
  }

  // The digits collected so far read as a repeat count; -1 when they cannot
  // be one (a point among them, 0, or more than kLargestRepeat).
  std::int64_t repeat_count() const {
    if (point_seen_ || kept_ == 0 || scale_ > 9) return -1;
    std::int64_t count = 0;
    for (int i = 0; i < kept_; ++i) count = count * 10 + (digits_[i] - '0');
    return count <= kLargestRepeat ? count : -1;
  }

  // Empties the text after a repeat count.
  void clear() { *this = NumberText(); }

  // The nearest single-precision value, ties to even; false when the text
  // has no digit before its exponent.
  bool convert(float& out) const {
    if (!has_digit_) return false;
    float magnitude = 0.0f;
    if (kept_ > 0) {
      // The value is 0.d1d2d3... times ten to this power.
      const std::int64_t scale = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
      if (scale > kSurelyInfinite) {
        magnitude = std::numeric_limits<float>::infinity();
      } else if (scale >= kSurelyZero) {
        magnitude = convert_digits(scale);
      }
    }
    out = negative_ ? -magnitude : magnitude;
    return true;
  }

 private:
  // Saturation bound of the scale and the exponent: far beyond any value
  // that matters, and their sum cannot overflow.
  static constexpr std::int64_t kScaleLimit = std::int64_t{1} << 50;
  // Beyond these scales the value is at least 10^41, so infinite, or below
  // 10^-60, so rounded to zero; in between the digits decide.
  static constexpr std::int64_t kSurelyInfinite = 41;
  static constexpr std::int64_t kSurelyZero = -60;

  float convert_digits(std::int64_t scale) const {
#if FLT_EVAL_METHOD == 0
    const std::int64_t power = scale - kept_;
    if (kept_ <= 7 && !sticky_ && power >= -10 && power <= 10) {
      std::int32_t whole = 0;
      for (int i = 0; i < kept_; ++i) whole = whole * 10 + (digits_[i] - '0');
      return short_decimal(whole, power);
    }
#endif
    char text[kKeptDigits + 32];
    char* end = std::copy_n(digits_.data(), kept_, text);
    if (sticky_) *end++ = '1';
    const auto written = static_cast<std::int64_t>(end - text);
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, scale - written).ptr;
    float magnitude = 0.0f;
    const auto result = std::from_chars(text, end, magnitude);
    // The standard conversion leaves the value unset when it leaves the
    // range; it rounded to infinity or to zero.
    if (result.ec == std::errc::result_out_of_range) {
      magnitude = scale > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    return magnitude;
  }

  std::array<char, kKeptDigits> digits_;  // only the first kept_ are set
  int kept_ = 0;
  bool sticky_ = false;      // a non-zero digit beyond the kept ones
  bool has_digit_ = false;   // any digit before the exponent, leading zeros too
  bool point_seen_ = false;
  bool negative_ = false;
  std::int64_t scale_ = 0;   // decimal places of the point after the first significant digit
  bool exponent_negative_ = false;
  std::int64_t exponent_ = 0;
};

// The number of a common line from its first eight bytes at once, where
// they hold it whole: at most seven bytes of digits with at most one point
// among them (so at most seven significant digits and seven decimals),
// followed within the eight by a byte that is neither. Its digits as one
// integer, its decimals and the bytes it takes; false for anything else,
// which the byte loop of read_common_line then reads.
struct ShortNumber {
  std::uint32_t whole = 0;
  std::int64_t decimals = 0;
  std::ptrdiff_t length = 0;
  std::uint32_t after = 0;  // the two bytes after the number, the first lowest (one only after seven)
};

[[gnu::always_inline]] inline bool short_number_in_eight_bytes(const char* at, ShortNumber& number) {
  if constexpr (std::endian::native != std::endian::little) {
    return false;
  } else {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);  // the first byte in the lowest eight bits
    // A digit byte becomes its value, 0 to 9; the top bit of each byte of
    // `others` marks a byte that is no digit (no carry crosses a byte).
    const std::uint64_t values = bytes ^ 0x3030303030303030u;
    const std::uint64_t others =
        (((values & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | values) & 0x8080808080808080u;
    if (others == 0) return false;
    const int integer_length = std::countr_zero(others) >> 3;
    // Whether a point ends the integer digits, as a mask: the mix of whole and
    // decimal scores in a file would make a branch on it a guess.
    const std::uint64_t point =
        std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<char>(bytes >> (8 * integer_length)) == '.');
    // No byte after the point that ends the number: taken as seven, too long.
    const std::uint64_t others_after_point = (others >> (8 * integer_length)) >> 8;
    const int fraction_length = static_cast<int>((std::countr_zero(others_after_point | (1ull << 63)) >> 3) & point);
    const int length = integer_length + static_cast<int>((1 + fraction_length) & point);
    const int digits = integer_length + fraction_length;
    if (length > 7 || digits == 0) return false;
    // The digits without the point, then moved up so that the last is in the
    // highest byte: an eight-digit number with leading zeros.
    const std::uint64_t below_point = (std::uint64_t{1} << (8 * integer_length)) - 1;  // at most seven bytes
    const std::uint64_t closed_up = (values & below_point) | ((values >> 8) & ~below_point);
    std::uint64_t packed = values ^ ((closed_up ^ values) & point);
    packed <<= 8 * (8 - digits);
    // Pairs of digits, then fours, then the eight, each step in every lane at once.
    packed = packed * 10 + (packed >> 8);
    packed = (((packed & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
              (((packed >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >> 32;
    number.whole = static_cast<std::uint32_t>(packed);
    number.decimals = fraction_length;
    number.length = length;
    number.after = static_cast<std::uint32_t>((bytes >> (8 * length)) & 0xFFFF);
    return true;
  }
}

// The top bit of each byte of the eight at `at` that is an LF.
[[gnu::always_inline]] inline std::uint64_t line_feed_bits(const char* at) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, at, sizeof bytes);  // the first byte in the lowest eight bits
  return line_feed_bits_in(bytes);
}

// The line most data files are made of, read straight from the fetched
// bytes from `first` to `last`: digits with at most seven significant ones,
// an optional point with at most ten decimals, then LF, CR LF, or a comma or
// semicolon and more of the line. It gives the value and next byte that the
// reading below gives for the same line: one past the last byte the read
// takes, and whether the rest of the line is still to be passed over through
// its LF. nullptr for any other line, or one that does not lie whole in the
// bytes.
[[gnu::always_inline]] inline const char* common_line_at(const char* const first, const char* const last, float& value,
                                                        bool& rest_of_line) {
#if FLT_EVAL_METHOD == 0
  const char* at = first;
  std::uint32_t whole = 0;  // wraps only for lines refused below
  std::ptrdiff_t decimals = 0;
  ShortNumber number;
  // Eight bytes to read at once, and the LF after a CR at the eighth.
  if (last - first > 8 && short_number_in_eight_bytes(first, number)) {
    whole = number.whole;
    decimals = number.decimals;
    at += number.length;
    // The line ends most lines have, LF and CR LF, seen in the same bytes.
    const std::ptrdiff_t line_end = number.after == ('\r' | '\n' << 8) ? 2 : (number.after & 0xFF) == '\n' ? 1 : 0;
    if (line_end != 0) {
      rest_of_line = false;
      value = over_places(whole, decimals);
      return at + line_end;
    }
    // A comma or semicolon, then a byte that is neither a blank nor a CR:
    // the read takes the line through its first LF (the rest of the line, or
    // an LF right after the separator), found here when it is among the
    // eight bytes after the separator. Sixteen bytes ahead hold them.
    if (last - first >= 16 && (*at == ',' || *at == ';')) {
      const char rest = at[1];
      const std::uint64_t line_feeds = line_feed_bits(at + 1);
      if (rest != ' ' && rest != '\t' && rest != '\r' && line_feeds != 0) {
        rest_of_line = false;
        value = over_places(whole, decimals);
        return at + 2 + (std::countr_zero(line_feeds) >> 3);
      }
    }
  } else {
    // Leading zeros, then the digits up to the point, all significant.
    while (at != last && *at == '0') ++at;
    const char* const integer_digits = at;
    for (; at != last && is_digit(*at); ++at) whole = whole * 10 + static_cast<std::uint32_t>(*at - '0');
    std::ptrdiff_t significant = at - integer_digits;
    bool any_digit = at != first;
    if (at != last && *at == '.') {
      const char* const fraction = ++at;
      // Zeros right after the point are significant only after a non-zero digit.
      if (whole == 0) {
        while (at != last && *at == '0') ++at;
      }
      const char* const fraction_digits = at;
      for (; at != last && is_digit(*at); ++at) whole = whole * 10 + static_cast<std::uint32_t>(*at - '0');
      decimals = at - fraction;
      significant += at - fraction_digits;
      any_digit |= at != fraction;
    }
    if (significant > 7 || decimals > 10 || !any_digit || at == last) return nullptr;
  }
  rest_of_line = false;
  if (*at == '\r') {
    if (last - at < 2 || at[1] != '\n') return nullptr;
    ++at;
  } else if (*at == ',' || *at == ';') {
    // The next byte that is not a blank is taken: a line end ends the read
    // there (the LF of a CR LF stays), anything else begins the rest of the line.
    do {
      if (++at == last) return nullptr;
    } while (is_blank(*at));
    rest_of_line = *at != '\n' && *at != '\r';
  } else if (*at != '\n') {
    return nullptr;
  }
  value = over_places(whole, decimals);
  return at + 1;
#else
  (void)first;
  (void)last;
  (void)value;
  (void)rest_of_line;
  return nullptr;
#endif
}

// A common line at the input's next byte, as read_value reads it; false,
// having taken nothing, for any other line.
[[gnu::always_inline]] inline bool read_common_line(ByteSource& input, float& slot, ReadOutcome& outcome) {
  const char* const first = input.ahead_first();
  bool rest_of_line = false;
  const char* const taken = common_line_at(first, input.ahead_last(), slot, rest_of_line);
  if (taken == nullptr) return false;
  input.take_ahead(static_cast<std::size_t>(taken - first));
  outcome = !rest_of_line || input.skip_through('\n') ? ReadOutcome::value : ReadOutcome::end_of_file;
  return true;
}

// One call of read_value: the bytes of the input with one hold-back slot,
// the line-end and comma flags and the number text.
class LineRead {
 public:
  LineRead(ByteSource& input, float& slot) : input_(input), slot_(slot) {}

  ReadOutcome run() {
    int b = skip_blanks();
    if (b == kEnd) return ReadOutcome::end_of_file;
    hold(b);
    if (!is_separator(b)) return scan();
    separator_step();
    // A comma, a "/" or a CR inside a line: an empty field on this line.
    if (comma_ || !line_end_) return line_finish();
    // A line end: the line was empty.
    return blank_line_skip();
  }

 private:
  enum class State { start, integer, fraction, sign, exponent_letter, exponent_first, exponent, after_repeat };

  // A byte from the hold-back slot first, else from the input.
  int take() {
    if (held_ != kNothingHeld) {
      const int c = held_;
      held_ = kNothingHeld;
      return c;
    }
    return input_.take();
  }

  void hold(int c) { held_ = c; }

  // Takes blanks and returns the first other byte, taken. (Only the first
  // take can meet a held byte.)
  int skip_blanks() {
    int c = take();
    while (is_blank(c)) c = input_.take();
    return c;
  }

  // Takes bytes through the next LF; false when the input ends first.
  bool skip_through_lf() {
    const int c = take();
    if (c == '\n' || c == kEnd) return c == '\n';
    return input_.skip_through('\n');  // a rejected line may be long
  }

  // After a number, a word or an empty field, with the byte that ended it
  // held back. The line-end flag is only ever consulted right after this
  // step, so it is set here from the step's last take.
  void separator_step() {
    int c = skip_blanks();
    switch (c) {
      case ',':
      case ';':
        comma_ = true;
        c = skip_blanks();
        hold(c);
        line_end_ = is_line_end(c);
        return;
      case '\r':
        c = take();
        if (c != '\n' && c != kEnd) hold(c);
        line_end_ = is_line_end(c);
        return;
      case '/':
        line_end_ = false;
        return;
      case '\n':
      case kEnd:
        line_end_ = true;
        return;
      default:
        hold(c);
        line_end_ = false;
        return;
    }
  }

  // The rest of the line after a value: nothing when the line has ended,
  // else everything through the next LF.
  ReadOutcome line_finish() {
    if (line_end_ || skip_through_lf()) return ReadOutcome::value;
    return ReadOutcome::end_of_file;
  }

  // Empty lines, lines of blanks and empty first fields before the number.
  ReadOutcome blank_line_skip() {
    for (;;) {
      int c = skip_blanks();
      if (c == '\n' || c == '\r') continue;
      if (c == '/') return scan();
      if (c == ',') {
        c = skip_blanks();
        if (c == '\n' || c == '\r') continue;
      }
      hold(c);
      return scan();
    }
  }

  // A byte not allowed where it stands: the line is rejected.
  ReadOutcome bad(int c) {
    if (c == kEnd) return ReadOutcome::end_of_file;
    if (c != '\n') skip_through_lf();
    return ReadOutcome::error;
  }

  // An empty field ended by c.
  ReadOutcome null_value(int c) {
    hold(c);
    separator_step();
    return line_finish();
  }

  // A number text ended by c.
  ReadOutcome done(int c) {
    hold(c);
    separator_step();
    float value = 0.0f;
    if (!text_.convert(value)) {
      slot_ = 0.0f;
      if (!line_end_) skip_through_lf();
      return ReadOutcome::error;
    }
    slot_ = value;
    return line_finish();
  }

  // The infinity and NaN words; `first` is their first letter.
  ReadOutcome word(int first) {
    std::uint32_t bits = 0;
    int c = 0;
    if (is_letter(first, 'i')) {
      for (char letter : {'n', 'f'}) {
        c = take();
        if (!is_letter(c, letter)) return bad(c);
      }
      c = take();
      if (is_letter(c, 'i')) {
        for (char letter : {'n', 'i', 't', 'y'}) {
          c = take();
          if (!is_letter(c, letter)) return bad(c);
        }
        c = take();
      }
      bits = text_.negative() ? 0xFF800000u : 0x7F800000u;
    } else {
      for (char letter : {'a', 'n'}) {
        c = take();
        if (!is_letter(c, letter)) return bad(c);
      }
      c = take();
      if (c == '(') {
        do {
          c = take();
          if (c == kEnd) return ReadOutcome::end_of_file;
          if (is_separator(c)) return bad(c);
        } while (c != ')');
        c = take();
      }
      bits = text_.negative() ? 0xFFC00000u : 0x7FC00000u;
    }
    if (c != kEnd && !is_separator(c)) return bad(c);
    hold(c);
    separator_step();
    slot_ = std::bit_cast<float>(bits);
    return line_finish();
  }

  // One number from the next byte taken.
  ReadOutcome scan() {
    State state = State::start;
    int c = take();
    // The hold-back slot is empty from here on, so later bytes come straight
    // from the input.
    for (;;) {
      if (c == kEnd) {
        if (state == State::integer || state == State::fraction || state == State::exponent) return done(c);
        return ReadOutcome::end_of_file;
      }
      const Kind kind = kind_of(c);
      switch (state) {
        case State::start:
          switch (kind) {
            case Kind::digit: c = text_.take_digits(c, input_); state = State::integer; continue;
            case Kind::point: text_.add_point(); state = State::integer; break;
            case Kind::sign: text_.set_sign(c); state = State::sign; break;
            case Kind::separator: return null_value(c);
            case Kind::word_start: return word(c);
            default: return bad(c);
          }
          break;
        case State::integer:
        case State::fraction:
          switch (kind) {
            case Kind::digit: c = text_.take_digits(c, input_); continue;
            case Kind::point:
              if (text_.point_seen()) return bad(c);
              text_.add_point();
              state = State::fraction;
              break;
            case Kind::sign: text_.set_exponent_sign(c); state = State::exponent_first; break;
            case Kind::exponent_letter: state = State::exponent_letter; break;
            case Kind::asterisk:
              if (state == State::fraction) return bad(c);
              if (text_.repeat_count() < 0) return ReadOutcome::error;  // stops right after the asterisk
              text_.clear();
              state = State::after_repeat;
              break;
            case Kind::separator: return done(c);
            default: return bad(c);
          }
          break;
        case State::after_repeat:
          switch (kind) {
            case Kind::digit:
            case Kind::point:
              // An unsigned value after the count: read on as after a sign.
              state = State::sign;
              continue;
            case Kind::sign: text_.set_sign(c); state = State::sign; break;
            case Kind::separator: return null_value(c);
            case Kind::word_start: return word(c);
            default: return bad(c);
          }
          break;
        case State::sign:
          switch (kind) {
            case Kind::digit: c = text_.take_digits(c, input_); state = State::fraction; continue;
            case Kind::point:
              if (text_.point_seen()) return bad(c);
              text_.add_point();
              state = State::fraction;
              break;
            case Kind::word_start: return word(c);
            default: return bad(c);
          }
          break;
        case State::exponent_letter:
          switch (kind) {
            case Kind::digit: c = text_.take_exponent_digits(c, input_); state = State::exponent; continue;
            case Kind::sign: text_.set_exponent_sign(c); state = State::exponent_first; break;
            default: return bad(c);
          }
          break;
        case State::exponent_first:
          if (kind != Kind::digit) return bad(c);
          c = text_.take_exponent_digits(c, input_);
          state = State::exponent;
          continue;
        case State::exponent:
          if (kind == Kind::digit) {
            c = text_.take_exponent_digits(c, input_);
            continue;
          } else if (kind == Kind::separator) {
            return done(c);
          } else {
            return bad(c);
          }
      }
      c = input_.take();
    }
  }

  ByteSource& input_;
  float& slot_;
  int held_ = kNothingHeld;
  bool line_end_ = false;
  bool comma_ = false;
  NumberText text_;
};

}  // namespace

ReadOutcome read_value(ByteSource& input, float& slot) {
  ReadOutcome outcome;
  if (read_common_line(input, slot, outcome)) return outcome;
  return LineRead(input, slot).run();
}

// Never inlined: inside the long function of a whole run its loop lost its
// registers to the rest and kept its values in memory.
[[gnu::noinline]] std::size_t read_common_values(ByteSource& input, float* slots, std::size_t room, bool& ended, LineCache& cache) {
  // The lines are read from the fetched bytes in hand, which the source is
  // told of once at the end, or where the rest of a line is passed over.
  const char* at = input.ahead_first();
  const char* last = input.ahead_last();
  const LineCache::Entries cached = cache.entries();
  std::size_t read = 0;
  while (read < room) {
    const LineCache::Key key = last - at >= 8 ? LineCache::key_at(at) : LineCache::Key{};
    if (cached.find(key, slots[read])) {
      at += key.length;
      ++read;
      continue;
    }
    bool rest_of_line = false;
    const char* const taken = common_line_at(at, last, slots[read], rest_of_line);
    if (taken == nullptr) break;
    // A line read through its LF and no further gave its value from its own
    // bytes alone.
    if (!rest_of_line && taken == at + key.length) cached.keep(key, slots[read]);
    at = taken;
    if (rest_of_line) {
      input.take_ahead(static_cast<std::size_t>(at - input.ahead_first()));
      if (!input.skip_through('\n')) {
        ended = true;
        return read;
      }
      at = input.ahead_first();
      last = input.ahead_last();
    }
    ++read;
  }
  input.take_ahead(static_cast<std::size_t>(at - input.ahead_first()));
  return read;
}

}  // namespace sd
