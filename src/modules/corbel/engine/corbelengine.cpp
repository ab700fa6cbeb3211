/*
 * Works out or checks the reinforcement and limits of one corbel in a single pass. design first
 * tests every input and gathers all the warnings, returning with status input when any exist. Only
 * after that does it compute, in N and mm. It takes As as the largest of flexure, shear friction
 * and the minimum, sizes the closed stirrups from it, counts the bars, gets the shear cap from
 * shearCaps and sizes the bearing area. Seven demand/capacity rows come from check, together with
 * the largest-ratio row and the combined verdict. surfaces, surface and lambdaOf supply the
 * friction factor and λ by key.
 */
#include "modules/corbel/engine/corbelengine.h"

#include <algorithm>
#include <cmath>

#include "base/concrete.h"
#include "base/numfmt.h"

namespace kesto::corbel {

// Built once as a function-local static, so the pointers surface returns stay valid for the life
// of the program.
const std::vector<Surface>& surfaces() {
    static const std::vector<Surface> s{{"mono", 1.4, "일체로 친 콘크리트"},
                                        {"rough", 1.0, "거칠게 한 굳은 콘크리트"},
                                        {"smooth", 0.6, "거칠게 하지 않은 굳은 콘크리트"},
                                        {"steel", 0.7, "구조용 강재에 정착"}};
    return s;
}

// A linear search by key; an unknown key gives nullptr, which design turns into an ifc warning.
const Surface* surface(const std::string& key) {
    for (const auto& s : surfaces())
        if (key == s.key) return &s;
    return nullptr;
}

// Unknown keys give 0, so design can refuse them with lam <= 0.
double lambdaOf(const std::string& key) {
    if (key == "normal") return 1.0;
    if (key == "sand") return 0.85;
    if (key == "all") return 0.75;
    return 0;
}

// Any λ below 1 counts as lightweight. Example: fck 24, normal weight, mono gives br = min(4.8,
// 5.22, 11) = 4.8 and vf = 4.8. With fck 40 on a smooth surface, br = min(8, 6.5, 11) = 6.5 and vf
// = min(8, 5.5) = 5.5, so the shear-friction family governs.
ShearCaps shearCaps(double fck, double lambda, double avd, const std::string& surf) {
    ShearCaps c;
    const bool light = lambda < 1.0;
    if (!light) {
        c.br = std::min({0.2 * fck, 3.3 + 0.08 * fck, 11.0});
        c.brExpr = "min(0.2fck, 3.3 + 0.08fck, 11)";
    } else {
        c.br = std::min((0.2 - 0.07 * avd) * fck, 5.5 - 1.9 * avd);
        c.brExpr = "min((0.2 − 0.07av/d)fck, 5.5 − 1.9av/d)";
    }
    // The three-term limit for shear friction applies only to normal-weight concrete placed
    // monolithically or roughened; every other case takes min(0.2fck, 5.5).
    if (!light && (surf == "mono" || surf == "rough")) {
        c.vf = std::min({0.2 * fck, 3.3 + 0.08 * fck, 11.0});
        c.vfExpr = "min(0.2fck, 3.3 + 0.08fck, 11)";
    } else {
        c.vf = std::min(0.2 * fck, 5.5);
        c.vfExpr = "min(0.2fck, 5.5)";
    }
    c.gov = std::min(c.br, c.vf);
    // With <= the bracket family keeps a tie.
    c.family = c.br <= c.vf ? "브래킷" : "전단마찰";
    return c;
}

namespace {

// NaN, infinity, zero and negatives all count as not given.
bool given(double v) { return std::isfinite(v) && v > 0; }

// The ratio is dem/cap, or kNoCapacity (99) when the capacity is not positive and finite or the
// demand is not finite, so such a row fails. The 1e-9 tolerance lets a demand equal to its
// capacity pass despite rounding.
Json check(const char* id, const char* grp, const std::string& name, double dem, double cap, const char* unit) {
    // A capacity that is zero or not finite fails.
    const double ratio = std::isfinite(cap) && cap > 0 && std::isfinite(dem) ? dem / cap : kNoCapacity;
    return {{"id", id},          {"grp", grp},           {"name", name},
            {"dem", jsonNumber(dem)}, {"cap", jsonNumber(cap)}, {"unit", unit},
            {"ratio", ratio},    {"ok", ratio <= 1 + 1e-9}};
}

}  // namespace

CorbelResult design(const CorbelInput& in) {
    CorbelResult out;
    // Each test only appends, so every bad field is reported in one run, in the order tested here.
    auto warn = [&](const char* key, const char* msg) { out.warnings.push_back({key, msg}); };
    if (!given(in.h)) warn("h", "브래킷 높이 h 가 비어 있습니다. 입력하십시오");
    if (!given(in.cover)) warn("cover", "피복이 비어 있습니다. 입력하십시오");
    else if (given(in.h) && in.cover >= in.h) warn("cover", "피복이 높이보다 큽니다. 높이 또는 피복을 수정하십시오");
    if (!given(in.bw)) warn("bw", "브래킷 폭 bw 가 비어 있습니다. 입력하십시오");
    if (!given(in.av)) warn("av", "전단력 재하 위치 av 가 비어 있습니다. 입력하십시오");
    if (!given(in.Vu)) warn("Vu", "계수 전단력 Vu 가 비어 있습니다. 입력하십시오");
    if (!given(in.bpB)) warn("bpB", "지압판 폭이 비어 있습니다. 입력하십시오");
    if (!given(in.bpL)) warn("bpL", "지압판 길이가 비어 있습니다. 입력하십시오");
    if (!given(in.h2)) warn("h2", "외단 높이가 비어 있습니다. 입력하십시오");
    if (in.check) {
        // Counts are tested only in check mode; req mode works them out.
        if (!(std::isfinite(in.nMain) && in.nMain >= 1)) warn("nMain", "주인장철근 본수가 비어 있습니다. 입력하십시오");
        if (!(std::isfinite(in.nH) && in.nH >= 1)) warn("nH", "폐쇄 스터럽 개수가 비어 있습니다. 입력하십시오");
    }
    if (in.muUser && !given(in.mu)) warn("mu", "마찰계수 μ 가 비어 있습니다. 입력하십시오");
    // Values the screen offers as lists, refused here when a file brings something else.
    if (!given(in.fck)) warn("fck", "콘크리트 강도 fck 가 비어 있습니다. 입력하십시오");
    if (!given(in.fy)) warn("fy", "철근 항복강도 fy 가 비어 있습니다. 입력하십시오");
    if (!(std::isfinite(in.Nuc) && in.Nuc >= 0)) warn("Nuc", "수평인장력 Nuc 는 0 이상이어야 합니다");
    for (auto [key, v] : {std::pair{"phiV", in.phiV}, {"phiF", in.phiF}, {"phiB", in.phiB}})
        if (!(std::isfinite(v) && v >= 0.5 && v <= 1)) warn(key, "강도감소계수는 0.5 에서 1 사이로 넣으십시오");
    const auto mainBar = concrete::bar(in.barMain);
    const auto hBar = concrete::bar(in.barH);
    if (!mainBar) warn("barMain", "주인장철근 지름을 고르십시오");
    if (!hBar) warn("barH", "폐쇄 스터럽 지름을 고르십시오");
    // λ, the surface and the bars are looked up before the early return, so their warnings join
    // the list. Past the return they are non-null, and the dereferences below rely on that.
    const double lam = lambdaOf(in.lambda);
    const Surface* surf = surface(in.ifc);
    if (lam <= 0) warn("lambda", "콘크리트 종류를 고르십시오");
    if (!surf) warn("ifc", "접촉면을 고르십시오");
    if (!out.warnings.empty()) return out;

    auto note = [&](const std::string& msg) { out.notes.push_back({"", msg}); };
    // kN to N; the results go back to kN below.
    const double Vu = in.Vu * 1000, NucIn = in.Nuc * 1000;
    const double d = in.h - in.cover;
    const double Ac = in.bw * d;
    const double avd = in.av / d;
    // The default mono surface at normal weight gives μ = 1.4 × 1.0.
    const double mu = in.muUser ? in.mu : surf->mu * lam;
    // The 500 MPa cut applies only to Avf; Af and An use the full fy.
    const double fyvf = std::min(in.fy, kFyVfMax);
    if (in.fy > kFyVfMax)
        note("전단마찰 철근의 항복강도를 500 MPa 로 잘라 썼습니다. 입력값 " + fmt(in.fy, 0) + " MPa 는 기준 상한을 넘습니다");
    // With Vu 200 kN the minimum is 40 kN. In auto mode a smaller Nuc is raised to it. A
    // user-given Nuc is kept, with only a note, and the NUC check then fails.
    const double NucMin = kNucMin * Vu;
    double Nuc = NucIn;
    if (!in.nucUser && NucIn < NucMin) {
        Nuc = NucMin;
        note("수평인장력을 0.2Vu = " + fmt(NucMin / 1000, 1) + " kN 으로 올려 설계했습니다. 입력값 " + fmt(in.Nuc, 1) + " kN 보다 큽니다");
    } else if (in.nucUser && NucIn < NucMin) {
        note("수평인장력이 0.2Vu = " + fmt(NucMin / 1000, 1) + " kN 에 못 미칩니다. 구속을 끊는 장치를 둔 경우에만 쓸 수 있습니다");
    }
    // These notes do not stop the design; the results are still worked out.
    if (avd > kAvdMax)
        note("av/d = " + fmt(avd, 3) + " 가 1.0 을 넘습니다. 이 절의 적용 범위 밖이므로 스트럿-타이 모델로 따로 검토하십시오");
    if (Nuc > Vu) note("수평인장력이 전단력보다 큽니다. 이 절의 적용 범위 밖이므로 따로 검토하십시오");
    if (lam < 1.0) note("경량콘크리트라 전단강도 상한에 (0.2 − 0.07av/d)fck 와 (5.5 − 1.9av/d) 두 식을 썼습니다");

    // Defaults: 200 000 / (0.75 × 400 × 1.4) = 476.19 mm².
    const double Avf = Vu / (in.phiV * fyvf * mu);
    // Defaults: 200 000 × 540 + 100 000 × (600 − 550) = 113e6 N·mm.
    const double Mu = Vu * in.av + Nuc * (in.h - d);
    // Defaults: 113e6 / (0.75 × 400 × 0.9 × 550) = 760.94 mm². An = 100 000 / 300 = 333.33 mm², so
    // As1 = 1094.28 mm², As2 = 650.79 mm² and AsMin = 792 mm².
    const double Af = Mu / (in.phiF * in.fy * kJd * d);
    const double An = Nuc / (in.phiF * in.fy);
    const double As1 = Af + An;                  // flexure
    const double As2 = 2 * Avf / 3 + An;         // shear friction
    const double AsMin = kAsMin * (in.fck / in.fy) * in.bw * d;
    double As = As1;
    std::string asGov = "휨 Af + An";
    // Strict > means an earlier candidate keeps a tie, in the order flexure, shear friction,
    // minimum.
    if (As2 > As) As = As2, asGov = "전단마찰 2Avf/3 + An";
    if (AsMin > As) As = AsMin, asGov = "최소철근 0.04(fck/fy)bw·d";
    // Defaults: Ah = 0.5 × (1094.28 − 333.33) = 380.47 mm², spread over 2/3 × 550 = 366.7 mm.
    const double Ah = kAhR * (As - An);
    const double zoneH = kAhZone * d;

    const double Ab = mainBar->area, AbH = hBar->area;
    // The 1e-9 keeps an exact multiple from rounding up by one. At least two main bars and one
    // stirrup are used, and each closed stirrup gives two legs. Defaults: 1094.28 / 387.1 gives 3
    // D22, and 380.47 / (2 × 126.7) gives 2 D13.
    const int nMainReq = std::max(2, static_cast<int>(std::ceil(As / Ab - 1e-9)));
    const int nHReq = std::max(1, static_cast<int>(std::ceil(Ah / (2 * AbH) - 1e-9)));
    // Check mode uses the given counts rounded to the nearest whole number, which are at least 1
    // after validation, so sH never divides by zero.
    const int nMainUse = in.check ? static_cast<int>(std::lround(in.nMain)) : nMainReq;
    const int nHUse = in.check ? static_cast<int>(std::lround(in.nH)) : nHReq;
    const double AsProv = nMainUse * Ab, AhProv = 2.0 * nHUse * AbH;
    const double sH = zoneH / nHUse;
    // One main bar has no spacing to check.
    const double sMain = nMainUse >= 2 ? (in.bw - 2 * in.cover) / (nMainUse - 1) : NAN;
    // A NaN spacing compares false and is skipped. Example: 20 bars at bw 600 and cover 50 give
    // 500 / 19 = 26.3 mm, which is below 1.5·db.
    if (std::isfinite(sMain) && sMain < 1.5 * mainBar->db)
        note("주인장철근 " + std::to_string(nMainUse) + "본이 폭 " + fmt(in.bw, 0) + " mm 안에서 간격 " + fmt(sMain, 0) +
             " mm 로 좁습니다. 폭을 키우거나 지름을 올리십시오");

    const ShearCaps caps = shearCaps(in.fck, lam, avd, in.ifc);
    // Defaults: 4.8 × 330 000 = 1 584 000 N, or 1188 kN after φ 0.75.
    const double VnMax = caps.gov * Ac;
    const double phiVnMax = in.phiV * VnMax;

    // Defaults: 200 000 / (0.65 × 0.85 × 24) = 15 083 mm² needed, against 300 × 200 = 60 000 mm²
    // given.
    const double A1req = Vu / (in.phiB * kBrg * in.fck);
    const double A1prov = in.bpB * in.bpL;
    if (in.bpB > in.bw) note("지압판 폭이 브래킷 폭보다 큽니다. 지압판 또는 브래킷 폭을 수정하십시오");
    // Lp is never required, so this note is tested only when Lp is given.
    if (given(in.Lp) && in.av + in.bpL / 2 > in.Lp) note("지압판 바깥 끝이 브래킷 돌출 길이를 넘습니다. 돌출 길이 또는 재하 위치를 수정하십시오");

    Json checks = Json::array();
    // av/d is checked against 1.0 as its capacity; the defaults give 540 / 550 = 0.982, the
    // largest ratio. NUC puts the 0.2Vu minimum against the Nuc used, so a zero Nuc has no
    // capacity.
    checks.push_back(check("AVD", "적용 한계", "av/d", avd, kAvdMax, ""));
    checks.push_back(check("NUC", "적용 한계", "수평인장력 0.2Vu", NucMin / 1000, Nuc / 1000, "kN"));
    checks.push_back(check("H2", "형상", "외단 깊이 0.5d", kH2R * d, in.h2, "mm"));
    checks.push_back(check("BRG", "지압", "지압판 면적", A1req, A1prov, "mm²"));
    checks.push_back(check("VN", "전단", "전단강도 상한", Vu / 1000, phiVnMax / 1000, "kN"));
    checks.push_back(check("AS", "철근", std::string("주인장철근 As") + (in.check ? "" : " (소요 본수)"), As, AsProv, "mm²"));
    checks.push_back(check("AH", "철근", std::string("수평 폐쇄 스터럽 Ah") + (in.check ? "" : " (소요 개수)"), Ah, AhProv, "mm²"));
    // Starting at 0 with strict > means the first of equal ratios governs; ok holds only if every
    // row passes.
    std::size_t gov = 0;
    bool ok = true;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (checks[i]["ratio"].get<double>() > checks[gov]["ratio"].get<double>()) gov = i;
        ok = ok && checks[i]["ok"].get<bool>();
    }

