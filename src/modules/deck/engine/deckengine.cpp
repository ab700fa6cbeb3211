/*
 * Designs a steel-deck slab in two stages. In the construction stage the deck alone carries the
 * wet concrete over a shortened span, checked either as lattice truss chords and lattice bars or
 * as a form deck in bending. In the service stage it becomes a one-way reinforced slab per metre,
 * with top and bottom steel, distribution steel, shear, short- and long-term deflection and
 * natural frequency. The free helpers (bar areas, equal-span beam coefficients, round-bar
 * buckling, required steel, development length, truss section) feed design(). design() first
 * collects input warnings and returns without a result if there are any. Otherwise it builds the
 * check list, picks the governing check and writes the result JSON read by the report and the
 * screen.
 */
#include "modules/deck/engine/deckengine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numfmt.h"

namespace kesto::deck {

namespace {
constexpr double kPi = std::numbers::pi;
// Strictly positive and finite; NaN and infinity fail.
bool pos(double v) { return std::isfinite(v) && v > 0; }
}  // namespace

double circA(double D) { return kPi * D * D / 4; }
double inertiaCirc(double D) { return kPi * D * D * D * D / 64; }

// Listed diameters give their tabulated area, matched within 1e-9. Others fall back to the plain
// circle area, and a non-positive or non-finite D gives 0. For example, D = 10 gives 71.33, while
// the circle formula would give 78.54.
double barA(double D) {
    if (!pos(D)) return 0;
    static const std::pair<double, double> table[] = {{6, 31.67}, {10, 71.33}, {13, 126.7}, {16, 198.6},
                                                      {19, 286.5}, {22, 387.1}, {25, 506.7}};
    for (auto [d, a] : table)
        if (std::abs(D - d) < 1e-9) return a;
    return circA(D);
}

// The results are coefficients for 1 to 3 equal spans under unit load and unit length. Callers
// scale them by wL² for moments, wL for shear and reaction, and wL⁴/EI for deflection. Spans are
// clamped to the range 1–3, and at least 10 integration steps are used.
std::vector<SpanCoef> contBeam(int spans, int steps) {
    spans = std::clamp(spans, 1, 3);
    steps = std::max(steps, 10);
    // Support moments of equal spans under w = L = 1 (three-moment equation).
    std::vector<double> ms(spans + 1, 0.0);
    // End supports stay at zero moment. Two spans give −1/8 at the middle support, and three spans
    // give −1/10 at both interior supports.
    if (spans == 2) ms[1] = -1.0 / 8;
    if (spans == 3) ms[1] = ms[2] = -1.0 / 10;
    std::vector<SpanCoef> out(spans);
    std::vector<double> endShear(spans * 2);
    for (int s = 0; s < spans; ++s) {
        const double ML = ms[s], MR = ms[s + 1];
        // The span moment is the straight line between the end moments plus the simple-span
        // parabola, which peaks at 1/8 at midspan.
        auto M = [&](double x) { return ML * (1 - x) + MR * x + x * (1 - x) / 2; };
        const double h = 1.0 / steps;
        // v'' = −M: slope and deflection by the trapezoidal rule from v(0) = 0, then the start slope
        // that brings v(1) to 0.
        std::vector<double> t(steps + 1, 0.0), v(steps + 1, 0.0);
        double mPos = 0;
        // mPos is sampled only at the step ends and starts at 0, so an all-hogging span reports 0.
        for (int i = 1; i <= steps; ++i) {
            const double x0 = (i - 1) * h, x1 = i * h;
            t[i] = t[i - 1] - (M(x0) + M(x1)) / 2 * h;
            v[i] = v[i - 1] + (t[i - 1] + t[i]) / 2 * h;
            mPos = std::max(mPos, M(x1));
        }
        // Integrating from a zero start slope leaves v(1) ≠ 0. Adding θ0·x makes the end
        // deflection zero, and the peak of the corrected curve is the deflection coefficient,
        // about 5/384 ≈ 0.01302 for one span.
        const double theta0 = -v[steps];
        double delta = 0;
        for (int i = 0; i <= steps; ++i) delta = std::max(delta, v[i] + theta0 * i * h);
        // These are the end shears of the span. For span 0 of two spans (ML = 0, MR = −1/8), V0 =
        // 0.375 and V1 = −0.625, so v = 0.625.
        const double V0 = (MR - ML) + 0.5, V1 = (MR - ML) - 0.5;
        out[s].mPos = mPos;
        out[s].mNeg = std::max(std::abs(ML), std::abs(MR));
        out[s].v = std::max(std::abs(V0), std::abs(V1));
        out[s].delta = delta;
        endShear[2 * s] = V0;
        endShear[2 * s + 1] = V1;
    }
    // A support reaction is the jump in shear across it, and each span keeps the larger of its two
    // supports. For two spans, the middle support gets 0.625 − (−0.625) = 1.25.
    for (int s = 0; s < spans; ++s) {
        const double left = endShear[2 * s] - (s > 0 ? endShear[2 * s - 1] : 0.0);
        const double right = (s + 1 < spans ? endShear[2 * (s + 1)] : 0.0) - endShear[2 * s + 1];
        out[s].reaction = std::max(left, right);
    }
    return out;
}

// mPos and delta come from one span: the middle span when `inner` and three spans, otherwise the
// first span, so `inner` has no effect for one or two spans. mNeg, v and reaction are the maxima
// over all spans.
SpanCoef servCoef(int spans, bool inner) {
    const std::vector<SpanCoef> all = contBeam(spans, 4000);
    SpanCoef c = all[inner && all.size() == 3 ? 1 : 0];
    for (const auto& s : all) {
        c.mNeg = std::max(c.mNeg, s.mNeg);
        c.v = std::max(c.v, s.v);
        c.reaction = std::max(c.reaction, s.reaction);
    }
    return c;
}

Buckling barComp(double D, double Lk, double fy) {
    Buckling b;
    b.i = std::sqrt(inertiaCirc(D) / circA(D));
    b.lambda = Lk / b.i;
    b.lambdaP = std::sqrt(kPi * kPi * kEs / (0.6 * fy));
    b.r = b.lambda / b.lambdaP;
    b.nu = std::min(1.5 + 2.0 / 3.0 * b.r * b.r, 13.0 / 6.0);
    b.slender = b.r > 1;
    b.sfc = b.slender ? 0.277 * fy / (b.r * b.r) : (1 - 0.4 * b.r * b.r) / b.nu * fy;
    return b;
}

// Mu is given in kN·m and scaled to N·mm. A negative root means the section cannot carry the
// moment, and then the function returns infinity, as it also does for d ≤ 0; design() turns that
// into notes.
double rcAs(double MuKnm, double b, double d, double fck, double fy, double phi) {
    const double Rn = MuKnm * 1e6 / (phi * b * d * d);
    const double root = 1 - 2 * Rn / (0.85 * fck);
    if (root < 0 || d <= 0) return INFINITY;
    return 0.85 * fck / fy * (1 - std::sqrt(root)) * b * d;
}

// γ is 0.8 for bars up to 19 mm. The confinement term is capped at 2.5, and ld and lap are each at
// least 300 mm. Example: db = 10, fy = 400, fck = 25, c = 30, Ktr = 0 gives a ratio of 2.5 and
// ldRaw = 230.4, so ld = 300 and lap = max(300, 299.5) = 300.
DevLen devLen(double db, double fy, double fck, double c, double Ktr) {
    DevLen l;
    l.c = c;
    const double gamma = db <= 19 ? 0.8 : 1.0;
    l.ratio = std::min((c + Ktr) / db, 2.5);
    l.ldRaw = 0.9 * db * fy / std::sqrt(fck) * gamma / l.ratio;
    l.ld = std::max(300.0, l.ldRaw);
    l.lap = std::max(300.0, 1.3 * l.ldRaw);
    return l;
}

TrussSection trussSection(double H, double Ct, double Cb, double D1, double n1, double D2, double n2, double D3, double P) {
    TrussSection t;
    if (!pos(D1) || !pos(D2) || !pos(n1) || !pos(n2) || !pos(P)) return t;
    t.a1 = n1 * circA(D1);
    t.a2 = n2 * circA(D2);
    t.Ht = H - Cb - Ct - D3;
    t.Hb = t.Ht - D1 / 2 - D2 / 2;
    if (t.Ht <= 0 || t.Hb <= 0) return t;
    t.Xh = H - D1 / 2 - D3 - Ct;
    const double yb = D2 / 2 + Cb;
    t.Y0 = (t.a1 * t.Xh + t.a2 * yb) / (t.a1 + t.a2);
    t.X1 = t.Xh - t.Y0;
    t.Xb = t.Hb - t.X1;
    t.nRib = 1000 / P;
    t.I = (n1 * inertiaCirc(D1) + t.a1 * t.X1 * t.X1 + n2 * inertiaCirc(D2) + t.a2 * t.Xb * t.Xb) * 1000 / P;
    t.Zt = t.I / t.X1;
    t.Zb = t.I / t.Xb;
    t.ok = true;
    return t;
}

namespace {

// When cap is not a positive finite number, or dem is not finite, the ratio is 99, so the check
// fails. ok allows 1e-9 of rounding above 1. ref marks a check shown for reference only; design()
// leaves it out of ok and the governing choice.
Json check(const char* id, const char* grp, const std::string& name, double dem, double cap, const char* unit, bool ref = false) {
    const double ratio = std::isfinite(cap) && cap > 0 && std::isfinite(dem) ? dem / cap : 99;
    return {{"id", id},   {"grp", grp},         {"name", name}, {"dem", jsonNumber(dem)}, {"cap", jsonNumber(cap)},
            {"unit", unit}, {"ratio", ratio}, {"ok", ratio <= 1 + 1e-9}, {"ref", ref}};
}

std::string barName(double D) { return pos(D) ? "D" + fmt(D, 0) : "-"; }
// Only 13 is named D13; any other wire diameter is written with φ.
std::string wireName(double D) { return D == 13 ? "D13" : "φ" + fmt(D, 0); }

}  // namespace

// Warnings block the design, while notes are advice with an empty key. All lengths are in mm
// except L, which is in m.
DeckResult design(const DeckInput& in) {
    DeckResult out;
    auto warn = [&](const char* key, const std::string& msg) { out.warnings.push_back({key, msg}); };
    auto note = [&](const std::string& msg) { out.notes.push_back({"", msg}); };
    if (!pos(in.H)) warn("H", "슬래브 두께는 0보다 커야 합니다");
    if (!pos(in.L)) warn("L", "설계 경간은 0보다 커야 합니다");
    if (!(std::isfinite(in.fck) && in.fck >= 18)) warn("fck", "콘크리트 설계기준강도는 18 MPa 이상이어야 합니다");
    if (!pos(in.fy1)) warn("fy1", "현장철근 항복강도를 입력하십시오");
    // L is in metres and bw is in millimetres, hence the ×1000.
    if (pos(in.L) && std::isfinite(in.bw) && in.bw >= in.L * 1000) warn("bw", "보 폭이 설계 경간보다 큽니다");
    if (pos(in.H) && !(in.Ct + in.Cb + in.D3 < in.H)) warn("Ct", "피복과 배력근이 슬래브 두께를 넘습니다");
    // Every other number must at least be a number of the right sign.
    for (auto [key, v] : {std::pair{"gam", in.gam}, {"mc", in.mc}, {"bw", in.bw}, {"Ct", in.Ct}, {"Cb", in.Cb}, {"D3", in.D3},
                          {"D5", in.D5}, {"dConsLim", in.dConsLim}, {"dShortN", in.dShortN}, {"dLongN", in.dLongN}, {"xi", in.xi}})
        if (!pos(v)) warn(key, std::string(key) + " 값은 0보다 커야 합니다");
    // This list may be zero, and S (the support shift) may take any finite sign.
    for (auto [key, v] : {std::pair{"S", in.S}, {"aProp", in.aProp}, {"impRatio", in.impRatio}, {"wConsS", in.wConsS},
                          {"wConsD", in.wConsD}, {"wAdd", in.wAdd}, {"wLive", in.wLive}, {"sTop", in.sTop}, {"sDist", in.sDist},
                          {"asAddTop", in.asAddTop}, {"asAddBot", in.asAddBot}, {"Kd", in.Kd}, {"Kb", in.Kb}, {"camberN", in.camberN},
                          {"camberFix", in.camberFix}, {"fLim", in.fLim}, {"Ktr", in.Ktr}, {"sLb", in.sLb}, {"sDb", in.sDb},
                          {"sRt", in.sRt}, {"sRb", in.sRb}})
        if (!(std::isfinite(v) && v >= 0) && !(std::string(key) == "S" && std::isfinite(v)))
            warn(key, std::string(key) + " 값을 0 이상으로 넣으십시오");
    TrussSection ts;
    if (in.truss) {
        if (!pos(in.fyd)) warn("fyd", "데크플레이트 항복강도를 입력하십시오");
        ts = trussSection(in.H, in.Ct, in.Cb, in.D1, in.n1, in.D2, in.n2, in.D3, in.P);
        if (!ts.ok || !pos(in.D4) || !pos(in.PL) || !pos(in.fyl) || !pos(in.wDeck + 1))
            warn("D1", "트러스 제원을 확인하십시오. 주근 지름과 피치가 있어야 합니다");
    } else {
        if (!pos(in.I) || !pos(in.Zp)) warn("I", "데크플레이트 단면성능(I · Zp)을 입력하십시오");
        if (!pos(in.P)) warn("P", "골 피치를 입력하십시오");
        if (!pos(in.fyd)) warn("fyd", "데크플레이트 항복강도를 입력하십시오");
        if (!pos(in.Ds) || !(std::isfinite(in.ht) && in.ht >= 0) || !pos(in.W) || !pos(in.Db) || !pos(in.nb))
            warn("Ds", "폼데크 제원(골 위 두께 · 환산 두께 · 중량 · 골 철근)을 확인하십시오");
    }
    // Any warning returns without r, so the screen finds no "checks" and shows nothing.
    if (!out.warnings.empty()) return out;

    const double Lmm = in.L * 1000;
    // Construction span: the clear span plus S, less 2·aProp. Example: L = 3 m, bw = 300, S = 0,
    // aProp = 0 gives 2700 mm; aProp = 500 gives 1700 mm.
    const double Lx = Lmm - in.bw + in.S - 2 * in.aProp;
    if (Lx <= 0) {
        warn("aProp", "시공시 경간이 0 이하입니다. 보 폭·가설 지지틀 간격을 확인하십시오");
        return out;
    }
    const double P = in.P;
    // Trusses or ribs per metre; P = 200 gives 5.
    const double nRib = 1000 / P;

    // Loads, kN/m².
    const double hc = in.truss ? in.H : in.Ds + in.ht;
    // Example: γ = 24 kN/m³ and hc = 150 mm give 3.6 kN/m². A form deck counts only Ds plus the
    // rib equivalent thickness.
    const double wSlab = in.gam * hc / 1000;
    const double wDeck = in.truss ? in.wDeck : in.W / 1000;
    const double wImp = wSlab * in.impRatio;
    // The strength load W1 adds impact and the construction load wConsS. The deflection load W2
    // omits impact and uses wConsD.
    const double W1 = wSlab + wDeck + wImp + in.wConsS;
    const double W2 = wSlab + wDeck + in.wConsD;
    const double WD = wSlab + wDeck + in.wAdd, WL = in.wLive;
    const double Wu = 1.2 * WD + 1.6 * WL;

    Json checks = Json::array();
    // Construction stage, one pitch wide.
    const SpanCoef cc = servCoef(in.consSpan, false);
    const double LxM = Lx / 1000;
    // The line load on one pitch width: P = 200 mm gives 0.2·W1 kN/m.
    const double w1 = W1 * P / 1000;  // kN/m
    const double Mp = cc.mPos * w1 * LxM * LxM, Mn = cc.mNeg * w1 * LxM * LxM, Vc = cc.v * w1 * LxM;  // kN·m, kN
    // A fixed camber takes precedence, then Lx/camberN; 0 means no camber.
    const double camber = in.camberFix > 0 ? in.camberFix : in.camberN > 0 ? Lx / in.camberN : 0;
    const double Ideck = in.truss ? ts.I : in.I;
    // W2 in kN/m² equals N/mm on a one-metre strip, which matches Ideck per metre, so delta comes
    // out in mm.
    const double delta = cc.delta * W2 * std::pow(Lx, 4) / (kEs * Ideck);
    Json cons = {{"Lx", Lx}, {"w1", w1}, {"Mp", Mp}, {"Mn", Mn}, {"V", Vc}, {"camber", camber}, {"delta", delta},
                 {"I", Ideck}, {"coef", {{"mPos", cc.mPos}, {"mNeg", cc.mNeg}, {"v", cc.v}, {"delta", cc.delta}}}};
    checks.push_back(check("CD", "시공시", "처짐", delta, in.dConsLim, "mm"));
    if (camber > 0) checks.push_back(check("CC", "시공시", "캠버 후 처짐", std::max(0.0, delta - camber), in.dConsLim, "mm"));
    Json deckJ;
    if (in.truss) {
        // The section moduli are per metre, so dividing by nRib gives values per truss, matching
        // Mp and Mn, which act on one pitch.
        const double Zt = ts.Zt / nRib, Zb = ts.Zb / nRib;  // per pitch
        const Buckling top = barComp(in.D1, in.PL, in.fyd);
        const double sft = allowTension(in.fyd);
        const double sTopC = Mp * 1e6 / Zt, sBotT = Mp * 1e6 / Zb;
        checks.push_back(check("CT", "시공시", "상부주근", sTopC, 1.5 * top.sfc, "MPa"));
        checks.push_back(check("CB", "시공시", "하부주근", sBotT, 1.5 * sft, "MPa"));
        if (top.slender) note("상부주근 세장비가 한계를 넘었습니다. 래티스 용접피치를 줄이십시오");
        Buckling bot;
        // Support checks exist only for continuous spans (Mn > 0). The top chord is then in
        // tension, and the bottom chord buckles over the weld pitch.
        if (Mn > 0) {
            bot = barComp(in.D2, in.PL, in.fyd);
            checks.push_back(check("CTN", "시공시", "상부주근 (지점부)", Mn * 1e6 / Zt, 1.5 * sft, "MPa"));
            checks.push_back(check("CBN", "시공시", "하부주근 (지점부)", Mn * 1e6 / Zb, 1.5 * bot.sfc, "MPa"));
        }
        // The lattice diagonal runs over half the weld pitch and the height Ht + Cb. Its buckling
        // length is cut to the clear part between the chords. The shear divided by sin θ, shared
        // by two lattice bars, gives the bar stress.
        const double Lk1 = std::hypot(in.PL / 2, ts.Ht + in.Cb);
        const double Lk = (ts.Ht - in.D1 - in.D2) / (ts.Ht + in.Cb) * Lk1;
        const double theta = std::atan2(ts.Ht + in.Cb, in.PL / 2);
        const double Nc = Vc * 1000 / std::sin(theta);
        const Buckling lat = barComp(in.D4, Lk, in.fyl);
        const double sLat = Nc / (2 * circA(in.D4));
        checks.push_back(check("CL", "시공시", "래티스", sLat, 1.5 * lat.sfc, "MPa"));
        if (delta > in.dConsLim) note("시공 중 처짐이 한계를 넘습니다. 가설 지지틀을 세우거나 데크 춤을 키우십시오");
        deckJ = {{"a1", ts.a1}, {"a2", ts.a2}, {"Ht", ts.Ht}, {"Hb", ts.Hb}, {"Xh", ts.Xh}, {"Y0", ts.Y0}, {"X1", ts.X1},
                 {"Xb", ts.Xb}, {"I", ts.I}, {"Zt", ts.Zt}, {"Zb", ts.Zb}, {"sft", sft},
                 {"top", {{"lambda", top.lambda}, {"lambdaP", top.lambdaP}, {"r", top.r}, {"sfc", top.sfc}, {"slender", top.slender}}},
                 {"lat", {{"Lk", Lk}, {"theta", theta * 180 / kPi}, {"Nc", Nc / 1000}, {"r", lat.r}, {"sfc", lat.sfc}, {"stress", sLat}}},
                 {"stress", {{"top", sTopC}, {"bot", sBotT}}}};
        if (Mn > 0) deckJ["bot"] = {{"r", bot.r}, {"sfc", bot.sfc}};
    } else {
        // Deck moment capacities per pitch in kN·m; an absent Zn falls back to Zp.
        const double phiMp = 0.9 * in.fyd * in.Zp / nRib / 1e6, phiMn = 0.9 * in.fyd * (pos(in.Zn) ? in.Zn : in.Zp) / nRib / 1e6;
        // The factored construction load on one pitch: 1.2 on slab and deck weight, 1.6 on impact
        // and construction load.
        const double wf = (1.2 * (wSlab + wDeck) + 1.6 * (wImp + in.wConsS)) * P / 1000;
        const double MuP = wf * cc.mPos * LxM * LxM, MuN = wf * cc.mNeg * LxM * LxM;
        checks.push_back(check("CM", "시공시", "데크 휨 (경간부)", MuP, phiMp, "kN·m"));
        if (MuN > 0) checks.push_back(check("CMN", "시공시", "데크 휨 (지점부)", MuN, phiMn, "kN·m"));
        deckJ = {{"phiMp", phiMp}, {"phiMn", phiMn}, {"MuP", MuP}, {"MuN", MuN}, {"wf", wf}};
        note("사용단계는 데크를 거푸집으로만 보아 철근으로 검토했습니다. 합성 슬래브로 산입하지 않았습니다");
        // A thickness mismatch of more than 1 mm is only noted and does not stop the design.
        if (std::abs(in.H - (in.Ds + in.hr)) > 1)
            note("슬래브 두께 " + fmt(in.H, 0) + " mm 가 골 위 두께 + 골 높이(" + fmt(in.Ds + in.hr, 1) + " mm)와 다릅니다");
    }

    // Service stage, per metre.
    const double Lnx = Lmm - in.bw, LnM = Lnx / 1000, b = 1000;
    const SpanCoef sc = servCoef(in.servSpan, in.servInner);
    const bool shored = in.aProp > 0;
    // With props, all factored load goes through the continuous coefficient. Unpropped, slab and
    // deck weight carry 1.2 with the simple-span 1/8 over the clear span.
    const double Mpos = shored ? sc.mPos * Wu * LnM * LnM
                               : sc.mPos * (1.2 * in.wAdd + 1.6 * WL) * LnM * LnM + 0.125 * 1.2 * (wSlab + wDeck) * LnM * LnM;
    const double Mneg = sc.mNeg * Wu * LnM * LnM;
    if (!shored) note("무지주 시공으로 보아 슬래브 자중은 경간부 wLx²/8 로, 그 뒤 하중만 연속보 계수로 더했습니다");
    const double sTop = in.sTop > 0 ? in.sTop : P;
    const double dTop = in.H - in.Ct - in.D3 - in.D5 / 2;
    // A truss takes the lesser of the deck and site-bar strengths for the top steel.
    const double fyTop = in.truss ? std::min(in.fyd, in.fy1) : in.fy1;
    // Half the 0.002bH minimum goes to each face; H = 150 gives 150 mm²/m.
    const double AsMinHalf = 0.002 * b * in.H / 2;
    const double asTopReqRaw = rcAs(Mneg, b, dTop, in.fck, fyTop, kPhiB);
    // An infinite requirement stays infinite here, so the ST or SB check gets ratio 99.
    const double AsTopReq = std::max(asTopReqRaw, AsMinHalf);
    const double linkTop = barA(in.D5) * 1000 / sTop;
    const double AsTopProv = linkTop + (pos(in.Drt) && pos(in.sRt) ? barA(in.Drt) * 1000 / in.sRt : 0) + in.asAddTop;
    const double dBot = in.truss ? in.H - in.Cb - in.D2 / 2 : in.H - in.Cb - in.Db / 2;
    const double fyBot = in.truss ? in.fyd : in.fy1;
    const double asBotReqRaw = rcAs(Mpos, b, dBot, in.fck, fyBot, kPhiB);
    const double AsBotReq = std::max(asBotReqRaw, AsMinHalf);
    // Truss: the bottom chord area times the trusses per metre. Form deck: the rib bars times the
    // bars per rib times the ribs per metre.
    const double chordBot = in.truss ? ts.a2 * nRib : barA(in.Db) * in.nb * nRib;
    const double AsBotProv = chordBot + (pos(in.Drb) && pos(in.sRb) ? barA(in.Drb) * 1000 / in.sRb : 0) + in.asAddBot;
    if (!std::isfinite(asTopReqRaw)) note("지점부 부모멘트에 대해 슬래브 두께가 모자랍니다. 두께를 키우십시오");
    if (!std::isfinite(asBotReqRaw)) note("경간부 정모멘트에 대해 슬래브 두께가 모자랍니다. 두께를 키우십시오");
    if (!std::isfinite(asTopReqRaw) && !std::isfinite(asBotReqRaw)) note("단면이 모멘트를 못 받습니다. 두께 또는 강도를 올리십시오");
    if (std::min(dTop, dBot) < 50) note("유효깊이가 50 mm 미만입니다. 피복과 철근 배치를 확인하십시오");
    if (linkTop < AsMinHalf) note("상부 연결근이 수축·온도철근 최소량(0.002bH/2)에 못 미칩니다. 보강근을 두거나 간격을 줄이십시오");

    // Distribution steel across the span.
    const double sLimit = std::min(5 * in.H, 450.0);
    const double AsDistReq = 0.002 * b * in.H;
    // Example: D3 = 10 (71.33 mm²) and H = 150 give AsDistReq = 300 and a spacing of 237.8 mm,
    // under both caps.
    const double sDistReq = std::min({barA(in.D3) * 1000 / AsDistReq, 5 * in.H, 450.0});
    const double sDist = in.sDist > 0 ? in.sDist : sDistReq;
    // Bottom distribution bars and bottom link bars also count towards the provided distribution
    // steel.
    const double AsDistProv = barA(in.D3) * 1000 / sDist + (pos(in.Ddb) && pos(in.sDb) ? barA(in.Ddb) * 1000 / in.sDb : 0) +
                              (pos(in.Dlb) && pos(in.sLb) ? barA(in.Dlb) * 1000 / in.sLb : 0);
    if (sDist > sLimit + 1e-9) note("상부 배력근 간격이 상한 MIN(5H, 450) = " + fmt(sLimit, 0) + " mm 를 넘습니다");
    if (pos(in.Ddb) && in.sDb > sLimit + 1e-9) note("하부 배력근 간격이 상한 MIN(5H, 450) = " + fmt(sLimit, 0) + " mm 를 넘습니다");
    if (pos(in.Dlb) && in.sLb > sLimit + 1e-9)
        note("하부 연결근 간격이 수축·온도철근 상한 MIN(5H, 450) = " + fmt(sLimit, 0) + " mm 를 넘습니다. 덧댄 양으로만 보았습니다");

    // Development of the top bars.
    const DevLen dev = devLen(in.D5, fyTop, in.fck, std::min(in.Ct + in.D3 + in.D5 / 2, sTop / 2), in.Ktr);

    // Shear.
    const double dV = std::min(dTop, dBot);
    // √fck/6 · b · d is in N for the metre strip; dividing by 1000 gives kN/m.
    const double phiVc = kPhiV * std::sqrt(in.fck) / 6 * b * dV / 1000;  // kN
    // The shear coefficient is at least the simple-span 0.5.
    const double VuS = std::max(sc.v, 0.5) * Wu * LnM;

    // Deflection on one pitch width.
    const double Pw = P;
    const double fr = 0.63 * std::sqrt(in.fck);
    // df is 4 up to 40 MPa and 6 from 60 MPa, and linear in between; fck = 50 gives 5.
    const double df = in.fck <= 40 ? 4 : in.fck >= 60 ? 6 : 4 + (in.fck - 40) / 10;
    const double Ec = 0.077 * std::pow(in.mc, 1.5) * std::cbrt(in.fck + df);
    const double n = kEs / Ec;
    // Steel per metre is scaled to one pitch width, so the section is one pitch wide.
    const double As = AsBotProv * Pw / 1000, Asc = AsTopProv * Pw / 1000;
    const double dp = in.Ct + in.D3 + in.D5 / 2;
    const double Bq = Pw / (n * As), rr = (n - 1) * Asc / (n * As);
    // The cracked neutral-axis depth of a doubly reinforced section comes from the quadratic with
    // Bq = b/(nAs) and the compression-steel term rr.
    const double kd = (std::sqrt(2 * dBot * Bq * (1 + rr * dp / dBot) + (1 + rr) * (1 + rr)) - (1 + rr)) / Bq;
    const double Icr = Pw * kd * kd * kd / 3 + n * As * (dBot - kd) * (dBot - kd) + (n - 1) * Asc * (kd - dp) * (kd - dp);
    const double Ig = Pw * in.H * in.H * in.H / 12;
    const double Mcr = fr * Ig / (in.H / 2);  // N·mm
    // The section is uncracked up to Mcr. Beyond it, the cube of Mcr/M blends Ig towards Icr,
    // never above Ig.
    auto Ie = [&](double M) {
        if (M <= Mcr) return Ig;
        const double k = std::pow(Mcr / M, 3);
        return std::min(Ig, k * Ig + (1 - k) * Icr);
    };
    // One span (mPos = 1/8) gives Kc = 1. Two spans (mPos ≈ 0.0703) give about 0.844. The floor is
    // 0.5.
    const double Kc = std::max(0.5, 1.2 - 0.2 * (0.125 / sc.mPos));
    // The midspan deflection comes from the moment, and zero or negative moment gives zero.
    auto defl = [&](double M) { return M > 0 ? Kc * 5.0 / 48 * M * Lnx * Lnx / (Ec * Ie(M)) : 0.0; };
    // kN/m² times a pitch width in m and a span² in m² gives kN·m; ×1e6 gives N·mm.
    const double perPw = Pw / 1000 * LnM * LnM * 1e6;  // kN/m² × coefficient → N·mm on one pitch
    const double MD = sc.mPos * WD * perPw, ML = sc.mPos * WL * perPw;
    const double Msus = MD + in.Kd / 100 * ML;
    const double dD = defl(MD), dDL = defl(MD + ML), dSus = defl(Msus);
    // Taking the difference of two Ie-based deflections lets the cracking under added live load
    // count.
    const double dLive = std::max(0.0, dDL - dD);
    const double rhoC = Asc / (Pw * dBot);
    // The long-term multiplier is ξ/(1 + 50ρ′), where ρ′ is the top steel over pitch width times
    // bottom depth.
    const double lamD = in.xi / (1 + 50 * rhoC);
    const double dLong = lamD * dSus + dLive;

    // Natural frequency of the simply supported strip: I per metre in mm⁴ taken to m⁴, Ec in Pa,
    // mass per area in kg/m², span in m.
    const double Ifreq = 1000 * hc * hc * hc / 12;
    // Dead load plus the Kb share of live load, converted from kN to N and divided by g, gives
    // mass in kg/m².
    const double mass = (WD + in.Kb / 100 * WL) * 1000 / kGravity;
    const double freq = 1 / (2 * kPi) * (kPi * kPi / (in.L * in.L)) * std::sqrt(Ec * 1e6 * Ifreq * 1e-12 / mass);

    checks.push_back(check("ST", "사용시", "상부철근", AsTopReq, AsTopProv, "mm²/m"));
    checks.push_back(check("SB", "사용시", "하부철근", AsBotReq, AsBotProv, "mm²/m"));
    checks.push_back(check("SD", "사용시", "배력근", AsDistReq, AsDistProv, "mm²/m"));
    checks.push_back(check("SS", "사용시", "전단", VuS, phiVc, "kN/m"));
    checks.push_back(check("DI", "사용시", "즉시처짐", dLive, Lnx / in.dShortN, "mm"));
    checks.push_back(check("DL", "사용시", "장기처짐", dLong, Lnx / in.dLongN, "mm"));
    if (in.fLim > 0) {
        // The target is passed as demand and the frequency as capacity, so meeting the target
        // gives a ratio ≤ 1. As a ref check, it never fails the design or governs.
        checks.push_back(check("VB", "사용시", "고유진동수", in.fLim, freq, "Hz", true));
        if (freq < in.fLim)
            note("고유진동수 " + fmt(freq, 1) + " Hz 가 목표 " + fmt(in.fLim, 1) + " Hz 에 못 미칩니다. 진동 사용성은 별도 검토가 필요합니다");
    }
    if (Lmm / in.H > 30) note("경간/두께 비가 30 을 넘습니다. 처짐 지배 여부를 확인하십시오");

    // CD is always pushed and never ref, so gov ends ≥ 0 and the lookup at r["gov"] is in range.
    int gov = -1;
    bool ok = true;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (checks[i]["ref"].get<bool>()) continue;
        ok = ok && checks[i]["ok"].get<bool>();
        if (gov < 0 || checks[i]["ratio"].get<double>() > checks[static_cast<std::size_t>(gov)]["ratio"].get<double>()) gov = static_cast<int>(i);
    }

