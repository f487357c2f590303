/*
 * Creates a uniquely named folder beside a target file, and removes it again along with one file
 * inside it. Each name is noted as temporary before creation and forgotten on failure or removal,
 * so interruption cleanup can find it.
 */
#include "platform/private_folder.h"

#include "platform/replacement_file.h"

namespace sd {

namespace {

constexpr unsigned kNamesToTry = 100;

}  // namespace

bool make_private_folder(sys::System& system, const std::string& target, std::string& folder, sys::Error& error) {
  // Keeps the part of the target before its own name, so the folder lies beside the target.
  const std::string place = target.substr(0, sys::own_name_start(sys::SystemName{target}));
  for (unsigned n = 0; n < kNamesToTry; ++n) {
    std::string candidate = place + ".sd-" + std::to_string(system.process_number()) + "-" + std::to_string(n) + ".d";
    // Noted before it exists, so that an interruption never finds it unnoted.
    watch_temporary_name(candidate);
    if (system.create_private_folder(candidate, error)) {
      folder = std::move(candidate);
      return true;
    }
    forget_temporary_name(candidate);
    // Only a taken name moves on to the next number; any other failure ends the search with its
    // error.
    if (!sys::is_name_taken(error)) return false;
  }
  // All names taken; the error holds the last failure.
  return false;
}

void remove_private_folder(sys::System& system, const std::string& folder, const std::string& inside) {
  sys::Error ignored;
  // The file inside goes first, since a folder that still holds it cannot be removed.
  if (!inside.empty()) {
    system.remove_file(inside, ignored);
    forget_temporary_name(inside);
  }
  system.remove_folder(folder, ignored);
  forget_temporary_name(folder);
}

}  // namespace sd
