// How the Windows build tells a console read that Ctrl-C broke off from the
// end of the input. The read then returns with nothing while the event's own
// thread cleans up and ends the process: taken for the end of the input, it
// would let the program go on and write files as if the user had finished.
#pragma once

namespace sd::windows {

// ERROR_OPERATION_ABORTED, as the system reports a read broken off.
inline constexpr unsigned long kOperationAborted = 995;

// `got` the characters that ReadConsoleW gave, `error` the system's last
// error after it (cleared before), `interrupted` whether Ctrl-C, Ctrl-Break
// or the closing of the window has been seen.
constexpr bool console_read_was_interrupted(unsigned long got, unsigned long error, bool interrupted) {
  return got == 0 && (error == kOperationAborted || interrupted);
}

}  // namespace sd::windows
