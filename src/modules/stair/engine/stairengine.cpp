/*
 * Designs a stair from StairInput, as reinforced concrete or, when in.steel is set, as steel
 * members. The concrete path validates the input, factors the loads and analyses one of three
 * models chosen by support. "landing" gives a simple inclined flight with landings spanning the
 * width; "plate" lays the flight flat in plan as a plate grid; any other value gives a folded
 * landing–flight–landing beam. Each model's moments and shears go through the shared member
 * lambda, which designs the bars with designSection and checks shear and thickness. designSteel
 * reuses the folded beam for stringers and checks the remaining plates and beams with plastic
 * moment and web shear.
 */
#include "modules/stair/engine/stairengine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "base/concrete.h"
#include "base/numfmt.h"
#include "data/sections/sectiondata.h"
#include "fe/frame.h"
#include "fe/plate.h"

namespace kesto::stair {

namespace {

// Bar sizes in ascending order; barOptions walks this list starting from the chosen first bar.
const char* const kBars[] = {"D10", "D13", "D16", "D19", "D22", "D25"};
// Poisson's ratio given to every plate grid.
constexpr double kPlateNu = 0.18;
constexpr double kMesh = 0.10;  // m
// Caps the divisions per region and across the width. A 10 m landing at the 0.10 m mesh would need
// 100 divisions but gets 80.
constexpr int kMaxDiv = 80;
// Each member diagram has kSamples + 1 stations, both ends included.
constexpr int kSamples = 40;

// False for NaN, infinities, zero and negatives; most input checks use it.
bool pos(double v) { return std::isfinite(v) && v > 0; }
std::string F(double v, int d) { return fmt(v, d); }

// Ls is the sloping flight length and theta its angle from horizontal in radians. Lx is the plan
// length of the landings plus the flight. left and right tell whether each landing exists.
struct Geometry {
    double Ls, theta, Lx;
    bool left, right;
};

// For example, Lh 3 and H 1.5 give Ls 3.354 and theta 0.4636 rad (26.57°). With L1 1.2 and L2 0,
// Lx is 4.2 and only left is set.
Geometry geometryOf(const StairInput& in) {
    Geometry g;
    g.Ls = std::hypot(in.Lh, in.H);
    g.theta = std::atan2(in.H, in.Lh);
    g.left = in.L1 > 0;
    g.right = in.L2 > 0;
    g.Lx = std::max(0.0, in.L1) + in.Lh + std::max(0.0, in.L2);
    return g;
}

// Flight load per sloping metre from the entered flight load.
double flightPerSlope(const StairInput& in, const Geometry& g, double wuS) { return in.slopeArea ? wuS : wuS * in.Lh / g.Ls; }

// Shrinkage steel ratio: 0.0020 up to fy 400, then 0.0020·400/fy but not below 0.0014. fy 500
// gives 0.0016; fy 600 gives 0.00133, which is raised to 0.0014.
double shrinkageRatio(double fy) { return fy <= 400 ? 0.0020 : std::max(0.0014, 0.0020 * 400 / fy); }
double crackSpacing(const StairInput& in) {
    const double fs = 2.0 / 3.0 * in.fy, k = in.dry ? 280 : 210;
    return std::min(375 * k / fs - 2.5 * in.cover, 300 * k / fs);
}

// One member of the folded beam: its diagrams and extremes.
struct MemberForces {
    std::string name;
    double span = 0;  // member length, m
    double h = 0;     // mm
    // Station positions along the member (m), with the moment and shear at each station.
    std::vector<double> s, M, V;
    // Extremes start at zero, so Mpos is never negative and Mneg never positive. xPos and xNeg are
    // where those extremes occur; Vmax is the largest absolute shear.
    double Mpos = 0, Mneg = 0, xPos = 0, xNeg = 0, Vmax = 0;
};

// The folded landing–flight–landing beam: outer ends pinned or fixed; loads per member length.
std::optional<std::vector<MemberForces>> foldedBeam(const StairInput& in, const Geometry& g, double qL, double qS,
                                                    std::vector<double>* reactions = nullptr) {
    // Nodes run from the lower outer end through the knees to the upper outer end. The flight
    // rises by H over Lh and the landings are level. Element i joins node i to node i + 1, so
    // parts[i] describes element i.
    fe::FrameModel m;
    std::vector<std::pair<std::string, double>> parts;
    double x = 0;
    m.nodes.push_back({0, 0});
    if (g.left) {
        x += in.L1;
        m.nodes.push_back({x, 0});
        // Each part keeps its name and thickness in mm; the name later selects which load the
        // element gets.
        parts.push_back({"좌측 계단참", in.tl});
    }
    m.nodes.push_back({x + in.Lh, in.H});
    parts.push_back({"계단", in.ts});
    x += in.Lh;
    if (g.right) {
        m.nodes.push_back({x + in.L2, in.H});
        parts.push_back({"우측 계단참", in.tl});
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const double t = parts[i].second / 1000;
        // Stiffness comes from each part's own thickness (t³/12 for a unit width), so differing
        // flight and landing thicknesses change how moment is shared between them.
        fe::FrameElement e{static_cast<int>(i), static_cast<int>(i + 1), t * t * t / 12, t * 1e3};
        // Only the element named as the flight takes qS; the landings take qL.
        fe::setGravityLoad(e, m.nodes, parts[i].first == "계단" ? qS : qL);
        m.elements.push_back(e);
    }
    // Both outer ends are held in x and y, and in rotation only for fixed ends; the knee nodes
    // stay free.
    for (auto* n : {&m.nodes.front(), &m.nodes.back()}) {
        n->fixX = n->fixY = true;
        n->fixR = in.endsFixed;
    }
    const auto r = fe::solveFrame(m);
    if (!r) return std::nullopt;
    // Vertical reactions at the first and last node, which designSteel passes on to the landing
    // beam.
    if (reactions) *reactions = {r->reaction.front()[1], r->reaction.back()[1]};
    std::vector<MemberForces> out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        MemberForces f;
        f.name = parts[i].first;
        f.h = parts[i].second;
        f.span = fe::lengthOf(m, static_cast<int>(i));
        // Each member gets 41 stations; a 3.354 m flight, for example, has stations 0.0839 m
        // apart.
        for (int k = 0; k <= kSamples; ++k) {
            const double s = f.span * k / kSamples;
            f.s.push_back(s);
            f.M.push_back(fe::momentAt(m, *r, static_cast<int>(i), s));
            f.V.push_back(fe::shearAt(m, *r, static_cast<int>(i), s));
            if (f.M.back() > f.Mpos) f.Mpos = f.M.back(), f.xPos = s;
            if (f.M.back() < f.Mneg) f.Mneg = f.M.back(), f.xNeg = s;
            f.Vmax = std::max(f.Vmax, std::abs(f.V.back()));
        }
        out.push_back(f);
    }
    return out;
}

// ---- plate

struct PlateForces {
    // For one region: the peak moment of each sign in both directions, and the largest averaged
    // shear in x and in y.
    double mxPos = 0, mxNeg = 0, myPos = 0, myNeg = 0, qx = 0, qy = 0;
};

struct PlateOut {
    fe::PlateGrid g;
    fe::PlateResult r;
    std::vector<int> cuts;  // grid columns at region borders: 0, L1, L1 + Lh, Lx
    std::vector<PlateForces> regions;
    double sideReaction = 0;  // summed along the supported flight side(s)
};

// Lays the stair flat in plan as a plate grid. x runs along the stair with columns per region, y
// runs across the width B. The flight carries the plan load wuSplan and the landings carry wuL.
// Returns nullopt when the plate solve gives no result.
std::optional<PlateOut> solveStairPlate(const StairInput& in, const Geometry& g, double wuL, double wuSplan, bool flightSupported,
                                        const std::atomic<bool>* stop) {
    std::vector<double> xs{0};
    PlateOut o;
    o.cuts.push_back(0);
    std::vector<std::pair<double, double>> regions;  // length, thickness (m)
    if (g.left) regions.push_back({in.L1, in.tl / 1000});
    regions.push_back({in.Lh, in.ts / 1000});
    if (g.right) regions.push_back({in.L2, in.tl / 1000});
    std::vector<double> tCol, pCol;
    for (std::size_t k = 0; k < regions.size(); ++k) {
        const double len = regions[k].first;
        // Divisions per region are the length over 0.10 m, rounded, then kept between 1 and 80. Lh
        // 3 gives 30 and L1 1.2 gives 12.
        const int n = std::max(1, std::min(kMaxDiv, static_cast<int>(std::lround(len / kMesh))));
        const double x0 = xs.back();
        // The flight is region 1 when a left landing exists, otherwise region 0.
        const bool flight = (g.left && k == 1) || (!g.left && k == 0);
        for (int i = 1; i <= n; ++i) {
            // The last node of a region is placed at x0 + len exactly, so rounding does not shift
            // the region border.
            xs.push_back(i == n ? x0 + len : x0 + len * i / n);
            // tCol and pCol hold one entry per element column, in step with grid columns i = 0 …
            // nx − 1.
            tCol.push_back(regions[k].second);
            pCol.push_back(flight ? wuSplan : wuL);
        }
        // cuts records the node column at each region's end. For example, L1 1.2, Lh 3 and L2 1.2
        // give cuts 0, 12, 42, 54.
        o.cuts.push_back(static_cast<int>(xs.size()) - 1);
    }
    // Width divisions: at least 4 and at most 80; B 1.2 gives 12.
    const int ny = std::max(4, std::min(kMaxDiv, static_cast<int>(std::lround(in.B / kMesh))));
    // The grid starts uniform; thickness and pressure are then overwritten for each element column
    // below.
    fe::PlateGrid grid = fe::PlateGrid::uniform(xs, fe::divide(0, in.B, ny), 0.15, 1e6, kPlateNu);
    const int nx = grid.nx();
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const std::size_t e = static_cast<std::size_t>(grid.element(i, j));
            grid.t[e] = tCol[static_cast<std::size_t>(i)];
            const double p = pCol[static_cast<std::size_t>(i)];
            // The same pressure goes into all four entries of the element.
            grid.p[e] = {p, p, p, p};
        }
    // f0 and f1 are the node columns that bound the flight.
    const int f0 = g.left ? o.cuts[1] : 0, f1 = g.left ? o.cuts[2] : o.cuts[1];
    auto held = [&](int i, int j) -> std::array<bool, 3>& { return grid.held[static_cast<std::size_t>(grid.node(i, j))]; };
    // Landing sides (x on a landing, the knee columns included); an edge along x turns about x (βy).
    auto side = [&](int i, int j, const std::string& bc) {
        auto& h = held(i, j);
        if (bc == "pin" || bc == "fix") h[fe::W] = true;
        if (bc == "fix") h[fe::BX] = h[fe::BY] = true;
        if (bc == "sym") h[fe::BY] = true;
    };
    for (int i = 0; i <= nx; ++i) {
        // Columns up to f0 belong to the left landing and columns from f1 on to the right landing,
        // knees included. Without that landing, those columns count as flight.
        const bool landing = i <= f0 ? g.left : i >= f1 ? g.right : false;
        if (landing) {
            // The upper edge is j = ny and the lower edge is j = 0.
            side(i, ny, in.landUpper);
            side(i, 0, in.landLower);
        } else if (flightSupported) {
            held(i, ny)[fe::W] = true;
            if (in.flightSides == "both") held(i, 0)[fe::W] = true;
        }
    }
    // The outer ends i = 0 and nx are held in w across the full width, and in rotation too for
    // fixed ends. These holds only add to those set for the sides.
    for (int j = 0; j <= ny; ++j)
        for (int i : {0, nx}) {
            auto& h = held(i, j);
            h[fe::W] = true;
            if (in.endsFixed) h[fe::BX] = h[fe::BY] = true;
        }
    auto r = fe::solvePlate(grid, stop);
    if (!r) return std::nullopt;
    o.g = std::move(grid);
    o.r = std::move(*r);
    const fe::PlateGrid& G = o.g;
    auto at = [&](const std::vector<double>& v, int i, int j) { return v[static_cast<std::size_t>(G.node(i, j))]; };
    // Free edges and supported ends give artefacts in the shears: left out of the averages.
    auto freeEdge = [&](int i, int j) {
        const bool landing = i <= f0 ? g.left : i >= f1 ? g.right : false;
        // Rebuilds each node's edge condition the same way the holds were set: landing sides take
        // landUpper or landLower, and flight sides read "pin" when held, otherwise "free". Only
        // rows j = 0 and ny can count as free edges.
        const std::string bc = landing ? (j == ny ? in.landUpper : in.landLower) : (flightSupported && (j == ny || in.flightSides == "both") ? "pin" : "free");
        return (j == 0 || j == ny) && (bc == "free" || bc == "sym");
    };
    // A region spans node columns cuts[k] to cuts[k + 1], so each knee column counts in both
    // neighbouring regions.
    for (std::size_t k = 0; k + 1 < o.cuts.size(); ++k) {
        PlateForces f;
        const int a = o.cuts[k], b = o.cuts[k + 1];
        for (int i = a; i <= b; ++i)
            for (int j = 0; j <= ny; ++j) {
                // Moment peaks are taken over every node of the region, edges included.
                f.mxPos = std::max(f.mxPos, at(o.r.mx, i, j));
                f.mxNeg = std::min(f.mxNeg, at(o.r.mx, i, j));
                f.myPos = std::max(f.myPos, at(o.r.my, i, j));
                f.myNeg = std::min(f.myNeg, at(o.r.my, i, j));
            }
        // qx is averaged down each column, skipping the end columns 0 and nx and any node on a
        // free or symmetric edge. The largest absolute column mean is kept.
        for (int i = std::max(a, 1); i <= std::min(b, nx - 1); ++i) {
            double sum = 0;
            int n = 0;
            for (int j = 0; j <= ny; ++j)
                if (!freeEdge(i, j)) sum += at(o.r.qx, i, j), ++n;
            if (n) f.qx = std::max(f.qx, std::abs(sum / n));
        }
        // qy is averaged along each row over the same interior columns. A row counts only when its
        // first interior node is not a free edge, which drops the free rows j = 0 or ny.
        for (int j = 0; j <= ny; ++j) {
            double sum = 0;
            int n = 0;
            for (int i = std::max(a, 1); i <= std::min(b, nx - 1); ++i)
                if (!freeEdge(i, j)) sum += at(o.r.qy, i, j), ++n;
            if (n && !freeEdge(std::max(a, 1), j)) f.qy = std::max(f.qy, std::abs(sum / n));
        }
        o.regions.push_back(f);
    }
    // Sums the w reactions at the flight's interior columns on the held side or sides. The knee
    // columns f0 and f1 are left out because they belong to the landing sides.
    if (flightSupported)
        for (int i = f0 + 1; i < f1; ++i) {
            o.sideReaction += o.r.reaction[static_cast<std::size_t>(G.node(i, ny))][fe::W];
            if (in.flightSides == "both") o.sideReaction += o.r.reaction[static_cast<std::size_t>(G.node(i, 0))][fe::W];
        }
    return o;
}

