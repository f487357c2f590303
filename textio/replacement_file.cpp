#include "textio/replacement_file.h"

#include <array>
#include <atomic>
#include <cstring>

namespace sd {

namespace {

// Names tried before giving up: taken names are left-overs of other runs
// that were killed, or files of other programs.
constexpr unsigned kNamesToTry = 100;

// The temporary names in use, for an interruption to remove: fixed storage,
// since a signal handler may neither allocate nor take locks. A run has at
// most a report, its per-student file and the copy of an older report at once.
constexpr std::size_t kLiveNames = 4;
constexpr std::size_t kLongestLiveName = 4096 + 64;
struct LiveName {
  std::atomic<bool> used{false};
  char name[kLongestLiveName];
};
std::array<LiveName, kLiveNames> live_names;

void note_live(const std::string& name) {
  if (name.size() >= kLongestLiveName) return;
  for (LiveName& live : live_names) {
    if (live.used.load()) continue;
    std::memcpy(live.name, name.c_str(), name.size() + 1);
    live.used.store(true);
    return;
  }
}

void forget_live(const std::string& name) {
  for (LiveName& live : live_names)
    if (live.used.load() && name == live.name) live.used.store(false);
}

void remove_now(const std::string& name) {
  sys::Error ignored;
  sys::remove_file(name, ignored);
  forget_live(name);
}

// "<folder>.sd-<process>-<n>.tmp": hidden, and a few bytes whatever the target's own name.
std::string temporary_name(const std::string& target, unsigned n) {
  const std::size_t start = sys::own_name_start(sys::SystemName{target});
  return target.substr(0, start) + ".sd-" + std::to_string(sys::process_number()) + "-" + std::to_string(n) + ".tmp";
}

bool create_temporary(const std::string& target, std::string& name, sys::Handle& handle, sys::Error& error) {
  for (unsigned n = 0; n < kNamesToTry; ++n) {
    std::string candidate = temporary_name(target, n);
    if (sys::create_new_file(candidate, handle, error)) {
      name = std::move(candidate);
      note_live(name);
      return true;
    }
    if (!sys::is_name_taken(error)) return false;
  }
  return false;
}

// Gives the existing `target` a second, temporary name; empty when it cannot.
void keep_older_file(const std::string& target, std::string& kept) {
  for (unsigned n = 0; n < kNamesToTry; ++n) {
    std::string candidate = temporary_name(target, kNamesToTry + n);
    sys::Error error;
    if (sys::keep_as(target, candidate, error)) {
      kept = std::move(candidate);
      note_live(kept);
      return;
    }
    if (!sys::is_name_taken(error)) return;
  }
}

}  // namespace

bool begin_replacement(const std::string& target, ReplacementFile& file, sys::Error& error) {
  std::string temporary;
  sys::Handle handle = -1;
  if (!create_temporary(target, temporary, handle, error)) return false;
  if (!sys::take_over_permissions(target, handle, error)) {
    sys::Error ignored;
    sys::close_file(handle, ignored);
    remove_now(temporary);
    return false;
  }
  file.target = target;
  file.temporary = std::move(temporary);
  file.handle = handle;
  return true;
}

bool finish_replacement(ReplacementFile& file, sys::Error& error) {
  const bool closed = sys::close_file(file.handle, error);
  file.handle = -1;
  if (closed && sys::rename_file(file.temporary, file.target, error)) {
    forget_live(file.temporary);
    return true;
  }
  remove_now(file.temporary);
  return false;
}

bool finish_replacements(ReplacementFile& first, ReplacementFile& second, sys::Error& error, bool& second_failed) {
  second_failed = false;
  const bool closed = sys::close_file(second.handle, error);
  second.handle = -1;
  if (!closed) {
    second_failed = true;
    abandon_replacement(first);
    remove_now(second.temporary);
    return false;
  }
  // The first target's older file keeps a second name until the second
  // file is in place, so that it can be put back.
  const bool first_existed = sys::name_facts(first.target).kind != sys::FileKind::none;
  std::string kept;
  if (first_existed) keep_older_file(first.target, kept);
  if (!finish_replacement(first, error)) {
    if (!kept.empty()) remove_now(kept);
    remove_now(second.temporary);
    return false;
  }
  if (sys::rename_file(second.temporary, second.target, error)) {
    forget_live(second.temporary);
    if (!kept.empty()) remove_now(kept);
    return true;
  }
  second_failed = true;
  remove_now(second.temporary);
  sys::Error ignored;
  if (!kept.empty()) {
    if (sys::rename_file(kept, first.target, ignored)) forget_live(kept);
    else remove_now(kept);
  } else if (!first_existed) {
    sys::remove_file(first.target, ignored);  // there was none before
  }
  return false;
}

void abandon_replacement(ReplacementFile& file) {
  sys::Error ignored;
  if (file.handle != -1) sys::close_file(file.handle, ignored);
  file.handle = -1;
  remove_now(file.temporary);
}

void remove_temporary_files() {
  for (LiveName& live : live_names) {
    if (!live.used.load()) continue;
    sys::remove_name_now(live.name);
    live.used.store(false);
  }
}

}  // namespace sd
