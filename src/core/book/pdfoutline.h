#pragma once
// Bookmarks (the PDF outline) added to a finished PDF. Qt's PDF writer has no outline, so the book
// is written first and the outline appended afterwards as an incremental update: the original bytes
// stay as they are, and new outline objects, a catalog that points to them, a cross-reference section
// and a trailer follow them. Pure: no Qt.
#include <string>
#include <string_view>
#include <vector>

namespace kesto::book {

struct OutlineItem {
    std::string title;  // UTF-8
    int page = 0;       // 0-based page index the bookmark opens
    int level = 0;      // 0 top level; an item one level deeper than the one before is its child
    bool open = true;   // its children shown at first
};

// The page object numbers of a PDF in page order, read through its cross-reference table and page
// tree; empty when the file is not one this reader understands.
std::vector<int> pdfPageObjects(std::string_view pdf);

// The PDF with the outline appended, or an empty string with *error set. A PDF that already has an
// outline, uses cross-reference streams or is otherwise not understood is refused, never mangled.
// Items pointing past the last page are refused too.
std::string addOutline(std::string_view pdf, const std::vector<OutlineItem>& items, std::string* error = nullptr);

// The title as a PDF text string: UTF-16BE with a byte order mark, in hexadecimal.
std::string pdfTextString(std::string_view utf8);

}  // namespace kesto::book
