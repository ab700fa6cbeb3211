/*
 * Checks steel H members against strength formulas and searches the H-section table for the
 * lightest row that meets a target ratio. strengths builds every capacity of one section once:
 * classification, axial with the Q factor, tension, both flexures and both shears. check runs each
 * force case against those capacities and keeps the worst. pick scans candidates lightest first
 * and uses a preselected subset of cases to reject rows before their full check. member validates
 * the input, checks the current section, sets the search constraints and turns the pick into a
 * decision label; any exception inside becomes an error decision.
 */
#include "modules/steel/engine/steelengine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <numbers>
#include <numeric>

#include "data/sections/sectiondata.h"

namespace kesto::steel {
namespace {

// Slack for comparisons with limits, so a value exactly at a limit counts as within it.
constexpr double TOL = 1e-9;

// A missing, zero or negative effective-length factor becomes 1.
double orOne(double k) { return std::isfinite(k) && k > 0 ? k : 1.0; }
// A missing or negative length becomes 0, which makes KL/r zero and removes buckling.
double orZero(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
std::string fixed3(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Compact up to lp, noncompact up to lr, slender beyond. flexX, flexY and check compare these
// labels by exact string.
std::string classOf(double ratio, double lp, double lr) {
    if (ratio <= lp) return "조밀";
    if (ratio <= lr) return "비조밀";
    return "세장";
}

// A web with ratio ≤ 2.24√(E/Fy) takes Cv = 1 and its own φ. Otherwise Cv = 1 up to l1, l1/ratio
// up to l2, and 1.51·E·kv/(ratio²·Fy) beyond. Example: Fy = 355 gives √(E/Fy) ≈ 24.3 and a web
// limit of ≈ 54.5, so a web with h/tw = 45 gets Cv = 1.
ShearAxis shearAxis(double ratio, double kv, double Fy, double area, bool web) {
    ShearAxis a;
    a.ratio = ratio;
    const double lamE = std::sqrt(E / Fy);
    if (web && ratio <= 2.24 * lamE) {
        a.Cv = 1;
        a.phi = PHI.shearRolledWeb;
        a.branch = "h/tw ≤ 2.24√(E/Fy)";
    } else {
        a.phi = PHI.shear;
        const double l1 = 1.10 * std::sqrt(kv * E / Fy), l2 = 1.37 * std::sqrt(kv * E / Fy);
        const char* sym = web ? "h/tw" : "b/t";
        if (ratio <= l1) {
            a.Cv = 1;
            a.branch = std::string(sym) + " ≤ 1.10√(kvE/Fy)";
        } else if (ratio <= l2) {
            a.Cv = l1 / ratio;
            a.branch = std::string("1.10 < ") + sym + " ≤ 1.37√(kvE/Fy)";
        } else {
            a.Cv = 1.51 * E * kv / (ratio * ratio * Fy);
            a.branch = std::string(sym) + " > 1.37√(kvE/Fy)";
        }
    }
    a.Vn = 0.6 * Fy * area * a.Cv;
    a.phiVn = a.phi * a.Vn;
    return a;
}

// A non-positive capacity gives ratio 0 instead of dividing.
double safeRatio(double demand, double capacity) { return capacity > 0 ? demand / capacity : 0.0; }

}  // namespace

std::string hName(double H, double B, double tw, double tf) {
    // %.10g drops trailing zeros, so 400, 200, 8, 13 gives H-400x200x8x13. Section names given as
    // strings are matched against exactly this form.
    auto s = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.10g", v);
        return std::string(buf);
    };
    return "H-" + s(H) + "x" + s(B) + "x" + s(tw) + "x" + s(tf);
}

const std::vector<CandidateRow>& hRows() {
    // Built once from the H family of the section data, and empty when that family is missing. A,
    // Ix and Iy are scaled by 100 and 1e4 into the mm units used throughout.
    static const std::vector<CandidateRow> rows = [] {
        std::vector<CandidateRow> out;
        const data::SectionFamily* f = data::SECTION_DATA().family("H형강");
        if (!f) return out;
        const int iH = f->index("H"), iB = f->index("B"), itw = f->index("tw"), itf = f->index("tf"),
                  ir = f->index("r1"), iA = f->index("A"), iW = f->index("W"), iIx = f->index("Ix"),
                  iIy = f->index("Iy");
        for (const auto& r : f->rows) {
            CandidateRow c;
            c.H = r[iH];
            c.B = r[iB];
            c.tw = r[itw];
            c.tf = r[itf];
            c.r1 = r[ir];
            c.A = r[iA] * 100;
            c.W = r[iW];
            c.Ix = r[iIx] * 1e4;
            c.Iy = r[iIy] * 1e4;
            c.name = hName(c.H, c.B, c.tw, c.tf);
            out.push_back(std::move(c));
        }
        return out;
    }();
    return rows;
}

// Sections given by dimensions are always treated as rolled.
Section sectionOf(const Dims& d) { return section(d.H, d.B, d.tw, d.tf, d.r1, true); }

std::optional<double> fyOf(std::string_view grade, double tf) {
    // When the flange thickness is outside the grade's bands, the SS275 bands are used instead.
    // Example: SHN355 with tf = 80 exceeds its 75 mm band and gets 245 from SS275. The result is
    // empty only when SS275 has no band either.
    if (auto v = matFy(grade, tf)) return v;
    return matFy("SS275", tf);
}

Classes classify(const Section& s, double Fy) {
    Classes c;
    // Flange ratio is half-width over tf and web ratio is h/tw. kc = 4/√(h/tw), clamped to [0.35,
    // 0.76]: h/tw = 100 gives 0.4.
    c.lambdaE = std::sqrt(E / Fy);
    const double bt = (s.B / 2) / s.tf;
    const double htw = s.h / s.tw;
    c.kc = std::min(0.76, std::max(0.35, 4 / std::sqrt(htw)));
    c.flange = {bt, 0.38 * c.lambdaE, 1.0 * c.lambdaE, ""};
    c.flange.cls = classOf(bt, c.flange.lp, c.flange.lr);
    c.web = {htw, 3.76 * c.lambdaE, 5.70 * c.lambdaE, ""};
    c.web.cls = classOf(htw, c.web.lp, c.web.lr);
    c.flangeComp = 0.56 * c.lambdaE;
    c.webComp = 1.49 * c.lambdaE;
    return c;
}

QFactor qFactor(const Section& s, double Fy, double KLr) {
    QFactor q;
    const double lamE = std::sqrt(E / Fy);
    const double bt = (s.B / 2) / s.tf;
    // Qs is reduced only when the flange ratio exceeds 0.56·λE, using the linear form up to
    // 1.03·λE and the elastic form beyond, then clamped to [0.1, 1].
    if (bt > 0.56 * lamE) {
        q.Qs = bt <= 1.03 * lamE ? 1.415 - 0.74 * bt / lamE : 0.69 * E / (Fy * bt * bt);
        q.Qs = std::clamp(q.Qs, 0.1, 1.0);
    }
    double Fcr = fcrFlex(Fy, KLr, q.Qs).Fcr;
    const double htw = s.h / s.tw;
    // Qa and Fcr depend on each other. Each round takes the effective web width at the current
    // Fcr, sets Qa to effective area over gross area, and recomputes Fcr with Qs·Qa. It stops when
    // Qa changes by less than 1e-6, or after 12 rounds. Fcr is floored at 1 so √(E/f) stays
    // finite, and Qa is floored at 0.2.
    if (htw > 1.49 * lamE) {
        for (int i = 0; i < 12; ++i) {
            q.rounds = i + 1;
            const double f = std::max(1.0, Fcr);
            const double root = std::sqrt(E / f);
            const double be = std::min(s.h, 1.92 * s.tw * root * (1 - 0.34 / htw * root));
            const double Qn = std::max(0.2, (s.A - (s.h - be) * s.tw) / s.A);
            if (std::abs(Qn - q.Qa) < 1e-6) {
                q.Qa = Qn;
                break;
            }
            q.Qa = Qn;
            Fcr = fcrFlex(Fy, KLr, q.Qs * q.Qa).Fcr;
        }
    }
    q.Q = q.Qs * q.Qa;
    return q;
}

Axial axial(const Section& s, double Fy, const CheckOptions& o) {
    Axial a;
    a.KLrx = orOne(o.Kx) * orZero(o.Lx) / s.rx;
    a.KLry = orOne(o.Ky) * orZero(o.Ly) / s.ry;
    // The larger of the two axis slendernesses governs. Q is found at that slenderness before the
    // final fcrFlex.
    a.KLr = std::max(a.KLrx, a.KLry);
    const QFactor q = qFactor(s, Fy, a.KLr);
    a.Q = q.Q;
    a.Qs = q.Qs;
    a.Qa = q.Qa;
    const FlexBuckling f = fcrFlex(Fy, a.KLr, a.Q);
    a.Fe = f.Fe;
    a.Fcr = f.Fcr;
    a.elastic = f.elastic;
    a.Pn = a.Fcr * s.A;
    a.phiPn = PHI.comp * a.Pn;
    return a;
}

Tension tension(const Section& s, double Fy) {
    Tension t;
    t.Pn = Fy * s.A;
    t.phiPn = PHI.tens * t.Pn;
    return t;
}

// Lateral-torsional buckling first: Mp up to Lp, then Cb times a line from Mp down to 0.7·Fy·Sx at
// Lr, then the elastic Fcr·Sx beyond, each capped at Mp. Flange local buckling then replaces Mn
// and mode only when it is strictly lower. Lb = 0 always gives Mp here.
FlexX flexX(const Section& s, double Fy, double Lb, double Cb) {
    FlexX f;
    const double lamE = std::sqrt(E / Fy);
    f.Mp = Fy * s.Zx;
    f.Cb = std::isfinite(Cb) && Cb > 0 ? Cb : 1.0;
    f.Lb = orZero(Lb);
    f.Lp = 1.76 * s.ry * lamE;
    // c1 and a appear in both Lr and the elastic Fcr, so they are computed once.
    const double c1 = s.J / (s.Sx * s.ho);
    const double a = 0.7 * Fy / E;
    f.Lr = 1.95 * s.rts * E / (0.7 * Fy) * std::sqrt(c1 + std::sqrt(c1 * c1 + 6.76 * a * a));
    if (f.Lb <= f.Lp + TOL) {
        f.Mn = f.Mp;
        f.mode = "소성휨 Mp";
    } else if (f.Lb <= f.Lr + TOL) {
        f.Mn = std::min(f.Mp, f.Cb * (f.Mp - (f.Mp - 0.7 * Fy * s.Sx) * (f.Lb - f.Lp) / (f.Lr - f.Lp)));
        f.mode = "비탄성 횡좌굴";
    } else {
        const double x = f.Lb / s.rts;
        const double Fcr = f.Cb * std::numbers::pi * std::numbers::pi * E / (x * x) * std::sqrt(1 + 0.078 * c1 * x * x);
        f.Fcr = Fcr;
        f.Mn = std::min(f.Mp, Fcr * s.Sx);
        f.mode = "탄성 횡좌굴";
    }
    const Classes c = classify(s, Fy);
    double Mnf = f.Mp;
    // A noncompact flange interpolates between Mp and 0.7·Fy·Sx across the flange ratio from lp to
    // lr. A slender flange uses 0.9·E·kc·Sx/λ².
    if (c.flange.cls == "비조밀")
        Mnf = f.Mp - (f.Mp - 0.7 * Fy * s.Sx) * (c.flange.ratio - c.flange.lp) / (c.flange.lr - c.flange.lp);
    else if (c.flange.cls == "세장")
        Mnf = 0.9 * E * c.kc * s.Sx / (c.flange.ratio * c.flange.ratio);
    if (Mnf < f.Mn) {
        f.Mn = Mnf;
        f.mode = "압축 플랜지 국부좌굴";
    }
    f.phiMn = PHI.flex * f.Mn;
    return f;
}

FlexY flexY(const Section& s, double Fy) {
    FlexY f;
    f.Mp = Fy * s.Zy;
    // No lateral-torsional buckling about the minor axis. Mp is capped at 1.6·Fy·Sy before the
    // flange check.
    f.Mn = std::min(f.Mp, 1.6 * Fy * s.Sy);
    f.mode = "소성휨 Mp";
    // Flange local buckling about the minor axis: linear between Mp and 0.7·Fy·Sy for a noncompact
    // flange, Fcr = 0.69·E/λ² for a slender one.
    const Classes c = classify(s, Fy);
    double Mnf = f.Mn;
    if (c.flange.cls == "비조밀")
        Mnf = f.Mp - (f.Mp - 0.7 * Fy * s.Sy) * (c.flange.ratio - c.flange.lp) / (c.flange.lr - c.flange.lp);
    else if (c.flange.cls == "세장")
        Mnf = 0.69 * E / (c.flange.ratio * c.flange.ratio) * s.Sy;
    if (Mnf < f.Mn) {
        f.Mn = Mnf;
        f.mode = "플랜지 국부좌굴";
    }
    f.phiMn = PHI.flex * f.Mn;
    return f;
}

Shear shear(const Section& s, double Fy) {
    Shear v;
    // Strong-axis shear uses the web with kv = 5 and area H·tw. Weak-axis shear uses the flange
    // half-width ratio with kv = 1.2 and area 2·B·tf, and the non-web path never takes the
    // rolled-web shortcut.
    v.x = shearAxis(s.h / s.tw, 5.0, Fy, s.Aw, true);
    v.y = shearAxis((s.B / 2) / s.tf, 1.2, Fy, s.Awy, false);
    return v;
}

// Capacities depend only on the section, Fy and the options, so check computes them once and
// reuses them for every case.
Strengths strengths(const Section& s, double Fy, const CheckOptions& o) {
    Strengths st;
    st.sec = s;
    st.Fy = Fy;
    st.cls = classify(s, Fy);
    st.ax = axial(s, Fy, o);
    st.tn = tension(s, Fy);
    st.fx = flexX(s, Fy, o.Lb, o.Cb);
    st.fy = flexY(s, Fy);
    st.sv = shear(s, Fy);
    return st;
}

namespace {

// The numbers of one case: every ratio and the governing item, no text. The search runs this for
// every case of every candidate, so it must not allocate.
void caseNumbers(const ForceCase& c, const Strengths& st, CaseCheck& r) {
    // Only positive P is compression. Zero and negative P are checked against the tension
    // capacity.
    r.compression = c.P > 0;
    r.Pc = r.compression ? st.ax.phiPn : st.tn.phiPn;
    r.Pr = std::abs(c.P);
    r.PrPc = safeRatio(r.Pr, r.Pc);
    r.mx = safeRatio(std::abs(c.Mx), st.fx.phiMn);
    r.my = safeRatio(std::abs(c.My), st.fy.phiMn);
    CaseItem& pm = r.items[0];
    // Example: Pr/Pc = 0.3 with mx = 0.5 and my = 0 gives 0.3 + 8/9·0.5 ≈ 0.744. Pr/Pc = 0.1 with
    // mx = 0.5 gives 0.05 + 0.5 = 0.55.
    if (r.PrPc >= 0.2)
        pm.ratio = r.PrPc + 8.0 / 9.0 * (r.mx + r.my);
    else
        pm.ratio = (r.Pc > 0 ? r.Pr / (2 * r.Pc) : 0.0) + (r.mx + r.my);
    // The interaction value is already a ratio, so demand equals the ratio and capacity is 1.
    pm.demand = pm.ratio;
    pm.capacity = 1.0;
    CaseItem& vx = r.items[1];
    vx.demand = std::abs(c.Vx);
    vx.capacity = st.sv.x.phiVn;
    vx.ratio = safeRatio(vx.demand, vx.capacity);
    CaseItem& vy = r.items[2];
    vy.demand = std::abs(c.Vy);
    vy.capacity = st.sv.y.phiVn;
    vy.ratio = safeRatio(vy.demand, vy.capacity);
    // A strict comparison, so on a tie the earlier item wins and P-M governs. Every field read
    // later is overwritten, so check can reuse one CaseCheck for every case.
    r.gov = 0;
    for (int i = 1; i < 3; ++i)
        if (r.items[i].ratio > r.items[r.gov].ratio) r.gov = i;
    r.ratio = r.items[r.gov].ratio;
}

// Names and notes of a case whose numbers are set.
void caseTexts(const ForceCase& c, const Strengths& st, CaseCheck& r) {
    // Reads compression and PrPc as set by caseNumbers, so it must run after it.
    r.name = c.name;
    r.end = c.end;
    CaseItem& pm = r.items[0];
    pm.id = "PM";
    pm.name = r.compression ? "휨-압축 상호작용" : "휨-인장 상호작용";
    pm.note = r.PrPc >= 0.2 ? "H1-1a" : "H1-1b";
    pm.note += ", Pr/Pc = " + fixed3(r.PrPc);
    CaseItem& vx = r.items[1];
    vx.id = "VX";
    vx.name = "강축 전단";
    vx.note = "Cv = " + fixed3(st.sv.x.Cv);
    CaseItem& vy = r.items[2];
    vy.id = "VY";
    vy.name = "약축 전단";
    vy.note = "Cv = " + fixed3(st.sv.y.Cv);
}

}  // namespace

CaseCheck checkCase(const ForceCase& c, const Strengths& st) {
    CaseCheck r;
    caseNumbers(c, st, r);
    caseTexts(c, st, r);
    return r;
}

// The worst case is found by a strict greater-than, so the first of several equal ratios is kept.
// With no cases no worst record is built. Without keepCases only numbers are computed, and one
// full record is made for the worst case at the end.
Check check(const Section& s, double Fy, const std::vector<ForceCase>& cases, const CheckOptions& o, bool keepCases) {
    Check c;
    c.st = strengths(s, Fy, o);
    // Beams use the beam limit; every other kind, including brace, uses the column limit.
    c.klrLimit = o.kind == "beam" ? KLR.beam : KLR.column;
    c.slenderOk = c.st.ax.KLr <= c.klrLimit + TOL;
    c.webSlender = c.st.cls.web.cls == "세장";
    if (keepCases) c.cases.reserve(cases.size());
    // Only the worst case's index is kept while scanning; its full record is made once at the end.
    CaseCheck num;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (keepCases) {
            c.cases.push_back(checkCase(cases[i], c.st));
        } else {
            caseNumbers(cases[i], c.st, num);
        }
        const double ratio = keepCases ? c.cases.back().ratio : num.ratio;
        if (c.worstIndex < 0 || ratio > c.ratio) {
            c.worstIndex = static_cast<int>(i);
            c.ratio = ratio;
        }
    }
    if (c.worstIndex >= 0) {
        const auto w = static_cast<std::size_t>(c.worstIndex);
        c.worst = keepCases ? c.cases[w] : checkCase(cases[w], c.st);
    }
    // Fails on excess slenderness, on any ratio above 1, or on a slender web, whatever the ratio.
    c.ok = c.slenderOk && c.ratio <= 1 + TOL && !c.webSlender;
    return c;
}

std::vector<std::size_t> preselect(const std::vector<ForceCase>& cases, const Section& s, int nPre) {
    // k defaults to 8 when nPre ≤ 0. With k cases or fewer, every case is returned in input order.
    const std::size_t k = static_cast<std::size_t>(std::max(1, nPre > 0 ? nPre : 8));
    std::vector<std::size_t> idx(cases.size());
    std::iota(idx.begin(), idx.end(), 0);
    if (cases.size() <= k) return idx;
    std::vector<double> sv(cases.size()), vv(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ForceCase& c = cases[i];
        // Stress index from the gross A, Sx and Sy of the section passed in. Ties are ordered by
        // the sum of the shears.
        sv[i] = std::abs(c.P) / s.A + std::abs(c.Mx) / s.Sx + std::abs(c.My) / s.Sy;
        vv[i] = std::abs(c.Vx) + std::abs(c.Vy);
    }
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
        if (sv[a] != sv[b]) return sv[a] > sv[b];
        return vv[a] > vv[b];
    });
    // Every check that can govern brings its own worst case, whatever its stress index: compression,
    // tension, each bending axis, the interaction, each shear. The rest are filled by the index.
    std::vector<std::size_t> out;
    auto add = [&](std::size_t i) {
        if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
    };
    add(idx.front());
    const std::function<double(const ForceCase&)> measures[] = {
        [](const ForceCase& c) { return std::max(c.P, 0.0); },
        [](const ForceCase& c) { return std::max(-c.P, 0.0); },
        [](const ForceCase& c) { return std::abs(c.Mx); },
        [](const ForceCase& c) { return std::abs(c.My); },
        [](const ForceCase& c) { return std::abs(c.Vx); },
        [](const ForceCase& c) { return std::abs(c.Vy); },
    };
    // For each measure, the case with the largest positive value is added; checking in stress
    // order with a strict test means ties go to the earlier case. Up to seven cases can be added
    // this way, so the result can exceed k when k is below 7.
    for (const auto& m : measures) {
        std::size_t best = idx.front();
        double worst = 0;
        for (std::size_t i : idx) {  // stress order, so ties go to the higher stress index
            const double v = m(cases[i]);
            if (v > worst) {
                worst = v;
                best = i;
            }
        }
        if (worst > 0) add(best);
    }
    // The remaining places up to k are filled in stress order, and add skips duplicates.
    for (std::size_t i : idx) {
        if (out.size() >= k) break;
        add(i);
    }
    return out;
}

