/*
 * Implements the demo beam check and connects it to the kit. demoInput reads a state record into
 * engine units, runDemo validates those inputs and computes flexure, and demoVerdict turns the
 * engine's status into a Calculation. demoCalculation chains these steps behind the schema load,
 * so that `kesto calc` and the screen judge the same record the same way. Any failed input check
 * stops runDemo before it computes anything.
 */
#include "core/kit/demo/demoengine.h"

#include <algorithm>
#include <cmath>

#include "base/concrete.h"

namespace kesto::kitdemo {

namespace {
constexpr double kPhi = 0.85;
// 24e-6 N/mm³ is 24 kN/m³; multiplied by b·h in mm² it gives N/mm, the same unit as w. For 300 ×
// 600 that is 4.32 N/mm, or 5.184 once factored by 1.2.
constexpr double kUnitWeight = 24e-6;  // N/mm³ of reinforced concrete
// The assumed stirrup diameter, in mm, that is subtracted when finding d.
constexpr double kStirrup = 10;
}  // namespace

DemoResult runDemo(const DemoInput& in) {
    DemoResult r;
    // need collects every failed check instead of stopping at the first, so the user sees all the
    // problems at once.
    auto need = [&](bool ok, const char* key, const char* msg) {
        if (!ok) r.warnings.push_back({key, msg});
    };
    // NaN, which demoInput gives for a missing number, fails here because isfinite is checked
    // first.
    auto pos = [](double v) { return std::isfinite(v) && v > 0; };
    need(pos(in.b) && in.b <= 5000, "b", "보 폭 b는 0보다 크고 5,000 mm 이하여야 합니다.");
    need(pos(in.h) && in.h <= 5000, "h", "보 춤 h는 0보다 크고 5,000 mm 이하여야 합니다.");
    need(std::isfinite(in.cover) && in.cover >= 20, "cover", "피복두께는 20 mm 이상이어야 합니다.");
    need(pos(in.span) && in.span <= 50000, "L", "경간 L은 0보다 크고 50 m 이하여야 합니다.");
    need(std::isfinite(in.w) && in.w >= 0, "w", "하중 w는 0 이상이어야 합니다.");
    // demoInput sets bars to -1 for a non-integer count, so such a count is rejected here.
    need(in.bars >= 1 && in.bars <= 20, "n", "철근 개수는 1~20개여야 합니다.");
    auto bar = concrete::bar(in.barName);
    need(bar.has_value(), "bar", "알 수 없는 철근입니다.");
    if (!r.warnings.empty()) {
        r.status = "input";
        return r;
    }
    // With the defaults h 600 and cover 40, d = 550 − db/2.
    r.d = in.h - in.cover - kStirrup - bar->db / 2;
    if (r.d <= 0) {
        r.status = "input";
        r.warnings.push_back({"h", "유효깊이 d가 0 이하입니다. 보 춤 h 또는 피복두께를 확인하십시오."});
        return r;
    }
    // With the defaults, wu = 30 + 5.184 = 35.184 N/mm.
    r.wu = in.w + (in.selfWeight ? 1.2 * kUnitWeight * in.b * in.h : 0);
    // Mu is wu·L²/8 in N·mm: 35.184 · 6000² / 8 = 158.328e6 N·mm, about 158.3 kN·m.
    r.Mu = r.wu * in.span * in.span / 8;
    r.As = in.bars * bar->area;
    r.a = r.As * in.fy / (0.85 * in.fck * in.b);
    r.phiMn = kPhi * r.As * in.fy * (r.d - r.a / 2);
    // When phiMn ≤ 0, which happens when a ≥ 2d, ratio is set to 0 and the pass condition below is
    // false.
    r.ratio = r.phiMn > 0 ? r.Mu / r.phiMn : 0;
    r.pass = r.phiMn > 0 && r.ratio <= 1.0;
    // These notes do not block the result; the status stays "ok".
    if (r.a >= r.d) r.notes.push_back({"n", "압축대 깊이 a가 유효깊이 d를 넘습니다. 철근량을 줄이십시오."});
    if (r.pass && r.ratio > 0.95) r.notes.push_back({"w", "검토비가 0.95를 넘어 여유가 작습니다."});
    // The span is split into at least 2 intervals, giving n + 1 stations that include both
    // supports; the default 60 gives 61 points spaced L/60 apart.
    const int n = std::max(2, in.stations);
    for (int i = 0; i <= n; ++i) {
        double x = in.span * i / n;
        // The moment wu·x·(L − x)/2 is zero at the supports and reaches wu·L²/8 at midspan,
        // matching Mu.
        r.moments.emplace_back(x, r.wu * x * (in.span - x) / 2);
    }
    return r;
}

Json DemoResult::toJson() const {
    Json j;
    j["status"] = status;
    Json ws = Json::array();
    for (const auto& w : warnings) ws.push_back({{"key", w.key}, {"message", w.message}});
    j["warnings"] = ws;
    Json ns = Json::array();
    for (const auto& w : notes) ns.push_back({{"key", w.key}, {"message", w.message}});
    j["notes"] = ns;
    // A blocked run carries only its status and messages; the computed figures are written only
    // for "ok".
    if (status != "ok") return j;
    j["wu"] = wu;
    j["Mu"] = Mu;
    j["d"] = d;
    j["As"] = As;
    j["a"] = a;
    j["phiMn"] = phiMn;
    j["ratio"] = ratio;
    j["pass"] = pass;
    return j;
}

using kit::FieldKind;

kit::Schema demoSchema() {
    kit::Schema s;
    s.ver = 2;
    // Defaults here are in screen units, with L in m and w in kN/m; demoInput converts them.
    s.fields = {
        {"b", FieldKind::Number, 300},
        {"h", FieldKind::Number, 600},
        {"cover", FieldKind::Number, 40},
        {"fck", FieldKind::Choice, 24, {{21, "21"}, {24, "24"}, {27, "27"}, {30, "30"}, {35, "35"}}},
        {"fy", FieldKind::Choice, 400, {{400, "SD400"}, {500, "SD500"}}},
        {"L", FieldKind::Number, 6},
        {"w", FieldKind::Number, 30},
        {"bar", FieldKind::Choice, "D22", {{"D19", "D19"}, {"D22", "D22"}, {"D25", "D25"}}},
        {"n", FieldKind::Number, 4},
        {"sw", FieldKind::Check, true},
        {"mode", FieldKind::Choice, "check", {{"check", "검토"}, {"detail", "상세"}}},
        {"st", FieldKind::Number, 60},
        {"memo", FieldKind::Text, "", {}, false, false, false},
    };
    return s;
}

DemoInput demoInput(const Json& S) {
    DemoInput in;
    // A missing key, or one holding a non-number, yields NaN, which runDemo's checks then reject.
    auto n = [&](const char* k) { return S.value(k, Json()).is_number() ? S[k].get<double>() : std::nan(""); };
    in.b = n("b");
    in.h = n("h");
    in.cover = n("cover");
    in.fck = n("fck");
    in.fy = n("fy");
    // Converts the span from m on screen to mm for the engine.
    in.span = n("L") * 1000;
    in.w = n("w");
    in.selfWeight = S.value("sw", true);
    in.barName = S.value("bar", std::string());
    const double bars = n("n");
    // A count that is fractional, non-finite or of magnitude 1e6 or more becomes -1 rather than
    // being truncated; for example, 4.5 becomes -1.
    in.bars = std::isfinite(bars) && bars == std::floor(bars) && std::abs(bars) < 1e6 ? static_cast<int>(bars) : -1;
    const double st = n("st");
    // A missing st gives 60; any other value is clamped to 2…400 and truncated, so 1 becomes 2 and
    // 1000 becomes 400.
    in.stations = std::isfinite(st) ? static_cast<int>(std::clamp(st, 2.0, 400.0)) : 60;
    return in;
}

kit::Calculation demoVerdict(const DemoResult& r) {
    kit::Calculation c;
    // Only the status "ok" maps to Ok; this module never reports NA.
    c.verdict = r.status == "ok" ? kit::Verdict::Ok : kit::Verdict::Input;
    c.result = r.toJson();
    for (const auto& w : r.warnings) c.blocking.push_back({w.key, w.message});
    for (const auto& w : r.notes) c.notes.push_back({w.key, w.message});
    return c;
}

kit::CalcEntry demoCalculation() {
    // heavy is left false, so the screen kit runs this entry on the screen's thread.
    return {"kitdemo", [](const Json& flat, const kit::CalcContext&) {
                // flat is loaded against the schema and stripped of ui; corrections then compare
                // the given flat record with that loaded S.
                const Json S = kit::withoutUi(kit::loadState(demoSchema(), flat));
                kit::Calculation c = demoVerdict(runDemo(demoInput(S)));
                c.corrections = kit::correctionsOf(flat, S);
                return c;
            }};
}

}  // namespace kesto::kitdemo
