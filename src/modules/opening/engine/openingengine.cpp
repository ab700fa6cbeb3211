/*
 * Checks an opening in a concrete beam, or in a wall loaded out of plane or in plane, and writes
 * out its reinforcement. design first checks the inputs every kind needs: bar names, λ, both φ and
 * faces. It then dispatches by kind to beamDesign, wallOutDesign or wallInDesign. Each of those
 * checks its own inputs and returns at the first round of warnings, or else fills out.r with
 * geometry, checks, reinforcement lines and notes. design then picks the governing check as the
 * one with the largest ratio, and sets ok only when every check passed. Internally the values are
 * N and mm; results are divided by 1000 or 1e6 when written as kN or kN·m.
 */
#include "modules/opening/engine/openingengine.h"

#include <algorithm>
#include <cmath>

#include "base/concrete.h"
#include "base/numfmt.h"

namespace kesto::opening {

// An unknown key gives 0, which design's λ test (0 < λ ≤ 1) rejects if it reaches in.lambda.
double lambdaOf(const std::string& key) {
    if (key == "normal") return 1.0;
    if (key == "sand") return 0.85;
    if (key == "all") return 0.75;
    return 0;
}

// φ varies linearly from 0.65 at the yield strain up to phi at the tension-controlled strain. A
// strain halfway between them with phi = 0.85 gives 0.75.
double phiFlex(double epsT, double fy, double phi) {
    const double ey = concrete::epsY(fy), etl = concrete::epsTL(fy);
    if (epsT >= etl) return phi;
    if (epsT <= ey) return 0.65;
    return 0.65 + (phi - 0.65) * (epsT - ey) / (etl - ey);
}

// The larger of 0.25·√fck/fy and 1.4/fy, times b·d. The 1.4/fy term governs until √fck > 5.6, that
// is fck > 31.36 MPa.
double asMin(double b, double d, double fck, double fy) { return std::max(0.25 * std::sqrt(fck) / fy, 1.4 / fy) * b * d; }

// Returns the depth of the bar centroid from the face. The second layer sits one bar diameter plus
// a clear gap of max(25, db) below the first, and the two are weighted by bar count. Example:
// cover 40, ds 10, db 22, n1 = 3, n2 = 2 give y1 = 61, y2 = 108 and a centroid of (183 + 216) / 5
// = 79.8. An n2 that is zero, negative or NaN leaves y1.
double barDepth(double cover, double ds, double db, double n1, double n2) {
    const double y1 = cover + ds + db / 2;
    if (!(n2 > 0)) return y1;
    const double y2 = y1 + db + std::max(25.0, db);
    return (n1 * y1 + n2 * y2) / (n1 + n2);
}

// The neutral-axis depth c is found by bisecting on the force balance Cc + Cs − Ts = 0 over (1e-6,
// 1.5·H). Steel stress comes from strain compatibility, clamped to ±fy, and the stress block depth
// is capped at H. The compression steel subtracts the concrete it displaces only while it is in
// compression.
SectionCap sectionCap(double B, double H, double As, double d, double dt, double Asc, double dc, double fck, double fy, double phi) {
    const concrete::StressBlock sb = concrete::stressBlock(fck);
    const double fc = sb.eta * 0.85 * fck;
    auto stress = [&](double y, double c) { return std::clamp(concrete::ES * sb.ecu * (y - c) / c, -fy, fy); };  // tension +
    SectionCap s;
    auto forces = [&](double c) {
        s.c = c;
        s.a = std::min(sb.beta1 * c, H);
        s.Cc = fc * s.a * B;
        const double fsc = -stress(dc, c);  // compression +
        s.Cs = Asc * (fsc > 0 ? fsc - fc : fsc);
        s.Ts = As * stress(d, c);
        return s.Cc + s.Cs - s.Ts;
    };
    double lo = 1e-6, hi = 1.5 * H;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (forces(mid) > 0 ? hi : lo) = mid;
    }
    // This last call at the final midpoint leaves every member of s consistent with the c that is
    // returned.
    forces((lo + hi) / 2);
    // Nominal moment taken about the tension steel: concrete at lever arm d − a/2, compression
    // steel at d − dc.
    s.Mn = s.Cc * (d - s.a / 2) + s.Cs * (d - dc);
    // The strain used for φ is at dt, the extreme tension layer, not at the centroid d.
    s.epsT = sb.ecu * (dt - s.c) / s.c;
    s.phi = phiFlex(s.epsT, fy, phi);
    s.phiMn = s.phi * s.Mn;
    return s;
}

// Returns the required tension area, As = fc/fy·(1 − √(1 − 2Rn/fc))·B·d, where Rn = Mu/(φ·B·d²). A
// negative root means the singly reinforced section cannot carry Mu; that case, or d ≤ 0, returns
// over with an infinite area. Mu = 0 gives 0.
RhoReq rhoReq(double Mu, double B, double d, double fck, double fy, double phi) {
    const double fc = concrete::stressBlock(fck).eta * 0.85 * fck;
    const double Rn = Mu / (phi * B * d * d);
    const double root = 1 - 2 * Rn / fc;
    if (root < 0 || d <= 0) return {true, INFINITY};
    return {false, fc / fy * (1 - std::sqrt(root)) * B * d};
}

// Vc = λ·√fck/6·b·d, and Vs = Av·fys·d/s, or 0 when s ≤ 0. The beam limit caps Vs at
// (2/3)·√fck·b·d. The other limit caps the total at (5/6)·√fck·b·d, so Vs cannot exceed that minus
// Vc, nor go below 0. capped records whether either cap cut Vs.
ShearCap shearCap(double b, double d, double fck, double fys, double Av, double s, double lambda, double phi, Limit limit) {
    ShearCap c;
    c.Vc = lambda * std::sqrt(fck) / 6 * b * d;
    c.Vs = s > 0 ? Av * fys * d / s : 0;
    if (limit == Limit::beam) {
        const double max = 2.0 / 3 * std::sqrt(fck) * b * d;
        if (c.Vs > max) c.Vs = max, c.capped = true;
    } else {
        const double max = 5.0 / 6 * std::sqrt(fck) * b * d - c.Vc;
        if (c.Vs > max) c.Vs = std::max(0.0, max), c.capped = true;
    }
    c.phiVc = phi * c.Vc;
    c.phiVs = phi * c.Vs;
    c.phiVn = c.phiVc + c.phiVs;
    return c;
}

