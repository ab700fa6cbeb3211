/*
 * Writes SVG figures as text. A Pen appends element markup to m_body on each drawing call, and
 * str() wraps it in the svg root over a white background. Every coordinate goes through num, so
 * the output holds only finite, clamped, one-decimal numbers. Widths come from two estimates.
 * textWidth is a coarse guess by byte class, used for halos and label boxes. runWidth, built on
 * advanceEm, lets label place each subscripted piece as its own text element. Elements keep the
 * order they were drawn in, so a later one paints over an earlier one.
 */
#include "core/figure/svgpen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/report/model/svgsymbols.h"
#include "core/report/model/symbols.h"
#include "core/report/model/typeface.h"

namespace kesto::figure {

// Non-finite values become 0 and the rest are clamped to ±1e6, then printed with one decimal and
// any ".0" dropped: 12.04 gives "12.0" and then "12"; -0.04 gives "-0.0", then "0.0", then "0".
std::string num(double v) {
    if (!std::isfinite(v)) v = 0;
    // Coordinates stay within a sane range even for absurd inputs, so a renderer never overflows.
    if (v > 1e6) v = 1e6;
    if (v < -1e6) v = -1e6;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s(buf);
    if (s == "-0.0") s = "0.0";
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string esc(std::string_view s) { return report::escapeHtml(std::string(s)); }

// Walks UTF-8 by lead byte. An ASCII byte counts by class: blank, capital, digit or other. A lead
// of 0xF0 or more takes 4 bytes and one em, 0xE0 or more takes 3, anything else 2. Example at size
// 10: "A1 " is 6.6 + 5.6 + 3 = 15.2.
double textWidth(std::string_view s, double size) {
    double w = 0;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            w += (c == ' ' ? 0.3 : (c >= 'A' && c <= 'Z') ? 0.66 : (c >= '0' && c <= '9') ? 0.56 : 0.52) * size;
            i += 1;
        } else if (c >= 0xF0) {
            w += size;
            i += 4;
        } else if (c >= 0xE0) {
            // Hangul and CJK take a full em; symbols such as − · ≤ → about two thirds.
            bool hangul = c >= 0xEA && c <= 0xED;
            w += (hangul ? 0.95 : 0.7) * size;
            i += 3;
        } else {
            w += 0.6 * size;
            i += 2;
        }
    }
    return w;
}

Pen::Pen(double width, double height) : m_w(width), m_h(height) {}

namespace {
// Writes "x,y" pairs separated by blanks, the form SVG points attributes take.
std::string points(const std::vector<Pt>& p) {
    std::string s;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i) s += ' ';
        s += num(p[i].x) + "," + num(p[i].y);
    }
    return s;
}
// An empty dash or class adds no attribute at all; only the class value is escaped.
std::string dashAttr(std::string_view dash) {
    return dash.empty() ? std::string() : " stroke-dasharray=\"" + std::string(dash) + "\"";
}
std::string classAttr(std::string_view cls) {
    return cls.empty() ? std::string() : " class=\"" + esc(cls) + "\"";
}
}  // namespace

void Pen::line(Pt a, Pt b, std::string_view stroke, double width, std::string_view dash) {
    m_body += "<line x1=\"" + num(a.x) + "\" y1=\"" + num(a.y) + "\" x2=\"" + num(b.x) + "\" y2=\"" + num(b.y) +
              "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + num(width) + "\"" + dashAttr(dash) + "/>";
}

// Fewer than two points draw nothing; fill none keeps an open line from being filled as a shape.
void Pen::polyline(const std::vector<Pt>& p, std::string_view stroke, double width, std::string_view dash) {
    if (p.size() < 2) return;
    m_body += "<polyline points=\"" + points(p) + "\" fill=\"none\" stroke=\"" + std::string(stroke) +
              "\" stroke-width=\"" + num(width) + "\"" + dashAttr(dash) + "/>";
}

void Pen::polygon(const std::vector<Pt>& p, std::string_view fill, std::string_view stroke, double width,
                  std::string_view dash, std::string_view cls, double opacity) {
    if (p.size() < 2) return;
    m_body += "<polygon" + classAttr(cls) + " points=\"" + points(p) + "\" fill=\"" + std::string(fill) +
              "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + num(width) + "\"" + dashAttr(dash);
    // fill-opacity is written only below 1, clamped to [0, 1] with two decimals, so the default
    // adds nothing.
    if (opacity < 1) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", std::clamp(finiteOr(opacity, 1), 0.0, 1.0));
        m_body += std::string(" fill-opacity=\"") + buf + "\"";
    }
    m_body += "/>";
}

void Pen::rect(double x, double y, double w, double h, std::string_view fill, std::string_view stroke, double width,
               double rx, std::string_view dash) {
    // A negative size is floored to 0 so the rect stays valid SVG, and rx appears only when
    // positive.
    m_body += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(std::max(0.0, finiteOr(w, 0))) +
              "\" height=\"" + num(std::max(0.0, finiteOr(h, 0))) + "\"" +
              (rx > 0 ? " rx=\"" + num(rx) + "\"" : std::string()) + " fill=\"" + std::string(fill) +
              "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + num(width) + "\"" + dashAttr(dash) + "/>";
}

