/*
 * Runs the punching-shear design of a column on a slab or footing under KDS or either ACI edition.
 * design validates the input, derives effective depths and free-edge distances, builds the
 * critical perimeter with critSection, and can subtract the soil reaction inside it using pressure
 * and integ. It then moves the shear to the perimeter centroid and forms vu with the
 * eccentric-shear model. Next it finds the concrete strength, adds shear reinforcement, checks the
 * perimeter beyond the reinforcement with outerSection and sizes flexural-transfer steel with
 * flex. Figures go into PunchResult.data and checks into its checks list, and the governing check
 * is chosen last. Lengths are in mm except footing plan sizes in m; forces are in kN and kN·m,
 * stresses in N/mm².
 */
#include "modules/punch/engine/punchengine.h"

#include <algorithm>
#include <cmath>

#include "base/concrete.h"
#include "base/numfmt.h"

namespace kesto::punch {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Rejects NaN, infinities, zero and negatives, so an empty or non-numeric input fails the same
// way.
bool pos(double v) { return std::isfinite(v) && v > 0; }
}  // namespace

const char* codeName(Code c) { return c == Code::kds ? "kds" : c == Code::aci ? "aci" : "aci14"; }
// Keyed by the number of cut sides: none gives 40, one gives 30, two or more give 20. alphaK gives
// 1.0, 1.33 and 2.0 in the same way.
double alphaS(int cut) { return cut <= 0 ? 40 : cut == 1 ? 30 : 20; }
double alphaK(int cut) { return cut <= 0 ? 1.0 : cut == 1 ? 1.33 : 2.0; }
// Upper limit on the stirrup or stud yield strength: 400 for KDS, 420 for both ACI editions.
double fytMax(Code c) { return c == Code::kds ? 400 : 420; }

double Leg::length() const { return std::hypot(x2 - x1, y2 - y1); }

Json CritSection::toJson() const {
    Json l = Json::array();
    for (const auto& g : legs) l.push_back({{"alongX", g.alongX}, {"x1", g.x1}, {"y1", g.y1}, {"x2", g.x2}, {"y2", g.y2}});
    return {{"xL", xL},   {"xR", xR},   {"yB", yB},       {"yT", yT},       {"cutXm", cutXm}, {"cutXp", cutXp},
            {"cutYm", cutYm}, {"cutYp", cutYp}, {"legs", l},    {"bx", bx},       {"by", by},       {"bo", bo},
            {"Ac", Ac},   {"xc", xc},   {"yc", yc},       {"Jx", Jx},       {"Jy", Jy},       {"cxMax", cxMax},
            {"cyMax", cyMax}, {"cuts", cuts}, {"pos", pos}};
}

// Places the critical perimeter d/2 from each column face, in column-centred coordinates. A side
// whose free-edge distance is under d/2 moves to that edge and its leg is dropped. Example: cx =
// cy = 500, d = 200, e.xm = 50 and the others above 100 give xL = −300, xR = 350 and yB = −350, yT
// = 350. The three legs of 700, 650 and 650 give bo = 2000, xc = 138.75 and yc = 0, with one cut,
// so an edge position.
CritSection critSection(double cx, double cy, double d, const Edges& e) {
    CritSection s;
    const double h = d / 2;
    s.cutXm = e.xm < h;
    s.cutXp = e.xp < h;
    s.cutYm = e.ym < h;
    s.cutYp = e.yp < h;
    s.xL = -cx / 2 - (s.cutXm ? e.xm : h);
    s.xR = cx / 2 + (s.cutXp ? e.xp : h);
    s.yB = -cy / 2 - (s.cutYm ? e.ym : h);
    s.yT = cy / 2 + (s.cutYp ? e.yp : h);
    s.bx = s.xR - s.xL;
    s.by = s.yT - s.yB;
    if (!s.cutXm) s.legs.push_back({false, s.xL, s.yB, s.xL, s.yT});
    if (!s.cutXp) s.legs.push_back({false, s.xR, s.yB, s.xR, s.yT});
    if (!s.cutYm) s.legs.push_back({true, s.xL, s.yB, s.xR, s.yB});
    if (!s.cutYp) s.legs.push_back({true, s.xL, s.yT, s.xR, s.yT});
    s.cuts = s.cutXm + s.cutXp + s.cutYm + s.cutYp;
    s.pos = s.cuts == 0 ? "내부" : s.cuts == 1 ? "단부" : "모서리";
    double sx = 0, sy = 0;
    for (const auto& g : s.legs) {
        const double L = g.length();
        s.bo += L;
        sx += L * (g.x1 + g.x2) / 2;
        sy += L * (g.y1 + g.y2) / 2;
    }
    // With all four sides cut there are no legs. The section returns before ok is set true, and
    // design stops with a warning.
    if (s.legs.empty() || !(s.bo > 0)) return s;
    s.xc = sx / s.bo;
    s.yc = sy / s.bo;
    s.Ac = s.bo * d;
    for (const auto& g : s.legs) {
        const double L = g.length();
        const double ex = (g.x1 + g.x2) / 2 - s.xc, ey = (g.y1 + g.y2) / 2 - s.yc;
        // Jx gathers the spread in x and is paired with cxMax and the moment about y; Jy does the
        // same in y. A leg lying along the spread axis adds its own d·L³/12 + L·d³/12 plus the
        // parallel-axis term, while a leg across it adds only L·d·e².
        const double own = d * L * L * L / 12 + L * d * d * d / 12;
        if (g.alongX) {
            s.Jx += own + L * d * ex * ex;
            s.Jy += L * d * ey * ey;
        } else {
            s.Jy += own + L * d * ey * ey;
            s.Jx += L * d * ex * ex;
        }
    }
    // Farthest perimeter distance from the centroid on each axis, where the moment stress peaks.
    // In the example above, cxMax = 138.75 + 300 = 438.75, on the cut side.
    s.cxMax = std::max(s.xR - s.xc, s.xc - s.xL);
    s.cyMax = std::max(s.yT - s.yc, s.yc - s.yB);
    s.ok = true;
    return s;
}

