// What every system answers the same way, from its file identities.
#include "platform/system.h"

namespace sd::sys {

bool System::same_file(const std::string& a, const std::string& b) {
  FileIdentity first, second;
  return file_identity(a, first) && file_identity(b, second) && first == second;
}

}  // namespace sd::sys
