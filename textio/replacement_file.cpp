#include "textio/replacement_file.h"

namespace sd {

namespace {

// Names tried before giving up: taken names are left-overs of other runs
// that were killed, or files of other programs.
constexpr unsigned kNamesToTry = 100;

}  // namespace

bool begin_replacement(const std::string& target, ReplacementFile& file, sys::Error& error) {
  const std::string stem = target + ".tmp-" + std::to_string(sys::process_number()) + "-";
  for (unsigned n = 0; n < kNamesToTry; ++n) {
    std::string name = stem + std::to_string(n);
    if (sys::create_new_file(name, file.handle, error)) {
      file.target = target;
      file.temporary = std::move(name);
      return true;
    }
    if (!sys::is_name_taken(error)) return false;
  }
  return false;
}

bool finish_replacement(ReplacementFile& file, sys::Error& error) {
  const bool closed = sys::close_file(file.handle, error);
  file.handle = -1;
  if (closed && sys::rename_file(file.temporary, file.target, error)) return true;
  sys::Error ignored;
  sys::remove_file(file.temporary, ignored);
  return false;
}

void abandon_replacement(ReplacementFile& file) {
  sys::Error ignored;
  if (file.handle != -1) sys::close_file(file.handle, ignored);
  file.handle = -1;
  sys::remove_file(file.temporary, ignored);
}

}  // namespace sd
