#include "modules/wind/prep/windcalc.h"

#include "data/windregions.h"

namespace kesto::wind {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

std::vector<Option> enclosureOptions() {
    std::vector<Option> o;
    for (const auto& e : WindEngine::ENCLOSURE()) o.push_back({e.id, e.group + " · " + e.name});
    return o;
}

std::vector<Option> ndOptions() {
    std::vector<Option> o;
    for (const auto& f : ND_FORMULAS()) o.push_back({f.mode, f.label});
    return o;
}

std::vector<Option> groupOptions() {
    std::vector<Option> o;
    for (const auto& g : data::VO_REGIONS()) o.push_back({g.name, g.name});
    return o;
}

}  // namespace

kit::Schema windSchema() {
    kit::Schema s;
    s.ver = kStateVersion;
    auto num = [](const char* k, Json d, bool blank = false) {
        FieldSpec f{k, FieldKind::Number, std::move(d), {}};
        f.allowBlank = blank;
        return f;
    };
    auto choice = [](const char* k, Json d, std::vector<Option> o, bool keepText = false) {
        FieldSpec f{k, FieldKind::Choice, std::move(d), std::move(o)};
        f.keepText = keepText;
        return f;
    };
    auto text = [](const char* k, const char* d, bool affects = true) {
        FieldSpec f{k, FieldKind::Text, d, {}};
        f.affectsResult = affects;
        return f;
    };
    FieldSpec proj = text("projName", "", false);
    FieldSpec bSet = num("bSet", 0);
    bSet.affectsResult = false;
    s.fields = {
        proj,
        choice("mode", "building", {{"building", "건축물 (벽·지붕)"}, {"free", "독립지붕"}, {"open", "개방 구조물"}}),
        choice("voMode", "region", {{"region", "지역 선택"}, {"direct", "직접 입력"}}),
        choice("sido", "경기도", groupOptions(), true),
        text("sigun", "화성"),
        num("Vo", 30, true),
        choice("R", "C", {{"A", "A"}, {"B", "B"}, {"C", "C"}, {"D", "D"}}, true),
        num("Kzt", 1, true),
        num("KD", 1, true),
        choice("IwGrade", "1", {{"초고층", "초고층"}, {"특", "특"}, {"1", "1등급"}, {"2", "2등급"}, {"3", "3등급"}}, true),
        num("Iw", 1.0),
        // "free" is the roof type of a free roof, whose shape is chosen apart; it has no button.
        choice("roofType", "gable", {{"flat", "평지붕"}, {"gable", "박공지붕"}, {"mono", "편지붕"}, {"free", "독립지붕"}}),
        num("B", 10, true),
        num("D", 10, true),
        num("zEave", 10, true),
        num("GL", 0),
        num("rise", 1, true),
        num("angle", 11.31, true),
        num("l", 10, true),
        num("b", 5, true),
        bSet,
        num("Aeff", 0, true),
        choice("girderDir", "D", {{"D", "D 방향"}, {"B", "B 방향"}}),
        choice("enclosure", 4, enclosureOptions()),
        {"encFig", FieldKind::Check, true, {}},
        {"wallCpi", FieldKind::Check, true, {}},
        choice("nDmode", "auto", ndOptions()),
        num("nD", 0, true),
        choice("nR0mode", "delta", {{"none", "생략"}, {"delta", "처짐(Δ)으로 산정"}, {"input", "직접 입력"}}),
        num("nR0", 0, true),
        num("delta", 20, true),
        num("zetaR", 0.01, true),
        choice("flow", "open", {{"open", "개방흐름"}, {"obs", "장애흐름"}}),
        choice("freeShape", "mono", {{"mono", "편지붕 (/)"}, {"gable", "경사지붕 (∧)"}, {"trough", "골지붕 (∨)"}}),
        choice("freeScope", "roof", {{"roof", "지붕만"}, {"legs", "지붕 + 기둥"}}),
        choice("axisSwap", false, {{false, "Y"}, {true, "X"}}),
    };
    return s;
}

Json loadOpened(const Json& flat) {
    Json S = flat.is_object() ? flat : Json::object();
    correctOpened(S);
    return kit::withoutUi(kit::loadState(windSchema(), S));
}

kit::Calculation verdictOf(const WindRun& run) {
    kit::Calculation c;
    c.verdict = run.ok() ? kit::Verdict::Ok : kit::Verdict::Input;
    if (run.engineRan) {
        c.result = run.result.toJson();
        // Face load cases belong to buildings.
        if (run.result.ok() && run.prep.mode == "building") c.result["loadCases"] = run.cases.toJson();
    }
    c.blocking = run.checked.warnings;
    c.notes = run.checked.notes;
    if (run.ok()) c.refOnly = run.checked.refOnly;
    return c;
}

kit::CalcEntry windCalculation() {
    return {"wind", [](const Json& flat, const kit::CalcContext&) {
                const Json S = loadOpened(flat);
                kit::Calculation c = verdictOf(runAll(S));
                c.corrections = kit::correctionsOf(flat, S);
                return c;
            }};
}

}  // namespace kesto::wind
