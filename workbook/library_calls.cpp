#include "workbook/library_calls.h"

#ifndef SD_LIBRARIES_LINKED
#include "textio/platform.h"
#endif

namespace sd {

namespace {

// A table of a library's functions, or why it could not be made.
template <class Calls>
struct LoadedCalls {
  Calls calls;
  std::string failure;
};

#ifdef SD_LIBRARIES_LINKED

#define SD_LINK(name) loaded.calls.name = &::name;
LoadedCalls<XlsxWriterCalls> load_xlsxwriter() {
  LoadedCalls<XlsxWriterCalls> loaded;
  SD_XLSXWRITER_FUNCTIONS(SD_LINK)
  return loaded;
}
LoadedCalls<ZlibCalls> load_zlib() {
  LoadedCalls<ZlibCalls> loaded;
  SD_ZLIB_FUNCTIONS(SD_LINK)
  return loaded;
}
#undef SD_LINK

#else

// A library by the name its package installs it under (SONAME), which the
// system's loader looks for in its own folders only. It stays loaded until
// the process ends.
#define SD_FIND(name) \
  loaded.calls.name = sys::library_function_as<decltype(&::name)>(library, #name, loaded.failure);
LoadedCalls<XlsxWriterCalls> load_xlsxwriter() {
  LoadedCalls<XlsxWriterCalls> loaded;
  void* library = sys::load_library(SD_XLSXWRITER_SONAME, loaded.failure);
  if (library == nullptr) return loaded;
  SD_XLSXWRITER_FUNCTIONS(SD_FIND)
  return loaded;
}
LoadedCalls<ZlibCalls> load_zlib() {
  LoadedCalls<ZlibCalls> loaded;
  void* library = sys::load_library(SD_ZLIB_SONAME, loaded.failure);
  if (library == nullptr) return loaded;
  SD_ZLIB_FUNCTIONS(SD_FIND)
  return loaded;
}
#undef SD_FIND

#endif

template <class Calls>
const Calls* calls_of(const LoadedCalls<Calls>& loaded, std::string& message) {
  if (!loaded.failure.empty()) {
    message = loaded.failure;
    return nullptr;
  }
  return &loaded.calls;
}

}  // namespace

const XlsxWriterCalls* xlsxwriter_calls(std::string& message) {
  static const LoadedCalls<XlsxWriterCalls> loaded = load_xlsxwriter();
  return calls_of(loaded, message);
}

const ZlibCalls* zlib_calls(std::string& message) {
  static const LoadedCalls<ZlibCalls> loaded = load_zlib();
  return calls_of(loaded, message);
}

}  // namespace sd
