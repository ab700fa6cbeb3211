// State files are the engineer's inputs on disk: they must come back exactly, and nothing foreign may
// pass for one.
#include "core/state/statedoc.h"

#include <gtest/gtest.h>

#include "base/jsonlimits.h"

using namespace kesto;
using namespace kesto::state;

namespace {
Json windState() {
    return Json{{"projName", "강남 물류센터"}, {"sido", "경기도"}, {"B", 42.5}, {"roof", "gable"}, {"_judge", "ok"}, {"note", "a\x7f b 😀"}};
}
}  // namespace

TEST(StateDoc, BuildSplitsCommonFromModuleData) {
    Json doc = buildDoc("wind", "1.1.0", windState(), "2026-12-13T01:02:03", "1.4.2");
    EXPECT_EQ(doc["schema"], "calc-state");
    EXPECT_EQ(doc["schemaVersion"], 1);
    EXPECT_EQ(doc["savedAt"].get<std::string>().size(), 19u);
    EXPECT_EQ(doc["suite"]["version"], "1.4.2");
    EXPECT_EQ(doc["common"], (Json{{"projName", "강남 물류센터"}, {"sido", "경기도"}, {"B", 42.5}}));
    EXPECT_EQ(doc["modules"]["wind"]["version"], "1.1.0");
    EXPECT_EQ(doc["modules"]["wind"]["data"], (Json{{"roof", "gable"}, {"_judge", "ok"}, {"note", "a\x7f b 😀"}}));
    EXPECT_EQ(dataOf(windState()), (Json{{"roof", "gable"}, {"note", "a\x7f b 😀"}}));
}

// The line goes into MGT files that editors open in the Korean legacy code page: pure ASCII, and it
// reads back to the same Korean name and inputs.
TEST(StateDoc, StateLineIsAsciiAndRoundTrips) {
    Json doc = buildDoc("wind", "1.1.0", windState(), "2026-12-13T01:02:03", "1.4.2");
    std::string line = stateLine(doc);
    EXPECT_EQ(line.rfind("; CALC-STATE {", 0), 0u);
    for (char c : line) ASSERT_TRUE(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) << line;
    EXPECT_NE(line.find("\\uac15"), std::string::npos);  // 강, lower-case hex
    EXPECT_NE(line.find("\\u007f"), std::string::npos);
    std::string mgt = "*UNIT\r\n   KN, M, KJ, C\r\n" + line + "\r\n*ENDDATA\r\n";
    Parsed p = parseStateText(mgt);
    ASSERT_EQ(p.kind, Parsed::Kind::Ok);
    EXPECT_EQ(p.doc, doc);
    Json flat = flatFromDoc(p.doc, "wind");
    EXPECT_EQ(flat["projName"], "강남 물류센터");
    EXPECT_EQ(flat["B"], 42.5);
    EXPECT_EQ(flat["_judge"], "ok");
}

TEST(StateDoc, ReadsFilesLinesAndOlderMarkersAndRefusesTheRest) {
    const Json obj = {{"a", 1}};
    struct Case {
        const char* name;
        std::string text;
        Parsed::Kind kind;
    };
    const Case cases[] = {
        {"json file", "  \n{\"a\":1}", Parsed::Kind::Ok},
        {"json with BOM", "\xEF\xBB\xBF{\"a\":1}", Parsed::Kind::Ok},
        {"current marker", "*X\n; CALC-STATE {\"a\":1}\n", Parsed::Kind::Ok},
        {"older marker", "*X\n;VARLOCK-STATE   {\"a\":1}   \n", Parsed::Kind::Ok},
        {"oldest marker", ";  HOLTE-STATE {\"a\":1}", Parsed::Kind::Ok},
        {"empty", "", Parsed::Kind::NotOurs},
        {"plain text", "hello world", Parsed::Kind::NotOurs},
        {"json array", "[1,2]", Parsed::Kind::NotOurs},
        {"marker without object", "; CALC-STATE nothing here\n{\"a\":1}", Parsed::Kind::Unreadable},
        {"line cut off", "; CALC-STATE {\"a\":1,\"b\":{\"c\":2}\n", Parsed::Kind::Unreadable},
        {"syntax error", "{\"a\":}", Parsed::Kind::Unreadable},
        {"not utf-8", "{\"a\":\"\xB0\xA1\"}", Parsed::Kind::Unreadable},
        {"number overflow", "{\"a\":1e99999}", Parsed::Kind::Unreadable},  // threw past the reader once
        {"number overflow in a line", "; CALC-STATE {\"a\":-3e13933}", Parsed::Kind::Unreadable},
    };
    for (const auto& c : cases) {
        Parsed p = parseStateText(c.text);
        EXPECT_EQ(p.kind, c.kind) << c.name;
        if (c.kind == Parsed::Kind::Ok) EXPECT_EQ(p.doc, obj) << c.name;
        if (c.kind == Parsed::Kind::Unreadable) EXPECT_FALSE(p.message.empty()) << c.name;
    }
    EXPECT_EQ(parseStateText("{\"a\":\"\xB0\xA1\"}").message, "UTF-8 텍스트가 아닙니다.");
}

