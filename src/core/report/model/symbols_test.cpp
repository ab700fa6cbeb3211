// Symbol typesetting: where a token is a symbol, where it is part of a word, and rich text it must
// leave alone.
#include "core/report/model/symbols.h"

#include <gtest/gtest.h>
#include <set>

using namespace kesto::report;

// The list is transcribed by hand: a lost or doubled token silently stops typesetting it.
TEST(Symbols, TokenListIsCompleteAndDistinct) {
    const auto& t = symbolTokens();
    EXPECT_EQ(t.size(), 211u);
    std::set<std::string> distinct(t.begin(), t.end());
    EXPECT_EQ(distinct.size(), t.size());
}

// Each case guards one matching rule: boundaries, longest token first, English words, short pieces.
TEST(Symbols, MatchingRules) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"fck", "f<sub>ck</sub>"},
        {"0.17λs", "0.17λ<sub>s</sub>"},                  // a digit may precede a symbol
        {"16db 이상", "16d<sub>b</sub> 이상"},
        {"As,min = 300", "A<sub>s,min</sub> = 300"},     // longest token wins over "As"
        {"PR,W와 PR", "P<sub>R,W</sub>와 P<sub>R</sub>"},
        {"Cpe1·Cpe", "C<sub>pe1</sub>·C<sub>pe</sub>"},
        {"Depth by Story", "Depth by Story"},            // an English word between English words
        {"by Story", "b<sub>y</sub> Story"},             // at the start it is a symbol again
        {"fcks", "fcks"},                                // followed by a letter
        {"fck2", "fck2"},                                // followed by a digit
        {"xfck", "xfck"},                                // preceded by a letter
        {"a_fy", "a_fy"},                                // preceded by "_"
        {"f₁fy", "f₁fy"},                                // preceded by a subscript digit
        {"(φMn)", "(φM<sub>n</sub>)"},
        {"ρw, ρv", "ρ<sub>w</sub>, ρ<sub>v</sub>"},
        {"Mu<φMn & ok", "M<sub>u</sub>&lt;φM<sub>n</sub> &amp; ok"},  // escaped around symbols
        {"설계 하중", "설계 하중"},
    };
    for (const Case& c : cases) EXPECT_EQ(symText(c.in), c.out) << c.in;
}

// The visible characters stay the same, so comparisons of displayed text keep working.
TEST(Symbols, PiecesKeepTheText) {
    for (const char* in : {"Mux,c ≤ φMn (ℓn = 4.2 m)", "εcu=0.0033, β1·c", "plain"}) {
        std::string joined;
        for (const SymPiece& p : symPieces(in)) joined += p.text;
        EXPECT_EQ(joined, in);
    }
    auto p = symPieces("ℓn");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].text, "ℓ");
    EXPECT_TRUE(p[1].sub);
}

// Rich text: typed or already typeset parts are never touched, and a second pass changes nothing.
TEST(Symbols, RichTextLeavesExcludedPartsAlone) {
    EXPECT_EQ(symHtml("<b>fck</b> = 24"), "<b>f<sub>ck</sub></b> = 24");
    EXPECT_EQ(symHtml("<code>fck</code> <pre>fy</pre>"), "<code>fck</code> <pre>fy</pre>");
    EXPECT_EQ(symHtml("<input value=\"fck\"><textarea>fck</textarea>"), "<input value=\"fck\"><textarea>fck</textarea>");
    EXPECT_EQ(symHtml("<span class=\"nosym\">Mu <i>Vu</i></span> Vu"),
              "<span class=\"nosym\">Mu <i>Vu</i></span> V<sub>u</sub>");
    EXPECT_EQ(symHtml("a &lt; fy<br/>fck"), "a &lt; f<sub>y</sub><br/>f<sub>ck</sub>");
    const std::string once = symHtml("<td>As,req</td><td>Depth by Story</td>");
    EXPECT_EQ(symHtml(once), once);
}
