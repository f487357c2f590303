// The block table in the report file, with its mini map column and legend,
// and the mini map with its advice on the console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stats/block_table.h"
#include "layout/record_writer.h"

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
  // Fields are moved whole in moves of this many bytes.
  static constexpr int kWidest = 8;

  // One column of a row: its field's bytes as the row before made them, and
  // the bits of their number.
  template <int width>
  class Column {
   public:
    // The smallest number too long for the field, and the least negative
    // one: both give the field's asterisks, as edit_integer does.
    static constexpr std::int32_t kTooLong = [] {
      std::int32_t limit = 1;
      for (int i = 0; i < width; ++i) limit *= 10;
      return limit;
    }();
    static constexpr std::int32_t kTooNegative = -kTooLong / 10;
    // `value` as far as the field tells numbers apart: all too long ones alike.
    static std::int32_t shown(std::int32_t value) {
      return value >= kTooLong ? kTooLong : value <= kTooNegative ? kTooNegative : value;
    }

    // The column's field of `value` at `at`; returns the byte after it.
    char* integer(char* at, std::int32_t value);
    template <int decimals>
    char* fixed(char* at, float value);

   private:
    bool made_ = false;
    std::uint32_t bits_ = 0;
    std::uint64_t field_ = 0;  // the field's bytes, its first byte lowest
  };

  struct ReportColumns {
    Column<3> number, low, high;
    Column<6> mean_score, score_sd, low_deviation, high_deviation;
    Column<5> mean_deviation;
    Column<3> members;
  };
  struct ConsoleColumns {
    Column<4> number;
    Column<8> mean_score;
    Column<6> members;
  };

  // What decides the bytes of a row, with the figures as their bits and a
  // number as the first one too long for its field when it is: a row that
  // repeats the row before (as the empty blocks of a long table do, once
  // their numbers no longer fit) is that row's bytes again.
  struct ReportRowKey {
    std::int32_t number, low, high, stars;
    BlockFigures figures;
  };
  struct ConsoleRowKey {
    std::int32_t number, stars, members;
    float mean_score;
  };
  // Compared byte by byte, figures by their bits: no padding between fields.
  static_assert(sizeof(ReportRowKey) == 4 * sizeof(std::int32_t) + sizeof(BlockFigures));
  static_assert(sizeof(BlockFigures) == 6 * 4 && sizeof(ConsoleRowKey) == 4 * 4);

  ReportColumns report_;
  ConsoleColumns console_;
  bool report_made_ = false, console_made_ = false;
  ReportRowKey report_key_{};
  ConsoleRowKey console_key_{};
  std::size_t report_size_ = 0, console_size_ = 0;
  // The longest rows: their figures (51 bytes in the report, 29 and a skip
  // of 3 on the console), the most stars and CR LF, and room for a whole
  // move past the last field.
  std::array<char, 51 + kReportMostStars + 2 + kWidest> report_bytes_;
  std::array<char, 29 + 3 + kConsoleMostStars + 2 + kWidest> console_bytes_;
};

// The advice on the number of blocks, after the mini map.
void show_block_advice();
// The legend after the report file's table.
void write_block_legend(RecordSink& report);

}  // namespace sd
