// Why a file of a run could not be written, said the same way by every
// output: after the file's kind ("得点分布ファイル", code page 932), either that
// it could not be made or that it could not be written, with the system's or
// the writer's reason.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/system.h"

namespace sd {

struct WriteFailure {
  std::string kind;    // "得点分布ファイル"
  std::string reason;  // the rest of the message, after the kind

  // The whole message: the kind, then the reason.
  std::string message() const { return kind + reason; }
};

// The file could not be made under its temporary name (refused by the system).
WriteFailure creation_failure(std::string_view kind, sys::Error error);
// The file was made but its bytes (or its rename) were refused.
WriteFailure writing_failure(std::string_view kind, sys::Error error);
// The same, for a reason of the writer's own.
WriteFailure writing_failure(std::string_view kind, std::string_view reason);

// The reason when memory ran out ("メモリが足りません", code page 932).
std::string_view out_of_memory_reason();

// Every file was written, but the copy `kept` (in the system's spelling)
// that an older file was kept under until then could not be removed.
WriteFailure left_behind_failure(const std::string& kept, sys::Error error);

// Says the failure on standard error against `shown_file`.
void report_write_failure(sys::System& system, std::string_view shown_file, const WriteFailure& failure);

}  // namespace sd
