#pragma once
// Engineering symbols inside figures. The SVG painter ignores tspan dy and baseline-shift, so a
// subscript becomes a <text> of its own: lowered by 0.3 of the font size and at 76 % of it, placed
// after an estimate of the width of what precedes it.
#include <string>
#include <string_view>
#include <vector>

#include "core/report/model/symbols.h"

namespace kesto::report {

// Font size of a figure subscript relative to its line, and how far it sits below the baseline.
inline constexpr double kSvgSubScale = 0.76;
inline constexpr double kSvgSubDrop = 0.3;

// Rewrites every plain <text> element whose text holds a symbol into a row of <text> elements; all
// else is returned byte for byte. Left alone: elements with child elements (tspan), a nosym attribute
// or class (on the element or an ancestor), per-glyph x/y lists, dx/dy, font sizes in relative units,
// and anything it cannot read. The new elements carry nosym, so a second pass changes nothing.
// For the screen, the report and PNG only: stored and exported SVG source stays as the module wrote it.
std::string symSvg(const std::string& svg);

// A line of plain and subscript pieces placed from (x, y) by the same width estimate symSvg uses:
// each piece's left end, baseline and size, and the row's left end and width.
struct RowPiece {
    std::string text;
    bool sub = false;
    double x = 0, y = 0, size = 0;
};
struct Row {
    std::vector<RowPiece> pieces;  // empty pieces (blanks only) are left out
    double left = 0, width = 0;
};
Row layoutRow(const std::vector<SymPiece>& pieces, double x, double y, double size, std::string_view anchor);

// Figure text for a painter that draws it itself: QSvgRenderer hands text to a PDF as glyph outlines,
// which nobody can search or copy and which fill megabytes. The drawing comes back without the
// elements taken out; each taken element is one run at its written place (baseline at y).
// Taken only when it can be drawn exactly: a plain <text> with a position, a size in px, an anchor,
// a fill colour and a weight, moved by nothing but translations and uniform scales (folded into the
// run), under nothing that turns, clips or fades it (rotation, style, opacity, a nested viewport,
// defs …). Everything else stays in the drawing as it was.
struct SvgText {
    double x = 0, y = 0, size = 0;
    std::string anchor = "start";  // start, middle, end
    std::string fill;              // #rgb, #rrggbb or a colour name
    bool bold = false;
    std::string text;  // UTF-8, white space collapsed as the SVG painter shows it
};
struct SvgSplit {
    std::string svg;
    std::vector<SvgText> texts;  // in document order
};
SvgSplit splitSvgText(const std::string& svg);

}  // namespace kesto::report
