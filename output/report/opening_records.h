// The records of a run's opening: the banner, the report file's name and the
// counts of the loading. Functions named show_ write console records, those
// named write_ report file records.
#pragma once

#include <cstdint>
#include <string_view>

#include "layout/record_writer.h"

namespace sd {

void show_banner();
// The console's announcement of the report file's name.
void show_report_name(std::string_view report_name);
// The report file's first line.
void write_report_heading(RecordSink& report, std::string_view report_name);

void show_examinee_count(std::int32_t examinees);
void write_examinee_count(RecordSink& report, std::int32_t examinees);
void show_rejected_count(std::int32_t rejected);
void write_rejected_count(RecordSink& report, std::int32_t rejected);

}  // namespace sd
