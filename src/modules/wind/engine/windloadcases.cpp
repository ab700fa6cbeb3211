/*
 * Turns the per-direction design pressures of a WindResult into face load matrices. faceAreas
 * builds the wall and roof polygons in a local span frame and maps them to the global faces.
 * faceLoads goes through the four global wind directions, picks an engine direction for each, and
 * emits one case per internal-pressure set and across-wind sign. envLoads folds each direction's
 * cases into a per-face envelope, plus a roof-downward case when one is needed. checks tests two
 * force totals, and baseShear multiplies the envelope values by the areas; build runs them in that
 * order.
 */
#include "modules/wind/engine/windloadcases.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/numfmt.h"

namespace kesto::wind {
namespace {

// One global wind direction: its faces and its sign.
struct WindDir {
    const char* name;  // "X+", …
    char axis;         // 'X' or 'Y'
    Face windward, leeward;
    Face sideNeg, sidePos;  // side walls with outward sign −1 and +1
    // +1 when the wind blows toward the positive axis. It multiplies the windward and leeward
    // values so they act in the global direction.
    int sign;
};
// The order of this table fixes the case order of every matrix: X+, X-, Y+, Y-.
constexpr WindDir kDirs[] = {
    {"X+", 'X', LEFT, RIGHT, FRONT, REAR, +1},
    {"X-", 'X', RIGHT, LEFT, FRONT, REAR, -1},
    {"Y+", 'Y', FRONT, REAR, LEFT, RIGHT, +1},
    {"Y-", 'Y', REAR, FRONT, LEFT, RIGHT, -1},
};

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Area vector of a plane polygon: half the fan cross-product sum.
Vec3 areaVector(const std::vector<Vec3>& p) {
    Vec3 s;
    // Fans triangles out from p[0], so fewer than three points gives a zero vector. The sign
    // follows the vertex winding. Example: the unit square (0,0,0),(1,0,0),(1,1,0),(0,1,0) gives
    // two triangles of (0,0,0.5) each, summing to (0,0,1).
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const Vec3 c = cross(sub(p[i], p[0]), sub(p[i + 1], p[0]));
        s = {s.x + c.x / 2, s.y + c.y / 2, s.z + c.z / 2};
    }
    return s;
}

// Roof values of one internal-pressure set over a list of cases: P takes the smallest PR (uplift
// governs), N the largest; the value is along the upward normal in kN/m².
double roofValue(const std::vector<const std::vector<RoofCase>*>& lists, int set) {
    bool any = false;
    double best = 0;
    for (const auto* cs : lists)
        for (const auto& c : *cs) {
            if (c.cpiIdx != set) continue;
            // Returns 0 when no case belongs to the set.
            if (!any || (set == 0 ? c.P < best : c.P > best)) best = c.P;
            any = true;
        }
    // Negating turns a suction pressure into positive uplift; dividing by 1000 gives kN/m².
    // Example: P values −800 and −300 in set 0 pick −800, which returns +0.8.
    return any ? -best / 1000 : 0;
}

// Collects the zone lists and any slope-face lists. The result points into d, so d must outlive
// it.
std::vector<const std::vector<RoofCase>*> roofLists(const Direction& d) {
    std::vector<const std::vector<RoofCase>*> out;
    for (const auto& z : d.roof.zones) out.push_back(&z.cases);
    if (d.roof.windward) out.push_back(&d.roof.windward->cases);
    if (d.roof.leeward) out.push_back(&d.roof.leeward->cases);
    return out;
}

std::string cpiText(double v) {
    char buf[32];
    // Adding 0.0 turns a rounded −0.0 into +0.0, so a tiny negative prints "+0.00" rather than
    // "+-0.00". Example: −0.001 rounds to −0.0 and prints "+0.00".
    const double r = std::round(v * 100) / 100 + 0.0;
    std::snprintf(buf, sizeof buf, "%s%.2f", r >= 0 ? "+" : "", r);
    return buf;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// Matches the across-wind cases whose cross sign is opposite to the wind sign.
bool isLateral(std::string_view name) { return name.size() >= 2 && name.substr(name.size() - 2) == "-L"; }

}  // namespace

// ---------------------------------------------------------------------------------------------

FaceAreas WindLoadCases::faceAreas(const WindResult& r) {
    FaceAreas fa;
    const double z = r.zEave, h = r.rise, D = r.D, B = r.B;
    const bool gable = r.roofType == "gable", mono = r.roofType == "mono";
    // Roof height at distance u along the span. Gable rises to z+h at D/2; mono rises linearly
    // from z at u=0 to z+h at u=D; any other type stays at z. Example gable with z=8, h=2, D=20:
    // top(5) = 8 + 2·(1 − 5/10) = 9.
    const auto top = [&](double u) {
        if (gable) return z + h * (1 - std::abs(u - D / 2) / (D / 2));
        if (mono) return z + h * u / D;
        return z;
    };
    // Local frame: u along D (the span), v along B; mapped to global axes.
    const auto P = [&](double u, double v, double w) { return r.axisSwap ? Vec3{v, u, w} : Vec3{u, v, w}; };
    fa.LX = r.axisSwap ? B : D;
    fa.LY = r.axisSwap ? D : B;

    // The eave walls at u=0 and u=D. They differ only for mono: with B=40, z=8, h=5 they give 320
    // and 520.
    const std::vector<Vec3> eave0{P(0, 0, 0), P(0, B, 0), P(0, B, top(0)), P(0, 0, top(0))};
    const std::vector<Vec3> eaveD{P(D, 0, 0), P(D, B, 0), P(D, B, top(D)), P(D, 0, top(D))};
    // Perimeter order, with the apex inserted for gable, so the fan sum is the true area. Example
    // gable with D=20, z=8, h=2: 160 + 20 = 180.
    const auto endWall = [&](double v) {
        std::vector<Vec3> p{P(0, v, 0), P(D, v, 0), P(D, v, top(D))};
        if (gable) p.push_back(P(D / 2, v, top(D / 2)));
        p.push_back(P(0, v, top(0)));
        return p;
    };
    const double aE0 = norm(areaVector(eave0)), aED = norm(areaVector(eaveD));
    const double aV0 = norm(areaVector(endWall(0))), aVB = norm(areaVector(endWall(B)));
    // With axisSwap the span runs along global Y, so the eave walls become FRONT and REAR.
    if (r.axisSwap) {
        fa.A[LEFT] = aV0;
        fa.A[RIGHT] = aVB;
        fa.A[FRONT] = aE0;
        fa.A[REAR] = aED;
    } else {
        fa.A[LEFT] = aE0;
        fa.A[RIGHT] = aED;
        fa.A[FRONT] = aV0;
        fa.A[REAR] = aVB;
    }
    std::vector<std::vector<Vec3>> roofs;
    if (gable) {
        roofs.push_back({P(0, 0, top(0)), P(D / 2, 0, top(D / 2)), P(D / 2, B, top(D / 2)), P(0, B, top(0))});
        roofs.push_back({P(D / 2, 0, top(D / 2)), P(D, 0, top(D)), P(D, B, top(D)), P(D / 2, B, top(D / 2))});
    } else {
        roofs.push_back({P(0, 0, top(0)), P(D, 0, top(D)), P(D, B, top(D)), P(0, B, top(0))});
    }
    for (const auto& poly : roofs) {
        Vec3 a = areaVector(poly);
        // Flips each plane upward so Rv sums upward area vectors. Example gable: the two planes
        // each give 40√104 in area, and their x parts cancel, leaving Rv.z = 800, the plan area.
        if (a.z < 0) a = {-a.x, -a.y, -a.z};
        fa.A[ROOF] += norm(a);
        fa.Rv = {fa.Rv.x + a.x, fa.Rv.y + a.y, fa.Rv.z + a.z};
    }
    return fa;
}

const Direction* WindLoadCases::engineDir(const WindResult& r, std::string_view windDir) {
    const Direction* X = r.dir("X");
    const Direction* Y = r.dir("Y");
    const Direction* Xr = r.dir("Xr");
    // windDir needs at least two characters. Along the span, a "-" wind takes "Xr" when the engine
    // produced it and "X" otherwise; across the span both signs use "Y".
    const bool spanAxis = r.axisSwap ? windDir[0] == 'Y' : windDir[0] == 'X';
    if (!spanAxis) return Y;
    return (windDir[1] == '-' && Xr) ? Xr : X;
}

LoadMatrix WindLoadCases::faceLoads(const WindResult& r, const LoadOptions& opt) {
    LoadMatrix m;
    m.sym = opt.sym;
    m.wlcUser = opt.wlc;
    m.wlcGate = r.enclosure.group;
    // Across-wind loads need both the option and the enclosure group equal to the literal.
    // m.wlcUser and m.wlcGate keep the inputs of that decision.
    m.wlc = opt.wlc && r.enclosure.group == "밀폐형";
    // With no directions the matrix carries its meta but no cases.
    if (r.dirs.empty()) return m;
    const FaceAreas fa = faceAreas(r);
    // Roof halves are produced only for a gable whose "X" direction reports roof mode "slope".
    const bool split = r.roofType == "gable" && r.dir("X") && r.dir("X")->roof.mode == "slope";
    const char spanAxis = r.axisSwap ? 'Y' : 'X';

    for (const WindDir& wd : kDirs) {
        const Direction* d = engineDir(r, wd.name);
        if (!d) continue;
        const int ws = wd.sign;
        std::vector<int> crossList;
        // 0 means no across-wind share. Example: for X- (ws=−1) without sym the list is {−1, +1},
        // and the +1 case is named with "-L".
        if (m.wlc) crossList = opt.sym ? std::vector<int>{ws} : std::vector<int>{ws, -ws};
        else crossList = {0};

        const double WDw = d->WLC.WDww, WDl = std::abs(d->WLC.WDlw);
        const double num = WDw * fa.A[wd.windward] + WDl * fa.A[wd.leeward];
        // For cross sign c, the ratio num/den makes aw·A(side taking aw) + al·A(other side) equal
        // γ·num/1000.
        const auto aScaleFor = [&](int c) {
            // The side receiving the windward share (aw) carries WDw in the denominator, so the total
            // across-wind force is γ times the total along-wind wall force for either cross sign.
            const bool negGetsAw = c >= 0;
            const double den = negGetsAw ? WDw * fa.A[wd.sideNeg] + WDl * fa.A[wd.sidePos]
                                         : WDw * fa.A[wd.sidePos] + WDl * fa.A[wd.sideNeg];
            if (num > 0 && den > 0 && std::isfinite(num / den)) return num / den;
            // Falls back to Bw/Dw, or to 1, when an area or coefficient is zero or the ratio is
            // not finite.
            return (d->Bw > 0 && d->Dw > 0) ? d->Bw / d->Dw : 1.0;
        };
        const auto lists = roofLists(*d);

        for (int set = 0; set < 2; ++set) {
            // Set 0 is the P (positive internal pressure) set, set 1 the N set; the /1000 converts
            // to kN/m².
            const double w = d->wall.P.ww[set] / 1000, l = d->wall.P.lw[set] / 1000, s = d->wall.sideAvgP[set] / 1000;
            const double roof = roofValue(lists, set);
            for (int c : crossList) {
                LoadCase lc;
                // Example: X+ wind, N set, cross −1 gives "WX+N-L"; cross 0 or +1 gives "WX+N".
                lc.name = std::string("W") + wd.name + (set == 0 ? "P" : "N") + (c != 0 && c != ws ? "-L" : "");
                // Cases without across-wind loads still record the +1 arrangement's factor, which
                // wlcAsc and envLoads read back.
                lc.aScale = aScaleFor(c == 0 ? 1 : c);
                lc.v[wd.windward] = ws * w;
                // When l is a suction (negative), negating it makes the leeward wall push in the
                // wind direction too. Example: X+ with l = −0.57 gives RIGHT = +0.57.
                lc.v[wd.leeward] = -ws * l;
                lc.v[wd.sideNeg] = s;   // −(−1)·s
                lc.v[wd.sidePos] = -s;  // −(+1)·s
                // Both across-wind shares go the same way: toward + across the axis for c>0,
                // toward − for c<0.
                if (c != 0) {
                    const double aw = d->WLC.gamma * d->WLC.WDww / 1000 * lc.aScale;
                    const double al = d->WLC.gamma * std::abs(d->WLC.WDlw) / 1000 * lc.aScale;
                    if (c > 0) {
                        lc.v[wd.sideNeg] += aw;
                        lc.v[wd.sidePos] += al;
                    } else {
                        lc.v[wd.sideNeg] -= al;
                        lc.v[wd.sidePos] -= aw;
                    }
                }
                lc.v[ROOF] = roof;
                lc.desc = std::string(wd.name) + " wind" +
                          (c != 0 ? std::string(" cross ") + (c > 0 ? "+" : "-") : std::string()) + " - " +
                          (set == 0 ? "Cpi pos set (roof uplift)" : "Cpi neg set (roof down)") + " - Cpi " +
                          cpiText(r.cpiWall[size_t(set)]);
                // Half 0 spans u 0…D/2. Under a + wind the windward slope lies there, so the
                // halves are [ww, lw]; a − wind reverses them. A missing slope face falls back to
                // the whole-roof value.
                if (split) {
                    if (wd.axis == spanAxis && d->roof.mode == "slope") {
                        const auto face = [&](const std::optional<SlopeFace>& f) {
                            return f ? roofValue({&f->cases}, set) : roof;
                        };
                        const double wwv = face(d->roof.windward), lwv = face(d->roof.leeward);
                        lc.roofHalf = ws > 0 ? std::array<double, 2>{wwv, lwv} : std::array<double, 2>{lwv, wwv};
                    } else {
                        // Directions across the span load both halves equally.
                        lc.roofHalf = std::array<double, 2>{roof, roof};
                    }
                }
                m.cases.push_back(std::move(lc));
            }
        }
    }
    return m;
}

LoadMatrix WindLoadCases::envLoads(const LoadMatrix& raw) {
    LoadMatrix e;
    e.env = true;
    e.sym = false;
    e.wlc = raw.wlc;
    e.wlcUser = raw.wlcUser;
    e.wlcGate = raw.wlcGate;
    double lowestRoof = 0;
    bool anyRoof = false;
    for (const WindDir& wd : kDirs) {
        const std::string prefix = std::string("W") + wd.name;
        std::vector<const LoadCase*> all, base;
        // The prefix also matches the "-L" cases of the same direction, and no case of another
        // direction.
        for (const auto& c : raw.cases)
            if (startsWith(c.name, prefix)) {
                all.push_back(&c);
                if (!isLateral(c.name)) base.push_back(&c);
            }
        if (all.empty()) continue;
        LoadCase lc;
        lc.name = prefix;
        lc.desc = std::string(wd.name) + " wind per-face envelope of Cpi sets - roof uplift";
        // Prefers the first non-lateral case's factor; when only lateral cases exist, it uses the
        // first case's.
        lc.aScale = base.empty() ? all.front()->aScale : base.front()->aScale;
        for (Face f : {wd.windward, wd.leeward}) {
            double v = 0;
            for (const auto* c : base)
                if (std::abs(c->v[f]) > std::abs(v)) v = c->v[f];
            lc.v[f] = v;
        }
        const LoadCase* sideCase = nullptr;
        // Starting at −1 makes the first base case win even when its side sum is 0. The two side
        // walls come from one case, so they stay a consistent pair. With no base cases both stay
        // 0.
        double sideSum = -1;
        for (const auto* c : base) {
            const double sum = std::abs(c->v[wd.sideNeg]) + std::abs(c->v[wd.sidePos]);
            if (sum > sideSum) {
                sideSum = sum;
                sideCase = c;
            }
        }
        if (sideCase) {
            lc.v[wd.sideNeg] = sideCase->v[wd.sideNeg];
            lc.v[wd.sidePos] = sideCase->v[wd.sidePos];
        }
        double up = all.front()->v[ROOF], dn = all.front()->v[ROOF];
        for (const auto* c : all) {
            up = std::max(up, c->v[ROOF]);
            dn = std::min(dn, c->v[ROOF]);
        }
        // The largest roof value over all cases becomes the uplift envelope. The smallest is
        // stored in roofDn, clamped to ≤ 0.
        lc.v[ROOF] = up;
        e.roofDn[prefix] = std::min(0.0, dn);
        lowestRoof = anyRoof ? std::min(lowestRoof, dn) : dn;
        anyRoof = true;
        e.cases.push_back(std::move(lc));
    }
    // WZ- is added only when some direction has a downward roof value beyond the tolerance. Its
    // wall values stay 0.
    if (anyRoof && lowestRoof < -1e-9) {
        LoadCase z;
        z.name = "WZ-";
        z.desc = "roof downward envelope";
        z.v[ROOF] = lowestRoof;
        e.cases.push_back(std::move(z));
    }
    return e;
}

// Ignores the caller's sym and builds with sym false, so the envelope sees both cross signs.
LoadMatrix WindLoadCases::envLoads(const WindResult& r, bool wlc) { return envLoads(faceLoads(r, {wlc, false})); }

double WindLoadCases::wlcAsc(const LoadMatrix& m, char axis) {
    const LoadCase* c = m.find(std::string("W") + axis + "+P");
    return c ? c->aScale : 1.0;
}

std::vector<Warning> WindLoadCases::checks(const WindResult& r, const LoadMatrix& raw) {
    std::vector<Warning> out;
    struct Pairing {
        Face a, b;
        const char *c1, *c2;
    };
    // The check expects the P and N sets to give the same along-wind wall total for each axis.
    for (const Pairing& p : {Pairing{LEFT, RIGHT, "WX+P", "WX+N"}, Pairing{FRONT, REAR, "WY+P", "WY+N"}}) {
        const LoadCase* c1 = raw.find(p.c1);
        const LoadCase* c2 = raw.find(p.c2);
        if (!c1 || !c2) continue;
        const double u = std::abs(c1->v[p.a] + c1->v[p.b]), v = std::abs(c2->v[p.a] + c2->v[p.b]);
        // Written as a negated ≤ so a NaN also fails. The tolerance is 1e-6 plus 0.1% of the
        // larger total.
        if (!(std::abs(u - v) <= 1e-6 + 0.001 * std::max(u, v))) {
            out.push_back({"loadcases", std::string("내부 검산 불일치(풍방향 총항력 ") + p.c1 + " " + fmt(u, 4) + " ≠ " +
                                            p.c2 + " " + fmt(v, 4) +
                                            "). 계산서를 생성할 수 없습니다. 상태 파일(저장 › JSON)과 함께 제작자에게 "
                                            "문의하십시오."});
            // Stops at the first failure, so the ratio check is skipped.
            return out;
        }
    }
    if (!raw.wlc) return out;
    const LoadCase* c = raw.find("WX+P");
    const Direction* d = engineDir(r, "X+");
    if (!c || !d) return out;
    const double along = std::abs(c->v[LEFT] + c->v[RIGHT]);
    const double cross = std::abs(c->v[FRONT] + c->v[REAR]);
    // Across-wind total over along-wind total, divided by aScale, should equal γ. The max() guards
    // avoid division by zero. Example: γ=0.2 allows a deviation of 0.004.
    const double ratio = (cross / std::max(along, 1e-9)) / std::max(c->aScale, 1e-9);
    const double g = d->WLC.gamma;
    if (!(std::abs(ratio - g) <= 0.02 * std::max(g, 0.2)))
        out.push_back({"loadcases", "내부 검산 불일치(풍직각 총력비 " + fmt(ratio, 3) + " ≠ γ " + fmt(g, 3) +
                                        "). 계산서를 생성할 수 없습니다. 상태 파일(저장 › JSON)과 함께 제작자에게 "
                                        "문의하십시오."});
    return out;
}

std::vector<BaseShear> WindLoadCases::baseShear(const LoadMatrix& env, const FaceAreas& a) {
    std::vector<BaseShear> out;
    for (const auto& c : env.cases) {
        BaseShear s;
        s.name = c.name;
        // The roof enters through its area vector, so a mono roof with Rv.x = −200 adds a
        // horizontal share.
        s.Fx = c.v[LEFT] * a.A[LEFT] + c.v[RIGHT] * a.A[RIGHT] + c.v[ROOF] * a.Rv.x;
        s.Fy = c.v[FRONT] * a.A[FRONT] + c.v[REAR] * a.A[REAR] + c.v[ROOF] * a.Rv.y;
        s.Fz = c.v[ROOF] * a.Rv.z;
        out.push_back(s);
    }
    return out;
}

LoadCaseResult WindLoadCases::build(const WindResult& r, const LoadOptions& opt) {
    LoadCaseResult out;
    if (!r.ok() || r.dirs.empty()) return out;
    out.areas = faceAreas(r);
    out.raw = faceLoads(r, opt);
    // With sym set, the raw matrix lacks the opposite cross cases, so the envelope is rebuilt from
    // a sym-false matrix.
    out.env = opt.sym ? envLoads(r, opt.wlc) : envLoads(out.raw);
    out.shear = baseShear(out.env, out.areas);
    out.warnings = checks(r, out.raw);
    return out;
}

// ---------------------------------------------------------------------------------------------

const LoadCase* LoadMatrix::find(std::string_view name) const {
    // Linear scan; the first case with a matching name wins.
    for (const auto& c : cases)
        if (c.name == name) return &c;
    return nullptr;
}

std::optional<double> LoadMatrix::value(Face f, std::string_view name) const {
    const LoadCase* c = find(name);
    if (!c) return std::nullopt;
    return c->v[size_t(f)];
}

Json LoadCase::toJson() const {
    Json v = Json::object();
    for (int f = 0; f < FACE_COUNT; ++f) v[std::string(FACE_KEY[size_t(f)])] = this->v[size_t(f)];
    Json j{{"name", name}, {"desc", desc}, {"aScale", aScale}, {"v", v}};
    if (roofHalf) j["roofHalf"] = Json::array({(*roofHalf)[0], (*roofHalf)[1]});
    return j;
}

Json LoadMatrix::toJson() const {
    Json j = Json::object();
    for (int f = 0; f < FACE_COUNT; ++f) {
        Json col = Json::object();
        // Each face column is keyed by case name, so a repeated name would keep only the last
        // value.
        for (const auto& c : cases) col[c.name] = c.v[size_t(f)];
        j[std::string(FACE_KEY[size_t(f)])] = col;
    }
    Json order = Json::array(), desc = Json::object(), asc = Json::object();
    for (const auto& c : cases) {
        order.push_back(c.name);
        desc[c.name] = c.desc;
        asc[c.name] = c.aScale;
    }
    Json meta{{"order", order}, {"desc", desc}, {"aScale", asc}};
    // roofDn goes out only for an envelope matrix, roofHalf only for a raw one.
    if (env) {
        Json dn = Json::object();
        for (const auto& [k, v] : roofDn) dn[k] = v;
        meta["roofDn"] = dn;
    } else {
        Json halves = Json::object();
        for (const auto& c : cases)
            if (c.roofHalf) halves[c.name] = Json::array({(*c.roofHalf)[0], (*c.roofHalf)[1]});
        meta["roofHalf"] = halves;
    }
    meta["sym"] = sym;
    meta["wlc"] = wlc;
    meta["wlcUser"] = wlcUser;
    meta["wlcGate"] = wlcGate;
    meta["env"] = env;
    j["__meta"] = meta;
    return j;
}

Json FaceAreas::toJson() const {
    Json a = Json::object();
    for (int f = 0; f < FACE_COUNT; ++f) a[std::string(FACE_KEY[size_t(f)])] = A[size_t(f)];
    return Json{{"A", a}, {"Rv", Json{{"x", Rv.x}, {"y", Rv.y}, {"z", Rv.z}}}, {"LX", LX}, {"LY", LY}};
}

Json BaseShear::toJson() const { return Json{{"name", name}, {"Fx", Fx}, {"Fy", Fy}, {"Fz", Fz}}; }

Json LoadCaseResult::toJson() const {
    Json s = Json::array();
    for (const auto& b : shear) s.push_back(b.toJson());
    Json w = Json::array();
    for (const auto& x : warnings) w.push_back(Json{{"key", x.key}, {"message", x.message}});
    return Json{{"areas", areas.toJson()}, {"raw", raw.toJson()}, {"env", env.toJson()}, {"baseShear", s},
                {"warnings", w}};
}

}  // namespace kesto::wind
