// Symbols in figure text: where the subscript lands, what is carried over, and SVG it must leave alone.
#include "core/report/model/svgsymbols.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace kesto::report;

namespace {

std::string svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">" + body + "</svg>";
}

}  // namespace

// The basic promise: base at the original place and size, subscript after it, lowered and smaller.
TEST(SvgSymbols, SubscriptBecomesItsOwnLoweredSmallerElement) {
    EXPECT_EQ(symSvg(svg("<text x=\"10\" y=\"20\" font-size=\"12\">fck</text>")),
              svg("<text x=\"10\" y=\"20\" font-size=\"12\" nosym=\"1\">f</text>"
                  "<text x=\"16.6\" y=\"23.6\" font-size=\"9.12\" nosym=\"1\">ck</text>"));
    // Text after a subscript goes back up to the baseline, past the subscript and the space.
    EXPECT_EQ(symSvg("<text x=\"0\" y=\"50\" font-size=\"10\">fck = 24 MPa</text>"),
              "<text x=\"0\" y=\"50\" font-size=\"10\" nosym=\"1\">f</text>"
              "<text x=\"5.5\" y=\"53\" font-size=\"7.6\" nosym=\"1\">ck</text>"
              "<text x=\"16.86\" y=\"50\" font-size=\"10\" nosym=\"1\">= 24 MPa</text>");
    // Hangul is estimated twice as wide as Latin: the subscript must not land on the last syllable.
    EXPECT_EQ(symSvg("<text x=\"0\" y=\"10\" font-size=\"10\">강도 fck</text>"),
              "<text x=\"0\" y=\"10\" font-size=\"10\" nosym=\"1\">강도 f</text>"
              "<text x=\"28.5\" y=\"13\" font-size=\"7.6\" nosym=\"1\">ck</text>");
}

// Centred and right-aligned labels: the row is placed by its estimated width, then set from the left.
TEST(SvgSymbols, AnchorsShiftTheRowStart) {
    struct Case {
        const char* anchorAttr;
        const char* expected;
    } cases[] = {
        {" text-anchor=\"middle\"",
         "<text x=\"93.07\" y=\"20\" font-size=\"10\" text-anchor=\"start\" nosym=\"1\">f</text>"
         "<text x=\"98.57\" y=\"23\" font-size=\"7.6\" text-anchor=\"start\" nosym=\"1\">ck</text>"},
        {" text-anchor=\"end\"",
         "<text x=\"86.14\" y=\"20\" font-size=\"10\" text-anchor=\"start\" nosym=\"1\">f</text>"
         "<text x=\"91.64\" y=\"23\" font-size=\"7.6\" text-anchor=\"start\" nosym=\"1\">ck</text>"},
        {" style=\"text-anchor: middle; font-size: 10px\"",
         "<text x=\"93.07\" y=\"20\" font-size=\"10\" text-anchor=\"start\" nosym=\"1\">f</text>"
         "<text x=\"98.57\" y=\"23\" font-size=\"7.6\" text-anchor=\"start\" nosym=\"1\">ck</text>"},
    };
    for (const Case& c : cases) {
        std::string in = std::string("<text x=\"100\" y=\"20\"") +
                         (std::string(c.anchorAttr).find("style") == std::string::npos ? " font-size=\"10\"" : "") +
                         c.anchorAttr + ">fck</text>";
        EXPECT_EQ(symSvg(in), c.expected) << in;
    }
    // Size and anchor set on a group reach the text inside it.
    EXPECT_EQ(symSvg("<g font-size=\"10\" text-anchor=\"middle\"><text x=\"100\" y=\"20\">fck</text></g>"),
              "<g font-size=\"10\" text-anchor=\"middle\">"
              "<text x=\"93.07\" y=\"20\" font-size=\"10\" text-anchor=\"start\" nosym=\"1\">f</text>"
              "<text x=\"98.57\" y=\"23\" font-size=\"7.6\" text-anchor=\"start\" nosym=\"1\">ck</text></g>");
}

// Colour, weight, class and transform must follow every piece, or a rotated axis label falls apart.
TEST(SvgSymbols, KeepsOtherAttributesOnEveryPiece) {
    std::string out = symSvg("<text id=\"t1\" x=\"0\" y=\"0\" font-size=\"10\" fill=\"#c00\" font-weight=\"bold\" "
                             "class=\"axis\" transform='rotate(-90)' style=\"font-size:10; opacity:0.5\">Mu</text>");
    EXPECT_EQ(out,
              "<text x=\"0\" y=\"0\" id=\"t1\" fill=\"#c00\" font-weight=\"bold\" class=\"axis\" "
              "transform='rotate(-90)' style=\"opacity:0.5\" font-size=\"10\" nosym=\"1\">M</text>"
              "<text x=\"5.5\" y=\"3\" fill=\"#c00\" font-weight=\"bold\" class=\"axis\" transform='rotate(-90)' "
              "style=\"opacity:0.5\" font-size=\"7.6\" nosym=\"1\">u</text>");
}

