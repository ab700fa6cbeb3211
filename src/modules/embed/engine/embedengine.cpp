/*
 * Designs an embedded steel plate in concrete carrying a beam, either through a shear plate with
 * eccentricity e or welded on directly. design validates the inputs and returns with warnings
 * alone if any fails. It then derives the beam capacity and, in percentage mode, the demands from
 * it, followed by out-of-face moments, the anchor grid, the bearing limit and the stiffening
 * lines. Anchor tensions come from two bearing-axis solutions or from elastic distribution, and
 * feed the plate thickness candidates and the checks for bearing, plate, shear plate, ribs, anchor
 * tension and shear, and interaction. A second early return follows a failed axis solution, and
 * EmbedResult gathers checks, notes, forces and data for toJson.
 */
#include "modules/embed/engine/embedengine.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/numfmt.h"

namespace kesto::embed {

using anchors::Check;
using anchors::kInf;
using anchors::makeCheck;
using anchors::Strength;
using baseplate::AxisResult;
using baseplate::Mode;

namespace {

// Rejects NaN, infinities, zero and negatives.
bool pos(double v) { return std::isfinite(v) && v > 0; }
// JSON has no infinity, so infinite values such as the spacing of a single column become null.
Json finite(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
// Rounds to 0.1 and drops the decimal when the result is whole: 12.04 gives "12", 12.25 gives
// "12.3".
std::string mm(double v) {
    const double r = std::round(v * 10) / 10;
    return fmt(r, std::fabs(r - std::round(r)) < 1e-9 ? 0 : 1);
}
// From Mpl ≤ φb·Fy·t²/4 per unit width, with a negative moment taken as 0. For example, Mpl 10,000
// N·mm/mm, φb 0.9 and Fy 275 give √(40,000/247.5) ≈ 12.7 mm.
double thickness(double Mpl, double phiB, double Fy) { return std::sqrt(4 * std::max(0.0, Mpl) / (phiB * Fy)); }

// Distance from v to the closest line, or kInf when there are no lines.
double nearest(const std::vector<double>& lines, double v) {
    double best = kInf;
    for (double l : lines) best = std::min(best, std::fabs(l - v));
    return best;
}

}  // namespace

// Built once on first use; steel returns a pointer into this list that stays valid, or nullptr for
// an unknown name.
const std::vector<PlateSteel>& steels() {
    static const std::vector<PlateSteel> t{{"SS275", 275, 410}, {"SM275", 275, 410}, {"SS315", 315, 490}, {"SM355", 355, 490}};
    return t;
}
const PlateSteel* steel(const std::string& name) {
    for (const auto& s : steels())
        if (s.name == name) return &s;
    return nullptr;
}

// Default factors, except that both concrete factors become 0.75 when supplementary reinforcement
// is present.
Phi phiKds(bool supplementary) {
    Phi p;
    if (supplementary) p.concT = p.concV = 0.75;
    return p;
}
// Overrides five factors; plate, bearing, yield and rupture keep the Phi defaults.
Phi phiMidas() {
    Phi p;
    p.concT = 0.65;
    p.concV = 0.75;
    p.steelT = 0.75;
    p.steelV = 0.65;
    p.pullout = 0.65;
    return p;
}

BeamCap beamCap(const EmbedInput& in) {
    BeamCap b;
    b.Aw = in.d * in.tw;
    b.Zx = in.bf * in.tf * (in.d - in.tf) + in.tw * (in.d - 2 * in.tf) * (in.d - 2 * in.tf) / 4;
    b.phiVn = 1.0 * 0.6 * in.Fy * b.Aw;
    b.phiMn = 0.9 * in.Fy * b.Zx;
    return b;
}

// xs always starts with the centre line x = 0, and vertical ribs add ±(B/2 − dr). ys gets
// horizontal ribs and, for a moment connection, the flange centre lines ±(d−tf)/2 when they lie
// within H/2. Otherwise flangesFit is cleared: d 400 and tf 12 put the flanges at 194, outside H
// 350.
Lines stiffeners(const EmbedInput& in, bool& flangesFit) {
    Lines l;
    l.xs.push_back(0);
    if (in.vRib.on) {
        l.xs.push_back(-(in.B / 2 - in.vRib.dr));
        l.xs.push_back(in.B / 2 - in.vRib.dr);
    }
    if (in.hRib.on) {
        l.ys.push_back(-(in.H / 2 - in.hRib.dr));
        l.ys.push_back(in.H / 2 - in.hRib.dr);
    }
    flangesFit = true;
    if (in.moment) {
        const double yf = (in.d - in.tf) / 2;
        if (yf <= in.H / 2 + 1e-9) {
            l.ys.push_back(-yf);
            l.ys.push_back(yf);
        } else {
            flangesFit = false;
        }
    }
    return l;
}

// Infinite for any run that did not finish; checks marked n/a count as 0, and an empty list gives
// 0.
double EmbedResult::maxRatio() const {
    if (status != Status::ok) return kInf;
    double m = 0;
    for (const auto& c : checks) m = std::max(m, c.na ? 0.0 : c.ratio);
    return m;
}

// Non-finite force and candidate values become null, and gov is written only when it indexes a
// check.
Json EmbedResult::toJson() const {
    Json w = Json::array(), n = Json::array(), c = Json::array(), ax = Json::array(), fs = Json::array(), cd = Json::array();
    for (const auto& x : warnings) w.push_back({{"key", x.key}, {"msg", x.message}});
    for (const auto& x : notes) n.push_back({{"key", x.key}, {"msg", x.message}});
    for (const auto& x : checks) c.push_back(x.toJson());
    for (const auto& x : axes) ax.push_back(x.toJson());
    for (const auto& x : forces) fs.push_back({{"x", x.x}, {"y", x.y}, {"F", finite(x.F)}, {"fromN", finite(x.fromN)}, {"fromM", finite(x.fromM)}});
    for (const auto& x : cands) cd.push_back({{"name", x.name}, {"Mpl", finite(x.Mpl)}, {"t", finite(x.t)}});
    return {{"status", statusName(status)},
            {"warnings", w},
            {"notes", n},
            {"checks", c},
            {"gov", gov >= 0 ? checks[static_cast<std::size_t>(gov)].toJson() : Json()},
            {"ok", ok},
            {"maxRatio", finite(maxRatio())},
            {"beam", {{"Aw", beam.Aw}, {"Zx", beam.Zx}, {"phiVn", beam.phiVn}, {"phiMn", beam.phiMn}}},
            {"Vy", Vy},
            {"Mx", Mx},
            {"Mux", Mux},
            {"Muy", Muy},
            {"e", e},
            {"r", r},
            {"fpmax", fpmax},
            {"axes", ax},
            {"tAxis", tAxis},
            {"forces", fs},
            {"lines", {{"xs", lines.xs}, {"ys", lines.ys}}},
            {"cands", cd},
            {"tGov", tGov},
            {"treq", treq},
            {"data", data}};
}

EmbedResult design(const EmbedInput& inRaw) {
    // Works on a copy, because the anchor counts are clamped and percentage mode overwrites Vy and
    // Mx.
    EmbedInput in = inRaw;
    EmbedResult r;
    auto warn = [&](const char* key, std::string msg) { r.warnings.push_back({key, std::move(msg)}); };
    auto note = [&](std::string msg, const char* key = "") { r.notes.push_back({key, std::move(msg)}); };
    const anchors::Bolt* bolt = anchors::bolt(in.bolt);
    const anchors::Material* mat = anchors::material(in.mat);
    const anchors::AnchorType* type = anchors::anchorType(in.anchor.type);
    // da stays 0 without a bolt, so the diameter-based warnings below stay silent and the bolt
    // warning alone reports it.
    const double da = bolt ? bolt->da : 0;

    // 1. Input.
    if (!pos(in.d) || !pos(in.bf) || !pos(in.tf)) warn("d", "보 단면 치수를 입력하십시오");
    if (!pos(in.B)) warn("B", "플레이트 너비 B 를 입력하십시오");
    if (!pos(in.H)) warn("H", "플레이트 높이 H 를 입력하십시오");
    if (!pos(in.t)) warn("t", "플레이트 두께를 입력하십시오");
    if (!pos(in.fck)) warn("fck", "콘크리트 강도를 입력하십시오");
    if (!pos(in.Fy) || !pos(in.Fu)) warn("steel", "강재를 선택하십시오");
    if (!pos(in.lambda)) warn("lambda", "경량콘크리트 계수를 선택하십시오");
    // Loads may be zero or negative, but must be finite numbers.
    for (auto [v, key, name] : {std::tuple{in.Nu, "Nu", "축력 Nu"}, {in.Mx, "Mx", "면밖 휨 Mx"}, {in.My, "My", "면밖 휨 My"}, {in.Vx, "Vx", "전단 Vx"},
                                {in.Vy, "Vy", "전단 Vy"}})
        if (!std::isfinite(v)) warn(key, std::string(name) + " 을 숫자로 입력하십시오");
    if (in.pctMode && !(std::isfinite(in.pct) && in.pct >= 0)) warn("pct", "백분율을 입력하십시오");
    if (in.sp) {
        if (!pos(in.spT)) warn("spT", "전단 플레이트 두께를 입력하십시오");
        if (!pos(in.spH)) warn("spH", "전단 플레이트 높이를 입력하십시오");
        if (!(std::isfinite(in.spE) && in.spE > 0)) warn("spE", "전단 플레이트 편심 e 를 입력하십시오");
        if (pos(in.spH) && pos(in.H) && in.spH > in.H + 1e-9) warn("spH", "전단 플레이트 높이가 임베디드 플레이트 높이 H 보다 큽니다");
    }
    if (!pos(in.ex)) warn("ex", "앵커 연단거리 X 를 입력하십시오");
    if (!pos(in.ey)) warn("ey", "앵커 연단거리 Y 를 입력하십시오");
    // Edge distances of at least half the plate leave no room for the grid; for example, B 300
    // with ex 150 warns. Only otherwise is the bolt checked to fit within ex.
    if (pos(in.ex) && pos(in.B) && 2 * in.ex >= in.B) warn("ex", "앵커 연단거리 X 가 플레이트 너비의 절반 이상입니다");
    else if (pos(in.ex) && da > 0 && in.ex < da) warn("ex", "앵커 연단거리 X 가 앵커 지름 " + mm(da) + " mm 보다 작아 볼트가 플레이트에 들어가지 않습니다");
    if (pos(in.ey) && pos(in.H) && 2 * in.ey >= in.H) warn("ey", "앵커 연단거리 Y 가 플레이트 높이의 절반 이상입니다");
    else if (pos(in.ey) && da > 0 && in.ey < da) warn("ey", "앵커 연단거리 Y 가 앵커 지름 " + mm(da) + " mm 보다 작아 볼트가 플레이트에 들어가지 않습니다");
    if (!bolt) warn("bolt", "앵커 지름을 선택하십시오");
    if (!mat) warn("bmat", "앵커 재질을 선택하십시오");
    if (!type) warn("atype", "앵커 유형을 선택하십시오");
    if (!pos(in.anchor.hef)) warn("hef", "유효 묻힘깊이 hef 를 입력하십시오");
    if (type && in.anchor.hooked() && !pos(in.anchor.eh)) warn("eh", "J·L볼트 갈고리 길이 eh 를 입력하십시오");
    // The bond stress asked for is the one matching the cracked state.
    if (type && in.anchor.adhesive() && !pos(in.anchor.tau())) warn(in.anchor.cracked ? "tauCr" : "tauUncr", "접착식 앵커 부착응력을 입력하십시오");
    if (type && type->install == anchors::Install::post && !in.anchor.adhesive() && !pos(in.anchor.Np))
        warn("Np", "후설치 앵커 인발 강도 Np 를 입력하십시오 (제조사 시험값)");
    if (type && in.anchor.headed() && in.anchor.headDia > 0 && in.anchor.headDia <= da)
        warn("headDia", "헤드 지름이 앵커 지름 이하입니다");
    if (!pos(in.th)) warn("th", "콘크리트 부재 두께를 입력하십시오");
    else if (pos(in.anchor.hef) && in.anchor.hef >= in.th) warn("hef", "유효 묻힘깊이가 콘크리트 부재 두께 이상입니다");
    // dr must lie within half the plate dimension across the rib, so the rib lines at ±(half − dr)
    // stay on the plate.
    for (auto [rib, p, kt, kh, kd] : {std::tuple{&in.hRib, in.H, "hT", "hH", "hDr"}, {&in.vRib, in.B, "vT", "vH", "vDr"}}) {
        if (!rib->on) continue;
        if (!pos(rib->t)) warn(kt, "리브 두께를 입력하십시오");
        if (!pos(rib->h)) warn(kh, "리브 높이를 입력하십시오");
        if (!(std::isfinite(rib->dr) && rib->dr >= 0 && rib->dr <= p / 2)) warn(kd, "리브 단부거리가 플레이트 안에 들어오지 않습니다");
    }
    if ((in.hRib.on || in.vRib.on) && !pos(in.FyRib)) warn("ribSteel", "강재를 선택하십시오");
    // !(e >= 0) rejects NaN and negatives but accepts +infinity, which later stands for an edge
    // far enough away.
    for (auto [e, key] : {std::pair{in.eL, "eL"}, {in.eR, "eR"}, {in.eT, "eT"}, {in.eB, "eB"}})
        if (!(e >= 0)) warn(key, "콘크리트 연단거리를 입력하십시오");
    const Phi& ph = in.phi;
    // Stops at the first factor out of range, so one warning covers them all.
    for (double p : {ph.plate, ph.bearing, ph.yield, ph.rupture, ph.steelT, ph.steelV, ph.concT, ph.concV, ph.pullout})
        if (!(p > 0 && p <= 1)) {
            warn("phiMode", "강도감소계수는 0 보다 크고 1 이하로 입력하십시오");
            break;
        }
    // Clamped before the early return, so the grid below has at least one anchor.
    in.ncol = std::max(1, in.ncol);
    in.nrow = std::max(1, in.nrow);
    // Any warning ends the run here with no checks, leaving status short of ok.
    if (!r.warnings.empty()) return r;

    // bolt and mat are non-null here, because a null one would have warned and returned.
    anchors::Anchor A = in.anchor;
    A.bolt = *bolt;
    A.mat = *mat;
    A.fck = in.fck;
    A.lambda = in.lambda;

    // 2. Beam capacity and the percentage rule.
    r.beam = beamCap(in);
    // For example, pct 50 with φVn 528 kN sets Vy to 264 kN. For a moment connection Mx becomes
    // the same share of φMn.
    if (in.pctMode) {
        in.Vy = in.pct / 100 * r.beam.phiVn;
        std::string m = "백분율 입력: 전단 Vy = " + fmt(in.pct, 0) + "% · φVn(보 웨브) " + kN(r.beam.phiVn) + " kN";
        if (in.moment) {
            in.Mx = in.pct / 100 * r.beam.phiMn;
            m += " · 휨 Mx = " + fmt(in.pct, 0) + "% · φMn(보) " + fmt(r.beam.phiMn / 1e6, 2) + " kN·m";
        }
        note(m, "pct");
    }
    r.Vy = in.Vy;
    r.Mx = in.Mx;

    // 3. Out-of-face moments on the group.
    r.e = in.sp ? in.spE : 0;
    // Magnitudes only, with shear at eccentricity e added. For example, Vy 200 kN at e 100 mm with
    // Mx 0 gives Mux = 2·10⁷ N·mm.
    r.Mux = std::fabs(in.Mx) + std::fabs(in.Vy) * r.e;
    r.Muy = std::fabs(in.My) + std::fabs(in.Vx) * r.e;
    if (!in.sp)
        note("직접 용접. 전단 플레이트 없이 보를 플레이트에 붙인 갈래입니다. 편심 e = 0 으로 보아 Mux = |Mx| · Muy = |My| 이며, 보 단부 용접부·플랜지 국부 검토는 별도입니다");

    // 4. Anchors.
    const auto px = anchors::positions(in.ncol, in.B / 2 - in.ex), py = anchors::positions(in.nrow, in.H / 2 - in.ey);
    // Coordinates are stored row by row, y in the outer loop, so anchor i sits in row i / ncol and
    // column i % ncol.
    std::vector<double> xs, ys;
    for (double y : py)
        for (double x : px) {
            xs.push_back(x);
            ys.push_back(y);
        }
    const int n = static_cast<int>(xs.size());
    // A concrete edge distance is the plate's edge distance plus the gap from the plate edge to
    // the outermost anchor, with x measured from the plate centre. For example, x0 = −150 on B 400
    // gives eL + 50.
    auto edgesOf = [&](double x0, double x1, double y0, double y1) {
        return anchors::Edges{in.eL + (in.B / 2 + x0), in.eR + (in.B / 2 - x1), in.eB + (in.H / 2 + y0), in.eT + (in.H / 2 - y1)};
    };
    const anchors::Extent allExt = anchors::extentOf(px, py);
    const anchors::Edges allEdges = edgesOf(allExt.x0, allExt.x1, allExt.y0, allExt.y1);
    const double caMin = allEdges.min();
    // The clear span B − 2ex is split into ncol − 1 gaps, so B 400, ex 50 and three columns give
    // 150. A single column gives infinity, which stays clear of the spacing note.
    const double sx = in.ncol > 1 ? (in.B - 2 * in.ex) / (in.ncol - 1) : kInf;
    const double sy = in.nrow > 1 ? (in.H - 2 * in.ey) / (in.nrow - 1) : kInf;
    // The minimum spacing taken here is 4da for cast-in anchors and 6da otherwise.
    const int k = A.cast() ? 4 : 6;
    if (std::min(sx, sy) < k * da)
        note("앵커 간격 " + f0(std::min(sx, sy)) + " mm 가 최소 " + f0(k * da) + " mm (" + std::to_string(k) + "da) 미만", "ncol");
    if (caMin < 6 * da) note("앵커 연단거리 " + f0(caMin) + " mm 가 6da (" + f0(6 * da) + " mm) 미만", "ex");
    if (in.th < 1.5 * A.hef)
        note("콘크리트 부재 두께 " + f0(in.th) + " mm 가 1.5hef (" + f0(1.5 * A.hef) + " mm) 미만. 얇은 부재의 인장 파괴체는 별도 검토가 필요합니다", "th");
    // An odd column count puts a column of anchors on the shear plate line.
    if (in.sp && in.ncol % 2 == 1) note("열수가 홀수여서 중앙 앵커 열이 전단 플레이트 선과 겹칩니다. 상세를 확인하십시오", "ncol");

    // 5. Bearing strength.
    const double c = std::min({in.eL, in.eR, in.eT, in.eB});
    // r = √(A2/A1) capped at 2, where A2 grows the plate by the smallest edge distance on every
    // side. For example, B 300, H 400 and c 100 give √(300,000/120,000) ≈ 1.58. With every edge
    // infinite, c is infinite and r is 2.
    r.r = std::isfinite(c) ? std::min(2.0, std::sqrt((in.B + 2 * c) * (in.H + 2 * c) / (in.B * in.H))) : 2.0;
    r.fpmax = ph.bearing * 0.85 * in.fck * r.r;

    // 6. Stiffening lines.
    bool fit = true;
    r.lines = stiffeners(in, fit);
    if (!fit) note("플레이트 높이 H 가 플랜지 간격 " + f0(in.d - in.tf) + " mm 보다 작아 플랜지선을 보강선으로 보지 않았습니다", "H");

    // 7–8. Anchor forces.
    r.forces.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) r.forces[static_cast<std::size_t>(i)] = {xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)], 0, 0, 0};
    // The axis solution receives the axial force with the sign opposite to Nu, which the panel
    // enters as tension positive.
    const double P = -in.Nu;
    if (in.bear) {
        // The two axes are solved independently: x bends over the height H with Mux and anchor
        // distance ey, and y over the width B with Muy and ex.
        baseplate::AxisArgs ax{P, r.Mux, in.H, in.B, 0, 0, in.ey, 0, r.fpmax, 1, 0, 0, ph.plate, in.Fy, 0};
        baseplate::AxisArgs ay{P, r.Muy, in.B, in.H, 0, 0, in.ex, 0, r.fpmax, 1, 0, 0, ph.plate, in.Fy, 0};
        AxisResult x = baseplate::axis(ax), y = baseplate::axis(ay);
        x.axis = "x";
        y.axis = "y";
        x.nT = in.ncol;
        y.nT = in.nrow;
        r.axes = {x, y};
        if (x.mode == Mode::fail) warn("H", "축 x. 플레이트 높이 H 안에서 지압 평형을 이룰 수 없습니다. 플레이트를 키우거나 편심 e·축력·휨을 줄이십시오");
        if (y.mode == Mode::fail) warn("B", "축 y. 플레이트 너비 B 안에서 지압 평형을 이룰 수 없습니다. 플레이트를 키우거나 편심 e·축력·휨을 줄이십시오");
        // Tension on an axis with a single line of anchors across it has no lever arm, so the run
        // stops.
        if (x.T > 0 && in.nrow == 1) warn("nrow", "축 x 에 앵커 인장이 생기는데 앵커 행이 하나입니다. 행수를 2 이상으로");
        if (y.T > 0 && in.ncol == 1) warn("ncol", "축 y 에 앵커 인장이 생기는데 앵커 열이 하나입니다. 열수를 2 이상으로");
        if (!r.warnings.empty()) return r;
        // The axis with the larger tension per anchor governs: for example, 100 kN over 3 columns
        // (33.3) beats 60 kN over 2 rows (30). Only its last-position line gets T / nT and its
        // first-position line T2 / nT; every other anchor, fromN and fromM stay at 0.
        const double perX = x.T > 0 ? x.T / in.ncol : 0, perY = y.T > 0 ? y.T / in.nrow : 0;
        if (perX > 0 || perY > 0) {
            r.tAxis = perY > perX ? 1 : 0;
            const AxisResult& g = r.axes[static_cast<std::size_t>(r.tAxis)];
            for (auto& f : r.forces) {
                const double along = r.tAxis == 0 ? f.y : f.x;
                const double far = r.tAxis == 0 ? py.back() : px.back();
                const double nearL = r.tAxis == 0 ? py.front() : px.front();
                if (std::fabs(along - far) < 1e-9) f.F = g.T / g.nT;
                else if (std::fabs(along - nearL) < 1e-9 && g.T2 > 0) f.F = g.T2 / g.nT;
            }
        }
    } else {
        if (r.Mux > 0 && in.nrow == 1) warn("nrow", "면밖 휨(Mx 또는 Vy·e)이 있는데 앵커 행이 하나입니다. 행수를 2 이상으로");
        if (r.Muy > 0 && in.ncol == 1) warn("ncol", "면밖 휨(My 또는 Vx·e)이 있는데 앵커 열이 하나입니다. 열수를 2 이상으로");
        if (!r.warnings.empty()) return r;
        // F = Nu/n + Mux·y/Σy² + Muy·x/Σx², and a zero sum drops its term. For example, a 2 × 2
        // grid at y ±150 has Σy² = 90,000, so Mux 2·10⁷ adds 33,333 N at y +150 and removes it at
        // −150.
        double sy2 = 0, sx2 = 0;
        for (int i = 0; i < n; ++i) {
            sy2 += ys[static_cast<std::size_t>(i)] * ys[static_cast<std::size_t>(i)];
            sx2 += xs[static_cast<std::size_t>(i)] * xs[static_cast<std::size_t>(i)];
        }
        for (auto& f : r.forces) {
            f.fromN = in.Nu / n;
            f.fromM = (sy2 > 0 ? r.Mux * f.y / sy2 : 0) + (sx2 > 0 ? r.Muy * f.x / sx2 : 0);
            f.F = f.fromN + f.fromM;
        }
        note("앵커 전담. 콘크리트 지압을 무시하고 앵커군 탄성 분배(F = N/n + M·y/Σy²)로 인장을 산정했습니다");
    }

    // 9. Demands.
    double Nua = 0, group = 0, sumFx = 0, sumFy = 0;
    std::vector<double> tx, ty;
    int nT = 0;
    // Only tensile anchors count: Nua is the largest, group their sum, and sumFx and sumFy their
    // first moments for the eccentricity. tx and ty collect distinct tension coordinates for the
    // tension group's extent.
    for (const auto& f : r.forces)
        if (f.F > 0) {
            Nua = std::max(Nua, f.F);
            group += f.F;
            sumFx += f.F * f.x;
            sumFy += f.F * f.y;
            ++nT;
            if (std::find(tx.begin(), tx.end(), f.x) == tx.end()) tx.push_back(f.x);
            if (std::find(ty.begin(), ty.end(), f.y) == ty.end()) ty.push_back(f.y);
        }
    // The resultant shear is shared equally by all anchors.
    const double Vtot = std::hypot(in.Vx, in.Vy), Vua = Vtot / n;

    // 10. Plate thickness.
    if (in.bear && !r.axes.empty()) {
        // The axis with the higher bearing pressure governs, and the block length is capped at the
        // plate.
        const int bi = r.axes[1].fp > r.axes[0].fp ? 1 : 0;
        const AxisResult& a = r.axes[static_cast<std::size_t>(bi)];
        if (a.fp > 0) {
            const double Laxis = bi == 0 ? in.H : in.B, Wacross = bi == 0 ? in.B : in.H;
            const std::vector<double>& par = bi == 0 ? r.lines.ys : r.lines.xs;   // parallel to the bearing edge
            const std::vector<double>& perp = bi == 0 ? r.lines.xs : r.lines.ys;  // across it
            const double Y = std::min(a.Y, Laxis);
            double best = kInf;
            std::string name;
            if (!par.empty()) {
                // The cantilever runs from the compressed edge at −Laxis/2 to the nearest parallel
                // line. For example, H 400 with the lowest line at −150 gives cc 50; a block Y 80
                // ≥ cc loads it fully, M = fp·50²/2.
                const double cc = Laxis / 2 + *std::min_element(par.begin(), par.end());
                const double M = Y >= cc ? a.fp * cc * cc / 2 : a.fp * Y * (cc - Y / 2);
                best = M;
                name = "캔틸레버 (압력 방향)";
            }
            if (!perp.empty()) {
                double far = 0;
                for (double l : perp) far = std::max(far, std::fabs(l));
                // The overhang beyond the outermost perpendicular line is spread over the loaded
                // width Y + cc, capped at the plate length.
                const double cc = Wacross / 2 - far;
                const double w = std::min(Laxis, Y + cc);
                const double M = w > 0 ? a.fp * Y * cc * cc / 2 / w : 0;
                // The smaller of the two bearing moments is kept as the bearing side candidate.
                if (M < best) {
                    best = M;
                    name = "캔틸레버 (직각 방향)";
                }
            }
            if (std::isfinite(best)) r.cands.push_back({"지압측 " + name, best, thickness(best, ph.plate, in.Fy)});
        }
    }
    {
        double best = -1;
        std::string name;
        // Each loaded anchor bends the plate to its nearest stiffening line, with a tie going to
        // the vertical one, over a width of min(tributary, 2a). For example, F 30,000 N, a 75 and
        // a tributary width of 200 give w 150 and M 15,000 N·mm/mm. best starts at −1, so a loaded
        // anchor lying on a line still adds a zero candidate.
        for (const auto& f : r.forces) {
            const double F = in.bear ? std::max(0.0, f.F) : std::fabs(f.F);
            if (F <= 0) continue;
            const double av = nearest(r.lines.xs, f.x), ah = nearest(r.lines.ys, f.y);
            const bool vert = av <= ah;
            const double a = vert ? av : ah;
            const double trib = vert ? in.H / in.nrow : in.B / in.ncol;
            const double w = std::min(trib, 2 * a);
            const double M = w > 0 ? F * a / w : 0;
            if (M > best) {
                best = M;
                name = vert ? "앵커 수직 보강선까지" : "앵커 수평 보강선까지";
            }
        }
        if (best >= 0) r.cands.push_back({"인장측 " + name, best, thickness(best, ph.plate, in.Fy)});
    }
    // The candidate needing the thickest plate governs treq.
    for (std::size_t i = 0; i < r.cands.size(); ++i)
        if (r.tGov < 0 || r.cands[i].t > r.treq) {
            r.tGov = static_cast<int>(i);
            r.treq = r.cands[i].t;
        }

    // Checks: bearing, plate.
    if (in.bear) {
        // The larger pressure of the two axes is checked; it is marked n/a when either axis is in
        // large-eccentricity mode, and labelled 등분포 when both are purely axial.
        double fp = 0;
        bool large = false, allAxial = true;
        for (const auto& a : r.axes) {
            fp = std::max(fp, a.fp);
            large = large || a.mode == Mode::large;
            allAxial = allAxial && a.mode == Mode::axial;
        }
        Check cb = makeCheck("BRG", "지압", "콘크리트 지압", fp, r.fpmax, "MPa", allAxial ? "등분포" : "",
                             "fp,max = φ·0.85·fck·√(A2/A1) = " + fmt(ph.bearing, 2) + "·0.85·" + mm(in.fck) + "·" + fmt(r.r, 3));
        cb.na = large;
        r.checks.push_back(cb);
    }
    r.checks.push_back(makeCheck("PLT", "플레이트", "플레이트 두께", r.treq, in.t, "mm",
                                 r.tGov >= 0 ? r.cands[static_cast<std::size_t>(r.tGov)].name : "", "t,req = √(4·Mpl/(φb·Fy))"));

    // 11. Shear plate.
    if (in.sp) {
        // The plastic modulus t·h²/4 is used, and rupture is taken on the gross area, as the
        // formula label states. For example, t 12 and h 250 give Ag 3,000 mm² and Z 187,500 mm³.
        // The combined check uses the smaller of the two shear strengths.
        const double Ag = in.spT * in.spH, Z = in.spT * in.spH * in.spH / 4;
        const double phiVy = ph.yield * 0.6 * in.Fy * Ag, phiVr = ph.rupture * 0.6 * in.Fu * Ag, phiMn = ph.plate * in.Fy * Z;
        const double V = std::fabs(in.Vy), M = V * in.spE;
        const double vmin = std::min(phiVy, phiVr);
        const double inter = std::sqrt(std::pow(V / vmin, 2) + std::pow(M / phiMn, 2));
        r.checks.push_back(makeCheck("SPY", "전단 플레이트", "전단항복", V, phiVy, "N", "0.6·Fy·Ag"));
        r.checks.push_back(makeCheck("SPR", "전단 플레이트", "전단파단", V, phiVr, "N", "0.6·Fu·An (구멍 없음)"));
        r.checks.push_back(makeCheck("SPM", "전단 플레이트", "휨", M, phiMn, "N·mm", "Mu = Vy·e · Z = t·h²/4"));
        r.checks.push_back(makeCheck("SPI", "전단 플레이트", "전단·휨 조합", inter, 1.0, "", "√((V/φVn)² + (M/φMn)²) ≤ 1"));
        r.data["sp"] = {{"Ag", Ag}, {"Z", Z}, {"phiVy", phiVy}, {"phiVr", phiVr}, {"phiMn", phiMn}, {"V", V}, {"M", M}};
        if (in.spH / in.spT > 60) note("전단 플레이트 높이/두께 " + fmt(in.spH / in.spT, 1) + ". 판폭두께비·좌굴은 별도 검토가 필요합니다", "spH");
        if (in.spE > in.spH) note("편심 e 가 전단 플레이트 높이보다 큽니다. 횡좌굴·비틀림은 별도 검토가 필요합니다", "spE");
    }

    // 12. Ribs.
    for (int hv = 0; hv < 2; ++hv) {
        // Horizontal ribs span B and take axis x pressure; vertical ribs span H and take axis y.
        const Rib& rib = hv == 0 ? in.hRib : in.vRib;
        if (!rib.on) continue;
        const std::string label = hv == 0 ? "수평 리브" : "수직 리브";
        const double run = hv == 0 ? in.B : in.H;
        const double Lr = run / 2;
        double Vb = 0, Mb = 0;
        if (in.bear && r.axes.size() == 2) {
            const AxisResult& a = r.axes[hv == 0 ? 0 : 1];
            if (a.fp > 0) {
                // The bearing strip is the smaller of dr and the block length, cantilevered over
                // half the run: V = q·L and M = q·L²/2.
                const double w = std::min(rib.dr, a.Y);
                const double q = a.fp * w;
                Vb = q * Lr;
                Mb = q * Lr * Lr / 2;
            }
        }
        double Vt = 0, Mt = 0;
        for (int side : {-1, 1}) {
            double v = 0, m = 0;
            for (const auto& f : r.forces) {
                const double F = in.bear ? std::max(0.0, f.F) : std::fabs(f.F);
                if (F <= 0) continue;
                const double av = nearest(r.lines.xs, f.x), ah = nearest(r.lines.ys, f.y);
                // An anchor belongs to the rib direction of its nearest line, with ties going to
                // vertical as in the plate candidate. Anchors on the centre line across the rib
                // fall on neither side.
                const bool mine = hv == 0 ? ah < av : av <= ah;
                const double across = hv == 0 ? f.y : f.x;
                if (!mine || across * side <= 0) continue;
                v += F;
                m += F * std::fabs(hv == 0 ? f.x : f.y);
            }
            Vt = std::max(Vt, v);
            Mt = std::max(Mt, m);
        }
        // The worse of the bearing and tension demands governs, and side records which one.
        const double Mu = std::max(Mb, Mt), Vu = std::max(Vb, Vt);
        const double Zr = rib.t * rib.h * rib.h / 4;
        // φ 0.9 is fixed here rather than taken from Phi.
        const double phiMn = 0.9 * in.FyRib * Zr, phiVn = 0.9 * 0.6 * in.FyRib * rib.t * rib.h;
        const std::string side = Mb >= Mt ? "지압측" : "인장측";
        r.checks.push_back(makeCheck(hv == 0 ? "RHM" : "RVM", label, "리브 휨", Mu, phiMn, "N·mm", side, "φMn = 0.9·Fyr·t·h²/4"));
        r.checks.push_back(makeCheck(hv == 0 ? "RHV" : "RVV", label, "리브 전단", Vu, phiVn, "N", side, "φVn = 0.9·0.6·Fyr·t·h"));
        if (rib.h / rib.t > 20) note(label + " 높이/두께 " + fmt(rib.h / rib.t, 1) + ". 판폭두께비·좌굴은 별도 검토가 필요합니다", hv == 0 ? "hH" : "vH");
    }

    // 13. Anchor tension.
    anchors::Extent gExt = allExt;
    // The whole grid serves as the default group; with tension present, the group shrinks to the
    // extent of the tension coordinates.
    anchors::Edges gEdges = allEdges;
    double ecx = 0, ecy = 0;
    if (nT > 0) {
        gExt = anchors::extentOf(tx, ty);
        gEdges = edgesOf(gExt.x0, gExt.x1, gExt.y0, gExt.y1);
        bool equal = true;
        for (const auto& f : r.forces)
            if (f.F > 0 && std::fabs(f.F - Nua) > 1e-9 * Nua) equal = false;
        // Eccentricity is the offset between the force-weighted centre and the plain centre of the
        // tension anchors, found only for two or more unequal tensions. For example, 10 kN at x
        // −100 and 30 kN at x +100 give a weighted centre of 50 and a plain centre of 0, so ecx is
        // 50.
        if (nT >= 2 && !equal) {
            double cx = 0, cy = 0;
            for (const auto& f : r.forces)
                if (f.F > 0) {
                    cx += f.x;
                    cy += f.y;
                }
            cx /= nT;
            cy /= nT;
            ecx = std::fabs(sumFx / group - cx);
            ecy = std::fabs(sumFy / group - cy);
        }
    }
    r.data["demand"] = {{"Nua", Nua}, {"group", group}, {"nT", nT}, {"ecx", ecx}, {"ecy", ecy}, {"V", Vtot}, {"Vua", Vua}};
    r.data["anchors"] = {{"xs", xs}, {"ys", ys}, {"sx", finite(sx)}, {"sy", finite(sy)}, {"caMin", finite(caMin)}, {"n", n}};
    const std::string one = "앵커 1개";
    const std::string grpSub = "인장 앵커 " + std::to_string(nT) + "개";
    Json st = Json::object();
    const Strength sT = anchors::steelTension(A, ph.steelT);
    r.checks.push_back(makeCheck("ANS", "앵커 인장", "앵커 강재 인장", Nua, sT.cap(), "N", one, sT.formula));
    const Strength cb = anchors::breakout(A, gExt, gEdges, ecx, ecy, ph.concT);
    r.checks.push_back(makeCheck("ANC", "앵커 인장", "콘크리트 파괴 (인장)", group, cb.cap(), "N", grpSub, cb.formula));
    st["breakout"] = cb.toJson();
    if (!A.adhesive()) {
        std::vector<std::string> pn;
        const Strength p = anchors::pullout(A, anchors::HookRule::asTyped, ph.pullout, pn);
        r.checks.push_back(makeCheck("ANP", "앵커 인장", "앵커 인발", Nua, p.cap(), "N", one, p.formula));
        for (auto& m : pn) note(m, "eh");
    }
    const double gMin = gEdges.min();
    // Side blowout applies to headed anchors with hef above 2.5 times the nearest group edge; for
    // example, an edge of 100 with hef 300 is checked. The anchors along that edge act together
    // only when their spacing is below 6 times that edge, and the demand scales with their count.
    if (A.headed() && A.hef > 2.5 * gMin) {
        // The nearest edge of the group, the smaller perpendicular one, and the anchors along it.
        const bool side = std::min(gEdges.left, gEdges.right) <= std::min(gEdges.bottom, gEdges.top);
        const double ca2 = side ? std::min(gEdges.bottom, gEdges.top) : std::min(gEdges.left, gEdges.right);
        int nAlong = static_cast<int>(side ? (nT ? ty.size() : py.size()) : (nT ? tx.size() : px.size()));
        const double sAlong = side ? sy : sx;
        if (!(nAlong > 1 && sAlong < 6 * gMin)) nAlong = 1;
        const Strength b = anchors::sideBlowout(A, gMin, ca2, nAlong, sAlong, ph.concT);
        r.checks.push_back(makeCheck("ANB", "앵커 인장", "측면파열", Nua * nAlong, b.cap(), "N",
                                     nAlong > 1 ? "연단 열 " + std::to_string(nAlong) + "개" : one, b.formula));
    }
    // Adhesive anchors are checked for bond on the tension group, with a note when hef lies
    // outside 4da to 20da.
    if (A.adhesive()) {
        const Strength b = anchors::bond(A, gExt, gEdges, ecx, ecy, ph.concT);
        r.checks.push_back(makeCheck("ANA", "앵커 인장", "부착 (접착식)", group, b.cap(), "N", grpSub, b.formula));
        if (!anchors::bondRangeOk(A))
            note("접착식 앵커 hef " + mm(A.hef) + " mm 가 4da~20da (" + mm(4 * da) + "~" + mm(20 * da) + ") 밖. 부착 강도 식의 적용 범위 밖입니다", "hef");
    }

    // 14. Anchor shear.
    const Strength sV = anchors::steelShear(A, false, ph.steelV);
    // Shear is taken per anchor, shared equally over all anchors.
    r.checks.push_back(makeCheck("AVS", "앵커 전단", "앵커 강재 전단", Vua, sV.cap(), "N", one, sV.formula));
    {
        // One entry per direction toward an edge: ca is the edge met, cPerp the nearer edge across
        // it, extent the grid width across, nAlong the anchors along the edge, lines the rows
        // behind, and s their spacing.
        struct Dir {
            const char* name;
            double V, ca, cPerp, extent;
            int nAlong, lines;
            double s;
        };
        const double vx = std::fabs(in.Vx), vy = std::fabs(in.Vy);
        const std::vector<Dir> dirs{
            {"y↓", vy, allEdges.bottom, std::min(allEdges.left, allEdges.right), allExt.width(), in.ncol, in.nrow, sy},
            {"y↑", vy, allEdges.top, std::min(allEdges.left, allEdges.right), allExt.width(), in.ncol, in.nrow, sy},
            {"x←", vx, allEdges.left, std::min(allEdges.top, allEdges.bottom), allExt.height(), in.nrow, in.ncol, sx},
            {"x→", vx, allEdges.right, std::min(allEdges.top, allEdges.bottom), allExt.height(), in.nrow, in.ncol, sx}};
        double worst = -1;
        Check best;
        Json cases = Json::array();
        for (const auto& d : dirs) {
            // Directions with no shear or an infinite edge are skipped.
            if (!(d.V > 0) || !std::isfinite(d.ca)) continue;
            std::vector<std::tuple<std::string, double, double>> cs;
            // With several rows, the front row takes half the shear at ca and the back row all of
            // it at ca + s·(lines − 1). For example, V 100 kN, ca 150, s 150 and three rows give
            // 50 kN at 150 and 100 kN at 450.
            if (d.lines > 1) cs = {{"앞 열", d.ca, d.V / 2}, {"뒤 열", d.ca + d.s * (d.lines - 1), d.V}};
            else cs = {{"단일 열", d.ca, d.V}};
            for (const auto& [name, ca1, V] : cs) {
                const Strength s = anchors::shearBreakout(A, ca1, d.cPerp, d.extent, in.th, ph.concV, d.nAlong);
                const Check ck = makeCheck("AVC", "앵커 전단", "콘크리트 파괴 (전단)", V, s.cap(), "N",
                                           std::string("연단 ") + d.name + " · " + name + " · ca1 " + f0(ca1), s.formula);
                cases.push_back({{"dir", d.name}, {"name", name}, {"V", V}, {"ca1", ca1}, {"s", s.toJson()}, {"ratio", ck.ratio}});
                // Only the case with the highest ratio becomes the AVC check, while every case is
                // kept in the data.
                if (ck.ratio > worst) {
                    worst = ck.ratio;
                    best = ck;
                }
            }
        }
        if (worst >= 0) r.checks.push_back(best);
        r.data["shearCases"] = cases;
        std::vector<std::string> free;
        // An infinite edge on both sides of a shear direction gets a note saying that direction's
        // concrete breakout was not checked.
        if (vy > 0 && !std::isfinite(in.eB) && !std::isfinite(in.eT)) free.push_back("수직(Vy)");
        if (vx > 0 && !std::isfinite(in.eL) && !std::isfinite(in.eR)) free.push_back("수평(Vx)");
        if (!free.empty()) {
            std::string joined;
            for (const auto& f : free) joined += (joined.empty() ? "" : " · ") + f;
            note(joined + " 전단 방향 연단을 「충분」으로 두었으므로 그 방향 콘크리트 전단 파괴는 검토하지 않았습니다");
        }
    }
    {
        // Pryout takes the nominal breakout of the whole grid without eccentricity, or the bond
        // strength if that is smaller for adhesive anchors.
        double ncb = anchors::breakout(A, allExt, allEdges, 0, 0, ph.concV).nominal;
        if (A.adhesive()) ncb = std::min(ncb, anchors::bond(A, allExt, allEdges, 0, 0, ph.concV).nominal);
        const Strength p = anchors::pryout(A, ncb, ph.concV);
        r.checks.push_back(makeCheck("AVP", "앵커 전단", "프라이아웃", Vtot, p.cap(), "N", "전 앵커 " + std::to_string(n) + "개", p.formula));
    }

    // 15. Interaction.
    double rN = 0, rV = 0;
    // rN and rV are the worst ratios in the tension and shear groups. When the interaction is
    // combined, rN + rV is set against 1.2, otherwise the larger ratio against 1.0, but ratio and
    // ok are taken from the interaction itself.
    for (const auto& ck : r.checks) {
        if (ck.grp == "앵커 인장") rN = std::max(rN, ck.ratio);
        if (ck.grp == "앵커 전단") rV = std::max(rV, ck.ratio);
    }
    const anchors::Interaction it = anchors::interaction(rN, rV);
    Check ci = makeCheck("INT", "앵커 상호작용", "인장·전단 상호작용", it.combined ? rN + rV : std::max(rN, rV), it.combined ? 1.2 : 1.0, "", it.sub);
    ci.ratio = it.ratio;
    ci.ok = it.ok;
    r.checks.push_back(ci);
    r.data["interaction"] = {{"rN", rN}, {"rV", rV}, {"combined", it.combined}};

    // Only a run reaching this point gets an ok status, a governing check and an overall verdict
    // over every check.
    r.gov = anchors::governing(r.checks);
    r.ok = std::all_of(r.checks.begin(), r.checks.end(), [](const Check& x) { return x.ok; });
    r.status = Status::ok;
    return r;
}

}  // namespace kesto::embed
