// The four units through which every byte of a run passes, and the ways a
// run ends. Files are connected by name, console output is shown at once on a
// terminal or pipe, and file output goes out in 8192-byte blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/byte_source.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

enum Unit : int { data_unit = 1, report_unit = 2, console_in = 5, console_out = 6 };

// Starts a run's units afresh over `system`, which every unit then asks for
// its bytes and which ends the run, and connects console_in and console_out
// to its standard streams. Failure reports name the statement they stopped at
// and `program_source_name`.
void start_units(sys::System& system, std::string_view program_source_name);

// Connect a file unit to the file named by `name` (trailing blanks dropped);
// on failure the run ends with the failure report.
void open_existing(int unit, std::string_view name, int statement_number);
void open_for_writing(int unit, std::string_view name, int statement_number);
// Writes out pending bytes and closes; nothing is reported.
void close_unit(int unit);
// The same, but a write or close that the system refuses ends the run with
// the failure report for `statement_number`.
void close_unit(int unit, int statement_number);

// Takes one finished record (or a prompt's bytes) for the unit.
void put_bytes(int unit, std::string_view bytes, int statement_number);
// The bytes of a unit with read access.
ByteSource& unit_input(int unit);
// Ends the run with the failure report when the unit's last read was
// refused by the system (a read error is no end of the data).
void fail_on_refused_read(int unit, int statement_number);

// Reads one console line into `text` of exactly `n` bytes, blank-padded.
void read_line(char* text, std::size_t n, int statement_number);
// Consumes one console line through its LF and keeps nothing (waits for Return).
void read_line(int statement_number);

[[noreturn]] void stop_run();
[[noreturn]] void fail_run(int statement_number, int unit, std::string_view message);
// Ends the run with the failure report for memory that ran out, at the
// statement last reached.
[[noreturn]] void fail_for_lack_of_memory();
[[noreturn]] void end_run(int status);

}  // namespace sd
