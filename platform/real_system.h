// The system this build runs on, which main makes and hands down.
#pragma once

#ifdef _WIN32
#include "platform/windows_system.h"
namespace sd::sys {
using RealSystem = WindowsSystem;
}
#else
#include "platform/posix_system.h"
namespace sd::sys {
using RealSystem = PosixSystem;
}
#endif