// Keeps Mu, h, the option list and the proposal index for the result JSON.
Json sectionJson(const Section& s) { return {{"Mu", s.Mu}, {"h", s.h}, {"options", s.options}, {"proposal", s.proposal}}; }

// Span divisor for the minimum thickness that skips the deflection check: 20 simple, 24 with one
// continuous end, 28 with both. For example, a 3.354 m simple span gives 167.7 mm before the fy
// factor.
double hMinFactor(int continuousEnds) { return continuousEnds >= 2 ? 28 : continuousEnds == 1 ? 24 : 20; }
const char* hMinCase(int continuousEnds) {
    return continuousEnds >= 2 ? "양단 연속" : continuousEnds == 1 ? "1단 연속" : "단순 지지";
}

// ---- steel

double steelFy(const std::string& grade) {
    // An unknown grade gives NaN, which designSteel reports as the grade warning.
    static const std::map<std::string, double> t{{"SS275", 275}, {"SM355", 355}, {"SS315", 315}, {"SM275", 275}};
    const auto it = t.find(grade);
    return it == t.end() ? NAN : it->second;
}

struct SteelProps {
    // Plastic modulus, web area and weight per metre of one section.
    double Zp = 0, Aw = 0, w = 0;  // mm³, mm², kg/m
    bool ok = false;
};