void Pen::circle(Pt c, double r, std::string_view fill, std::string_view stroke, double width) {
    m_body += "<circle cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) + "\" r=\"" + num(r) + "\" fill=\"" +
              std::string(fill) + "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + num(width) + "\"/>";
}

void Pen::text(Pt at, std::string_view s, const TextStyle& st) {
    // An empty string draws nothing, not even its halo.
    if (s.empty()) return;
    // The halo is a white rounded rect drawn before the text so the text paints over it: it starts
    // 0.95 of the size above the baseline and is 1.25 of the size high, shifted to match the
    // anchor.
    if (st.halo) {
        double w = textWidth(s, st.size) + 4;
        double x0 = st.anchor == "middle" ? at.x - w / 2 : st.anchor == "end" ? at.x - w + 2 : at.x - 2;
        rect(x0, at.y - st.size * 0.95, w, st.size * 1.25, "#ffffff", "none", 0, 2);
    }
    m_body += "<text x=\"" + num(at.x) + "\" y=\"" + num(at.y) + "\" font-size=\"" + num(st.size) + "\"";
    // start is SVG's default anchor, so it is not written.
    if (st.anchor != "start") m_body += " text-anchor=\"" + st.anchor + "\"";
    if (st.bold) m_body += " font-weight=\"bold\"";
    m_body += " fill=\"" + st.fill + "\">" + esc(s) + "</text>";
}

namespace {
// "a_{b}c" → plain "a", subscript "b", plain "c"; the plain parts are cut at the report's symbols.
std::vector<report::SymPiece> labelPieces(std::string_view s) {
    // Example: "σ_{max} 12 MPa" gives plain "σ", subscript "max" and plain " 12 MPa". A "_{" with
    // no closing brace stays plain text, and an empty "_{}" yields no piece.
    std::vector<report::SymPiece> out;
    auto plain = [&out](std::string_view t) {
        if (t.empty()) return;
        for (auto& p : report::symPieces(std::string(t))) out.push_back(std::move(p));
    };
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t open = s.find("_{", i);
        std::size_t close = open == std::string_view::npos ? open : s.find('}', open + 2);
        if (close == std::string_view::npos) {
            plain(s.substr(i));
            break;
        }
        plain(s.substr(i, open - i));
        if (close > open + 2) out.push_back({std::string(s.substr(open + 2, close - open - 2)), true});
        i = close + 1;
    }
    return out;
}
}  // namespace

namespace {
// Advance widths of the program's typeface in ems, from its own metrics: a label's pieces are each a
// <text> of their own, so a subscript sits right after its letter only when the letter's real width is
// known (a flat estimate set "CNW=" over its equals sign and left gaps after "q" and "·").
double advanceEm(char32_t c) {
    // Indexed by code point minus 32, covering the printable ASCII range with 95 entries.
    static constexpr double ascii[95] = {
        0.22, 0.45, 0.3,  0.58, 0.58, 0.89, 0.89, 0.3,  0.45, 0.45, 0.45, 0.58, 0.3,  0.58, 0.3,  0.45,
        0.58, 0.58, 0.58, 0.58, 0.58, 0.58, 0.58, 0.58, 0.58, 0.58, 0.3,  0.3,  0.45, 0.58, 0.45, 0.67,
        1.05, 0.64, 0.63, 0.64, 0.72, 0.6,  0.55, 0.71, 0.72, 0.25, 0.41, 0.63, 0.53, 0.88, 0.71, 0.75,
        0.59, 0.75, 0.61, 0.59, 0.62, 0.7,  0.64, 0.96, 0.62, 0.61, 0.59, 0.45, 0.96, 0.45, 0.43, 0.45,
        0.3,  0.56, 0.59, 0.49, 0.59, 0.56, 0.34, 0.59, 0.59, 0.24, 0.3,  0.53, 0.24, 0.89, 0.59, 0.58,
        0.59, 0.59, 0.38, 0.47, 0.36, 0.59, 0.53, 0.79, 0.53, 0.53, 0.47, 0.45, 0.45, 0.45, 0.67};
    if (c >= 32 && c < 127) return ascii[c - 32];
    if (c == 0xB7 || c == 0xB0 || c == 0xB2 || c == 0xB3 || c == 0x2032) return 0.45;  // · ° ² ³ ′
    if (c >= 0x391 && c <= 0x3C9) return 0.65;                                          // Greek
    if (c == 0x2212) return 0.6;                                                         // − (a fallback face)
    return 0.89;                                                                         // Hangul, arrows, ≤ …
}

// Decodes UTF-8 to code points. The lead byte gives the length, the mask 0xFF >> (n + 1) keeps its
// payload bits (0x1F for two bytes), and each continuation byte adds 6 bits. A sequence cut off by
// the end of the string stops early.
double runWidth(std::string_view s, double size) {
    double w = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        char32_t c = n == 1 ? b : (b & (0xFF >> (n + 1)));
        for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        w += advanceEm(c) * size;
        i += n;
    }
    return w;
}
}  // namespace

