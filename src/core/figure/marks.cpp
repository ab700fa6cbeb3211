#include "core/figure/marks.h"

#include <algorithm>
#include <cmath>

namespace kesto::figure {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void dimension(Pen& p, Pt a, Pt b, double offset, std::string_view text, double size, std::string_view color) {
    const double dx = b.x - a.x, dy = b.y - a.y, L = std::hypot(dx, dy);
    if (!std::isfinite(L) || L < 1e-6) return;
    const Pt u{dx / L, dy / L};
    // Left of a → b on the page (y grows downwards).
    const Pt n{u.y, -u.x};
    const double side = offset < 0 ? -1 : 1;
    const Pt a1{a.x + n.x * offset, a.y + n.y * offset}, b1{b.x + n.x * offset, b.y + n.y * offset};
    // Extension lines start a little off the points and run a little past the dimension line.
    const double gap = 3, over = 4;
    p.line({a.x + n.x * gap * side, a.y + n.y * gap * side}, {a1.x + n.x * over * side, a1.y + n.y * over * side},
           color, 0.7);
    p.line({b.x + n.x * gap * side, b.y + n.y * gap * side}, {b1.x + n.x * over * side, b1.y + n.y * over * side},
           color, 0.7);
    const Pt mid{(a1.x + b1.x) / 2, (a1.y + b1.y) / 2};
    // Each arrow runs from the middle to its end, so a short dimension still shows both heads.
    p.arrow(mid, a1, color, 0.8, std::min(6.0, L / 3), "dim");
    p.arrow(mid, b1, color, 0.8, std::min(6.0, L / 3), "dim");
    const Pt out{n.x * side, n.y * side};
    const Pt at{mid.x + out.x * (size * 0.5 + 3), mid.y + out.y * (size * 0.5 + 3) + size * 0.35};
    const std::string anchor = out.x > 0.35 ? "start" : out.x < -0.35 ? "end" : "middle";
    p.label(at, text, {size, anchor, std::string(color), false, true});
}

void hatch(Pen& p, const std::vector<Pt>& poly, double spacing, double angleDeg, std::string_view color,
           double width) {
    if (poly.size() < 3 || !(spacing > 0.5) || !std::isfinite(spacing) || !std::isfinite(angleDeg)) return;
    const double t = angleDeg * kPi / 180;
    // d runs along the lines, n across them; y is flipped so the angle reads counter-clockwise.
    const Pt d{std::cos(t), -std::sin(t)}, n{std::sin(t), std::cos(t)};
    double lo = 1e300, hi = -1e300;
    for (Pt q : poly) {
        const double s = q.x * n.x + q.y * n.y;
        if (!std::isfinite(s)) return;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    if ((hi - lo) / spacing > 2000) return;  // a runaway outline would write megabytes of lines
    for (double s = std::ceil(lo / spacing) * spacing; s <= hi; s += spacing) {
        // Where the line {q · n = s} crosses each edge, as a position along d; even-odd pairs are inside.
        std::vector<double> cuts;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Pt q0 = poly[i], q1 = poly[(i + 1) % poly.size()];
            const double s0 = q0.x * n.x + q0.y * n.y, s1 = q1.x * n.x + q1.y * n.y;
            if ((s0 < s) == (s1 < s)) continue;  // half-open, so a vertex is counted once
            const double f = (s - s0) / (s1 - s0);
            const Pt c{q0.x + (q1.x - q0.x) * f, q0.y + (q1.y - q0.y) * f};
            cuts.push_back(c.x * d.x + c.y * d.y);
        }
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t k = 0; k + 1 < cuts.size(); k += 2) {
            if (cuts[k + 1] - cuts[k] < 0.05) continue;
            auto at = [&](double w) { return Pt{n.x * s + d.x * w, n.y * s + d.y * w}; };
            p.line(at(cuts[k]), at(cuts[k + 1]), color, width);
        }
    }
}

LabelPlacer::Box LabelPlacer::boxOf(Pt q, const std::string& t, const TextStyle& st) {
    const double w = textWidth(t, st.size) + 4, h = st.size * 1.25;
    const double x0 = st.anchor == "middle" ? q.x - w / 2 : st.anchor == "end" ? q.x - w : q.x;
    return {x0, q.y - st.size, x0 + w, q.y - st.size + h};
}

Pt LabelPlacer::text(Pt at, const std::string& t, const TextStyle& st) { return block(at, {{t, st}}, 0); }

Pt LabelPlacer::block(Pt at, const std::vector<Line>& lines, double gap) {
    if (lines.empty()) return at;
    double w = 0, h = 0;
    for (const Line& l : lines) w = std::max(w, textWidth(l.text, l.style.size) + 4);
    h = lines.back().style.size * 1.25 + gap * double(lines.size() - 1);
    auto boxes = [&](Pt c) {
        std::vector<Box> out;
        for (std::size_t i = 0; i < lines.size(); ++i)
            out.push_back(boxOf({c.x, c.y + gap * double(i)}, lines[i].text, lines[i].style));
        return out;
    };
    auto clear = [&](Pt c) {
        for (const Box& b : boxes(c))
            if (std::any_of(m_boxes.begin(), m_boxes.end(), [&](const Box& o) {
                    return b[0] < o[2] && o[0] < b[2] && b[1] < o[3] && o[1] < b[3];
                }))
                return false;
        return true;
    };
    Pt q = at;
    bool placed = false;
    // Up and down first, in growing steps: a label keeps its column and so stays next to its thing.
    for (int i = 0; i < 12 && !placed; ++i) {
        const double dy = (i + 1) / 2 * 0.9 * h * (i % 2 ? 1 : -1);
        const Pt c{at.x, at.y + (i ? dy : 0)};
        if (clear(c)) q = c, placed = true;
    }
    for (int i = 1; i <= 6 && !placed; ++i) {
        const double dx = (i + 1) / 2 * (w + 4) * (i % 2 ? 1 : -1);
        const Pt c{at.x + dx, at.y};
        if (clear(c)) q = c, placed = true;
    }
    for (const Box& b : boxes(q)) m_boxes.push_back(b);
    for (std::size_t i = 0; i < lines.size(); ++i) m_p.label({q.x, q.y + gap * double(i)}, lines[i].text, lines[i].style);
    return q;
}

}  // namespace kesto::figure