    // Example: n2 = 2, D2 = 8, P = 200 gives "2-φ8@200".
    const std::string bottomName = in.truss ? fmt(in.n2, 0) + "-φ" + fmt(in.D2, 0) + "@" + fmt(P, 0)
                                            : fmt(in.nb, 0) + "-D" + fmt(in.Db, 0) + "@" + fmt(P, 0);
    // Writes "-" when the bar or its spacing is absent.
    auto at = [](double D, double s) { return pos(D) && pos(s) ? barName(D) + "@" + fmt(s, 0) : std::string("-"); };
    Json sched = {{"SLAB", in.name},
                  {"fck", fmt(in.fck, 0)},
                  {"fy", in.truss ? fmt(in.fyd, 0) + " / " + fmt(in.fy1, 0) : fmt(in.fy1, 0)},
                  {"THK", fmt(in.H, 0)},
                  {"kind", in.truss ? "철근트러스" : "폼데크"},
                  {"cover", fmt(in.Ct, 0) + " / " + fmt(in.Cb, 0)},
                  {"topChord", in.truss ? fmt(in.n1, 0) + "-" + wireName(in.D1) + "@" + fmt(P, 0) : std::string("-")},
                  {"topLink", at(in.D5, sTop)},
                  {"topAdd", at(in.Drt, in.sRt)},
                  {"topDist", at(in.D3, sDist)},
                  {"botChord", bottomName},
                  {"botLink", at(in.Dlb, in.sLb)},
                  {"botAdd", at(in.Drb, in.sRb)},
                  {"botDist", at(in.Ddb, in.sDb)},
                  {"LATTICE", in.truss ? "φ" + fmt(in.D4, 0) + "@" + fmt(in.PL, 0) : std::string("-")},
                  {"CAMBER", camber > 0 ? fmt(camber, 1) + " mm" : std::string("-")},
                  {"SUPPORT", shored ? "@" + fmt(in.aProp, 0) + " mm" : std::string("미사용")}};

