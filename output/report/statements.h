// The statement numbers of the program's input and output statements and the
// source name that goes with them. A failure report names the statement a run
// stopped at ("At line 163 of file score_dist.cpp"), so these numbers are part
// of the program's output and never change.
#pragma once

#include <string_view>

namespace sd {

inline constexpr std::string_view kProgramSourceName = "score_dist.cpp";

namespace statement {

enum : int {
  // The file names.
  banner_first = 20,  // the banner's twelve lines, one statement each
  name_prompt = 35,
  name_answer = 36,
  no_dot = 45,
  no_dot_rename = 46,
  no_dot_wait = 47,
  open_data = 51,
  open_report = 54,
  report_announcement = 57,
  report_heading = 60,

  // Loading.
  read_data = 64,  // the read of each data line
  too_many_scores = 68,
  too_many_contact = 69,
  too_many_wait = 71,
  examinees_console = 80,
  examinees_report = 81,
  rejected_console = 83,
  rejected_report = 84,

  // The summary.
  top_console = 110,
  bottom_console = 111,
  mean_console = 112,
  sd_console = 113,
  top_report = 115,
  bottom_report = 116,
  mean_report = 117,
  sd_report = 118,

  // The range and block questions.
  range_title = 150,
  range_proposal = 152,
  range_prompt = 160,
  range_answer = 163,
  range_confirmation = 168,
  blocks_title = 172,
  blocks_advice = 176,
  blocks_prompt = 180,
  blocks_answer = 182,

  // The block table and the mini map.
  block_table_title = 200,
  block_table_headings = 201,
  mini_map_title = 210,
  block_row = 220,
  mini_map_row = 226,
  advice_first = 230,  // the advice's three lines, one statement each
  legend_first = 240,  // the legend's eight statements

  // The histogram.
  histogram_opening = 300,
  histogram_heading = 305,
  histogram_rule = 310,
  histogram_row = 320,

  // The end of a run.
  report_write_out = 360,
  report_saved = 362,
  press_return = 364,
  final_wait = 366,
};

}  // namespace statement

}  // namespace sd
