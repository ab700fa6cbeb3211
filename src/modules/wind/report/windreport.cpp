/*
 * Builds the wind-load calculation report for building-type structures (walls and roof) from a
 * computed WindResult, its load-case envelope and its prep data. It turns numbers into formatted
 * strings, key/value rows, tables, notes and merged SVG drawings, and hands them to ReportKit.
 * Helpers in namespace rep are shared with the other structure types; the anonymous namespace
 * holds the building-only sections and appendix blocks. windReport fills a WindReportInput from
 * the calculation detail, then asks in turn for the title, key figures, pages, appendix and a
 * deferred appendix B. Free roofs and open frames go to freerep instead, and summary mode packs
 * everything into one block stream that the kit splits.
 */
#include "modules/wind/report/windreport.h"
#include "modules/wind/report/windreportparts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numfmt.h"
#include "modules/wind/engine/windengine.h"
#include "modules/wind/engine/windloadcases.h"
#include "modules/wind/prep/windcalc.h"
#include "modules/wind/prep/windprep.h"
#include "modules/wind/figures/windfigures.h"

namespace kesto::wind {

// ---- pieces every structure type shares (windreportparts.h)

namespace rep {

QString q(const std::string& s) { return QString::fromStdString(s); }
// Fixed-decimal text of v with d decimals, produced by fmt and converted to QString.
QString F(double v, int d) { return q(fmt(v, d)); }
// Signed cell text: a plus is prefixed only when cell reports a positive sign, so any minus
// already sits in the text and any other sign prints the text unchanged.
QString S(double v, int d) {
    const Cell c = cell(v, d);
    return c.sign > 0 ? QStringLiteral("+") + q(c.text) : q(c.text);
}
// Brackets negative numbers so that, put into a formula such as "(a − b)", they do not read as a
// subtraction: if F gives "-0.50", the result is "(-0.50)"; non-negative text is returned
// unchanged.
QString P(double v, int d) {
    const QString t = F(v, d);
    return t.startsWith(u'-') ? QStringLiteral("(%1)").arg(t) : t;
}
// Returns the key's value only when it exists and is a JSON string; a missing key or a value of
// another type, such as a number, yields dflt.
std::string str(const Json& S, const char* key, const std::string& dflt) {
    auto it = S.find(key);
    return it != S.end() && it->is_string() ? it->get<std::string>() : dflt;
}
QString esc(const QString& s) { return s.toHtmlEscaped(); }
// Moves every block of `from`, which is taken by value, onto the end of `to`, keeping their order.
void append(Blocks& to, Blocks from) {
    for (auto& b : from) to.push_back(std::move(b));
}
// Heading text in the form "primary (secondary)", for example "1. … (Design Conditions)".
QString sectionTitle(const QString& ko, const QString& en) { return QStringLiteral("%1 (%2)").arg(ko, en); }

// Figures set side by side in one drawing, each scaled to its share of `width` (never enlarged), so
// the two-page summary holds them. Drawings without a usable size are left out.
QString combine(const std::vector<QString>& svgs, double width) {
    // One parsed drawing: its declared size, its inner markup without the outer svg element, and
    // its font-family, which has to be carried over to the wrapping group.
    struct Part {
        double w = 0, h = 0;
        std::string body, font;
    };
    std::vector<Part> parts;
    // Each input must contain "<svg", a '>' closing that tag, and a last "</svg>" after it;
    // anything else is skipped, and empty QStrings from failed figure builders drop out here.
    for (const QString& q : svgs) {
        const std::string s = q.toStdString();
        const auto open = s.find("<svg");
        const auto close = open == std::string::npos ? open : s.find('>', open);
        const auto end = s.rfind("</svg>");
        if (close == std::string::npos || end == std::string::npos || end < close) continue;
        const std::string tag = s.substr(open, close - open);
        // Reads an attribute from the opening tag only. The leading space in the key stops "width"
        // from matching inside a longer name such as "stroke-width"; a missing attribute or quote
        // gives an empty string.
        auto attr = [&](const std::string& name) {
            const std::string key = " " + name + "=\"";
            const auto at = tag.find(key);
            if (at == std::string::npos) return std::string();
            const auto from = at + key.size(), to = tag.find('"', from);
            return to == std::string::npos ? std::string() : tag.substr(from, to - from);
        };
        Part p;
        // atof reads the leading number, so "240px" gives 240 and non-numeric text gives 0, which
        // the size check rejects.
        p.w = std::atof(attr("width").c_str());
        p.h = std::atof(attr("height").c_str());
        p.font = attr("font-family");
        if (!(std::isfinite(p.w) && std::isfinite(p.h) && p.w > 0 && p.h > 0)) continue;
        // The outer tag's other attributes are discarded here; only width, height and font-family
        // survive through the Part.
        p.body = s.substr(close + 1, end - close - 1);
        parts.push_back(std::move(p));
    }
    // No usable drawing gives a null QString, which callers test with isEmpty to skip the figure.
    if (parts.empty()) return {};
    const double gap = 10;
    // Equal cells with 10-unit gaps: for width 500 and two parts, each cell is (500 − 10) / 2 =
    // 245.
    const double cellW = (width - gap * double(parts.size() - 1)) / double(parts.size());
    // Rounds to two decimals before printing; std::to_string still writes six decimals, so 245
    // prints as "245.000000".
    auto n = [](double v) { return std::to_string(std::round(v * 100) / 100); };
    std::string out;
    double x = 0, H = 0;
    for (const Part& p : parts) {
        // Shrinks only. A 600-wide drawing in a 245 cell gets k ≈ 0.408, while a 200-wide one
        // keeps k = 1 and is centred with offset (245 − 200) / 2 = 22.5.
        const double k = std::min(1.0, cellW / p.w);
        // The font-family moves onto the group because the original svg element that carried it is
        // gone, and without it the text would lose the inherited font.
        out += "<g transform=\"translate(" + n(x + (cellW - p.w * k) / 2) + ",0) scale(" + n(k) + ")\"" +
               (p.font.empty() ? std::string() : " font-family=\"" + p.font + "\"") + ">" + p.body + "</g>";
        // The combined height is that of the tallest scaled part; shorter parts stay aligned at
        // the top.
        H = std::max(H, p.h * k);
        x += cellW + gap;
    }
    // The outer width is always the requested width, even when every part was narrower than its
    // cell.
    return QString::fromStdString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(width) + "\" height=\"" + n(H) +
                                  "\" viewBox=\"0 0 " + n(width) + " " + n(H) + "\">" + out + "</svg>");
}

// Place text by priority: the prep's place name if prep exists, then the direct-input label when
// voMode is "direct", then province and city joined; "-" when that joined text trims to empty.
QString placeText(const WindReportInput& in) {
    if (in.prep) return q(in.prep->place);
    if (str(in.state, "voMode", "region") == "direct") return QStringLiteral("직접입력");
    const QString place = q(str(in.state, "sido") + " " + str(in.state, "sigun")).trimmed();
    return place.isEmpty() ? QStringLiteral("-") : place;
}

// Looks up the IwGrade setting (default "1") in WindEngine::IW; a grade that is not in the table
// gives an empty label.
QString iwLabel(const WindReportInput& in) {
    const std::string g = str(in.state, "IwGrade", "1");
    for (const Importance& i : WindEngine::IW())
        if (i.grade == g) return q(i.label);
    return {};
}

// An empty source means the engine used the approximate 1/(0.02H) formula, and the text says so.
QString nDsource(const WindResult& r) {
    return r.nDsource.empty() ? QStringLiteral("약산식 1/(0.02H)") : q(r.nDsource);
}
// Only the rigid flag chooses the verdict; the frequency value itself is not compared here.
QString nDverdict(const WindResult& r) {
    return r.rigid ? QStringLiteral("nD > 1.0 Hz → 강체구조물 판정 (KDS 41 12 00 5.6.2)")
                   : QStringLiteral("≤ 1 Hz → 유연구조물 (KDS 41 12 00 5.6.1) 검토 필요");
}


namespace {
// Only a free roof with trough shape takes the mean height below the eave point; every other roof
// adds half the rise.
bool risePlus(const WindResult& r) { return !(r.roofType == "free" && r.freeShape == "trough"); }
}  // namespace

// Text form of the reference-height rule, with the sign chosen by risePlus.
QString hFormula(const WindResult& r) {
    return risePlus(r) ? QStringLiteral("(z+G.L) + h/2") : QStringLiteral("(z+G.L) − h/2");
}
// Two branches: at or below zb, Kzr is the roughness class's constant low value (e.g. H 8 m, zb 10
// m); above it, the power law coef·H^α is shown with the numbers filled in.
QString kzrFormula(const WindResult& r) {
    if (r.H <= r.rg.zb)
        return QStringLiteral("H = %1 m ≤ zb = %2 m → Kzr = %3").arg(F(r.H, 2), F(r.rg.zb, 0), F(r.rg.low, 2));
    return QStringLiteral("%1·H^α = %1 × %2^%3").arg(F(r.rg.coef, 2), F(r.H, 2), F(r.rg.alpha, 2));
}
// Formula text only; the product shown is the one whose result is r.VH.
QString vhFormula(const WindResult& r) {
    return QStringLiteral("Vo·KD·Kzr·Kzt·Iw = %1 × %2 × %3 × %4 × %5")
        .arg(F(r.Vo, 1), F(r.KD, 2), F(r.KzrH, 3), F(r.Kzt, 3), F(r.Iw, 2));
}
// The density 1.225 appears only in this text; the value printed next to it is the engine's r.qH.
QString qhFormula(const WindResult& r) {
    return QStringLiteral("0.5·ρ·VH² = 0.5 × 1.225 × ") + F(r.VH, 2) + QStringLiteral("²");
}

// The header cell spans items.size() columns so that it covers one column per item; sub, each
// label and each value are HTML-escaped before they go into the markup.
ReportKit::Block summaryBox(ReportKit& kit, const QString& sub, const std::vector<std::pair<QString, QString>>& items) {
    QString html = QStringLiteral(
                       "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" border=\"1\" "
                       "style=\"border-collapse:collapse;border-color:#111111\">"
                       "<tr><td colspan=\"%1\" bgcolor=\"#f1f1f1\"><b>DESIGN SUMMARY</b>"
                       "&nbsp;&nbsp;<span style=\"font-size:10px;color:#555555\">%2</span></td></tr><tr>")
                       .arg(items.size())
                       .arg(esc(sub));
    for (const auto& [label, v] : items)
        html += QStringLiteral("<td align=\"center\"><span style=\"font-size:10px;color:#555555\">%1</span><br/>"
                               "<span style=\"font-size:15px;font-weight:bold\">%2</span></td>")
                    .arg(esc(label), esc(v));
    html += QStringLiteral("</tr></table>");
    return kit.html(html);
}

// Requires in.result to be set. Rows come in a fixed order: structure type, the caller's
// type-specific rows, place and Vo, roughness, Iw, Kzt, KD, nD, and Cw last when it applies.
std::vector<ReportKvRow> designConditions(const WindReportInput& in, const QString& type, const std::vector<ReportKvRow>& typeRows) {
    const WindResult& r = *in.result;
    std::vector<ReportKvRow> rows;
    rows.push_back({QStringLiteral("구조 형식"), type, {}});
    for (const ReportKvRow& t : typeRows) rows.push_back(t);
    rows.push_back({QStringLiteral("지역 / 기본풍속 Vo (m/s)"), placeText(in) + QStringLiteral(" / ") + F(r.Vo, 1),
                    QStringLiteral("KDS 41 12 00 그림 5.5-1 (재현기간 500년)")});
    rows.push_back({QStringLiteral("지표면조도구분"), q(r.R),
                    QStringLiteral("α = %1, zb = %2 m, Zg = %3 m").arg(F(r.rg.alpha, 2), F(r.rg.zb, 0), F(r.rg.Zg, 0))});
    rows.push_back({QStringLiteral("중요도계수 Iw"), F(r.Iw, 2), iwLabel(in)});
    // The prep's Kzt derivation text is preferred; without prep or with an empty derivation, the
    // code reference is shown.
    QString kztNote = in.prep && !in.prep->kztDerivation.empty() ? q(in.prep->kztDerivation)
                                                                 : QStringLiteral("KDS 41 12 00 5.5.5");
    // A Kzt worked out for another roughness or height is printed with what changed since.
    if (in.prep && !in.prep->kztStale.empty()) kztNote = QStringLiteral("재산정 필요: ") + q(in.prep->kztStale);
    rows.push_back({QStringLiteral("지형계수 Kzt"), F(r.Kzt, 3), kztNote});
    rows.push_back({QStringLiteral("풍향계수 KD"), F(r.KD, 2), QStringLiteral("KDS 41 12 00 5.5.3")});
    QString nd = nDsource(r) + QStringLiteral(" · ") + nDverdict(r);
    // When prep folded several approximate formulas with equal results, their count is appended to
    // the nD note.
    if (in.prep && in.prep->nd.folded) nd += QStringLiteral(" · 약산식 %1종 동일").arg(in.prep->nd.count);
    rows.push_back({QStringLiteral("고유진동수 nD (Hz)"), F(r.nD, 3), nd});
    // The Cw row appears only in the asce_w frequency mode. Prep's value is used when prep exists;
    // otherwise Cw is recomputed from the state's "cw" object, or from an empty object when that
    // key is absent.
    if (str(in.state, "nDmode") == "asce_w") {
        const double Cw = in.prep ? in.prep->nd.Cw : shearWallCw(in.state.value("cw", Json::object()), r.H);
        rows.push_back({QStringLiteral("전단벽 계수 Cw"), F(Cw, 3), QStringLiteral("ASCE 7-16 식 26.11-5")});
    }
    return rows;
}

// Returns exactly five rows with B first and D second; joinSizeRows depends on that order.
std::vector<ReportKvRow> geometryRows(const WindResult& r, const QString& roofNote, const QString& hLabel) {
    std::vector<ReportKvRow> rows;
    rows.push_back({QStringLiteral("폭 B"), F(r.B, 2) + QStringLiteral(" m"), QStringLiteral("용마루 방향")});
    rows.push_back({QStringLiteral("깊이 D"), F(r.D, 2) + QStringLiteral(" m"), QStringLiteral("용마루 직각방향")});
    rows.push_back({QStringLiteral("처마높이 z / G.L 보정"),
                    F(r.zEave, 2) + QStringLiteral(" m / ") + F(r.GL, 2) + QStringLiteral(" m"),
                    QStringLiteral("z + G.L = %1 m").arg(F(r.zE, 2))});
    rows.push_back({hLabel + QStringLiteral(" / 경사각 θ"), F(r.rise, 3) + QStringLiteral(" m / ") + F(r.theta, 2) + QStringLiteral("°"),
                    roofNote});
    rows.push_back({QStringLiteral("기준높이 H"), F(r.H, 2) + QStringLiteral(" m"), hFormula(r)});
    return rows;
}

// Merges the first two rows (B and D, as geometryRows builds them) into one row and drops the
// second; fewer than two rows are left untouched.
void joinSizeRows(std::vector<ReportKvRow>& rows, const WindResult& r) {
    if (rows.size() < 2) return;
    rows[0] = {QStringLiteral("폭 B / 깊이 D"), F(r.B, 2) + QStringLiteral(" m / ") + F(r.D, 2) + QStringLiteral(" m"),
               QStringLiteral("B = 용마루 방향")};
    rows.erase(rows.begin() + 1);
}

// qH is printed both in N/m² and divided by 1000 in kN/m², so 1250.0 N/m² also reads 1.250 kN/m².
Blocks sectionVelocity(ReportKit& kit, const WindResult& r) {
    return {kit.H2(sectionTitle(QStringLiteral("3. 설계풍속 · 속도압"), QStringLiteral("Velocity Pressure")),
                   QStringLiteral("KDS 41 12 00 5.5")),
            kit.kv({{QStringLiteral("고도분포계수 Kzr(H)"), F(r.KzrH, 3), kzrFormula(r) + QStringLiteral(" (표 5.5-2)")},
                    {QStringLiteral("설계풍속 VH (m/s)"), F(r.VH, 2), vhFormula(r) + QStringLiteral(" (식 5.5-2)")},
                    {QStringLiteral("설계속도압 qH (N/m²)"), F(r.qH, 1) + QStringLiteral(" (") + F(r.qH / 1000, 3) + QStringLiteral(" kN/m²)"),
                     qhFormula(r) + QStringLiteral(" (식 5.5-1)")}})};
}

// Table with a header row of "항목", one label per column and a formula column; each data row holds
// a name, one value per column in the caller's order, and the formula text. Each column's g must
// point to a live GustGD.
std::vector<QStringList> gdTable(const std::vector<GdColumn>& cols) {
    QStringList head{QStringLiteral("항목")};
    for (const GdColumn& c : cols) head << c.label;
    std::vector<QStringList> t{head << QStringLiteral("산정식")};
    // `get` is generic so that each row can pull a different field, either from the column itself
    // (Bw) or through its GustGD pointer.
    auto row = [&](const QString& name, auto get, int d, const QString& formula) {
        QStringList l{name};
        for (const GdColumn& c : cols) l << F(get(c), d);
        t.push_back(l << formula);
    };
    row(QStringLiteral("풍직각방향 폭 B (m)"), [](const GdColumn& c) { return c.Bw; }, 2, QStringLiteral("-"));
    row(QStringLiteral("IH"), [](const GdColumn& c) { return c.g->IH; }, 4, QStringLiteral("0.1·(max(H, zb)/Zg)^(−α−0.05)"));
    row(QStringLiteral("γD"), [](const GdColumn& c) { return c.g->gammaD; }, 4, QStringLiteral("(3 + 3α)/(2 + α)·IH"));
    row(QStringLiteral("LH (m)"), [](const GdColumn& c) { return c.g->LH; }, 2, QStringLiteral("H > 30 m: 100·√(H/30), 그 외 100"));
    // The k value comes from the engine; only the rule text here states the H ≥ B condition.
    row(QStringLiteral("k"), [](const GdColumn& c) { return c.g->k; }, 2, QStringLiteral("H ≥ B: 0.33, H < B: −0.33"));
    row(QStringLiteral("BD"), [](const GdColumn& c) { return c.g->BD; }, 4,
        QStringLiteral("1 − 1/[1 + 5.1·(LH/√(H·B))^1.3·(B/H)^k]^(1/3)"));
    row(QStringLiteral("GD"), [](const GdColumn& c) { return c.g->GD; }, 3, QStringLiteral("1 + 4·γD·√BD (식 5.6-2)"));
    return t;
}

namespace {
// Three verdicts: no nR0 given means non-resonance is assumed, otherwise the engine's resonant
// flag decides.
QString resonanceVerdict(const GustGpe& g) {
    if (!g.hasNR0) return QStringLiteral("공진 미고려 (전제)");
    return g.resonant ? QStringLiteral("공진 고려") : QStringLiteral("공진 미고려");
}
}  // namespace

// Same layout as gdTable, but each cell is built by a callback that receives the column's GustGpe;
// every column's g must be non-null.
std::vector<QStringList> gpeTable(const std::vector<GpeColumn>& cols) {
    QStringList head{QStringLiteral("항목")};
    for (const GpeColumn& c : cols) head << c.label;
    std::vector<QStringList> t{head << QStringLiteral("산정식")};
    auto row = [&](const QString& name, auto cellOf, const QString& formula) {
        QStringList l{name};
        for (const GpeColumn& c : cols) l << cellOf(*c.g);
        t.push_back(l << formula);
    };
    row(QStringLiteral("지붕보 ℓ / b (m)"), [](const GustGpe& g) { return F(g.l, 2) + QStringLiteral(" / ") + F(g.b, 2); },
        QStringLiteral("ℓ = 지붕보 경간, b = 하중분담폭"));
    row(QStringLiteral("rpe"), [](const GustGpe& g) { return F(g.rpe, 4); }, QStringLiteral("2.2·IH² + 0.19"));
    row(QStringLiteral("Bpe1"), [](const GustGpe& g) { return F(g.Bpe1, 4); }, QStringLiteral("0.36/[(ℓ/H)^0.84·(b/H)^0.09]"));
    row(QStringLiteral("Bpe2"), [](const GustGpe& g) { return F(g.Bpe2, 4); }, QStringLiteral("0.5·(b/H)^0.03/(ℓ/H)^0.49"));
    row(QStringLiteral("Bpe 적용"),
        [](const GustGpe& g) {
            // Only orient "perp" is labelled Bpe2; any other orientation value is labelled Bpe1.
            return F(g.Bpe, 4) + (g.orient == "perp" ? QStringLiteral(" (Bpe2 · 지붕보 직각)") : QStringLiteral(" (Bpe1 · 지붕보 평행)"));
        },
        QStringLiteral("지붕보 방향별"));
    row(QStringLiteral("지붕보 고유진동수 nR0 / 기준 1.3·VH/H"),
        [](const GustGpe& g) {
            // A missing nR0 prints "-" while the limit 1.3·VH/H is still shown.
            const QString n = g.hasNR0 ? F(g.nR0, 3) : QStringLiteral("-");
            return n + QStringLiteral(" / ") + F(g.nLim, 3) + QStringLiteral(" Hz · ") + resonanceVerdict(g);
        },
        QStringLiteral("식 5.6-4"));
    // The n*, gpe and Rpe rows appear only when at least one direction is resonant; non-resonant
    // columns then show "-" in the gpe and Rpe rows.
    const bool anyResonant = std::any_of(cols.begin(), cols.end(), [](const GpeColumn& c) { return c.g->resonant; });
    if (anyResonant) {
        row(QStringLiteral("n*"), [](const GustGpe& g) { return g.hasNR0 ? F(g.nStar, 3) : QStringLiteral("-"); },
            QStringLiteral("nR0·H/VH"));
        row(QStringLiteral("gpe"), [](const GustGpe& g) { return g.resonant ? F(g.gpe, 3) : QStringLiteral("-"); },
            QStringLiteral("√(2·ln(600·nR0) + 1.2)"));
        row(QStringLiteral("Rpe"), [](const GustGpe& g) { return g.resonant ? F(g.Rpe, 4) : QStringLiteral("-"); },
            QStringLiteral("평행: Rpe1, 직각: Rpe2"));
    }
    // With no resonant column only equation 5.6-5 can have been used, so the formula text lists
    // both equations only when resonant rows exist.
    row(QStringLiteral("Gpe"), [](const GustGpe& g) { return F(g.Gpe, 3) + QStringLiteral(" (식 ") + q(g.eq) + QStringLiteral(")"); },
        anyResonant ? QStringLiteral("식 5.6-5: 1 + 4·rpe·√Bpe, 식 5.6-6: 1 + gpe·rpe·√(Bpe + Rpe)")
                    : QStringLiteral("1 + 4·rpe·√Bpe"));
    return t;
}

// Roof size note: lim.rl is printed as the roof-surface length D/cosθ, and the girder label is "B
// 방향" only for girderDir "B"; any other value is labelled D.
QString gpeNote(const WindResult& r, const std::vector<GpeColumn>& cols) {
    const auto lim = WindEngine::girderLimits(r.B, r.D, r.theta, r.girderDir);
    QString size = QStringLiteral("지붕 크기: 폭 B %1 m × 지붕면 길이 D/cosθ %2 m (지붕보 %3)")
                       .arg(F(r.B, 2), F(lim.rl, 2), r.girderDir == "B" ? QStringLiteral("B 방향") : QStringLiteral("D 방향"));
    // If any direction lacks nR0, a second line states the non-resonance assumption behind
    // equation 5.6-5.
    if (std::any_of(cols.begin(), cols.end(), [](const GpeColumn& c) { return !c.g->hasNR0; }))
        size += QStringLiteral("\nnR0 미지정. 공진 미고려 조건(식 5.6-4, nR0 ≥ 1.3·VH/H) 충족을 전제로 식 5.6-5 적용.");
    return size;
}

// Requires in.result. Five fixed figures come first, then the caller's gust figures in their given
// order, and the natural frequency always comes last.
std::vector<kit::KeyFigure> keyFigures(const WindReportInput& in, const std::vector<kit::KeyFigure>& gust) {
    const WindResult& r = *in.result;
    std::vector<kit::KeyFigure> out{
        {QStringLiteral("설계풍속 VH"), F(r.VH, 2) + QStringLiteral(" m/s"), QStringLiteral("Vo·KD·Kzr·Kzt·Iw")},
        {QStringLiteral("설계속도압 qH"), F(r.qH / 1000, 3) + QStringLiteral(" kN/m²"), F(r.qH, 1) + QStringLiteral(" N/m²")},
        {QStringLiteral("기본풍속 Vo"), F(r.Vo, 1) + QStringLiteral(" m/s"), placeText(in)},
        {QStringLiteral("기준높이 H"), F(r.H, 2) + QStringLiteral(" m"), hFormula(r)},
        {QStringLiteral("고도분포계수 Kzr"), F(r.KzrH, 3), QStringLiteral("지표면조도 ") + q(r.R)}};
    for (const kit::KeyFigure& g : gust) out.push_back(g);
    out.push_back({QStringLiteral("고유진동수 nD"), F(r.nD, 3) + QStringLiteral(" Hz"), r.rigid ? QStringLiteral("강체") : QStringLiteral("유연")});
    return out;
}

// A heading item has its flag set and empty expression and result fields.
kit::AppendixItem head(const QString& t) { return {true, t.toStdString(), "", ""}; }
kit::AppendixItem step(const QString& label, const QString& expr, const QString& result) {
    return {false, label.toStdString(), expr.toStdString(), result.toStdString()};
}

// Appendix block 1: reference height, Kzr, VH, qH, turbulence IH and nD, each with its expression
// filled in.
Items velocityBlock(const WindReportInput& in) {
    const WindResult& r = *in.result;
    Items b{head(QStringLiteral("1. 설계풍속·속도압 (KDS 41 12 00 5.5)"))};
    const QString sign = risePlus(r) ? QStringLiteral("+") : QStringLiteral("−");
    // The rise term appears only when rise > 0, and GL is bracketed by P: eave 6, GL −0.5, rise 2
    // prints "(6.00 + (-0.50)) + 2.000/2".
    b.push_back(step(QStringLiteral("기준높이 H"),
                     r.rise > 0 ? QStringLiteral("(z + G.L) %1 h/2 = (%2 + %3) %1 %4/2").arg(sign, F(r.zEave, 2), P(r.GL, 2), F(r.rise, 3))
                                : QStringLiteral("z + G.L = %1 + %2").arg(F(r.zEave, 2), P(r.GL, 2)),
                     F(r.H, 2) + QStringLiteral(" m")));
    b.push_back(step(QStringLiteral("고도분포계수 Kzr(H)"), kzrFormula(r), F(r.KzrH, 3)));
    b.push_back(step(QStringLiteral("설계풍속 VH"), vhFormula(r), F(r.VH, 2) + QStringLiteral(" m/s")));
    b.push_back(step(QStringLiteral("설계속도압 qH"), qhFormula(r), F(r.qH, 1) + QStringLiteral(" N/m²")));
    // max(H, zb) is written in the same way as the IH formula text, so the substituted numbers
    // match the formula shown.
    const double hh = std::max(r.H, r.rg.zb);
    b.push_back(step(QStringLiteral("난류강도 IH"),
                     QStringLiteral("0.1·(max(H, zb)/Zg)^(−α−0.05) = 0.1 × (%1/%2)^(−%3)").arg(F(hh, 2), F(r.rg.Zg, 0), F(r.rg.alpha + 0.05, 2)),
                     F(WindEngine::IH(r.H, r.R), 4)));
    // nDmode defaults to "auto" when the state lacks it.
    const std::string mode = str(in.state, "nDmode", "auto");
    QString expr;
    // Branch order matters. "input" mode prints direct input only when the engine's source says
    // so. Auto mode or an empty source prints the 1/(0.02H) formula. Named modes print their own
    // formulas, and any other mode falls back to the engine's source text.
    if (mode == "input" && r.nDsource == "직접 입력") expr = QStringLiteral("직접 입력");
    else if (mode == "auto" || r.nDsource.empty()) expr = QStringLiteral("1/(0.02·H) = 1/(0.02 × %1)").arg(F(r.H, 2));
    else if (mode == "rc") expr = QStringLiteral("1/(0.015·H) = 1/(0.015 × %1)").arg(F(r.H, 2));
    else if (mode == "ellis") expr = QStringLiteral("46/H = 46/%1").arg(F(r.H, 2));
    else if (mode == "asce_s") expr = QStringLiteral("8.58/H^0.8 = 8.58/%1^0.8").arg(F(r.H, 2));
    else if (mode == "asce_c") expr = QStringLiteral("14.93/H^0.9 = 14.93/%1^0.9").arg(F(r.H, 2));
    else if (mode == "asce_o") expr = QStringLiteral("22.86/H = 22.86/%1").arg(F(r.H, 2));
    else expr = nDsource(r);
    b.push_back(step(QStringLiteral("고유진동수 nD"), expr,
                     F(r.nD, 3) + QStringLiteral(" Hz · ") + (r.rigid ? QStringLiteral("강체") : QStringLiteral("유연"))));
    return b;
}

// Bw is the direction's across-wind width, which the B terms use instead of the overall building
// B.
void gdSteps(Items& b, const WindResult& r, double Bw, const GustGD& g) {
    const double a = r.rg.alpha;
    b.push_back(step(QStringLiteral("γD"), QStringLiteral("(3 + 3α)/(2 + α)·IH = (3 + 3 × %1)/(2 + %1) × %2").arg(F(a, 2), F(g.IH, 4)),
                     F(g.gammaD, 4)));
    // The LH text follows the same H > 30 m split as the formula row of gdTable; for H = 45 it
    // shows 100 × √(45/30).
    b.push_back(step(QStringLiteral("LH"),
                     r.H > 30 ? QStringLiteral("100·√(H/30) = 100 × √(%1/30)").arg(F(r.H, 2))
                              : QStringLiteral("H = %1 m ≤ 30 m → 100").arg(F(r.H, 2)),
                     F(g.LH, 2) + QStringLiteral(" m")));
    // The comparison sign is worked out from H and Bw here, while the k value printed beside it is
    // the engine's.
    b.push_back(step(QStringLiteral("k"),
                     QStringLiteral("H = %1 m %2 B = %3 m").arg(F(r.H, 2), r.H >= Bw ? QStringLiteral("≥") : QStringLiteral("<"), F(Bw, 2)),
                     F(g.k, 2)));
    // k is bracketed by P, so a k of −0.33 prints as an exponent "(-0.33)" rather than as a
    // subtraction.
    b.push_back(step(QStringLiteral("BD"),
                     QStringLiteral("1 − 1/[1 + 5.1 × (%1/√(%2 × %3))^1.3 × (%3/%2)^%4]^(1/3)").arg(F(g.LH, 2), F(r.H, 2), F(Bw, 2), P(g.k, 2)),
                     F(g.BD, 4)));
    b.push_back(step(QStringLiteral("GD (식 5.6-2)"), QStringLiteral("1 + 4·γD·√BD = 1 + 4 × %1 × √%2").arg(F(g.gammaD, 4), F(g.BD, 4)),
                     F(g.GD, 3)));
}

// Appendix steps for Gpe: rpe, then Bpe by girder orientation, then the resonance check, then
// either the resonant branch (gpe, Rpe, equation 5.6-6) or equation 5.6-5.
void gpeSteps(Items& b, const WindResult& r, const GustGpe& p) {
    b.push_back(step(QStringLiteral("rpe"), QStringLiteral("2.2·IH² + 0.19 = 2.2 × ") + F(p.IH, 4) + QStringLiteral("² + 0.19"), F(p.rpe, 4)));
    // Orientation "perp" selects both Bpe2 and Rpe2; any other value selects Bpe1 and Rpe1.
    const bool perp = p.orient == "perp";
    if (perp)
        b.push_back(step(QStringLiteral("Bpe = Bpe2 (지붕보 직각)"),
                         QStringLiteral("0.5·(b/H)^0.03/(ℓ/H)^0.49 = 0.5 × (%1/%2)^0.03 / (%3/%2)^0.49").arg(F(p.b, 2), F(p.H, 2), F(p.l, 2)),
                         F(p.Bpe, 4)));
    else
        b.push_back(step(QStringLiteral("Bpe = Bpe1 (지붕보 평행)"),
                         QStringLiteral("0.36/[(ℓ/H)^0.84·(b/H)^0.09] = 0.36/[(%1/%2)^0.84 × (%3/%2)^0.09]").arg(F(p.l, 2), F(p.H, 2), F(p.b, 2)),
                         F(p.Bpe, 4)));
    // With nR0 given, n* is shown with the engine's resonance verdict; without it, only the limit
    // frequency is shown and non-resonance is assumed.
    if (p.hasNR0) {
        b.push_back(step(QStringLiteral("n* (식 5.6-4)"), QStringLiteral("nR0·H/VH = %1 × %2 / %3").arg(F(p.nR0, 3), F(p.H, 2), F(r.VH, 2)),
                         F(p.nStar, 3) + (p.resonant ? QStringLiteral(" < 1.3 · 공진 고려") : QStringLiteral(" ≥ 1.3 · 공진 미고려"))));
    } else {
        b.push_back(step(QStringLiteral("nR0 (식 5.6-4)"), QStringLiteral("미지정 · 기준 1.3·VH/H = 1.3 × %1 / %2").arg(F(r.VH, 2), F(p.H, 2)),
                         F(p.nLim, 3) + QStringLiteral(" Hz · 공진 미고려 (전제)")));
    }
    // The resonant branch depends only on p.resonant, which gpeTable also uses to decide whether
    // to add the n*, gpe and Rpe rows.
    if (p.resonant) {
        b.push_back(step(QStringLiteral("gpe"), QStringLiteral("√(2·ln(600·nR0) + 1.2) = √(2 × ln(600 × %1) + 1.2)").arg(F(p.nR0, 3)),
                         F(p.gpe, 3)));
        if (perp)
            b.push_back(step(QStringLiteral("Rpe = Rpe2"),
                             QStringLiteral("0.01·(b/H)^0.04/[n*^3.4·(ℓ/H)^0.80·ζR] = 0.01 × (%1/%2)^0.04 / [%3^3.4 × (%4/%2)^0.80 × %5]")
                                 .arg(F(p.b, 2), F(p.H, 2), F(p.nStar, 3), F(p.l, 2), F(p.zetaR, 3)),
                             F(p.Rpe, 4)));
        else
            b.push_back(step(QStringLiteral("Rpe = Rpe1"),
                             QStringLiteral("0.004/[n*^2.8·(ℓ/H)^1.5·(b/H)^0.55·ζR] = 0.004 / [%1^2.8 × (%2/%3)^1.5 × (%4/%3)^0.55 × %5]")
                                 .arg(F(p.nStar, 3), F(p.l, 2), F(p.H, 2), F(p.b, 2), F(p.zetaR, 3)),
                             F(p.Rpe, 4)));
        b.push_back(step(QStringLiteral("Gpe (식 5.6-6)"),
                         QStringLiteral("1 + gpe·rpe·√(Bpe + Rpe) = 1 + %1 × %2 × √(%3 + %4)").arg(F(p.gpe, 3), F(p.rpe, 4), F(p.Bpe, 4), F(p.Rpe, 4)),
                         F(p.Gpe, 3)));
    } else {
        b.push_back(step(QStringLiteral("Gpe (식 5.6-5)"), QStringLiteral("1 + 4·rpe·√Bpe = 1 + 4 × %1 × √%2").arg(F(p.rpe, 4), F(p.Bpe, 4)),
                         F(p.Gpe, 3)));
    }
}

}  // namespace rep


