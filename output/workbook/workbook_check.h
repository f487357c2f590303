// A written workbook read back whole before it takes the user's name: the
// zip's directory read, every part the content implies present, each part's
// data inflated with the size and CRC the directory gives, and every XML
// part well formed. The library writes without checking each write; this
// finds what it did not.
#pragma once

#include <string>
#include <vector>

#include "output/workbook/zip_archive.h"

namespace sd {

struct WorkbookFault {
  enum class Kind {
    none,
    no_directory,   // no zip directory, or one that does not hold together
    missing_part,   // a part the content implies is not in the directory
    damaged_part,   // a part's data is cut short or not what the directory says
    malformed_part  // an XML part is not well formed
  };
  Kind kind = Kind::none;
  std::string part;  // the part, where one is at fault
};

WorkbookFault check_workbook(RandomBytes& file, const std::vector<std::string>& parts);

}  // namespace sd