// For a channel, Zp = tw·H²/4 + (B − tw)·tf·(H − tf), the web plus both flanges, with the weight
// taken from the table. For a flat bar, Zp = t·H²/4 and the weight is 7850e-6 × area; 100 × 9
// gives 22500 mm³, 900 mm² and 7.065 kg/m. Typed values pass through unchanged. ok stays false
// when any value is missing.
SteelProps propsOf(const SteelSec& s) {
    SteelProps p;
    if (s.kind == "channel") {
        double H, B, tw, tf, W;
        if (!channel(s.name, H, B, tw, tf, W)) return p;
        p.Zp = tw * H * H / 4 + (B - tw) * tf * (H - tf);
        p.Aw = H * tw;
        p.w = W;
    } else if (s.kind == "flat") {
        if (!pos(s.H) || !pos(s.t)) return p;
        p.Zp = s.t * s.H * s.H / 4;
        p.Aw = s.H * s.t;
        p.w = 7850e-6 * s.H * s.t;
    } else {
        if (!pos(s.Zp) || !pos(s.Aw) || !(s.w >= 0)) return p;
        p.Zp = s.Zp;
        p.Aw = s.Aw;
        p.w = s.w;
    }
    p.ok = true;
    return p;
}

}  // namespace

// Alternates single sizes and mixed pairs starting from start. For example, start "D13" with n 4
// gives D13, D13+16, D16, D16+19. A pair's area is the mean of its two bars and its diameter the
// larger one. An unknown start falls back to D10, and once past D25 the list repeats D25.
std::vector<BarOption> barOptions(const std::string& start, int n) {
    const int nb = static_cast<int>(std::size(kBars));
    int k = 0;
    while (k < nb && start != kBars[k]) ++k;
    if (k == nb) k = 0;
    std::vector<BarOption> out;
    while (static_cast<int>(out.size()) < n) {
        const auto a = concrete::bar(kBars[std::min(k, nb - 1)]);
        out.push_back({kBars[std::min(k, nb - 1)], a->area, a->db});
        if (static_cast<int>(out.size()) >= n) break;
        if (k + 1 < nb) {
            const auto b = concrete::bar(kBars[k + 1]);
            out.push_back({std::string(kBars[k]) + "+" + std::string(kBars[k + 1]).substr(1), (a->area + b->area) / 2, std::max(a->db, b->db)});
        }
        ++k;
    }
    return out;
}

double factored(double D, double L, std::string* combo) {
    const double a = 1.4 * D, b = 1.2 * D + 1.6 * L;
    if (combo) *combo = a >= b ? "1.4D" : "1.2D+1.6L";
    return std::max(a, b);
}

// For each bar option, solves k1·As² − k2·As + Mn = 0 for the required steel per metre width and
// raises it to the shrinkage minimum. It then derives the spacing, rounded down to 5 mm and capped
// by smax, and checks the strain of the steel actually provided. proposal is set only while it is
// still negative, so it marks the first option that passes.
Section designSection(const StairInput& in, double Mu, double h) {
    Section s;
    s.Mu = Mu;
    s.h = h;
    s.options = Json::array();
    const auto opts = barOptions(in.bar0, std::clamp(in.nOpt, 1, 9));
    // dist is the first bar's diameter, or 9.53 when that name is unknown. It deepens the offset
    // to d when the main bars sit on the inner layer.
    const auto dist = concrete::bar(in.bar0) ? concrete::bar(in.bar0)->db : 9.53;
    const concrete::StressBlock sb = concrete::stressBlock(in.fck);
    // smax is the least of 3h, 450 and the crack spacing; h 150 with the 315 crack limit gives
    // 315.
    const double smax = std::min({3 * h, 450.0, crackSpacing(in)});
    // Per metre of width: h 150 at ratio 0.0020 gives 300 mm².
    const double Amin = shrinkageRatio(in.fy) * 1000 * h;
    for (std::size_t i = 0; i < opts.size(); ++i) {
        const BarOption& o = opts[i];
        // Effective depth to the bar centre. For h 150, cover 20 and db 12.7 on the outer layer, d
        // is 123.65.
        const double d = h - in.cover - o.db / 2 - (in.innerMain ? dist : 0);
        Json j{{"name", o.name}, {"d", d}};
        // Nominal moment in N·mm per metre from Mu in kN·m. The sign of Mu is dropped, so top
        // sections use the same algebra as bottom ones.
        const double Mn = std::abs(Mu) * 1e6 / in.phiF;
        const double k1 = in.fy * in.fy / (2 * sb.eta * 0.85 * in.fck * 1000), k2 = in.fy * d;
        // A negative discriminant means no amount of steel reaches Mn at this depth. The option is
        // marked failed but stays in the list so the option indices still line up.
        const double disc = k2 * k2 - 4 * k1 * Mn;
        if (disc < 0 || d <= 0) {
            j["ok"] = false;
            j["fail"] = "단면 부족";
            s.options.push_back(j);
            continue;
        }
        // The smaller root is the steel area on the under-reinforced branch.
        const double req = (k2 - std::sqrt(disc)) / (2 * k1);
        const double As = std::max(req, Amin);
        const double sRaw = o.area * 1000 / As;
        // An option of area 126.7 mm² with As 300 gives sRaw 422.3; that is capped at 315 and
        // stays 315 after rounding down to 5.
        const double sp = std::floor(std::min(sRaw, smax) / 5) * 5;
        // gov names what fixed the spacing: the cap is checked first, then required steel against
        // minimum steel.
        const std::string gov = sRaw > smax ? "최대 간격" : req >= Amin ? "소요 철근" : "최소 철근";
        // Provided area comes from the rounded spacing, so it is never less than As.
        const double Ap = o.area * 1000 / sp;
        const double a = Ap * in.fy / (sb.eta * 0.85 * in.fck * 1000), c = a / sb.beta1;
        // Tension-steel strain from the neutral axis depth c, using the concrete's ultimate
        // strain.
        const double et = sb.ecu * (d - c) / c;
        const double phiMn = in.phiF * Ap * in.fy * (d - a / 2) / 1e6;
        j["req"] = req;
        j["As"] = As;
        j["s"] = sp;
        j["gov"] = gov;
        j["Aprov"] = Ap;
        j["phiMn"] = phiMn;
        j["epsT"] = et;
        // sp falls below 5 only when sRaw is under 5 mm and rounds down to 0.
        bool ok = sp >= 5 && std::isfinite(phiMn) && phiMn > 0;
        // Below the tension-controlled limit the option fails: "compression-controlled" when under
        // the yield strain, "transition" otherwise.
        if (et < concrete::epsTL(in.fy)) {
            ok = false;
            j["fail"] = et < concrete::epsY(in.fy) ? "압축지배" : "변화구간";
        }
        j["ok"] = ok;
        if (ok && s.proposal < 0) s.proposal = static_cast<int>(i);
        s.options.push_back(j);
    }
    return s;
}

