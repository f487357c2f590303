// The console and report texts that the tests expect, written out by hand in
// code page 932 with CR LF record ends.
#pragma once

#include <initializer_list>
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

// Builders for the texts whose numbers change from run to run. Each number is
// passed as the exact bytes of its field, so a test spells out what it
// expects; a builder only adds the fixed words, blanks and record ends.
namespace text {

// Console: the examinee line (i6), the rejected-lines line (i3), and the
// summary: top and bottom (f7.1), mean and standard deviation (f8.2).
std::string examinees(std::string_view count);
std::string rejected(std::string_view errors);
std::string summary(std::string_view top, std::string_view bottom, std::string_view mean, std::string_view sd);
// Report file: the same, after a TAB: i6, i4, f5.1, f5.1, f6.2, f6.2.
std::string report_examinees(std::string_view count);
std::string report_rejected(std::string_view errors);
std::string report_summary(std::string_view top, std::string_view bottom, std::string_view mean,
                           std::string_view sd);
// The confirmation of a typed range (two f7.0 fields); it follows the range
// prompt in the same line of the byte stream.
std::string range_confirmation(std::string_view low, std::string_view high);
// The two messages of the too-many-data stop (the count 10000 in i5), and the
// second alone, the last the console shows before the wait.
std::string too_many_data();
std::string too_many_data_prompt();
// The head of the console mini map: people per star (f5.1) and the column names.
std::string mini_map_heading(std::string_view people_per_star);
// The head of the report's block table: the block count (i4) and the column names.
std::string block_table_heading(std::string_view blocks);
// The histogram: the rule, the heading with the largest tally (i4), the scale
// (f6.3) and the total (i4), and the upper frame.
std::string histogram_heading(std::string_view max_tally, std::string_view scale, std::string_view total);
// One histogram line: the score (i5), a bar of `stars` stars in 60 columns,
// the tally (i4), the deviation value (f6.1) and the running total (i5).
std::string histogram_row(std::string_view score, int stars, std::string_view tally, std::string_view deviation,
                          std::string_view running_total);
// The lower frame that ends the report.
std::string histogram_end();
// Records: each text followed by the record end.
std::string lines(std::initializer_list<std::string_view> records);

}  // namespace text

// The parts of a whole run that depend on its data and its answers; the rest
// of the console and the report is the same in every complete run.
struct Sheet {
  std::string loading_console;   // examinee line to the summary
  std::string range_console;     // range question and prompt, and a confirmation of a typed range
  std::string people_per_star;   // the mini map's scale in its head (f5.1)
  std::string map_rows;          // the mini map's rows
  std::string loading_report;    // examinee line to the summary
  std::string blocks;            // the block count in the table's head (i4)
  std::string table_rows;        // the block table's rows
  std::string histogram_report;  // the histogram, rule to lower frame
};

// The whole console from the banner to the closing prompt, and the whole
// report file, of a complete run.
std::string whole_console(const Sheet& s, std::string_view report_name);
std::string whole_report(const Sheet& s, std::string_view report_name);

// Runs the program on `data` as «score.csv» with the answers typed ahead
// (each followed by Return, and Return at the closing prompt) and checks the
// whole console, an empty standard error, exit status 0 and the whole report.
void expect_complete_run(std::string_view data, std::string_view range_answer, std::string_view blocks_answer,
                         const Sheet& expected);

}  // namespace e2e
