// Input checks and JSON output of the column engine.
#include <cmath>
#include <cstdio>
#include <string>

#include "modules/column/engine/columnengine.h"

namespace kesto::column {
namespace {

// Upper bounds that keep every product in the surface and the magnifier finite and meaningful.
constexpr double kMaxDim = 20000.0;     // mm
constexpr double kMaxLength = 1.0e6;    // mm
constexpr double kMaxForce = 1.0e15;    // N and N·mm
constexpr double kMaxFck = 150.0;       // MPa
constexpr double kMaxFy = 1000.0;       // MPa

// Formats with %.0f, so any fraction is rounded away; this suits only the whole-number bounds it
// is given.
std::string num(double v) {
    // Whole numbers print without decimals; the bounds above all are whole.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// Gathers warnings. Each range call adds at most one warning for its key, because it stops at the
// first test that fails.
struct Checker {
    std::vector<Warning> out;

    // finite, lo < v (or lo <= v with closedLo), v <= hi
    void range(const std::string& key, std::string_view label, double v, double lo, bool closedLo, double hi,
               std::string_view unit) {
        if (!std::isfinite(v)) {
            out.push_back({key, std::string(label) + "의 값이 올바르지 않습니다."});
            return;
        }
        // closedLo decides whether lo itself is accepted. Cover of 0 passes because its range is
        // closed, while B of 0 fails because its range is open.
        if (closedLo ? v < lo : v <= lo) {
            // The wording follows closedLo, giving "lo 이상이어야 합니다." for a closed bound and "lo보다 커야
            // 합니다." for an open one.
            out.push_back({key, std::string(label) + "은(는) " + num(lo) + (closedLo ? " 이상" : "보다 커야") +
                                    (closedLo ? "이어야 합니다." : " 합니다.")});
            return;
        }
        if (v > hi) {
            out.push_back({key, std::string(label) + "이(가) 너무 큽니다. " + num(hi) +
                                    (unit.empty() ? "" : " " + std::string(unit)) + " 이하로 입력하십시오."});
        }
    }
};

bool isMain(std::string_view s) {
    for (auto m : MAIN)
        if (m == s) return true;
    return false;
}

// Returns the position in MAIN, or -1 if the size is absent. validate compares these positions as
// if they were size order.
int mainIdx(std::string_view s) {
    for (std::size_t i = 0; i < MAIN.size(); ++i)
        if (MAIN[i] == s) return static_cast<int>(i);
    return -1;
}

using kesto::jsonNumber;

}  // namespace

// Runs every check instead of stopping at the first failure, so the caller gets all problems at
// once. An empty result means the input passed.
std::vector<Warning> validate(const Column& col, const Options& opt) {
    Checker c;
    c.range("B", "단면 폭 B", col.B, 0, false, kMaxDim, "mm");
    c.range("H", "단면 깊이 H", col.H, 0, false, kMaxDim, "mm");
    // lu is bounded only when a slenderness check is requested; otherwise its value is ignored.
    if (opt.slender) c.range("lu", "비지지 길이 lu", col.lu, 0, true, kMaxLength, "mm");
    c.range("fck", "콘크리트 강도 fck", opt.fck, 0, false, kMaxFck, "MPa");
    c.range("fy", "철근 항복강도 fy", opt.fy, 0, false, kMaxFy, "MPa");
    c.range("cover", "피복두께", opt.cover, 0, true, kMaxDim, "mm");
    // An empty tie is accepted and later falls back to a default size.
    if (!opt.tie.empty() && opt.tie != "D10" && opt.tie != "D13")
        c.out.push_back({"tie", "띠철근은 D10 또는 D13이어야 합니다."});
    if (!isMain(opt.diaMin)) c.out.push_back({"diaMin", "주철근 최소 규격은 D19, D22, D25, D29, D32 중 하나여야 합니다."});
    if (!isMain(opt.diaMax)) c.out.push_back({"diaMax", "주철근 최대 규격은 D19, D22, D25, D29, D32 중 하나여야 합니다."});
    // Runs only when both sizes are valid, so mainIdx never returns -1 here.
    if (isMain(opt.diaMin) && isMain(opt.diaMax) && mainIdx(opt.diaMin) > mainIdx(opt.diaMax))
        c.out.push_back({"diaMax", "주철근 최대 규격이 최소 규격보다 작습니다."});
    c.range("rhoMin", "최소 철근비", opt.rhoMin, 0, true, 1, "");
    c.range("rhoMax", "최대 철근비", opt.rhoMax, 0, false, 1, "");
    // Skipped when either ratio is not finite, since range has already reported that. Equal ratios
    // are allowed.
    if (std::isfinite(opt.rhoMin) && std::isfinite(opt.rhoMax) && opt.rhoMax < opt.rhoMin)
        c.out.push_back({"rhoMax", "최대 철근비가 최소 철근비보다 작습니다."});
    c.range("phi.C", "강도감소계수 φC", opt.phi.C, 0, false, 1, "");
    c.range("phi.T", "강도감소계수 φT", opt.phi.T, 0, false, 1, "");
    c.range("k", "유효길이계수 k", opt.k, 0, true, 10, "");
    c.range("bdns", "지속하중비 βdns", opt.bdns, 0, true, 1, "");
    c.range("ratioMax", "허용 검토비", opt.ratioMax, 0, false, 10, "");

    // The ties and the smallest bar must fit inside the section with room between the faces.
    if (c.out.empty() && isMain(opt.diaMin)) {
        const auto mb = concrete::bar(opt.diaMin);
        // Here an empty tie always means D10, while validateLayout switches to D13 for large bars.
        const auto tb = concrete::bar(opt.tie.empty() ? "D10" : opt.tie);
        const double dp = opt.cover + tb->db + mb->db / 2;
        if (2 * dp >= std::min(col.B, col.H))
            c.out.push_back({"cover", "피복두께가 단면 크기에 비해 너무 큽니다."});
    }

    // With no cases the loop below does nothing, so this is the only warning about cases.
    if (col.cases.empty()) c.out.push_back({"cases", "하중조합이 없습니다."});
    for (std::size_t i = 0; i < col.cases.size(); ++i) {
        const LoadCase& lc = col.cases[i];
        // Keys are prefixed with the index, for example "cases[2].Pu", so each warning points at
        // one load case.
        const std::string p = "cases[" + std::to_string(i) + "].";
        if (lc.end != "I" && lc.end != "J")
            c.out.push_back({p + "end", "부재 단부(end)는 I 또는 J여야 합니다."});
        auto force = [&](const char* key, double v) {
            // The check uses the magnitude, so negative forces and moments are bounded the same
            // way as positive ones.
            if (!std::isfinite(v))
                c.out.push_back({p + key, std::string(key) + "의 값이 올바르지 않습니다."});
            else if (std::abs(v) > kMaxForce)
                c.out.push_back({p + key, std::string(key) + "의 값이 너무 큽니다."});
        };
        force("Pu", lc.Pu);
        force("Mxx", lc.Mxx);
        force("Myy", lc.Myy);
    }
    return c.out;
}

// Checks a fixed bar arrangement. It returns early whenever a later step would look up an invalid
// bar size or use invalid bar counts.
std::vector<Warning> validateLayout(const Column& col, const Layout& lay, const Options& opt) {
    std::vector<Warning> out;
    if (!isMain(lay.dia)) {
        out.push_back({"lay.dia", "주철근 규격은 D19, D22, D25, D29, D32 중 하나여야 합니다."});
        return out;
    }
    if (!lay.tie.empty() && lay.tie != "D10" && lay.tie != "D13")
        out.push_back({"lay.tie", "띠철근은 D10 또는 D13이어야 합니다."});
    if (lay.nB < 2 || lay.nB > 50) out.push_back({"lay.nB", "B면 철근 개수 nB는 2 이상 50 이하여야 합니다."});
    if (lay.nH < 2 || lay.nH > 50) out.push_back({"lay.nH", "H면 철근 개수 nH는 2 이상 50 이하여야 합니다."});
    if (!out.empty()) return out;
    const auto mb = concrete::bar(lay.dia);
    // The tie is chosen in this order: the layout's own tie, then the option tie, then D13 for
    // bars with db ≥ 31 and D10 otherwise.
    const std::string tie = !lay.tie.empty() ? lay.tie : (!opt.tie.empty() ? opt.tie : (mb->db >= 31.0 ? "D13" : "D10"));
    const double dp = opt.cover + concrete::bar(tie)->db + mb->db / 2;
    if (2 * dp >= std::min(col.B, col.H)) out.push_back({"cover", "피복두께가 단면 크기에 비해 너무 큽니다."});
    return out;
}

// ---------------------------------------------------------------------------------------------

Json toJson(const LoadCase& lc) {
    return Json{{"name", lc.name}, {"end", lc.end}, {"Pu", lc.Pu}, {"Mxx", lc.Mxx}, {"Myy", lc.Myy}};
}

Json toJson(const Section& s) {
    Json bars = Json::array();
    for (const auto& b : s.bars) bars.push_back(Json::array({b.x, b.y}));
    return Json{{"B", s.B},
                {"H", s.H},
                {"fck", s.fck},
                {"fy", s.fy},
                {"cover", s.cover},
                {"dia", s.dia},
                {"tie", s.tie},
                {"nB", s.nB},
                {"nH", s.nH},
                {"dp", s.dp},
                {"bars", bars},
                {"Ab", s.Ab},
                {"db", s.db},
                {"N", s.N},
                {"Ag", s.Ag},
                {"Ast", s.Ast},
                {"rho", s.rho},
                {"con", {{"eta", s.con.eta}, {"beta1", s.con.beta1}, {"ecu", s.con.ecu}}},
                {"Po", s.Po},
                {"Tn", s.Tn},
                {"sp", {{"cB", jsonNumber(s.sp.cB)}, {"cH", jsonNumber(s.sp.cH)}, {"min", jsonNumber(s.sp.min)}}}};
}

Json toJson(const SlenderSummary& s) {
    // delta goes through jsonNumber so that a non-finite magnifier does not produce an invalid
    // JSON number.
    Json j{{"klur", s.klur}, {"limit", s.limit}, {"short", s.isShort}, {"delta", jsonNumber(s.delta)}};
    // Cm, Pc, EI and unstable are written only for slender members. Short members carry just the
    // ratio test and delta.
    if (!s.isShort) {
        j["Cm"] = s.Cm;
        j["Pc"] = s.Pc;
        j["EI"] = s.EI;
        j["unstable"] = s.unstable;
    }
    return j;
}

Json toJson(const Ties& t) { return Json{{"tie", t.tie}, {"s", t.s}, {"legsH", t.legsH}, {"legsB", t.legsB}}; }

Json toJson(const Layout& l) {
    return Json{{"dia", l.dia}, {"nB", l.nB}, {"nH", l.nH}, {"N", l.N}, {"Ast", l.Ast}, {"rho", l.rho}, {"tie", l.tie}};
}

Json DesignResult::toJson() const {
    using column::toJson;
    Json j;
    // Any status other than ok is written as "input".
    j["status"] = status == Status::ok ? "ok" : "input";
    Json w = Json::array();
    for (const auto& x : warnings) w.push_back({{"key", x.key}, {"message", x.message}});
    j["warnings"] = w;
    Json n = Json::array();
    for (const auto& x : notes) n.push_back({{"key", x.key}, {"message", x.message}});
    j["notes"] = n;
    // A result that failed input checking carries only status, warnings and notes. Everything
    // below assumes a completed run.
    if (status != Status::ok) return j;
    j["ok"] = ok;
    // A missing layout, section or tie result becomes null, so the keys are always present on
    // success.
    j["lay"] = lay ? toJson(*lay) : Json(nullptr);
    j["sec"] = sec ? toJson(*sec) : Json(nullptr);
    if (worst) {
        Json wj = toJson(worst->lc);
        // An infinite ratio (no moment capacity at this axial load) is written as null.
        wj["ratio"] = jsonNumber(worst->chk.ratio);
        wj["mode"] = modeName(worst->chk.mode);
        wj["phiMn"] = worst->chk.phiMn;
        wj["Mu"] = worst->chk.Mu;
        wj["exact"] = worst->chk.exact;
        j["worst"] = wj;
    } else {
        j["worst"] = nullptr;
    }
    j["ties"] = ties ? toJson(*ties) : Json(nullptr);
    Json cs = Json::array();
    for (const auto& c : cases) cs.push_back(toJson(c));
    j["cases"] = cs;
    // The slender block needs both axes; if either is missing, the whole block is null.
    if (slenderXX && slenderYY)
        j["slender"] = {{"xx", toJson(*slenderXX)}, {"yy", toJson(*slenderYY)}};
    else
        j["slender"] = nullptr;
    // tried and nCand describe the candidate search, so they appear only in design runs. rhoNG
    // below appears only in verify runs.
    if (!isVerify) {
        j["tried"] = tried;
        j["nCand"] = nCand;
    }
    j["unstable"] = unstable;
    if (isVerify) j["rhoNG"] = rhoNG;
    return j;
}

}  // namespace kesto::column
