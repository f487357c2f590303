#include "layout/units.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/handle_source.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

namespace {

constexpr std::size_t kBlockSize = 8192;
constexpr std::size_t kLongestName = 259;
constexpr std::string_view kErrorPrefix = "Runtime error: ";


struct Entry {
  bool present = false;
  bool connected = false;
  bool standard = false;  // standard input or output: never closed
  std::string name;
  sys::Handle handle = 0;
  sys::Access access = sys::Access::read;
  bool block_mode = false;
  // kBlockSize bytes in block mode, made at the first write, left as they come:
  // a unit that is only read takes none, and memory is touched only as written.
  std::unique_ptr<char[]> block;
  std::size_t block_used = 0;  // of which this many are pending
  bool at_end = true;         // the first-write cut is done, or nothing was there to cut
  std::uint64_t written = 0;  // bytes written since the open: the file position
  int last_statement = 0;     // of the last hand-over, for a refused final write
  bool refused = false;       // a write was refused: nothing more goes out
  std::unique_ptr<HandleSource> input;
};

// The run's units, made afresh by start_units: one run at a time.
std::array<Entry, 8> units;
// The program's source name, which failure reports give with the statement number.
std::string source_name;
// The statement and unit a run last handed bytes over at or read a line
// for: where a failure that comes between statements (memory that ran out)
// is reported.
struct Position {
  int statement = 0;
  int unit = console_out;
};
Position latest;
// What the units ask for their bytes, handed over by start_units.
sys::System* run_system = nullptr;

sys::System& system() { return *run_system; }

Entry* find(int unit) {
  if (unit < 0 || static_cast<std::size_t>(unit) >= units.size()) return nullptr;
  Entry& e = units[static_cast<std::size_t>(unit)];
  return e.present ? &e : nullptr;
}

void write_report(int statement_number, int unit, std::string_view message) {
  std::string report = "At line " + std::to_string(statement_number) + " of file " +
                       source_name + " (unit = " + std::to_string(unit);
  if (const Entry* e = find(unit)) {
    std::string_view name = e->name;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    report += ", file = '" + std::string(name) + "'";
  }
  report += ")\n";
  report += kErrorPrefix;
  report += message;
  report += '\n';
  sys::Error ignored;
  system().write_all(system().standard_error(), report.data(), report.size(), ignored);
}

bool writable(const Entry& e) { return e.access != sys::Access::read; }

bool write_out(Entry& e, const char* data, std::size_t size, sys::Error& error) {
  if (!system().write_all(e.handle, data, size, error)) {
    e.refused = true;
    e.block_used = 0;
    return false;
  }
  e.written += size;
  return true;
}

bool flush_block(Entry& e, sys::Error& error) {
  if (e.block_used == 0) return true;
  bool ok = write_out(e, e.block.get(), e.block_used, error);
  e.block_used = 0;
  return ok;
}

// Writes out pending bytes and closes the connection; false with `error` when
// either was refused. The entry stays until the caller removes it.
bool disconnect(Entry& e, sys::Error& error) {
  bool ok = true;
  if (e.connected && !e.refused && writable(e)) ok = flush_block(e, error);
  if (e.connected && !e.standard) {
    sys::Error close_error;
    if (!system().close_file(e.handle, close_error) && ok) {
      ok = false;
      error = close_error;
    }
  }
  e.connected = false;
  return ok;
}

std::string format_name_message(std::string_view pattern_before, std::string_view name,
                                 std::string_view pattern_after) {
  std::string message(pattern_before);
  message += name;
  message += pattern_after;
  return message;
}

void open_unit(int unit, std::string_view name, int statement_number, bool for_writing) {
  Entry& e = units[static_cast<std::size_t>(unit)];
  e = Entry{};
  e.present = true;

  std::string prepared(name);
  while (!prepared.empty() && prepared.back() == ' ') prepared.pop_back();
  if (prepared.size() > kLongestName) fail_run(statement_number, unit, sys::describe(sys::name_too_long()));

  for (int other = 0; other < static_cast<int>(units.size()); ++other) {
    const Entry& o = units[static_cast<std::size_t>(other)];
    if (other != unit && o.connected && !o.standard && system().names_same_file(prepared, o.handle))
      fail_run(statement_number, unit, "File already opened in another unit");
  }

  sys::Handle handle = 0;
  sys::Error error;
  sys::Access access = sys::Access::read_write;
  bool opened = system().open_file(prepared, access, for_writing, handle, error);
  // A file that another program holds open without letting others write (a
  // data file shown in a spreadsheet) may still be read; one to be written is refused.
  if (!opened && (sys::kind_of(error) == sys::ErrorKind::permission ||
                  sys::kind_of(error) == sys::ErrorKind::read_only_file_system ||
                  (!for_writing && sys::kind_of(error) == sys::ErrorKind::in_use))) {
    access = sys::Access::read;
    opened = system().open_file(prepared, access, for_writing, handle, error);
    if (!opened && for_writing && sys::kind_of(error) == sys::ErrorKind::permission) {
      access = sys::Access::write;
      opened = system().open_file(prepared, access, for_writing, handle, error);
    }
  }
  if (!opened) {
    switch (sys::kind_of(error)) {
      case sys::ErrorKind::not_found:
        fail_run(statement_number, unit, format_name_message("File '", prepared, "' does not exist"));
      case sys::ErrorKind::permission:
        fail_run(statement_number, unit,
                 format_name_message("Permission denied trying to open file '", prepared, "'"));
      case sys::ErrorKind::is_directory:
        fail_run(statement_number, unit, format_name_message("'", prepared, "' is a directory"));
      case sys::ErrorKind::in_use:
        fail_run(statement_number, unit, format_name_message("The file '", prepared, "' is open in another program"));
      default:
        fail_run(statement_number, unit, sys::describe(error));
    }
  }

  e.connected = true;
  e.handle = handle;
  e.access = access;
  e.name = std::string(name);
  e.block_mode = system().is_regular_file(handle);
  e.at_end = system().is_empty_file(handle);
  if (access != sys::Access::write) e.input = std::make_unique<HandleSource>(system(), handle);
}

// Standard input or output: never closed, buffered like a file when it is a regular file.
void connect_standard(int unit, std::string_view name, sys::Handle handle, sys::Access access) {
  Entry& e = units[static_cast<std::size_t>(unit)];
  e = Entry{};
  e.present = e.connected = e.standard = true;
  e.name = name;
  e.handle = handle;
  e.access = access;
  if (access == sys::Access::read) {
    e.input = std::make_unique<HandleSource>(system(), handle);
  } else {
    e.block_mode = system().is_regular_file(handle);
  }
}

HandleSource& console_source() { return *units[console_in].input; }

[[noreturn]] void end_of_console(int statement_number) {
  const HandleSource& source = console_source();
  fail_run(statement_number, console_in, source.refused() ? sys::describe(source.error()) : "End of file");
}

}  // namespace