// A file saved by another module brings only its common values; a legacy flat state passes as it is.
TEST(StateDoc, FlattensForTheActiveModule) {
    Json doc = buildDoc("wind", "1.1.0", windState(), "2026-12-13T01:02:03", "1.4.2");
    EXPECT_EQ(flatFromDoc(doc, "foot"), (Json{{"projName", "강남 물류센터"}, {"sido", "경기도"}, {"B", 42.5}}));
    Json legacy = {{"B", 3}, {"roof", "flat"}};
    EXPECT_EQ(flatFromDoc(legacy, "wind"), legacy);
}

TEST(StateDoc, FileNames) {
    const std::pair<std::string, std::string> names[] = {
        {"강남 물류센터", "강남_물류센터"},
        {"a/b\\c:d*e?f\"g<h>i|j", "abcdefghij"},
        {"  two   spaces\t", "_two_spaces_"},
        {std::string(100, 'x'), std::string(80, 'x')},
        {std::string(30, ' ') + "가", "_가"},
    };
    for (const auto& [in, want] : names) EXPECT_EQ(safeName(in), want) << in;
    // 80 characters, not 80 bytes: a long Korean name is not cut inside a character.
    std::string korean;
    for (int i = 0; i < 90; ++i) korean += "가";
    EXPECT_EQ(safeName(korean).size(), 80u * 3u);
    // A broken UTF-8 lead byte must not carry a forbidden character through (found by fuzzing).
    EXPECT_EQ(safeName("a\xED\"b/c"), "a\xED" "bc");
    EXPECT_EQ(fileBase("", "기초", "20261213"), "KESTO_기초_20261213");
    EXPECT_EQ(fileBase("", "", "20261213"), "KESTO_20261213");
    EXPECT_EQ(fileBase("물류센터", "기초", "20261213"), "물류센터");
}

// Project files: a wrong type anywhere refuses the whole file, so nothing half-applies.
TEST(StateDoc, ProjectFilesAreCheckedBeforeUse) {
    Json modules = {{"wind", {{"version", "1.1.0"}, {"data", {{"B", 3}}}}}};
    Json exp = buildProjectExport("물류센터", Json{{"projName", "다른 이름"}, {"fck@found", 30}}, modules, "2026-12-13T01:02:03", "1.4.2");
    ProjectFile pf = parseProjectFile(exp.dump(2));
    ASSERT_TRUE(pf.ok);
    EXPECT_EQ(pf.name, "물류센터");
    EXPECT_EQ(pf.common["fck@found"], 30);
    EXPECT_EQ(pf.modules, modules);

    // A module state file imports as a project carrying one module, named by its projName.
    Json doc = buildDoc("wind", "1.1.0", windState(), "2026-12-13T01:02:03", "1.4.2");
    pf = parseProjectFile(doc.dump());
    ASSERT_TRUE(pf.ok);
    EXPECT_EQ(pf.name, "강남 물류센터");
    EXPECT_TRUE(pf.modules.contains("wind"));

    const char* bad[] = {
        "", "[]", "{\"name\":\"x\"}", "{\"common\":[1]}", "{\"common\":{\"a\":[1]}}",
        "{\"common\":{},\"modules\":{\"wind\":3}}", "{\"common\":{},\"modules\":{\"wind\":{\"data\":[1]}}}",
        "{\"common\":{},\"modules\":{\"wind\":{\"version\":1,\"data\":{}}}}", "{\"common\":{}",
    };
    for (const char* b : bad) EXPECT_FALSE(parseProjectFile(b).ok) << b;
}