Json StairResult::toJson() const {
    // Starts from data when it is an object, then writes status, warnings and notes over any keys
    // of the same name in data.
    Json j = data.is_object() ? data : Json::object();
    j["status"] = std::string(statusName(status));
    Json w = Json::array();
    for (const auto& x : warnings) w.push_back({{"key", x.key}, {"text", x.message}});
    j["warnings"] = w;
    Json n = Json::array();
    for (const auto& x : notes) n.push_back({{"key", x.key}, {"text", x.message}});
    j["notes"] = n;
    return j;
}

// Finds a channel by rebuilding each table row's name as C-HxBxtwxtf, with values at one decimal
// and a trailing ".0" dropped; 150, 75, 6.5 and 10 give "C-150x75x6.5x10". Returns false, leaving
// the outputs untouched, when the family or a matching row is missing.
bool channel(const std::string& name, double& H, double& B, double& tw, double& tf, double& W) {
    const auto* f = data::SECTION_DATA().family("ㄷ형강");
    if (!f) return false;
    for (const auto& r : f->rows) {
        auto v = [&](const char* k) { return r[static_cast<std::size_t>(f->index(k))]; };
        auto n = [](double x) {
            std::string s = fmt(x, 1);
            if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.resize(s.size() - 2);
            return s;
        };
        if (name == "C-" + n(v("H")) + "x" + n(v("B")) + "x" + n(v("tw")) + "x" + n(v("tf"))) {
            H = v("H");
            B = v("B");
            tw = v("tw");
            tf = v("tf");
            W = v("W");
            return true;
        }
    }
    return false;
}

// Lists names in table order, spelled exactly as channel rebuilds them, so each listed name
// resolves through channel.
std::vector<std::string> channelNames() {
    std::vector<std::string> out;
    const auto* f = data::SECTION_DATA().family("ㄷ형강");
    if (!f) return out;
    for (const auto& r : f->rows) {
        auto v = [&](const char* k) { return r[static_cast<std::size_t>(f->index(k))]; };
        auto n = [](double x) {
            std::string s = fmt(x, 1);
            if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.resize(s.size() - 2);
            return s;
        };
        out.push_back("C-" + n(v("H")) + "x" + n(v("B")) + "x" + n(v("tw")) + "x" + n(v("tf")));
    }
    return out;
}

namespace {

void commonChecks(const StairInput& in, std::vector<Warning>& w) {
    if (!pos(in.Lh)) w.push_back({"Lh", "계단 길이(수평)는 0보다 커야 합니다"});
    if (!pos(in.H)) w.push_back({"H", "계단 높이는 0보다 커야 합니다"});
    if (!(std::isfinite(in.L1) && in.L1 >= 0)) w.push_back({"L1", "계단참 길이는 0 이상이어야 합니다"});
    if (!(std::isfinite(in.L2) && in.L2 >= 0)) w.push_back({"L2", "계단참 길이는 0 이상이어야 합니다"});
    // Only the first load that is negative or not finite adds a warning, keyed by its own field.
    for (auto [k, v] : {std::pair{"DLs", in.DLs}, {"DLl", in.DLl}, {"LL", in.LL}})
        if (!(std::isfinite(v) && v >= 0)) {
            w.push_back({k, "하중은 0 이상이어야 합니다"});
            break;
        }
}

}  // namespace

