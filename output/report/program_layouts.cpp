/*
 * Pairs each layout constant of the layouts namespace with its own identifier as text, in one
 * constexpr array, and hands that array out as a read-only span. A caller can reach a layout
 * either by its name or by its position in the array. Positions are what the ordering comment
 * below protects, so a new layout belongs at the end, and no entry is moved or removed, or every
 * later index shifts under the fuzz seeds. Each name is spelled exactly as the constant beside it,
 * which keeps a lookup by name and the source in step.
 */
#include "output/report/program_layouts.h"

namespace sd {

namespace {

// The order stays fixed: the write_record fuzz target picks a layout by its
// place here, and its seeds rely on that.
constexpr ProgramLayout kProgramLayouts[] = {
    {"too_many_scores", layouts::too_many_scores},
    {"too_many_contact", layouts::too_many_contact},
    {"examinees_console", layouts::examinees_console},
    {"examinees_report", layouts::examinees_report},
    {"rejected_console", layouts::rejected_console},
    {"rejected_report", layouts::rejected_report},
    {"banner_top_rule", layouts::banner_top_rule},
    {"banner_title", layouts::banner_title},
    {"banner_bottom_rule", layouts::banner_bottom_rule},
    {"banner_version", layouts::banner_version},
    {"banner_data_form", layouts::banner_data_form},
    {"banner_no_sorting", layouts::banner_no_sorting},
    {"banner_any_score", layouts::banner_any_score},
    {"banner_example_first", layouts::banner_example_first},
    {"banner_example_second", layouts::banner_example_second},
    {"banner_example_third", layouts::banner_example_third},
    {"banner_example_fourth", layouts::banner_example_fourth},
    {"banner_example_more", layouts::banner_example_more},
    {"name_prompt", layouts::name_prompt},
    {"no_dot", layouts::no_dot},
    {"no_dot_rename", layouts::no_dot_rename},
    {"report_announcement", layouts::report_announcement},
    {"report_heading", layouts::report_heading},
    {"report_saved", layouts::report_saved},
    {"press_return", layouts::press_return},
    {"block_table_title", layouts::block_table_title},
    {"block_table_headings", layouts::block_table_headings},
    {"mini_map_title", layouts::mini_map_title},
    {"block_row", layouts::block_row},
    {"mini_map_row", layouts::mini_map_row},
    {"advice_redo", layouts::advice_redo},
    {"advice_fewer", layouts::advice_fewer},
    {"advice_more", layouts::advice_more},
    {"legend_bounds", layouts::legend_bounds},
    {"legend_last_block", layouts::legend_last_block},
    {"legend_mean_score", layouts::legend_mean_score},
    {"legend_score_sd", layouts::legend_score_sd},
    {"legend_deviations", layouts::legend_deviations},
    {"legend_mean_deviation", layouts::legend_mean_deviation},
    {"legend_count", layouts::legend_count},
    {"legend_excel", layouts::legend_excel},
    {"range_title", layouts::range_title},
    {"range_proposal", layouts::range_proposal},
    {"range_prompt", layouts::range_prompt},
    {"range_confirmation", layouts::range_confirmation},
    {"blocks_title", layouts::blocks_title},
    {"blocks_advice", layouts::blocks_advice},
    {"blocks_prompt", layouts::blocks_prompt},
    {"histogram_rule", layouts::histogram_rule},
    {"histogram_opening", layouts::histogram_opening},
    {"histogram_heading", layouts::histogram_heading},
    {"histogram_row", layouts::histogram_row},
    {"top_console", layouts::top_console},
    {"bottom_console", layouts::bottom_console},
    {"mean_console", layouts::mean_console},
    {"sd_console", layouts::sd_console},
    {"top_report", layouts::top_report},
    {"bottom_report", layouts::bottom_report},
    {"mean_report", layouts::mean_report},
    {"sd_report", layouts::sd_report},
};

}  // namespace

// The array has static storage and is built at compile time, so the returned span stays valid for
// the whole run and costs nothing to return. Its length comes from the braced list alone, so
// adding an entry changes no count anywhere else.
std::span<const ProgramLayout> program_layouts() { return kProgramLayouts; }

}  // namespace sd