namespace {

using namespace rep;

// Formats a two-value Pair as "a / b".
QString pair(const Pair& p, int d) { return F(p[0], d) + QStringLiteral(" / ") + F(p[1], d); }
// Comma-separated values; an empty vector gives "-".
QString list(const std::vector<double>& v, int d) {
    QStringList out;
    for (double x : v) out << F(x, d);
    return out.isEmpty() ? QStringLiteral("-") : out.join(QStringLiteral(", "));
}

// ---- figures (SVG text from the figure builders)

namespace figs {
// The enclosure schematic is drawn unless encFig is explicitly false; a missing key or a
// non-boolean value counts as true.
QString overview(const WindReportInput& in) {
    auto it = in.state.find("encFig");
    const bool encFig = it == in.state.end() || !it->is_boolean() || it->get<bool>();
    return QString::fromStdString(overviewSvg(*in.result, encFig));
}
QString heightProfile(const WindReportInput& in, const Direction& d) {
    return QString::fromStdString(heightProfileSvg(*in.result, d.key));
}
QString section(const WindReportInput& in, const Direction& d) { return QString::fromStdString(sectionSvg(*in.result, d.key)); }
// Returns an empty QString when the load cases are absent or the named case is not in the
// envelope, and callers then skip the figure.
QString loadCase(const WindReportInput& in, const std::string& name) {
    const LoadCase* c = in.cases ? in.cases->env.find(name) : nullptr;
    return c ? QString::fromStdString(faceCaseSvg(*in.result, *c)) : QString();
}

}  // namespace figs

// ---- directions

// Engine direction → global axis letter: X runs along D unless the axes are swapped.
QChar axisOf(const WindResult& r, const std::string& key) {
    // "X" and "Xr" map to global X unless the axes are swapped: key "Y" with axisSwap set gives
    // across false, which differs from true, so the result is X.
    const bool across = key == "X" || key == "Xr";
    return (across != r.axisSwap) ? u'X' : u'Y';
}
// Only the reverse direction "Xr" gets the high-to-low side note after its axis label.
QString dirLabel(const WindResult& r, const std::string& key) {
    const QString base = QString(axisOf(r, key)) + QStringLiteral(" 방향");
    return key == "Xr" ? base + QStringLiteral(" (높은쪽→낮은쪽)") : base;
}
// The directions in the order the report lists them: wind along global X first.
std::vector<const Direction*> orderedDirs(const WindResult& r, bool withReverse) {
    // The engine order X, Y, Xr has its first two swapped under axisSwap, so that wind along
    // global X is listed first. Xr is included only on request, and keys with no direction in the
    // result are skipped.
    std::vector<const Direction*> out;
    const char* order[3] = {"X", "Y", "Xr"};
    if (r.axisSwap) std::swap(order[0], order[1]);
    for (const char* k : order) {
        if (!withReverse && std::string(k) == "Xr") continue;
        if (const Direction* d = r.dir(k)) out.push_back(d);
    }
    return out;
}

// ---- envelope in physical signs (+ onto the face)

struct EnvRow {
    // One envelope case in physical signs: windward wall, leeward wall, the side wall with the
    // larger magnitude, the other side wall, and the roof.
    std::string name;
    double ww = 0, lw = 0, side = 0, sideOther = 0, roof = 0;
};

// PHYS_SIGN turns the stored value for a face into the physical sign, positive onto the face.
double phys(const LoadCase& c, Face f) { return PHYS_SIGN[f] * c.v[f]; }

// The name must have at least three characters laid out as "W", axis and sign. For "WY-": not
// along X and not plus, so windward is REAR, leeward FRONT, and the side walls are LEFT and RIGHT.
std::optional<EnvRow> envRow(const LoadMatrix& env, const std::string& name) {
    const LoadCase* c = env.find(name);
    if (!c) return std::nullopt;
    EnvRow r;
    r.name = name;
    const bool alongX = name[1] == 'X';
    const bool plus = name[2] == '+';
    const Face wwF = alongX ? (plus ? LEFT : RIGHT) : (plus ? FRONT : REAR);
    const Face lwF = alongX ? (plus ? RIGHT : LEFT) : (plus ? REAR : FRONT);
    const Face s1 = alongX ? FRONT : LEFT, s2 = alongX ? REAR : RIGHT;
    r.ww = phys(*c, wwF);
    r.lw = phys(*c, lwF);
    const double a = phys(*c, s1), b = phys(*c, s2);
    // The side with the larger magnitude becomes `side`; on a tie both pick s1's value, so side
    // and sideOther read the same face.
    r.side = std::abs(b) > std::abs(a) ? b : a;
    r.sideOther = std::abs(b) > std::abs(a) ? a : b;
    r.roof = phys(*c, ROOF);
    return r;
}

// Fixed order WX+, WX-, WY+, WY-; cases missing from the envelope are left out, so the result may
// have fewer than four rows.
std::vector<EnvRow> envRows(const LoadMatrix& env) {
    std::vector<EnvRow> out;
    for (const char* n : {"WX+", "WX-", "WY+", "WY-"})
        if (auto r = envRow(env, n)) out.push_back(*r);
    return out;
}

// The value of largest magnitude (the first on ties).
template <class F>
std::optional<double> largest(const std::vector<EnvRow>& rows, F get) {
    // An empty row list gives nullopt, which the summary box prints as "-".
    std::optional<double> best;
    for (const EnvRow& r : rows) {
        const double v = get(r);
        if (!best || std::abs(v) > std::abs(*best)) best = v;
    }
    return best;
}

// The roof's largest downward physical value over the raw cases (−min of the uplift-positive values).
// The largest downward roof value: WZ- holds it, and exists only when some case presses the roof down.
std::optional<double> roofDown(const LoadCaseResult& lc) {
    if (const LoadCase* z = lc.env.find("WZ-")) return phys(*z, ROOF);
    return std::nullopt;
}
// True when any raw case name has 'N' as its fourth character.
bool hasNSet(const LoadMatrix& m) {
    for (const LoadCase& c : m.cases)
        if (c.name.size() >= 4 && c.name[3] == 'N') return true;
    return false;
}

// ---- roof cases per internal-pressure set

struct MinMax {
    // The smallest and largest P with the cases that gave them; the pointers point into the vector
    // passed to minMax and are valid only while it lives.
    std::optional<double> min, max;
    const RoofCase* minCase = nullptr;
    const RoofCase* maxCase = nullptr;
};
// A negative cpiIdx takes cases of every internal-pressure set; 0 or 1 keeps only that set. Strict
// comparisons keep the first case on ties, and no matching case leaves everything empty and both
// pointers null.
MinMax minMax(const std::vector<RoofCase>& cases, int cpiIdx) {
    MinMax m;
    for (const RoofCase& c : cases) {
        if (cpiIdx >= 0 && c.cpiIdx != cpiIdx) continue;
        if (!m.min || c.P < *m.min) m.min = c.P, m.minCase = &c;
        if (!m.max || c.P > *m.max) m.max = c.P, m.maxCase = &c;
    }
    return m;
}

// "from ~ to" with two decimals, used for zone extents in metres.
QString range(double from, double to) { return F(from, 2) + QStringLiteral(" ~ ") + F(to, 2); }

// ---- texts shared by sections

QString enclosureText(const WindResult& r) { return q(r.enclosure.group) + QStringLiteral(" · ") + q(r.enclosure.name); }
// Both internal-pressure coefficients are signed, so a positive one prints with a plus.
QString cpiText(const Pair& c) { return QStringLiteral("Cpi %1 / %2").arg(S(c[0], 2), S(c[1], 2)); }

// Three bands on the shape ratio (≥ 4, ≥ 3, below 3), plus a separate over-8 check. For example
// 3.5 gives the middle band and the ≤ 8 suffix.
QString shapeJudgement(double s) {
    QString t;
    if (s >= 4) t = QStringLiteral("≥ 4: 와류진동 검토 조건 해당 (KDS 41 12 00 5.1.4①)");
    else if (s >= 3) t = QStringLiteral("≥ 3: 저층·중층 조합(5.13.1) 범위 외 (5.9/5.10 · 5.13.2 대상)");
    else t = QStringLiteral("< 3: 저층·중층 (KDS 41 12 00 5.13.1)");
    t += s > 8 ? QStringLiteral(" · > 8 (표 5.7-1 적용조건 위반)") : QStringLiteral(" · ≤ 8 (표 5.7-1 적용조건 만족)");
    return t;
}

// Height factor kz as the representative wall value takes it.
QString kzFormula(const WindResult& r, const Direction& d) {
    // The tests run in order: H at or below zb gives 1.0; otherwise zb ≥ 0.8H gives (zb/H)^2α (H
    // 12, zb 10 > 9.6); otherwise 0.8^2α.
    if (r.H <= r.rg.zb) return QStringLiteral("H = %1 m ≤ zb = %2 m → 1.0").arg(F(r.H, 2), F(r.rg.zb, 0));
    if (r.rg.zb >= 0.8 * r.H)
        return QStringLiteral("(zb/H)^2α = (%1/%2)^(2 × %3) (zb ≥ 0.8H)").arg(F(r.rg.zb, 0), F(r.H, 2), F(r.rg.alpha, 2));
    (void)d;
    return QStringLiteral("0.8^2α = 0.8^(2 × %1) (z ≥ 0.8H)").arg(F(r.rg.alpha, 2));
}

// ---- design summary box

ReportKit::Block summaryBox(ReportKit& kit, const WindReportInput& in) {
    // Requires in.cases. The four envelope values are the largest magnitudes over WX± and WY± in
    // physical signs, printed with their sign.
    const LoadCaseResult& lc = *in.cases;
    const auto rows = envRows(lc.env);
    std::vector<std::pair<QString, std::optional<double>>> items = {
        {QStringLiteral("풍상벽 최대값"), largest(rows, [](const EnvRow& r) { return r.ww; })},
        {QStringLiteral("풍하벽 최소값"), largest(rows, [](const EnvRow& r) { return r.lw; })},
        {QStringLiteral("측벽 최소값"), largest(rows, [](const EnvRow& r) { return r.side; })},
        {QStringLiteral("지붕 최소값 (상향)"), largest(rows, [](const EnvRow& r) { return r.roof; })},
    };
    // The downward roof cell is added when WZ- exists or the raw cases include the N set; roofDown
    // gives nullopt without WZ-.
    if (lc.env.find("WZ-") || hasNSet(lc.raw)) items.push_back({QStringLiteral("지붕 최대값 (하향)"), roofDown(lc)});
    QString sub = QStringLiteral("단위 kN/m² · 내압 면별 지배값");
    if (lc.raw.wlc) sub += QStringLiteral(" · WLC 포함");
    std::vector<std::pair<QString, QString>> cells;
    // Missing values print "-", present ones are signed to three decimals.
    for (const auto& [label, v] : items) cells.push_back({label, v ? S(*v, 3) : QStringLiteral("-")});
    // With the N set but no case pressing the roof down, there is no downward value to show.
    if (!lc.env.find("WZ-") && hasNSet(lc.raw)) cells.back().second = QStringLiteral("없음");
    return rep::summaryBox(kit, sub, cells);
}

// ---- section 1 and 2 rows

std::vector<ReportKvRow> buildingRows(const WindResult& r) {
    // The roof note is flat, mono, or gable for any other roof type.
    auto rows = geometryRows(r, r.roofType == "flat" ? QStringLiteral("평지붕") : r.roofType == "mono" ? QStringLiteral("편지붕")
                                                                                                   : QStringLiteral("박공지붕"));
    rows.push_back({QStringLiteral("형상비 H/√(BD)"), F(r.aspect, 3), shapeJudgement(r.aspect)});
    return rows;
}

// The single enclosure row takes the place of the type-specific rows in designConditions, so it
// follows the structure-type row.
Blocks sectionOne(ReportKit& kit, const WindReportInput& in) {
    const WindResult& r = *in.result;
    const std::vector<ReportKvRow> enclosure{
        {QStringLiteral("밀폐의 분류"), enclosureText(r), cpiText(r.cpiRoof) + QStringLiteral(" (KDS 41 12 00 표 5.7-4)")}};
    return {kit.H2(sectionTitle(QStringLiteral("1. 설계 조건"), QStringLiteral("Design Conditions"))),
            kit.kv(designConditions(in, QStringLiteral("건축물 (벽·지붕)"), enclosure))};
}

Blocks sectionTwo(ReportKit& kit, const WindReportInput& in) {
    const WindResult& r = *in.result;
    Blocks b{kit.H2(sectionTitle(QStringLiteral("2. 건물 조건"), QStringLiteral("Building Conditions")))};
    const bool summary = kit.mode() == ReportMode::Summary;
    // The summary draws it small and without the enclosure schematic (section 1 names the class),
    // so that the whole summary stays on two pages.
    const QString fig = summary ? combine({QString::fromStdString(overviewSvg(r, false))}, 320) : figs::overview(in);
    // A drawing that yielded nothing (empty combine or figure output) is left out rather than
    // shown as an empty figure.
    if (!fig.isEmpty()) b.push_back(kit.figure(fig, QStringLiteral("건물 개요도")));
    auto rows = buildingRows(r);
    // In summary mode B and D share one row to save space.
    if (summary) joinSizeRows(rows, r);
    b.push_back(kit.kv(rows));
    return b;
}

// ---- full report sections

QStringList dirHeader(const WindResult& r, const std::vector<const Direction*>& dirs, const QString& first) {
    // Header row: the caller's first cell, then one direction label per direction in the given
    // order.
    QStringList h{first};
    for (const Direction* d : dirs) h << dirLabel(r, d->key);
    return h;
}

// Columns follow orderedDirs without the reverse direction, and each holds a pointer into r's
// Direction, so r must outlive the table build.
std::vector<GdColumn> gdColumns(const WindResult& r) {
    std::vector<GdColumn> cols;
    for (const Direction* d : orderedDirs(r, false)) cols.push_back({dirLabel(r, d->key), d->Bw, &d->GD});
    return cols;
}
std::vector<GpeColumn> gpeColumns(const WindResult& r) {
    std::vector<GpeColumn> cols;
    for (const Direction* d : orderedDirs(r, false)) cols.push_back({dirLabel(r, d->key), &d->Gpe});
    return cols;
}

Blocks sectionFour(ReportKit& kit, const WindResult& r) {
    return {kit.H2(QStringLiteral("4. 풍방향 가스트영향계수 GD (강체)"), QStringLiteral("KDS 41 12 00 5.6.2")), kit.table(gdTable(gdColumns(r)))};
}

Blocks sectionFive(ReportKit& kit, const WindResult& r) {
    const auto cols = gpeColumns(r);
    // The note beneath the table is computed from the same columns as the table, so the nR0
    // assumption line matches the columns shown.
    return {kit.H2(QStringLiteral("5. 지붕 외압가스트영향계수 Gpe"), QStringLiteral("KDS 41 12 00 5.6.4")), kit.table(gpeTable(cols)),
            kit.note(gpeNote(r, cols))};
}

// Wall table per direction: representative kz, Cpe, and PF for both internal-pressure sets, where
// index 0 is Cpi+ and index 1 is Cpi−.
Blocks sectionSix(ReportKit& kit, const WindResult& r) {
    const auto dirs = orderedDirs(r, false);
    std::vector<QStringList> t{dirHeader(r, dirs, QStringLiteral("항목"))};
    auto row = [&](const QString& name, auto cellOf) {
        QStringList l{name};
        for (const Direction* x : dirs) l << cellOf(*x);
        t.push_back(l);
    };
    row(QStringLiteral("kz (대표)"), [](const Direction& d) { return F(d.wall.kz, 3); });
    row(QStringLiteral("D/B"), [](const Direction& d) { return F(d.DoverB, 3); });
    row(QStringLiteral("Cpe 풍상벽"), [](const Direction& d) { return F(d.wall.ww, 3) + QStringLiteral(" (") + q(d.wall.wwFormula) + QStringLiteral(")"); });
    row(QStringLiteral("Cpe 풍하벽"), [](const Direction& d) { return F(d.wall.lw, 2); });
    row(QStringLiteral("PF 풍상벽 (Cpi+)"), [](const Direction& d) { return F(d.wall.P.ww[0], 1); });
    row(QStringLiteral("PF 풍상벽 (Cpi−)"), [](const Direction& d) { return F(d.wall.P.ww[1], 1); });
    row(QStringLiteral("PF 풍하벽 (Cpi+)"), [](const Direction& d) { return F(d.wall.P.lw[0], 1); });
    row(QStringLiteral("PF 풍하벽 (Cpi−)"), [](const Direction& d) { return F(d.wall.P.lw[1], 1); });
    row(QStringLiteral("풍상+풍하 합산 (식 5.2-2)"), [](const Direction& d) { return F(d.wall.P.total, 1); });
    QStringList kzNotes;
    // One kz note per direction, joined into the single note under the table.
    for (const Direction* d : dirs) kzNotes << dirLabel(r, d->key) + QStringLiteral(": kz ") + q(d->wall.kzNote);
    Blocks b{kit.H2(QStringLiteral("6. 벽면 설계풍압 PF = GD·qH·(Cpe − Cpi) (N/m²)"), QStringLiteral("KDS 41 12 00 표 5.7-1 ①")),
             kit.table(t),
             kit.note(cpiText(r.cpiWall) + QStringLiteral(" · ") + kzNotes.join(QStringLiteral(" · ")) +
                      QStringLiteral(" · 합산은 Cpi가 상쇄된 풍상벽과 풍하벽의 차")) };
    // Side-wall zones for each direction, followed by that direction's zone-average row over the
    // full depth 0 to Dw.
    std::vector<QStringList> s{{QStringLiteral("방향"), QStringLiteral("구역"), QStringLiteral("범위 (m)"), QStringLiteral("Cpe"),
                                QStringLiteral("PF (Cpi+)"), QStringLiteral("PF (Cpi−)")}};
    for (const Direction* d : dirs) {
        for (const SideZone& z : d->wall.sideZones)
            s.push_back({dirLabel(r, d->key), q(z.key), range(z.from, z.to), F(z.cpe, 2), F(z.P[0], 1), F(z.P[1], 1)});
        s.push_back({dirLabel(r, d->key), QStringLiteral("구역 평균"), range(0, d->Dw), F(d->wall.sideAvg, 3),
                     F(d->wall.sideAvgP[0], 1), F(d->wall.sideAvgP[1], 1)});
    }
    b.push_back(kit.H2(QStringLiteral("6-1. 측벽 부압 (구역별)")));
    b.push_back(kit.table(s));
    return b;
}

// A direction's windward height table is constant when every row has the same kz and PF.
bool constantProfile(const Direction& d) {
    const auto& t = d.wall.heightTable;
    if (t.empty()) return false;
    for (const HeightRow& h : t)
        if (std::abs(h.kz - t[0].kz) > 1e-9 || std::abs(h.P[0] - t[0].P[0]) > 1e-6 || std::abs(h.P[1] - t[0].P[1]) > 1e-6)
            return false;
    return true;
}
// No directions gives false; otherwise every non-reverse direction must have a constant profile.
bool allConstant(const WindResult& r) {
    const auto dirs = orderedDirs(r, false);
    return !dirs.empty() && std::all_of(dirs.begin(), dirs.end(), [](const Direction* d) { return constantProfile(*d); });
}

// Per zone or face the extremes of each internal-pressure set, then of both sets together; the zone
// average and the governing values exist only for both sets, so they fill the last two columns alone.
std::vector<QStringList> roofTable(const Direction& d) {
    std::vector<QStringList> t{{QStringLiteral("구역 · 면"), QStringLiteral("범위 (m)"), QStringLiteral("Cpe"),
                                QStringLiteral("Cpi+ 최소"), QStringLiteral("Cpi+ 최대"), QStringLiteral("Cpi− 최소"),
                                QStringLiteral("Cpi− 최대"), QStringLiteral("전체 최소"), QStringLiteral("전체 최대")}};
    const QString none = QStringLiteral("-");
    auto add = [&](const QString& name, const QString& rng, const std::vector<double>& cpe, const std::vector<RoofCase>& cases,
                   double lo, double hi) {
        // a holds internal-pressure set 0 (Cpi+) and b holds set 1 (Cpi−); lo and hi come from the
        // zone's or face's stored extremes, not from these.
        const MinMax a = minMax(cases, 0), b = minMax(cases, 1);
        t.push_back({name, rng, list(cpe, 3), q(fmt(a.min, 1)), q(fmt(a.max, 1)), q(fmt(b.min, 1)), q(fmt(b.max, 1)),
                     F(lo, 1), F(hi, 1)});
    };
    const Roof& R = d.roof;
    // A flat roof lists its zones and then an area-average row that fills only the last two
    // columns.
    if (R.mode == "flat") {
        for (const FlatZone& z : R.zones) add(q(z.key), range(z.from, z.to), z.cpe, z.cases, z.min, z.max);
        t.push_back({QStringLiteral("구역 평균"), range(0, d.Dw), none, none, none, none, none, F(R.avgMin, 1), F(R.avgMax, 1)});
    } else {
        const double half = d.Dw / 2;
        // With only one face present, that face spans the whole depth; with both, they split at
        // half: Dw 12 gives 0~6 and 6~12.
        const bool mono = !R.windward || !R.leeward;
        if (R.windward)
            add(QStringLiteral("풍상면"), mono ? range(0, d.Dw) : range(0, half), R.windward->cpe, R.windward->cases,
                R.windward->min, R.windward->max);
        if (R.leeward)
            add(QStringLiteral("풍하면"), mono ? range(0, d.Dw) : range(half, d.Dw), R.leeward->cpe, R.leeward->cases,
                R.leeward->min, R.leeward->max);
    }
    // The governing row fills only the last two columns with the roof's governing min and max.
    t.push_back({QStringLiteral("지배값"), none, none, none, none, none, none, F(R.govMin, 1), F(R.govMax, 1)});
    return t;
}

// ka and its area are appended only for a flat roof with H/D above 0.5; sloped roofs show H/D and
// θ instead.
QString roofHeading(const WindResult& r, const Direction& d) {
    QString h = dirLabel(r, d.key) + QStringLiteral(": Gpe %1").arg(F(d.Gpe.Gpe, 3));
    if (d.roof.mode == "flat") {
        h += QStringLiteral(" · H/D %1").arg(F(d.roof.HD, 3));
        if (d.roof.HD > 0.5) h += QStringLiteral(" · ka %1 (A %2 m²)").arg(F(d.ka.ka, 3), F(d.ka.A, 2));
    } else {
        h += QStringLiteral(" · H/D %1 · θ %2°").arg(F(d.roof.HD, 3), F(d.roof.theta, 2));
    }
    return h;
}

QString constantLine(const WindResult& r, const Direction& d) {
    // Uses the first row's values and the last row's height as the top of the band; callers reach
    // this only through allConstant, which guarantees a non-empty table.
    const HeightRow& h = d.wall.heightTable.front();
    return QStringLiteral("%1: z = 0.00 ~ %2 m 구간 일정: kz %3 (z ≤ zb = %4 m) · Cpe %5 · PF %6 / %7 N/m² (Cpi +/−)")
        .arg(dirLabel(r, d.key), F(d.wall.heightTable.back().z, 2), F(h.kz, 3), F(r.rg.zb, 0), F(h.cpe, 3), F(h.P[0], 1),
             F(h.P[1], 1));
}

// Roof tables and section drawings include the reverse direction; height-profile figures do not.
Blocks sectionSeven(ReportKit& kit, const WindReportInput& in) {
    const WindResult& r = *in.result;
    Blocks b{kit.H2(QStringLiteral("7. 지붕면 설계풍압 PR = Gpe·qH·(Cpe − Cpi)"), QStringLiteral("KDS 41 12 00 표 5.7-1 ②"))};
    bool star = false, flat = false;
    for (const Direction* d : orderedDirs(r, true)) {
        b.push_back(kit.H3(roofHeading(r, *d), q(d->roof.monoNote)));
        b.push_back(kit.table(roofTable(*d)));
        // The star and flat notes are added once when any listed direction calls for them.
        star = star || d->roof.starDropped();
        flat = flat || d->roof.mode == "flat";
    }
    QStringList notes{QStringLiteral("단위 N/m² · ") + cpiText(r.cpiRoof) + QStringLiteral(" · Cpe 후보 × 내압 2조건 중 최소·최대")};
    if (flat)
        notes << QStringLiteral("구역 평균은 전 구역의 면적가중 평균(부압·정압 지배값 기준)으로, 정압이 없는 구역의 값도 포함된 참고값이다.");
    if (star)
        notes << QStringLiteral("표 5.7-1 ②의 별표(*) 값은 보간을 목적으로 사용하는 값이므로(주1) 설계 Cpe 후보에 포함하지 않았다. "
                                "θ 또는 H/D 중간값 보간에는 사용한다.");
    b.push_back(kit.note(notes.join(u'\n')));
    // When every profile is constant, one text line per direction replaces the height figures;
    // appendix B is skipped under the same test.
    if (allConstant(r)) {
        QStringList lines;
        for (const Direction* d : orderedDirs(r, false)) lines << constantLine(r, *d);
        b.push_back(kit.note(lines.join(u'\n')));
    } else {
        for (const Direction* d : orderedDirs(r, false)) {
            const QString fig = figs::heightProfile(in, *d);
            if (!fig.isEmpty()) b.push_back(kit.figure(fig, dirLabel(r, d->key) + QStringLiteral(" 풍상벽 높이별 설계풍압")));
        }
    }
    b.push_back(kit.H2(QStringLiteral("7-1. 단면 하중도 (내압 면별 지배값, N/m²)")));
    for (const Direction* d : orderedDirs(r, true)) {
        const QString fig = figs::section(in, *d);
        if (!fig.isEmpty()) b.push_back(kit.figure(fig, dirLabel(r, d->key)));
    }
    return b;
}

// Caption values are the physical-sign envelope values from EnvRow, in kN/m².
QString caseCaption(const EnvRow& e) {
    return QStringLiteral("%1: 풍상벽 %2 · 풍하벽 %3 · 측벽 %4 · 지붕 %5 kN/m²")
        .arg(q(e.name), S(e.ww, 3), S(e.lw, 3), S(e.side, 3), S(e.roof, 3));
}

// Cases whose name contains "-L" are skipped in both the header and the rows, which keeps the
// columns aligned. The WZ- column shows only the roof. Cells print the stored c.v values directly,
// not the phys-converted ones.
std::vector<QStringList> envTable(const LoadMatrix& env) {
    QStringList head{QStringLiteral("면")};
    for (const LoadCase& c : env.cases)
        if (c.name.find("-L") == std::string::npos) head << q(c.name);
    std::vector<QStringList> t{head};
    for (int f = 0; f < FACE_COUNT; ++f) {
        QStringList l{q(std::string(FACE_LABEL[f]))};
        for (const LoadCase& c : env.cases) {
            if (c.name.find("-L") != std::string::npos) continue;
            l << (c.name == "WZ-" && f != ROOF ? QStringLiteral("-") : S(c.v[f], 3));
        }
        t.push_back(l);
    }
    return t;
}

Blocks sectionEight(ReportKit& kit, const WindReportInput& in) {
    const WindResult& r = *in.result;
    const LoadCaseResult& lc = *in.cases;
    Blocks b{kit.H2(QStringLiteral("8. 하중케이스별 설계풍압 (해석모델 입력값, kN/m²)"))};
    // Each envelope case gets its drawing with the caption, or the caption alone as a note when no
    // drawing was produced.
    for (const EnvRow& e : envRows(lc.env)) {
        const QString fig = figs::loadCase(in, e.name);
        if (!fig.isEmpty()) b.push_back(kit.figure(fig, caseCaption(e)));
        else b.push_back(kit.note(caseCaption(e)));
    }
    b.push_back(kit.table(envTable(lc.env)));
    QString note = QStringLiteral("+ = 전체좌표 정방향 · 각 벽면은 두 내압 조건(Cpi %1/%2) 중 불리한 값 · 측벽은 풍직각방향 "
                                  "조합하중(09절 γ·WD×aB)을 포함한 비대칭 재하 · 지붕은 부압에 의한 최대값(상향), WZ- = 정압에 의한 "
                                  "최대값(하향)")
                       .arg(S(r.cpiWall[0], 2), S(r.cpiWall[1], 2));
    // Without applied across-wind combination loads, the note says they are reviewed separately.
    if (!lc.raw.wlc) note += QStringLiteral(" · 풍직각방향 하중(5.13.1)은 별도 검토");
    b.push_back(kit.note(note));
    return b;
}

// Three outcomes: combination not requested gives a note; requested but not applied gives a note
// naming the gate group, or the enclosure group when the gate text is empty; otherwise the
// per-direction table.
Blocks sectionNine(ReportKit& kit, const WindReportInput& in) {
    const WindResult& r = *in.result;
    const LoadCaseResult& lc = *in.cases;
    Blocks b{kit.H2(QStringLiteral("9. 풍직각방향 조합하중 WLC = γ·WD (N/m²)"), QStringLiteral("KDS 41 12 00 5.13.1"))};
    if (!lc.raw.wlcUser) {
        b.push_back(kit.note(QStringLiteral("풍직각방향 하중(KDS 41 12 00 : 2022 5.13.1)은 별도 검토.")));
        return b;
    }
    if (!lc.raw.wlc) {
        const QString group = lc.raw.wlcGate.empty() ? q(r.enclosure.group) : q(lc.raw.wlcGate);
        b.push_back(kit.note(QStringLiteral("풍직각방향 조합하중(KDS 41 12 00 : 2022 5.13)은 밀폐형에 적용되는 조합으로, 본 건물(%1)에는 "
                                            "재하하지 않았다.")
                                 .arg(group)));
        return b;
    }
    const auto dirs = orderedDirs(r, false);
    QStringList head{QStringLiteral("항목")};
    for (const Direction* d : dirs)
        head << QStringLiteral("%1 (B %2·D %3)").arg(dirLabel(r, d->key), F(d->Bw, 2), F(d->Dw, 2));
    std::vector<QStringList> t{head};
    // The area-ratio factor for a direction comes from the raw load cases and the direction's
    // global axis letter.
    auto aB = [&](const Direction& d) { return WindLoadCases::wlcAsc(lc.raw, axisOf(r, d.key).toLatin1()); };
    auto row = [&](const QString& name, auto cellOf) {
        QStringList l{name};
        for (const Direction* x : dirs) l << cellOf(*x);
        t.push_back(l);
    };
    row(QStringLiteral("0.35·D/B"), [](const Direction& d) { return F(d.WLC.gamma0, 3); });
    row(QStringLiteral("γ = max(0.35·D/B, 0.2)"), [](const Direction& d) { return F(d.WLC.gamma, 3); });
    row(QStringLiteral("WD 풍상벽 = GD·qH·Cpe"), [](const Direction& d) { return F(d.WLC.WDww, 1); });
    row(QStringLiteral("WD 풍하벽 = GD·qH·Cpe"), [](const Direction& d) { return F(d.WLC.WDlw, 1); });
    row(QStringLiteral("aB (벽 면적비 보정)"), [&](const Direction& d) { return F(aB(d), 3); });
    // The side-wall loads are recomputed here as γ·WD·aB from the same inputs the load cases use.
    row(QStringLiteral("측벽 재하 풍상측 γ·WD·aB"), [&](const Direction& d) { return F(d.WLC.gamma * d.WLC.WDww * aB(d), 1); });
    row(QStringLiteral("측벽 재하 풍하측 γ·WD·aB"), [&](const Direction& d) { return F(d.WLC.gamma * d.WLC.WDlw * aB(d), 1); });
    b.push_back(kit.table(t));
    b.push_back(kit.note(QStringLiteral("γ = 풍직각방향 조합계수(식 5.13-1). 풍방향하중 WD에 곱해 측벽에 동시 재하한다. 측벽 재하값 = γ·WD × "
                                        "aB (벽 면적비 보정 · 08절 표와 동일)")));
    return b;
}

// Final summary: one row per envelope case plus a WZ- row when that case exists, with the
// governing cell of each column marked.
Blocks sectionTen(ReportKit& kit, const WindReportInput& in) {
    const WindResult& r = *in.result;
    const LoadCaseResult& lc = *in.cases;
    const auto rows = envRows(lc.env);
    const LoadCase* wz = lc.env.find("WZ-");
    // Governing row per value column: the largest magnitude, the first on ties.
    auto gov = [&](auto get) {
        int best = -1;
        for (int i = 0; i < int(rows.size()); ++i)
            if (best < 0 || std::abs(get(rows[i])) > std::abs(get(rows[best]))) best = i;
        return best;
    };
    const int gWw = gov([](const EnvRow& e) { return e.ww; });
    const int gLw = gov([](const EnvRow& e) { return e.lw; });
    const int gSide = gov([](const EnvRow& e) { return e.side; });
    int gRoof = gov([](const EnvRow& e) { return e.roof; });
    const double wzRoof = wz ? phys(*wz, ROOF) : 0;
    // The WZ- row takes the roof mark (index rows.size()) only when its magnitude is strictly
    // larger or there are no envelope rows: roof −1.2 against WZ- 0.8 keeps the envelope row, WZ-
    // 1.5 moves the mark.
    if (wz && (gRoof < 0 || std::abs(wzRoof) > std::abs(rows[gRoof].roof))) gRoof = int(rows.size());
    auto mark = [](const QString& v, bool g) { return g ? v + QStringLiteral(" ◀") : v; };
    std::vector<QStringList> t{{QStringLiteral("케이스"), QStringLiteral("풍상벽"), QStringLiteral("풍하벽"), QStringLiteral("측벽"),
                                QStringLiteral("지붕 (− 상향 / + 하향)"), QStringLiteral("비고")}};
    for (int i = 0; i < int(rows.size()); ++i) {
        const EnvRow& e = rows[i];
        t.push_back({q(e.name), mark(S(e.ww, 3), i == gWw), mark(S(e.lw, 3), i == gLw), mark(S(e.side, 3), i == gSide),
                     mark(S(e.roof, 3), i == gRoof), QStringLiteral("면별 내압 최대값 · 지붕 부압 최대값")});
    }
    if (wz)
        t.push_back({QStringLiteral("WZ-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                     mark(S(wzRoof, 3), gRoof == int(rows.size())), QStringLiteral("지붕 정압 최대값 · 중력하중 조합용")});
    return {kit.H2(QStringLiteral("10. 최종 설계풍하중 요약 (kN/m²)")), kit.table(t),
            kit.note(QStringLiteral("◀ 지배값 · 각 면 = 두 내압 조건(Cpi %1/%2) 중 불리한 값 · 측벽 = 06-1 구역평균 부압 + 풍직각방향 조합하중(09절). "
                                    "각 면의 전체좌표 방향으로 부호 표기 · WZ- = 지붕 정압에 의한 최대값(하향). 중력하중 조합 검토용")
                         .arg(S(r.cpiWall[0], 2), S(r.cpiWall[1], 2)))};
}

// ---- summary version

Blocks summaryCoefficients(ReportKit& kit, const WindResult& r) {
    // Cpe ranges cover every direction including the reverse one, while the windward and leeward
    // lists cover only the non-reverse directions.
    const auto dirs = orderedDirs(r, false);
    std::optional<double> sLo, sHi, rLo, rHi;
    auto widen = [](std::optional<double>& lo, std::optional<double>& hi, double v) {
        if (!lo || v < *lo) lo = v;
        if (!hi || v > *hi) hi = v;
    };
    for (const Direction* d : orderedDirs(r, true)) {
        for (const SideZone& z : d->wall.sideZones) widen(sLo, sHi, z.cpe);
        for (const FlatZone& z : d->roof.zones)
            for (double c : z.cpe) widen(rLo, rHi, c);
        // Iterates over pointers to the two optional sloped faces; an absent face adds nothing.
        for (const auto* f : {&d->roof.windward, &d->roof.leeward})
            if (*f)
                for (double c : (*f)->cpe) widen(rLo, rHi, c);
    }
    QStringList labels, ww, lw;
    for (const Direction* d : dirs) {
        labels << dirLabel(r, d->key);
        ww << F(d->wall.ww, 3);
        lw << F(d->wall.lw, 2);
    }
    const QString by = labels.join(QStringLiteral(" / "));
    // The representative kz is the first listed direction's; with no directions the row prints "-"
    // and an empty note.
    const Direction* first = dirs.empty() ? nullptr : dirs.front();
    auto rng = [](const std::optional<double>& lo, const std::optional<double>& hi) {
        return q(fmt(lo, 2)) + QStringLiteral(" ~ ") + q(fmt(hi, 2));
    };
    return {kit.H2(sectionTitle(QStringLiteral("3. 압력계수"), QStringLiteral("Pressure Coefficients"))),
            kit.kv({{QStringLiteral("kz (대표)"), first ? F(first->wall.kz, 3) : QStringLiteral("-"), first ? q(first->wall.kzNote) : QString()},
                    {QStringLiteral("풍상벽 Cpe"), ww.join(QStringLiteral(" / ")), by},
                    {QStringLiteral("풍하벽 Cpe"), lw.join(QStringLiteral(" / ")), by},
                    {QStringLiteral("측벽 Cpe"), rng(sLo, sHi), QStringLiteral("양 방향 구역별 범위")},
                    {QStringLiteral("지붕 Cpe"), rng(rLo, rHi), QStringLiteral("양 방향 구역·면별 후보 범위")},
                    {QStringLiteral("내압계수 Cpi"), S(r.cpiRoof[0], 2) + QStringLiteral(" / ") + S(r.cpiRoof[1], 2), enclosureText(r)}})};
}

// Per-direction pressures use only the positive cases WX+ and WY+; a missing case prints "-" in
// its column.
Blocks summaryPressures(ReportKit& kit, const WindReportInput& in) {
    const WindResult& r = *in.result;
    const LoadCaseResult& lc = *in.cases;
    const auto x = envRow(lc.env, "WX+"), y = envRow(lc.env, "WY+");
    auto val = [](const std::optional<EnvRow>& e, auto get) { return e ? S(get(*e), 3) : QStringLiteral("-"); };
    auto side = [](const std::optional<EnvRow>& e) {
        return e ? S(e->side, 3) + QStringLiteral(" (반대측 ") + S(e->sideOther, 3) + QStringLiteral(")") : QStringLiteral("-");
    };
    std::vector<QStringList> t{{QStringLiteral("구분"), QStringLiteral("X 방향"), QStringLiteral("Y 방향")},
                               {QStringLiteral("풍상벽"), val(x, [](const EnvRow& e) { return e.ww; }), val(y, [](const EnvRow& e) { return e.ww; })},
                               {QStringLiteral("풍하벽"), val(x, [](const EnvRow& e) { return e.lw; }), val(y, [](const EnvRow& e) { return e.lw; })},
                               {QStringLiteral("측벽"), side(x), side(y)},
                               {QStringLiteral("지붕 부압 최대값 (상향)"), val(x, [](const EnvRow& e) { return e.roof; }),
                                val(y, [](const EnvRow& e) { return e.roof; })}};
    if (const LoadCase* wz = lc.env.find("WZ-"))
        t.push_back({QStringLiteral("지붕 정압 최대값 (하향)"), S(phys(*wz, ROOF), 3), QStringLiteral("중력하중 조합용 · 방향 공통")});
    Blocks b{kit.H2(QStringLiteral("4. 방향별 설계풍압 일람 (kN/m²)")), kit.table(t)};
    b.push_back(kit.H2(QStringLiteral("5. 풍향별 설계풍압 (해석모델 입력값, kN/m²)")));
    // Both case drawings go into one combined figure across the summary width; if neither yields a
    // drawing, the figure is left out.
    const QString cases = combine({figs::loadCase(in, "WX+"), figs::loadCase(in, "WY+")}, kSummaryWidth);
    if (!cases.isEmpty())
        b.push_back(kit.figure(cases, QStringLiteral("왼쪽: X 방향 바람 (+X) · 오른쪽: Y 방향 바람 (+Y)")));
    b.push_back(kit.H2(QStringLiteral("6. 단면 하중도 (내압 면별 지배값, N/m²)")));
    QStringList totals;
    const auto all = orderedDirs(r, true);
    // Section drawings are paired two per figure in listing order; with X, Y and Xr, X and Y share
    // a figure and Xr stands alone.
    for (std::size_t i = 0; i < all.size(); i += 2) {
        std::vector<QString> pair{figs::section(in, *all[i])};
        QString caption = dirLabel(r, all[i]->key);
        if (i + 1 < all.size()) {
            pair.push_back(figs::section(in, *all[i + 1]));
            caption = QStringLiteral("왼쪽: ") + caption + QStringLiteral(" · 오른쪽: ") + dirLabel(r, all[i + 1]->key);
        }
        // A lone drawing keeps the paired drawings' scale.
        const QString fig = combine(pair, pair.size() == 1 ? kSummaryWidth / 2 : kSummaryWidth);
        if (!fig.isEmpty()) b.push_back(kit.figure(fig, caption));
    }
    // Totals use the non-reverse directions only, the same set as the wall table.
    for (const Direction* d : orderedDirs(r, false)) totals << dirLabel(r, d->key) + QStringLiteral(" ") + F(d->wall.P.total, 1);
    b.push_back(kit.note(QStringLiteral("풍상벽+풍하벽 합산압(식 5.2-2, 총 횡력 산정용): ") + totals.join(QStringLiteral(" · ")) +
                         QStringLiteral(" N/m²")));
    return b;
}

// One gust block per direction: a numbered heading, then the GD steps and the Gpe steps.
Items gustBlock(const WindResult& r, const Direction& d, int n) {
    Items b{head(QStringLiteral("%1. %2: 가스트영향계수 (KDS 41 12 00 5.6)").arg(n).arg(dirLabel(r, d.key)))};
    gdSteps(b, r, d.Bw, d.GD);
    gpeSteps(b, r, d.Gpe);
    return b;
}
// GD, qH, Cpe and a bracketed Cpi, for example "0.950 × 1250.0 × (0.800 − (-0.55))".
QString pfExpr(double GD, double qH, double cpe, double cpi) {
    return QStringLiteral("%1 × %2 × (%3 − %4)").arg(F(GD, 3), F(qH, 1), F(cpe, 3), P(cpi, 2));
}

// Wall steps for one direction: representative kz, windward and leeward Cpe, PF for both
// internal-pressure sets, side-zone PF with the length-weighted average, and the combined net
// pressure.
Items wallBlock(const WindResult& r, const Direction& d, int n) {
    const Wall& w = d.wall;
    const double GD = d.GD.GD, qH = r.qH;
    Items b{head(QStringLiteral("%1. %2: 벽면 (KDS 41 12 00 표 5.7-1 ①)").arg(n).arg(dirLabel(r, d.key)))};
    b.push_back(step(QStringLiteral("kz (대표)"), kzFormula(r, d), F(w.kz, 3)));
    // D/B above 1 picks the ">" text and the "+ 0.05" term of the shown windward expression; the
    // Cpe value itself is the engine's.
    const bool deep = d.DoverB > 1;
    b.push_back(step(QStringLiteral("Cpe 풍상벽"),
                     QStringLiteral("D/B = %1 %2 1 → %3 = 0.8 × %4%5")
                         .arg(F(d.DoverB, 3), deep ? QStringLiteral(">") : QStringLiteral("≤"), q(w.wwFormula), F(w.kz, 3),
                              deep ? QStringLiteral(" + 0.05") : QString()),
                     F(w.ww, 3)));
    b.push_back(step(QStringLiteral("Cpe 풍하벽"), QStringLiteral("D/B = %1 %2 1").arg(F(d.DoverB, 3), deep ? QStringLiteral(">") : QStringLiteral("≤")),
                     F(w.lw, 2)));
    const Pair& cpi = r.cpiWall;
    // Index 0 is the Cpi+ set and index 1 the Cpi− set, matching P.ww and P.lw.
    for (int i = 0; i < 2; ++i)
        b.push_back(step(QStringLiteral("PF 풍상벽 (Cpi%1)").arg(i ? QStringLiteral("−") : QStringLiteral("+")),
                         QStringLiteral("GD·qH·(Cpe − Cpi) = ") + pfExpr(GD, qH, w.ww, cpi[i]), F(w.P.ww[i], 1) + QStringLiteral(" N/m²")));
    for (int i = 0; i < 2; ++i)
        b.push_back(step(QStringLiteral("PF 풍하벽 (Cpi%1)").arg(i ? QStringLiteral("−") : QStringLiteral("+")), pfExpr(GD, qH, w.lw, cpi[i]),
                         F(w.P.lw[i], 1) + QStringLiteral(" N/m²")));
    QStringList terms;
    double L = 0;
    // Builds the Σ(Cpe·length)/Σlength text, for example zones −0.65 over 6 m and −0.35 over 4 m
    // give "((-0.65) × 6.00 + (-0.35) × 4.00)/10.00"; the average printed is the engine's sideAvg.
    for (const SideZone& z : w.sideZones) {
        b.push_back(step(QStringLiteral("PF 측벽 %1 (%2 m)").arg(q(z.key), range(z.from, z.to)),
                         QStringLiteral("%1 × %2 × (%3 − Cpi)").arg(F(GD, 3), F(qH, 1), F(z.cpe, 2)),
                         pair(z.P, 1) + QStringLiteral(" N/m²")));
        terms << QStringLiteral("%1 × %2").arg(P(z.cpe, 2), F(z.len, 2));
        L += z.len;
    }
    b.push_back(step(QStringLiteral("측벽 구역 평균 Cpe"), QStringLiteral("Σ(Cpe·길이)/Σ길이 = (%1)/%2").arg(terms.join(QStringLiteral(" + ")), F(L, 2)),
                     F(w.sideAvg, 3)));
    b.push_back(step(QStringLiteral("PF 측벽 평균 (Cpi+ / Cpi−)"),
                     QStringLiteral("%1 × %2 × (%3 − Cpi)").arg(F(GD, 3), F(qH, 1), F(w.sideAvg, 3)), pair(w.sideAvgP, 1) + QStringLiteral(" N/m²")));
    b.push_back(step(QStringLiteral("풍상+풍하 합산 (식 5.2-2)"),
                     QStringLiteral("GD·qH·(Cpe풍상 − Cpe풍하) = %1 × %2 × (%3 − %4)").arg(F(GD, 3), F(qH, 1), F(w.ww, 3), P(w.lw, 2)),
                     F(w.P.total, 1) + QStringLiteral(" N/m²")));
    return b;
}

// Gpe, qH and the case's Cpe and Cpi, both bracketed when negative.
QString prExpr(double Gpe, double qH, const RoofCase& c) {
    return QStringLiteral("%1 × %2 × (%3 − %4)").arg(F(Gpe, 3), F(qH, 1), P(c.cpe, 3), P(c.cpi, 2));
}

// Lists the Cpe candidates and their count, then the lowest and highest PR over both
// internal-pressure sets; each of those steps is left out when there are no cases.
void roofSteps(Items& b, const QString& name, const std::vector<double>& cpe, const std::vector<RoofCase>& cases, double Gpe,
               double qH) {
    b.push_back(step(name + QStringLiteral(" Cpe"), QStringLiteral("후보 ") + list(cpe, 3), QString::number(cpe.size()) + QStringLiteral("개")));
    const MinMax m = minMax(cases, -1);
    if (m.minCase)
        b.push_back(step(name + QStringLiteral(" PR 최소"), QStringLiteral("Gpe·qH·(Cpe − Cpi) = ") + prExpr(Gpe, qH, *m.minCase),
                         F(m.minCase->P, 1) + QStringLiteral(" N/m²")));
    if (m.maxCase)
        b.push_back(step(name + QStringLiteral(" PR 최대"), prExpr(Gpe, qH, *m.maxCase), F(m.maxCase->P, 1) + QStringLiteral(" N/m²")));
}

// Roof steps for one direction, split as roofTable splits them: flat roofs get H/D, ka, per-zone
// steps and length-weighted averages; sloped roofs get H/D with θ and the face steps.
Items roofBlock(const WindResult& r, const Direction& d, int n) {
    Items b{head(QStringLiteral("%1. %2: 지붕면 (KDS 41 12 00 표 5.7-1 ②)").arg(n).arg(dirLabel(r, d.key)))};
    const Roof& R = d.roof;
    const double Gpe = d.Gpe.Gpe, qH = r.qH;
    if (R.mode == "flat") {
        b.push_back(step(QStringLiteral("H/D"), QStringLiteral("%1 / %2").arg(F(r.H, 2), F(d.Dw, 2)), F(R.HD, 3)));
        b.push_back(step(QStringLiteral("ka (표 5.7-1 ② 주2)"), QStringLiteral("A = %1 m²").arg(F(d.ka.A, 2)), F(d.ka.ka, 3)));
        for (const FlatZone& z : R.zones) roofSteps(b, q(z.key), z.cpe, z.cases, Gpe, qH);
        QStringList lo, hi;
        double L = 0;
        for (const FlatZone& z : R.zones) {
            // Weighted-average terms use each zone's min and max times its length, the same
            // lengths summed into L.
            lo << QStringLiteral("%1 × %2").arg(P(z.min, 1), F(z.len, 2));
            hi << QStringLiteral("%1 × %2").arg(P(z.max, 1), F(z.len, 2));
            L += z.len;
        }
        b.push_back(step(QStringLiteral("구역 평균 (부압)"), QStringLiteral("(%1)/%2").arg(lo.join(QStringLiteral(" + ")), F(L, 2)),
                         F(R.avgMin, 1) + QStringLiteral(" N/m²")));
        b.push_back(step(QStringLiteral("구역 평균 (정압)"), QStringLiteral("(%1)/%2").arg(hi.join(QStringLiteral(" + ")), F(L, 2)),
                         F(R.avgMax, 1) + QStringLiteral(" N/m²")));
    } else {
        b.push_back(step(QStringLiteral("H/D · θ"), QStringLiteral("%1 / %2 · θ = %3°").arg(F(r.H, 2), F(d.Dw, 2), F(R.theta, 2)), F(R.HD, 3)));
        if (R.windward) roofSteps(b, QStringLiteral("풍상면"), R.windward->cpe, R.windward->cases, Gpe, qH);
        if (R.leeward) {
            // The leeward B/D step appears only when the engine stored that ratio.
            if (R.leeward->BD)
                b.push_back(step(QStringLiteral("풍하면 B/D"), QStringLiteral("%1 / %2").arg(F(d.Bw, 2), F(d.Dw, 2)), F(*R.leeward->BD, 3)));
            roofSteps(b, QStringLiteral("풍하면"), R.leeward->cpe, R.leeward->cases, Gpe, qH);
        }
    }
    b.push_back(step(QStringLiteral("지배값"), QStringLiteral("최소 / 최대"), F(R.govMin, 1) + QStringLiteral(" / ") + F(R.govMax, 1) + QStringLiteral(" N/m²")));
    return b;
}

Items wlcBlock(const WindResult& r, const Direction& d, int n) {
    const Wlc& w = d.WLC;
    Items b{head(QStringLiteral("%1. %2: 풍직각방향 조합 (KDS 41 12 00 5.13.1)").arg(n).arg(dirLabel(r, d.key)))};
    // The "< 3" or "≥ 3" suffix follows the applicable flag, not the printed ratio.
    b.push_back(step(QStringLiteral("형상비 H/√(BD)"), QStringLiteral("%1 / √(%2 × %3)").arg(F(r.H, 2), F(r.B, 2), F(r.D, 2)),
                     F(r.aspect, 3) + (w.applicable ? QStringLiteral(" < 3 · 적용") : QStringLiteral(" ≥ 3 · 적용 범위 외"))));
    b.push_back(step(QStringLiteral("γ0 (식 5.13-1)"), QStringLiteral("0.35·D/B = 0.35 × %1/%2").arg(F(d.Dw, 2), F(d.Bw, 2)), F(w.gamma0, 3)));
    b.push_back(step(QStringLiteral("γ"), QStringLiteral("max(γ0, 0.2) = max(%1, 0.2)").arg(F(w.gamma0, 3)), F(w.gamma, 3)));
    b.push_back(step(QStringLiteral("WD 풍상벽"), QStringLiteral("GD·qH·Cpe = %1 × %2 × %3").arg(F(d.GD.GD, 3), F(r.qH, 1), F(d.wall.ww, 3)),
                     F(w.WDww, 1) + QStringLiteral(" N/m²")));
    b.push_back(step(QStringLiteral("WD 풍하벽"), QStringLiteral("GD·qH·Cpe = %1 × %2 × %3").arg(F(d.GD.GD, 3), F(r.qH, 1), P(d.wall.lw, 2)),
                     F(w.WDlw, 1) + QStringLiteral(" N/m²")));
    b.push_back(step(QStringLiteral("WLC 풍상측"), QStringLiteral("γ·WD = %1 × %2").arg(F(w.gamma, 3), F(w.WDww, 1)), F(w.ww, 1) + QStringLiteral(" N/m²")));
    b.push_back(step(QStringLiteral("WLC 풍하측"), QStringLiteral("γ·WD = %1 × %2").arg(F(w.gamma, 3), P(w.WDlw, 1)), F(w.lw, 1) + QStringLiteral(" N/m²")));
    return b;
}

// The report needs a result that reports ok and has at least one direction.
bool usable(const WindReportInput& in) { return in.result && in.result->ok() && !in.result->dirs.empty(); }

// Free roofs and open frames have their own sections; buildings keep the ones above.
bool isBuilding(const WindReportInput& in) { return in.result && !in.result->free && !in.result->open; }

}  // namespace

// Reference-only reasons: the special shape lines first, for buildings only, then the checked
// run's refOnly lines if present, otherwise the result's; duplicates are dropped.
QStringList windRefOnlyItems(const WindReportInput& in) {
    QStringList items;
    if (!in.result) return items;
    // The shape-ratio judgement concerns buildings only.
    if (isBuilding(in))
        for (const std::string& l : in.result->special.lines) items << q(l);
    const auto& ref = in.checked ? in.checked->refOnly : in.result->refOnly;
    for (const std::string& l : ref)
        if (!items.contains(q(l))) items << q(l);
    return items;
}

kit::ReportTitle windReportTitle(const WindReportInput& in) {
    kit::ReportTitle t;
    t.title = QStringLiteral("풍하중 산정");
    t.titleEn = QStringLiteral("WIND LOAD CALCULATION");
    t.subtitle = QStringLiteral("주골조 및 지붕골조 설계용 풍하중");
    t.standard = QStringLiteral("KDS 41 12 00 : 2022");
    // Without a result the scope falls back to the building label instead of asking freerep.
    t.scope.push_back({QStringLiteral("구조 형식"), isBuilding(in) || !in.result ? QStringLiteral("건축물 (벽·지붕)") : freerep::typeLabel(in), {}});
    return t;
}

std::vector<kit::KeyFigure> windKeyFigures(const WindReportInput& in) {
    // Non-building results are delegated before the usable check, so freerep decides for itself
    // what to do with them.
    if (!isBuilding(in)) return freerep::keyFigures(in);
    if (!usable(in)) return {};
    const WindResult& r = *in.result;
    const auto dirs = orderedDirs(r, false);
    QStringList gd, gpe, axes;
    for (const Direction* d : dirs) {
        gd << F(d->GD.GD, 3);
        gpe << F(d->Gpe.Gpe, 3);
        // Axis letters are collected in the same order as the GD and Gpe values, so "X / Y" lines
        // up with the numbers.
        axes << QString(axisOf(r, d->key));
    }
    const QString by = axes.join(QStringLiteral(" / ")) + QStringLiteral(" 방향");
    return rep::keyFigures(in, {{QStringLiteral("GD"), gd.join(QStringLiteral(" / ")), by}, {QStringLiteral("Gpe"), gpe.join(QStringLiteral(" / ")), by}});
}

std::vector<std::vector<ReportKit::Block>> windReportPages(ReportKit& kit, const WindReportInput& in) {
    if (!isBuilding(in)) return freerep::pages(kit, in);
    // The building report needs the load-case envelope as well as a usable result; otherwise no
    // pages are produced.
    if (!usable(in) || !in.cases) return {};
    const WindResult& r = *in.result;
    Blocks first;
    const QStringList items = windRefOnlyItems(in);
    // Any reference-only reason puts a warning note at the very top of the first page.
    if (!items.isEmpty())
        first.push_back(kit.note(QStringLiteral("본 산정서는 참고용입니다: %1. 본 모듈의 적용범위를 벗어나므로 설계 근거로 사용할 수 없습니다")
                                     .arg(items.join(QStringLiteral("; ")))));
    first.push_back(summaryBox(kit, in));
    append(first, sectionOne(kit, in));
    if (kit.mode() == ReportMode::Summary) {
        // The summary is one stream the kit splits into its two pages; pages of their own would fall to
        // the summary filter.
        append(first, sectionTwo(kit, in));
        append(first, summaryCoefficients(kit, r));
        append(first, summaryPressures(kit, in));
        return {first};
    }
    append(first, sectionTwo(kit, in));
    // The full report uses five pages: conditions; velocity and gust factors; walls; roof; load
    // cases, across-wind combination and final summary.
    Blocks second = sectionVelocity(kit, r);
    append(second, sectionFour(kit, r));
    append(second, sectionFive(kit, r));
    Blocks third = sectionSix(kit, r);
    Blocks fourth = sectionSeven(kit, in);
    Blocks fifth = sectionEight(kit, in);
    append(fifth, sectionNine(kit, in));
    append(fifth, sectionTen(kit, in));
    return {first, second, third, fourth, fifth};
}

// Block 1 is the velocity block; each direction, reverse included, then adds four blocks numbered
// n to n+3 from 2, so three directions get 2–5, 6–9 and 10–13.
std::vector<kit::AppendixBlock> windAppendix(const WindReportInput& in) {
    if (!isBuilding(in)) return freerep::appendix(in);
    if (!usable(in)) return {};
    const WindResult& r = *in.result;
    std::vector<kit::AppendixBlock> out{velocityBlock(in)};
    int n = 2;
    for (const Direction* d : orderedDirs(r, true)) {
        out.push_back(gustBlock(r, *d, n));
        out.push_back(wallBlock(r, *d, n + 1));
        out.push_back(roofBlock(r, *d, n + 2));
        out.push_back(wlcBlock(r, *d, n + 3));
        n += 4;
    }
    return out;
}

bool windAppendixB(ReportKit& kit, const WindReportInput& in) {
    // Appendix B is added only for usable building results in the full report, and only when some
    // height profile varies.
    if (!isBuilding(in) || !usable(in) || kit.mode() == ReportMode::Summary) return false;
    const WindResult& r = *in.result;
    if (allConstant(r)) return false;
    Blocks b{kit.H2(QStringLiteral("부록 B. 풍상벽 높이별 분포 (kz · Cpe · PF, N/m²)"))};
    for (const Direction* d : orderedDirs(r, false)) {
        b.push_back(kit.H3(dirLabel(r, d->key), QStringLiteral("GD %1 · qH %2 N/m²").arg(F(d->GD.GD, 3), F(r.qH, 1))));
        std::vector<QStringList> t{{QStringLiteral("z (m)"), QStringLiteral("kz"), QStringLiteral("Cpe"), QStringLiteral("PF (Cpi+)"),
                                    QStringLiteral("PF (Cpi−)"), QStringLiteral("Pnet (풍상−풍하)")}};
        for (const HeightRow& h : d->wall.heightTable)
            t.push_back({F(h.z, 2), F(h.kz, 3), F(h.cpe, 3), F(h.P[0], 1), F(h.P[1], 1), F(h.Pnet, 1)});
        b.push_back(kit.table(t));
    }
    QString note = QStringLiteral("본문(06절)의 벽면 설계풍압은 대표 kz(%1)를 사용한다. 이 표는 높이별 분포를 참고로 보인다.")
                       .arg(orderedDirs(r, false).empty() ? QStringLiteral("-") : F(orderedDirs(r, false).front()->wall.kz, 3));
    // The low-rise remark is added only when zb exceeds 0.8H strictly, the case in which kz below
    // zb exceeds the value above it.
    if (r.rg.zb > 0.8 * r.H)
        note += QStringLiteral("\n※ zb(%1 m) > 0.8H(%2 m)인 저층 형상에서는 z ≤ zb 구간의 kz = (zb/H)^2α 가 상부 구간의 0.8^2α 보다 크게 "
                               "나타난다. 표 5.7-1 ① 주의 구간식(z ≤ zb에서는 z 대신 zb를 쓴다)에 따른 것이다.")
                    .arg(F(r.rg.zb, 0), F(0.8 * r.H, 2));
    b.push_back(kit.note(note));
    // The page goes straight to the kit here, after layout, and the true result tells the caller a
    // page was added.
    kit.page(std::move(b));
    return true;
}

kit::ReportEntry windReport() {
    return {"wind", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                // The detail is taken from the calculation when present; otherwise it is rebuilt
                // by loading the flat state and calculating it afresh.
                std::shared_ptr<const WindDetail> d = kit::detailOf<WindDetail>(c);
                if (!d) d = kit::detailOf<WindDetail>(calculateLoaded(loadOpened(flat)));
                WindReportInput in;
                // The input holds raw pointers into d->run, so they stay valid only as long as d
                // is kept alive.
                in.state = d->S;
                in.prep = &d->run.prep;
                in.result = &d->run.result;
                in.cases = &d->run.cases;
                in.checked = &d->run.checked;
                kit::ReportParts parts;
                parts.title = windReportTitle(in);
                parts.keyFigures = windKeyFigures(in);
                // The checked run's notes are turned into note lines separately from the
                // reference-only warning on the first page.
                parts.notes = kit::noteLines(d->run.checked.notes);
                parts.pages = windReportPages(kit, in);
                parts.appendix = windAppendix(in);
                // Appendix B refers to the laid-out pages; the detail outlives the call through the lambda.
                parts.afterLayout = [d, in](ReportKit& k) { return windAppendixB(k, in); };
                return parts;
            }};
}

}  // namespace kesto::wind
