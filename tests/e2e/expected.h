// The console and report texts that the tests expect, written out by hand in
// code page 932 with CR LF record ends.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

// The fixed texts of the dialogue, the same in every run.
namespace text {

// The last bytes the console shows before each wait for an answer.
std::string name_prompt();
std::string no_dot_prompt();  // the second "Oh No>" message
std::string range_prompt();
std::string blocks_prompt();
std::string closing_prompt();

// Banner, instructions and the data file name prompt (left open).
std::string opening();
// The two messages for a data file name without a usable dot.
std::string no_dot_messages();
// Announcement of the report file right after the data file name is read.
std::string announcement(std::string_view report_name);
// The report file's first line.
std::string report_heading(std::string_view report_name);
// The range question with the proposed range as its two f5.0 fields, and the
// range prompt (left open).
std::string range_question(std::string_view low, std::string_view high);
// The block-count question and its prompt (left open).
std::string blocks_question();
// The console advice after the mini map.
std::string advice();
// The closing message and the closing prompt "press Return".
std::string closing(std::string_view report_name);
// The legend that follows the block table in the report file.
std::string legend();

}  // namespace text

// A run on five integer scores, 32, 56, 60, 64 and 88 (mean 60, standard
// deviation 20, deviation values 36, 48, 50, 52 and 64), answered with the
// proposed range 0 to 100 and 5 blocks.
namespace sample {

inline constexpr std::string_view kData = "32\n56\n60\n64\n88\n";
inline constexpr std::string_view kBlocks = "5\n";

// The console, cut at the program's waits: up to the name prompt is
// text::opening(); then these three pieces end at the range prompt, the
// block-count prompt and the closing prompt.
std::string console_to_range_wait(std::string_view report_name);
std::string console_to_blocks_wait();
std::string console_to_closing_wait(std::string_view report_name);
// Everything: opening to the closing prompt.
std::string console(std::string_view report_name);

// The report file: its first line, then the examinee and summary lines (all
// there is when the run ends at the range question), then the rest.
std::string report_summary();
std::string report_rest();
std::string report(std::string_view report_name);

}  // namespace sample

}  // namespace e2e