TEST(StateDoc, Utf8Validation) {
    EXPECT_TRUE(validUtf8("plain 한글 😀"));
    const char* bad[] = {"\xB0\xA1", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"};
    for (const char* b : bad) EXPECT_FALSE(validUtf8(b)) << b;
}

// A hostile file of nothing but brackets once crashed the program while it copied and wrote the
// document back; every reader now refuses it before anything is kept.
TEST(StateDoc, DeepNestingIsRefusedByEveryReader) {
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    const std::string atLimit = std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']');
    const std::string docs[] = {
        "{\"a\":" + deep + "}",
        "*UNIT\n; CALC-STATE {\"a\":" + deep + "}\n",
        "{\"a\":" + std::string(50000, '['),  // never closed
    };
    for (const auto& text : docs) {
        Parsed p = parseStateText(text);
        EXPECT_EQ(p.kind, Parsed::Kind::Unreadable);
        EXPECT_EQ(p.message, kJsonTooDeepMessage);
        EXPECT_TRUE(p.doc.is_null());
    }
    ProjectFile pf = parseProjectFile("{\"common\":{},\"modules\":{\"wind\":{\"data\":{\"x\":" + deep + "}}}}");
    EXPECT_FALSE(pf.ok);
    EXPECT_EQ(pf.error, kJsonTooDeepMessage);
    // Depth the program itself could write still reads.
    Parsed ok = parseStateText("{\"a\":" + atLimit + "}");
    ASSERT_EQ(ok.kind, Parsed::Kind::Ok);
    EXPECT_EQ(ok.doc["a"].dump(), atLimit);
}

// A module entry the module cannot take is refused with its name, never replaced by defaults.
TEST(StateDoc, ModuleEntriesThatAreNotObjectsAreRefused) {
    const std::string head = "{\"schema\":\"calc-state\",\"common\":{\"projName\":\"P\"},\"modules\":{\"wind\":";
    struct Case {
        std::string entry;
        const char* message;
    };
    const Case cases[] = {
        {"{\"version\":\"1.1.0\",\"data\":[1,2]}", "모듈 「wind」의 입력값(modules.wind.data)이 객체가 아닙니다."},
        {"{\"version\":\"1.1.0\",\"data\":\"B=3\"}", "모듈 「wind」의 입력값(modules.wind.data)이 객체가 아닙니다."},
        {"{\"version\":\"1.1.0\"}", "모듈 「wind」의 항목에 입력값(modules.wind.data)이 없습니다."},
        {"7", "모듈 「wind」의 항목(modules.wind)이 객체가 아닙니다."},
        {"{\"version\":1,\"data\":{}}", "모듈 「wind」의 버전(modules.wind.version)이 글이 아닙니다."},
    };
    for (const auto& c : cases) {
        for (const std::string& text : {head + c.entry + "}}", "; CALC-STATE " + head + c.entry + "}}"}) {
            Parsed p = parseStateText(text);
            EXPECT_EQ(p.kind, Parsed::Kind::Unreadable) << text;
            EXPECT_EQ(p.message, c.message) << text;
        }
        ProjectFile pf = parseProjectFile(head + c.entry + "}}");
        EXPECT_FALSE(pf.ok);
        EXPECT_EQ(pf.error, c.message);
    }
    // A legacy flat state has no module entries: a key named "modules" is just an input.
    EXPECT_EQ(parseStateText("{\"modules\":{\"wind\":3}}").kind, Parsed::Kind::Ok);
}

// Texts longer than any input box are cut on reading, counted, and never inside a character.
TEST(StateDoc, LongTextsAreCutOnReading) {
    std::string korean;
    for (size_t i = 0; i < kMaxTextChars + 5; ++i) korean += "가";
    Json doc = buildDoc("wind", "1.1.0", Json{{"projName", std::string(3'000'000, 'x')}, {"note", korean}, {"list", {"short", korean}}},
                        "2026-12-13T01:02:03", "1.4.2");
    Parsed p = parseStateText(doc.dump());
    ASSERT_EQ(p.kind, Parsed::Kind::Ok);
    EXPECT_EQ(p.shortened, 3u);
    EXPECT_EQ(p.doc["common"]["projName"], std::string(kMaxTextChars, 'x'));
    EXPECT_EQ(p.doc["modules"]["wind"]["data"]["note"].get<std::string>().size(), kMaxTextChars * 3);
    EXPECT_EQ(p.doc["modules"]["wind"]["data"]["list"][0], "short");
    EXPECT_EQ(parseStateText(buildDoc("wind", "1.1.0", Json{{"note", "짧은 글"}}, "x", "1.4.2").dump()).shortened, 0u);

    ProjectFile pf = parseProjectFile(buildProjectExport("P", Json{{"site", korean}}, Json::object(), "x", "1.4.2").dump());
    ASSERT_TRUE(pf.ok);
    EXPECT_EQ(pf.shortened, 1u);
    EXPECT_TRUE(validUtf8(pf.common["site"].get<std::string>()));
    EXPECT_EQ(cutChars("가나다", 2), "가나");
    EXPECT_EQ(cutChars("ab", 5), "ab");
}
