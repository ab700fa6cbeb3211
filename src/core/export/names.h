#pragma once
// Names that must be unique where they land: sheets of a workbook, figures of a bundle, entries of
// a ZIP archive. Pure: no Qt.
#include <string>
#include <string_view>
#include <vector>

namespace kesto::xport {

// Spreadsheet programs refuse sheet names longer than 31 characters (UTF-16 units).
inline constexpr size_t kSheetNameMax = 31;

// One sheet's name: [ ] : * ? / \ and control characters removed, trimmed, no apostrophe at either
// end, cut to 28 characters; "표" and the sheet number (from 1) when nothing remains.
std::string cleanSheetName(std::string_view name, int number);

// The sheet names of a workbook in order: cleaned, then made unique without regard to letter case
// ("단면", "단면 (2)"), never the reserved "History", never longer than 31 characters.
std::vector<std::string> sheetNames(const std::vector<std::string>& names);

// Names made unique in order, ignoring letter case: a repeated name gets " (2)", " (3)" …
// maxUnits > 0 keeps every name within that many UTF-16 units by cutting the base before the suffix.
std::vector<std::string> uniqueNames(const std::vector<std::string>& names, size_t maxUnits = 0,
                                     const std::vector<std::string>& reserved = {});

// ZIP entry names that unpack anywhere: no folder parts or characters file systems refuse, no
// leading or trailing dots or blanks, no device names (CON, NUL, COM1 …), at most 240 bytes, and
// unique ignoring letter case (" (2)" before the extension).
std::vector<std::string> entryNames(const std::vector<std::string>& names);

}  // namespace kesto::xport
