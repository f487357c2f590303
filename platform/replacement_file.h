// A file that takes the place of its target only once it is complete: it is
// written under a short hidden temporary name in the target's folder and
// renamed over the target at the end, so an older file of that name survives
// every failure and no half-written file is ever seen under the target's
// name. Temporary names stay short, so every target name that the system
// takes can be written this way.
#pragma once

#include <cstddef>
#include <exception>
#include <span>
#include <string>

#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

struct ReplacementFile {
  std::string target;
  std::string temporary;  // "<folder>.sd-<process>-<n>.tmp"
  sys::Handle handle = -1;
};

// Creates a new file under a temporary name beside `target`, open for
// writing; a name that is taken is passed over, never replaced. Refused when
// the existing target may not be written; the new file takes the existing
// target's permissions.
bool begin_replacement(sys::System& system, const std::string& target, ReplacementFile& file, sys::Error& error);
// Puts the file's bytes on the disk, closes it, renames it over the target
// and puts the folder on the disk. On a failure before the rename the
// temporary file is removed and the target is left as it was; a folder that
// cannot be synced fails with the new file under the target's name.
bool finish_replacement(sys::System& system, ReplacementFile& file, sys::Error& error);
// Every file, or none: when one cannot take its target's place (another
// program holds it, or its rename or its folder's sync is refused), the
// targets already replaced are put back as they were. `failed` tells which
// failed. Once every file is in place and its folder on the disk, the second
// names the older files were kept under are removed; one the system refuses to remove is named in
// `kept_left` (with the refusal in `error`), though every file was replaced.
bool finish_replacements(sys::System& system, std::span<ReplacementFile> files, sys::Error& error,
                         std::size_t& failed, std::string& kept_left);
// Closes and removes the temporary file after a failed write.
void abandon_replacement(sys::System& system, ReplacementFile& file);

// Abandons a begun file when its writer is left by an exception (memory that
// ran out on the way), so that no temporary name outlives the writer; a
// writer that returns decides itself.
class AbandonedOnUnwind {
 public:
  AbandonedOnUnwind(sys::System& system, ReplacementFile& file)
      : system_(system), file_(file), exceptions_(std::uncaught_exceptions()) {}
  AbandonedOnUnwind(const AbandonedOnUnwind&) = delete;
  AbandonedOnUnwind& operator=(const AbandonedOnUnwind&) = delete;
  ~AbandonedOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) abandon_replacement(system_, file_);
  }

 private:
  sys::System& system_;
  ReplacementFile& file_;
  int exceptions_;
};

// Starts a run's list of temporary files afresh, and has `system` remove
// every one still there when the run is interrupted.
void watch_temporary_files(sys::System& system);
// Has an interruption remove `name` too, a temporary file or folder made
// otherwise (a private folder and the file written inside it); the names
// noted last are removed first, so a folder's files go before the folder.
void watch_temporary_name(const std::string& name);
// The name is gone, or has taken its final place.
void forget_temporary_name(const std::string& name);

// Removes every temporary file still there; safe in a signal handler.
void remove_temporary_files(sys::System& system);

}  // namespace sd
