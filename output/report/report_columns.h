// The column separator of the report file's table and summary lines.
#pragma once

#include <string_view>

namespace sd {

inline constexpr std::string_view tab = "\t";

}  // namespace sd
