#include "workbook/xlsxwriter_calls.h"

#ifndef SD_XLSXWRITER_LINKED
#include "textio/platform.h"
#endif

namespace sd {

namespace {

#ifdef SD_XLSXWRITER_LINKED

XlsxWriterCalls linked_calls() {
  XlsxWriterCalls calls;
#define SD_XLSXWRITER_LINK(name) calls.name = &::name;
  SD_XLSXWRITER_FUNCTIONS(SD_XLSXWRITER_LINK)
#undef SD_XLSXWRITER_LINK
  return calls;
}

#else

// The library by the name its package installs it under (the system's
// loader searches only its own folders for a bare name).
struct LoadedCalls {
  XlsxWriterCalls calls;
  std::string failure;
};

LoadedCalls load_calls() {
  LoadedCalls loaded;
  void* library = sys::load_library(SD_XLSXWRITER_SONAME, loaded.failure);
  if (library == nullptr) return loaded;
  // The library stays loaded until the process ends.
#define SD_XLSXWRITER_FIND(name)                                                                  \
  if (loaded.failure.empty())                                                                     \
    loaded.calls.name =                                                                           \
        reinterpret_cast<decltype(&::name)>(sys::library_function(library, #name, loaded.failure));
  SD_XLSXWRITER_FUNCTIONS(SD_XLSXWRITER_FIND)
#undef SD_XLSXWRITER_FIND
  return loaded;
}

#endif

}  // namespace

const XlsxWriterCalls* xlsxwriter_calls(std::string& message) {
#ifdef SD_XLSXWRITER_LINKED
  static const XlsxWriterCalls calls = linked_calls();
  return &calls;
#else
  static const LoadedCalls loaded = load_calls();
  if (!loaded.failure.empty()) {
    message = loaded.failure;
    return nullptr;
  }
  return &loaded.calls;
#endif
}

}  // namespace sd
