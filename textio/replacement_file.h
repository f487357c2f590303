// A file that takes the place of its target only once it is complete: it is
// written under a temporary name in the target's folder and renamed over the
// target at the end, so an older file of that name survives every failure
// and no half-written file is ever seen under the target's name.
#pragma once

#include <string>

#include "textio/platform.h"

namespace sd {

struct ReplacementFile {
  std::string target;
  std::string temporary;  // target + ".tmp-<process>-<n>"
  sys::Handle handle = -1;
};

// Creates a new file under a temporary name beside `target`, open for
// writing; a name that is taken is passed over, never replaced.
bool begin_replacement(const std::string& target, ReplacementFile& file, sys::Error& error);
// Closes the file and renames it over the target. On any failure the
// temporary file is removed and the target is left as it was.
bool finish_replacement(ReplacementFile& file, sys::Error& error);
// Closes and removes the temporary file after a failed write.
void abandon_replacement(ReplacementFile& file);

}  // namespace sd