StairResult design(const StairInput& in, const std::atomic<bool>* stop) {
    // Steel input goes straight to designSteel. Otherwise every input warning is collected first,
    // and the function returns with only those warnings if there are any.
    if (in.steel) return designSteel(in);
    StairResult res;
    auto& W = res.warnings;
    commonChecks(in, W);
    // A support other than "plate" or "landing" selects the folded beam.
    const bool plate = in.support == "plate", landing = in.support == "landing";
    if (plate && !pos(in.B)) W.push_back({"B", "너비는 0보다 커야 합니다. (판의 폭 방향 경간)"});
    if (landing && !pos(in.B)) W.push_back({"B", "너비는 0보다 커야 합니다. (계단참 지지에서는 계단참 경간)"});
    if (!pos(in.ts)) W.push_back({"ts", "계단 두께는 0보다 커야 합니다"});
    if ((in.L1 > 0 || in.L2 > 0) && !pos(in.tl)) W.push_back({"tl", "계단참 두께는 0보다 커야 합니다"});
    if (!pos(in.cover)) W.push_back({"cover", "피복을 입력하십시오"});
    if (!pos(in.fck) || !pos(in.fy)) W.push_back({pos(in.fck) ? "fy" : "fck", "재료 강도를 입력하십시오"});
    if (landing && !(in.L1 > 0) && !(in.L2 > 0))
        W.push_back({"support", "계단참 지지에는 계단참이 하나 이상 있어야 합니다. 계단참 길이를 입력하거나 벽·보 지지를 선택하십시오"});
    if (plate && in.flightSides == "both" && !in.bothConfirmed)
        W.push_back({"bothConfirmed", "계단부 양쪽 벽 지지는 벽체 정착 상세를 확인한 뒤에만 쓸 수 있습니다. 확인 칸에 표시하십시오"});
    if (!W.empty()) return res;

    const Geometry g = geometryOf(in);
    std::string comboS, comboL;
    // Flight and landing are factored separately, so each can have its own governing combination.
    const double wuS = factored(in.DLs, in.LL, &comboS), wuL = factored(in.DLl, in.LL, &comboL);
    const double q = flightPerSlope(in, g, wuS);
    auto note = [&](const std::string& key, const std::string& text) { res.notes.push_back({key, text}); };
    Json d;
    // theta is stored in degrees; acos(-1) is π.
    d["geom"] = {{"Ls", g.Ls}, {"theta", g.theta * 180 / std::acos(-1.0)}, {"L1", in.L1}, {"L2", in.L2}, {"Lh", in.Lh}, {"H", in.H}, {"B", in.B}, {"Lx", g.Lx}};
    d["loads"] = {{"wuS", wuS}, {"wuL", wuL}, {"comboS", comboS}, {"comboL", comboL}, {"q", q}, {"slopeArea", in.slopeArea}};
    d["support"] = in.support;
    d["ends"] = in.endsFixed ? "fix" : "pin";
    Json members = Json::array();
    Json diagrams = Json::array();
    const double tf = concrete::thicknessFactor(in.fy);
    // Designs one member. The bottom face is designed from Mpos, and the top face only when Mneg <
    // −1e-9. Shear uses φλ√fck/6·d per metre, on the d of the first bottom option. For fck 24, λ
    // 1, φ 0.75 and d 123.65, φVc is 75.7 kN/m. Flexure passes when every designed face has a
    // proposal.
    auto member = [&](const std::string& name, const std::string& dir, double span, double h, double Mpos, double Mneg, double xPos, double xNeg,
                      double Vu, int contEnds, bool checkThickness) {
        Json m{{"name", name}, {"dir", dir}, {"span", span}, {"h", h}, {"Mpos", Mpos}, {"Mneg", Mneg}, {"xPos", xPos}, {"xNeg", xNeg}, {"Vu", Vu}};
        const Section bottom = designSection(in, Mpos, h);
        m["bottom"] = sectionJson(bottom);
        if (Mneg < -1e-9) m["top"] = sectionJson(designSection(in, Mneg, h));
        const double d1 = bottom.options[0].value("d", h - in.cover);
        const double phiVc = in.phiV * in.lambda * std::sqrt(in.fck) / 6 * d1;  // kN/m (1 m strip)
        m["phiVc"] = phiVc;
        // A ratio of 99 marks a zero shear capacity, so that member governs.
        m["vRatio"] = phiVc > 0 ? Vu / phiVc : 99.0;
        m["shearOk"] = Vu <= phiVc * (1 + 1e-9);
        if (!m["shearOk"].get<bool>()) note("ts", name + " 전단 Vu " + F(Vu, 2) + " > φVn " + F(phiVc, 2) + " kN/m. 두께를 늘리십시오");
        bool flexOk = bottom.proposal >= 0 && (!m.contains("top") || m["top"]["proposal"].get<int>() >= 0);
        m["flexOk"] = flexOk;
        if (!flexOk) note("ts", name + " 휨 (선택지 철근으로 인장지배 단면이 되지 않음). 두께를 늘리거나 철근을 바꾸십시오");
        if (checkThickness) {
            // Minimum thickness is span/divisor scaled by the fy factor; a shortfall adds a note
            // but does not fail the member.
            const double hMin = span * 1000 / hMinFactor(contEnds) * tf;
            m["hMin"] = hMin;
            m["hMinCase"] = hMinCase(contEnds);
            if (h < hMin) note(name == "계단" ? "ts" : "tl", name + " 두께 " + F(h, 0) + " < 처짐 검토 생략 최소 두께 " + F(hMin, 0) + " mm (" + hMinCase(contEnds) + "). 처짐 검토가 필요합니다");
        }
        members.push_back(m);
    };

    if (landing) {
        // The flight as a simple inclined beam; each landing a one-way slab across the width.
        fe::FrameModel m;
        // Pinned at the lower end and on a roller at the upper end, so the flight is determinate
        // and the element's stiffness values do not change its forces.
        m.nodes = {{0, 0}, {in.Lh, in.H}};
        m.nodes[0].fixX = m.nodes[0].fixY = true;
        m.nodes[1].fixY = true;
        fe::FrameElement e{0, 1, 1, 1e3};
        fe::setGravityLoad(e, m.nodes, q);
        m.elements.push_back(e);
        const auto r = fe::solveFrame(m);
        if (!r) {
            W.push_back({"support", "해석이 안정되지 않습니다. 지지 조건을 확인하십시오"});
            return res;
        }
        MemberForces f;
        for (int k = 0; k <= kSamples; ++k) {
            const double s = g.Ls * k / kSamples;
            f.s.push_back(s);
            f.M.push_back(fe::momentAt(m, *r, 0, s));
            f.V.push_back(fe::shearAt(m, *r, 0, s));
            if (f.M.back() > f.Mpos) f.Mpos = f.M.back(), f.xPos = s;
            f.Vmax = std::max(f.Vmax, std::abs(f.V.back()));
        }
        // Each end reaction of the flight is q·Ls/2; q 11 and Ls 3.354 give 18.45 kN/m.
        const double R = q * g.Ls / 2;
        d["R"] = R;
        diagrams.push_back({{"name", "계단"}, {"s", f.s}, {"M", f.M}, {"V", f.V}});
        int nl = 0;
        for (auto [name, L] : {std::pair{"좌측 계단참", in.L1}, {"우측 계단참", in.L2}}) {
            if (!(L > 0)) continue;
            ++nl;
            // The flight reaction is spread over the landing length and added to the landing's own
            // load. The landing then spans B as a simple slab with M = wB²/8 and V = wB/2, and
            // gets no top section.
            const double w = wuL + R / L;
            member(name, "폭", in.B, in.tl, w * in.B * in.B / 8, 0, in.B / 2, 0, w * in.B / 2, 0, true);
            members.back()["w"] = w;
        }
        // The flight's thickness check treats it as simply supported, with no continuous ends.
        member("계단", "길이", g.Ls, in.ts, f.Mpos, 0, f.xPos, 0, f.Vmax, 0, true);
        note("support", "계단참은 너비 방향으로 걸치는 1방향 슬래브로 보고 계단 반력을 계단참 길이에 등분포로 실음. (철근 방향은 너비 방향)");
        (void)nl;
    } else if (!plate) {
        const auto parts = foldedBeam(in, g, wuL, q);
        if (!parts) {
            W.push_back({"support", "해석이 안정되지 않습니다. 지지 조건을 확인하십시오"});
            return res;
        }
        const int landings = (g.left ? 1 : 0) + (g.right ? 1 : 0);
        for (const auto& f : *parts) {
            diagrams.push_back({{"name", f.name}, {"s", f.s}, {"M", f.M}, {"V", f.V}});
            const bool flight = f.name == "계단";
            // The flight counts one continuous end per landing, and each landing counts one
            // continuous end.
            member(f.name, "길이", f.span, f.h, f.Mpos, f.Mneg, f.xPos, f.xNeg, f.Vmax, flight ? landings : 1, true);
        }
        if (in.endsFixed) note("ends", "고정단은 벽·보가 회전을 완전히 구속한다고 본 것 (지지 부재의 강성이 작으면 핀으로 검토)");
    } else {
        // Plate loads are per plan area, so a flight load given per slope area is scaled up by
        // Ls/Lh.
        const double wuSplan = in.slopeArea ? wuS * g.Ls / in.Lh : wuS;
        const bool sideOn = in.flightSides != "free";
        auto po = solveStairPlate(in, g, wuL, wuSplan, sideOn, stop);
        if (!po) {
            // A cancelled solve returns with no warning and no data.
            if (stop && stop->load()) return res;
            W.push_back({"support", "해석이 안정되지 않습니다. 지지 조건을 확인하십시오"});
            return res;
        }
        std::vector<std::pair<std::string, double>> names;
        if (g.left) names.push_back({"좌측 계단참", in.tl});
        names.push_back({"계단", in.ts});
        if (g.right) names.push_back({"우측 계단참", in.tl});
        double envPos = 0, envNeg = 0;
        // The length direction uses one moment envelope across all regions for every member, while
        // the width direction uses each region's own moments.
        for (const auto& f : po->regions) {
            envPos = std::max(envPos, f.mxPos);
            envNeg = std::min(envNeg, f.mxNeg);
        }
        std::vector<double> lens;
        if (g.left) lens.push_back(in.L1);
        // The flight's length member spans the sloping length Ls.
        lens.push_back(g.Ls);
        if (g.right) lens.push_back(in.L2);
        for (std::size_t k = 0; k < names.size(); ++k) {
            const PlateForces& f = po->regions[k];
            member(names[k].first + " (길이)", "길이", lens[k], names[k].second, envPos, envNeg, 0, 0, f.qx, 0, false);
            member(names[k].first + " (폭)", "폭", in.B, names[k].second, f.myPos, f.myNeg, 0, 0, f.qy, 0, false);
        }
        const fe::PlateGrid& G = po->g;
        Json mx = Json::array(), my = Json::array();
        // Moments for every grid node, in node order.
        for (std::size_t n = 0; n < G.held.size(); ++n) {
            mx.push_back(po->r.mx[n]);
            my.push_back(po->r.my[n]);
        }
        Json pj{{"xs", G.xs}, {"ys", G.ys}, {"mx", mx}, {"my", my}, {"nx", G.nx()}, {"ny", G.ny()}, {"envPos", envPos}, {"envNeg", envNeg}};
        note("support", "계단의 접힘을 펴서 수평투영 평판으로 해석함. (무릎 부모멘트가 접힘을 넣은 것보다 크게 나오는 쪽)");
        if (in.landUpper == "pin" || in.landUpper == "fix" || in.landLower == "pin" || in.landLower == "fix")
            note("landUpper", "계단참 측면 지지는 그 변이 벽·보에 실제로 얹혀 있을 때만 성립. 지지 조건을 도면과 대조하십시오");
        if (in.landUpper == "sym" || in.landLower == "sym")
            note("landLower", "대칭 연결은 옆 계단이 계단참에서 판으로 이어질 때만 성립 (연직 반력은 없고 회전만 구속함)");
        note("", "판 해석에서는 처짐 검토 생략 최소 두께를 판정하지 않음. 처짐은 따로 검토하십시오");
        if (sideOn) {
            // Side shear per metre of flight is the total side reaction divided by Lh.
            const double V = std::abs(po->sideReaction) / in.Lh;
            // Shear friction: μ is 1.0λ for a rough joint and 0.6λ otherwise, and Avf = V/(φ·μ·fy)
            // in mm² per metre. V 10, φ 0.75, μ 0.6 and fy 400 give 55.6.
            const double mu = (in.rough ? 1.0 : 0.6) * in.lambda;
            const double Avf = V * 1000 / (in.phiV * mu * in.fy);
            pj["V"] = V;
            pj["Avf"] = Avf;
            pj["mu"] = mu;
            // The same plate without the side support, for comparison.
            if (auto free = solveStairPlate(in, g, wuL, wuSplan, false, stop)) {
                double fp = 0, fn = 0;
                for (const auto& f : free->regions) fp = std::max(fp, f.mxPos), fn = std::min(fn, f.mxNeg);
                const Section s = designSection(in, fp, in.ts);
                pj["free"] = {{"Mpos", fp}, {"Mneg", fn}, {"bar", s.proposal >= 0 ? s.options[static_cast<std::size_t>(s.proposal)] : Json()}};
            }
            note("flightSides", "계단부 측면 지지를 켠 결과입니다. 계단부 측면이 벽체에 연속 정착된 경우에만 유효합니다. 측면 지지변 선반력 " + F(V, 2) +
                                    " kN/m 을 벽체로 넘길 폭 방향 상·하부근과 그 정착이 도면에 있어야 합니다");
            if (in.flightSides == "both")
                note("flightSides", "계단이 세 변으로 골조에 물리면 층간변위가 생길 때 계단판이 가새처럼 작동합니다. 골조와의 분리 상세를 검토하십시오");
            // Members come in pairs (length, width) per region, so the flight's length member is
            // index 2 when a left landing exists, otherwise index 0.
            const Json& b = members[g.left ? 2 : 0]["bottom"];
            if (b["proposal"].get<int>() >= 0) {
                const std::string gov = b["options"][static_cast<std::size_t>(b["proposal"].get<int>())]["gov"];
                if (gov != "소요 철근") {
                    pj["lengthGov"] = gov;
                    note("flightSides", "계단 길이 방향을 휨이 아니라 " + gov + "이 정합니다. 이 결과는 측면 지지 가정에 기대고 있습니다");
                }
            }
        }
        d["plate"] = pj;
    }
    d["fe"] = diagrams;
    d["members"] = members;
    bool shearOk = true, flexOk = true;
    Json gov;
    double worst = -1;
    // gov follows the largest shear ratio only; on a tie the earlier member stays.
    for (const auto& m : members) {
        shearOk = shearOk && m["shearOk"].get<bool>();
        flexOk = flexOk && m["flexOk"].get<bool>();
        if (m["vRatio"].get<double>() > worst) worst = m["vRatio"].get<double>(), gov = {{"name", m["name"]}, {"what", "전단"}, {"ratio", worst}};
    }
    d["shearOk"] = shearOk;
    d["flexOk"] = flexOk;
    d["gov"] = gov;
    d["ok"] = shearOk && flexOk;
    // The reported smax leaves out 3h, because h differs from member to member.
    d["sec"] = {{"smax", std::min({450.0, crackSpacing(in)})}, {"sCrack", crackSpacing(in)}, {"rhoSt", shrinkageRatio(in.fy)}};
    res.data = d;
    res.status = Status::ok;
    return res;
}