// Linear soil pressure q = q0 + kx·x + ky·y under a footing centred at the origin; P in kN and
// plan sizes in m give kN/m². My shifts the resultant along x and Mx along y. A resultant outside
// the rhombic kern is flagged, and no field is returned. Example: P = 1000, Lx = Ly = 2, My = 100,
// Mx = 0 give ex = 0.1, so 0.05 ≤ 1/6. Then q0 = 250 and kx = 1200/16 = 75, so the edges carry 325
// and 175.
Pressure pressure(double P, double Mx, double My, double Lx, double Ly) {
    Pressure p;
    if (!(P > 0) || !pos(Lx) || !pos(Ly)) return p;
    const double ex = My / P, ey = Mx / P;
    if (std::abs(ex) / Lx + std::abs(ey) / Ly > 1.0 / 6.0 + 1e-9) {
        p.outsideKern = true;
        return p;
    }
    p.q0 = P / (Lx * Ly);
    p.kx = 12 * My / (Ly * Lx * Lx * Lx);
    p.ky = 12 * Mx / (Lx * Ly * Ly * Ly);
    p.ok = true;
    return p;
}

// Integrates the pressure over the rectangle [x1,x2]×[y1,y2], taking moments about (xr, yr). For a
// linear field the resultant is the value at the rectangle's centre times its area. An empty or
// inverted rectangle, or a pressure that was not ok, returns the default result.
Integ integ(const Pressure& p, double x1, double x2, double y1, double y2, double xr, double yr) {
    Integ r;
    if (!p.ok || x2 <= x1 || y2 <= y1) return r;
    const double A = (x2 - x1) * (y2 - y1);
    const double xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
    r.R = (p.q0 + p.kx * xm + p.ky * ym) * A;
    // ∫q·(x − xr) = R·(xm − xr) + kx·∫(x − xm)² dA, exact for the linear field.
    r.My = r.R * (xm - xr) + p.kx * A * (x2 - x1) * (x2 - x1) / 12;
    r.Mx = r.R * (ym - yr) + p.ky * A * (y2 - y1) * (y2 - y1) / 12;
    return r;
}

// Length of the perimeter at distance r from the column faces that lies inside the slab or footing
// bounds set by the edge distances. Each straight side is cut into 240 pieces, and each corner
// into a 240-piece chamfer or 120 arc chords. A piece counts when its midpoint is inside. Example:
// a 400 mm square column with r = 300 and distant edges gives 1600 + 2π·300 ≈ 3485 mm rounded, or
// 1600 + 1200√2 ≈ 3297 mm chamfered.
double outerSection(double cx, double cy, double r, const Edges& e, bool round) {
    const double X1 = -cx / 2 - e.xm, X2 = cx / 2 + e.xp, Y1 = -cy / 2 - e.ym, Y2 = cy / 2 + e.yp;
    auto inside = [&](double x, double y) { return x >= X1 - 1e-9 && x <= X2 + 1e-9 && y >= Y1 - 1e-9 && y <= Y2 + 1e-9; };
    double len = 0;
    auto seg = [&](double ax, double ay, double bx, double by, int n) {
        for (int i = 0; i < n; ++i) {
            const double t0 = static_cast<double>(i) / n, t1 = static_cast<double>(i + 1) / n;
            const double x0 = ax + (bx - ax) * t0, y0 = ay + (by - ay) * t0, x1 = ax + (bx - ax) * t1, y1 = ay + (by - ay) * t1;
            if (inside((x0 + x1) / 2, (y0 + y1) / 2)) len += std::hypot(x1 - x0, y1 - y0);
        }
    };
    const double hx = cx / 2, hy = cy / 2;
    // The four straight sides, along the column faces.
    seg(-hx, -hy - r, hx, -hy - r, 240);
    seg(hx + r, -hy, hx + r, hy, 240);
    seg(hx, hy + r, -hx, hy + r, 240);
    seg(-hx - r, hy, -hx - r, -hy, 240);
    // The corners.
    const double sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    for (int k = 0; k < 4; ++k) {
        const double ox = sx[k] * hx, oy = sy[k] * hy;
        if (!round) {
            seg(ox + sx[k] * r, oy, ox, oy + sy[k] * r, 240);
        } else {
            const int n = 120;
            // a0 points along the corner's x side and a1 along its y side. da is wrapped into −π
            // to π so the arc takes the quarter turn. For sx = sy = −1, a0 = π and a1 = −π/2; da =
            // −3π/2 becomes π/2, so the arc runs from π to 3π/2.
            const double a0 = std::atan2(0.0, sx[k]), a1 = std::atan2(sy[k], 0.0);
            double da = a1 - a0;
            if (da > kPi) da -= 2 * kPi;
            if (da < -kPi) da += 2 * kPi;
            for (int i = 0; i < n; ++i) {
                const double t0 = a0 + da * i / n, t1 = a0 + da * (i + 1) / n;
                const double x0 = ox + r * std::cos(t0), y0 = oy + r * std::sin(t0), x1 = ox + r * std::cos(t1), y1 = oy + r * std::sin(t1);
                if (inside((x0 + x1) / 2, (y0 + y1) / 2)) len += std::hypot(x1 - x0, y1 - y0);
            }
        }
    }
    return len;
}

Json Flex::toJson() const {
    return {{"ok", ok},         {"b", b},           {"d", d},       {"Muf", Muf},   {"a", jsonNumber(a)}, {"AsReq", jsonNumber(AsReq)},
            {"AsMin", AsMin},   {"AsUse", jsonNumber(AsUse)}, {"minGoverns", minGoverns}, {"nReq", nReq}, {"sReq", sReq},
            {"nProv", nProv},   {"AsProv", AsProv}};
}

