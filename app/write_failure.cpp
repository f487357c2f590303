/*
 * Builds each failure as the file's kind plus a code page 932 reason, with the system's
 * description of the error, and hands the whole message to say_failed.
 */
#include "app/write_failure.h"

#include "app/console_lines.h"
#include "encoding/cp932.h"

namespace sd {

WriteFailure creation_failure(std::string_view kind, sys::Error error) {
  // A refused permission may concern the file or its folder, so the reason names both.
  if (sys::kind_of(error) == sys::ErrorKind::permission)
    return {std::string(kind), std::string("を書き出す許可がないか、フォルダに新しいファイルを作る許可がありません: "_sj) +
                                   sys::describe(error)};
  return {std::string(kind), std::string("を作れません: "_sj) + sys::describe(error)};
}

WriteFailure writing_failure(std::string_view kind, sys::Error error) {
  // The error form goes through the reason form, so both read the same way.
  return writing_failure(kind, sys::describe(error));
}

WriteFailure writing_failure(std::string_view kind, std::string_view reason) {
  return {std::string(kind), std::string("を書き出せません: "_sj) + std::string(reason)};
}

std::string_view out_of_memory_reason() { return "メモリが足りません"_sj; }

WriteFailure left_behind_failure(const std::string& kept, sys::Error error) {
  // Here the kind is the kept copy's shown name.
  return {std::string("古いファイルの控え "_sj) + shown(sys::SystemName{kept}),
          std::string(" を消せません: "_sj) + sys::describe(error)};
}

void report_write_failure(sys::System& system, std::string_view shown_file, const WriteFailure& failure) {
  say_failed(system, shown_file, failure.message());
}

}  // namespace sd
