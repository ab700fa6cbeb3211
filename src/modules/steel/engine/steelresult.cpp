// JSON of the steel results: what the command line prints and the reports read.
#include "modules/steel/engine/steelengine.h"

namespace kesto::steel {

// Each key is the Section field name it reads, so readers of the JSON use the engine's own
// symbols. Nothing is derived here: all 23 values are copied as they stand.
Json toJson(const Section& s) {
    return Json{{"H", s.H},   {"B", s.B},   {"tw", s.tw}, {"tf", s.tf}, {"r", s.r},   {"rolled", s.rolled},
                {"h", s.h},   {"ho", s.ho}, {"k", s.k},   {"A", s.A},   {"Ix", s.Ix}, {"Iy", s.Iy},
                {"Sx", s.Sx}, {"Sy", s.Sy}, {"Zx", s.Zx}, {"Zy", s.Zy}, {"J", s.J},   {"Cw", s.Cw},
                {"rts", s.rts}, {"rx", s.rx}, {"ry", s.ry}, {"Aw", s.Aw}, {"Awy", s.Awy}};
}

namespace {
// Holds one plate element's slenderness ratio, the two limits it is compared with, and the class
// the engine assigned.
Json elem(const ElementClass& e) { return Json{{"ratio", e.ratio}, {"lp", e.lp}, {"lr", e.lr}, {"class", e.cls}}; }
// Holds one shear direction: web coefficient, resistance factor, nominal and design strength, and
// which branch of the calculation was taken.
Json axis(const ShearAxis& a) {
    return Json{{"ratio", a.ratio}, {"Cv", a.Cv},       {"phi", a.phi},
                {"Vn", a.Vn},       {"phiVn", a.phiVn}, {"branch", a.branch}};
}
Json scanJson(const Scan& s) {
    return Json{{"tried", s.tried},   {"screened", s.screened}, {"candidates", s.candidates},
                {"target", s.target}, {"nPre", s.nPre},         {"rechecksFailed", s.rechecksFailed}};
}
// When the Dims carries no name, one is built by hName from H, B, tw and tf, so the printed
// section always has a name.
Json dimsJson(const Dims& d) {
    return Json{{"name", d.name.empty() ? hName(d.H, d.B, d.tw, d.tf) : d.name},
                {"H", d.H}, {"B", d.B}, {"tw", d.tw}, {"tf", d.tf}, {"r1", d.r1}, {"W", d.W}};
}
}  // namespace

// The nested keys follow the Strengths sub-records one to one. Only the axial Fe and the flexural
// Fcr pass through jsonNumber; every other number is written directly.
Json toJson(const Strengths& st) {
    Json j;
    j["Fy"] = st.Fy;
    j["sec"] = toJson(st.sec);
    j["cls"] = Json{{"lambdaE", st.cls.lambdaE},       {"kc", st.cls.kc},
                    {"flange", elem(st.cls.flange)},   {"web", elem(st.cls.web)},
                    {"flangeComp", st.cls.flangeComp}, {"webComp", st.cls.webComp}};
    j["ax"] = Json{{"KLrx", st.ax.KLrx}, {"KLry", st.ax.KLry}, {"KLr", st.ax.KLr},
                   {"Q", st.ax.Q},       {"Qs", st.ax.Qs},     {"Qa", st.ax.Qa},
                   {"Fe", jsonNumber(st.ax.Fe)}, {"Fcr", st.ax.Fcr}, {"elastic", st.ax.elastic},
                   {"Pn", st.ax.Pn},     {"phiPn", st.ax.phiPn}};
    j["tn"] = Json{{"Pn", st.tn.Pn}, {"phiPn", st.tn.phiPn}};
    j["fx"] = Json{{"Mp", st.fx.Mp}, {"Lp", st.fx.Lp}, {"Lr", st.fx.Lr}, {"Lb", st.fx.Lb},
                   {"Cb", st.fx.Cb}, {"Fcr", jsonNumber(st.fx.Fcr)}, {"mode", st.fx.mode},
                   {"Mn", st.fx.Mn}, {"phiMn", st.fx.phiMn}};
    j["fy"] = Json{{"Mp", st.fy.Mp}, {"Mn", st.fy.Mn}, {"phiMn", st.fy.phiMn}, {"mode", st.fy.mode}};
    j["sv"] = Json{{"x", axis(st.sv.x)}, {"y", axis(st.sv.y)}};
    return j;
}

// Each item's pass flag allows 1e-9 of rounding slack: a ratio of 1.0000000005 passes while
// 1.000001 fails.
Json toJson(const CaseCheck& c) {
    Json items = Json::array();
    for (const auto& it : c.items)
        items.push_back(Json{{"id", it.id},
                             {"name", it.name},
                             {"demand", it.demand},
                             {"capacity", it.capacity},
                             {"ratio", it.ratio},
                             {"pass", it.ratio <= 1 + 1e-9},
                             {"note", it.note}});
    // c.items[c.gov] is read without a bounds check, so every CaseCheck given here must have a
    // non-empty items list and a gov index inside it.
    return Json{{"name", c.name}, {"end", c.end},   {"compression", c.compression},
                {"Pr", c.Pr},     {"Pc", c.Pc},     {"PrPc", c.PrPc},
                {"mx", c.mx},     {"my", c.my},     {"items", items},
                {"gov", c.items[c.gov].id},         {"ratio", c.ratio}};
}

Json Check::toJson() const {
    Json j;
    j["ok"] = ok;
    j["ratio"] = ratio;
    j["klrLimit"] = klrLimit;
    j["slenderOk"] = slenderOk;
    j["webSlender"] = webSlender;
    // worst is optional; an empty pointer becomes JSON null so the key is present in every output.
    j["worst"] = worst ? steel::toJson(*worst) : Json(nullptr);
    j["worstIndex"] = worstIndex;
    j["strengths"] = steel::toJson(st);
    Json cs = Json::array();
    for (const auto& c : cases) cs.push_back(steel::toJson(c));
    j["cases"] = std::move(cs);
    return j;
}

Json Decision::toJson() const {
    Json j;
    j["status"] = statusName(status);
    Json w = Json::array();
    for (const auto& x : warnings) w.push_back(Json{{"key", x.key}, {"message", x.message}});
    j["warnings"] = std::move(w);
    Json n = Json::array();
    for (const auto& x : notes) n.push_back(Json{{"key", x.key}, {"text", x.text}, {"soft", x.soft}});
    j["notes"] = std::move(n);
    // An empty decision string becomes null, so a reader can tell "no decision" apart from a real
    // one.
    j["decision"] = decision.empty() ? Json(nullptr) : Json(decision);
    // Unlike the other keys, "error" is written only when there is an error.
    if (!error.empty()) j["error"] = error;
    j["sec0"] = dimsJson(sec0);
    j["Fy0"] = Fy0;
    j["cur"] = cur ? cur->toJson() : Json(nullptr);
    // Only the listed subset of the candidate row is written, plus the pick's own grade, recheck
    // flag and full check. Without a pick the key is still present as null.
    if (pick) {
        Json p;
        p["name"] = pick->row.name;
        p["row"] = Json{{"H", pick->row.H},   {"B", pick->row.B}, {"tw", pick->row.tw}, {"tf", pick->row.tf},
                        {"r1", pick->row.r1}, {"A", pick->row.A}, {"W", pick->row.W},   {"Ix", pick->row.Ix},
                        {"Iy", pick->row.Iy}};
        p["Fy"] = pick->Fy;
        p["recheck"] = pick->recheck;
        p["check"] = pick->check.toJson();
        j["pick"] = std::move(p);
    } else {
        j["pick"] = nullptr;
    }
    j["scan"] = scanJson(scan);
    return j;
}

}  // namespace kesto::steel