Pick pick(const Dims& sec0, const std::string& grade, const std::vector<CandidateRow>& rows,
          const std::vector<ForceCase>& cases, const CheckOptions& o, const Constraints& cons) {
    Pick p;
    // A non-positive target falls back to the default.
    const double target = cons.target > 0 ? cons.target : DEF.target;
    p.scan.target = target;
    p.scan.candidates = static_cast<int>(rows.size());
    // Preselection ranks cases by the current section's properties, not by each candidate's.
    const std::vector<std::size_t> pre = preselect(cases, sectionOf(sec0), cons.nPre);
    std::vector<ForceCase> preCases;
    preCases.reserve(pre.size());
    for (std::size_t i : pre) preCases.push_back(cases[i]);
    p.scan.nPre = static_cast<int>(pre.size());

    std::vector<const CandidateRow*> order;
    order.reserve(rows.size());
    for (const auto& r : rows) order.push_back(&r);
    // Ordered by weight, then area, then depth. The stable sort keeps table order for full ties.
    std::stable_sort(order.begin(), order.end(), [](const CandidateRow* a, const CandidateRow* b) {
        if (a->W != b->W) return a->W < b->W;
        if (a->A != b->A) return a->A < b->A;
        return a->H < b->H;
    });
    // Candidates go lightest first and the first that passes every case wins, so the pick is the
    // lightest passing row. The pre-selected cases only spare full checks of rows that fail them;
    // a row that passes them but fails the full check hands its worst case to the pre-selection
    // and the search goes on.
    for (const CandidateRow* r : order) {
        // Rows outside the depth bounds are screened out. The weight test also excludes rows of
        // equal weight, so when wMax is set only strictly lighter rows remain.
        if ((cons.dMax && r->H > *cons.dMax + TOL) || (cons.dMin && r->H < *cons.dMin - TOL) ||
            (cons.wMax && r->W >= *cons.wMax - TOL)) {
            ++p.scan.screened;
            continue;
        }
        const Section s = section(r->H, r->B, r->tw, r->tf, r->r1, true);
        // Floors come from the same calculator, so the current section's own row meets a 100 % floor.
        if (s.Ix < cons.keepIx * (1 - 1e-6) || s.Iy < cons.keepIy * (1 - 1e-6)) {
            ++p.scan.screened;
            continue;
        }
        // Fy is taken at the candidate's own flange thickness. A row outside both grade tables is
        // screened out.
        const std::optional<double> Fy = fyOf(grade, r->tf);
        if (!Fy) {
            ++p.scan.screened;
            continue;
        }
        ++p.scan.tried;
        Check first = check(s, *Fy, preCases, o, false);
        // A row that fails the preselected cases is rejected without a full check.
        if (!first.ok || first.ratio > target + TOL) continue;
        Check full = check(s, *Fy, cases, o, cons.keepCases);
        if (full.ok && full.ratio <= target + TOL) {
            p.found = true;
            p.row = *r;
            p.Fy = *Fy;
            // True when the full set of cases raised the ratio above the preselected result.
            p.recheck = full.ratio > first.ratio;
            p.check = std::move(full);
            break;
        }
        ++p.scan.rechecksFailed;
        // Adding this row's worst case to the preselection makes later rows that share the same
        // weakness fail fast.
        if (full.worstIndex >= 0) preCases.push_back(cases[static_cast<std::size_t>(full.worstIndex)]);
    }
    return p;
}