// The steel strength needed is Vu/φ − Vc. Three outcomes are possible: none when concrete alone is
// enough, tooSmall when the need exceeds the same cap as shearCap, and otherwise the first kSlad
// spacing not above sMax. Example: Av = 143, fys = 400, d = 500 and a need of 100,000 N give sMax
// = 286 mm. When no kSlad entry fits, all flags stay false.
SpacingReq sReq(double Vu, double b, double d, double fck, double fys, double Av, double lambda, double phi, Limit limit) {
    SpacingReq r;
    const double Vc = lambda * std::sqrt(fck) / 6 * b * d;
    const double need = Vu / phi - Vc;
    if (need <= 0) {
        r.none = true;
        return r;
    }
    const double max = limit == Limit::beam ? 2.0 / 3 * std::sqrt(fck) * b * d : 5.0 / 6 * std::sqrt(fck) * b * d - Vc;
    if (need > max) {
        r.tooSmall = true;
        return r;
    }
    const double sMax = Av * fys * d / need;
    for (double s : kSlad)
        if (s <= sMax) {
            r.solvable = true;
            r.s = s;
            return r;
        }
    return r;
}

// The 1e-9 keeps an exact multiple from rounding up; any positive area needs at least one bar.
// Example: As = 400 with Ab = 198.6 gives 2.014, so 3 bars.
int barsFor(double As, double Ab) { return As > 0 ? std::max(1, static_cast<int>(std::ceil(As / Ab - 1e-9))) : 0; }

namespace {

// Rejects NaN, infinities, zero and negatives.
bool pos(double v) { return std::isfinite(v) && v > 0; }
// An unknown bar name yields NaN, which then spreads through every area and depth built from it.
double areaOf(const std::string& name) { return concrete::bar(name) ? concrete::bar(name)->area : NAN; }
double dbOf(const std::string& name) { return concrete::bar(name) ? concrete::bar(name)->db : NAN; }

// The ratio is demand over capacity. It is forced to 99 when the capacity is not a finite positive
// number or the demand is not finite, so such a check always fails. ok allows the ratio to exceed
// 1 only by slack.
Json check(const std::string& grp, const std::string& name, double dem, double cap, const char* unit, double slack = 1 + 1e-9) {
    const double ratio = std::isfinite(cap) && cap > 0 && std::isfinite(dem) ? dem / cap : 99;
    return {{"grp", grp}, {"name", name}, {"dem", jsonNumber(dem)}, {"cap", jsonNumber(cap)}, {"u", unit}, {"ratio", ratio},
            {"ok", ratio <= slack}};
}

struct Stirrups {
    bool tooSmall = false, found = false;
    int legs = 0;
    std::string size;
    double s = 0;
};
// Legs 2, 3, 4, 6 from the current count up, crossed with sizes from the current one up to D16; the
// least Av/s among the solvable sets (the first on a tie); a section too small ends the search.
Stirrups stirrupSet(double Vu, double b, double d, const OpeningInput& in, int legs0, const std::string& size0, Limit limit) {
    Stirrups best;
    double bestAvs = INFINITY;
    const std::vector<std::string> sizes{"D10", "D13", "D16"};
    // Leg counts below legs0 are skipped, so a current count above 6 tries nothing and finds no
    // set.
    for (int legs : {2, 3, 4, 6}) {
        if (legs < legs0) continue;
        bool from = false;
        for (const auto& size : sizes) {
            from = from || size == size0;
            // Sizes before size0 are skipped; if size0 is not one of D10, D13 or D16, no size is
            // tried at all.
            if (!from) continue;
            const double Av = legs * areaOf(size);
            const SpacingReq r = sReq(Vu, b, d, in.fck, in.fys, Av, in.lambda, in.phiV, limit);
            if (r.tooSmall) {
                best.tooSmall = true;
                return best;
            }
            // When concrete alone carries Vu, the first pair tried wins at once, at the first
            // kSlad spacing.
            if (r.none) {
                best.found = true, best.legs = legs, best.size = size, best.s = kSlad[0];
                return best;
            }
            // A pair replaces the best only with a strictly smaller Av/s, so an earlier pair keeps
            // a tie.
            if (r.solvable && Av / r.s < bestAvs) {
                bestAvs = Av / r.s;
                best.found = true, best.legs = legs, best.size = size, best.s = r.s;
            }
        }
    }
    return best;
}

std::string mm2(double v) { return fmt(v, 0); }

}  // namespace

