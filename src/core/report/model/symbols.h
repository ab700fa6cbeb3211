#pragma once
// Engineering symbols with subscripts: "fck" is printed f with subscript ck. One function from plain
// text to rich text, used by the report renderer and the screen kit alike. The visible characters
// never change, so anything that compares texts keeps working.
#include <string>
#include <vector>

namespace kesto::report {

// The fixed symbol list, as written in plain text.
const std::vector<std::string>& symbolTokens();

struct SymPiece {
    std::string text;  // UTF-8
    bool sub = false;
};

// The text cut into plain and subscript runs (one plain run when nothing matches). For painters that
// set subscripts themselves, such as figure text.
std::vector<SymPiece> symPieces(const std::string& plain);

// Plain text to rich text: HTML-escaped, each symbol as its first character and a <sub> run.
std::string symText(const std::string& plain);

// Rich text to rich text: typesets the text between tags, leaving alone what must read as typed
// (sub, sup, code, pre, tt, kbd, samp, textarea, select, option, input, title, script, style, and any
// element with the class "nosym"). Applying it twice changes nothing more.
std::string symHtml(const std::string& html);

// Escapes &, <, > and " for rich text.
std::string escapeHtml(const std::string& plain);

}  // namespace kesto::report