// Without any subscript the pieces are joined and passed to text, so the output is exactly that of
// a plain text call. With subscripts, every piece becomes its own text element, scaled by
// kSvgSubScale and dropped by kSvgSubDrop times the size.
void Pen::label(Pt at, std::string_view s, const TextStyle& st) {
    std::vector<report::SymPiece> pieces = labelPieces(s);
    if (std::none_of(pieces.begin(), pieces.end(), [](const report::SymPiece& p) { return p.sub; })) {
        std::string plain;
        for (const auto& p : pieces) plain += p.text;
        return text(at, plain, st);
    }
    const double x = finiteOr(at.x, 0), y = finiteOr(at.y, 0), subSize = st.size * report::kSvgSubScale;
    report::Row row;
    // The whole row is measured first so that the start can be placed for a middle or end anchor:
    // centred, it begins at x minus half the width.
    for (const auto& piece : pieces) row.width += runWidth(piece.text, piece.sub ? subSize : st.size);
    double cursor = st.anchor == "middle" ? x - row.width / 2 : st.anchor == "end" ? x - row.width : x;
    row.left = cursor;
    for (const auto& piece : pieces) {
        const double size = piece.sub ? subSize : st.size;
        // Blanks are trimmed off each piece's element, but the cursor still advances by the full
        // piece. Leading blanks shift the piece's x, and a piece of blanks only takes room without
        // writing an element.
        const std::size_t a = piece.text.find_first_not_of(' ');
        if (a != std::string::npos) {
            const std::size_t b = piece.text.find_last_not_of(' ');
            row.pieces.push_back({piece.text.substr(a, b - a + 1), piece.sub, cursor + runWidth(piece.text.substr(0, a), size),
                                  piece.sub ? y + report::kSvgSubDrop * st.size : y, size});
        }
        cursor += runWidth(piece.text, size);
    }
    // The halo spans the measured row, 2 px beyond it on each side, and is drawn before the
    // pieces.
    if (st.halo) rect(row.left - 2, at.y - st.size * 0.95, row.width + 4, st.size * 1.25, "#ffffff", "none", 0, 2);
    for (const report::RowPiece& p : row.pieces) {
        m_body += "<text x=\"" + num(p.x) + "\" y=\"" + num(p.y) + "\" font-size=\"" + num(p.size) + "\"";
        if (st.bold) m_body += " font-weight=\"bold\"";
        // No text-anchor is written because each piece already stands at its computed left edge.
        // nosym marks pieces that are already set, so report::symSvg returns them unchanged, as
        // the figure test checks.
        m_body += " fill=\"" + st.fill + "\" nosym=\"1\">" + esc(p.text) + "</text>";
    }
}

void Pen::arrow(Pt tail, Pt tip, std::string_view color, double width, double head, std::string_view cls) {
    double dx = tip.x - tail.x, dy = tip.y - tail.y;
    double L = std::hypot(dx, dy);
    if (!std::isfinite(L) || L < 1e-6) return;
    double ux = dx / L, uy = dy / L;
    // The head is capped at 0.6 of the length so that a short arrow keeps some shaft. Its base
    // corners lie 0.45 h to either side: for a tail at (0,0), a tip at (10,0) and a head of 6, the
    // base is (4,0) and the corners are (4,±2.7).
    double h = std::min(head, L * 0.6);
    Pt base{tip.x - ux * h, tip.y - uy * h};
    Pt a{base.x - uy * h * 0.45, base.y + ux * h * 0.45};
    Pt b{base.x + uy * h * 0.45, base.y - ux * h * 0.45};
    // The group's class starts with "arr", and svgcheck::arrows finds arrows by that class. The
    // shaft stops at the head's base so its stroke does not blunt the tip.
    m_body += "<g" + classAttr(cls.empty() ? std::string("arr") : "arr " + std::string(cls)) + ">";
    line(tail, base, color, width);
    m_body += "<polygon points=\"" + points({tip, a, b}) + "\" fill=\"" + std::string(color) + "\" stroke=\"none\"/>";
    m_body += "</g>";
}

std::string Pen::str() const {
    // Width, height and viewBox are equal, so one unit is one pixel. The background rect comes
    // first so that every drawn element paints above it.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(m_w) + "\" height=\"" + num(m_h) +
           "\" viewBox=\"0 0 " + num(m_w) + " " + num(m_h) +
           "\" font-family=\"" + report::kTypeface + "\"><rect x=\"0\" y=\"0\" width=\"" + num(m_w) + "\" height=\"" + num(m_h) +
           "\" fill=\"#ffffff\"/>" + m_body + "</svg>";
}

}  // namespace kesto::figure
