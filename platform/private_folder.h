// A folder of the program's own beside a file it writes, that only this user
// can enter: what a library writes by name, and opens again by name, is
// written there, where no other user can put anything in its way. Hidden and
// short, "<folder>.sd-<process>-<n>.d", and removed on every ending, an
// interruption included.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

// Makes the folder beside `target`; a name that is taken is passed over.
bool make_private_folder(sys::System& system, const std::string& target, std::string& folder, sys::Error& error);
// Removes the folder, and the file `inside` it when that is not empty and still there.
void remove_private_folder(sys::System& system, const std::string& folder, const std::string& inside);

}  // namespace sd
