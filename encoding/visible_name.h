// A name as a line of the console or a cell of a tab-separated file may show
// it: a TAB, CR or LF as \t, \r, \n and any other control character as \xNN,
// so that a name can neither break a table's rows nor reach a terminal raw.
#pragma once

#include <string>
#include <string_view>

namespace sd {

// `cp932` is code page 932, whose second bytes are never control characters.
std::string visible_name(std::string_view cp932);

}  // namespace sd
