// The program's own texts, written in code page 932, read back as UTF-8 for
// the workbook: the headings of the comparison table, the bands' labels.
#pragma once

#include <string>
#include <string_view>

namespace sd {

// `cp932` as UTF-8, by the program's table of the characters its texts use:
// ASCII as it is, each pair the table knows as its character, anything else
// (a character no text of the program uses) as U+FFFD.
std::string program_text_utf8(std::string_view cp932);

}  // namespace sd
