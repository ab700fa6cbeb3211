#include "core/figure/svgpen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/report/model/svgsymbols.h"
#include "core/report/model/symbols.h"
#include "core/report/model/typeface.h"

namespace kesto::figure {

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
std::string points(const std::vector<Pt>& p) {
    std::string s;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i) s += ' ';
        s += num(p[i].x) + "," + num(p[i].y);
    }
    return s;
}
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
    if (opacity < 1) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", std::clamp(finiteOr(opacity, 1), 0.0, 1.0));
        m_body += std::string(" fill-opacity=\"") + buf + "\"";
    }
    m_body += "/>";
}

void Pen::rect(double x, double y, double w, double h, std::string_view fill, std::string_view stroke, double width,
               double rx, std::string_view dash) {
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
    if (s.empty()) return;
    if (st.halo) {
        double w = textWidth(s, st.size) + 4;
        double x0 = st.anchor == "middle" ? at.x - w / 2 : st.anchor == "end" ? at.x - w + 2 : at.x - 2;
        rect(x0, at.y - st.size * 0.95, w, st.size * 1.25, "#ffffff", "none", 0, 2);
    }
    m_body += "<text x=\"" + num(at.x) + "\" y=\"" + num(at.y) + "\" font-size=\"" + num(st.size) + "\"";
    if (st.anchor != "start") m_body += " text-anchor=\"" + st.anchor + "\"";
    if (st.bold) m_body += " font-weight=\"bold\"";
    m_body += " fill=\"" + st.fill + "\">" + esc(s) + "</text>";
}

namespace {
// "a_{b}c" → plain "a", subscript "b", plain "c"; the plain parts are cut at the report's symbols.
std::vector<report::SymPiece> labelPieces(std::string_view s) {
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

void Pen::label(Pt at, std::string_view s, const TextStyle& st) {
    std::vector<report::SymPiece> pieces = labelPieces(s);
    if (std::none_of(pieces.begin(), pieces.end(), [](const report::SymPiece& p) { return p.sub; })) {
        std::string plain;
        for (const auto& p : pieces) plain += p.text;
        return text(at, plain, st);
    }
    const report::Row row = report::layoutRow(pieces, finiteOr(at.x, 0), finiteOr(at.y, 0), st.size, st.anchor);
    if (st.halo) rect(row.left - 2, at.y - st.size * 0.95, row.width + 4, st.size * 1.25, "#ffffff", "none", 0, 2);
    for (const report::RowPiece& p : row.pieces) {
        m_body += "<text x=\"" + num(p.x) + "\" y=\"" + num(p.y) + "\" font-size=\"" + num(p.size) + "\"";
        if (st.bold) m_body += " font-weight=\"bold\"";
        m_body += " fill=\"" + st.fill + "\" nosym=\"1\">" + esc(p.text) + "</text>";
    }
}

void Pen::arrow(Pt tail, Pt tip, std::string_view color, double width, double head, std::string_view cls) {
    double dx = tip.x - tail.x, dy = tip.y - tail.y;
    double L = std::hypot(dx, dy);
    if (!std::isfinite(L) || L < 1e-6) return;
    double ux = dx / L, uy = dy / L;
    double h = std::min(head, L * 0.6);
    Pt base{tip.x - ux * h, tip.y - uy * h};
    Pt a{base.x - uy * h * 0.45, base.y + ux * h * 0.45};
    Pt b{base.x + uy * h * 0.45, base.y - ux * h * 0.45};
    m_body += "<g" + classAttr(cls.empty() ? std::string("arr") : "arr " + std::string(cls)) + ">";
    line(tail, base, color, width);
    m_body += "<polygon points=\"" + points({tip, a, b}) + "\" fill=\"" + std::string(color) + "\" stroke=\"none\"/>";
    m_body += "</g>";
}

std::string Pen::str() const {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(m_w) + "\" height=\"" + num(m_h) +
           "\" viewBox=\"0 0 " + num(m_w) + " " + num(m_h) +
           "\" font-family=\"" + report::kTypeface + "\"><rect x=\"0\" y=\"0\" width=\"" + num(m_w) + "\" height=\"" + num(m_h) +
           "\" fill=\"#ffffff\"/>" + m_body + "</svg>";
}

}  // namespace kesto::figure
