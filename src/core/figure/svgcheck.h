#pragma once
// Structural checks of figure SVG, shared by the tests of every module that draws.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace kesto::figure::svgcheck {

// Well-formed SVG: one root, balanced tags, and every number in a geometry attribute finite.
inline void expectValidSvg(const std::string& s, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(s.rfind("<svg", 0), 0u);
    ASSERT_GE(s.size(), 6u);
    EXPECT_EQ(s.substr(s.size() - 6), "</svg>");
    std::vector<std::string> stack;
    static const std::regex tag(R"(<(/?)([a-zA-Z]+)([^>]*?)(/?)>)");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), tag); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        if (m[1] == "/") {
            ASSERT_FALSE(stack.empty()) << "closing " << m[2];
            EXPECT_EQ(stack.back(), m[2].str());
            stack.pop_back();
        } else if (m[4] != "/") {
            stack.push_back(m[2]);
        }
    }
    EXPECT_TRUE(stack.empty());
    static const std::regex attr(
        R"re(\s(x|y|x1|y1|x2|y2|cx|cy|r|rx|width|height|font-size|stroke-width|fill-opacity|points|viewBox)="([^"]*)")re");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), attr); it != std::sregex_iterator(); ++it) {
        std::string v = (*it)[2];
        for (char& c : v)
            if (c == ',') c = ' ';
        std::size_t i = 0;
        while (i < v.size()) {
            while (i < v.size() && v[i] == ' ') ++i;
            if (i >= v.size()) break;
            std::size_t used = 0;
            double d = 0;
            try {
                d = std::stod(v.substr(i), &used);
            } catch (...) {
                ADD_FAILURE() << (*it)[1] << "=\"" << (*it)[2] << "\"";
                break;
            }
            EXPECT_TRUE(std::isfinite(d)) << (*it)[1] << "=\"" << (*it)[2] << "\"";
            i += used;
        }
    }
    // Text must never show a raw non-finite number either.
    static const std::regex text(R"(>([^<]*)<)");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), text); it != std::sregex_iterator(); ++it) {
        std::string t = (*it)[1];
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(t.find("nan"), std::string::npos) << t;
        EXPECT_EQ(t.find("inf"), std::string::npos) << t;
    }
}

struct Arrow {
    double x1, y1, x2, y2;  // tail → tip (the shaft ends short of the tip, so use the head's tip)
};

// Arrows of a class: the shaft gives the tail, the first point of the head polygon the tip.
inline std::vector<Arrow> arrows(const std::string& s, const std::string& cls) {
    std::vector<Arrow> out;
    std::regex re("<g class=\"arr " + cls +
                  R"re("><line x1="([-\d.]+)" y1="([-\d.]+)"[^>]*/><polygon points="([-\d.]+),([-\d.]+))re");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return out;
}

}  // namespace kesto::figure::svgcheck
