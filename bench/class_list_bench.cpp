// The class-list reader: a class list loaded from a table (its shape found
// in one pass, then its score column read by the dialogue's rules), against
// strtof reading the same column with memchr; hostile tables; and a class
// list of two score columns loaded with the rows its per-student files show
// kept, against the same load keeping none, with the bytes kept a row.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/pairs.h"
#include "input/load_class_list.h"
#include "platform/byte_source.h"

namespace {

struct Table {
  std::string text;
  std::size_t rows;
};

// `rows` rows of "<number>,<name>,<score>\r\n", the name in code page 932.
Table class_list(std::size_t rows, const char* score) {
  Table t{"\x8F\x6F\x90\xC8\x94\xD4\x8D\x86,\x8E\x81\x96\xBC,\x93\x5F\x90\x94\r\n", rows};  // 出席番号,氏名,点数
  for (std::size_t i = 0; i < rows; ++i) {
    t.text += std::to_string(i % 40 + 1);
    t.text += ",\x8E\x52\x93\x63 \x91\xBE\x98\x59,";  // 山田 太郎
    t.text += score;
    t.text += "\r\n";
  }
  return t;
}

bench::Body load(Table table, sd::ClassListRequest request = {}) {
  return [table, request](benchmark::State& state) {
    std::size_t kept_bytes = 0;
    for (auto _ : state) {
      sd::MemorySource scan(table.text.data(), table.text.size());
      const sd::DataFileShape shape = sd::scan_data_file(scan);
      sd::MemorySource source(table.text.data(), table.text.size());
      sd::ClassList list;
      benchmark::DoNotOptimize(sd::load_class_list(source, shape, request, list));
      kept_bytes = list.rows.bytes();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table.rows));
    state.counters["kept_bytes_per_row"] = static_cast<double>(kept_bytes) / static_cast<double>(table.rows);
  };
}

// The third comma-separated field of each line through strtof.
bench::Body strtof_third_field(Table table) {
  return [table](benchmark::State& state) {
    std::string text = table.text;  // with the NUL strtof needs after it
    for (auto _ : state) {
      const char* p = text.c_str();
      const char* end = p + text.size();
      while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* line_end = lf != nullptr ? lf : end;
        const char* field = p;
        for (int commas = 0; commas < 2 && field != nullptr && field < line_end; ++commas) {
          field = static_cast<const char*>(std::memchr(field, ',', static_cast<std::size_t>(line_end - field)));
          if (field != nullptr) ++field;
        }
        if (field != nullptr) benchmark::DoNotOptimize(std::strtof(field, nullptr));
        p = line_end + 1;
      }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table.rows));
  };
}

constexpr std::size_t kRows = 10000;
constexpr std::size_t kMegabyte = 1 << 20;

const bool registered = [] {
  // The table holds 9999 scores; the rest of the rows are rejected.
  const Table scores = class_list(kRows - 2, "72");
  bench::add_case({"class list 9998 rows of \"n,name,72\"", load(scores), {{"strtof", strtof_third_field(scores)}}});
  const Table absent = class_list(kRows, "");
  bench::add_case({"class list 10000 rows of \"n,name,\"", load(absent), {{"strtof", strtof_third_field(absent)}}});
  Table commas{"\x93\x5F\x90\x94\n" + std::string(kMegabyte, ',') + "\n", 1};
  bench::add_case({"class list one 1 MB row of commas", load(commas), {{"strtof", strtof_third_field(commas)}}});
  Table quoted{"\x93\x5F\x90\x94\n\"" + std::string(kMegabyte, 'a') + "\"\n", 1};
  bench::add_case({"class list one 1 MB quoted cell", load(quoted), {{"strtof", strtof_third_field(quoted)}}});
  // As a run with --students --column 3,4 loads it: the number and the
  // name kept as identifying cells, each score column's cell a byte.
  const Table two_columns = class_list(kRows - 2, "72,65");
  sd::ClassListRequest kept{{{3, {}}, {4, {}}}, {}};
  kept.keep_rows = true;
  sd::ClassListRequest unkept = kept;
  unkept.keep_rows = false;
  bench::add_case({"class list 9998 rows of \"n,name,72,65\", rows kept", load(two_columns, kept),
                   {{"rows not kept", load(two_columns, unkept)}}});
  return true;
}();

}  // namespace