namespace {

// Collects every problem instead of stopping at the first. Lengths may be zero but not negative or
// non-finite, and each case gets at most one warning.
std::vector<Warning> validate(const Member& m, const MemberOptions& o, const MemberConstraints& c) {
    std::vector<Warning> w;
    auto bad = [](double v) { return !std::isfinite(v) || v <= 0; };
    if (m.kind != "column" && m.kind != "beam" && m.kind != "brace")
        w.push_back({"kind", "부재 종류는 column, beam, brace 중 하나여야 합니다: " + m.kind});
    if (bad(m.sec.H)) w.push_back({"sec.H", "단면 춤 H 를 입력하십시오"});
    if (bad(m.sec.B)) w.push_back({"sec.B", "단면 폭 B 를 입력하십시오"});
    if (bad(m.sec.tw)) w.push_back({"sec.tw", "웨브 두께 tw 를 입력하십시오"});
    if (bad(m.sec.tf)) w.push_back({"sec.tf", "플랜지 두께 tf 를 입력하십시오"});
    if (!bad(m.sec.H) && !bad(m.sec.tf) && m.sec.H - 2 * m.sec.tf <= 0)
        w.push_back({"sec.tf", "플랜지 두께가 단면 춤보다 큽니다"});
    if (!bad(m.sec.B) && !bad(m.sec.tw) && m.sec.tw >= m.sec.B)
        w.push_back({"sec.tw", "웨브 두께가 단면 폭보다 큽니다"});
    if (!std::isfinite(m.sec.r1) || m.sec.r1 < 0) w.push_back({"sec.r1", "필릿 반지름 r1 은 0 이상이어야 합니다"});
    if (!std::isfinite(m.sec.W) || m.sec.W < 0) w.push_back({"sec.W", "단위무게 W 는 0 이상이어야 합니다"});
    for (const auto& [v, key, label] : {std::tuple{m.Lx, "Lx", "강축 좌굴길이 Lx"}, std::tuple{m.Ly, "Ly", "약축 좌굴길이 Ly"},
                                        std::tuple{m.Lb, "Lb", "비지지길이 Lb"}})
        if (!std::isfinite(v) || v < 0) w.push_back({key, std::string(label) + " 는 0 이상이어야 합니다"});
    if (!gradeOf(o.grade)) w.push_back({"grade", "강재를 선택하십시오: " + o.grade});
    for (const auto& [v, key] : {std::pair{o.Kx, "Kx"}, std::pair{o.Ky, "Ky"}, std::pair{o.Cb, "Cb"}})
        if (!std::isfinite(v) || v < 0) w.push_back({key, std::string(key) + " 는 0 이상의 수여야 합니다"});
    for (const auto& k : o.kinds)
        if (k != "column" && k != "beam" && k != "brace")
            w.push_back({"kinds", "설계 대상 부재 종류를 알 수 없습니다: " + k});
    if (!std::isfinite(c.target) || c.target < 0 || c.target > 10)
        w.push_back({"target", "목표 검토비는 0 보다 크고 10 이하여야 합니다"});
    if (c.keepI && (!std::isfinite(*c.keepI) || *c.keepI < 0 || *c.keepI > 10))
        w.push_back({"keepI", "강성 유지 비율은 0 이상 10 이하여야 합니다"});
    if (c.depth != "keep" && c.depth != "down" && c.depth != "free")
        w.push_back({"depth", "춤 조건은 keep, down, free 중 하나여야 합니다: " + c.depth});
    if (c.nPre < 0 || c.nPre > 100000) w.push_back({"nPre", "선별 조합 수는 0 이상이어야 합니다"});
    if (c.retry < 0 || c.retry > 100000) w.push_back({"retry", "재검토 한도는 0 이상이어야 합니다"});
    for (std::size_t i = 0; i < m.cases.size(); ++i) {
        const ForceCase& f = m.cases[i];
        for (double v : {f.P, f.Mx, f.My, f.Vx, f.Vy})
            if (!std::isfinite(v)) {
                w.push_back({"cases[" + std::to_string(i) + "]", "부재력은 유한한 수여야 합니다 (" + f.name + ")"});
                break;
            }
    }
    return w;
}

}  // namespace