// Sizes tension steel for a moment over width b. |Mu| in kN·m becomes Mn in N·mm divided by φ, and
// the block depth a solves Mn = η·0.85·fck·b·a·(d − a/2), giving a = d − √(disc). A negative disc
// means tension steel alone cannot carry the moment, so ok is false and the steel figures are NaN.
// AsMin is 0.002·b·h.
Flex flex(double Mu, double b, double d, double h, double fck, double fy, double phi, double Ab, double s) {
    Flex f;
    f.b = b;
    f.d = d;
    f.Muf = std::abs(Mu);
    const double eta = concrete::stressBlock(fck).eta;
    const double Mn = f.Muf * 1e6 / phi;
    const double disc = d * d - 2 * Mn / (eta * 0.85 * fck * b);
    f.AsMin = 0.002 * b * h;
    if (disc < 0) {
        f.ok = false;
        f.a = NAN;
        f.AsReq = NAN;
        f.AsUse = NAN;
    } else {
        f.a = d - std::sqrt(disc);
        f.AsReq = eta * 0.85 * fck * b * f.a / fy;
        f.AsUse = std::max(f.AsReq, f.AsMin);
        f.minGoverns = f.AsMin >= f.AsReq;
        // At least two bars; the 1e-9 stops an exact multiple from rounding up. Example: AsUse =
        // 1200 and Ab = 387 give 3.1, so 4 bars at 1500/3 = 500 mm over b = 1500.
        f.nReq = std::max(2, static_cast<int>(std::ceil(f.AsUse / Ab - 1e-9)));
        f.sReq = b / (f.nReq - 1);
    }
    if (s > 0) {
        // Bars at spacing s across b, both ends included: b = 1500 and s = 200 give 8.
        f.nProv = static_cast<int>(std::floor(b / s + 1e-9)) + 1;
        f.AsProv = f.nProv * Ab;
    }
    return f;
}

Json KdsVc::toJson() const {
    return {{"ks", ks}, {"kbo", kbo}, {"fte", fte}, {"fcc", fcc}, {"cot", cot}, {"cu", cu}, {"vc", vc}, {"vnMax", vnMax}, {"rho", rho}};
}

KdsVc vcKds(double fck, double lambda, double d, double bo, double aK, double rho) {
    KdsVc k;
    k.rho = rho;
    k.ks = std::clamp(std::pow(300.0 / d, 0.25), 0.75, 1.1);
    k.kbo = std::min(1.25, 4 / std::sqrt(aK * bo / d));
    k.fte = 0.2 * std::sqrt(fck);
    k.fcc = 2.0 / 3.0 * fck;
    k.cot = std::sqrt(k.fte * (k.fte + k.fcc)) / k.fte;
    const double x = rho / fck;
    k.cu = d * (25 * std::sqrt(x) - 300 * x);
    k.vc = lambda * k.ks * k.kbo * k.fte * k.cot * k.cu / d;
    k.vnMax = 0.58 * fck * k.cu / d;
    return k;
}

Json PunchCheck::toJson() const {
    return {{"id", id},     {"grp", grp}, {"name", name}, {"demand", jsonNumber(demand)}, {"cap", jsonNumber(cap)}, {"unit", unit},
            {"ratio", jsonNumber(ratio)}, {"ok", ok}, {"ref", ref}, {"sub", sub}};
}

namespace {
// The ratio is demand over capacity. A non-finite or non-positive capacity, or a non-finite
// demand, gives 99, which fails; ok allows 1e-9 above 1.
PunchCheck makeCheck(std::string id, std::string grp, std::string name, double demand, double cap, std::string unit,
                     std::string sub, bool ref = false) {
    PunchCheck c{std::move(id), std::move(grp), std::move(name), demand, cap, std::move(unit), 0, false, ref, std::move(sub)};
    c.ratio = std::isfinite(cap) && cap > 0 && std::isfinite(demand) ? demand / cap : 99.0;
    c.ok = c.ratio <= 1 + 1e-9;
    return c;
}
}  // namespace

// Input failures carry only the warnings. Otherwise data keys are copied first, so the checks,
// gov, ok and ratio written after them win over same-named data entries. With no governing check,
// gov is null and ratio is 0.
Json PunchResult::toJson() const {
    Json j{{"status", std::string(statusName(status))}};
    if (status == Status::input) {
        Json w = Json::array();
        for (const auto& x : warnings) w.push_back({{"key", x.key}, {"text", x.message}});
        j["warnings"] = w;
        return j;
    }
    j["notes"] = notes;
    j["infos"] = infos;
    for (const auto& [k, v] : data.items()) j[k] = v;
    Json c = Json::array();
    for (const auto& x : checks) c.push_back(x.toJson());
    j["checks"] = c;
    j["gov"] = gov >= 0 ? checks[static_cast<std::size_t>(gov)].toJson() : Json();
    j["ok"] = ok;
    j["ratio"] = gov >= 0 ? jsonNumber(checks[static_cast<std::size_t>(gov)].ratio) : Json(0.0);
    return j;
}