void start_units(sys::System& system, std::string_view program_source_name) {
  run_system = &system;
  for (Entry& e : units) e = Entry{};
  latest = Position{};
  source_name = program_source_name;
  connect_standard(console_in, "stdin", system.standard_input(), sys::Access::read);
  connect_standard(console_out, "stdout", system.standard_output(), sys::Access::write);
}

void open_existing(int unit, std::string_view name, int statement_number) {
  open_unit(unit, name, statement_number, false);
}

void open_for_writing(int unit, std::string_view name, int statement_number) {
  open_unit(unit, name, statement_number, true);
}

void close_unit(int unit) {
  if (Entry* e = find(unit)) {
    sys::Error ignored;
    disconnect(*e, ignored);
    *e = Entry{};
  }
}

void close_unit(int unit, int statement_number) {
  Entry* e = find(unit);
  if (e == nullptr) return;
  bool report = e->connected && writable(*e) && !e->refused;
  sys::Error error;
  // The entry stays while the failure is reported, so the report names its file.
  if (!disconnect(*e, error) && report) fail_run(statement_number, unit, sys::describe(error));
  *e = Entry{};
}

namespace {

// Bytes that fit after the ones pending in the block, which is there.
void append_to_block(Entry& e, std::string_view bytes) {
  std::memcpy(e.block.get() + e.block_used, bytes.data(), bytes.size());
  e.block_used += bytes.size();
}

// Every case of put_bytes but the usual one.
[[gnu::noinline]] void put_bytes_in_any_case(Entry& e, int unit, std::string_view bytes, int statement_number) {
  if (!writable(e)) fail_run(statement_number, unit, "Cannot write to file opened for READ");
  e.last_statement = statement_number;
  if (e.refused) return;
  sys::Error error;
  if (!e.block_mode) {
    if (!write_out(e, bytes.data(), bytes.size(), error)) fail_run(statement_number, unit, sys::describe(error));
  } else {
    if (e.block_used + bytes.size() > kBlockSize && !flush_block(e, error))
      fail_run(statement_number, unit, sys::describe(error));
    if (bytes.size() > kBlockSize) {
      if (!write_out(e, bytes.data(), bytes.size(), error)) fail_run(statement_number, unit, sys::describe(error));
    } else {
      if (!e.block) e.block = std::make_unique_for_overwrite<char[]>(kBlockSize);
      append_to_block(e, bytes);
    }
  }

  if (!e.at_end) {
    // The first hand-over cuts away whatever the file held before.
    if (!flush_block(e, error) || !system().cut_file(e.handle, e.written, error))
      fail_run(statement_number, unit, sys::describe(error));
    e.at_end = true;
  }
}

}  // namespace

