/*
 * Builds the input schema for the wind calculation and turns a stored record into a finished
 * calculation. The schema gives each input its kind, default and offered options, and it takes the
 * enclosure, nD formula and region options from tables. unknownChoices and tidyChoices check
 * stored choice values against those options. The first reports unknown values that the screen
 * shows; the second trims stray whitespace and resets hidden unknown values to their defaults.
 * loadOpened passes a flat record through correctOpened and the schema loader, then puts unknown
 * choices back so they still warn, and windCalculation chains that with runAll, verdictOf and the
 * corrections list.
 */
#include "modules/wind/prep/windcalc.h"

#include <algorithm>

#include "data/windregions.h"

namespace kesto::wind {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

std::vector<Option> enclosureOptions() {
    std::vector<Option> o;
    // The value is the enclosure id and the label joins group and name with a middle dot.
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
    // Value and label are both the region name, so the stored sido is that name as text.
    for (const auto& g : data::VO_REGIONS()) o.push_back({g.name, g.name});
    return o;
}

}  // namespace

kit::Schema windSchema() {
    kit::Schema s;
    s.ver = kStateVersion;
    // Only allowBlank is set here; affectsResult and keepText keep their FieldSpec defaults.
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
    // Text inputs count toward the result unless told otherwise; projName passes false.
    auto text = [](const char* k, const char* d, bool affects = true) {
        FieldSpec f{k, FieldKind::Text, d, {}};
        f.affectsResult = affects;
        return f;
    };
    FieldSpec proj = text("projName", "", false);
    FieldSpec bSet = num("bSet", 0);
    // num has no parameter for this flag, so bSet is built first and changed afterwards.
    bSet.affectsResult = false;
    // unknownChoices and tidyChoices walk this list in order, so their messages follow this field
    // order.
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

namespace {

// The name each choice has on the screen.
const char* choiceLabel(const std::string& key) {
    static const std::pair<const char*, const char*> names[] = {
        {"mode", "구조물 형식"},       {"voMode", "기본풍속 입력 방식"}, {"sido", "시·도"},
        {"R", "지표면조도구분"},        {"IwGrade", "중요도"},            {"roofType", "지붕 형식"},
        {"girderDir", "지붕보 방향"},   {"enclosure", "밀폐의 분류"},     {"nDmode", "건물 고유진동수 nD"},
        {"nR0mode", "지붕보 고유진동수 nR0"}, {"flow", "지붕 아래 흐름"}, {"freeShape", "지붕 형상"},
        {"freeScope", "검토 범위"},     {"axisSwap", "B 방향 축"},
    };
    // A linear search; keys not listed give nullptr, and that keeps the field out of both choice
    // checks.
    for (const auto& [k, n] : names)
        if (key == k) return n;
    return nullptr;
}

bool offered(const kit::FieldSpec& f, const Json& v) {
    // Matching uses kit::sameOption rather than plain JSON equality.
    return std::any_of(f.options.begin(), f.options.end(), [&](const Option& o) { return kit::sameOption(o.value, v); });
}

// Strings appear without quotes and other values as JSON text, e.g. 4 gives "4" and false gives
// "false".
std::string shown(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

std::string trimmedText(const std::string& s) {
    const char* ws = " \t\r\n";
    const auto a = s.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    // Example: "  gable\n" gives a = 2 and a last non-blank index of 6, so 5 characters are kept,
    // "gable"; empty or all-blank text gives "".
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

// Whether the screen shows the input of `key` for this record; a choice it does not show cannot be
// picked again, so it never blocks.
bool shownFor(const Json& S, const std::string& key) {
    const auto textOf = [&](const char* k) { return S.contains(k) && S[k].is_string() ? S[k].get<std::string>() : std::string(); };
    const std::string mode = textOf("mode");
    // Any other mode, including a missing or non-string one, counts as building.
    const bool free = mode == "free", open = mode == "open", building = !free && !open;
    if (key == "sido") return textOf("voMode") != "direct";
    if (key == "roofType") return !free;
    if (key == "girderDir") return !open;
    if (key == "enclosure") return building;
    if (key == "nR0mode") return !open;
    if (key == "flow" || key == "freeShape" || key == "freeScope") return free;
    // Labelled keys without a rule above are always shown; unlabelled keys are never shown.
    return choiceLabel(key) != nullptr;
}

}  // namespace

std::vector<Warning> unknownChoices(const Json& S) {
    std::vector<Warning> out;
    if (!S.is_object()) return out;
    for (const auto& f : windSchema().fields) {
        // Only present, labelled choices that the screen shows for this record are checked.
        if (f.kind != FieldKind::Choice || !S.contains(f.key) || !choiceLabel(f.key) || !shownFor(S, f.key)) continue;
        const Json& v = S[f.key];
        if (offered(f, v)) continue;
        std::string list;
        for (const auto& o : f.options)
            if (f.key != "roofType" || o.value != "free") list += (list.empty() ? "" : " · ") + o.label;
        out.push_back({f.key, std::string(choiceLabel(f.key)) + " '" + shown(v) + "' 를 알 수 없습니다. " + list +
                                  " 중에서 고르십시오."});
    }
    return out;
}

std::vector<std::string> tidyChoices(Json& S) {
    std::vector<std::string> items;
    if (!S.is_object()) return items;
    for (const auto& f : windSchema().fields) {
        if (f.kind != FieldKind::Choice || !S.contains(f.key) || !choiceLabel(f.key)) continue;
        Json& v = S[f.key];
        // Values that already match an option stay untouched.
        if (offered(f, v)) continue;
        if (v.is_string()) {
            const std::string t = trimmedText(v.get<std::string>());
            const auto it = std::find_if(f.options.begin(), f.options.end(),
                                         [&](const Option& o) { return o.value.is_string() && o.value == t; });
            // A match after trimming replaces the value even for a hidden field, and the change is
            // recorded as old → new.
            if (it != f.options.end()) {
                items.push_back(std::string(choiceLabel(f.key)) + " '" + v.get<std::string>() + "' → '" + t + "'");
                v = it->value;
                continue;
            }
        }
        // A value that trimming cannot fix is reset only when hidden; a shown one stays so that
        // unknownChoices can report it. Example: mode "free" with roofType "hip" becomes "gable".
        if (!shownFor(S, f.key)) {
            items.push_back(std::string(choiceLabel(f.key)) + " '" + shown(v) + "' → 기본값 '" + shown(f.def) + "'");
            v = f.def;
        }
    }
    return items;
}

Json keepUnknownChoices(const Json& given, Json loaded) {
    // The raw unknown values replace whatever the loader put in their place, so the warning
    // survives loading.
    for (const Warning& w : unknownChoices(given)) loaded[w.key] = given[w.key];
    return loaded;
}

Json loadOpened(const Json& flat) {
    // Input that is not an object becomes an empty record.
    Json S = flat.is_object() ? flat : Json::object();
    correctOpened(S);
    // Unknown choices are found in the corrected record S, not in the raw input.
    return keepUnknownChoices(S, kit::withoutUi(kit::loadState(windSchema(), S)));
}

kit::Calculation verdictOf(const WindRun& run) {
    kit::Calculation c;
    // Any failed check in the run makes the verdict Input.
    c.verdict = run.ok() ? kit::Verdict::Ok : kit::Verdict::Input;
    if (run.engineRan) {
        c.result = run.result.toJson();
        // Face load cases belong to buildings.
        if (run.result.ok() && run.prep.mode == "building") c.result["loadCases"] = run.cases.toJson();
    }
    c.blocking = run.checked.warnings;
    c.notes = run.checked.notes;
    // Reference-only items are passed on only for a run that passed.
    if (run.ok()) c.refOnly = run.checked.refOnly;
    return c;
}

kit::Calculation calculateLoaded(const Json& S) {
    WindRun run = runAll(S);
    kit::Calculation c = verdictOf(run);
    // The detail keeps the loaded record together with the run that came from it.
    kit::setDetail(c, WindDetail{S, std::move(run)});
    return c;
}

kit::CalcEntry windCalculation() {
    return {"wind", [](const Json& flat, const kit::CalcContext&) {
                const Json S = loadOpened(flat);
                kit::Calculation c = calculateLoaded(S);
                // Corrections compare the raw input with the loaded record, so trimmed and
                // defaulted values show up there.
                c.corrections = kit::correctionsOf(flat, S);
                return c;
            }};
}

}  // namespace kesto::wind
