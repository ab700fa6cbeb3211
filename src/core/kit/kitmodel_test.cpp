#include "core/kit/kitmodel.h"
#include "core/kit/calculation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kesto::kit {
namespace {

Schema schema() {
    Schema s;
    s.ver = 3;
    s.fields = {
        {"fck", FieldKind::Choice, 24, {{21, "21"}, {24, "24"}, {27, "27"}}},
        {"grade", FieldKind::Choice, "SD400", {{"SD400", "SD400"}, {"SD500", "SD500"}}, false, true},
        {"b", FieldKind::Number, 300},
        {"gap", FieldKind::Number, Json(), {}, true},
        {"sw", FieldKind::Check, true},
        {"memo", FieldKind::Text, "", {}, false, false, false},
    };
    return s;
}

// Guards the normalisation on load: an old or hand-edited record never puts screen and engine out of step.
TEST(KitState, LoadNormalisesEveryKind) {
    struct Case {
        const char* what;
        Json stored;
        const char* key;
        Json expected;
    };
    const Case cases[] = {
        {"unknown choice goes to default", {{"fck", 99}}, "fck", 24},
        {"numeric text matches a number option", {{"fck", "27"}}, "fck", 27},
        {"2.7e1 is the option 27", {{"fck", 27.0}}, "fck", 27},
        {"text choice kept as text", {{"grade", "SD500"}}, "grade", "SD500"},
        {"text choice unknown", {{"grade", "SD999"}}, "grade", "SD400"},
        {"number from text", {{"b", " 350 "}}, "b", 350},
        {"unreadable number becomes 0", {{"b", "abc"}}, "b", 0},
        {"object in a number field", {{"b", Json::object()}}, "b", 0},
        {"blank allowed stays null", {{"gap", nullptr}}, "gap", nullptr},
        {"blank allowed, garbage", {{"gap", "x"}}, "gap", nullptr},
        {"check from number", {{"sw", 0}}, "sw", false},
        {"check from junk takes default", {{"sw", Json::array()}}, "sw", true},
        {"text from number", {{"memo", 12}}, "memo", "12"},
        {"missing key takes default", Json::object(), "b", 300},
    };
    for (const auto& c : cases) {
        Json S = loadState(schema(), c.stored);
        EXPECT_EQ(S[c.key], c.expected) << c.what;
    }
    // A module that restores defaults: an unreadable number takes its default; a blank field stays blank.
    Schema d = schema();
    d.numbersToDefault = true;
    EXPECT_EQ(loadState(d, {{"b", "abc"}})["b"], 300);
    EXPECT_EQ(loadState(d, {{"b", "350"}})["b"], 350);
    EXPECT_EQ(loadState(d, {{"gap", "x"}})["gap"], nullptr);
}

// Guards the record's frame: ver always current, ui completed, unknown keys (common, "_") kept.
TEST(KitState, VerUiAndForeignKeys) {
    Json S = loadState(schema(), {{"ver", 1}, {"ui", "junk"}, {"projName", "A"}, {"_judge", "OK"}});
    EXPECT_EQ(S["ver"], 3);
    ASSERT_TRUE(S["ui"]["sec"].is_object());
    EXPECT_EQ(S["projName"], "A");
    EXPECT_EQ(S["_judge"], "OK");
    Json keep = {{"sec", {{"calc", true}}}};
    Json T = loadState(schema(), {{"ui", {{"sec", {{"calc", false}}}}}}, keep);
    EXPECT_EQ(T["ui"]["sec"]["calc"], true) << "setState keeps the screen's own view choices";
    EXPECT_FALSE(withoutUi(T).contains("ui"));
}

// Guards the stale warning: only inputs that affect the result count, and going back restores the signature.
TEST(KitState, SignatureFollowsResultInputsOnly) {
    Schema s = schema();
    Json S = loadState(s, Json::object());
    const std::string sig = signature(s, S);
    Json T = S;
    T["memo"] = "note";
    T["ui"]["sec"]["x"] = true;
    EXPECT_EQ(signature(s, T), sig);
    T["b"] = 301;
    EXPECT_NE(signature(s, T), sig);
    T["b"] = 300;
    EXPECT_EQ(signature(s, T), sig);
    EXPECT_NE(signature(s, S, {"model-1"}), signature(s, S, {"model-2"}));
}

// Guards typed entries: empty or unreadable stores 0 (or blank), numbers stay numbers in choices.
TEST(KitState, TypedEntries) {
    EXPECT_EQ(numberFromText("", false), 0);
    EXPECT_EQ(numberFromText("", true), nullptr);
    EXPECT_EQ(numberFromText("1,250.5", false), 1250.5);
    EXPECT_EQ(numberFromText("12abc", false), 0);
    EXPECT_EQ(numberFromText("nan", false), 0);
    EXPECT_EQ(choiceValue("24", false), 24);
    EXPECT_EQ(choiceValue("24", true), "24");
    EXPECT_EQ(choiceValue("C", false), "C");
}

// Guards the calculation outcome: exceptions and refusals never pass as "정상".
TEST(KitCalc, OutcomeStatuses) {
    Outcome thrown = runCalculation([]() -> EngineAnswer { throw std::runtime_error("division by zero"); });
    EXPECT_EQ(thrown.status, Status::Input);
    EXPECT_EQ(thrown.statusText(), "입력미완");
    ASSERT_EQ(thrown.warnings.size(), 1u);
    EXPECT_EQ(thrown.warnings[0].message, "계산 오류. division by zero");

    Outcome refused = runCalculation([] {
        EngineAnswer a;
        a.warnings = {{"b", "b > 0"}, {"b", "again"}, {"h", "h > 0"}};
        return a;
    });
    EXPECT_EQ(refused.status, Status::Input);
    EXPECT_EQ(refused.keys(), (std::vector<std::string>{"b", "h"}));

    Outcome silent = runCalculation([] { return EngineAnswer{}; });
    EXPECT_EQ(silent.status, Status::Input);
    EXPECT_FALSE(silent.warnings.empty()) << "a refusal without reasons still tells the user something";

    Outcome ok = runCalculation([] {
        EngineAnswer a;
        a.ok = true;
        a.result = {{"x", 1}};
        a.notes = {{"w", "soft"}};
        return a;
    });
    EXPECT_EQ(ok.statusText(), "정상");
    EXPECT_EQ(ok.keys(), (std::vector<std::string>{"w"}));
}

// Guards popup placement: beside the panel when there is room, else below, above near the bottom,
// and always 10 px inside the window.
TEST(KitHelp, Placement) {
    // Beside: room left of a panel at x = 900.
    Placement p = placeHelp({1200, 300, 18, 18}, 900, 1300, 800, 200, 400);
    EXPECT_TRUE(p.beside);
    EXPECT_EQ(p.width, 540);
    EXPECT_EQ(p.x + p.width, 890);
    EXPECT_EQ(p.y, 290);
    // Beside but near the bottom: kept inside.
    p = placeHelp({1200, 760, 18, 18}, 900, 1300, 800, 200, 400);
    EXPECT_EQ(p.y + 200, 790);
    // No room beside (stacked panel): below the button.
    p = placeHelp({100, 100, 18, 18}, 0, 600, 800, 200, 400);
    EXPECT_FALSE(p.beside);
    EXPECT_EQ(p.y, 122);
    EXPECT_GE(p.x, 10);
    // Near the bottom: above the button, 10 px inside.
    p = placeHelp({100, 700, 18, 18}, 0, 600, 800, 200, 400);
    EXPECT_EQ(p.y + 200, 696);
    p = placeHelp({100, 150, 18, 18}, 0, 600, 300, 200, 400);
    EXPECT_EQ(p.y, 10) << "no room either way: kept 10 px inside";
    // A narrow window: never wider than the window allows.
    p = placeHelp({10, 10, 18, 18}, 0, 300, 800, 100, 400);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.width, 280);
}

