#include "app/write_failure.h"

#include "app/console_lines.h"
#include "encoding/cp932.h"

namespace sd {

WriteFailure creation_failure(std::string_view kind, sys::Error error) {
  if (sys::kind_of(error) == sys::ErrorKind::permission)
    return {std::string(kind), std::string("を書き出す許可がないか、フォルダに新しいファイルを作る許可がありません: "_sj) +
                                   sys::describe(error)};
  return {std::string(kind), std::string("を作れません: "_sj) + sys::describe(error)};
}

WriteFailure writing_failure(std::string_view kind, sys::Error error) {
  return writing_failure(kind, sys::describe(error));
}

WriteFailure writing_failure(std::string_view kind, std::string_view reason) {
  return {std::string(kind), std::string("を書き出せません: "_sj) + std::string(reason)};
}

void report_write_failure(std::string_view shown_file, const WriteFailure& failure) {
  say_failed(shown_file, failure.message());
}

}  // namespace sd
