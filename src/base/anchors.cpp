/*
 * Computes anchor strengths from fixed tables of bolts, materials and anchor types. Each strength
 * function reads an Anchor and, where needed, the group's Extent and Edges, and returns a Strength
 * holding phi, the nominal value, a formula string with the numbers filled in, and a detail object
 * for output. makeCheck turns a demand and a capacity into a ratio and a pass flag. governing
 * picks the check with the highest ratio, and interaction merges the tension and shear ratios.
 * pryout is given a breakout value instead of working one out itself.
 */
#include "base/anchors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numfmt.h"

namespace kesto::anchors {

namespace {

constexpr double kPi = std::numbers::pi;

// Lengths in messages: at most one decimal, none when whole.
std::string mm(double v) {
    // Rounds to one decimal first, then drops the decimal when the rounded value is whole: 12.34
    // gives "12.3" and 12.04 gives "12".
    const double r = std::round(v * 10) / 10;
    return fmt(r, std::fabs(r - std::round(r)) < 1e-9 ? 0 : 1);
}
std::string n3(double v) { return fmt(v, 3); }

// A non-finite value becomes JSON null, so results hold no NaN or infinity.
Json finite(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// ψec of one direction: min(1, 1/(1 + e/len)).
double psiEc(double e, double len) { return e > 0 ? std::min(1.0, 1.0 / (1.0 + e / len)) : 1.0; }

}  // namespace

const std::vector<Bolt>& bolts() {
    // A static local is built once on first use, so the pointers that bolt() returns stay valid
    // for the whole run.
    static const std::vector<Bolt> t{{"M12", 12, 84.3, 18}, {"M16", 16, 157, 24}, {"M20", 20, 245, 30}, {"M22", 22, 303, 34},
                                     {"M24", 24, 353, 36}, {"M27", 27, 459, 41}, {"M30", 30, 561, 46}, {"M36", 36, 817, 55}};
    return t;
}
// A linear search by exact name that returns null when no row matches.
const Bolt* bolt(const std::string& name) {
    for (const auto& b : bolts())
        if (b.name == name) return &b;
    return nullptr;
}

const std::vector<Material>& materials() {
    static const std::vector<Material> t{{"4.6", 240, 400}, {"5.6", 300, 500}, {"8.8", 640, 800}, {"SS275", 275, 410}};
    return t;
}
const Material* material(const std::string& name) {
    for (const auto& m : materials())
        if (m.name == name) return &m;
    return nullptr;
}
double futaOf(const Material& m) { return std::min({m.futa, 1.9 * m.fya, 860.0}); }

const std::vector<AnchorType>& anchorTypes() {
    static const std::vector<AnchorType> t{{"headed", "헤드볼트", Install::cast},      {"stud", "헤드스터드", Install::cast},
                                           {"J", "J볼트", Install::cast},              {"L", "L볼트", Install::cast},
                                           {"expT", "확장앵커 (토크)", Install::post}, {"expD", "확장앵커 (변위)", Install::post},
                                           {"undercut", "언더컷앵커", Install::post},  {"adhesive", "접착식앵커", Install::post}};
    return t;
}
const AnchorType* anchorType(const std::string& id) {
    for (const auto& a : anchorTypes())
        if (a.id == id) return &a;
    return nullptr;
}
const char* installLabel(Install i) { return i == Install::cast ? "선설치" : "후설치"; }
std::vector<std::string> typesOf(const std::string& install) {
    std::vector<std::string> out;
    // Any string other than "cast" selects the post-installed types, the empty string included.
    const Install want = install == "cast" ? Install::cast : Install::post;
    for (const auto& t : anchorTypes())
        if (t.install == want) out.push_back(t.id);
    return out;
}

// An unknown id gives NaN, which carries through every strength that multiplies by λ and ends as a
// failed check in makeCheck.
double lambdaOf(const std::string& id) {
    if (id == "normal") return 1.0;
    if (id == "sand") return 0.85;
    if (id == "all") return 0.75;
    return NAN;
}

// With a head diameter, the bearing area is the ring between head and shank. Without one, it is a
// hexagon of width s across flats, 0.866·s², minus the shank.
double abrg(const Bolt& b, double headDia) {
    if (headDia > 0) return kPi / 4 * (headDia * headDia - b.da * b.da);
    return 0.866 * b.s * b.s - kPi * b.da * b.da / 4;
}

// Spreads n positions evenly from -half to +half: n = 3 and half = 100 give -100, 0 and 100. An n
// of 0 or 1 gives the single position 0.
std::vector<double> positions(int n, double half) {
    if (n <= 1) return {0.0};
    std::vector<double> p;
    for (int i = 0; i < n; ++i) p.push_back(-half + 2 * half * i / (n - 1));
    return p;
}

double Edges::min() const { return std::min({left, right, bottom, top}); }

// An empty list leaves that axis at the Extent defaults. The count treats an empty list as one
// row, so three x positions and no y positions count three anchors.
Extent extentOf(const std::vector<double>& xs, const std::vector<double>& ys) {
    Extent g;
    if (!xs.empty()) {
        g.x0 = *std::min_element(xs.begin(), xs.end());
        g.x1 = *std::max_element(xs.begin(), xs.end());
    }
    if (!ys.empty()) {
        g.y0 = *std::min_element(ys.begin(), ys.end());
        g.y1 = *std::max_element(ys.begin(), ys.end());
    }
    g.n = static_cast<int>(std::max<std::size_t>(1, xs.size()) * std::max<std::size_t>(1, ys.size()));
    return g;
}

// Each side reaches len past the outer anchors, cut short at the edge: len 150, left 100, right
// far away and width 200 give 100 + 200 + 150 = 450.
double projArea(const Extent& g, const Edges& e, double len) {
    const double w = std::min(len, e.left) + g.width() + std::min(len, e.right);
    const double h = std::min(len, e.bottom) + g.height() + std::min(len, e.top);
    return w * h;
}

// An unknown type id counts as cast-in.
bool Anchor::cast() const {
    const AnchorType* t = anchorType(type);
    return !t || t->install == Install::cast;
}
// A positive kc given on the anchor wins. Otherwise 10 is used for cast-in anchors and 7 for
// post-installed ones.
double Anchor::kcUsed() const { return kc > 0 ? kc : cast() ? 10.0 : 7.0; }

Json Strength::toJson() const {
    return {{"nominal", finite(nominal)}, {"phi", phi}, {"cap", finite(cap())}, {"formula", formula}, {"detail", detail}};
}

Strength steelTension(const Anchor& a, double phi) {
    Strength s;
    s.phi = phi;
    s.nominal = a.bolt.Ase * a.futa();
    s.formula = "Nsa = Ase·futa = " + n3(a.bolt.Ase) + "·" + mm(a.futa()) + " = " + kN(s.nominal) + " kN";
    s.detail = {{"Ase", a.bolt.Ase}, {"futa", a.futa()}};
    return s;
}

Strength breakout(const Anchor& a, const Extent& g, const Edges& e, double ecx, double ecy, double phi) {
    Strength s;
    s.phi = phi;
    // The cone reaches 1.5·hef on each side, so a single cone's area is (3·hef)²: hef 200 gives
    // len 300 and ANco 360,000.
    const double hef = a.hef, len = 1.5 * hef;
    const double kc = a.kcUsed();
    const double Nb = kc * a.lambda * std::sqrt(a.fck) * std::pow(hef, 1.5);
    const double ANco = 9 * hef * hef;
    // A group whose anchors stand further apart than 3·hef has no more area than its single cones.
    const double ANc = std::min(projArea(g, e, len), g.n * ANco);
    const double caMin = e.min();
    // The edge factor drops linearly toward 0.7 as the nearest edge closes in: caMin 150 with len
    // 300 gives 0.7 + 0.15 = 0.85.
    const double psiEd = caMin < len ? 0.7 + 0.3 * caMin / len : 1.0;
    const double psiC = a.cracked ? 1.0 : a.cast() ? 1.25 : 1.4;
    const double cac = a.adhesive() ? 2 * hef : 2.5 * hef;
    // ψcp applies only to uncracked post-installed anchors. Its floor is len/cac, which is 1.5/2.5
    // = 0.6 for non-adhesive anchors and 0.75 for adhesive ones.
    const double psiCp = (a.cast() || a.cracked) ? 1.0 : caMin >= cac ? 1.0 : std::max(caMin / cac, len / cac);
    const double psiEcv = psiEc(ecx, len) * psiEc(ecy, len);
    s.nominal = ANc / ANco * psiEcv * psiEd * psiC * psiCp * Nb;
    s.formula = "Ncbg = ANc/ANco·ψec·ψed·ψc·ψcp·Nb = " + f0(ANc) + "/" + f0(ANco) + "·" + n3(psiEcv) + "·" + n3(psiEd) + "·" +
                n3(psiC) + "·" + n3(psiCp) + "·" + kN(Nb) + " = " + kN(s.nominal) + " kN";
    s.detail = {{"kc", kc},       {"Nb", Nb},         {"ANco", ANco},   {"ANc", ANc},   {"caMin", finite(caMin)},
                {"psiEd", psiEd}, {"psiC", psiC},     {"psiCp", psiCp}, {"psiEc", psiEcv}, {"n", g.n}};
    return s;
}

Strength pullout(const Anchor& a, HookRule rule, double phi, std::vector<std::string>& notes) {
    Strength s;
    s.phi = phi;
    // Adhesive anchors have no pullout mode; only phi is set on the result, and the formula stays
    // empty.
    if (a.adhesive()) return s;
    double Np = 0;
    const double da = a.bolt.da;
    if (a.headed()) {
        const double A = abrg(a.bolt, a.headDia);
        Np = 8 * A * a.fck;
        s.formula = "Np = 8·Abrg·fck = 8·" + f1(A) + "·" + mm(a.fck);
        s.detail["Abrg"] = A;
    } else if (a.hooked()) {
        // The hook formula holds between 3·da and 4.5·da. Under the clamp rule, an empty or
        // non-positive eh becomes 3·da, a longer one is cut to 4.5·da, and a shorter one is kept
        // as entered, each with a note.
        const double lo = 3 * da, hi = 4.5 * da;
        double eh = a.eh;
        if (rule == HookRule::clamp) {
            if (!(eh > 0)) {
                eh = lo;
                notes.push_back("갈고리 길이 eh 가 비어 있어 하한 " + mm(lo) +
                                " mm (3da) 로 자동 산정했습니다. 인발 강도가 작게 나오는 쪽입니다. 실제 값을 넣으면 그 값으로 검토합니다");
            } else if (eh > hi) {
                notes.push_back("갈고리 길이 eh " + mm(eh) + " mm 가 상한 " + mm(hi) +
                                " mm (4.5da) 를 넘어 상한값으로 잘라 산정했습니다. 더 길게 묻어도 인발 강도는 늘지 않습니다");
                eh = hi;
            } else if (eh < lo) {
                notes.push_back("갈고리 길이 eh " + mm(eh) + " mm 가 하한 " + mm(lo) +
                                " mm (3da) 미만. 식의 적용 범위 밖이지만 인발 강도가 작게 나오는 쪽이라 입력값 그대로 산정했습니다");
            }
        } else if (eh < lo - 1e-9 || eh > hi + 1e-9) {
            notes.push_back("갈고리 길이 eh " + mm(eh) + " mm 가 3da~4.5da (" + mm(lo) + "~" + mm(hi) + ") 밖. 인발 강도 식의 적용 범위 밖입니다");
        }
        Np = 0.9 * a.fck * eh * da;
        s.formula = "Np = 0.9·fck·eh·da = 0.9·" + mm(a.fck) + "·" + mm(eh) + "·" + mm(da);
        s.detail["eh"] = eh;
    } else {
        Np = a.Np;
        s.formula = "Np = " + kN(Np) + " kN (제조사 시험값)";
    }
    // Uncracked concrete raises pullout by 1.4.
    const double psi = a.cracked ? 1.0 : 1.4;
    s.nominal = psi * Np;
    // Wraps the Np formula built above in parentheses after the ψc,P step, so both steps show in
    // one line.
    s.formula = "Npn = ψc,P·Np = " + n3(psi) + "·" + kN(Np) + " = " + kN(s.nominal) + " kN (" + s.formula + ")";
    s.detail["Np"] = Np;
    s.detail["psiCP"] = psi;
    return s;
}

Strength sideBlowout(const Anchor& a, double ca1, double ca2, int nAlong, double sAlong, double phi) {
    Strength s;
    s.phi = phi;
    const double A = abrg(a.bolt, a.headDia);
    double Nsb = 13 * ca1 * std::sqrt(A) * a.lambda * std::sqrt(a.fck);
    std::string f = "Nsb = 13·ca1·√Abrg·λ·√fck = 13·" + f1(ca1) + "·√" + f1(A) + "·" + n3(a.lambda) + "·√" + mm(a.fck);
    double corner = 1;
    // The corner factor applies only when the second edge is nearer than 3·ca1: ca2 equal to ca1
    // gives (1 + 1)/4 = 0.5.
    if (ca2 < 3 * ca1) {
        corner = (1 + ca2 / ca1) / 4;
        f += " · (1 + ca2/ca1)/4 = " + n3(corner);
    }
    Nsb *= corner;
    double group = 1;
    // Anchors spaced closer than 6·ca1 along the edge share the blowout: spacing 3·ca1 gives 1 +
    // 0.5 = 1.5.
    if (nAlong > 1 && sAlong < 6 * ca1) {
        group = 1 + sAlong / (6 * ca1);
        f += " · (1 + s/(6·ca1)) = " + n3(group);
    }
    s.nominal = Nsb * group;
    s.formula = f + " = " + kN(s.nominal) + " kN";
    s.detail = {{"ca1", ca1}, {"ca2", finite(ca2)}, {"Abrg", A}, {"corner", corner}, {"group", group}, {"n", nAlong}};
    return s;
}

// Uses the larger of the uncracked and current bond stress: a stress of 7.6 gives a distance of
// exactly 10·da.
double cNa(const Anchor& a) { return 10 * a.bolt.da * std::sqrt(std::max(a.tauUncr, a.tau()) / 7.6); }
// Accepts embedments from 4·da to 20·da, with a small tolerance at both ends.
bool bondRangeOk(const Anchor& a) { return a.hef >= 4 * a.bolt.da - 1e-9 && a.hef <= 20 * a.bolt.da + 1e-9; }

Strength bond(const Anchor& a, const Extent& g, const Edges& e, double ecx, double ecy, double phi) {
    Strength s;
    s.phi = phi;
    // Follows the same steps as breakout, but with cNa as the reach and ANao = (2·cNa)², and with
    // no ψc term.
    const double tau = a.tau(), c = cNa(a), hef = a.hef;
    const double Nba = a.lambda * tau * kPi * a.bolt.da * hef;
    const double ANao = 4 * c * c;
    const double ANa = std::min(projArea(g, e, c), g.n * ANao);
    const double caMin = e.min();
    const double psiEd = caMin < c ? 0.7 + 0.3 * caMin / c : 1.0;
    const double cac = 2 * hef;
    // When uncracked and nearer an edge than 2·hef, ψcp never drops below cNa/(2·hef).
    const double psiCp = a.cracked ? 1.0 : caMin >= cac ? 1.0 : std::max(caMin / cac, c / cac);
    const double psiEcv = psiEc(ecx, c) * psiEc(ecy, c);
    s.nominal = ANa / ANao * psiEcv * psiEd * psiCp * Nba;
    s.formula = "Nag = ANa/ANao·ψec·ψed·ψcp·Nba = " + f0(ANa) + "/" + f0(ANao) + "·" + n3(psiEcv) + "·" + n3(psiEd) + "·" +
                n3(psiCp) + "·" + kN(Nba) + " = " + kN(s.nominal) + " kN";
    s.detail = {{"tau", tau}, {"cNa", c}, {"Nba", Nba}, {"ANao", ANao}, {"ANa", ANa}, {"psiEd", psiEd}, {"psiCp", psiCp}, {"psiEc", psiEcv}};
    return s;
}

Strength steelShear(const Anchor& a, bool grout, double phi) {
    Strength s;
    s.phi = phi;
    // Studs carry the full Ase·futa, other types 0.6 of it, and grout takes a further 0.8.
    const double k = a.type == "stud" ? 1.0 : 0.6;
    const double g = grout ? 0.8 : 1.0;
    s.nominal = g * k * a.bolt.Ase * a.futa();
    s.formula = std::string("Vsa = ") + (grout ? "0.8·" : "") + (k == 1.0 ? "1.0" : "0.6") + "·Ase·futa = " + kN(s.nominal) + " kN";
    s.detail = {{"k", k}, {"grout", g}};
    return s;
}

Strength shearBreakout(const Anchor& a, double ca1, double cPerp, double extentAlong, double ha, double phi, int nAlong) {
    Strength s;
    s.phi = phi;
    const double da = a.bolt.da;
    // The bearing length is capped at 8·da.
    const double le = std::min(a.hef, 8 * da);
    const double AVco = 4.5 * ca1 * ca1;
    // The shear cone is as deep as the lesser of 1.5·ca1 and the member depth, and as wide as the
    // spread along the edge plus the side reach on each side. Its area is capped at nAlong single
    // cones, and an nAlong below 1 counts as 1.
    const double AVc = std::min((2 * std::min(1.5 * ca1, cPerp) + extentAlong) * std::min(1.5 * ca1, ha), std::max(1, nAlong) * AVco);
    const double root = a.lambda * std::sqrt(a.fck) * std::pow(ca1, 1.5);
    // Vb is the lesser of the length-dependent form and 3.7·λ·√fck·ca1^1.5.
    const double Vb = std::min(0.6 * std::pow(le / da, 0.2) * std::sqrt(da) * root, 3.7 * root);
    const double psiEd = cPerp < 1.5 * ca1 ? 0.7 + 0.3 * cPerp / (1.5 * ca1) : 1.0;
    const double psiC = a.cracked ? 1.0 : 1.4;
    // ψh applies only when the depth is finite and at least 1: ca1 200 and ha 150 give √(300/150)
    // ≈ 1.414.
    const double psiH = std::isfinite(ha) ? std::max(1.0, std::sqrt(1.5 * ca1 / ha)) : 1.0;
    s.nominal = AVc / AVco * psiEd * psiC * psiH * Vb;
    s.formula = "Vcbg = AVc/AVco·ψed·ψc·ψh·Vb = " + f0(AVc) + "/" + f0(AVco) + "·" + n3(psiEd) + "·" + n3(psiC) + "·" + n3(psiH) +
                "·" + kN(Vb) + " = " + kN(s.nominal) + " kN";
    s.detail = {{"ca1", ca1}, {"le", le}, {"AVco", AVco}, {"AVc", AVc}, {"Vb", Vb}, {"psiEd", psiEd}, {"psiC", psiC}, {"psiH", psiH}};
    return s;
}

Strength pryout(const Anchor& a, double ncb, double phi) {
    Strength s;
    s.phi = phi;
    // Embedments under 65 take kcp = 1 and all others take 2.
    const double kcp = a.hef < 65 ? 1.0 : 2.0;
    s.nominal = kcp * ncb;
    s.formula = "Vcpg = kcp·Ncbg = " + fmt(kcp, 0) + "·" + kN(ncb) + " = " + kN(s.nominal) + " kN";
    s.detail = {{"kcp", kcp}, {"Ncb", finite(ncb)}};
    return s;
}

Json Check::toJson() const {
    return {{"id", id},   {"grp", grp}, {"name", name}, {"demand", finite(demand)}, {"cap", finite(cap)}, {"unit", unit},
            {"ratio", finite(ratio)}, {"ok", ok}, {"na", na}, {"sub", sub}, {"formula", formula}};
}

Check makeCheck(std::string id, std::string grp, std::string name, double demand, double cap, std::string unit, std::string sub,
                std::string formula) {
    // The ratio is kNoCapacity unless the capacity is finite and positive and the demand is
    // finite. A pass needs both, plus a demand no more than the capacity with a 1e-9 allowance.
    Check c{std::move(id), std::move(grp), std::move(name), demand, cap, std::move(unit), 0, false, false, std::move(sub), std::move(formula)};
    const bool capOk = std::isfinite(cap) && cap > 0;
    c.ratio = capOk && std::isfinite(demand) ? demand / cap : kNoCapacity;
    c.ok = capOk && std::isfinite(demand) && demand <= cap + 1e-9;
    return c;
}

// Checks marked na count as ratio 0. Starting from -1 lets the first check win when every ratio is
// zero, ties keep the earlier index, and an empty list returns -1.
int governing(const std::vector<Check>& checks) {
    int g = -1;
    double best = -1;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const double r = checks[i].na ? 0.0 : checks[i].ratio;
        if (r > best) {
            best = r;
            g = static_cast<int>(i);
        }
    }
    return g;
}

Interaction interaction(double rN, double rV) {
    Interaction it;
    it.rN = rN;
    it.rV = rV;
    // When both ratios pass 0.2, their sum is held to 1.2: rN 0.7 and rV 0.5 pass with ratio 1.0.
    // Otherwise each must stay within 1, and the larger one is reported.
    if (rN > 0.2 && rV > 0.2) {
        it.combined = true;
        it.ratio = (rN + rV) / 1.2;
        it.ok = rN + rV <= 1.2 + 1e-9;
        it.sub = "Nua/φNn + Vua/φVn ≤ 1.2";
    } else {
        it.ratio = std::max(rN, rV);
        it.ok = rN <= 1 + 1e-9 && rV <= 1 + 1e-9;
        // The text names tension as the small ratio whenever rN ≤ 0.2, even when rV is also that
        // small.
        it.sub = rN <= 0.2 ? "인장 검토비 ≤ 0.2 (전단 전강도)" : "전단 검토비 ≤ 0.2 (인장 전강도)";
    }
    return it;
}

}  // namespace kesto::anchors
