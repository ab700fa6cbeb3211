#pragma once
// Engineering symbols inside figures. The SVG painter ignores tspan dy and baseline-shift, so a
// subscript becomes a <text> of its own: lowered by 0.3 of the font size and at 76 % of it, placed
// after an estimate of the width of what precedes it.
#include <string>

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

}  // namespace kesto::report
