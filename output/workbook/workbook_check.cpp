/*
 * Checks a written workbook in the order its fault kinds are listed: the zip directory must read,
 * every expected part must be named in it, and then each entry is read through in directory order,
 * so the first failing entry is the one reported. Parts whose names end in .xml or .rels are fed,
 * as they are inflated, to a streaming expat parser. Other parts are only inflated and checked for
 * size and CRC.
 */
#include "output/workbook/workbook_check.h"

#include <set>

#include <expat.h>

namespace sd {

namespace {

bool is_xml_part(const std::string& name) { return name.ends_with(".xml") || name.ends_with(".rels"); }

// One XML part parsed as it is inflated, a piece at a time.
class XmlPart {
 public:
  XmlPart() : parser_(XML_ParserCreate(nullptr)) {}
  XmlPart(const XmlPart&) = delete;
  XmlPart& operator=(const XmlPart&) = delete;
  ~XmlPart() {
    if (parser_ != nullptr) XML_ParserFree(parser_);
  }
  // Feeds one piece as a non-final chunk; false when the parser could not be made or the piece
  // breaks the document so far.
  bool take(std::string_view piece) {
    return parser_ != nullptr &&
           XML_Parse(parser_, piece.data(), static_cast<int>(piece.size()), XML_FALSE) == XML_STATUS_OK;
  }
  // Ends the document with an empty final chunk, where an unclosed element or an empty part shows
  // up.
  bool finish() { return parser_ != nullptr && XML_Parse(parser_, "", 0, XML_TRUE) == XML_STATUS_OK; }

 private:
  XML_Parser parser_;
};

}  // namespace

WorkbookFault check_workbook(RandomBytes& file, const std::vector<std::string>& parts) {
  std::vector<ZipEntry> entries;
  if (!read_zip_directory(file, entries)) return {WorkbookFault::Kind::no_directory, {}};
  std::set<std::string> present;
  for (const ZipEntry& entry : entries) present.insert(entry.name);
  for (const std::string& part : parts)
    if (present.count(part) == 0) return {WorkbookFault::Kind::missing_part, part};
  for (const ZipEntry& entry : entries) {
    if (!is_xml_part(entry.name)) {
      if (!read_zip_entry(file, entry, [](std::string_view) { return true; }))
        return {WorkbookFault::Kind::damaged_part, entry.name};
      continue;
    }
    XmlPart xml;
    bool well_formed = true;
    const bool read = read_zip_entry(file, entry, [&](std::string_view piece) {
      // After a piece fails, later pieces are not parsed, but the entry is still read to its end,
      // so a part whose data is also damaged is reported as damaged rather than malformed.
      well_formed = well_formed && xml.take(piece);
      return true;
    });
    if (!read) return {WorkbookFault::Kind::damaged_part, entry.name};
    if (!well_formed || !xml.finish()) return {WorkbookFault::Kind::malformed_part, entry.name};
  }
  return {};
}

}  // namespace sd
