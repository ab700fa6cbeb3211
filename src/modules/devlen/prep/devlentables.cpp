/*
 * Turns an engine table and the normalised record into display tables, then renders them as
 * tab-separated text or HTML. shownTables builds each of up to six tables, in a fixed order, only
 * when its key is in the record's show list. Its shared Maker formats every length cell, adding a
 * db multiple or a floor mark and recording whether the length fits the available length la.
 * cellText, printPills and rowCount serve the copy, print and layout callers.
 */
#include "modules/devlen/prep/devlentables.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "modules/devlen/prep/devlenstate.h"
#include "core/report/model/symbols.h"

namespace kesto::devlen {

namespace {

// A missing or non-numeric la gives 0, which turns the fit check off.
double laOf(const Json& S) {
    const Json v = S.value("la", Json());
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : 0;
}

// A missing or non-array show list shows no table.
bool shows(const Json& S, const std::string& key) {
    if (!S.contains("show") || !S["show"].is_array()) return false;
    for (const auto& v : S["show"])
        if (v == key) return true;
    return false;
}

struct Maker {
    double la = 0;
    // A missing, non-finite or non-positive length becomes a grey dash. The suffix prefers the
    // floor mark, then note, then the length in bar diameters: 1087.6/22.2 ≈ 49.0db for D22.
    ShownCell length(std::optional<double> v, double db, bool min, const std::string& note = {}) const {
        ShownCell c;
        if (!v || !std::isfinite(*v) || !(*v > 0)) return missing();
        c.text = fmt(*v, 0);
        c.suffix = min ? "하한" : !note.empty() ? note : fmt(*v / db, 1) + "db";
        c.len = *v;
        // fits stays unset without la; the 1e-6 tolerance counts a length equal to la as fitting.
        if (la > 0) c.fits = *v <= la + 1e-6;
        return c;
    }
    static ShownCell missing(const std::string& text = "-") {
        ShownCell c;
        c.text = text;
        c.grey = true;
        return c;
    }
    // Plain numbers carry no db suffix and no fit check.
    static ShownCell number(std::optional<double> v, int dec, const std::string& suffix = {}) {
        if (!v || !std::isfinite(*v)) return missing();
        ShownCell c;
        c.text = fmt(*v, dec);
        c.suffix = suffix;
        return c;
    }
};

ShownCell barCell(const Row& r) {
    ShownCell c;
    c.text = r.bar.key;
    return c;
}

std::string lamPill(double lam) { return densityName(lam); }

}  // namespace

// Matches the three λ choices within 1e-9 and otherwise shows λ with two decimals.
std::string densityName(double lam) {
    if (std::abs(lam - 1) < 1e-9) return "보통중량";
    if (std::abs(lam - 0.85) < 1e-9) return "모래경량";
    if (std::abs(lam - 0.75) < 1e-9) return "전경량";
    return "λ " + fmt(lam, 2);
}

std::vector<ShownTable> shownTables(const Table& t, const Json& S) {
    std::vector<ShownTable> out;
    const Input& o = t.inp;
    Maker m;
    m.la = laOf(S);
    // With both on, both arrangement columns appear; with it off, only the one chosen by cond.
    const bool both = S.value("both", Json(true)) == Json(true);
    const Json rstV = S.value("rst", Json());
    // The pill reads the raw record, so a blank Rst shows nothing even though the engine runs with
    // 1.
    const bool rstGiven = rstV.is_number() && rstV.get<double>() > 0;
    const std::string rstPill = rstGiven ? "Rst " + fmt(rstV.get<double>(), 2) : std::string();
    auto addRst = [&](ShownTable& st) {
        if (!rstPill.empty()) st.pills.push_back(rstPill);
    };
    auto start = [](ShownTable& st) { st.cols.push_back({"철근", ""}); };

    if (shows(S, "tens")) {
        ShownTable st;
        st.key = "tens";
        st.title = "인장 정착길이";
        start(st);
        if (o.exact) {
            // The detailed method shows c, Ktr when enabled, the capped ratio and γ before the two
            // lengths.
            st.pills = {"정밀식", "α 하부 1.0 · 상부 1.3", "β " + fmt(betaOf(o.epoxy), 1), lamPill(o.lam)};
            addRst(st);
            st.cols.push_back({"c", "mm"});
            if (o.ktrOn) st.cols.push_back({"Ktr", ""});
            st.cols.push_back({"(c+Ktr)/db", "2.5 상한"});
            st.cols.push_back({"γ", ""});
            st.cols.push_back({"하부", ""});
            st.cols.push_back({"상부", ""});
            for (const auto& r : t.rows) {
                std::vector<ShownCell> cells{barCell(r), Maker::number(r.cov.c, 1)};
                if (o.ktrOn) cells.push_back(Maker::number(r.Ktr, 1));
                // The ratio is taken from the bottom-bar result and carries the cap mark when
                // capped.
                cells.push_back(r.xb ? Maker::number(r.xb->ratio, 2, r.xb->capped ? "상한" : "") : Maker::missing());
                cells.push_back(Maker::number(gammaOf(r.bar), 1));
                cells.push_back(r.xb ? m.length(r.xb->ld, r.bar.db, r.xb->min) : Maker::missing());
                cells.push_back(r.xt ? m.length(r.xt->ld, r.bar.db, r.xt->min) : Maker::missing());
                st.rows.push_back(cells);
            }
        } else {
            st.pills = {"간편식", "αβ 하부 " + fmt(abOf(false, o.epoxy), 2) + " · 상부 " + fmt(abOf(true, o.epoxy), 2),
                        lamPill(o.lam)};
            addRst(st);
            // met and other decide both the columns and, in the same order, the cells of every
            // row.
            const bool met = both || o.cond, other = both || !o.cond;
            if (met) st.cols.push_back({"하부 · 조건 만족", "0.8αβ | αβ"});
            if (other) st.cols.push_back({"하부 · 기타", "1.2αβ | 1.5αβ"});
            if (met) st.cols.push_back({"상부 · 조건 만족", "0.8αβ | αβ"});
            if (other) st.cols.push_back({"상부 · 기타", "1.2αβ | 1.5αβ"});
            for (const auto& r : t.rows) {
                std::vector<ShownCell> cells{barCell(r)};
                if (met) cells.push_back(m.length(r.bo.ld, r.bar.db, r.bo.min));
                if (other) cells.push_back(m.length(r.be.ld, r.bar.db, r.be.min));
                if (met) cells.push_back(m.length(r.to.ld, r.bar.db, r.to.min));
                if (other) cells.push_back(m.length(r.te.ld, r.bar.db, r.te.min));
                st.rows.push_back(cells);
            }
        }
        out.push_back(st);
    }
    if (shows(S, "lap")) {
        ShownTable st;
        st.key = "lap";
        st.title = "인장 겹침이음길이";
        st.pills = {o.exact ? std::string("정밀식") : "배근 조건 " + std::string(o.cond ? "만족" : "기타"),
                    "ld 에 300 mm 하한과 Rst 미적용", "하한 300 mm"};
        start(st);
        st.cols.insert(st.cols.end(), {{"A급 하부", "1.0 ld"}, {"B급 하부", "1.3 ld"}, {"A급 상부", "1.0 ld"}, {"B급 상부", "1.3 ld"}});
        for (const auto& r : t.rows) {
            std::vector<ShownCell> cells{barCell(r)};
            // A size beyond lap splicing overrides all four cells. Otherwise a lap exactly at the
            // 300 mm limit gets the floor mark.
            for (const auto* v : {&r.aB, &r.bB, &r.aT, &r.bT})
                cells.push_back(r.lapNa ? Maker::missing("겹침이음 불가")
                                        : m.length(*v, r.bar.db, *v && std::abs(**v - LIM.lap) < 1e-9));
            st.rows.push_back(cells);
        }
        out.push_back(st);
    }
    if (shows(S, "comp")) {
        ShownTable st;
        st.key = "comp";
        st.title = "압축 정착길이 · 겹침이음길이";
        st.pills = {"하한 200 mm", "이음 하한 300 mm", lamPill(o.lam)};
        if (o.fck < 21) st.pills.push_back("fck 21 미만. 이음 1/3 증가");
        if (o.lapCap) st.pills.push_back("인장 이음으로 자름");
        addRst(st);
        start(st);
        st.cols.insert(st.cols.end(), {{"ld", "보정 없음"}, {"ld", "나선 · 띠철근 0.75"}, {"ls", "겹침이음"}});
        for (const auto& r : t.rows) {
            // ls counts as a floor only when neither the tension cap nor the fck raise applied and
            // the smaller of l1 and l2 is below 300.
            const bool lsMin = !r.lapC.capped && !r.lapC.raised && std::min(r.lapC.l1, r.lapC.l2) < 300;
            // A governing 0.043·db·fy term replaces the db suffix, unless the floor mark takes
            // precedence.
            st.rows.push_back({barCell(r), m.length(r.compBase.ld, r.bar.db, r.compBase.min, r.compBase.govern ? "0.043dbfy" : ""),
                               m.length(r.compTie.ld, r.bar.db, r.compTie.min, r.compTie.govern ? "0.043dbfy" : ""),
                               m.length(r.lapC.ls, r.bar.db, lsMin, r.lapC.capped ? "인장 이음" : "")});
        }
        out.push_back(st);
    }
    if (shows(S, "hook")) {
        ShownTable st;
        st.key = "hook";
        st.title = "표준갈고리 정착길이";
        st.pills = {"β " + fmt(betaHookOf(o.epoxy), 1), lamPill(o.lam), "하한 8db 이면서 150 mm"};
        // The pill appears from the same fy bound above which the engine marks the 0.8 columns not
        // applicable.
        if (o.fy > 550) st.pills.push_back("fy 550 초과. 0.8 적용 불가");
        start(st);
        st.cols.insert(st.cols.end(), {{"ldh", "보정 없음"}, {"측면피복", "0.7"}, {"횡보강", "0.8"}, {"둘 다", "0.56"}});
        for (const auto& r : t.rows) {
            std::vector<ShownCell> cells{barCell(r)};
            // Each of the four hook variants becomes its own cell, and not-applicable ones show
            // text instead of a length.
            for (const auto* h : {&r.hookBase, &r.c70, &r.c80, &r.both})
                cells.push_back(h->na ? Maker::missing("적용 불가") : m.length(h->ld, r.bar.db, h->min));
            st.rows.push_back(cells);
        }
        out.push_back(st);
    }
    if (shows(S, "head")) {
        ShownTable st;
        st.key = "head";
        st.title = "확대머리 정착길이";
        st.pills = {"Abrg ≥ 4Ab", o.lam < 1 ? "경량콘크리트 적용 불가" : "보통중량콘크리트", "하한 8db 이면서 150 mm",
                    "그 밖의 부위는 Ktr ≥ 1.2db"};
        // Without the detailed method the joint cell stays empty, so the pill says why.
        if (!o.exact) st.pills.push_back("접합부는 정밀식 칸이 필요");
        start(st);
        st.cols.insert(st.cols.end(), {{"ψ", "1.375 상한"}, {"접합부", ""}, {"그 밖의 부위", ""}});
        for (const auto& r : t.rows) {
            const Headed& h = r.head;
            std::vector<ShownCell> cells{barCell(r), Maker::number(h.psi, 3)};
            // ψ is still shown for lightweight concrete, while both lengths are refused.
            if (h.lam) {
                cells.push_back(Maker::missing("적용 불가"));
                cells.push_back(Maker::missing("적용 불가"));
            } else {
                cells.push_back(m.length(h.joint, r.bar.db, h.jointMin));
                cells.push_back(m.length(h.other, r.bar.db, h.otherMin));
            }
            st.rows.push_back(cells);
        }
        out.push_back(st);
    }
    if (shows(S, "sei")) {
        ShownTable st;
        st.key = "sei";
        st.title = "특수모멘트골조 접합부 정착길이";
        st.pills = {"D6 ~ D35", o.lam < 1 ? "경량 1.25배 · 10db · 190 mm" : "하한 8db 이면서 150 mm"};
        start(st);
        st.cols.insert(st.cols.end(), {{"90° 갈고리", ""}, {"직선", "하부 콘크리트 300 이하"}, {"직선", "하부 콘크리트 300 초과"}});
        for (const auto& r : t.rows) {
            // Sizes outside the seismic range keep their row, with every length cell refused.
            if (r.sei.na) {
                st.rows.push_back({barCell(r), Maker::missing("적용 불가"), Maker::missing("적용 불가"), Maker::missing("적용 불가")});
                continue;
            }
            // The straight lengths never take the floor mark; only the hooked length can.
            st.rows.push_back({barCell(r), m.length(r.sei.ldh, r.bar.db, r.sei.min), m.length(r.sei.ld25, r.bar.db, false),
                               m.length(r.sei.ld35, r.bar.db, false)});
        }
        out.push_back(st);
    }
    return out;
}

std::string cellText(const ShownCell& c) { return c.suffix.empty() ? c.text : c.text + " " + c.suffix; }

// Tables are separated by a blank line. Each table gives its title and pills on one line, then
// headers with the sub-label in parentheses, then rows. Tabs and newlines inside any field become
// spaces so the columns stay aligned.
std::string tablesTsv(const std::vector<ShownTable>& tables) {
    std::string s;
    auto clean = [](std::string v) {
        std::replace(v.begin(), v.end(), '\t', ' ');
        std::replace(v.begin(), v.end(), '\n', ' ');
        return v;
    };
    for (const auto& t : tables) {
        if (!s.empty()) s += "\n";
        s += clean(t.title);
        for (const auto& p : t.pills) s += "\t" + clean(p);
        s += "\n";
        for (size_t i = 0; i < t.cols.size(); ++i)
            s += (i ? "\t" : "") + clean(t.cols[i].sub.empty() ? t.cols[i].head : t.cols[i].head + " (" + t.cols[i].sub + ")");
        s += "\n";
        for (const auto& row : t.rows) {
            for (size_t i = 0; i < row.size(); ++i) s += (i ? "\t" : "") + clean(cellText(row[i]));
            s += "\n";
        }
    }
    return s;
}

// All text is escaped. The first column is centred and the others right-aligned, and cells whose
// fits is false are drawn in red.
std::string tablesHtml(const std::vector<ShownTable>& tables) {
    using report::escapeHtml;
    std::string h;
    for (const auto& t : tables) {
        std::string pills;
        for (const auto& p : t.pills) pills += (pills.empty() ? "" : " · ") + p;
        h += "<p><b>" + escapeHtml(t.title) + "</b><br>" + escapeHtml(pills) + "</p>\n";
        h += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>";
        for (const auto& c : t.cols)
            h += "<th style=\"background:#e5e7eb\">" + escapeHtml(c.head) + (c.sub.empty() ? "" : "<br><small>" + escapeHtml(c.sub) + "</small>") + "</th>";
        h += "</tr>\n";
        for (const auto& row : t.rows) {
            h += "<tr>";
            for (std::size_t i = 0; i < row.size(); ++i) {
                const ShownCell& c = row[i];
                // A cell without a fit check is never marked over.
                const bool over = c.fits && !*c.fits;
                h += std::string("<td align=\"") + (i ? "right" : "center") + "\"" + (over ? " style=\"color:#c62828\"" : "") + ">" +
                     escapeHtml(c.text) + (c.suffix.empty() ? "" : " <small>" + escapeHtml(c.suffix) + "</small>") + "</td>";
            }
            h += "</tr>\n";
        }
        h += "</table>\n";
    }
    return h;
}

// Summarises the inputs for print. The Rst pill appears only for a positive stored value, and the
// bundle pill only for 3 or 4 bars.
std::vector<std::string> printPills(const Json& S) {
    const Input o = inputOf(S);
    std::vector<std::string> p{"fck " + fmt(o.fck, 0) + " · fy " + fmt(o.fy, 0) + " MPa", densityName(o.lam),
                               o.epoxy == Epoxy::Thin ? "에폭시 조밀" : o.epoxy == Epoxy::Thick ? "에폭시" : "도막 없음",
                               o.exact ? "정밀식" : "간편식", std::string("배근 조건 ") + (o.cond ? "만족" : "기타")};
    const Json rst = S.value("rst", Json());
    if (rst.is_number() && rst.get<double>() > 0) p.push_back("Rst " + fmt(rst.get<double>(), 2));
    if (o.bundle == 3 || o.bundle == 4) p.push_back("다발 " + std::to_string(o.bundle) + "개");
    if (laOf(S) > 0) p.push_back("가용 길이 " + fmt(laOf(S), 0) + " mm");
    return p;
}

// Sums the body rows of all tables; header rows are not counted.
std::size_t rowCount(const std::vector<ShownTable>& tables) {
    std::size_t n = 0;
    for (const auto& t : tables) n += t.rows.size();
    return n;
}

}  // namespace kesto::devlen