// Everything here must come back byte for byte.
TEST(SvgSymbols, LeavesAloneWhatItMustNotOrCannotSet) {
    const char* cases[] = {
        "<text x=\"10\" y=\"20\" font-size=\"12\">Depth by Story</text>",       // no symbol
        "<text x=\"10\" y=\"20\" font-size=\"12\">설계 하중 &amp; 풍하중</text>",  // no symbol, entities as written
        "<text x=\"10\" y=\"20\" font-size=\"12\"><tspan>fck</tspan></text>",   // child element
        "<text x=\"10\" y=\"20\" font-size=\"12\">fck<tspan dy=\"3\">x</tspan></text>",
        "<text x=\"10\" y=\"20\" font-size=\"12\" nosym=\"\">fck</text>",       // opted out
        "<text x=\"10\" y=\"20\" font-size=\"12\" class=\"label nosym\">fck</text>",
        "<g class=\"nosym\"><text x=\"10\" y=\"20\" font-size=\"12\">fck</text></g>",
        "<text x=\"10 20 30\" y=\"20\" font-size=\"12\">fck</text>",           // per-glyph positions
        "<text x=\"10\" y=\"20\" dy=\"4\" font-size=\"12\">fck</text>",
        "<text x=\"10%\" y=\"20\" font-size=\"12\">fck</text>",
        "<text x=\"10\" y=\"20\" font-size=\"1.2em\">fck</text>",              // size not in px
        "<text x=\"10\" y=\"20\">fck</text>",                                   // size unknown
        "<text x=\"10\" y=\"20\" font-size=\"12\">fck &nbsp;</text>",           // entity XML does not know
        "<text x=\"10\" y=\"20\" font-size=\"12\" text-anchor=\"bogus\">fck</text>",
        // Malformed input: whatever cannot be read is copied.
        "<text x=\"10\" y=\"20\" font-size=\"12\">fck",
        "<text x=\"10\" y=\"20\" font-size=\"12\">fck</text",
        "<text x=\"10 y=20 font-size=12>fck</text>",
        "<text x=10 y=20 font-size=12>fck</text>",
        "<text x=\"10\" y=\"20\" font-size=\"12\"/>fck</text>",
        "<text <text x=\"1\">fck</text>",
        "<!-- <text x=\"1\" font-size=\"9\">fck</text>",
        "<![CDATA[ <text x=\"1\" font-size=\"9\">fck</text> ]]>",
        "<", ">", "<<>>", "</>", "<>fck</>", "", "fck", "&lt;fck&gt;",
        "<text x=\"10\" y=\"20\" font-size=\"12\">\xff\xfe fck</text>",          // broken UTF-8
    };
    for (const char* c : cases) EXPECT_EQ(symSvg(c), c) << c;
}

// Markup characters in the text must stay escaped in every piece, or the figure stops parsing.
TEST(SvgSymbols, EntitiesStayEscaped) {
    EXPECT_EQ(symSvg("<text x=\"0\" y=\"10\" font-size=\"10\">Mu &lt; φMn &amp;&#x3e; 0</text>"),
              "<text x=\"0\" y=\"10\" font-size=\"10\" nosym=\"1\">M</text>"
              "<text x=\"5.5\" y=\"13\" font-size=\"7.6\" nosym=\"1\">u</text>"
              "<text x=\"12.68\" y=\"10\" font-size=\"10\" nosym=\"1\">&lt; φM</text>"
              "<text x=\"32.18\" y=\"13\" font-size=\"7.6\" nosym=\"1\">n</text>"
              "<text x=\"39.36\" y=\"10\" font-size=\"10\" nosym=\"1\">&amp;&gt; 0</text>");
}

// Screen, report and export may each pass the same figure through: a second pass must not lower
// a subscript that itself reads as a symbol ("dbx" leaves "bx").
TEST(SvgSymbols, SecondPassChangesNothing) {
    for (const char* in : {"<text x=\"0\" y=\"10\" font-size=\"10\">dbx = 3</text>",
                           "<g font-size=\"9\"><text x=\"5\" y=\"9\" text-anchor=\"end\">Mux, Vu</text></g>"}) {
        std::string once = symSvg(svg(in));
        EXPECT_NE(once, svg(in));
        EXPECT_EQ(symSvg(once), once);
    }
}

