#include "platform/replacement_file.h"

#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "platform/error_numbers.h"

namespace sd {

namespace {

// Names tried before giving up: taken names are left-overs of other runs
// that were killed, or files of other programs.
constexpr unsigned kNamesToTry = 100;

// The temporary names in use, for an interruption to remove: fixed storage,
// since a signal handler may neither allocate nor take locks. A run has at
// most a report with the files written beside it, and second names of their older versions.
constexpr std::size_t kLiveNames = 8;
constexpr std::size_t kLongestLiveName = 4096 + 64;
struct LiveName {
  std::atomic<bool> used{false};
  char name[kLongestLiveName];
};
// Zero at build time: a run that writes nothing touches none of it.
constinit std::array<LiveName, kLiveNames> live_names{};

// The slot that now holds `name`, or kLiveNames when none is free.
std::size_t note_live(const std::string& name) {
  if (name.size() >= kLongestLiveName) return kLiveNames;
  for (std::size_t slot = 0; slot < kLiveNames; ++slot) {
    LiveName& live = live_names[slot];
    if (live.used.load()) continue;
    std::memcpy(live.name, name.c_str(), name.size() + 1);
    live.used.store(true);
    return slot;
  }
  return kLiveNames;
}

void forget_slot(std::size_t slot) {
  if (slot < kLiveNames) live_names[slot].used.store(false);
}

// Names of files that exist are unique: one slot at most holds each.
void forget_live(const std::string& name) {
  for (LiveName& live : live_names) {
    if (live.used.load() && name == live.name) {
      live.used.store(false);
      return;
    }
  }
}

void remove_now(sys::System& system, const std::string& name) {
  sys::Error ignored;
  system.remove_file(name, ignored);
  forget_live(name);
}

// "<folder>.sd-<process>-<n>.tmp": hidden, and a few bytes whatever the target's own name.
std::string temporary_name(sys::System& system, const std::string& target, unsigned n) {
  const std::size_t start = sys::own_name_start(sys::SystemName{target});
  return target.substr(0, start) + ".sd-" + std::to_string(system.process_number()) + "-" + std::to_string(n) + ".tmp";
}

bool create_temporary(sys::System& system, const std::string& target, std::string& name, sys::Handle& handle,
                      sys::Error& error) {
  for (unsigned n = 0; n < kNamesToTry; ++n) {
    // Noted before it exists, so that an interruption never finds it unnoted.
    std::string candidate = temporary_name(system, target, n);
    const std::size_t slot = note_live(candidate);
    if (system.create_new_file(candidate, handle, error)) {
      name = std::move(candidate);
      return true;
    }
    forget_slot(slot);
    if (!sys::is_name_taken(error)) return false;
  }
  return false;
}

// Gives the existing `target` a second, temporary name; empty when it cannot.
void keep_older_file(sys::System& system, const std::string& target, std::string& kept) {
  for (unsigned n = 0; n < kNamesToTry; ++n) {
    std::string candidate = temporary_name(system, target, kNamesToTry + n);
    sys::Error error;
    const std::size_t slot = note_live(candidate);
    if (system.keep_as(target, candidate, error)) {
      kept = std::move(candidate);
      return;
    }
    forget_slot(slot);
    if (!sys::is_name_taken(error)) return;
  }
}

// Puts the file's bytes on the disk and closes it: the rename that follows
// must never give the target's name to a file whose bytes a power cut could
// still take. The handle is closed whatever the outcome.
bool close_complete(sys::System& system, ReplacementFile& file, sys::Error& error) {
  const bool synced = system.sync_file(file.handle, error);
  sys::Error close_error;
  const bool closed = system.close_file(file.handle, close_error);
  file.handle = -1;
  if (synced && !closed) error = close_error;
  return synced && closed;
}

}  // namespace

bool begin_replacement(sys::System& system, const std::string& target, ReplacementFile& file, sys::Error& error) {
  std::string temporary;
  sys::Handle handle = -1;
  if (!create_temporary(system, target, temporary, handle, error)) return false;
  if (!system.take_over_permissions(target, handle, error)) {
    sys::Error ignored;
    system.close_file(handle, ignored);
    remove_now(system, temporary);
    return false;
  }
  file.target = target;
  file.temporary = std::move(temporary);
  file.handle = handle;
  return true;
}

bool finish_replacement(sys::System& system, ReplacementFile& file, sys::Error& error) {
  const bool complete = close_complete(system, file, error);
  if (complete && system.rename_file(file.temporary, file.target, error)) {
    forget_live(file.temporary);
    // Once renamed there is no older file left to put back: a folder that
    // cannot be synced is said, with the new file under its name.
    return system.sync_folder(file.target, error);
  }
  remove_now(system, file.temporary);
  return false;
}

namespace {

// An older file, kept under a second name until every new file is in place
// and on the disk, so that it can be put back.
struct Older {
  bool existed = false;
  std::string kept;
};

// Whether `name`'s folder was synced already for a file before it.
bool folder_synced_before(std::span<const ReplacementFile> files, std::size_t i) {
  const auto folder = [&](std::size_t k) {
    return files[k].target.substr(0, sys::own_name_start(sys::SystemName{files[k].target}));
  };
  for (std::size_t k = 0; k < i; ++k)
    if (folder(k) == folder(i)) return true;
  return false;
}

// Undoes the renames of the files before `renamed`, removes the temporary
// names of the others and the second names of those never replaced.
void put_back(sys::System& system, std::span<ReplacementFile> files, std::vector<Older>& older, std::size_t renamed) {
  for (std::size_t later = renamed; later < files.size(); ++later) remove_now(system, files[later].temporary);
  sys::Error ignored;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i >= renamed) {
      if (!older[i].kept.empty()) remove_now(system, older[i].kept);  // its target was never replaced
    } else if (!older[i].kept.empty()) {
      // Put back; were that refused, the older file stays under its second name, never removed.
      system.rename_file(older[i].kept, files[i].target, ignored);
      forget_live(older[i].kept);
    } else if (!older[i].existed) {
      system.remove_file(files[i].target, ignored);  // there was none before
    }
  }
}

}  // namespace

