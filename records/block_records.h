// The block table in the report file, with its mini map column and legend,
// and the mini map with its advice on the console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stats/block_table.h"
#include "textio/record_writer.h"

namespace sd {

// The table's title and column headings.
void write_block_table_heading(RecordSink& report, std::int32_t blocks);
// The mini map's title, with the heads per star.
void show_mini_map_heading(float console_star_scale);

// The rows of the block table and of the mini map, one per block and so the
// most numerous records of a run. Their fields are made straight into the
// record, in the order and widths of their layouts (block_row, mini_map_row),
// giving the bytes that those layouts give with the row's items.
class BlockRowRecords {
 public:
  void write(RecordSink& report, const BlockRow& row);  // a row of the report file's table
  void show(const BlockRow& row);   // a row of the console's mini map

  // The bytes of each record, CR LF included; valid until the next call.
  std::string_view report_row(const BlockRow& row);
  std::string_view console_row(const BlockRow& row);

 private:
  // The longest rows: their figures (51 bytes in the report, 29 and a skip
  // of 3 on the console), the most stars and CR LF.
  std::array<char, 51 + kReportMostStars + 2> report_bytes_;
  std::array<char, 29 + 3 + kConsoleMostStars + 2> console_bytes_;
};

// The advice on the number of blocks, after the mini map.
void show_block_advice();
// The legend after the report file's table.
void write_block_legend(RecordSink& report);

}  // namespace sd