Decision member(const Member& m, const std::vector<CandidateRow>& rows, const MemberOptions& o,
                const MemberConstraints& c) {
    Decision d;
    d.sec0 = m.sec;
    d.warnings = validate(m, o, c);
    if (!d.warnings.empty()) {
        d.status = Status::input;
        return d;
    }
    try {
        // An empty Fy means neither the grade nor SS275 covers this thickness. When only the
        // fallback covers it, the run continues with a note.
        const std::optional<double> fy0 = fyOf(o.grade, m.sec.tf);
        if (!fy0) {
            d.status = Status::input;
            d.warnings.push_back({"grade", "판두께 " + num(m.sec.tf) + " mm 는 " + o.grade + " 재료강도 표의 범위 밖입니다"});
            return d;
        }
        if (!matFy(o.grade, m.sec.tf))
            d.notes.push_back({"grade", "판두께 " + num(m.sec.tf) + " mm 는 " + o.grade +
                                            " 재료강도 표의 범위 밖이므로 SS275 의 Fy 를 적용", true});
        d.Fy0 = *fy0;
        CheckOptions co;
        co.kind = m.kind;
        co.Kx = o.Kx;
        co.Ky = o.Ky;
        co.Cb = o.Cb;
        co.Lx = m.Lx;
        co.Ly = m.Ly;
        co.Lb = m.Lb;
        const Section s0 = sectionOf(m.sec);
        // The current section is always checked, even when it is locked or has no cases.
        d.cur = check(s0, *fy0, m.cases, co, c.keepCases);
        if (m.cases.empty()) {
            d.decision = "noforce";
            return d;
        }
        // Braces are never designed. An empty kinds list makes every other kind designable.
        const bool designable = m.kind != "brace" &&
                                (o.kinds.empty() ? true
                                                 : std::find(o.kinds.begin(), o.kinds.end(), m.kind) != o.kinds.end());
        if (m.locked || !designable) {
            d.decision = "lock";
            return d;
        }
        const double target = c.target > 0 ? c.target : DEF.target;
        // Passing is judged against the target, not against 1.
        const bool passes = d.cur->ok && d.cur->ratio <= target + TOL;
        // Without a catalogue weight the current section weighs what its steel does (7850 kg/m³).
        double W0 = m.sec.W;
        // A missing weight is taken from the last table row whose four plates match within 0.05
        // mm. Failing that, it comes from density: A = 8000 mm² gives 8000·7850e-6 = 62.8 kg/m.
        if (!(W0 > 0)) {
            for (const auto& r : rows)
                if (std::abs(r.H - m.sec.H) < 0.05 && std::abs(r.B - m.sec.B) < 0.05 &&
                    std::abs(r.tw - m.sec.tw) < 0.05 && std::abs(r.tf - m.sec.tf) < 0.05)
                    W0 = r.W;
            if (!(W0 > 0)) W0 = s0.A * 7850e-6;
            d.sec0.W = W0;
        }
        Constraints k;
        k.target = target;
        k.nPre = c.nPre;
        k.retry = c.retry;
        k.keepCases = c.keepCases;
        // The default ratio depends on the kind. A ratio of 0 sets no stiffness floors.
        const double keepI = c.keepI ? *c.keepI : (m.kind == "beam" ? DEF.keepBeam : DEF.keepCol);
        if (keepI > 0) {
            k.keepIx = s0.Ix * keepI;
            k.keepIy = s0.Iy * keepI;
        }
        // keep fixes the depth at the current value, down only caps it, and free leaves it
        // unbounded.
        if (c.depth == "keep") k.dMin = k.dMax = m.sec.H;
        if (c.depth == "down") k.dMax = m.sec.H;
        // A section that already passes is only replaced by a strictly lighter one.
        if (passes) k.wMax = W0;
        Pick p = pick(d.sec0, o.grade, rows, m.cases, co, k);
        d.scan = p.scan;
        if (!p.found) {
            // With no candidate found, a passing current section is kept and a failing one is ng.
            d.decision = passes ? "keep" : "ng";
        } else {
            const auto near = [](double a, double b) { return std::abs(a - b) <= 0.05; };
            // A pick whose plates match the current ones within 0.05 mm is keep. Otherwise a
            // lighter pick is down and anything else is up.
            if (near(p.row.H, m.sec.H) && near(p.row.B, m.sec.B) && near(p.row.tw, m.sec.tw) && near(p.row.tf, m.sec.tf))
                d.decision = "keep";
            else if (p.row.W < W0 - 1e-6)
                d.decision = "down";
            else
                d.decision = "up";
            d.pick = std::move(p);
        }
    } catch (const std::exception& e) {
        d.decision = "error";
        d.error = e.what();
    } catch (...) {
        d.decision = "error";
        d.error = "알 수 없는 계산 오류";
    }
    return d;
}

}  // namespace kesto::steel