    Json r;
    r["in"] = {{"name", in.name}, {"kind", in.truss ? "truss" : "form"}, {"fck", in.fck}, {"fy1", in.fy1}, {"fyd", in.fyd},
               {"H", in.H}, {"L", in.L}, {"bw", in.bw}, {"P", P}, {"consSpan", in.consSpan}, {"servSpan", in.servSpan},
               {"servInner", in.servInner}, {"shored", shored}};
    r["loads"] = {{"hc", hc}, {"wSlab", wSlab}, {"wDeck", wDeck}, {"wImp", wImp}, {"wConsS", in.wConsS}, {"wConsD", in.wConsD},
                  {"W1", W1}, {"W2", W2}, {"WD", WD}, {"WL", WL}, {"Wu", Wu}};
    r["geo"] = {{"Lx", Lx}, {"Lnx", Lnx}, {"nRib", nRib}, {"dTop", dTop}, {"dBot", dBot}, {"dp", dp}};
    r["deck"] = deckJ;
    r["cons"] = cons;
    r["cfS"] = {{"mPos", sc.mPos}, {"mNeg", sc.mNeg}, {"v", sc.v}, {"delta", sc.delta}, {"reaction", sc.reaction}};
    r["serv"] = {{"Mpos", Mpos}, {"Mneg", Mneg}, {"fyTop", fyTop}, {"fyBot", fyBot},
                 {"AsTopReq", jsonNumber(AsTopReq)}, {"AsTopProv", AsTopProv}, {"AsBotReq", jsonNumber(AsBotReq)},
                 {"AsBotProv", AsBotProv}, {"AsMinHalf", AsMinHalf}, {"linkTop", linkTop}, {"sTop", sTop},
                 {"AsDistReq", AsDistReq}, {"sDistReq", sDistReq}, {"sDist", sDist}, {"AsDistProv", AsDistProv},
                 {"sLimit", sLimit}, {"dev", {{"c", dev.c}, {"ratio", dev.ratio}, {"ldRaw", dev.ldRaw}, {"ld", dev.ld}, {"lap", dev.lap}}},
                 {"dV", dV}, {"phiVc", phiVc}, {"Vu", VuS},
                 {"fr", fr}, {"Ec", Ec}, {"n", n}, {"kd", kd}, {"Icr", Icr}, {"Ig", Ig}, {"Mcr", Mcr / 1e6}, {"K", Kc},
                 {"MD", MD / 1e6}, {"ML", ML / 1e6}, {"Msus", Msus / 1e6}, {"IeDL", Ie(MD + ML)},
                 {"dD", dD}, {"dDL", dDL}, {"dSus", dSus}, {"dLive", dLive}, {"lamD", lamD}, {"dLong", dLong},
                 {"freq", freq}, {"mass", mass}, {"Ifreq", Ifreq},
                 {"topName", barName(in.D5) + "@" + fmt(sTop, 0)}, {"botName", bottomName}};
    r["schedule"] = sched;
    r["checks"] = checks;
    r["gov"] = checks[static_cast<std::size_t>(gov)];
    r["ok"] = ok;
    out.r = std::move(r);
    out.ok = ok;
    // status is ok whenever a result exists; pass or fail is carried separately by ok.
    out.status = Status::ok;
    return out;
}

}  // namespace kesto::deck