// Hostile input (deep nesting, stray end tags, unclosed quotes) must stay linear, never hang.
TEST(SvgSymbols, HostileInputStaysFast) {
    std::string deep, stray, quotes;
    for (int i = 0; i < 50000; ++i) deep += "<g font-size=\"10\">";
    for (int i = 0; i < 50000; ++i) deep += "<text>fck</text>";
    for (int i = 0; i < 50000; ++i) stray += "<g></x>";
    for (int i = 0; i < 50000; ++i) quotes += "<a b=\"<<'<";
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string* s : {&deep, &stray, &quotes}) EXPECT_FALSE(symSvg(*s).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(symSvg(stray), stray);
    EXPECT_EQ(symSvg(quotes), quotes);
}

// Figure text for a painter that draws it as text (a PDF keeps it searchable): what can be drawn at
// its written place is taken out with its look, inherited from groups; the rest stays in the drawing.
TEST(SvgText, TakesPlainTextAndLeavesWhatItCannotPlace) {
    const SvgSplit s = splitSvgText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\" font-family=\"X\">"
        "<rect x=\"0\" y=\"0\" width=\"100\" height=\"50\" fill=\"#fff\"/>"
        "<g fill=\"#1d4ed8\" font-size=\"11\" font-weight=\"bold\" text-anchor=\"middle\">"
        "<text x=\"50\" y=\"20\">풍하중  산정 &amp; Vo</text></g>"
        "<text x=\"3.5\" y=\"40\" font-size=\"9.12\" fill=\"#111\" nosym=\"1\">ck</text>"
        "<g transform=\"rotate(-90)\"><text x=\"0\" y=\"0\" font-size=\"10\">z (m)</text></g>"
        "<g transform=\"translate(200,10) scale(0.5)\"><g transform=\"translate(4)\">"
        "<text x=\"10\" y=\"20\" font-size=\"12\">side</text></g></g>"
        "<g transform=\"scale(1,2)\"><text x=\"0\" y=\"0\" font-size=\"10\">stretched</text></g>"
        "<text x=\"0\" y=\"0\" font-size=\"10\" style=\"opacity:0.5\">faded</text>"
        "<text x=\"0\" y=\"0\" font-size=\"1em\">relative</text>"
        "<text x=\"0\" y=\"0\" font-size=\"10\"><tspan>inner</tspan></text>"
        "<svg x=\"10\"><text x=\"0\" y=\"0\" font-size=\"10\">nested</text></svg>"
        "</svg>");
    ASSERT_EQ(s.texts.size(), 3u);
    const SvgText& a = s.texts[0];
    EXPECT_EQ(a.text, "풍하중 산정 & Vo");
    EXPECT_EQ(a.anchor, "middle");
    EXPECT_EQ(a.fill, "#1d4ed8");
    EXPECT_TRUE(a.bold);
    EXPECT_DOUBLE_EQ(a.size, 11);
    EXPECT_DOUBLE_EQ(a.x, 50);
    EXPECT_DOUBLE_EQ(a.y, 20);
    const SvgText& b = s.texts[1];
    EXPECT_EQ(b.text, "ck");
    EXPECT_EQ(b.anchor, "start");
    EXPECT_FALSE(b.bold);
    EXPECT_DOUBLE_EQ(b.size, 9.12);
    EXPECT_DOUBLE_EQ(b.x, 3.5);
    // Side-by-side figures are placed by translate and scale: folded into the run.
    const SvgText& c = s.texts[2];
    EXPECT_EQ(c.text, "side");
    EXPECT_DOUBLE_EQ(c.x, 200 + 0.5 * (4 + 10));
    EXPECT_DOUBLE_EQ(c.y, 10 + 0.5 * 20);
    EXPECT_DOUBLE_EQ(c.size, 6);
    EXPECT_EQ(s.svg.find("산정"), std::string::npos);
    EXPECT_EQ(s.svg.find(">ck<"), std::string::npos);
    for (const char* kept : {">z (m)<", ">stretched<", ">faded<", ">relative<", ">inner<", ">nested<", "<rect"})
        EXPECT_NE(s.svg.find(kept), std::string::npos) << kept;
}

// A figure typeset for display (subscripts as their own elements) gives up every piece of its text.
TEST(SvgText, TypesetFigureKeepsNoTextInTheDrawing) {
    const std::string fig =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"60\" viewBox=\"0 0 200 60\">"
        "<text x=\"10\" y=\"20\" font-size=\"12\" fill=\"#111\">Cpe = -0.50</text>"
        "<text x=\"190\" y=\"50\" font-size=\"10\" text-anchor=\"end\" fill=\"#71717a\">fck 24 MPa</text></svg>";
    const SvgSplit s = splitSvgText(symSvg(fig));
    EXPECT_EQ(s.svg.find("<text"), std::string::npos) << s.svg;
    std::string all;
    for (const SvgText& t : s.texts) all += t.text + "|";
    EXPECT_EQ(all, "C|pe|= -0.50|f|ck|24 MPa|");
    for (const SvgText& t : s.texts) EXPECT_EQ(t.anchor, "start") << "rows are set from their left end";
}
