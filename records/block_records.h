// The block table in the report file, with its mini map column and legend,
// and the mini map with its advice on the console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "stats/block_table.h"
#include "textio/record_writer.h"

namespace sd {

// The table's title and column headings.
void write_block_table_heading(RecordSink& report, std::int32_t blocks);
// The mini map's title, with the heads per star.
void show_mini_map_heading(float console_star_scale);

// The rows of the block table and of the mini map. The items that stand in
// place for every row (tabs, stars) are set once; a row sets its figures.
class BlockRowRecords {
 public:
  BlockRowRecords();
  void write(RecordSink& report, const BlockRow& row);  // a row of the report file's table
  void show(const BlockRow& row);   // a row of the console's mini map

 private:
  static constexpr std::size_t kReportFigures = 18;  // the figures and the tabs between them
  static constexpr std::size_t kConsoleFigures = 3;
  std::array<Item, kReportFigures + kReportMostStars> report_items_;
  std::array<Item, kConsoleFigures + kConsoleMostStars> console_items_;
};

// The advice on the number of blocks, after the mini map.
void show_block_advice();
// The legend after the report file's table.
void write_block_legend(RecordSink& report);

}  // namespace sd
