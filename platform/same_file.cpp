// What every platform layer answers the same way, from its file identities.
#include "platform/platform.h"

namespace sd::sys {

bool same_file(const std::string& a, const std::string& b) {
  FileIdentity first, second;
  return file_identity(a, first) && file_identity(b, second) && first == second;
}

}  // namespace sd::sys
