// Text from outside the program (file names above all) made safe for the
// chart page: it shows as itself in HTML and in the page's inline SVG, and
// never changes the page's structure.
#pragma once

#include <string>
#include <string_view>

namespace sd {

// Appends `text` (any bytes, read as UTF-8) as character data that is valid
// both in HTML and in XML, inside elements and inside quoted attribute
// values: & < > " ' as character references; each byte that does not decode,
// each control character, and the noncharacters U+FFFE and U+FFFF (which XML
// forbids) as U+FFFD. Tab, line feed and carriage return become blanks.
void append_escaped(std::string& out, std::string_view text);

std::string escaped(std::string_view text);

}  // namespace sd
