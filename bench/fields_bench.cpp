// Numeric fields: edit_fixed and edit_integer against snprintf and
// std::to_chars rendering the same values.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/pairs.h"
#include "layout/numeric_field.h"

namespace {

// Each body steps i and masks it with kValues - 1, so the index runs 0..1023 and wraps back to 0
// without a division; a size that is not a power of two would make the mask skip values.
constexpr std::size_t kValues = 1024;  // a power of two: the index wraps with a mask

// Scores, means and deviations as the report shows them, never exact decimals.
std::vector<float> realistic_reals() {
  // Fixed seed: every run formats the same 1024 values. The normal draw is not clamped, so a few
  // values fall below 0 or above 100.
  std::mt19937 random(7);
  std::normal_distribution<float> score(66.0f, 16.0f);
  std::vector<float> values(kValues);
  for (float& v : values) v = score(random);
  return values;
}

// Values whose exact digits are long: the largest floats, tiny ones, subnormals.
std::vector<float> extreme_reals() {
  std::mt19937 random(11);
  // Bit patterns from 0 up to this bound, copied into a float, give positive finite values only:
  // zero, subnormals and normals up to the largest float, never infinity, NaN or a negative.
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFFu);
  std::vector<float> values(kValues);
  for (float& v : values) {
    std::uint32_t b = bits(random);
    std::memcpy(&v, &b, sizeof v);
  }
  return values;
}

std::vector<std::int32_t> realistic_integers() {
  std::mt19937 random(5);
  // Counts 0..9999: for the i3 case nine draws in ten (1000..9999) have four digits and do not fit
  // three columns.
  std::uniform_int_distribution<std::int32_t> count(0, 9999);
  std::vector<std::int32_t> values(kValues);
  for (auto& v : values) v = count(random);
  return values;
}

bench::Body fixed_edit(std::vector<float> values, int w, int d) {
  return [values, w, d](benchmark::State& state) {
    char out[64];
    std::size_t i = 0;
    for (auto _ : state) {
      sd::edit_fixed(values[i++ & (kValues - 1)], w, d, out);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  };
}

bench::Body fixed_snprintf(std::vector<float> values, int w, int d) {
  return [values, w, d](benchmark::State& state) {
    // 400 bytes hold the widest %f text these values can give: the largest float has 39 integer
    // digits, plus the point and the decimals.
    char out[400];
    std::size_t i = 0;
    for (auto _ : state) {
      // The float would be promoted to double in the variadic call anyway; the two stars take w
      // and d from the arguments.
      std::snprintf(out, sizeof out, "%*.*f", w, d, static_cast<double>(values[i++ & (kValues - 1)]));
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  };
}

bench::Body fixed_to_chars(std::vector<float> values, int d) {
  return [values, d](benchmark::State& state) {
    char out[400];
    std::size_t i = 0;
    for (auto _ : state) {
      // to_chars has no field width, so this baseline renders d decimals and never pads: less work
      // than a w-wide field.
      auto r = std::to_chars(out, out + sizeof out, static_cast<double>(values[i++ & (kValues - 1)]),
                             std::chars_format::fixed, d);
      benchmark::DoNotOptimize(r.ptr);
      benchmark::ClobberMemory();
    }
  };
}

void add_fixed(const std::string& what, const std::vector<float>& values, int w, int d) {
  // Names come out as "edit_fixed f6.2 scores"; the four score cases differ only in w and d.
  std::string name = "edit_fixed f" + std::to_string(w) + "." + std::to_string(d) + " " + what;
  bench::add_case({name, fixed_edit(values, w, d),
                   {{"snprintf", fixed_snprintf(values, w, d)}, {"to_chars", fixed_to_chars(values, d)}}});
}

bench::Body integer_edit(std::vector<std::int32_t> values, int w) {
  return [values, w](benchmark::State& state) {
    char out[64];
    std::size_t i = 0;
    for (auto _ : state) {
      sd::edit_integer(values[i++ & (kValues - 1)], w, out);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  };
}

bench::Body integer_snprintf(std::vector<std::int32_t> values, int w) {
  return [values, w](benchmark::State& state) {
    char out[64];
    std::size_t i = 0;
    for (auto _ : state) {
      std::snprintf(out, sizeof out, "%*d", w, values[i++ & (kValues - 1)]);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  };
}

bench::Body integer_to_chars(std::vector<std::int32_t> values) {
  return [values](benchmark::State& state) {
    char out[64];
    std::size_t i = 0;
    for (auto _ : state) {
      auto r = std::to_chars(out, out + sizeof out, values[i++ & (kValues - 1)]);
      benchmark::DoNotOptimize(r.ptr);
      benchmark::ClobberMemory();
    }
  };
}

// Runs during static initialization, before main, so main finds these cases already in
// bench::cases().
const bool registered = [] {
  const auto realistic = realistic_reals();
  add_fixed("scores", realistic, 6, 2);
  add_fixed("scores", realistic, 5, 2);
  add_fixed("scores", realistic, 6, 1);
  add_fixed("scores", realistic, 8, 2);
  // Values from about 1e5 upward need more than eight characters with two decimals; snprintf
  // widens the field for them.
  add_fixed("extremes", extreme_reals(), 8, 2);
  const auto integers = realistic_integers();
  for (int w : {3, 5}) {
    bench::add_case({"edit_integer i" + std::to_string(w) + " counts", integer_edit(integers, w),
                     {{"snprintf", integer_snprintf(integers, w)}, {"to_chars", integer_to_chars(integers)}}});
  }
  return true;
}();

}  // namespace