namespace {

// The steps run in order: validate inputs, place the opening, find bar depths, check full-section
// flexure, share the forces between the chords, check each chord for Vierendeel bending and shear,
// replace the cut stirrups, add notes, then write the result members.
void beamDesign(const OpeningInput& in, OpeningResult& out) {
    auto warn = [&](const char* key, const std::string& msg) { out.warnings.push_back({key, msg}); };
    auto note = [&](const std::string& msg, bool soft = false) { out.notes.push_back({soft ? "soft" : "", msg}); };
    // These inputs must be positive. The bar counts and stirLegs may be zero, and e, the forces
    // and aSup may be any finite value, negative included.
    for (auto [key, v] : {std::pair{"B", in.B}, {"H", in.H}, {"fck", in.fck}, {"fy", in.fy}, {"fys", in.fys}, {"cover", in.cover}})
        if (!pos(v)) warn(key, std::string(key) + " 값을 넣으십시오");
    if (!pos(in.stirS)) warn("stirS", "스터럽 간격을 넣으십시오");
    if (!pos(in.botN1)) warn("botN1", "하부 주철근을 넣으십시오");
    if (in.circ) {
        if (!pos(in.D)) warn("D", "개구부 지름을 넣으십시오");
        if (!pos(in.circFac)) warn("circFac", "circFac 값을 넣으십시오");
    } else {
        if (!pos(in.Wo)) warn("Wo", "개구부 폭을 넣으십시오");
        if (!pos(in.Ho)) warn("Ho", "개구부 높이를 넣으십시오");
    }
    for (auto [key, v] : {std::pair{"topN1", in.topN1}, {"topN2", in.topN2}, {"botN2", in.botN2}, {"stirLegs", in.stirLegs}})
        if (!(std::isfinite(v) && v >= 0)) warn(key, std::string(key) + " 값을 넣으십시오");
    for (auto [key, v] : {std::pair{"e", in.e}, {"MuL", in.MuL}, {"MuR", in.MuR}, {"VuL", in.VuL}, {"VuR", in.VuR}, {"aSup", in.aSup}})
        if (!std::isfinite(v)) warn(key, std::string(key) + " 값을 넣으십시오");
    if (!out.warnings.empty()) return;

    // A circular opening is treated as a square of side circFac·D; D = 300 with circFac = 0.9
    // gives a 270 mm square.
    const double Wo = in.circ ? in.circFac * in.D : in.Wo, Ho = in.circ ? in.circFac * in.D : in.Ho;
    // The opening centre sits H/2 + e above the soffit, and HUP and HLO are the solid chord
    // heights above and below it. Example: H = 700, e = 50, Ho = 200 give centre 400, HUP = 200
    // and HLO = 300.
    const double centre = in.H / 2 + in.e;
    const double HUP = in.H - (centre + Ho / 2), HLO = centre - Ho / 2;
    if (!(HUP > 0 && HLO > 0)) {
        warn("e", "개구부가 단면 밖으로 나갑니다. 높이 또는 편심을 줄이십시오");
        return;
    }
    const double ds = dbOf(in.stirDia), dbT = dbOf(in.topDia), dbB = dbOf(in.botDia);
    // dTop is measured from the top face and yBot from the soffit. Each chord's effective depth
    // runs from the opening edge to its own bars: dUp = HUP − dTop and dLo = HLO − yBot.
    const double dTop = barDepth(in.cover, ds, dbT, in.topN1, in.topN2);
    const double yBot = barDepth(in.cover, ds, dbB, in.botN1, in.botN2);
    const double d = in.H - yBot, dt = in.H - (in.cover + ds + dbB / 2);
    const double dUp = HUP - dTop, dLo = HLO - yBot;
    if (!(dUp > 0)) warn("e", "개구부 위 현이 얇아 상부근이 들어가지 않습니다");
    if (!(dLo > 0)) warn("e", "개구부 아래 현이 얇아 하부근이 들어가지 않습니다");
    if (!out.warnings.empty()) return;

    // Both end moments and shears are taken as magnitudes. Mu is the larger end moment, Vmax
    // drives chord shear, and Vavg drives the Vierendeel moment.
    const double Mu = std::max(std::abs(in.MuL), std::abs(in.MuR));
    const double Vmax = std::max(std::abs(in.VuL), std::abs(in.VuR)), Vavg = (std::abs(in.VuL) + std::abs(in.VuR)) / 2;
    const double AsTop = (in.topN1 + in.topN2) * areaOf(in.topDia), AsBot = (in.botN1 + in.botN2) * areaOf(in.botDia);
    // The full section uses the bottom bars as tension steel and the top bars as compression
    // steel.
    const SectionCap full = sectionCap(in.B, in.H, AsBot, d, dt, AsTop, dTop, in.fck, in.fy, in.phiF);

    // Each chord's share of the shear comes from the stiffness ratio (B·h³/12) by default, or from
    // the height ratio for "area". "env" takes the larger share for each chord, so the two shares
    // can add to more than 1. Example: HUP 200, HLO 300 give 0.229 by stiffness and 0.4 by height;
    // env uses 0.4 and 0.771.
    const double IUp = in.B * HUP * HUP * HUP / 12, ILo = in.B * HLO * HLO * HLO / 12;
    const double iUp = IUp / (IUp + ILo), aUp = HUP / (HUP + HLO);
    double sUp = iUp, sLo = 1 - iUp;
    if (in.split == "area") sUp = aUp, sLo = 1 - aUp;
    if (in.split == "env") sUp = std::max(iUp, aUp), sLo = std::max(1 - iUp, 1 - aUp);

    // The bottom chord's axial tension from the main moment.
    const double tCap = full.Ts / in.fy;
    // By default the tension is full.Ts/fy, an area in mm² that equals AsBot once the bars yield;
    // it is added to the bottom chord's flexural area.
    double tension = tCap;
    std::string tMode = "cap";
    // In demand mode the tension is the area rhoReq needs for Mu at the full section's φ. Beyond
    // the singly reinforced limit it falls back to the capacity-based area.
    if (in.asrDemand) {
        const RhoReq dem = rhoReq(Mu, in.B, d, in.fck, in.fy, full.phi);
        if (dem.over) {
            note("단철근 한계를 넘어 소요 기준을 쓸 수 없습니다. 내력 기준으로 계산했습니다");
        } else {
            tension = dem.As;
            tMode = "dem";
            note("하부현 축인장력을 소요 모멘트 기준으로 잡았습니다. 내력 기준보다 " + mm2(tCap - dem.As) + " mm² 작습니다");
        }
    }

    Json checks = Json::array();
    checks.push_back(check("주모멘트", "휨 (전단면)", Mu / 1e6, full.phiMn / 1e6, "kN·m", kOkSlack));
    // Compares c with HUP, so the ratio exceeds 1 when the compression zone reaches past the upper
    // chord.
    checks.push_back(check("주모멘트", "중립축 위치", full.c, HUP, "mm"));
    Json reinf = Json::array();
    Json chords = Json::array();
    const double Av = in.stirLegs * areaOf(in.stirDia);
    bool capped = false;
    struct Chord {
        const char* place;
        double h, dd, share, prov;
        bool bottom;
    };
    for (const Chord& ch : {Chord{"개구부 위", HUP, dUp, sUp, AsTop, false}, Chord{"개구부 아래", HLO, dLo, sLo, AsBot, true}}) {
        // The chord takes share·Vmax of the shear and a Vierendeel moment share·Vavg·Wo/2.
        // Example: Vavg = 200 kN, share = 0.4, Wo = 600 give 80 kN × 300 mm = 24 kN·m.
        const double V = Vmax * ch.share, M = Vavg * ch.share * Wo / 2;
        const RhoReq fl = rhoReq(M, in.B, ch.dd, in.fck, in.fy, in.phiF);
        const double req = fl.As + (ch.bottom ? tension : 0);
        // Chord shear is checked with the stirrups as drawn, stirLegs × stirDia at stirS, under
        // the beam cap.
        const ShearCap sc = shearCap(in.B, ch.dd, in.fck, in.fys, Av, in.stirS, in.lambda, in.phiV, Limit::beam);
        capped = capped || sc.capped;
        Json cf = check(ch.place, "휨 (비렌딜)", req, ch.prov, "mm²", kOkSlack);
        Json cv = check(ch.place, "전단", V / 1000, sc.phiVn / 1000, "kN", kOkSlack);
        if (!cf["ok"].get<bool>()) {
            // An infinite requirement is rhoReq's over case, so no bar count can meet it.
            if (!std::isfinite(req))
                reinf.push_back({{"place", ch.place}, {"text", "현 단면이 모자랍니다. 개구부 크기를 줄이십시오"}, {"lack", true}});
            else
                reinf.push_back({{"place", ch.place},
                                 {"text", "주철근 " + std::to_string(barsFor(req - ch.prov, areaOf(in.reinfDia))) + "-" + in.reinfDia +
                                              " 추가 (소요 " + mm2(req) + " mm²)"},
                                 {"lack", true}});
        }
        if (!cv["ok"].get<bool>()) {
            // The search starts from the current legs and size, so it never proposes fewer legs or
            // a smaller bar.
            const Stirrups st = stirrupSet(V, in.B, ch.dd, in, static_cast<int>(in.stirLegs), in.stirDia, Limit::beam);
            if (st.found)
                reinf.push_back({{"place", ch.place}, {"text", "스터럽 " + std::to_string(st.legs) + "-" + st.size + " @" + fmt(st.s, 0) + " 로 좁힘 (현 안)"}, {"lack", true}});
            else
                reinf.push_back({{"place", ch.place}, {"text", "현 단면이 모자라 스터럽으로 메워지지 않습니다. 개구부를 줄이거나 단면을 키우십시오"}, {"lack", true}});
        }
        chords.push_back({{"place", ch.place}, {"h", ch.h}, {"d", ch.dd}, {"share", ch.share}, {"V", V / 1000}, {"M", M / 1e6},
                          {"AsFlex", jsonNumber(fl.As)}, {"AsTension", ch.bottom ? tension : 0.0}, {"AsReq", jsonNumber(req)},
                          {"AsProv", ch.prov}, {"phiVc", sc.phiVc / 1000}, {"phiVs", sc.phiVs / 1000}, {"phiVn", sc.phiVn / 1000}});
        checks.push_back(cf);
        checks.push_back(cv);
    }
    // Vertical bars beside the opening replace the stirrups it cuts.
    const int cut = static_cast<int>(std::ceil(Wo / in.stirS - 1e-9));
    const double cutA = cut * Av;
    reinf.push_back({{"place", "개구부 양옆"},
                     {"text", "연직 보강근 각 " + std::to_string(barsFor(cutA / 2, areaOf(in.reinfDia))) + "-" + in.reinfDia + " (끊긴 스터럽 " +
                                  std::to_string(cut) + "개 " + mm2(cutA) + " mm² 의 절반씩)"},
                     {"lack", false}});
    if (in.circ) {
        reinf.push_back({{"place", "모서리"}, {"text", "원형 개구부는 둘레 보강근으로 대신합니다"}, {"lack", false}});
        reinf.push_back({{"place", "둘레"}, {"text", "개구부 둘레 보강근 2-" + in.cornDia}, {"lack", false}});
    } else {
        reinf.push_back({{"place", "모서리"}, {"text", "네 모서리에 45° 사재 각 2-" + in.cornDia}, {"lack", false}});
    }

    note("개구부 보의 검토 모델은 전단면 휨과 상·하 현의 비렌딜 거동을 나눈 것입니다. 적용은 기술자가 판단하십시오", true);
    if (in.circ) note("원형 개구부를 한 변 " + fmt(in.circFac, 2) + "D = " + fmt(Wo, 0) + " mm 의 등가 사각형으로 환산했습니다");
    // These notes flag proportions only, without changing the checks: an opening deeper than 40 %
    // of H, one wider than three times its height, or chords under 100 mm.
    if (Ho / in.H > 0.4) note("개구부 높이가 보 춤의 40 %를 넘습니다 (" + fmt(Ho / in.H * 100, 1) + " %)");
    if (Wo / Ho > 3) note("개구부가 깁니다. 폭/높이 " + fmt(Wo / Ho, 2) + ". 비렌딜 모멘트가 커집니다");
    for (double h : {HUP, HLO})
        if (h < 100) note("현 높이가 " + fmt(h, 0) + " mm 입니다. 스터럽 배근이 실제로 되는지 확인하십시오");
    // A negative aSup skips this note.
    if (in.aSup >= 0 && in.aSup < in.H)
        note("개구부가 지점면에서 보 춤 안쪽(" + fmt(in.aSup, 0) + " mm)에 있습니다. 지점 가까이의 개구부는 피하십시오");
    if (full.c > HUP) note("압축영역이 개구부 위 현을 넘습니다. 전단면 휨 가정이 서지 않습니다");
    if (capped) note("전단철근 강도가 상한에 걸렸습니다. 단면을 키우십시오");
    // The 1e-12 stops rounding noise from reporting a reduction when φ stayed at phiF.
    if (full.phi < in.phiF - 1e-12) note("인장지배 단면이 아닙니다. 강도감소계수를 " + fmt(full.phi, 3) + " 로 낮췄습니다");

    // Lengths stay in mm; forces and moments are written in kN and kN·m.
    out.r["geo"] = {{"Wo", Wo}, {"Ho", Ho}, {"centre", centre}, {"HUP", HUP}, {"HLO", HLO}, {"dTop", dTop}, {"yBot", yBot},
                    {"d", d}, {"dt", dt}, {"dUp", dUp}, {"dLo", dLo}};
    out.r["forces"] = {{"Mu", Mu / 1e6}, {"Vmax", Vmax / 1000}, {"Vavg", Vavg / 1000}};
    out.r["full"] = {{"c", full.c}, {"a", full.a}, {"Mn", full.Mn / 1e6}, {"phi", full.phi}, {"phiMn", full.phiMn / 1e6},
                     {"epsT", full.epsT}, {"Ts", full.Ts / 1000}, {"AsTop", AsTop}, {"AsBot", AsBot}};
    out.r["shares"] = {{"up", sUp}, {"lo", sLo}, {"iUp", iUp}, {"aUp", aUp}};
    out.r["tension"] = {{"mode", tMode}, {"As", tension}, {"cap", tCap}};
    out.r["chords"] = chords;
    out.r["checks"] = checks;
    out.r["reinf"] = reinf;
}

// The wall is loaded out of plane; a strip of width bs on each side of the opening carries the
// opening's share of the moment and shear, plus half the area of the bars the opening cuts.
void wallOutDesign(const OpeningInput& in, OpeningResult& out) {
    auto warn = [&](const char* key, const std::string& msg) { out.warnings.push_back({key, msg}); };
    auto note = [&](const std::string& msg, bool soft = false) { out.notes.push_back({soft ? "soft" : "", msg}); };
    for (auto [key, v] : {std::pair{"t", in.t}, {"fck", in.fck}, {"fy", in.fy}, {"cover", in.cover}})
        if (!pos(v)) warn(key, std::string(key) + " 값을 넣으십시오");
    if (!pos(in.Wo)) warn("Wo", "개구부 폭을 넣으십시오");
    if (!pos(in.Ho)) warn("Ho", "개구부 높이를 넣으십시오");
    if (!pos(in.barVs)) warn("barVs", "수직철근 간격을 넣으십시오");
    if (!pos(in.barHs)) warn("barHs", "수평철근 간격을 넣으십시오");
    for (auto [key, v] : {std::pair{"Muv", in.Muv}, {"Muh", in.Muh}, {"Vu", in.Vu}, {"bs", in.bs}})
        if (!std::isfinite(v)) warn(key, std::string(key) + " 값을 넣으십시오");
    if (!out.warnings.empty()) return;
    const double dbV = dbOf(in.barVDia), dbH = dbOf(in.barHDia), AbV = areaOf(in.barVDia), AbH = areaOf(in.barHDia);
    // outerV says which layer lies outside. With vertical bars outside, dv reaches their centre
    // and dh stops one vertical bar diameter short; the other way round, dv loses one horizontal
    // bar diameter.
    const double dv = in.outerV ? in.t - in.cover - dbV / 2 : in.t - in.cover - dbH - dbV / 2;
    const double dh = in.outerV ? in.t - in.cover - dbV - dbH / 2 : in.t - in.cover - dbH / 2;
    if (!(dv > 0 && dh > 0)) {
        warn("t", "두께가 피복과 철근을 담지 못합니다");
        return;
    }
    // When bs is not positive, the width becomes max(2t, min(Wo, Ho)/2); t = 200, Wo = 1200, Ho =
    // 800 give 400 mm.
    const double bs = in.bs > 0 ? in.bs : std::max(2 * in.t, std::min(in.Wo, in.Ho) / 2);
    // Cut bars count the faces and may be fractional. Example: Wo = 1200 at barVs = 200 on two
    // faces cuts 12 bars.
    const double nV = in.Wo / in.barVs * in.faces, nH = in.Ho / in.barHs * in.faces;
    const double cutV = nV * AbV, cutH = nH * AbH;
    Json checks = Json::array(), reinf = Json::array(), strips = Json::array();
    struct Strip {
        const char* grp;
        const char* flex;
        const char* dir;
        double M, V, reach, d, s, Ab, cut;
        const std::string& dia;
    };
    bool over = false, shearFail = false;
    for (const Strip& st : {Strip{"좌·우 띠", "휨 (연직)", "연직", std::abs(in.Muv), std::abs(in.Vu), in.Wo / 2 + bs, dv, in.barVs, AbV, cutV, in.barVDia},
                            Strip{"상·하 띠", "휨 (수평)", "수평", std::abs(in.Muh), std::abs(in.Vu), in.Ho / 2 + bs, dh, in.barHs, AbH, cutH, in.barHDia}}) {
        // The per-metre moment and shear are scaled by the strip's reach, half the opening plus
        // bs, over 1000. Wo = 1200 with bs = 400 gives a reach of 1000, which leaves Muv
        // unchanged.
        const double M = st.M * st.reach / 1000, V = st.V * st.reach / 1000;
        const RhoReq fl = rhoReq(M, bs, st.d, in.fck, in.fy, in.phiF);
        // Flexural steel is never below asMin; half of the cut area is added on top.
        const double AsFlex = std::max(fl.As, asMin(bs, st.d, in.fck, in.fy));
        const double req = AsFlex + st.cut / 2;
        // Bars provided within the strip width at spacing s, on each face.
        const double prov = bs / st.s * st.Ab * in.faces;
        // Shear is checked against the concrete alone, φ·λ·√fck/6·bs·d, so a failure can only be
        // reported, not met with a spacing.
        const double phiVc = in.phiV * in.lambda * std::sqrt(in.fck) / 6 * bs * st.d;
        Json cf = check(st.grp, st.flex, req, prov, "mm²", kOkSlack);
        Json cv = check(st.grp, "전단", V / 1000, phiVc / 1000, "kN", kOkSlack);
        if (!cf["ok"].get<bool>()) {
            // An infinite requirement is not answered with a bar count; one shared line is added
            // after the loop.
            if (!std::isfinite(req)) over = true;
            else
                reinf.push_back({{"place", st.grp},
                                 {"text", "띠마다 " + std::to_string(barsFor(req - prov, areaOf(in.reinfDia))) + "-" + in.reinfDia + " 추가 (소요 " +
                                              mm2(req) + " mm², 띠 폭 " + fmt(bs, 0) + " mm)"},
                                 {"lack", true}});
        }
        shearFail = shearFail || !cv["ok"].get<bool>();
        strips.push_back({{"grp", st.grp}, {"dir", st.dir}, {"bs", bs}, {"d", st.d}, {"M", M / 1e6}, {"V", V / 1000},
                          {"AsFlex", jsonNumber(AsFlex)}, {"cutShare", st.cut / 2}, {"AsReq", jsonNumber(req)}, {"AsProv", prov},
                          {"phiVc", phiVc / 1000}});
        checks.push_back(cf);
        checks.push_back(cv);
    }
    if (over) reinf.push_back({{"place", "둘레 띠"}, {"text", "판 두께가 모자랍니다"}, {"lack", true}});
    if (shearFail)
        reinf.push_back({{"place", "둘레 띠"}, {"text", "콘크리트 전단강도를 넘습니다. 판 두께를 키우거나 전단철근을 배근하십시오"}, {"lack", true}});
    reinf.push_back({{"place", "끊긴 수직철근"}, {"text", fmt(nV, 1) + "본 · " + mm2(cutV) + " mm² (좌·우 띠에 절반씩 더함)"}, {"lack", false}});
    reinf.push_back({{"place", "끊긴 수평철근"}, {"text", fmt(nH, 1) + "본 · " + mm2(cutH) + " mm² (상·하 띠에 절반씩 더함)"}, {"lack", false}});
    reinf.push_back({{"place", "모서리"}, {"text", "네 모서리에 45° 사재 각 2-" + in.cornDia}, {"lack", false}});
    note("개구부 둘레 띠가 개구부 몫의 단면력을 나눠 받는 것으로 봅니다. 띠 폭은 " + fmt(bs, 0) + " mm 로 두었습니다", true);
    if (in.Wo > 4 * in.t || in.Ho > 4 * in.t) note("개구부가 두께의 4배를 넘습니다. 판 해석으로 개구부를 반영한 단면력을 다시 보십시오");
    if (bs < in.t) note("띠 폭이 판 두께보다 좁습니다");
    out.r["geo"] = {{"dv", dv}, {"dh", dh}, {"bs", bs}, {"nV", nV}, {"nH", nH}, {"cutV", cutV}, {"cutH", cutH}};
    out.r["strips"] = strips;
    out.r["checks"] = checks;
    out.r["reinf"] = reinf;
}

// The wall is loaded in plane. The storey shear is split between the two piers beside the opening
// by their stiffness, each pier is checked for shear, the steel ratios and spacing are checked,
// and the lintel is checked when it carries forces.
void wallInDesign(const OpeningInput& in, OpeningResult& out) {
    auto warn = [&](const char* key, const std::string& msg) { out.warnings.push_back({key, msg}); };
    auto note = [&](const std::string& msg, bool soft = false) { out.notes.push_back({soft ? "soft" : "", msg}); };
    for (auto [key, v] : {std::pair{"Lw", in.Lw}, {"t", in.t}, {"hw", in.hw}, {"fck", in.fck}, {"fy", in.fy}})
        if (!pos(v)) warn(key, std::string(key) + " 값을 넣으십시오");
    // x0 and y0 may be zero, so an opening may start at the wall end or the floor; Wo and Ho must
    // be positive.
    for (auto [key, v] : {std::pair{"x0", in.x0}, {"Wo", in.Wo}, {"y0", in.y0}, {"Ho", in.Ho}})
        if (!(std::isfinite(v) && (v > 0 || ((std::string(key) == "x0" || std::string(key) == "y0") && v == 0))))
            warn(key, std::string(key) + " 값을 넣으십시오");
    if (!pos(in.barVs)) warn("barVs", "수직철근 간격을 넣으십시오");
    if (!pos(in.barHs)) warn("barHs", "수평철근 간격을 넣으십시오");
    for (auto [key, v] : {std::pair{"Vu", in.Vu}, {"MuLin", in.MuLin}, {"VuLin", in.VuLin}, {"rhoMin", in.rhoMin}, {"fys", in.fys}, {"cover", in.cover}})
        if (!(std::isfinite(v) && v >= 0)) warn(key, std::string(key) + " 값을 넣으십시오");
    if (!out.warnings.empty()) return;
    // The left pier runs from the wall end to the opening, and the right pier is what is left of
    // Lw.
    const double L1 = in.x0, L2 = in.Lw - (in.x0 + in.Wo);
    if (!(L1 > 0 && L2 > 0)) warn("x0", "개구부가 벽 밖으로 나갑니다. 위치나 폭을 고치십시오");
    if (in.y0 + in.Ho > in.hw) warn("Ho", "개구부가 층고를 넘습니다");
    if (!out.warnings.empty()) return;

    // Ec = 8500·∛(fck + 4), and G = Ec/2.4; fck = 24 gives ∛28 ≈ 3.04, so Ec ≈ 25,800 MPa.
    const double Ec = 8500 * std::cbrt(in.fck + 4), G = Ec / 2.4;
    // Each pier is Ho tall. Its flexibility is the bending term Ho³/(3EI) when cantilevered, or
    // Ho³/(12EI) when fixed at both ends, plus the shear term 1.2·Ho/(G·t·L). Its stiffness is the
    // inverse of that sum.
    auto stiffness = [&](double L) {
        const double I = in.t * L * L * L / 12;
        const double flex = std::pow(in.Ho, 3) / ((in.cantilever ? 3 : 12) * Ec * I);
        const double shear = 1.2 * in.Ho / (G * in.t * L);
        return 1 / (flex + shear);
    };
    const double k1 = stiffness(L1), k2 = stiffness(L2);
    const double AbV = areaOf(in.barVDia), AbH = areaOf(in.barHDia), dbV = dbOf(in.barVDia), dbH = dbOf(in.barHDia);
    Json checks = Json::array(), reinf = Json::array(), piers = Json::array();
    bool capped = false;
    for (auto [name, L, k] : {std::tuple{"좌측 벽기둥", L1, k1}, {"우측 벽기둥", L2, k2}}) {
        // Each pier takes V in proportion to its stiffness, with d = 0.8·L and the horizontal bars
        // on every face as shear steel at barHs.
        const double share = k / (k1 + k2), V = in.Vu * share, d = 0.8 * L;
        const double Av = in.faces * AbH;
        const ShearCap sc = shearCap(in.t, d, in.fck, in.fys, Av, in.barHs, in.lambda, in.phiV, in.vnCap);
        capped = capped || sc.capped;
        // sReq is worked out for every pier; its spacing goes into the pier record even when the
        // check passes, and it chooses the advice when the check fails.
        const SpacingReq sr = sReq(V, in.t, d, in.fck, in.fys, Av, in.lambda, in.phiV, in.vnCap);
        Json c = check(name, "면내 전단", V / 1000, sc.phiVn / 1000, "kN", kOkSlack);
        if (!c["ok"].get<bool>()) {
            if (sr.solvable) reinf.push_back({{"place", name}, {"text", "수평철근 " + in.barHDia + " @" + fmt(sr.s, 0) + " 로 좁힘"}, {"lack", true}});
            else reinf.push_back({{"place", name}, {"text", "벽기둥 단면이 모자랍니다. 두께나 개구부 위치를 고치십시오"}, {"lack", true}});
        }
        piers.push_back({{"name", name}, {"L", L}, {"k", k}, {"share", share}, {"V", V / 1000}, {"d", d}, {"phiVc", sc.phiVc / 1000},
                         {"phiVs", sc.phiVs / 1000}, {"phiVn", sc.phiVn / 1000}, {"stress", V / (in.t * d)}, {"ratio", c["ratio"]},
                         {"sReq", sr.solvable ? Json(sr.s) : Json()}});
        checks.push_back(c);
    }
    const double rhoV = in.faces * AbV / (in.t * in.barVs), rhoH = in.faces * AbH / (in.t * in.barHs);
    // The spacing limit is the least of Lw/5, 3t and 450 mm; t = 200 and Lw = 6000 give 450.
    const double sLim = std::min({in.Lw / 5, 3 * in.t, 450.0});
    // The demand and capacity are swapped here, so the ratio is rhoMin/ρ and the check passes when
    // the provided ratio is at least the minimum.
    checks.push_back(check("배근 상세", "수직 철근비", in.rhoMin, rhoV, ""));
    checks.push_back(check("배근 상세", "수평 철근비", in.rhoMin, rhoH, ""));
    checks.push_back(check("배근 상세", "철근 간격", std::max(in.barVs, in.barHs), sLim, "mm"));
    // The area of cut bars is split half to each side, as extra bars of reinfDia.
    const double cutH = in.Ho / in.barHs * in.faces * AbH, cutV = in.Wo / in.barVs * in.faces * AbV;
    const double Ar = areaOf(in.reinfDia);
    reinf.push_back({{"place", "개구부 좌·우"},
                     {"text", "개구부 좌·우에 각 " + std::to_string(barsFor(cutH / 2, Ar)) + "-" + in.reinfDia + " (끊긴 수평철근 " + mm2(cutH) + " mm² 의 절반씩)"},
                     {"lack", false}});
    reinf.push_back({{"place", "개구부 상·하"},
                     {"text", "개구부 상·하에 각 " + std::to_string(barsFor(cutV / 2, Ar)) + "-" + in.reinfDia + " (끊긴 수직철근 " + mm2(cutV) + " mm² 의 절반씩)"},
                     {"lack", false}});
    reinf.push_back({{"place", "모서리"}, {"text", "네 모서리에 45° 사재 각 2-" + in.cornDia + ". 면내 개구부는 모서리 사인장 균열이 먼저 생깁니다"}, {"lack", false}});

    Json lintel;
    if (in.MuLin > 0 || in.VuLin > 0) {
        // The wall above the opening, or below it when the opening reaches the storey top.
        const double above = in.hw - in.y0 - in.Ho;
        const bool below = !(above > 0);
        const double h = below ? in.y0 : above;
        const double d = h - (in.cover + dbH + dbV / 2);
        if (!(d > 0)) {
            reinf.push_back({{"place", "인방보"}, {"text", "인방보 단면이 모자랍니다"}, {"lack", true}});
            // Checking against a capacity of 0 forces the ratio to 99, so a lintel with no depth
            // always fails.
            checks.push_back(check("인방보", "전단", in.VuLin / 1000, 0, "kN"));
            lintel = {{"h", h}, {"below", below}};
        } else {
            const RhoReq fl = rhoReq(in.MuLin, in.t, d, in.fck, in.fy, in.phiF);
            const double AsReq = std::max(fl.As, asMin(in.t, d, in.fck, in.fy));
            const double Av = in.faces * AbH;
            const ShearCap sc = shearCap(in.t, d, in.fck, in.fys, Av, in.barHs, in.lambda, in.phiV, Limit::beam);
            Json c = check("인방보", "전단", in.VuLin / 1000, sc.phiVn / 1000, "kN", kOkSlack);
            if (fl.over) reinf.push_back({{"place", "인방보"}, {"text", "인방보 단면이 모자랍니다"}, {"lack", true}});
            else reinf.push_back({{"place", "인방보"}, {"text", "인방보 주근 " + std::to_string(barsFor(AsReq, Ar)) + "-" + in.reinfDia + " (소요 " + mm2(AsReq) + " mm²)"}, {"lack", false}});
            if (!c["ok"].get<bool>()) {
                const SpacingReq sr = sReq(in.VuLin, in.t, d, in.fck, in.fys, Av, in.lambda, in.phiV, Limit::beam);
                reinf.push_back({{"place", "인방보"}, {"text", sr.solvable ? "스터럽 " + in.barHDia + " @" + fmt(sr.s, 0) : std::string("인방보 단면이 모자랍니다")}, {"lack", true}});
            }
            // A span-to-depth ratio under 2 only adds a note about deep-beam detailing.
            const double ratio = in.Wo / h;
            if (ratio < 2) note("인방보의 경간/춤이 " + fmt(ratio, 2) + " 입니다. 깊은보·대각 배근 검토 대상입니다");
            lintel = {{"h", h}, {"below", below}, {"d", d}, {"AsReq", jsonNumber(AsReq)}, {"phiVn", sc.phiVn / 1000}, {"spanDepth", ratio}};
            checks.push_back(c);
        }
    } else {
        note("인방보 단면력을 넣지 않아 인방보는 검토하지 않았습니다");
    }
    note(std::string("층 전단력을 벽기둥 두 개의 강성비로 나누고 각 벽기둥을 따로 봅니다. 개구부 상·하 벽의 구속은 ") +
             (in.cantilever ? "캔틸레버" : "양단 고정") + "으로 두었습니다",
         true);
    if (in.Wo / in.Lw > 0.4) note("개구부가 벽 길이의 40 %를 넘습니다 (" + fmt(in.Wo / in.Lw * 100, 1) + " %). 벽 하나로 보지 말고 골조로 모델링하십시오");
    for (double L : {L1, L2})
        if (L < 2 * in.t) note("벽기둥 하나가 두께의 2배보다 좁습니다 (" + fmt(L, 0) + " mm)");
    if (in.vnCap == Limit::wall) note("전단강도 상한을 벽체 규정으로 두었습니다. 보 규정보다 큽니다");
    if (capped) note("전단철근 강도가 상한에 걸렸습니다. 단면을 키우십시오");
    out.r["geo"] = {{"L1", L1}, {"L2", L2}, {"Ec", Ec}, {"G", G}, {"rhoV", rhoV}, {"rhoH", rhoH}, {"sLim", sLim}, {"cutH", cutH}, {"cutV", cutV}};
    out.r["piers"] = piers;
    out.r["lintel"] = lintel;
    out.r["checks"] = checks;
    out.r["reinf"] = reinf;
}

}  // namespace