// Guards what a script reads: corrections name only values the record held and loading changed (a
// number typed as text is not a change), a blocked run carries no result while "na" keeps the
// engine's record, and reference-only items appear among the notes.
TEST(KitCalculation, CorrectionsAndBatchJson) {
    const Json given = {{"a", "2"}, {"b", 5}, {"c", "x"}, {"ui", {{"sec", 1}}}, {"ver", 1}};
    const Json loaded = {{"a", 2}, {"b", 6}, {"d", 1}, {"ver", 3}};
    const auto cs = correctionsOf(given, loaded);
    ASSERT_EQ(cs.size(), 2u);
    EXPECT_EQ(cs[0].key, "b");
    EXPECT_EQ(cs[0].from, 5);
    EXPECT_EQ(cs[0].to, 6);
    EXPECT_EQ(cs[1].key, "c");
    EXPECT_TRUE(cs[1].to.is_null());

    Calculation c;
    c.result = {{"x", 1}};
    c.blocking = {{"b", "b를 고치십시오."}};
    c.corrections = cs;
    Json j = calculationJson(c, "demo", "0.1.0");
    EXPECT_EQ(j["status"], "input");
    EXPECT_TRUE(j["result"].is_null());
    EXPECT_EQ(j["blocking"][0], Json({{"key", "b"}, {"message", "b를 고치십시오."}}));
    EXPECT_EQ(j["corrections"][0], Json({{"key", "b"}, {"from", 5}, {"to", 6}}));

    c.verdict = Verdict::NA;
    EXPECT_EQ(calculationJson(c, "demo", "0.1.0")["result"], c.result);
    c.verdict = Verdict::Ok;
    c.blocking.clear();
    c.notes = {{"w", "여유가 작습니다."}};
    c.refOnly = {"참고용 항목"};
    j = calculationJson(c, "demo", "0.1.0");
    EXPECT_EQ(j["status"], "ok");
    ASSERT_EQ(j["notes"].size(), 2u);
    EXPECT_EQ(j["notes"][1], Json({{"key", ""}, {"message", "참고용 항목"}, {"refOnly", true}}));
}

// Guards the run: an exception becomes "입력미완" with its reason, and a module that refuses without
// saying why still says something; the screen blocks only on "input".
TEST(KitCalculation, FailuresAndScreenAnswer) {
    Calculation c = calculate([](const Json&, const CalcContext&) -> Calculation { throw std::runtime_error("zero pivot"); },
                              Json::object(), {});
    EXPECT_EQ(c.verdict, Verdict::Input);
    ASSERT_EQ(c.blocking.size(), 1u);
    EXPECT_EQ(c.blocking[0].message, "계산 오류. zero pivot");

    c = calculate([](const Json&, const CalcContext&) {
        Calculation x;
        x.verdict = Verdict::NA;
        return x;
    }, Json::object(), {});
    ASSERT_EQ(c.blocking.size(), 1u);
    EXPECT_EQ(c.blocking[0].message, "입력값을 확인하십시오.");

    EXPECT_TRUE(answerOf(c).ok);
    c.verdict = Verdict::Input;
    EXPECT_FALSE(answerOf(c).ok);
}

}  // namespace
}  // namespace kesto::kit
