#include "app/load_data.h"

#include <functional>
#include <new>
#include <string>
#include <utility>

#include "app/plan_files.h"
#include "app/write_failure.h"
#include "encoding/cp932.h"
#include "platform/handle_source.h"
#include "platform/replay_source.h"

namespace sd {

namespace {

std::string open_failure(sys::Error error) {
  switch (sys::kind_of(error)) {
    case sys::ErrorKind::not_found: return std::string("ファイルがありません"_sj);
    case sys::ErrorKind::permission: return std::string("読む許可がありません"_sj);
    case sys::ErrorKind::is_directory: return std::string("フォルダです"_sj);
    default: return std::string("開けません: "_sj) + sys::describe(error);
  }
}

// Reads the data file from its start through `reader`. False, with the
// reason in `failure`, when it cannot be opened or the system refuses a read
// (which is no end of the data).
bool read_data(sys::System& system, const PlannedName& name, const std::function<void(ByteSource&)>& reader, std::string& failure) {
  sys::Handle handle = 0;
  sys::Error error;
  if (!system.open_system_name(sys::SystemName{name.spelled}, sys::Access::read, false, handle, error)) {
    failure = open_failure(error);
    return false;
  }
  HandleSource source(system, handle);
  try {
    reader(source);
  } catch (...) {
    system.close_file(handle, error);
    throw;
  }
  system.close_file(handle, error);
  if (source.refused()) {
    failure = std::string("読めません: "_sj) + sys::describe(source.error());
    return false;
  }
  return true;
}

// The most bytes of a data file kept from finding its shape for its loading:
// a larger file (one without a byte that tells its encoding early) is read a
// second time instead, so that memory stays bounded whatever its size.
constexpr std::size_t kMostReplayedBytes = std::size_t{64} << 20;

// Loads a data file as a class list; false, with the reason, when it cannot
// be. The file is read once: the bytes its shape was found from are kept and
// loaded again, then the rest follows from the file.
bool load_data_file(sys::System& system, const PlannedName& name, const ClassListRequest& request, ClassList& list, std::string& failure) {
  ClassListStatus status = ClassListStatus::loaded;
  DataFileShape shape;
  bool read_again = false;
  const auto reader = [&](ByteSource& data) {
    std::string scanned;
    RecordingSource scan(data, scanned, kMostReplayedBytes);
    shape = scan_data_file(scan);
    if (data.refused()) return;
    read_again = scan.overflowed();
    if (read_again) return;
    ReplaySource load(std::move(scanned), data);
    status = load_class_list(load, shape, request, list);
  };
  if (!read_data(system, name, reader, failure)) return false;
  const auto load = [&](ByteSource& data) { status = load_class_list(data, shape, request, list); };
  if (read_again && !read_data(system, name, load, failure)) return false;
  switch (status) {
    case ClassListStatus::loaded: return true;
    case ClassListStatus::too_many_scores: failure = "得点が多すぎます (1つのファイルに9999個まで)"_sj; return false;
    case ClassListStatus::column_not_found:
      failure = std::string("見出しに「"_sj) + request.columns[list.failed_choice].name + std::string("」の列がありません"_sj);
      return false;
  }
  return false;
}

}  // namespace

ClassListRequest class_list_request(const CommandLine& line) {
  ClassListRequest request;
  for (const CommandLine::Column& column : line.columns)
    request.columns.push_back({column.number, column.number == 0 ? sys::shown_name(sys::SystemName{column.name})
                                                                 : std::string()});
  request.id_columns = line.id_columns;
  request.keep_rows = line.students;
  return request;
}

std::vector<ClassList> load_data_files(sys::System& system, OutputPlan& plan, const CommandLine& line) {
  const ClassListRequest request = class_list_request(line);
  std::vector<ClassList> lists(plan.data.size());
  for (std::size_t i = 0; i < plan.data.size(); ++i) {
    PlannedData& data = plan.data[i];
    if (data.fate != PlannedData::Fate::write) continue;
    // A data file too large for the memory there is is refused alone; the
    // memory its rows took is free again for the next one.
    bool loaded = false;
    try {
      loaded = load_data_file(system, data.data, request, lists[i], data.refusal);
    } catch (const std::bad_alloc&) {
      lists[i] = ClassList{};
      data.refusal = std::string(out_of_memory_reason());
    }
    if (!loaded) {
      data.fate = PlannedData::Fate::refused;
      continue;
    }
    plan_outputs(system, data, lists[i].layout, line);
  }
  return lists;
}

}  // namespace sd