StairResult designSteel(const StairInput& in) {
    StairResult res;
    auto& W = res.warnings;
    commonChecks(in, W);
    if (!pos(in.B)) W.push_back({"B", "너비는 0보다 커야 합니다. (계단참 지지에서는 계단참 경간)"});
    // Both the member grade and the plate grade must be known grades.
    const double Fy = steelFy(in.grade), Fyp = steelFy(in.plateGrade);
    if (!std::isfinite(Fy) || !std::isfinite(Fyp)) W.push_back({"grade", "강재를 선택하십시오"});
    const SteelProps str = propsOf(in.stringer), sub = propsOf(in.subBeam), bm = propsOf(in.beam);
    if (!str.ok) W.push_back({"stringer", "스트링거 단면을 입력하십시오"});
    if (!sub.ok) W.push_back({"subBeam", "계단참 소보 단면을 입력하십시오"});
    if (in.landingBeam && !bm.ok) W.push_back({"beam", "랜딩 빔 단면을 입력하십시오"});
    if (!pos(in.treadT) || !pos(in.treadB1) || !(in.treadH1 >= 0) || !(in.treadH2 >= 0)) W.push_back({"treadT", "디딤판 두께와 너비를 입력하십시오"});
    if (!pos(in.landPlateT) || !pos(in.subSpacing)) W.push_back({"landPlateT", "계단참 플레이트 두께와 소보 간격을 입력하십시오"});
    if (in.nStringers != 2 && in.nStringers != 3) W.push_back({"nStringers", "스트링거는 2 개 또는 3 개입니다"});
    if (!W.empty()) return res;

    const Geometry g = geometryOf(in);
    std::string comboS, comboL;
    const double wuS = factored(in.DLs, in.LL, &comboS), wuL = factored(in.DLl, in.LL, &comboL);
    const double q = flightPerSlope(in, g, wuS);
    // The dead-load factor of each governing combination, applied to the self-weight of the steel
    // members.
    const double fdS = comboS == "1.4D" ? 1.4 : 1.2, fdL = comboL == "1.4D" ? 1.4 : 1.2;
    // kg/m × 9.80665e-3 gives kN/m; 18.6 kg/m at factor 1.2 gives 0.219 kN/m.
    auto sw = [&](const SteelProps& p, double f) { return in.selfWeight ? p.w * 9.80665e-3 * f : 0.0; };  // kN/m
    auto note = [&](const std::string& key, const std::string& text) { res.notes.push_back({key, text}); };
    // Stringer spacing; B 1.2 with three stringers gives 0.6.
    const double bay = in.B / (in.nStringers - 1);
    Json checks = Json::array(), members = Json::array();
    auto check = [&](const std::string& name, double Mu, double Vu, double Zp, double Aw, double fy, const std::string& detail) {
        // φMn = 0.9·Fy·Zp and φVn = 0.9·0.6·Fy·Aw, converted from mm-based units to kN·m and kN. A
        // zero capacity gives a ratio of 99.
        const double phiMn = 0.90 * fy * Zp / 1e6, phiVn = 0.90 * 0.6 * fy * Aw / 1e3;
        const double rm = phiMn > 0 ? Mu / phiMn : 99, rv = phiVn > 0 ? Vu / phiVn : 99;
        checks.push_back({{"name", name}, {"Mu", Mu}, {"phiMn", phiMn}, {"rM", rm}, {"Vu", Vu}, {"phiVn", phiVn}, {"rV", rv},
                          {"ok", rm <= 1 + 1e-9 && rv <= 1 + 1e-9}, {"detail", detail}});
        if (rm > 1 + 1e-9) note("", name + " 휨 Mu/φMn " + F(rm, 3) + ". 단면을 키우십시오");
        if (rv > 1 + 1e-9) note("", name + " 전단 Vu/φVn " + F(rv, 3) + ". 단면을 키우십시오");
    };
    // Stringers: the folded beam with the tributary widths.
    std::vector<double> reactionsEdge, reactionsMid;
    Json diagrams = Json::array();
    // Runs once for the edge stringers, which carry half a bay each, and with three stringers once
    // more for the middle one, which carries a full bay.
    for (int kind = 0; kind < (in.nStringers == 3 ? 2 : 1); ++kind) {
        const double trib = kind == 0 ? bay / 2 : bay;
        const double selfS = sw(str, fdS);
        StairInput rel = in;
        rel.ts = rel.tl = 100;  // equal stiffness along the stringer
        std::vector<double> reac;
        // Landing and flight loads are scaled by the tributary width, and the stringer's
        // self-weight is added to both.
        const auto parts = foldedBeam(rel, g, wuL * trib + selfS, q * trib + selfS, &reac);
        if (!parts) {
            W.push_back({"support", "해석이 안정되지 않습니다. 지지 조건을 확인하십시오"});
            res.status = Status::input;
            return res;
        }
        double Mu = 0, Vu = 0;
        for (const auto& f : *parts) {
            // Mu is the largest moment magnitude of either sign across all parts.
            Mu = std::max({Mu, f.Mpos, -f.Mneg});
            Vu = std::max(Vu, f.Vmax);
            if (kind == 0) diagrams.push_back({{"name", f.name}, {"s", f.s}, {"M", f.M}, {"V", f.V}});
        }
        (kind == 0 ? reactionsEdge : reactionsMid) = reac;
        const std::string name = kind == 0 ? "스트링거 (외측)" : "스트링거 (중앙)";
        check(name, Mu, Vu, str.Zp, str.Aw, Fy, in.stringer.kind == "channel" ? in.stringer.name : "직접 입력");
        // R1 and R2 are the vertical reactions at the lower and upper stringer ends.
        members.push_back({{"name", name}, {"trib", trib}, {"R1", reac[0]}, {"R2", reac[1]}});
    }
    // Tread: the folded plate, simply supported over the bay.
    {
        // Tread section: a plate B1 × t with legs H1 and H2 hanging below it, each leg t wide. y
        // is measured from the top face, and a leg no deeper than t is dropped.
        const double t = in.treadT, B1 = in.treadB1, H1 = in.treadH1, H2 = in.treadH2;
        struct Part {
            double A, y, I;
        };
        std::vector<Part> parts{{B1 * t, t / 2, B1 * t * t * t / 12}};
        for (double Hl : {H1, H2})
            if (Hl > t) parts.push_back({t * (Hl - t), t + (Hl - t) / 2, t * std::pow(Hl - t, 3) / 12});
        double A = 0, Ay = 0;
        for (const auto& p : parts) A += p.A, Ay += p.A * p.y;
        const double yc = Ay / A;
        double I = 0;
        for (const auto& p : parts) I += p.I + p.A * (p.y - yc) * (p.y - yc);
        const double depth = std::max({t, H1, H2});
        // S uses the fibre farther from the centroid. B1 250 and t 6 with no legs give I 4500 and
        // S 1500 mm³.
        const double S = I / std::max(yc, depth - yc);
        // Web area counts both legs at full height. With no legs it is 0, and the tread check is
        // then not ok.
        const double Aw = t * (H1 + H2);
        // Load on one tread per metre, taken from the flight load over the tread width B1 in mm.
        const double w = wuS * B1 / 1000;
        const double phiMn = 0.90 * Fyp * S / 1e6;
        const double Mu = w * bay * bay / 8, Vu = w * bay / 2;
        const double phiVn = 0.90 * 0.6 * Fyp * Aw / 1e3;
        checks.push_back({{"name", "디딤판"}, {"Mu", Mu}, {"phiMn", phiMn}, {"rM", phiMn > 0 ? Mu / phiMn : 99.0}, {"Vu", Vu}, {"phiVn", phiVn},
                          {"rV", phiVn > 0 ? Vu / phiVn : 99.0}, {"ok", Mu <= phiMn && Vu <= phiVn && phiVn > 0},
                          {"detail", Aw > 0 ? "S " + F(S, 0) + " mm³" : std::string("다리 없음")}});
        if (Mu > phiMn) note("", "디딤판 휨 Mu/φMn " + F(Mu / phiMn, 3) + ". 단면을 키우십시오");
        if (!(Vu <= phiVn)) note("", "디딤판 전단 Vu/φVn " + (phiVn > 0 ? F(Vu / phiVn, 3) : std::string("99")) + ". 단면을 키우십시오");
    }
    // Landing plate, sub-beams and the landing beam.
    const bool anyLanding = g.left || g.right;
    if (anyLanding) {
        const double s = in.subSpacing, t = in.landPlateT;
        // Landing plate is a 1 m strip spanning the sub-beam spacing, with plastic modulus
        // 1000·t²/4.
        check("계단참 플레이트", wuL * s * s / 8, wuL * s / 2, 1000 * t * t / 4, 1000 * t, Fyp, "t " + F(t, 0) + " mm · 경간 " + F(s, 2) + " m");
        // A sub-beam carries one spacing of landing load plus its own weight, across one bay.
        const double w = wuL * s + sw(sub, fdL);
        check("계단참 소보", w * bay * bay / 8, w * bay / 2, sub.Zp, sub.Aw, Fy, in.subBeam.kind == "channel" ? in.subBeam.name : "FB-" + F(in.subBeam.H, 0) + "x" + F(in.subBeam.t, 0));
    }
    if (in.landingBeam) {
        double Mu = 0, Vu = 0;
        for (int end = 0; end < 2; ++end) {
            // The landing beam takes half a sub-beam spacing of landing load, or none without
            // landings, plus its own weight.
            const double wl = (anyLanding ? wuL * in.subSpacing / 2 : 0) + sw(bm, fdL);
            std::vector<std::pair<double, double>> P;  // x, load
            // Stringer k sits at x = k·bay. End 0 uses each stringer's lower reaction and end 1
            // its upper reaction.
            for (int k = 0; k < in.nStringers; ++k) {
                const bool edge = k == 0 || k == in.nStringers - 1;
                const auto& reac = edge ? reactionsEdge : reactionsMid;
                P.push_back({k * bay, std::abs(reac[static_cast<std::size_t>(end)])});
            }
            const double L = in.B;
            double RA = wl * L / 2;
            // Left support reaction from the uniform load plus each point load's lever share.
            for (const auto& [x, p] : P) RA += p * (L - x) / L;
            Vu = std::max(Vu, RA);
            // Moment is sampled at 201 points, and only point loads strictly left of x are
            // subtracted.
            for (int k = 0; k <= 200; ++k) {
                const double x = L * k / 200;
                double M = RA * x - wl * x * x / 2;
                for (const auto& [xp, p] : P)
                    if (xp < x) M -= p * (x - xp);
                Mu = std::max(Mu, M);
            }
            // The right reaction is the total load minus RA; Vu keeps the larger end reaction over
            // both stair ends.
            double RB = wl * L;
            for (const auto& [x, p] : P) RB += p;
            Vu = std::max(Vu, RB - RA);
        }
        check("랜딩 빔", Mu, Vu, bm.Zp, bm.Aw, Fy, in.beam.kind == "channel" ? in.beam.name : "직접 입력");
        if (in.nStringers == 2) note("landingBeam", "스트링거 2 개는 랜딩 빔 양 지점 위에 얹혀 모멘트를 주지 않음. (랜딩 빔은 계단참 판 하중과 자중만 받음)");
        if (in.endsFixed) note("landingBeam", "고정단 스트링거가 랜딩 빔에 넘기는 비틀림 모멘트는 검토하지 않음");
    } else {
        note("landingBeam", "스트링거 단부를 기둥·벽이 직접 받는 것으로 봄 (폭 방향 보가 받으면 「랜딩 빔」으로 검토)");
    }
    note("", "스트링거 휨강도는 소성모멘트 Fy·Zp (횡좌굴·판폭두께비는 별도 검토)");
    if (in.selfWeight) {
        note("selfWeight", "형강 부재 자중 포함. 스트링거 " + F(sw(str, fdS), 3) + " kN/m (계수 " + F(fdS, 1) + "). 판·디딤판 자중은 고정하중 입력에 포함된 것으로 봄");
        // Adds at most one note, for the first typed section with no positive weight. The landing
        // beam counts only when it is switched on.
        for (const SteelSec* s : {&in.stringer, &in.subBeam, &in.beam})
            if (s->kind == "typed" && !(s->w > 0) && (s != &in.beam || in.landingBeam)) {
                note("selfWeight", "직접 입력 단면의 단위중량이 0. 그 부재는 자중이 빠집니다");
                break;
            }
    } else {
        note("selfWeight", "부재 자중 제외. 고정하중 입력에 형강 자중이 들어 있는지 확인하십시오");
    }
    if (in.endsFixed) note("ends", "고정단은 지지 부재가 회전을 완전히 구속한다고 본 것 (접합 상세가 핀이면 핀으로 검토)");

    Json d;
    d["steel"] = true;
    d["geom"] = {{"Ls", g.Ls}, {"theta", g.theta * 180 / std::acos(-1.0)}, {"L1", in.L1}, {"L2", in.L2}, {"Lh", in.Lh}, {"H", in.H}, {"B", in.B}, {"Lx", g.Lx}, {"bay", bay}};
    d["loads"] = {{"wuS", wuS}, {"wuL", wuL}, {"comboS", comboS}, {"comboL", comboL}, {"q", q}, {"slopeArea", in.slopeArea}};
    d["sec"] = {{"stringer", {{"Zp", str.Zp}, {"Aw", str.Aw}, {"w", str.w}}}, {"sub", {{"Zp", sub.Zp}, {"Aw", sub.Aw}, {"w", sub.w}}},
                {"Fy", Fy}, {"Fyp", Fyp}};
    d["checks"] = checks;
    d["stringers"] = members;
    d["fe"] = diagrams;
    d["ends"] = in.endsFixed ? "fix" : "pin";
    bool ok = true;
    Json gov;
    double worst = -1;
    for (const auto& c : checks) {
        ok = ok && c["ok"].get<bool>();
        // A check's ratio is the larger of its moment and shear ratios; gov keeps the first check
        // with the largest ratio.
        const double r = std::max(c["rM"].get<double>(), c["rV"].get<double>());
        if (r > worst) worst = r, gov = {{"name", c["name"]}, {"ratio", r}};
    }
    d["gov"] = gov;
    d["ok"] = ok;
    res.data = d;
    res.status = Status::ok;
    return res;
}

}  // namespace kesto::stair
