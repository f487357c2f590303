// The error numbers of POSIX systems (errno) as the program's error kinds and
// descriptions: one reading for the POSIX platform layer and for the
// in-memory system of the fuzz targets, so both say the same.
#pragma once

#include <string>

#include "platform/platform.h"

namespace sd::sys {

ErrorKind errno_kind(int code);
std::string errno_description(int code);  // the C library's text for the number

}  // namespace sd::sys