OpeningResult design(const OpeningInput& in) {
    OpeningResult out;
    // Any kind other than wallOut or wallIn is designed as a beam.
    const std::string kind = in.kind == "wallOut" || in.kind == "wallIn" ? in.kind : "beam";
    // Sizes and factors any kind needs.
    for (auto [key, name] : {std::pair{"reinfDia", &in.reinfDia}, {"cornDia", &in.cornDia}, {"topDia", &in.topDia}, {"botDia", &in.botDia},
                             {"stirDia", &in.stirDia}, {"barVDia", &in.barVDia}, {"barHDia", &in.barHDia}})
        if (!concrete::bar(*name)) out.warnings.push_back({key, std::string(key) + " 값을 넣으십시오"});
    // The ranges are λ in (0, 1], each φ in [0.5, 1] and faces 1 or 2; NaN fails each test.
    if (!(in.lambda > 0 && in.lambda <= 1)) out.warnings.push_back({"lambda", "lambda 값을 넣으십시오"});
    if (!(std::isfinite(in.phiF) && in.phiF >= 0.5 && in.phiF <= 1)) out.warnings.push_back({"phiF", "강도감소계수는 0.5 에서 1 사이로 넣으십시오"});
    if (!(std::isfinite(in.phiV) && in.phiV >= 0.5 && in.phiV <= 1)) out.warnings.push_back({"phiV", "강도감소계수는 0.5 에서 1 사이로 넣으십시오"});
    if (!(in.faces == 1 || in.faces == 2)) out.warnings.push_back({"faces", "faces 값을 넣으십시오"});
    if (out.warnings.empty()) {
        if (kind == "wallOut") wallOutDesign(in, out);
        else if (kind == "wallIn") wallInDesign(in, out);
        else beamDesign(in, out);
    }
    // Once warnings exist, the result keeps its defaults, with no checks, ok or status set here.
    if (!out.warnings.empty()) return out;
    // gov moves only on a strictly larger ratio, so the earliest check wins a tie.
    std::size_t gov = 0;
    bool ok = true;
    // A copy: the result's members move as more are added.
    const Json checks = out.r["checks"];
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (checks[i]["ratio"].get<double>() > checks[gov]["ratio"].get<double>()) gov = i;
        ok = ok && checks[i]["ok"].get<bool>();
    }
    out.r["kind"] = kind;
    out.r["gov"] = checks[gov];
    out.r["ok"] = ok;
    Json notes = Json::array();
    // A note is soft when its key is "soft", as the design functions' note helper marks them.
    for (const auto& n : out.notes) notes.push_back({{"text", n.message}, {"soft", n.key == "soft"}});
    out.r["notes"] = notes;
    // The inputs are echoed for the report and figures. Fields that the chosen kind does not use
    // are written as they came in.
    out.r["in"] = {{"kind", kind}, {"name", in.name}, {"fck", in.fck}, {"fy", in.fy}, {"fys", in.fys}, {"lambda", in.lambda},
                   {"cover", in.cover}, {"phiF", in.phiF}, {"phiV", in.phiV}, {"circ", in.circ}, {"B", in.B}, {"H", in.H}, {"t", in.t},
                   {"Wo", in.Wo}, {"Ho", in.Ho}, {"Lw", in.Lw}, {"hw", in.hw}, {"x0", in.x0}, {"y0", in.y0}, {"faces", in.faces}};
    out.ok = ok;
    out.status = Status::ok;
    return out;
}

}  // namespace kesto::opening