    // Forces are stored in kN, Mu in kN·m and areas in mm². Under "in" the inputs are echoed with
    // the surface's display name and the numeric λ.
    Json r;
    r["d"] = d;
    r["Ac"] = Ac;
    r["avd"] = avd;
    r["mu"] = mu;
    r["fyvf"] = fyvf;
    r["Nuc"] = Nuc / 1000;
    r["NucMin"] = NucMin / 1000;
    r["Mu"] = Mu / 1e6;
    r["Avf"] = Avf;
    r["Af"] = Af;
    r["An"] = An;
    r["As1"] = As1;
    r["As2"] = As2;
    r["AsMin"] = AsMin;
    r["As"] = As;
    r["asGov"] = asGov;
    r["Ah"] = Ah;
    r["nMainReq"] = nMainReq;
    r["nHReq"] = nHReq;
    r["nMainUse"] = nMainUse;
    r["nHUse"] = nHUse;
    r["AsProv"] = AsProv;
    r["AhProv"] = AhProv;
    r["zoneH"] = zoneH;
    r["sH"] = sH;
    r["sMain"] = jsonNumber(sMain);
    r["caps"] = {{"br", caps.br}, {"vf", caps.vf}, {"gov", caps.gov}, {"family", caps.family},
                 {"brExpr", caps.brExpr}, {"vfExpr", caps.vfExpr}};
    r["VnMax"] = VnMax / 1000;
    r["phiVnMax"] = phiVnMax / 1000;
    r["A1req"] = A1req;
    r["A1prov"] = A1prov;
    r["checks"] = checks;
    r["gov"] = checks[gov];
    r["ok"] = ok;
    r["in"] = {{"name", in.name}, {"fck", in.fck}, {"fy", in.fy}, {"lambda", lam}, {"surface", surf->name},
               {"muUser", in.muUser}, {"h", in.h}, {"cover", in.cover}, {"bw", in.bw}, {"Lp", in.Lp}, {"h2", in.h2},
               {"av", in.av}, {"bpB", in.bpB}, {"bpL", in.bpL}, {"Vu", in.Vu}, {"NucIn", in.Nuc},
               {"nucUser", in.nucUser}, {"mode", in.check ? "check" : "req"}, {"barMain", in.barMain},
               {"barH", in.barH}, {"db", mainBar->db}, {"Ab", Ab}, {"AbH", AbH},
               {"phiV", in.phiV}, {"phiF", in.phiF}, {"phiB", in.phiB}};
    out.r = std::move(r);
    out.ok = ok;
    // The status is ok whenever the design ran, even when ok is false because a check failed.
    out.status = Status::ok;
    return out;
}

}  // namespace kesto::corbel
