#include "base/jsonlimits.h"

#include <gtest/gtest.h>

#include <string>

using namespace kesto;

namespace {
std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}
}  // namespace

TEST(JsonLimits, DepthIsCountedOutsideStringsOnly) {
    struct Case {
        std::string text;
        bool ok;
    };
    std::string siblings = "[";
    for (int i = 0; i < 1000; ++i) siblings += nested(kMaxJsonDepth - 1) + ",";
    siblings += "[]]";
    const Case cases[] = {
        {nested(kMaxJsonDepth), true},
        {nested(kMaxJsonDepth + 1), false},
        {nested(kMaxJsonDepth + 1, '{', '}'), false},
        // Closing brackets bring the depth back: many siblings are fine.
        {siblings, true},
        // Brackets inside strings, escaped quotes included, are text.
        {"[\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"]", true},
        {"{\"a\\\\\":" + nested(kMaxJsonDepth + 1) + "}", false},  // an escaped backslash ends nothing
        // Unbalanced and broken text is still judged by what it opens.
        {std::string(50000, '['), false},
        {std::string(70, ']'), true},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonDepthOk(c.text), c.ok) << c.text.substr(0, 80);
}

TEST(JsonLimits, ParseRefusesDeepTextBeforeBuildingIt) {
    EXPECT_TRUE(parseOutsideJson(std::string(50000, '[') + std::string(50000, ']')).is_discarded());
    EXPECT_TRUE(parseOutsideJson("{\"a\": }").is_discarded());
    Json j = parseOutsideJson("{\"b\": " + nested(kMaxJsonDepth - 1) + "}");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["b"].dump(), nested(kMaxJsonDepth - 1));
}
