/*
 * Designs a column base plate with anchors for one set of factored forces. design validates the
 * input and returns only warnings if anything is missing. Otherwise it sets the bearing limit and
 * resolves each bending axis into a bearing mode, thickness candidates and anchor tension, using
 * axis for a rectangular plate or circle for a round plate. It then checks the ribs, anchor
 * tension, anchor shear and their interaction. AxisResult carries each axis's numbers into those
 * later steps, and segment and rootOn supply the circular geometry that circle solves with.
 */
#include "modules/baseplate/engine/baseengine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "base/numfmt.h"

namespace kesto::baseplate {

using anchors::Check;
using anchors::kInf;
using anchors::makeCheck;
using anchors::Strength;

namespace {

constexpr double kPi = std::numbers::pi;

// Rounds to 0.1 and prints whole values without a decimal: 12.04 gives "12" and 12.35 gives
// "12.4".
std::string mm(double v) {
    const double r = std::round(v * 10) / 10;
    return fmt(r, std::fabs(r - std::round(r)) < 1e-9 ? 0 : 1);
}
// JSON has no NaN or infinity, so such values are written as null.
Json finite(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
bool pos(double v) { return std::isfinite(v) && v > 0; }

// Thickness from a plastic moment per unit width, and a negative moment counts as zero. For
// example, Mpl = 10000 N·mm/mm with φ 0.9 and Fy 275 gives about 12.7 mm.
double thickness(double Mpl, double phiB, double Fy) { return std::sqrt(4 * std::max(0.0, Mpl) / (phiB * Fy)); }

// The largest thickness governs, first of equals; with no candidates gov stays −1 and treq 0.
void pickGov(AxisResult& r) {
    r.gov = -1;
    r.treq = 0;
    for (std::size_t i = 0; i < r.cands.size(); ++i)
        if (r.gov < 0 || r.cands[i].t > r.treq) {
            r.gov = static_cast<int>(i);
            r.treq = r.cands[i].t;
        }
}

// A root of fn on −R … R: bisection, or a scan from R down for a sign change when the ends agree.
bool rootOn(const std::function<double(double)>& fn, double R, double& u) {
    double lo = -R, hi = R;
    double flo = fn(lo), fhi = fn(hi);
    if (flo == 0) return u = lo, true;
    if (fhi == 0) return u = hi, true;
    // The scan takes 400 equal steps from R to −R and brackets between the first point whose sign
    // differs and the point before it.
    if ((flo < 0) == (fhi < 0)) {
        bool found = false;
        double prev = R, fprev = fhi;
        for (int k = 1; k <= 400; ++k) {
            const double x = R - 2 * R * k / 400;
            const double fx = fn(x);
            if ((fx < 0) != (fprev < 0) || fx == 0) {
                lo = x;
                hi = prev;
                flo = fx;
                found = true;
                break;
            }
            prev = x;
            fprev = fx;
        }
        if (!found) return false;
    }
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        const double fm = fn(mid);
        if ((fm < 0) == (flo < 0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    u = (lo + hi) / 2;
    return true;
}

struct CircleArgs {
    double P = 0, Mc = 0, R = 0, D = 0, tp = 0, fpmax = 0, rb = 0, phi0 = 0, phiB = 0.9, Fy = 275;
    int nb = 2;
};

// Round plate of radius R with nb anchors on radius rb. Bearing is on the +y side, so anchors with
// y below −1e-6 are in tension. ys returns every anchor's y for the given phi0.
AxisResult circle(const CircleArgs& a, std::vector<double>& ys) {
    AxisResult r;
    r.axis = "원형";
    const double R = a.R;
    r.L = r.W = 2 * R;
    r.m = r.n = (2 * R - 0.8 * a.D) / 2;
    ys.clear();
    double sum = 0;
    for (int i = 0; i < a.nb; ++i) {
        const double y = a.rb * std::cos(a.phi0 + 2 * kPi * i / a.nb);
        ys.push_back(y);
        if (y < -1e-6) {
            ++r.nT;
            sum += -y;
        }
    }
    // f is the tension anchors' mean distance from the centre, or rb when no anchor is in tension.
    r.f = r.nT ? sum / r.nT : a.rb;
    const double A1 = kPi * R * R;
    const double P = a.P, M = std::fabs(a.Mc);
    r.qmax = a.fpmax;
    if (P > 0 && M == 0) {
        r.mode = Mode::axial;
        r.Y = 2 * R;
        r.fp = P / A1;
    } else {
        bool done = false;
        if (P > 0) {
            r.e = M / P;
            double u = 0;
            // C is the bearing centroid's distance from the centre, 0 at u = −R and approaching R
            // as u → R. The root puts a uniform bearing block's resultant at e, and it is accepted
            // only if its pressure stays within fpmax.
            if (rootOn([&](double x) { return segment(R, x).C - r.e; }, R, u)) {
                const double fp = P / segment(R, u).A;
                if (fp <= a.fpmax + 1e-9) {
                    r.mode = Mode::small;
                    r.Y = R - u;
                    r.fp = fp;
                    done = true;
                }
            }
        }
        // Anchors alone balance the load when M + P·f ≤ 0. For example, P = −100 kN, f = 100 mm
        // and M = 5 kN·m give T = 75 kN and T2 = 25 kN.
        if (!done && M + P * r.f <= 0) {
            r.mode = Mode::uplift;
            r.T = -P / 2 + M / (2 * r.f);
            r.T2 = -P / 2 - M / (2 * r.f);
            done = true;
        }
        if (!done) {
            double u = 0;
            const auto g = [&](double x) {
                const Segment s = segment(R, x);
                // Moments about the centre: bearing at fpmax gives fpmax·Q, and the anchor tension
                // fpmax·A − P acts at f on the opposite side. Together they must equal M.
                return a.fpmax * s.Q + (a.fpmax * s.A - P) * r.f - M;
            };
            // With no root the plate cannot balance by bearing, and the result returns before any
            // thickness candidate is made.
            if (!rootOn(g, R, u)) {
                r.mode = Mode::fail;
                return r;
            }
            r.mode = Mode::large;
            r.Y = R - u;
            r.fp = a.fpmax;
            r.T = a.fpmax * segment(R, u).A - P;
        }
    }
    if (r.mode != Mode::uplift) {
        const double m = r.m;
        // If bearing covers the whole cantilever m, Mpl = fp·m²/2. Otherwise the length Y acts at
        // lever m − Y/2: fp 10, m 100 and Y 60 give 42000 N·mm per mm.
        const double Mpl = r.Y >= m ? r.fp * m * m / 2 : r.fp * r.Y * (m - r.Y / 2);
        r.cands.push_back({"원형 · 지압측 (Dp − 0.8D)/2", Mpl, thickness(Mpl, a.phiB, a.Fy)});
    }
    if (r.T > 0 && r.nT > 0) {
        // Each anchor's tension spreads over the chord between neighbouring anchors.
        const double sArc = 2 * a.rb * std::sin(kPi / a.nb);
        r.x = r.f - a.D / 2 + a.tp / 2;
        const double Mpl = (r.T / r.nT) * std::max(0.0, r.x) / sArc;
        r.cands.push_back({"원형 · 인장측", Mpl, thickness(Mpl, a.phiB, a.Fy)});
    }
    pickGov(r);
    return r;
}

// Zero without tension and infinite when tension has no anchor to take it. Otherwise it is the
// larger of T and T2 over nT, so uplift uses its heavier side.
double perAnchor(const AxisResult& a) {
    if (a.T <= 0) return 0;
    if (a.nT <= 0) return kInf;
    return std::max(a.T, a.T2) / a.nT;
}

}  // namespace

const std::vector<PlateSteel>& steels() {
    static const std::vector<PlateSteel> t{{"SS275", 275}, {"SM275", 275}, {"SS315", 315}, {"SM355", 355}};
    return t;
}
double steelFy(const std::string& name) {
    for (const auto& s : steels())
        if (s.name == name) return s.Fy;
    // An unknown grade gives NaN, which design reports as a missing steel.
    return NAN;
}

// Only the concrete tension and shear factors change; every other factor keeps Phi's defaults.
Phi phiKds(bool supplementary) {
    Phi p;
    if (supplementary) p.concT = p.concV = 0.75;
    return p;
}

const char* modeName(Mode m) {
    switch (m) {
        case Mode::axial: return "axial";
        case Mode::small: return "small";
        case Mode::large: return "large";
        case Mode::uplift: return "uplift";
        case Mode::fail: return "fail";
    }
    return "";
}

Json AxisResult::toJson() const {
    Json c = Json::array();
    for (const auto& k : cands) c.push_back({{"name", k.name}, {"Mpl", finite(k.Mpl)}, {"t", finite(k.t)}});
    return {{"axis", axis}, {"mode", modeName(mode)}, {"L", L},       {"W", W},         {"f", f},       {"e", finite(e)},
            {"Y", Y},       {"fp", finite(fp)},       {"qmax", qmax}, {"T", finite(T)}, {"T2", finite(T2)},
            {"m", m},       {"n", n},                 {"x", x},       {"nT", nT},       {"cands", c},   {"gov", gov},
            {"treq", finite(treq)}};
}

// Disc segment from the chord at u out to +R. A is its area, Q its first moment about the centre
// and C = Q/A its centroid distance. u = −R gives the full disc with C = 0.
Segment segment(double R, double u) {
    u = std::clamp(u, -R, R);
    Segment s;
    const double h = std::max(0.0, R * R - u * u);
    s.A = R * R * std::acos(u / R) - u * std::sqrt(h);
    s.Q = 2.0 / 3.0 * std::pow(h, 1.5);
    // A near-zero area would make Q/A 0/0, so C takes R, its limit as the segment vanishes.
    s.C = s.A < 1e-9 ? R : s.Q / s.A;
    return s;
}

// Rectangular plate bent about one axis: L runs along the moment and W across it. Modes are tried
// in the order axial, small eccentricity, uplift, large eccentricity.
AxisResult axis(const AxisArgs& a) {
    AxisResult r;
    const double L = a.L, W = a.W, P = a.P, M = std::fabs(a.M);
    r.L = L;
    r.W = W;
    // Distance from the plate centre to the tension anchor line.
    r.f = L / 2 - a.edge;
    r.qmax = a.fpmax * W;
    // Cantilevers outside 0.95·dAlong and 0.8·bAcross; L 500 with dAlong 400 gives m = 60.
    r.m = (L - 0.95 * a.dAlong) / 2;
    r.n = (W - 0.8 * a.bAcross) / 2;
    if (P > 0 && M == 0) {
        r.mode = Mode::axial;
        r.Y = L;
        r.fp = P / (L * W);
    } else if (P > 0 && (r.e = M / P) <= L / 2 - P / (2 * r.qmax) + 1e-9) {
        r.mode = Mode::small;
        r.Y = L - 2 * r.e;
        r.fp = P / (r.Y * W);
    } else if (M + P * r.f <= 0) {
        r.mode = Mode::uplift;
        r.T = -P / 2 + M / (2 * r.f);
        r.T2 = -P / 2 - M / (2 * r.f);
    } else {
        const double aa = r.f + L / 2;
        // Takes moments about the tension anchors, qmax·Y·(f + L/2 − Y/2) = M + P·f, and keeps the
        // smaller root. With L 500, W 400, fpmax 20, f 200, P 200 kN and M 150 kN·m, Y ≈ 56.3 mm
        // and T ≈ 250 kN.
        const double disc = aa * aa - 2 * (M + P * r.f) / r.qmax;
        // No bearing length inside the plate balances the moment, so the axis fails with no
        // candidates.
        if (disc < 0) {
            r.mode = Mode::fail;
            return r;
        }
        r.mode = Mode::large;
        r.Y = aa - std::sqrt(disc);
        r.fp = a.fpmax;
        r.T = r.qmax * r.Y - P;
    }
    if (r.mode != Mode::uplift) {
        double Mpl = r.Y >= r.m ? r.fp * r.m * r.m / 2 : r.fp * r.Y * (r.m - r.Y / 2);
        // With ribs, the plate span between them, s = W/nr, caps the moment at fp·s²/8.
        if (a.nr > 0) {
            const double s = W / a.nr;
            Mpl = std::min(Mpl, r.fp * s * s / 8);
        }
        r.cands.push_back({"지압측 m", Mpl, thickness(Mpl, a.phiB, a.Fy)});
        if (r.mode != Mode::large) {
            const double Mn = r.fp * r.n * r.n / 2;
            r.cands.push_back({"지압측 n", Mn, thickness(Mn, a.phiB, a.Fy)});
        }
        if (r.mode == Mode::axial) {
            // Used in the axial mode only: X = 4·d·bf/(d+bf)²·P/φPp capped at 1, and l =
            // λ·√(d·bf)/4. For d = bf = 300 and P/φPp = 0.5, X = 0.5, λ ≈ 0.828 and l ≈ 62 mm.
            const double X = std::min(1.0, 4 * a.d * a.bf / ((a.d + a.bf) * (a.d + a.bf)) * P / a.phiPp);
            const double lam = std::min(1.0, 2 * std::sqrt(X) / (1 + std::sqrt(std::max(0.0, 1 - X))));
            const double l = lam * std::sqrt(a.d * a.bf) / 4;
            const double Ml = r.fp * l * l / 2;
            r.cands.push_back({"λn′", Ml, thickness(Ml, a.phiB, a.Fy)});
        }
    }
    if (r.T > 0) {
        // The lever runs from the tension anchor line to the flange mid-thickness, and the moment
        // spreads over the full width W.
        r.x = r.f - a.dAlong / 2 + a.tf / 2;
        const double Mt = r.T * std::max(0.0, r.x) / W;
        r.cands.push_back({"인장측", Mt, thickness(Mt, a.phiB, a.Fy)});
    }
    pickGov(r);
    return r;
}

double BaseResult::maxRatio() const {
    // A design that did not finish counts as infinitely overloaded; not-applicable checks add
    // nothing.
    if (status != Status::ok) return kInf;
    double m = 0;
    for (const auto& c : checks) m = std::max(m, c.na ? 0.0 : c.ratio);
    return m;
}

Json BaseResult::toJson() const {
    Json w = Json::array(), n = Json::array(), c = Json::array(), ax = Json::array(), sc = Json::array();
    for (const auto& x : warnings) w.push_back({{"key", x.key}, {"msg", x.message}});
    for (const auto& x : notes) n.push_back({{"key", x.key}, {"msg", x.message}});
    for (const auto& x : checks) c.push_back(x.toJson());
    for (const auto& x : axes) ax.push_back(x.toJson());
    for (const auto& x : shearCases)
        sc.push_back({{"dir", x.dir}, {"name", x.name}, {"V", x.V}, {"ca1", x.ca1}, {"s", x.s.toJson()}, {"ratio", finite(x.ratio)}});
    return {{"status", statusName(status)},
            {"warnings", w},
            {"notes", n},
            {"checks", c},
            {"gov", gov >= 0 ? checks[static_cast<std::size_t>(gov)].toJson() : Json()},
            {"ok", ok},
            {"maxRatio", finite(maxRatio())},
            {"A1", A1},
            {"r", r},
            {"Pp", Pp},
            {"phiPp", phiPp},
            {"fpmax", fpmax},
            {"axes", ax},
            {"tAxis", tAxis},
            {"treq", treq},
            {"phi0", phi0},
            {"shearCases", sc},
            {"data", data}};
}

BaseResult design(const BaseInput& inRaw) {
    // Works on a copy because anchor counts and round-plate geometry are normalised into its
    // fields below.
    BaseInput in = inRaw;
    BaseResult r;
    auto warn = [&](const char* key, std::string msg) { r.warnings.push_back({key, std::move(msg)}); };
    auto note = [&](std::string msg, const char* key = "") { r.notes.push_back({key, std::move(msg)}); };

    // 1. Input.
    if (!pos(in.t)) warn("t", "플레이트 두께를 입력하십시오");
    if (!pos(in.fck)) warn("fck", "콘크리트 강도를 입력하십시오");
    if (!pos(in.Fy)) warn("steel", "강재를 선택하십시오");
    if (!pos(in.lambda)) warn("lambda", "경량콘크리트 계수를 선택하십시오");
    for (auto [v, key, name] : {std::tuple{in.Pu, "Pu", "축력 Pu"}, {in.Mx, "Mx", "휨 Mx"}, {in.My, "My", "휨 My"}, {in.Vx, "Vx", "전단 Vx"},
                                {in.Vy, "Vy", "전단 Vy"}})
        if (!std::isfinite(v)) warn(key, std::string(name) + " 을 숫자로 입력하십시오");
    const anchors::Bolt* bolt = anchors::bolt(in.bolt);
    const anchors::Material* mat = anchors::material(in.mat);
    const anchors::AnchorType* type = anchors::anchorType(in.anchor.type);
    const double da = bolt ? bolt->da : 0;
    in.nx = std::max(1, in.nx);
    in.ny = std::max(1, in.ny);
    if (in.pipe) {
        if (!pos(in.D)) warn("D", "원형강관 바깥지름 D 를 입력하십시오");
        if (!pos(in.tp)) warn("tp", "원형강관 두께 t 를 입력하십시오");
        if (!pos(in.Dp)) warn("Dp", "플레이트 지름을 입력하십시오");
        if (!pos(in.dc)) warn("dc", "앵커 연단거리 dc 를 입력하십시오");
        if (in.nb < 2) warn("nb", "앵커 개수를 2 이상으로 입력하십시오");
        if (pos(in.Dp) && pos(in.D) && in.Dp < in.D) warn("Dp", "플레이트 지름이 기둥 바깥지름보다 작습니다");
        // The diameter fit check runs only when the half-plate check passes, and ex and ey repeat
        // this pattern.
        if (pos(in.Dp) && pos(in.dc) && 2 * in.dc >= in.Dp) warn("dc", "앵커 연단거리가 플레이트 반지름 이상입니다");
        else if (pos(in.dc) && da > 0 && in.dc < da) warn("dc", "앵커 연단거리 dc 가 앵커 지름 " + mm(da) + " mm 보다 작아 볼트가 플레이트에 들어가지 않습니다");
        if (pos(in.D) && pos(in.tp) && 2 * in.tp >= in.D) warn("tp", "원형강관 두께가 반지름 이상입니다");
    } else {
        if (!pos(in.d) || !pos(in.bf) || !pos(in.tf)) warn("d", "기둥 단면 치수를 입력하십시오");
        if (!pos(in.B)) warn("B", "플레이트 너비 B 를 입력하십시오");
        if (!pos(in.N)) warn("N", "플레이트 길이 N 을 입력하십시오");
        if (pos(in.B) && pos(in.bf) && in.B < in.bf) warn("B", "플레이트 너비 B 가 기둥 플랜지 폭보다 작습니다");
        if (pos(in.N) && pos(in.d) && in.N < in.d) warn("N", "플레이트 길이 N 이 기둥 춤보다 작습니다");
        if (!pos(in.ex)) warn("ex", "앵커 연단거리 x 를 입력하십시오");
        if (!pos(in.ey)) warn("ey", "앵커 연단거리 y 를 입력하십시오");
        if (pos(in.ex) && pos(in.B) && 2 * in.ex >= in.B) warn("ex", "앵커 연단거리 x 가 플레이트 너비의 절반 이상입니다");
        else if (pos(in.ex) && da > 0 && in.ex < da) warn("ex", "앵커 연단거리 x 가 앵커 지름 " + mm(da) + " mm 보다 작아 볼트가 플레이트에 들어가지 않습니다");
        if (pos(in.ey) && pos(in.N) && 2 * in.ey >= in.N) warn("ey", "앵커 연단거리 y 가 플레이트 길이의 절반 이상입니다");
        else if (pos(in.ey) && da > 0 && in.ey < da) warn("ey", "앵커 연단거리 y 가 앵커 지름 " + mm(da) + " mm 보다 작아 볼트가 플레이트에 들어가지 않습니다");
    }
    if (!bolt) warn("bolt", "앵커 지름을 선택하십시오");
    if (!mat) warn("bmat", "앵커 재질을 선택하십시오");
    if (!type) warn("atype", "앵커 유형을 선택하십시오");
    if (!pos(in.anchor.hef)) warn("hef", "유효 묻힘깊이 hef 를 입력하십시오");
    if (type && in.anchor.adhesive() && !pos(in.anchor.tau()))
        warn(in.anchor.cracked ? "tauCr" : "tauUncr", "접착식 앵커의 부착응력을 입력하십시오. 없으면 부착 파괴를 검토하지 못합니다");
    if (type && type->install == anchors::Install::post && !in.anchor.adhesive() && !pos(in.anchor.Np))
        warn("Np", "후설치 앵커의 인발 강도 Np 를 입력하십시오. 제조사 시험값이 없으면 인발을 검토하지 못합니다");
    const double plateB = in.pipe ? in.Dp : in.B, plateN = in.pipe ? in.Dp : in.N;
    if (in.pedestal) {
        if (!pos(in.B2)) warn("B2", "페데스탈 너비를 입력하십시오");
        if (!pos(in.N2)) warn("N2", "페데스탈 길이를 입력하십시오");
        if (!pos(in.ha)) warn("ha", "페데스탈 높이를 입력하십시오");
        if (pos(in.B2) && pos(plateB) && in.B2 < plateB) warn("B2", "페데스탈 너비가 플레이트보다 작습니다");
        if (pos(in.N2) && pos(plateN) && in.N2 < plateN) warn("N2", "페데스탈 길이가 플레이트보다 작습니다");
        if (pos(in.anchor.hef) && pos(in.ha) && in.anchor.hef >= in.ha) warn("hef", "유효 묻힘깊이가 페데스탈 높이 이상입니다");
    }
    const bool ribs = in.ribs && !in.pipe;
    if (ribs) {
        if (!pos(in.tr)) warn("tr", "리브 두께를 입력하십시오");
        if (!pos(in.hr)) warn("hr", "리브 높이를 입력하십시오");
        if (in.nr < 1) warn("nr", "리브 개수를 입력하십시오");
        if (!pos(in.FyRib)) warn("ribSteel", "강재를 선택하십시오");
    }
    const Phi& ph = in.phi;
    for (double p : {ph.plate, ph.bearing, ph.steelT, ph.steelV, ph.concT, ph.pullout, ph.concV})
        if (!(p > 0 && p <= 1)) {
            warn("phiMode", "강도감소계수는 0 보다 크고 1 이하로 입력하십시오");
            break;
        }
    // Any input warning ends here before status is set to ok, so maxRatio reports kInf.
    if (!r.warnings.empty()) return r;

    anchors::Anchor A = in.anchor;
    A.bolt = *bolt;
    A.mat = *mat;
    A.fck = in.fck;
    A.lambda = in.lambda;

    // Maps a round plate onto the rectangular fields: B = N = Dp, nb anchors each way, and dc as
    // both edge distances. Bearing, spacing and pedestal code can then read one set of names.
    if (in.pipe) {
        in.B = in.N = in.Dp;
        in.nx = in.ny = in.nb;
        in.ex = in.ey = in.dc;
    }

    // 2. Bearing.
    r.A1 = in.pipe ? kPi * in.Dp * in.Dp / 4 : in.B * in.N;
    // For an A2 similar and concentric to the plate, √(A2/A1) is the smaller linear ratio, capped
    // at 2, and 2 is used without a pedestal. B 400, N 500, B2 600 and N2 900 give r = 1.5.
    r.r = in.pedestal ? std::min(2.0, in.pipe ? std::min(in.B2, in.N2) / in.Dp : std::min(in.B2 / in.B, in.N2 / in.N)) : 2.0;
    r.Pp = 0.85 * in.fck * r.A1 * r.r;
    r.phiPp = ph.bearing * r.Pp;
    r.fpmax = ph.bearing * 0.85 * in.fck * r.r;
    if (!in.pedestal)
        note("기초면 지지: √(A2/A1) 상한 2 를 적용했고 앵커 연단거리는 충분한 것으로 봄");
    else if (r.r * r.r * r.A1 < in.B2 * in.N2 - 1e-6) {
        const std::string dims = in.pipe ? "φ" + f0(r.r * in.Dp) : f0(r.r * in.B) + "×" + f0(r.r * in.N);
        note("지압 증가계수 √(A2/A1) 은 플레이트와 닮은꼴·동심인 A2 = " + dims + " mm 로 산정했습니다. 페데스탈 전면 " + f0(in.B2) + "×" + f0(in.N2) +
             " mm 를 그대로 쓰면 과대평가입니다");
    }

    // 3–5. Axes.
    std::vector<double> xs, ys;
    const double rb = in.Dp / 2 - in.dc;
    const double sArc = in.pipe ? 2 * rb * std::sin(kPi / in.nb) : 0;
    if (in.pipe) {
        // A round plate is symmetric, so both moments combine into one resultant.
        const double Mc = std::hypot(in.Mx, in.My);
        AxisResult best;
        std::vector<double> bestYs;
        double bestPer = -1;
        // Tries two anchor orientations rotated half a spacing apart and keeps the one with more
        // tension per anchor, the first on ties.
        for (double phi0 : {0.0, kPi / in.nb}) {
            std::vector<double> y;
            CircleArgs ca{in.Pu, Mc, in.Dp / 2, in.D, in.tp, r.fpmax, rb, phi0, ph.plate, in.Fy, in.nb};
            AxisResult a = circle(ca, y);
            const double per = a.T > 0 ? (a.nT ? a.T / a.nT : kInf) : 0;
            if (per > bestPer) {
                bestPer = per;
                best = a;
                bestYs = y;
                r.phi0 = phi0;
            }
        }
        r.axes.push_back(best);
        // Uses the same angles circle used for phi0, so the signs of ys match its tension count.
        for (int i = 0; i < in.nb; ++i) {
            xs.push_back(rb * std::sin(r.phi0 + 2 * kPi * i / in.nb));
            ys.push_back(rb * std::cos(r.phi0 + 2 * kPi * i / in.nb));
        }
        if (best.mode == Mode::fail) warn("Dp", "플레이트 지름 안에서 지압 평형을 이룰 수 없습니다. 지름을 키우거나 페데스탈을 키우십시오");
        else if (best.T > 0 && best.nT == 0) warn("nb", "앵커 인장이 생기는데 인장측 앵커가 없습니다. 개수를 늘리십시오");
        if (in.ribs) note("원형 기둥은 리브 검토를 지원하지 않습니다. 리브를 뺀 상태로 산정했습니다. (리브 몫만큼 내력이 작게 나옵니다) 리브 효과는 별도 검토", "rib");
    } else {
        // Axis x takes Mx and axis y takes My. N and B, d and bf, and the two edge distances swap
        // roles between them, and only axis x gets the rib count.
        AxisArgs ax{in.Pu, in.Mx, in.N, in.B, in.d, in.bf, in.ey, in.tf, r.fpmax, r.phiPp, in.d, in.bf, ph.plate, in.Fy, ribs ? in.nr : 0};
        AxisArgs ay{in.Pu, in.My, in.B, in.N, in.bf, in.d, in.ex, in.tf, r.fpmax, r.phiPp, in.d, in.bf, ph.plate, in.Fy, 0};
        AxisResult x = axis(ax), y = axis(ay);
        x.axis = "x";
        y.axis = "y";
        // nT is the anchor count in the tension row along each axis.
        x.nT = in.nx;
        y.nT = in.ny;
        r.axes = {x, y};
        const double hx = in.B / 2 - in.ex, hy = in.N / 2 - in.ey;
        const auto px = anchors::positions(in.nx, hx), py = anchors::positions(in.ny, hy);
        for (double yy : py)
            for (double xx : px) {
                xs.push_back(xx);
                ys.push_back(yy);
            }
        if (x.mode == Mode::fail) warn("N", "축 x. 플레이트 길이 N 안에서 지압 평형을 이룰 수 없습니다. N 을 키우거나 페데스탈을 키우십시오");
        if (y.mode == Mode::fail) warn("B", "축 y. 플레이트 너비 B 안에서 지압 평형을 이룰 수 없습니다. B 를 키우거나 페데스탈을 키우십시오");
        if (x.T > 0 && in.ny == 1) warn("ny", "축 x 에 앵커 인장이 생기는데 앵커 열이 하나입니다. 개수 y 를 2 이상으로");
        if (y.T > 0 && in.nx == 1) warn("nx", "축 y 에 앵커 인장이 생기는데 앵커 열이 하나입니다. 개수 x 를 2 이상으로");
    }
    if (!r.warnings.empty()) {
        r.checks.clear();
        return r;
    }

    // Plate thickness and bearing.
    r.tAxis = 0;
    // The thickness check uses the axis needing the thickest plate, first of equals.
    for (std::size_t i = 0; i < r.axes.size(); ++i)
        if (r.axes[i].treq > r.axes[static_cast<std::size_t>(r.tAxis)].treq) r.tAxis = static_cast<int>(i);
    const AxisResult& ta = r.axes[static_cast<std::size_t>(r.tAxis)];
    r.treq = ta.treq;
    const std::string tName = ta.gov >= 0 ? ta.cands[static_cast<std::size_t>(ta.gov)].name : "";
    {
        double fp = 0;
        bool large = false, allAxial = true;
        std::string ysub;
        for (const auto& a : r.axes) {
            fp = std::max(fp, a.fp);
            allAxial = allAxial && a.mode == Mode::axial;
            if (a.mode == Mode::large) {
                large = true;
                ysub += (ysub.empty() ? "" : " · ") + std::string("지압 길이 Y ") + a.axis + " " + f0(a.Y) + " mm";
            }
        }
        Check c = makeCheck("BRG", "지압", "콘크리트 지압", fp, r.fpmax, "MPa", large ? ysub : allAxial ? "Pu/φPp " + fmt(in.Pu / r.phiPp, 3) : "");
        // In the large mode fp is set to fpmax, so the ratio carries no information; the check is
        // marked not applicable and lists the bearing lengths instead.
        c.na = large;
        c.formula = "fp,max = φ·0.85·fck·√(A2/A1) = " + fmt(ph.bearing, 2) + "·0.85·" + mm(in.fck) + "·" + fmt(r.r, 3) + " = " + fmt(r.fpmax, 2) + " MPa";
        r.checks.push_back(c);
    }
    r.checks.push_back(makeCheck("PLT", "플레이트", "플레이트 두께", r.treq, in.t, "mm", in.pipe ? tName : "축 " + ta.axis + " · " + tName,
                                 "t,req = √(4·Mpl/(φb·Fy))"));
    if (!in.pipe) {
        for (const auto& a : r.axes)
            if (a.T > 0 && a.x <= 0)
                note(a.axis == "x" ? "축 x 인장 앵커가 플랜지 안쪽에 있음. (인장측 플레이트 휨 팔길이를 0 으로 봄). 연단거리 y 를 줄여 앵커를 플랜지 바깥에 두십시오"
                                   : "축 y 인장 앵커가 플랜지 안쪽에 있음. (인장측 플레이트 휨 팔길이를 0 으로 봄)",
                     a.axis == "x" ? "ey" : "ex");
    }
    if (in.Pu < 0 && std::all_of(r.axes.begin(), r.axes.end(), [](const AxisResult& a) { return a.mode == Mode::uplift; }))
        note("축력이 인장(들림). 지압 없이 앵커가 전부 받음");

    // 6. Ribs.
    if (ribs) {
        // Ribs read axis x only. Each rib takes a strip s = B/nr and cantilevers Lr = (N − d)/2
        // beyond the column.
        const AxisResult& x = r.axes[0];
        const double s = in.B / in.nr, Lr = (in.N - in.d) / 2;
        const double q = x.fp * s, a = std::min(Lr, x.Y);
        // Bearing q acts over a = min(Lr, Y) from the plate edge, so the moment at the column face
        // has lever Lr − a/2.
        const double Vb = q * a, Mb = q * a * (Lr - a / 2);
        // On the tension side each rib takes T/nr at lever f − d/2.
        const double Ti = std::max(0.0, x.T) / in.nr, lever = std::max(0.0, x.f - in.d / 2);
        const double Vt = Ti, Mt = Ti * lever;
        const double Mu = std::max(Mb, Mt), Vu = std::max(Vb, Vt);
        const std::string side = Mb >= Mt ? "지압측" : "인장측";
        // Plastic modulus of a tr × hr rectangle. For tr 10 and hr 200 it is 100000 mm³, and with
        // Fyr 275, φMn = 24.75 kN·m.
        const double Zr = in.tr * in.hr * in.hr / 4;
        const double phiMn = 0.9 * in.FyRib * Zr, phiVn = 0.9 * 0.6 * in.FyRib * in.tr * in.hr;
        r.checks.push_back(makeCheck("RIBM", "리브", "리브 휨", Mu, phiMn, "N·mm", side, "φMn = 0.9·Fyr·tr·hr²/4"));
        r.checks.push_back(makeCheck("RIBV", "리브", "리브 전단", Vu, phiVn, "N", side, "φVn = 0.9·0.6·Fyr·tr·hr"));
        r.data["rib"] = {{"s", s}, {"Lr", Lr}, {"q", q}, {"a", a}, {"Vb", Vb}, {"Mb", Mb}, {"Ti", Ti}, {"lever", lever}, {"Vt", Vt},
                         {"Mt", Mt}, {"Zr", Zr}, {"phiMn", phiMn}, {"phiVn", phiVn}, {"side", side}};
        if (in.hr / in.tr > 20) note("리브 높이/두께 " + fmt(in.hr / in.tr, 1) + ". 판폭두께비·좌굴은 별도 검토", "hr");
    }

    // 7. Anchor geometry.
    const int nAll = static_cast<int>(xs.size());
    // Edge distances and depth stay infinite without a pedestal.
    double cax = kInf, cay = kInf, ha = kInf;
    if (in.pedestal) {
        // Distance from the outer anchors to the pedestal edge; B2 600, B 400 and ex 50 give 150.
        cax = in.pipe ? in.B2 / 2 - rb : (in.B2 - in.B) / 2 + in.ex;
        cay = in.pipe ? in.N2 / 2 - rb : (in.N2 - in.N) / 2 + in.ey;
        ha = in.ha;
    }
    // A single row has infinite spacing; a round plate uses the chord between neighbours in both
    // directions.
    const double sx = in.pipe ? sArc : in.nx > 1 ? (in.B - 2 * in.ex) / (in.nx - 1) : kInf;
    const double sy = in.pipe ? sArc : in.ny > 1 ? (in.N - 2 * in.ey) / (in.ny - 1) : kInf;
    const double smin = std::min(sx, sy), caMin = std::min(cax, cay);
    const int k = A.cast() ? 4 : 6;
    if (std::isfinite(smin) && smin < k * da)
        note("앵커 간격 " + f0(smin) + " mm 가 최소 " + f0(k * da) + " mm (" + std::to_string(k) + "da) 미만", in.pipe ? "nb" : "nx");
    if (in.pedestal && caMin < 6 * da) note("앵커 연단거리 " + f0(caMin) + " mm 가 6da (" + f0(6 * da) + " mm) 미만", in.pipe ? "dc" : "ex");
    const anchors::Edges allEdges{cax, cax, cay, cay};
    const anchors::Extent allExt = anchors::extentOf(xs, ys);

    // 8. Demands: the axis with the larger tension per anchor.
    int tg = 0;
    // The governing tension axis has the largest perAnchor, first of equals.
    for (std::size_t i = 1; i < r.axes.size(); ++i)
        if (perAnchor(r.axes[i]) > perAnchor(r.axes[static_cast<std::size_t>(tg)])) tg = static_cast<int>(i);
    const AxisResult& T = r.axes[static_cast<std::size_t>(tg)];
    double Nua = perAnchor(T), group = 0;
    anchors::Extent gExt = allExt;
    anchors::Edges gEdges = allEdges;
    double ecx = 0, ecy = 0;
    int nGroup = nAll;
    // Both sides carry tension only in uplift with T2 > 0, and then every anchor is in the group.
    const bool both = T.mode == Mode::uplift && T.T2 > 0;
    if (Nua > 0 && both) {
        group = T.T + T.T2;
        // Offset of the tension resultant from the group centroid: f 200, T 75 and T2 25 give 100
        // mm. Axis y's offset goes to ecx, and any other axis's goes to ecy.
        const double e = T.f * (T.T - T.T2) / (T.T + T.T2);
        (T.axis == "y" ? ecx : ecy) = e;
    } else if (Nua > 0) {
        group = T.T;
        // Otherwise only the tension-side anchors form the group.
        if (in.pipe) {
            std::vector<double> tx, ty;
            for (int i = 0; i < nAll; ++i)
                if (ys[static_cast<std::size_t>(i)] < -1e-6) {
                    tx.push_back(xs[static_cast<std::size_t>(i)]);
                    ty.push_back(ys[static_cast<std::size_t>(i)]);
                }
            gExt = anchors::extentOf(tx, {});
            // Nua > 0 here means circle found a tension anchor, since the nb warning returned
            // earlier otherwise, so tx and ty are not empty.
            gExt.y0 = *std::min_element(ty.begin(), ty.end());
            gExt.y1 = *std::max_element(ty.begin(), ty.end());
            gExt.n = static_cast<int>(tx.size());
            // The fourth edge distance grows by rb − y1, the space from the group's innermost
            // anchor to the top of the anchor circle.
            gEdges = {cax, cax, cay, cay + (rb - gExt.y1)};
        } else if (T.axis == "x") {
            const double y0 = -(in.N / 2 - in.ey);
            gExt = anchors::extentOf(anchors::positions(in.nx, in.B / 2 - in.ex), {y0});
            // One row of nx anchors on the tension side; the fourth edge distance adds the row
            // spacing N − 2·ey.
            gEdges = {cax, cax, cay, cay + (in.N - 2 * in.ey)};
        } else {
            const double x0 = -(in.B / 2 - in.ex);
            gExt = anchors::extentOf({x0}, anchors::positions(in.ny, in.N / 2 - in.ey));
            gEdges = {cax, cax + (in.B - 2 * in.ex), cay, cay};
        }
        nGroup = gExt.n;
    }
    Nua = std::max(0.0, Nua);
    const double V = std::hypot(in.Vx, in.Vy);
    double fr = 0;
    if (in.friction && in.Pu > 0) {
        // Friction needs compression and is capped at V, so the remaining shear never goes
        // negative.
        fr = std::min(V, kPhiFriction * kMu * in.Pu);
        note("마찰 " + kN(fr) + " kN (φ 0.75 · μ 0.4 · Pu) 을 뺀 나머지를 앵커가 받음");
    }
    const double Vrem = V - fr, Vua = Vrem / nAll;
    r.data["anchors"] = {{"xs", xs},   {"ys", ys},           {"cax", finite(cax)}, {"cay", finite(cay)}, {"sx", finite(sx)},
                         {"sy", finite(sy)}, {"caMin", finite(caMin)}, {"rb", in.pipe ? rb : 0.0}, {"n", nAll}};
    r.data["demand"] = {{"axis", T.axis}, {"Nua", Nua},   {"group", group}, {"nGroup", nGroup}, {"both", both}, {"ecx", ecx},
                        {"ecy", ecy},     {"V", V},       {"friction", fr}, {"Vrem", Vrem},      {"Vua", Vua}};

    // 9. Tension.
    std::vector<std::string> pnotes;
    const std::string one = "앵커 1개";
    const Strength sT = anchors::steelTension(A, ph.steelT);
    r.checks.push_back(makeCheck("ANS", "앵커 인장", "앵커 강재 인장", Nua, sT.cap(), "N", one, sT.formula));
    // Breakout and bond use the tension group with its offsets, while steel, pullout and blowout
    // use the most loaded anchor.
    const Strength cb = anchors::breakout(A, gExt, gEdges, ecx, ecy, ph.concT);
    r.checks.push_back(makeCheck("ANC", "앵커 인장", "콘크리트 파괴 (인장)", group, cb.cap(), "N", "인장 앵커 " + std::to_string(nGroup) + "개", cb.formula));
    Json st = {{"steel", sT.toJson()}, {"breakout", cb.toJson()}};
    if (!A.adhesive()) {
        const Strength p = anchors::pullout(A, anchors::HookRule::clamp, ph.pullout, pnotes);
        r.checks.push_back(makeCheck("ANP", "앵커 인장", "앵커 인발", Nua, p.cap(), "N", one, p.formula));
        st["pullout"] = p.toJson();
        for (auto& m : pnotes) note(m, "eh");
    }
    // Side blowout applies to headed anchors in a pedestal once hef exceeds 2.5 times the nearest
    // edge distance.
    if (A.headed() && in.pedestal && A.hef > 2.5 * caMin) {
        const double ca1 = caMin, ca2 = std::max(cax, cay);
        int nAlong = 1;
        double sAlong = kInf;
        if (!in.pipe) {
            // When the x edge is nearer, the ny anchors along it count with spacing sy; otherwise
            // the nx anchors count with spacing sx.
            nAlong = cax <= cay ? in.ny : in.nx;
            sAlong = cax <= cay ? sy : sx;
        }
        // The anchors act together only when closer than 6·ca1; otherwise one anchor is checked
        // alone.
        if (!(nAlong > 1 && sAlong < 6 * ca1)) nAlong = 1;
        const Strength b = anchors::sideBlowout(A, ca1, ca2, nAlong, sAlong, ph.concT);
        r.checks.push_back(makeCheck("ANB", "앵커 인장", "측면파열", Nua * nAlong, b.cap(), "N",
                                     nAlong > 1 ? "연단 열 " + std::to_string(nAlong) + "개" : one, b.formula));
        st["blowout"] = b.toJson();
    }
    if (A.adhesive()) {
        const Strength b = anchors::bond(A, gExt, gEdges, ecx, ecy, ph.concT);
        r.checks.push_back(makeCheck("ANA", "앵커 인장", "부착 (접착식)", group, b.cap(), "N", "인장 앵커 " + std::to_string(nGroup) + "개", b.formula));
        st["bond"] = b.toJson();
        if (!anchors::bondRangeOk(A))
            note("접착식 앵커 hef " + mm(A.hef) + " mm 가 4da~20da (" + mm(4 * da) + "~" + mm(20 * da) + ") 밖 (부착 강도 식의 적용 범위 밖)", "hef");
    }

    // 10. Shear.
    const Strength sV = anchors::steelShear(A, in.grout > 0, ph.steelV);
    r.checks.push_back(makeCheck("AVS", "앵커 전단", "앵커 강재 전단", Vua, sV.cap(), "N", one, sV.formula));
    st["steelV"] = sV.toJson();
    if (in.pedestal && V > 0) {
        struct Dir {
            const char* name;
            double V, ca, cPerp, extent;
            int nAlong, lines;
            double s;
        };
        std::vector<Dir> dirs;
        if (in.pipe) {
            dirs.push_back({"x", std::fabs(in.Vx), cax, cay, 0, 1, in.nb, 2 * rb});
            dirs.push_back({"y", std::fabs(in.Vy), cay, cax, 0, 1, in.nb, 2 * rb});
        } else {
            dirs.push_back({"x", std::fabs(in.Vx), cax, cay, in.N - 2 * in.ey, in.ny, in.nx, sx});
            dirs.push_back({"y", std::fabs(in.Vy), cay, cax, in.B - 2 * in.ex, in.nx, in.ny, sy});
        }
        int best = -1;
        for (const auto& d : dirs) {
            if (!(d.V > 0)) continue;
            std::vector<std::tuple<std::string, double, double>> cases;  // name, ca1, V
            if (d.lines > 1) {
                // A ring's far anchors stand at most its diameter behind the front ones.
                const double back = in.pipe ? d.ca + d.s : d.ca + d.s * (d.lines - 1);
                // The front line takes half the shear at ca, and the back line takes all of it
                // behind the line spacings. nx 3, sx 150 and cax 150 put the back line at ca1 =
                // 450.
                cases = {{"앞 열", d.ca, d.V / 2}, {"뒤 열", back, d.V}};
            } else {
                cases = {{"단일 열", d.ca, d.V}};
            }
            for (const auto& [name, ca1, Vc] : cases) {
                ShearCase c{d.name, name, Vc, ca1, anchors::shearBreakout(A, ca1, d.cPerp, d.extent, ha, ph.concV, d.nAlong), 0};
                const double cap = c.s.cap();
                c.ratio = cap > 0 && std::isfinite(cap) ? Vc / cap : anchors::kNoCapacity;
                r.shearCases.push_back(c);
                // The worst case over both directions and lines becomes the AVC check, first of
                // equals.
                if (best < 0 || c.ratio > r.shearCases[static_cast<std::size_t>(best)].ratio) best = static_cast<int>(r.shearCases.size()) - 1;
            }
        }
        if (best >= 0) {
            const ShearCase& c = r.shearCases[static_cast<std::size_t>(best)];
            r.checks.push_back(makeCheck("AVC", "앵커 전단", "콘크리트 파괴 (전단)", c.V, c.s.cap(), "N",
                                         "연단 " + c.dir + " · " + c.name + " · ca1 " + f0(c.ca1), c.s.formula));
        }
    }
    if (!in.pedestal && V > 0) note("기초면 지지. 콘크리트 전단 파괴(연단)는 검토하지 않음");
    {
        // Pryout uses the nominal breakout of all anchors with no offset, or the lesser of
        // breakout and bond for adhesive anchors, against the whole remaining shear.
        double ncb = anchors::breakout(A, allExt, allEdges, 0, 0, ph.concV).nominal;
        if (A.adhesive()) ncb = std::min(ncb, anchors::bond(A, allExt, allEdges, 0, 0, ph.concV).nominal);
        const Strength p = anchors::pryout(A, ncb, ph.concV);
        r.checks.push_back(makeCheck("AVP", "앵커 전단", "프라이아웃", Vrem, p.cap(), "N", "전 앵커 " + std::to_string(nAll) + "개", p.formula));
        st["pryout"] = p.toJson();
    }
    r.data["strengths"] = st;

    // 11. Interaction.
    double rN = 0, rV = 0;
    for (const auto& c : r.checks) {
        if (c.grp == "앵커 인장") rN = std::max(rN, c.ratio);
        if (c.grp == "앵커 전단") rV = std::max(rV, c.ratio);
    }
    const anchors::Interaction it = anchors::interaction(rN, rV);
    // When combined, rN + rV is checked against 1.2; otherwise the larger ratio is checked against
    // 1.0. The ratio and ok come from anchors::interaction.
    Check ci = makeCheck("INT", "앵커 상호작용", "인장·전단 상호작용", it.combined ? rN + rV : std::max(rN, rV), it.combined ? 1.2 : 1.0, "", it.sub);
    ci.ratio = it.ratio;
    ci.ok = it.ok;
    r.checks.push_back(ci);
    r.data["interaction"] = {{"rN", rN}, {"rV", rV}, {"combined", it.combined}};

    // 12.
    r.gov = anchors::governing(r.checks);
    // status becomes ok only here, after every check exists; ok needs every check to pass.
    r.ok = std::all_of(r.checks.begin(), r.checks.end(), [](const Check& c) { return c.ok; });
    r.status = Status::ok;
    return r;
}

}  // namespace kesto::baseplate