void put_bytes(int unit, std::string_view bytes, int statement_number) {
  latest = Position{statement_number, unit};
  Entry* found = find(unit);
  if (found == nullptr || !found->connected) return;  // the program writes only to open units
  Entry& e = *found;
  // The usual case, kept short: bytes that fit the block of a file already
  // cut (a block is made only for a writable unit in block mode).
  if (e.block != nullptr && e.at_end && !e.refused && bytes.size() <= kBlockSize - e.block_used) {
    e.last_statement = statement_number;
    append_to_block(e, bytes);
    return;
  }
  put_bytes_in_any_case(e, unit, bytes, statement_number);
}

ByteSource& unit_input(int unit) { return *units[static_cast<std::size_t>(unit)].input; }

void read_line(char* text, std::size_t n, int statement_number) {
  latest = Position{statement_number, console_in};
  ByteSource& source = console_source();
  std::size_t length = 0;
  bool any = false;
  for (;;) {
    if (length == n) {
      // Cut line: the rest goes, through its LF.
      for (int c = source.take(); c != '\n'; c = source.take()) {
        if (c == ByteSource::kEnd) {
          if (source.refused()) end_of_console(statement_number);
          break;
        }
      }
      break;
    }
    int c = source.take();
    if (c == ByteSource::kEnd) {
      // A refused read here counts as the end of the input, too.
      if (!any) fail_run(statement_number, console_in, "End of file");
      break;
    }
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      // CR LF ends the line as one; any other byte opens the next line.
      int next = source.take();
      if (next != '\n' && next != ByteSource::kEnd) source.untake();
      break;
    }
    text[length++] = static_cast<char>(c);
  }
  for (std::size_t i = length; i < n; ++i) text[i] = ' ';
}

void fail_on_refused_read(int unit, int statement_number) {
  const Entry* e = find(unit);
  if (e == nullptr || e->input == nullptr || !e->input->refused()) return;
  fail_run(statement_number, unit, sys::describe(e->input->error()));
}

void read_line(int statement_number) {
  latest = Position{statement_number, console_in};
  ByteSource& source = console_source();
  for (int c = source.take(); c != '\n'; c = source.take())
    if (c == ByteSource::kEnd) end_of_console(statement_number);
}

void stop_run() { end_run(0); }

void fail_for_lack_of_memory() { fail_run(latest.statement, latest.unit, "Out of memory"); }

void fail_run(int statement_number, int unit, std::string_view message) {
  write_report(statement_number, unit, message);
  end_run(2);
}

void end_run(int status) {
  for (std::size_t number = 0; number < units.size(); ++number) {
    Entry& e = units[number];
    if (!e.present) continue;
    bool report = e.connected && writable(e) && !e.refused && e.last_statement > 0;
    int statement_number = e.last_statement;
    sys::Error error;
    if (!disconnect(e, error) && report) {
      write_report(statement_number, static_cast<int>(number), sys::describe(error));
      status = 2;
    }
    e = Entry{};
  }
  system().exit_process(status);
}

}  // namespace sd