PunchResult design(const PunchInput& in) {
    PunchResult r;
    // Any warning stops the design at the next return. Notes and infos skip duplicate texts, so a
    // repeated condition prints once.
    auto warn = [&](const char* key, const char* text) { r.warnings.push_back({key, text}); };
    auto note = [&](const std::string& t) {
        if (std::find(r.notes.begin(), r.notes.end(), t) == r.notes.end()) r.notes.push_back(t);
    };
    auto info = [&](const std::string& t) {
        if (std::find(r.infos.begin(), r.infos.end(), t) == r.infos.end()) r.infos.push_back(t);
    };
    // A footing with no finite extent in X or Y is a mat. It also skips the plan-size warning and
    // edge distances on that axis.
    const bool mat = in.footing && (in.infX || in.infY);
    const bool hasSr = in.sr.kind == "stirrup" || in.sr.kind == "stud";
    const bool stud = in.sr.kind == "stud";
    const bool aci = in.code != Code::kds;

    if (!pos(in.h)) warn("h", "두께 h 비어 있음");
    if (!pos(in.cover)) warn("cover", "피복 비어 있음");
    if (!in.circ && !pos(in.cx)) warn("cx", "기둥 Cx 비어 있음");
    if (!in.circ && !pos(in.cy)) warn("cy", "기둥 Cy 비어 있음");
    if (in.circ && !pos(in.D)) warn("D", "기둥 지름 비어 있음");
    if (!pos(in.Pu)) warn("Pu", "축력 Pu 비어 있음");
    if (in.footing && !in.infX && !pos(in.Lx)) warn("Lx", "기초 Lx 비어 있음");
    if (in.footing && !in.infY && !pos(in.Ly)) warn("Ly", "기초 Ly 비어 있음");
    // Main-bar spacing is needed unless trReq is set under an ACI code. KDS needs it in every case
    // because ρ is derived from it.
    const bool needSpacing = !in.trReq || in.code == Code::kds;
    if (needSpacing && !pos(in.sMy)) warn("sMy", "Y-DIR 주근 간격 비어 있음");
    if (needSpacing && !pos(in.sMx)) warn("sMx", "X-DIR 주근 간격 비어 있음");
    if (hasSr && !pos(in.sr.s)) warn("srS", "보강근 간격 s 비어 있음");
    // The key names whichever count is short, checking nFx first.
    if (hasSr && (in.sr.nFx < 1 || in.sr.nFy < 1)) warn(in.sr.nFx < 1 ? "nFx" : "nFy", "LEG 수 비어 있음");
    // Gives one warning, keyed to Mux, for any non-finite moment, offset or edge distance.
    for (double v : {in.Mux, in.Muy, in.ex, in.ey, in.aXm, in.aXp, in.aYm, in.aYp})
        if (!std::isfinite(v)) {
            warn("Mux", "모멘트 · 편심 · 연단거리에 숫자가 아닌 값이 있습니다");
            break;
        }
    if (!pos(in.fck)) warn("fck", "콘크리트 강도 fck 비어 있음");
    if (!pos(in.fy)) warn("fy", "철근 항복강도 fy 비어 있음");
    if (!(in.phiF >= 0.5 && in.phiF <= 1)) warn("phiF", "φ 휨은 0.5 ~ 1 사이로 입력");
    if (!(in.phiV >= 0.5 && in.phiV <= 1)) warn("phiV", "φ 전단은 0.5 ~ 1 사이로 입력");
    // An interior slab column needs no edge check, and an edge slab needs non-negative distances.
    // A footing's edges are derived and checked further down.
    if (!in.edge && !in.footing) {
    } else if (!in.footing) {
        for (double v : {in.aXm, in.aXp, in.aYm, in.aYp})
            if (v < 0) {
                warn("aXm", "연단거리는 0 이상으로 입력");
                break;
            }
    }
    if (hasSr && (in.sr.rows < 1 || in.sr.s0 < 0 || !pos(in.sr.fyt))) warn("rows", "보강 열 수 · 첫 열 간격 · fyt 를 확인");
    const auto bX = concrete::bar(in.mainBar), bY = concrete::bar(in.barY), bS = concrete::bar(in.sr.bar);
    if (!bX) warn("mainBar", "X-DIR 주근을 선택");
    if (!bY) warn("barY", "Y-DIR 주근을 선택");
    if (hasSr && !bS) warn("srBar", "보강근 지름을 선택");
    // Returns here with the warnings alone; status becomes ok only at the end.
    if (!r.warnings.empty()) return r;

    // ---- depths
    const double cx = in.circ ? std::sqrt(kPi / 4) * in.D : in.cx, cy = in.circ ? std::sqrt(kPi / 4) * in.D : in.cy;
    const double dbX = bX->db, dbY = bY->db;
    // outer = x or y forces the outer layer; otherwise the larger bar is taken as outer, with X on
    // a tie. d is the mean of dOut and dIn. With h = 650, cover = 75 and both bars 22 mm, d = 650
    // − 75 − 16.5 − 5.5 = 553.
    const bool xOuter = in.outer == "x" || (in.outer != "y" && dbX >= dbY);
    const double dbO = xOuter ? dbX : dbY, dbI = xOuter ? dbY : dbX;
    const double d = in.h - in.cover - 0.75 * dbO - 0.25 * dbI;
    const double dOut = in.h - in.cover - dbO / 2, dIn = in.h - in.cover - dbO - dbI / 2;
    double dMx, dMy;  // Mux by the Y-DIR bars, Muy by the X-DIR bars
    // In auto mode each direction's bars are taken as the inner layer, which gives the smaller
    // depth to both moments.
    if (in.outer == "auto") {
        dMx = in.h - in.cover - dbX - dbY / 2;
        dMy = in.h - in.cover - dbY - dbX / 2;
    } else {
        dMx = xOuter ? dIn : dOut;
        dMy = xOuter ? dOut : dIn;
    }
    if (!(d > 0)) {
        warn("h", "유효깊이 d ≤ 0 · 두께 또는 피복 확인");
        return r;
    }

    // ---- edges
    Edges e;
    // Gives the footing's distance from each column face to its edge, with Lx in m (×500 is half
    // the width in mm) and the column shifted ex mm from the centre. Lx = 3.2, cx = 600 and ex =
    // 200 give xm = 1500 and xp = 1100. A negative value means the column overhangs and stops the
    // design.
    if (in.footing) {
        if (!in.infX) {
            e.xm = in.Lx * 500 + in.ex - cx / 2;
            e.xp = in.Lx * 500 - in.ex - cx / 2;
        }
        if (!in.infY) {
            e.ym = in.Ly * 500 + in.ey - cy / 2;
            e.yp = in.Ly * 500 - in.ey - cy / 2;
        }
        if (e.xm < 0 || e.xp < 0 || e.ym < 0 || e.yp < 0) {
            warn("ex", "기둥이 기초판 밖 · 기초 치수 또는 편심 확인");
            return r;
        }
    } else if (in.edge) {
        e = {in.aXm, in.aXp, in.aYm, in.aYp};
    }

    const CritSection cs = critSection(cx, cy, d, e);
    if (!cs.ok) {
        warn("aXm", "위험단면 없음 · 연단거리 확인");
        return r;
    }
    r.data["in"] = {{"name", in.name}, {"type", in.footing ? "footing" : "slab"}, {"code", codeName(in.code)}, {"fck", in.fck},
                    {"fy", in.fy}, {"h", in.h}, {"cover", in.cover}, {"cx", cx}, {"cy", cy}, {"circ", in.circ}, {"D", in.D},
                    {"d", d}, {"dOut", dOut}, {"dIn", dIn}, {"dMx", dMx}, {"dMy", dMy}, {"mat", mat},
                    {"edges", {{"xm", e.xm}, {"xp", e.xp}, {"ym", e.ym}, {"yp", e.yp}}}};
    r.data["cs"] = cs.toJson();
    r.data["pos"] = cs.pos;

    // ---- ground pressure deduction
    double Ve = in.Pu, MxE = in.Mux, MyE = in.Muy;
    Json pr = nullptr;
    if (in.footing) {
        if (mat) {
            info("매트 · 접지압 분포를 알 수 없어 지반반력 공제 안 함");
        } else if (in.deduct) {
            const double P = in.Pu, Mx = in.Mux + in.Pu * in.ey / 1000, My = in.Muy + in.Pu * in.ex / 1000;
            const Pressure p = pressure(P, Mx, My, in.Lx, in.Ly);
            if (p.outsideKern) {
                info("합력 편심이 핵 밖 · 지반반력 공제 안 함");
            } else if (!p.ok) {
                info("지압 산정 불가 · 지반반력 공제 안 함");
            } else {
                const double gx = (in.ex + cs.xc) / 1000, gy = (in.ey + cs.yc) / 1000;
                const Integ I = integ(p, (in.ex + cs.xL) / 1000, (in.ex + cs.xR) / 1000, (in.ey + cs.yB) / 1000,
                                      (in.ey + cs.yT) / 1000, gx, gy);
                Ve = in.Pu - I.R;
                MxE = in.Mux - I.Mx;
                MyE = in.Muy - I.My;
                pr = {{"q0", p.q0}, {"kx", p.kx}, {"ky", p.ky}, {"R", I.R}, {"Mx", I.Mx}, {"My", I.My}};
                info("위험단면 안 지반반력 " + fmt(I.R, 1) + " kN 공제 · 불균형모멘트도 같은 적분으로 감소");
            }
        }
    }
    r.data["pr"] = pr;
    r.data["ded"] = in.Pu - Ve;
    r.data["Ve"] = Ve;
    r.data["MxE"] = MxE;
    r.data["MyE"] = MyE;

    // ---- moments on the section
    const double eXc = cs.xc / 1000, eYc = cs.yc / 1000;
    double MxC, MyC;
    if (!in.signedMoments) {
        MxC = std::abs(MxE) + std::abs(Ve * eYc);
        MyC = std::abs(MyE) + std::abs(Ve * eXc);
    } else {
        MxC = MxE - Ve * eYc;
        MyC = MyE - Ve * eXc;
    }
    if (std::abs(cs.xc) > 1 || std::abs(cs.yc) > 1)
        info("위험단면 도심이 기둥 중심에서 X " + fmt(cs.xc, 1) + " · Y " + fmt(cs.yc, 1) + " mm · Vu·e 를 불균형모멘트에 반영");
    r.data["MxC"] = MxC;
    r.data["MyC"] = MyC;
    r.data["eXc"] = cs.xc;
    r.data["eYc"] = cs.yc;

    // ---- transfer factors and stresses
    const double gfx = 1 / (1 + 2.0 / 3.0 * std::sqrt(cs.by / cs.bx)), gfy = 1 / (1 + 2.0 / 3.0 * std::sqrt(cs.bx / cs.by));
    const double gvx = 1 - gfx, gvy = 1 - gfy;
    const double vP = Ve * 1000 / cs.Ac;
    const double vMx = cs.Jy > 0 ? std::abs(gvx * MxC * 1e6) * cs.cyMax / cs.Jy : 0;
    const double vMy = cs.Jx > 0 ? std::abs(gvy * MyC * 1e6) * cs.cxMax / cs.Jx : 0;
    const double vu = vP + vMx + vMy;
    r.data["gfx"] = gfx;
    r.data["gfy"] = gfy;
    r.data["gvx"] = gvx;
    r.data["gvy"] = gvy;
    r.data["vP"] = vP;
    r.data["vMx"] = vMx;
    r.data["vMy"] = vMy;
    r.data["vu"] = vu;

    // ---- concrete without reinforcement
    const double sq = std::sqrt(in.fck);
    // βc is the column's long-to-short side ratio, which is 1 for a circle.
    const double betaC = std::max(cx, cy) / std::min(cx, cy);
    const double aS = alphaS(cs.cuts);
    const double lam = in.lambda;
    double sqf = sq, lamS = 1, vcPlain = 0, vnMaxPlain = INFINITY;
    std::string govPlain;
    Json vcs = Json::object();
    KdsVc kd;
    // Only Code::aci caps √fck at kSqfMax and applies λs = √(2/(1 + 0.004d)) ≤ 1; d = 553 gives
    // 0.789. ACI 14 keeps sqf = √fck and λs = 1.
    if (in.code == Code::aci) {
        if (sq > kSqfMax) {
            sqf = kSqfMax;
            info("√fck 상한 8.3 MPa 적용 (ACI 318-19 22.6.3.1)");
        }
        lamS = std::min(1.0, std::sqrt(2 / (1 + 0.004 * d)));
        if (lamS < 1) info("크기효과 λs " + fmt(lamS, 3) + " 적용 (ACI 318-19 22.5.5.1.3)");
    }
    // Both ACI editions take the least of three stresses. Example: βc = 1, interior αs = 40, d =
    // 250 and bo = 4000 give 0.51k, 0.3735k and 0.33k, so the 0.33 formula governs. Equality is
    // tested against vc3 first, so a tie takes its label.
    if (aci) {
        const double k = (in.code == Code::aci ? lamS : 1.0) * lam * sqf;
        const double vc1 = 0.17 * (1 + 2 / betaC) * k, vc2 = 0.083 * (2 + aS * d / cs.bo) * k, vc3 = 0.33 * k;
        vcPlain = std::min({vc1, vc2, vc3});
        govPlain = vcPlain == vc3 ? "0.33 식" : vcPlain == vc1 ? "βc 식" : "αs 식";
        vcs = {{"vc1", vc1}, {"vc2", vc2}, {"vc3", vc3}};
    } else {
        const double A = bX->area, B = bY->area;
        double rho = (A / (in.sMx * d) + B / (in.sMy * d)) / 2;
        if (rho < 0.005) {
            info("ρ " + fmt(rho, 4) + " → 0.005 (하한)");
            rho = 0.005;
        } else if (rho > 0.03) {
            info("ρ " + fmt(rho, 4) + " → 0.03 (상한)");
            rho = 0.03;
        }
        kd = vcKds(in.fck, lam, d, cs.bo, alphaK(cs.cuts), rho);
        vcPlain = kd.vc;
        vnMaxPlain = kd.vnMax;
        govPlain = "압축대 모델";
        info("불균형모멘트는 편심전단 모델로 전달하고 콘크리트 강도만 압축대 모델을 따름");
    }
    r.data["vc1"] = vcs.value("vc1", Json());
    r.data["vc2"] = vcs.value("vc2", Json());
    r.data["vc3"] = vcs.value("vc3", Json());
    // Keys for the other code are written as null, so every result carries the same set of keys.
    r.data["vcAci"] = aci ? Json(vcPlain) : Json();
    r.data["govAci"] = aci ? Json(govPlain) : Json();
    r.data["vcPlain"] = vcPlain;
    r.data["govPlain"] = govPlain;
    r.data["KD"] = aci ? Json() : kd.toJson();
    r.data["lamS"] = lamS;
    r.data["sqf"] = sqf;
    r.data["sqfCap"] = sqf < sq;
    // alphaS holds αs under ACI and the KDS factor otherwise.
    r.data["alphaS"] = aci ? aS : alphaK(cs.cuts);
    r.data["betaC"] = betaC;

    // ---- shear reinforcement
    double vcUse = vcPlain, vs = 0, vnMax = vnMaxPlain, lamSsr = lamS;
    // Unreinforced design strength, kept for the V2P reference check and the note that no
    // reinforcement is needed.
    const double phiVcPlain = in.phiV * std::min(vcPlain, vnMaxPlain);
    Json SR = nullptr;
    double s0 = 0, rOut = 0;
    if (hasSr) {
        const std::string word = stud ? "STUD" : "LEG";
        double fyt = in.sr.fyt;
        if (fyt > fytMax(in.code)) {
            note("fyt 상한 " + fmt(fytMax(in.code), 0) + " MPa 적용 · 입력 " + fmt(fyt, 0) + " MPa");
            fyt = fytMax(in.code);
        }
        // Legs sit only on uncut faces: nFx on each face at xL and xR, and nFy on each face at yB
        // and yT. KDS uses half of fyt. Example: 3 legs on each of four faces with 127 mm² bars,
        // fs = 400, bo = 3000 and s = 150 give Av = 1524 and vs = 1.355 N/mm².
        const int facesX = !cs.cutXm + !cs.cutXp, facesY = !cs.cutYm + !cs.cutYp;
        const int legs = in.sr.nFx * facesX + in.sr.nFy * facesY;
        const double Av = legs * bS->area;
        const double fs = in.code == Code::kds ? 0.5 * fyt : fyt;
        vs = fs * Av / (cs.bo * in.sr.s);
        const double vsMin = 0.17 * sq;
        // Applies to ACI only. A vs below the minimum 0.17√fck is noted. Under the newer code,
        // meeting the minimum lifts λs to 1, for studs only when the shaft is at most 250 mm.
        // share is the concrete part with reinforcement, and vcUse never exceeds vcPlain. vnMax
        // becomes 0.66 for studs or 0.5 otherwise, times λ√fck.
        if (aci) {
            if (stud && vs < vsMin) note("STUD 보강량 최소 vs " + fmt(vsMin, 3) + " N/mm² 미달 · 간격 축소 또는 지름 증가");
            if (in.code == Code::aci14 && !stud && vs < vsMin) note("보강근량 최소 vs " + fmt(vsMin, 3) + " N/mm² 미달 · 간격 축소 또는 지름 증가");
            if (in.code == Code::aci && vs >= vsMin && (!stud || in.sr.shaft250)) lamSsr = 1;
            if (in.code == Code::aci && stud && vs >= vsMin && !in.sr.shaft250 && lamS < 1)
                note("STUD 축 길이 > 250 mm 로 봄 · 보강 시 λs " + fmt(lamS, 3) + " 적용");
            double share;
            if (in.code == Code::aci14) {
                share = (stud ? 0.25 : 0.17) * lam * sq;
            } else if (!stud) {
                share = 0.17 * lamSsr * lam * sqf;
            } else {
                const double k = lamSsr * lam * sqf;
                const double a1 = 0.25 * k, a2 = 0.17 * (1 + 2 / betaC) * k, a3 = 0.083 * (2 + aS * d / cs.bo) * k;
                share = std::min({a1, a2, a3});
                r.data["govSr"] = share == a1 ? "0.25 식" : share == a2 ? "βc 식" : "αs 식";
            }
            vcUse = std::min(share, vcPlain);
            vnMax = (stud ? 0.66 : 0.5) * lam * sq;
        }
        // spacing
        const double lim = aci && stud && vu <= 0.5 * in.phiV * lam * sq ? 0.75 * d : d / 2;
        if (in.sr.s > lim) note("간격 s " + fmt(in.sr.s, 0) + " mm > 상한 " + fmt(lim, 0) + " mm");
        // A zero s0 means the default, the lesser of d/2 and s.
        s0 = in.sr.s0 > 0 ? in.sr.s0 : std::min(d / 2, in.sr.s);
        if (s0 > d / 2) note("첫 열 s0 " + fmt(s0, 0) + " mm > d/2 = " + fmt(d / 2, 0) + " mm");
        // n legs along a side of length by leave n − 1 gaps; a single leg counts the whole side. A
        // gap over 2d is noted.
        const double legSx = in.sr.nFx > 1 ? cs.by / (in.sr.nFx - 1) : cs.by;
        const double legSy = in.sr.nFy > 1 ? cs.bx / (in.sr.nFy - 1) : cs.bx;
        for (auto [sp, faces] : {std::pair{legSx, facesX}, {legSy, facesY}})
            if (faces > 0 && sp > 2 * d)
                note("첫 열 " + word + " 간격 " + fmt(sp, 0) + " mm > 2d = " + fmt(2 * d, 0) + " mm · " + word + " 수 증가");
        // stirrup legs must enclose main bars
        Json grid = nullptr;
        if (!stud) {
            if (!pos(in.sMx) || !pos(in.sMy)) {
                info("주근 간격 없음 · LEG 배치 검토 생략");
            } else {
                // px splits the main-bar spacing sMx by 1 + aux, and maxX counts bar positions
                // across cy as floor(cy/px) + 1, so cy = 600 with px = 200 gives 4. minX and minY,
                // the counts that keep legs within 2d, are only reported in grid.
                const double px = in.sMx / (1 + in.sr.aux), py = in.sMy / (1 + in.sr.aux);
                const int maxX = static_cast<int>(std::floor(cy / px + 1e-9)) + 1, maxY = static_cast<int>(std::floor(cx / py + 1e-9)) + 1;
                const int minX = std::max(2, static_cast<int>(std::ceil(cs.by / (2 * d) - 1e-9)) + 1);
                const int minY = std::max(2, static_cast<int>(std::ceil(cs.bx / (2 * d) - 1e-9)) + 1);
                double worst = 0;
                int dem = 0, cap = 0;
                // Notes a count above the maximum and keeps the face with the highest n/max. The
                // LEG check compares that count with its maximum only when some face has legs.
                auto face = [&](const char* nameF, int n, int mx, double w, double p, int faces) {
                    if (faces == 0) return;
                    if (n > mx)
                        note(std::string(nameF) + " LEG " + std::to_string(n) + " EA 배치 불가 · 폭 " + fmt(w, 0) + " mm @" + fmt(p, 0) +
                             " 최대 " + std::to_string(mx) + " EA");
                    else if (n == mx)
                        info(std::string(nameF) + " LEG " + std::to_string(n) + " EA · 양 끝 LEG 는 기둥 모서리 주근에 배치");
                    const double ratio = static_cast<double>(n) / mx;
                    if (ratio > worst) {
                        worst = ratio;
                        dem = n;
                        cap = mx;
                    }
                };
                face("Cy 면", in.sr.nFx, maxX, cy, px, facesX);
                face("Cx 면", in.sr.nFy, maxY, cx, py, facesY);
                grid = {{"px", px}, {"py", py}, {"maxX", maxX}, {"maxY", maxY}, {"minX", minX}, {"minY", minY}};
                if (cap > 0) r.checks.push_back(makeCheck("LEG", "뚫림전단", "LEG 배치", dem, cap, "EA", "주근 간격에 맞춘 최대 LEG 수"));
            }
        }
        if (d < 150) note("유효깊이 d " + fmt(d, 0) + " mm < 150 mm · 전단보강 불가");
        if (d < 16 * bS->db) note("d < 16db = " + fmt(16 * bS->db, 0) + " mm · 보강근 지름 축소 또는 두께 증가");
        if (in.code == Code::kds && stud && (in.sr.nFx < 2 || in.sr.nFy < 2)) note("STUD 면당 2 EA 이상 필요");
        // Distance of the outer perimeter from the column face, reaching the last row plus d/2. s0
        // = 100, s = 150, 4 rows and d = 250 give 675 mm.
        rOut = s0 + (in.sr.rows - 1) * in.sr.s + d / 2;
        SR = {{"kind", in.sr.kind}, {"bar", in.sr.bar}, {"fyt", fyt}, {"legs", legs}, {"Av", Av}, {"fs", fs}, {"vs", vs},
              {"vsMin", vsMin}, {"s", in.sr.s}, {"s0", s0}, {"rows", in.sr.rows}, {"lim", lim}, {"legSx", legSx},
              {"legSy", legSy}, {"grid", grid}, {"r", rOut}};
    }
    r.data["SR"] = SR;

    // ---- design strength
    double vn = aci && !hasSr ? vcPlain : vcUse + vs;
    const double vnUse = std::min(vn, vnMax);
    const bool capped = vnUse < vn;
    const double phiVn = in.phiV * vnUse;
    if (capped)
        note("전단강도 상한 φvn " + fmt(in.phiV * vnMax, 3) + " N/mm² 적용 · " +
             (vu <= phiVn + 1e-12 ? "상한을 넘는 보강량은 효과 없음" : "두께 또는 기둥 단면 증가"));
    if (hasSr && vu <= phiVcPlain) note("보강 없이 통과 · vu " + fmt(vu, 3) + " ≤ φvc " + fmt(phiVcPlain, 3) + " N/mm²");
    r.data["vcUse"] = vcUse;
    r.data["vs"] = vs;
    r.data["vn"] = vn;
    r.data["vnMax"] = jsonNumber(vnMax);
    r.data["vnUse"] = vnUse;
    r.data["phiVn"] = phiVn;
    r.data["capped"] = capped;
    r.data["lamSsr"] = lamSsr;

    // Checks end up ordered V2P, V2, then LEG, V2O and the two flexural checks: LEG was pushed
    // earlier, and V2P and V2 are inserted at the front. V2P is a reference check and does not
    // decide the verdict.
    const std::string posText = cs.pos + " · bo " + fmt(cs.bo, 0) + " · d " + fmt(d, 1) + " mm · ";
    if (hasSr)
        r.checks.insert(r.checks.begin(), makeCheck("V2P", "뚫림전단", "보강 전 위험단면", vu, phiVcPlain, "N/mm²",
                                                    "무보강 φvc " + fmt(phiVcPlain, 3) + " - " + (vu <= phiVcPlain ? "보강 없이 통과" : "보강 필요"),
                                                    true));
    r.checks.insert(r.checks.begin() + (hasSr ? 1 : 0),
                    makeCheck("V2", "뚫림전단", hasSr ? "보강근 검토" : "위험단면 전단응력", vu, phiVn, "N/mm²",
                              posText + (hasSr ? std::string(stud ? "STUD" : "스터럽") + " 보강" : govPlain + " 지배")));

    // ---- outer section
    Json out = nullptr;
    // The outer perimeter takes Ve over bo·d with no moment. KDS recomputes vc with the outer bo
    // and the same ρ, while ACI uses 0.17·λ·√fck. A zero bo gives an infinite vu, which fails.
    if (hasSr) {
        info("보강범위 검토는 불균형모멘트 없이 Vu/Ac 로 산정 · 모멘트가 큰 접합부는 별도 검토");
        auto outerAt = [&](double rr, double& bo, double& vc, double& vuO) {
            bo = outerSection(cx, cy, rr, e, in.roundOuter);
            if (in.code == Code::kds) vc = vcKds(in.fck, lam, d, bo, alphaK(cs.cuts), kd.rho).vc;
            else vc = 0.17 * lam * sqf * (in.code == Code::aci ? lamSsr : 1.0);
            vuO = bo > 0 ? Ve * 1000 / (bo * d) : INFINITY;
        };
        double boO, vcO, vuO;
        outerAt(rOut, boO, vcO, vuO);
        const double phiVcO = in.phiV * vcO;
        r.checks.push_back(makeCheck("V2O", "뚫림전단", "보강범위 검토", vuO, phiVcO, "N/mm²", "보강 끝에서 d/2 · bo " + fmt(boO, 0) + " mm"));
        out = {{"r", rOut}, {"bo", boO}, {"vc", vcO}, {"vu", vuO}, {"phiVc", phiVcO}};
        // On failure, rows are added one at a time up to 60. The first count that passes is noted
        // with its reach from the column face, rr − d/2.
        if (vuO > phiVcO + 1e-12) {
            bool solved = false;
            for (int rows = in.sr.rows + 1; rows <= 60; ++rows) {
                const double rr = s0 + (rows - 1) * in.sr.s + d / 2;
                double b2, v2, u2;
                outerAt(rr, b2, v2, u2);
                if (u2 <= in.phiV * v2) {
                    note("보강범위 부족 · " + std::to_string(rows) + "열 필요 · 보강 끝 기둥면에서 " + fmt(rr - d / 2, 0) + " mm");
                    out["rowsNeed"] = rows;
                    solved = true;
                    break;
                }
            }
            if (!solved) note("보강범위 미달 · 열 추가로 해소 불가 · 두께 또는 기둥 단면 증가");
        }
    }
    r.data["out"] = out;

    // ---- flexural transfer
    const double bMx = std::min(cx + 3 * in.h, e.xm + e.xp + cx), bMy = std::min(cy + 3 * in.h, e.ym + e.yp + cy);
    const Flex fx = flex(gfx * MxC, bMx, dMx, in.h, in.fck, in.fy, in.phiF, bY->area, in.sMy);
    const Flex fy = flex(gfy * MyC, bMy, dMy, in.h, in.fck, in.fy, in.phiF, bX->area, in.sMx);
    r.data["flexX"] = fx.toJson();
    r.data["flexY"] = fy.toJson();
    // With trReq the check only reports the required steel: demand equals capacity, and it is a
    // reference check, forced to fail when the section cannot carry the moment. Otherwise AsUse is
    // compared with AsProv, and a failing section reads as ratio 99.
    auto flexCheck = [&](const Flex& f, const char* id, const std::string& name, const std::string& tag, const std::string& bar, double s) {
        if (!f.ok) note(tag + " · 단철근으로 휨 전달 불가 · 두께 증가");
        const std::string sub = "유효폭 " + fmt(f.b, 0) + " · d " + fmt(f.d, 1) + " mm" + (f.minGoverns ? " · 최소철근" : "");
        if (in.trReq) {
            PunchCheck c = makeCheck(id, "불균형모멘트 휨 전달", name + " 소요", f.AsUse, f.AsUse, "mm²",
                                     sub + " · " + bar + " " + std::to_string(f.nReq) + " EA @" + fmt(f.sReq, 0), true);
            if (!f.ok) c.ok = false;
            r.checks.push_back(c);
            return;
        }
        PunchCheck c = makeCheck(id, "불균형모멘트 휨 전달", name, f.AsUse, f.AsProv, "mm²",
                                 sub + " · " + bar + "@" + fmt(s, 0) + " " + std::to_string(f.nProv) + " EA");
        if (!f.ok) {
            c.ok = false;
            c.ratio = 99;
        }
        r.checks.push_back(c);
    };
    flexCheck(fx, "MX", "Y-DIR 배근 · Mux", "Y-DIR 배근", in.barY, in.sMy);
    flexCheck(fy, "MY", "X-DIR 배근 · Muy", "X-DIR 배근", in.mainBar, in.sMx);

    // ---- verdict
    r.ok = true;
    double worst = -1;
    for (std::size_t i = 0; i < r.checks.size(); ++i) {
        const auto& c = r.checks[i];
        if (c.ref) continue;
        if (!c.ok) r.ok = false;
        if (c.ratio > worst) {
            worst = c.ratio;
            r.gov = static_cast<int>(i);
        }
    }
    for (const auto& c : r.checks)
        if (c.id == "V2") r.data["okV"] = c.ok;
    r.status = Status::ok;
    return r;
}

}  // namespace kesto::punch