bool finish_replacements(sys::System& system, std::span<ReplacementFile> files, sys::Error& error,
                         std::size_t& failed, std::string& kept_left) {
  kept_left.clear();
  for (failed = 0; failed < files.size(); ++failed) {
    if (!close_complete(system, files[failed], error)) {
      for (ReplacementFile& file : files) abandon_replacement(system, file);
      return false;
    }
  }
  // A target that another program holds open refuses its new file: found
  // before any older file gains a second name, which the holder would keep
  // from being removed.
  for (failed = 0; failed < files.size(); ++failed) {
    if (!system.free_to_replace(files[failed].target, error)) {
      for (ReplacementFile& file : files) abandon_replacement(system, file);
      return false;
    }
  }
  // Every older file keeps a second name until every new file is in place
  // and its folder on the disk. Memory that runs out here gives up before
  // any target was touched.
  std::vector<Older> older;
  try {
    older.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      older[i].existed = system.name_facts(files[i].target).kind != sys::FileKind::none;
      if (older[i].existed) keep_older_file(system, files[i].target, older[i].kept);
    }
  } catch (const std::bad_alloc&) {
    for (const Older& o : older)
      if (!o.kept.empty()) remove_now(system, o.kept);
    for (ReplacementFile& file : files) abandon_replacement(system, file);
    failed = 0;
    error.code = sys::kErrorNoMemory;
    return false;
  }
  // Past the first rename, memory that runs out (a system layer that makes a
  // name in its own spelling) puts every older file back as a refusal would.
  std::size_t renamed = 0;
  try {
    for (failed = 0; failed < files.size(); ++failed, renamed = failed) {
      if (system.rename_file(files[failed].temporary, files[failed].target, error)) {
        forget_live(files[failed].temporary);
        continue;
      }
      put_back(system, files, older, failed);
      return false;
    }
    for (failed = 0; failed < files.size(); ++failed) {
      if (folder_synced_before(files, failed)) continue;
      if (!system.sync_folder(files[failed].target, error)) {
        put_back(system, files, older, files.size());
        return false;
      }
    }
  } catch (const std::bad_alloc&) {
    put_back(system, files, older, renamed);
    error.code = sys::kErrorNoMemory;
    return false;
  }
  for (const Older& o : older) {
    if (o.kept.empty()) continue;
    sys::Error refused;
    if (!system.remove_file(o.kept, refused) && kept_left.empty()) {
      kept_left = o.kept;
      error = refused;
    }
    forget_live(o.kept);
  }
  return true;
}

void abandon_replacement(sys::System& system, ReplacementFile& file) {
  sys::Error ignored;
  if (file.handle != -1) system.close_file(file.handle, ignored);
  file.handle = -1;
  if (!file.temporary.empty()) remove_now(system, file.temporary);
}

void watch_temporary_files(sys::System& system) {
  for (LiveName& live : live_names) live.used.store(false);
  system.on_interruption(remove_temporary_files);
}

void watch_temporary_name(const std::string& name) { note_live(name); }

void forget_temporary_name(const std::string& name) { forget_live(name); }

void remove_temporary_files(sys::System& system) {
  for (std::size_t slot = kLiveNames; slot-- > 0;) {
    LiveName& live = live_names[slot];
    if (!live.used.load()) continue;
    system.remove_name_now(live.name);
    live.used.store(false);
  }
}

}  // namespace sd
