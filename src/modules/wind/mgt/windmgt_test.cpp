/*
 * Tests the wind module's MGT export: the text generator and its helpers (prefix cleaning, number
 * formatting, file names), then the building, free-roof and open-structure exports, and the
 * window's instruction steps. Small helpers split the exported text into lines, reduce it to its
 * keyword layout, read the *FLOADTYPE values back and find the CHECK lines, so each test can
 * compare the text against sums worked out by hand. Building tests run the real engine through
 * WindEngine::calc, while free-roof and open results are built by hand. Every export takes an
 * ExportContext from context(), whose version and date appear in the first header line.
 */
#include "modules/wind/mgt/windmgt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace kesto::wind {
namespace {

// Splits on LF with getline: a trailing LF adds no empty last element, but blank lines inside the
// text stay as empty strings, which layout() relies on to mark block gaps.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Keyword lines and blank lines in order: the block layout without the data.
std::string layout(const std::string& text) {
    // Each blank line adds "| " and each keyword line adds its first word and a blank, so "*UNIT
    // ; Unit System", a blank and "*STLDCASE ..." give "*UNIT | *STLDCASE "; data and comment
    // lines add nothing.
    std::string out;
    for (const auto& l : lines(text)) {
        if (l.empty()) out += "| ";
        else if (l[0] == '*') out += l.substr(0, l.find(' ')) + " ";
    }
    return out;
}

// Guards the prefix rule: blanks, commas and non-ASCII would break the program's names.
TEST(WindMgtBlocks, PrefixIsCleanedAndCut) {
    // Each pair is input and expected result: the blank and comma dropped, the Hangul dropped,
    // twelve letters cut to ten, "!" dropped while "_" and "-" stay, and an empty input staying
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        {"A B,1", "AB1"}, {"가나WX", "WX"}, {"abcdefghijkl", "abcdefghij"}, {"x_y-z!", "x_y-z"}, {"", ""}};
    for (const auto& [in, want] : cases) EXPECT_EQ(cleanPrefix(in), want) << in;
}

// Guards the number rule and the zero rule: the program refuses a zero FLOAD, also one that only
// becomes zero by rounding.
TEST(WindMgtBlocks, ValuesAndZeroEntries) {
    // -0.0001 rounds to zero at three decimals and is written "0", not "-0"; NaN also gives "0";
    // 2.0 loses its decimals and 12.3456789 rounds up to 12.346.
    const std::pair<double, const char*> fmt[] = {{0.5, "0.5"},      {-1.23456, "-1.235"}, {2.0, "2"},
                                                  {-0.0001, "0"},    {0.0, "0"},           {std::nan(""), "0"},
                                                  {12.3456789, "12.346"}};
    for (const auto& [v, want] : fmt) EXPECT_EQ(mgtValue(v), want) << v;

    // Only *UNIT and *FLOADTYPE are written with "ftype", so the searches below see type lines
    // without case lines in between.
    MgtOptions o;
    o.blocks = "ftype";
    // LEFT keeps one entry that survives rounding (WX- = -0.5); 0.0004, NaN and 1e-12 all come out
    // as zero and are dropped from its data line. Every ROOF_DN value rounds to zero, so that
    // whole type must disappear.
    const TypeValues vals{{"LEFT", {{"WX+", 0.0004}, {"WX-", -0.5}, {"WY+", std::nan("")}, {"WY-", 1e-12}}},
                          {"ROOF_DN", {{"WX+", 0.0}, {"WX-", 0.0002}}}};
    o.descs = {{"ROOF_DN", "never shown"}};
    const std::string text = MGT::generate(vals, o);
    // The type line is "   LEFT, " with an empty description, directly followed by a data line
    // holding only the nonzero case.
    EXPECT_NE(text.find("   LEFT, \n   WX-, -0.5, NO\n"), std::string::npos) << text;
    // A type with nothing to carry is left out, comment included.
    EXPECT_EQ(text.find("ROOF"), std::string::npos) << text;
    // The comment text for ROOF_DN comes from descs and must vanish together with its type.
    EXPECT_EQ(text.find("never shown"), std::string::npos);
}

// The whole text of a small export, written out by hand: padding, comments, type names with the
// default "_" rule, description sanitising, the ninth case on its own line.
TEST(WindMgtBlocks, ExactTextWithPrefixAndWrap) {
    // Nine cases make the ninth spill onto a second data line: the expected text puts at most
    // eight case, value, flag triples on one line.
    MgtOptions o;
    o.cases = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};
    // The prefix becomes "AB1" and is put in front of every case and type name in all blocks.
    o.prefix = cleanPrefix("A B,1");
    // The comma, CR, LF and double blank collapse into single blanks in the comment line for
    // AB1C1; only cases with a description get such a line.
    o.caseDescs = {{"C1", "first, with comma\r\nand  break"}};
    o.names = {{"LEFT", "LEFT"}};
    o.descs = {{"LEFT", "Wind -X wall"}};
    // ROOF_DN's description is 100 'd's followed by a multi-byte character: the non-ASCII bytes
    // are dropped and the field cut to 80 characters. ROOF_DN has no entry in names, so its
    // written name comes from the key with "_" turned into "-", giving AB1ROOF-DN.
    o.fdescs = {{"LEFT", "Wall, LEFT"}, {"ROOF_DN", std::string(100, 'd') + "\xea\xb0\x80"}};
    TypeValues vals{{"LEFT", {}}, {"ROOF_DN", {{"C2", -0.25}}}};
    // LEFT carries 1 in every case, while ROOF_DN carries only -0.25 in C2, so its data line has a
    // single triple.
    for (const auto& c : o.cases) vals[0].second[c] = 1;
    // "AB1C1" already has five characters, so the *STLDCASE lines get no padding here, unlike the
    // short default names tested below; *WINDDIRCT-LC writes one group line per case.
    const std::string want =
        "*UNIT    ; Unit System\n"
        "; FORCE, LENGTH, HEAT, TEMPER\n"
        "   KN   , M, KCAL, C\n"
        "\n"
        "*STLDCASE    ; Static Load Cases\n"
        "; LCNAME, LCTYPE, DESC\n"
        "; AB1C1: first with comma and break (KDS 41 12 00:2022)\n"
        "   AB1C1, W , \n   AB1C2, W , \n   AB1C3, W , \n   AB1C4, W , \n   AB1C5, W , \n"
        "   AB1C6, W , \n   AB1C7, W , \n   AB1C8, W , \n   AB1C9, W , \n"
        "\n"
        "*FLOADTYPE    ; Define Floor Load Type\n"
        "; NAME, DESC                                           ; 1st line\n"
        "; LCNAME1, FLOAD1, bSBU1, ..., LCNAME8, FLOAD8, bSBU8  ; 2nd line\n"
        "; AB1LEFT: Wind -X wall\n"
        "   AB1LEFT, Wall LEFT\n"
        "   AB1C1, 1, NO, AB1C2, 1, NO, AB1C3, 1, NO, AB1C4, 1, NO, AB1C5, 1, NO, AB1C6, 1, NO, AB1C7, 1, NO, "
        "AB1C8, 1, NO\n"
        "   AB1C9, 1, NO\n"
        "   AB1ROOF-DN, " + std::string(80, 'd') + "\n"
        "   AB1C2, -0.25, NO\n"
        "\n"
        "*WINDDIRCT-LC    ; Load cases for Wind Direction (auto-combination groups: Along = each wind case, no "
        "across/torsion)\n"
        "; TYPE, WIND_DIRECT\n"
        "; AUTO, BUILDINGTYPE, LC_ALONG, LC_ACROSS, LC_TORSION, FACTOR_GD, FACTOR_K   ; one group per line\n"
        "    0, 0\n"
        "   NO, 0, AB1C1, None, None, 2.2, 0.8\n   NO, 0, AB1C2, None, None, 2.2, 0.8\n"
        "   NO, 0, AB1C3, None, None, 2.2, 0.8\n   NO, 0, AB1C4, None, None, 2.2, 0.8\n"
        "   NO, 0, AB1C5, None, None, 2.2, 0.8\n   NO, 0, AB1C6, None, None, 2.2, 0.8\n"
        "   NO, 0, AB1C7, None, None, 2.2, 0.8\n   NO, 0, AB1C8, None, None, 2.2, 0.8\n"
        "   NO, 0, AB1C9, None, None, 2.2, 0.8\n";
    // Compared as one string, so any change of spacing, order or line ending fails this test.
    EXPECT_EQ(MGT::generate(vals, o), want);
}

// Guards the block choice: which blocks each option writes and where the blank lines fall.
TEST(WindMgtBlocks, BlockOrderPerOption) {
    // One row per option pair: the blocks value, the windDir flag and the layout() string
    // expected.
    struct Row {
        const char* blocks;
        bool windDir;
        const char* want;
    };
    // *UNIT is always written; "ftype" drops *WINDDIRCT-LC even with windDir on, windDir off drops
    // it for every choice, and an unknown value behaves like "both".
    const Row rows[] = {
        {"both", true, "*UNIT | *STLDCASE | *FLOADTYPE | *WINDDIRCT-LC "},
        {"case", true, "*UNIT | *STLDCASE | *WINDDIRCT-LC "},
        {"ftype", true, "*UNIT | *FLOADTYPE "},
        {"both", false, "*UNIT | *STLDCASE | *FLOADTYPE "},
        {"case", false, "*UNIT | *STLDCASE "},
        {"nonsense", true, "*UNIT | *STLDCASE | *FLOADTYPE | *WINDDIRCT-LC "},
    };
    // One nonzero value is enough to keep the type, so *FLOADTYPE shows in the layout whenever it
    // is chosen.
    const TypeValues vals{{"FRONT", {{"WX+", 0.5}}}};
    for (const auto& r : rows) {
        MgtOptions o;
        o.blocks = r.blocks;
        o.windDir = r.windDir;
        const std::string text = MGT::generate(vals, o);
        EXPECT_EQ(layout(text), r.want) << r.blocks << " " << r.windDir;
        // Every choice ends in LF, as the declaration of generate promises.
        EXPECT_EQ(text.back(), '\n');
        // The default short names are padded to five characters.
        if (text.find("*STLDCASE") != std::string::npos) {
            // Without a prefix the case "WX+" is written "WX+  ", two blanks bringing it to five
            // characters.
            EXPECT_NE(text.find("\n   WX+  , W , \n"), std::string::npos);
        }
    }
}

// The .mgtx head is fixed text ending in a blank line. In file names blanks become "_"; a Hangul
// base or an empty one falls back to "KESTO_" plus the date; the characters file systems refuse
// are removed; 90 characters are cut to 80; "_LC" or "_FLT" follows "_wind", with nothing for
// "both".
TEST(WindMgtBlocks, MgtxHeadAndFileNames) {
    EXPECT_EQ(mgtxHead(),
              ";  MIDAS GEN NX Text(MGTX) File.\n*VERSION\n   9.7.5\n*PRODUCT-SOLVER-TYPE\n   NX-FES\n"
              "*UNIT ; FORCE, LENGTH, HEAT, TEMPER\n   KN   , M, KCAL, C\n\n");
    struct Row {
        std::string base, blocks, ext, want;
    };
    const Row rows[] = {
        {"My Proj", "case", ".mgt", "My_Proj_wind_LC.mgt"},
        {"현장 A", "both", ".mgtx", "KESTO_20261215_wind.mgtx"},
        {"", "ftype", ".mgt", "KESTO_20261215_wind_FLT.mgt"},
        {"a:b*c?\"d<e>f|g\\h/i", "both", ".mgt", "abcdefghi_wind.mgt"},
        {std::string(90, 'p'), "both", ".mgt", std::string(80, 'p') + "_wind.mgt"},
    };
    for (const auto& r : rows) EXPECT_EQ(exportFileName(r.base, "20261215", r.blocks, r.ext), r.want) << r.base;
}

// ---------------------------------------------------------------------------------------------
// Building export

WindInput building(const std::string& roof, double B, double D, double z, double rise) {
    // A closed building with the given roof, plan B × D and eave height z; a flat roof always gets
    // rise 0 whatever is passed, and l follows D while b is fixed at 5.
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = B;
    in.D = D;
    in.zEave = z;
    in.roofType = roof;
    in.rise = roof == "flat" ? 0 : rise;
    in.l = D;
    in.b = 5;
    return in;
}

ExportContext context(const std::string& project = "Plant 2") {
    // The state document is a two-key object; the tests check where the state line sits between
    // header and blocks, not what it holds.
    return ExportContext{"1.4", "2026-12-15", project, Json{{"schema", "calc-state"}, {"module", "wind"}}};
}

std::vector<std::string> withPrefix(const char* prefix, std::vector<std::string> names) {
    // Works on the copy taken by value and prepends the prefix to each name.
    for (auto& n : names) n = prefix + n;
    return names;
}

// Type name → case → value, read back from the *FLOADTYPE block of the text.
std::map<std::string, std::map<std::string, double>> floadTypes(const std::string& text) {
    // A line starting with "*" switches reading on only for *FLOADTYPE, so other blocks are
    // skipped. Inside it, blank and comment lines are skipped; a line of two fields is a type line
    // and opens an entry, even one that stays empty; any other line is read as case, value, flag
    // triples for the last type seen. Fields are trimmed of leading blanks.
    std::map<std::string, std::map<std::string, double>> out;
    bool in = false;
    std::string type;
    for (const auto& l : lines(text)) {
        if (l.rfind("*", 0) == 0) {
            in = l.rfind("*FLOADTYPE", 0) == 0;
            continue;
        }
        if (!in || l.empty() || l[0] == ';') continue;
        std::vector<std::string> f;
        std::stringstream ss(l);
        for (std::string x; std::getline(ss, x, ',');) f.push_back(x.substr(x.find_first_not_of(' ')));
        if (f.size() == 2) {
            type = f[0];
            out[type];
        } else {
            // The bound i + 2 < f.size() takes whole triples only; the value field is parsed with
            // std::stod and the flag ignored.
            for (size_t i = 0; i + 2 < f.size(); i += 3) out[type][f[i]] = std::stod(f[i + 1]);
        }
    }
    return out;
}

// Rebuilds a building CHECK line from sums: each signed with one decimal, "-0.0" shown as "+0.0",
// the name padded to 7 and Fx, Fy padded to 8. For example ("WX+", 12.34, -0.04, 5) gives ";   WX+
// Fx +12.3    Fy +0.0     Fz +5.0".
std::string checkLine(const std::string& name, double fx, double fy, double fz) {
    const auto s = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%+.1f", v);
        std::string t = b;
        return t == "-0.0" ? std::string("+0.0") : t;
    };
    char buf[128];
    std::snprintf(buf, sizeof buf, ";   %-7s Fx %-8s Fy %-8s Fz %s", name.c_str(), s(fx).c_str(), s(fy).c_str(),
                  s(fz).c_str());
    return buf;
}

// Whole-line match only, so a line with extra trailing blanks does not count.
bool has(const std::vector<std::string>& ls, const std::string& l) {
    return std::find(ls.begin(), ls.end(), l) != ls.end();
}

// The CHECK line of a case matches sums worked out by hand, within the last written decimal, and
// is laid out as the header prescribes.
void expectCheck(const std::vector<std::string>& ls, const std::string& name, double fx, double fy, double fz) {
    // Takes the first line starting with ";   name " that has an Fx field, reads the three sums
    // after the name and allows 0.051 each, just over half a unit of the one written decimal. The
    // line is then rebuilt from the read values to pin its padding and signs.
    for (const auto& l : ls) {
        if (l.rfind(";   " + name + " ", 0) != 0 || l.find(" Fx ") == std::string::npos) continue;
        double gx = 0, gy = 0, gz = 0;
        ASSERT_EQ(std::sscanf(l.c_str() + 4 + name.size(), " Fx %lf Fy %lf Fz %lf", &gx, &gy, &gz), 3) << l;
        EXPECT_NEAR(gx, fx, 0.051) << l;
        EXPECT_NEAR(gy, fy, 0.051) << l;
        EXPECT_NEAR(gz, fz, 0.051) << l;
        EXPECT_EQ(l, checkLine(name, gx, gy, gz));
        return;
    }
    // Reached only when no line matched, so a missing CHECK line fails instead of passing
    // silently.
    ADD_FAILURE() << "no CHECK line for " << name;
}

// A steep gable cannot be exported with four cases: the two roof halves differ per case.
TEST(WindMgtBuilding, SteepGableAlwaysEightCasesWithHalves) {
    // The ridge sits at D/2 = 6, so θ = atan(2.5 / 6) ≈ 22.6°.
    const WindResult r = WindEngine::calc(building("gable", 20, 12, 8, 2.5));  // θ ≈ 22.6°
    ASSERT_TRUE(r.ok());
    // Both settings of cpiSep must end in the same forced eight-case form.
    for (bool cpiSep : {false, true}) {
        const BuildingMgt m = buildingExport(r, Json{{"cpiSep", cpiSep}, {"prefix", "A B,1"}}, context());
        ASSERT_TRUE(m.ok());
        EXPECT_TRUE(m.cpiSepForced && m.separate && m.split && m.sloped);
        // Each direction gets a P and an N case; m.cases holds them without the prefix, while the
        // text below has "AB1" in front.
        EXPECT_EQ(m.cases, (std::vector<std::string>{"WX+P", "WX+N", "WX-P", "WX-N", "WY+P", "WY+N", "WY-P", "WY-N"}));
        const auto ls = lines(m.text);
        for (const auto& c : withPrefix("AB1", m.cases)) EXPECT_TRUE(has(ls, "   " + c + ", W , ")) << c;
        // The roof is written as two halves only: neither RW_DN nor a single RW type may appear.
        EXPECT_TRUE(has(ls, "   AB1RW_1, Roof half 1 (X 0 to D/2) : Dir Local Z : Proj No"));
        EXPECT_TRUE(has(ls, "   AB1RW_2, Roof half 2 (X D/2 to D) : Dir Local Z : Proj No"));
        EXPECT_EQ(m.text.find("AB1RW_DN"), std::string::npos);
        EXPECT_EQ(m.text.find("AB1RW,"), std::string::npos);
        EXPECT_NE(m.text.find("RW_1/RW_2 carry both (windward/leeward faces differ per case), no RW_DN."),
                  std::string::npos);
        // Six types: the four walls and the two roof halves.
        EXPECT_EQ(floadTypes(m.text).size(), 6u);
        // The half boundary is written at D/2 = 6.00 with two decimals, and only half 1 carries
        // the ridge-beam note.
        EXPECT_TRUE(has(ls, ";   AB1RW_1  | roof half 1, X 0 to 6.00 (ridge line needs a beam) | Local Z  | No"));
        EXPECT_TRUE(has(ls, ";   AB1RW_2  | roof half 2, X 6.00 to 12.00                       | Local Z  | No"));
        // The assignment table keeps its columns whatever the longest face text: every row, header
        // included, has its bars at the same places.
        std::vector<std::size_t> bars;
        // A table row is the header or a row naming a Global or Local direction; its first two bar
        // positions are packed into a·1000 + b so one comparison checks both.
        for (const auto& l : ls)
            if (l.rfind(";   type", 0) == 0 || l.find("| Global") != std::string::npos || l.find("| Local") != std::string::npos) {
                const auto a = l.find('|'), b = l.find('|', a + 1);
                bars.push_back(a * 1000 + b);
            }
        // Seven rows: the header, four walls and two halves.
        ASSERT_EQ(bars.size(), 7u);
        EXPECT_TRUE(std::all_of(bars.begin(), bars.end(), [&](std::size_t v) { return v == bars.front(); }));
        // The geometry line gives θ to one decimal; the area line below works out as 12·8 +
        // 12·2.5/2 = 111, 20·8 = 160 and 20·12 / cos 22.6° ≈ 260.
        EXPECT_TRUE(has(ls, "; ---- GEOMETRY  B 20 m along Y | D 12 m along X | eave z 8 m | ridge along Y at X=6 | "
                            "theta 22.6 deg"));
        // End walls D·z + D·h/2, eave walls B·z, roof B·D/cosθ.
        EXPECT_TRUE(has(ls, ";   end walls FRONT/REAR 111.0 m2 each | eave walls LEFT/RIGHT 160.0 m2 | roof 260.0 m2 "
                            "(true area)"));
        // Split roofs lose the 4 <-> 8 remark: there is no 4-case form to switch to.
        EXPECT_EQ(m.text.find("4 <-> 8"), std::string::npos);
        // Reaction sums from the written values, by hand: halves B·D/2 each, horizontal −(v1 − v2)·B·h.
        auto ft = floadTypes(m.text);
        // Values are read back from the text, so the expected sums use the same rounded numbers
        // the analysis program will sum.
        for (const auto& c : m.cases) {
            const std::string n = "AB1" + c;
            // Eave walls act on B·z = 160 m² each; the halves' horizontal part acts on B·h =
            // 20·2.5 = 50 m² with opposite signs because the halves slope opposite ways.
            const double fx = ft["AB1LEFT"][n] * 160 + ft["AB1RIGHT"][n] * 160 - (ft["AB1RW_1"][n] - ft["AB1RW_2"][n]) * 20 * 2.5;
            const double fy = ft["AB1FRONT"][n] * 111 + ft["AB1REAR"][n] * 111;
            // Each half covers the plan area B·D/2 = 20·12/2 = 120 m².
            const double fz = (ft["AB1RW_1"][n] + ft["AB1RW_2"][n]) * 120;
            expectCheck(ls, n, fx, fy, fz);
        }
    }
}

// A flat roof in envelope mode carries RW_DN only when some direction pushes the roof down.
TEST(WindMgtBuilding, FlatEnvelopeDownwardTypeOnlyWhenNeeded) {
    // One row per building: enclosure choice, eave height, whether RW_DN is expected and the exact
    // geometry line.
    struct Row {
        int enclosure;
        double z;
        bool wantDn;
        const char* geometry;
    };
    // Cpi +0.2/−0.4 on a tall block keeps every roof case lifting; Cpi 0/−0.4 on a low one lets the
    // negative set push the far zones down.
    const Row rows[] = {
        {1, 60, false, "; ---- GEOMETRY  B 30 m along Y | D 20 m along X | eave z 60 m | flat roof"},
        {4, 9, true, "; ---- GEOMETRY  B 30 m along Y | D 20 m along X | eave z 9 m | flat roof"},
    };
    for (const Row& row : rows) {
        WindInput in = building("flat", 30, 20, row.z, 0);
        // The enclosure choice is the only input differing besides height, and the comment above
        // ties it to the internal pressure set.
        in.enclosure = row.enclosure;
        const WindResult r = WindEngine::calc(in);
        ASSERT_TRUE(r.ok());
        // cpiSep false keeps the four-case envelope form, with no WZ- cases.
        const BuildingMgt m = buildingExport(r, Json{{"cpiSep", false}}, context());
        ASSERT_TRUE(m.ok());
        EXPECT_FALSE(m.separate);
        EXPECT_EQ(m.cases, (std::vector<std::string>{"WX+", "WX-", "WY+", "WY-"}));
        EXPECT_EQ(m.text.find("WZ-"), std::string::npos);
        const auto ls = lines(m.text);
        const auto ft = floadTypes(m.text);
        // anyDown is set when some case gives RW_DN a negative value; it must match the row and
        // the RW_DN table lines.
        bool anyDown = false;
        for (const auto& c : m.cases) {
            const auto it = ft.find("RW_DN");
            if (it != ft.end() && it->second.count(c)) anyDown = anyDown || it->second.at(c) < 0;
        }
        EXPECT_EQ(anyDown, row.wantDn) << row.enclosure;
        // The RW_DN table row and its note appear together, and only when a downward case exists.
        EXPECT_EQ(has(ls, ";   RW_DN    | roof - INSTEAD of RW (gravity check)  | Global Z | No"), row.wantDn);
        EXPECT_EQ(has(ls, ";   RW and RW_DN never together on one roof."), row.wantDn);
        EXPECT_TRUE(has(ls, ";   RW       | roof                                  | Global Z | No"));
        EXPECT_TRUE(has(ls, ";   RIGHT    | wall x = 20.00                        | Global X | No"));
        EXPECT_TRUE(has(ls, ";   REAR     | wall y = 30.00                        | Global Y | No"));
        EXPECT_TRUE(has(ls, row.geometry));
        auto f = ft;
        for (const auto& c : m.cases) {
            // Flat walls act on B·z = 30·z and D·z = 20·z; the roof RW acts in Fz on 30·20 = 600
            // m².
            const double fx = (f["LEFT"][c] + f["RIGHT"][c]) * 30 * row.z;
            const double fy = (f["FRONT"][c] + f["REAR"][c]) * 20 * row.z;
            expectCheck(ls, c, fx, fy, f["RW"][c] * 600);
        }
    }
}

// A mono roof: the high eave wall is larger and the roof pushes horizontally along the span.
TEST(WindMgtBuilding, MonoRoofAreasAndHorizontalReaction) {
    // θ = atan(1.5 / 10) ≈ 8.5°.
    WindInput in = building("mono", 16, 10, 6, 1.5);
    in.axisSwap = true;  // span along Y
    const WindResult r = WindEngine::calc(in);
    ASSERT_TRUE(r.ok());
    // cpiSep true gives the eight-case form; a mono roof is sloped but not split.
    const BuildingMgt m = buildingExport(r, Json{{"cpiSep", true}}, context());
    ASSERT_TRUE(m.ok());
    EXPECT_TRUE(m.sloped && m.separate && !m.split);
    const auto ls = lines(m.text);
    // With the axes swapped B runs along X and D along Y, so LEFT/RIGHT are the end walls and
    // FRONT/REAR the eave walls.
    EXPECT_TRUE(has(ls, "; ---- GEOMETRY  B 16 m along X | D 10 m along Y | eave z 6 m | mono-slope rising along Y "
                        "(low eave Y=0 -> high eave Y=10) | theta 8.5 deg"));
    // End walls 10·6 + 10·1.5/2 = 67.5; eave walls 16·6 = 96 and 16·7.5 = 120; roof 16·10 / cos
    // 8.5° ≈ 161.8.
    EXPECT_TRUE(has(ls, ";   end walls LEFT/RIGHT 67.5 m2 each | eave walls FRONT/REAR 96.0 / 120.0 m2 | roof 161.8 m2 "
                        "(true area)"));
    EXPECT_TRUE(has(ls, ";   Ridge runs the other way in Gen?  Switch \"B axis\" in KESTO - do not rename faces."));
    EXPECT_TRUE(has(ls, ";   RIGHT    | wall x = 16.00                        | Global X | No"));
    EXPECT_TRUE(has(ls, ";   RW       | roof                                  | Local Z  | No"));
    EXPECT_TRUE(has(ls, "   RW, Roof (P uplift / N downward) normal pressure : Dir Local Z : Proj No"));
    auto f = floadTypes(m.text);
    for (const auto& c : m.cases) {
        const double fx = (f["LEFT"][c] + f["RIGHT"][c]) * 67.5;
        // Fy adds the roof's horizontal part over B·rise = 16·1.5 = 24 m²; Fz takes the plan area
        // 16·10 = 160.
        const double fy = f["FRONT"][c] * 96 + f["REAR"][c] * 120 - f["RW"][c] * 16 * 1.5;
        expectCheck(ls, c, fx, fy, f["RW"][c] * 160);
    }
}

// Header order, the ASCII-only project line, the state line before the blocks, and the
// load-cases-only variant.
TEST(WindMgtBuilding, HeaderFrameAndLoadCasesOnly) {
    // A flat building read from the engine, used for the full header and for the load-cases-only
    // variant.
    const WindResult r = WindEngine::calc(building("flat", 30, 20, 9, 0));
    ASSERT_TRUE(r.ok());
    // A Hangul project name is kept out of the header; the project field points to the state line
    // instead.
    const BuildingMgt full = buildingExport(r, Json{{"cpiSep", true}, {"wlc", false}}, context("현장"));
    const auto ls = lines(full.text);
    ASSERT_GT(ls.size(), 5u);
    // The first five lines come in a fixed order: title with version and date, project line,
    // reopen hint, a lone ";", then the assignment section.
    EXPECT_EQ(ls[0], "; ==== KESTO WindLoad Ver 1.4 | KDS 41 12 00:2022 | 2026-12-15 ====");
    EXPECT_EQ(ls[1].rfind("; Project: (see state line) | Vo 30 m/s | Roughness C | H 9.00 m | qH ", 0), 0u) << ls[1];
    EXPECT_EQ(ls[2], "; Re-open this file with KESTO 'Load' to restore all inputs (state line below).");
    EXPECT_EQ(ls[3], ";");
    EXPECT_EQ(ls[4].rfind("; ---- HOW TO ASSIGN", 0), 0u);
    // Every line, state line included, must be printable ASCII even with a Hangul project.
    for (const auto& l : ls)
        for (unsigned char ch : l) ASSERT_TRUE(ch >= 0x20 && ch < 0x7f) << l;
    EXPECT_NE(full.text.find(" RW carries both, no RW_DN. No across-wind - option off.\n"), std::string::npos);
    // The state line follows the last header remark directly, and the blocks follow it after one
    // blank line.
    EXPECT_NE(full.text.find(" 4 <-> 8 cases keeps RW - only add/remove RW_DN.\n; CALC-STATE {"), std::string::npos);
    EXPECT_NE(full.text.find("}\n\n*UNIT    ; Unit System\n"), std::string::npos);

    // With "case" the assignment section is replaced by a load-cases-only notice at the same line
    // index 4.
    const BuildingMgt lc = buildingExport(r, Json{{"blocks", "case"}}, context());
    EXPECT_EQ(lines(lc.text)[4],
              "; ---- LOAD CASES ONLY - no floor load types in this file. Import the _FLT file next, or apply the "
              "pressures yourself.");
    EXPECT_EQ(lc.text.find("HOW TO ASSIGN"), std::string::npos);
    // Layout is taken from *UNIT on, so blank lines in the header do not count.
    EXPECT_EQ(layout(lc.text.substr(lc.text.find("*UNIT"))), "*UNIT | *STLDCASE | *WINDDIRCT-LC ");
}

// No export from a run that did not finish.
TEST(WindMgtBuilding, RefusesUnfinishedRun) {
    // A negative B makes the engine run fail.
    WindInput in = building("flat", -5, 20, 9, 0);
    const WindResult r = WindEngine::calc(in);
    ASSERT_FALSE(r.ok());
    // The export keeps the failure, writes no text and carries the fixed run-first warning as its
    // first warning.
    const BuildingMgt m = buildingExport(r, Json::object(), context());
    EXPECT_FALSE(m.ok());
    EXPECT_TRUE(m.text.empty());
    EXPECT_EQ(m.warnings.at(0).message, "해석(F5)을 먼저 실행하세요");
}

// ---------------------------------------------------------------------------------------------
// Free-roof export. The results are made by hand so that the expected values do not depend on the
// engine's tables.

FreeZone zone(const char* key, double from, double to, double Pga, double Pna) {
    // len is derived as to − from; Pga and Pna are the zone's two values as given.
    FreeZone z;
    z.key = key;
    z.from = from;
    z.to = to;
    z.len = to - from;
    z.Pga = Pga;
    z.Pna = Pna;
    return z;
}

// B 12 m across, D 8 m span, eave 4 m, rise 1 m; PR in N/m² (+ presses down).
WindResult freeRoof(const std::string& shape, bool axisSwap = false) {
    // halfSpan is the full D for mono and D/2 otherwise, so θ = atan(1/8) ≈ 7.1° for mono and
    // atan(1/4) ≈ 14.0° for gable and trough; H is 3.5 for a trough and 4.5 otherwise.
    WindResult r;
    r.roofType = "free";
    r.freeShape = shape;
    r.girderDir = "D";
    r.axisSwap = axisSwap;
    r.B = 12;
    r.D = 8;
    r.zEave = 4;
    r.rise = 1;
    r.halfSpan = shape == "mono" ? 8 : 4;
    r.theta = std::atan(1 / r.halfSpan) * 180 / 3.14159265358979323846;
    r.H = shape == "trough" ? 3.5 : 4.5;
    r.Vo = 30;
    r.R = "C";
    r.qH = 812.34;
    FreeRoof f;
    f.freeShape = shape;
    f.flow = "open";
    f.roofBeam.l = 8;
    f.roofBeam.b = 5;
    // The export turns these into kN/m² with uplift positive: −700 N/m² is written 0.7.
    f.beta0.ga.P = {-700, -1100};
    f.beta0.na.P = {-1500, 40};
    // Only mono gets its own β = 180 pairs; the other shapes reuse the β = 0 ones.
    f.beta180.ga.P = shape == "mono" ? Pair{900, 1450} : f.beta0.ga.P;
    f.beta180.na.P = shape == "mono" ? Pair{1600, 300} : f.beta0.na.P;
    // Zones of H = 4.5 m over B = 12 m.
    f.beta90 = {zone("≤H", 0, 4.5, -800, 800), zone("H~2H", 4.5, 9, -600, 520), zone(">2H", 9, 12, -300, 300)};
    r.free = f;
    return r;
}

// Half values by position: the + wind's windward half is half 1, the − wind's is half 2; the β = 90°
// cases carry the length-weighted mean on both halves and are the same for + and −.
TEST(WindMgtFree, HalfValuesFollowTheEntryEdge) {
    struct Row {
        const char* shape;
        bool swap;
        const char* t1;
        const char* t2;
        const char* s;
        const char* p;
    } rows[] = {{"mono", false, "RW_LO", "RW_HI", "X", "Y"},
                {"gable", false, "RW_1", "RW_2", "X", "Y"},
                {"trough", true, "RW_1", "RW_2", "Y", "X"}};
    for (const auto& row : rows) {
        const WindResult r = freeRoof(row.shape, row.swap);
        // The prefix "K 1" is cleaned to "K1" for every written name.
        const WindMgt m = freeExport(r, Json{{"prefix", "K 1"}}, context());
        ASSERT_TRUE(m.ok()) << row.shape;
        const std::string s = row.s, p = row.p;
        // The slope axis is X unless axisSwap, then Y; each direction has an A and a B case.
        EXPECT_EQ(m.cases, (std::vector<std::string>{"W" + s + "+A", "W" + s + "+B", "W" + s + "-A", "W" + s + "-B",
                                                     "W" + p + "+A", "W" + p + "+B", "W" + p + "-A", "W" + p + "-B"}));
        auto f = floadTypes(m.text);
        ASSERT_EQ(f.size(), 2u) << row.shape;
        auto& h1 = f[std::string("K1") + row.t1];
        auto& h2 = f[std::string("K1") + row.t2];
        const auto& b180 = r.free->beta180;
        // Wind +: half 1 takes P[0] and half 2 P[1], negated and divided by 1000, so −700 → 0.7,
        // −1100 → 1.1, −1500 → 1.5 and 40 → −0.04.
        EXPECT_DOUBLE_EQ(h1["K1W" + s + "+A"], 0.7);
        EXPECT_DOUBLE_EQ(h2["K1W" + s + "+A"], 1.1);
        EXPECT_DOUBLE_EQ(h1["K1W" + s + "+B"], 1.5);
        EXPECT_DOUBLE_EQ(h2["K1W" + s + "+B"], -0.04);
        // Wind −: the pair is read the other way round, half 1 from P[1] and half 2 from P[0],
        // since this wind enters at the opposite edge.
        EXPECT_DOUBLE_EQ(h1["K1W" + s + "-A"], -b180.ga.P[1] / 1000);
        EXPECT_DOUBLE_EQ(h2["K1W" + s + "-A"], -b180.ga.P[0] / 1000);
        EXPECT_DOUBLE_EQ(h1["K1W" + s + "-B"], -b180.na.P[1] / 1000);
        EXPECT_DOUBLE_EQ(h2["K1W" + s + "-B"], -b180.na.P[0] / 1000);
        // (800·4.5 + 600·4.5 + 300·3) / 12 = 0.6 uplift; state B −(800·4.5 + 520·4.5 + 300·3) / 12 = −0.57.
        for (auto* h : {&h1, &h2}) {
            EXPECT_DOUBLE_EQ((*h)["K1W" + p + "+A"], 0.6);
            EXPECT_DOUBLE_EQ((*h)["K1W" + p + "-A"], 0.6);
            EXPECT_DOUBLE_EQ((*h)["K1W" + p + "+B"], -0.57);
            EXPECT_DOUBLE_EQ((*h)["K1W" + p + "-B"], -0.57);
        }
        // zoneSep stays false when freeZoneSep is not given, and the first half's type name is
        // kept under the key T1.
        EXPECT_TRUE(m.split && m.sloped && !m.zoneSep);
        EXPECT_EQ(m.names.at("T1"), row.t1);
    }
}

// Bay bounds stop at B without a sliver, and a pitch outside (0, B) gives one bay.
TEST(WindMgtFree, BayBounds) {
    // 12 by 5 ends with a 2 m bay; 10 by 5 stops exactly at 10; a pitch 1e-7 short of 10 leaves no
    // sliver; 0, negative, NaN and pitches of B or more give one bay; a pitch just over 3 still
    // gives three bays with the last bound pinned to 9.
    const struct {
        double B, pitch;
        std::vector<double> want;
    } rows[] = {{12, 5, {0, 5, 10, 12}}, {10, 5, {0, 5, 10}},        {10, 10 - 1e-7, {0, 10}},
                {10, 0, {0, 10}},        {10, 12, {0, 10}},          {10, std::nan(""), {0, 10}},
                {10, -2, {0, 10}},       {9, 3.000000001, {0, 3.000000001, 6.000000002, 9}}};
    for (const auto& row : rows) EXPECT_EQ(bayBounds(row.B, row.pitch), row.want) << row.B << " " << row.pitch;
}

// The governing zone: largest magnitude among the zones overlapping by more than a touch, the first
// on ties, the last zone when none overlaps.
TEST(WindMgtFree, GoverningZoneChoice) {
    // Three 4 m zones with values −500, 700 and 500.
    const std::vector<FreeZone> z{zone("a", 0, 4, 0, 0), zone("b", 4, 8, 0, 0), zone("c", 8, 12, 0, 0)};
    const std::vector<double> P{-500, 700, 500};
    // [0, 5] overlaps a and b, and 700 wins by magnitude; [0, 4] only touches b, and an overlap of
    // 1e-7 counts as a touch, giving −500; [12, 14] and [−3, 0] overlap nothing and take the last
    // zone, 500.
    const struct {
        double from, to, want;
    } rows[] = {{0, 5, 700}, {0, 4, -500}, {0, 4 + 1e-7, -500}, {3, 4.5, 700}, {8, 12, 500}, {12, 14, 500},
                {-3, 0, 500}};
    for (const auto& row : rows) EXPECT_EQ(governingZoneValue(z, P, row.from, row.to), row.want) << row.from;
    const std::vector<double> tie{-600, 600, 100};
    // [2, 6] overlaps −600 and 600: equal magnitudes, so the first zone wins.
    EXPECT_EQ(governingZoneValue(z, tie, 2, 6), -600);
    // P shorter than the zone list: the expected result is 0.
    EXPECT_EQ(governingZoneValue(z, {1, 2}, 0, 12), 0) << "mismatched sizes must not read past the end";
}

// Bays along the frame lines: W{p}+ from the entry edge, W{p}− from the mirrored interval, the W{p}
// cases absent from the halves, and the frame pitch chosen by the girder direction.
TEST(WindMgtFree, ZoneSeparatedBays) {
    WindResult r = freeRoof("gable");
    // Girder direction "D": the bays follow the girder spacing b = 5, so B = 12 gives 0–5, 5–10
    // and 10–12.
    const WindMgt m = freeExport(r, Json{{"freeZoneSep", true}}, context());
    ASSERT_TRUE(m.zoneSep);
    auto f = floadTypes(m.text);
    ASSERT_EQ(f.size(), 5u);  // two halves and bays 0–5, 5–10, 10–12
    for (const char* t : {"RW_1", "RW_2"})
        for (const char* c : {"WY+A", "WY+B", "WY-A", "WY-B"}) EXPECT_EQ(f[t].count(c), 0u) << t << c;
    // Bay 1 (0–5): + sees zones ≤H and H~2H → 0.8 uplift (A) and −0.8 (B); − sees 7–12 → H~2H, >2H.
    EXPECT_DOUBLE_EQ(f["RW_B1"]["WY+A"], 0.8);
    EXPECT_DOUBLE_EQ(f["RW_B1"]["WY+B"], -0.8);
    EXPECT_DOUBLE_EQ(f["RW_B1"]["WY-A"], 0.6);
    EXPECT_DOUBLE_EQ(f["RW_B1"]["WY-B"], -0.52);
    // Bay 3 (10–12): + only in >2H; − sees 0–2 → ≤H.
    EXPECT_DOUBLE_EQ(f["RW_B3"]["WY+A"], 0.3);
    EXPECT_DOUBLE_EQ(f["RW_B3"]["WY-A"], 0.8);
    EXPECT_EQ(f["RW_B3"].count("WX+A"), 0u);
    EXPECT_NE(m.text.find("; RW_B2: Free roof net normal pressure (beta 90 bay 2 Y 5.0 to 10.0 m both halves "
                          "governing strip value) - Direction Local Z\n   RW_B2, Free roof beta90 bay 2 (Y 5.0-10.0 m) "
                          ": Local Z : Proj No\n"),
              std::string::npos)
        << m.text;
    EXPECT_NE(m.text.find("(girder spacing b 5 m) - no dummy beams."), std::string::npos);
    EXPECT_NE(m.text.find(" Split each bay at the ridge - one Floor Load polygon must lie in one plane."),
              std::string::npos);

    // A second export of the same result with only the girder direction changed.
    r.girderDir = "B";  // frames then follow the girder span l = 8: bays 0–8, 8–12
    const WindMgt l = freeExport(r, Json{{"freeZoneSep", true}}, context());
    // Two bays plus the two halves give four types.
    EXPECT_EQ(floadTypes(l.text).size(), 4u);
    EXPECT_NE(l.text.find("(girder span l 8 m)"), std::string::npos);
}

// The CHECK sums against an independent resultant: Fz = (v1 + v2)·B·D/2 on the plan area, and the
// horizontal part −tanθ·B·D/2 times the slope-signed sum (mono +,+; gable +,−; trough −,+); mono bays
// slope with the roof, gable bays carry none.
TEST(WindMgtFree, CheckSumsWithSlopeSigns) {
    // Shadows the file's checkLine: returns the first line starting with the case name, or an
    // empty string.
    const auto checkLine = [](const std::string& text, const std::string& c) {
        for (const auto& l : lines(text))
            if (l.rfind(";   " + c + " ", 0) == 0) return l;
        return std::string();
    };
    // Reads the number right after the tag, so " Fz " and " Fx " each give their own sum.
    const auto parse = [](const std::string& l, const char* tag) {
        return std::stod(l.substr(l.find(tag) + std::string(tag).size()));
    };
    const struct {
        const char* shape;
        double s1, s2;
        bool bays;
    } rows[] = {{"mono", 1, 1, false}, {"gable", 1, -1, false}, {"trough", -1, 1, false},
                {"mono", 1, 1, true},  {"gable", 1, -1, true}};
    for (const auto& row : rows) {
        const WindResult r = freeRoof(row.shape);
        const WindMgt m = freeExport(r, Json{{"freeZoneSep", row.bays}}, context());
        // t = tanθ and A = 12·8/2 = 48 m², the plan area of one half.
        const double t = std::tan(r.theta * 3.14159265358979323846 / 180), A = 12 * 8 / 2.0;
        for (size_t k = 0; k < m.cases.size(); ++k) {
            const std::string& c = m.cases[k];
            double fz = 0, fs = 0;
            // The program sums the values as written.
            const auto written = [&](size_t i) {
                auto it = m.vals[i].second.find(c);
                return it == m.vals[i].second.end() ? 0.0 : std::round(it->second * 1000) / 1000;
            };
            const double v1 = written(0), v2 = written(1);
            fz += (v1 + v2) * A;
            // Mono, case WX+A: v1 = 0.7, v2 = 1.1, t = 1/8, so fz = 1.8·48 = 86.4 and fs =
            // −1.8·48·0.125 = −10.8, the line shown in the mono header test.
            fs += -(row.s1 * v1 + row.s2 * v2) * A * t;
            for (size_t i = 2; i < m.vals.size(); ++i) {
                const double v = written(i);
                // Entries after the two halves are bay types, 5, 5 and 2 m wide along B, each
                // spanning D = 8 m.
                const double len = i + 1 < m.vals.size() ? 5 : 2;  // bays 5, 5, 2 m
                fz += v * len * 8;
                if (std::string(row.shape) == "mono") fs += -v * len * 8 * t;
            }
            const std::string l = checkLine(m.text, c);
            ASSERT_FALSE(l.empty()) << c;
            EXPECT_NEAR(parse(l, " Fz "), fz, 0.0501) << row.shape << " " << l;
            // The horizontal sum is read from Fx; none of these rows swaps the axes.
            EXPECT_NEAR(parse(l, " Fx "), fs, 0.0501) << row.shape << " " << l;
        }
    }
}

// The header around the blocks: exact lines, padding and decimals for a mono roof with its columns.
TEST(WindMgtFree, MonoHeaderAndMemberLines) {
    // A mono roof with one member row, to check the exact header and the member line.
    WindResult r = freeRoof("mono");
    Members mem;
    MemberLoad col;
    col.name = "기둥";
    // n = 6 appears as a count, and wX 1.2604 is written 1.26 in the member line.
    col.n = 6;
    col.wX = 1.2604;
    col.wY = 0.95;
    mem.rows.push_back(col);
    r.members = mem;
    const WindMgt m = freeExport(r, Json{{"prefix", "P"}}, context());
    const auto ls = lines(m.text);
    // One half's true area is 12·4 / cos 7.1° ≈ 48.4 m²; the CHECK line repeats the mono sums
    // worked out in the slope-sign test.
    const std::vector<std::string> head{
        "; ==== KESTO WindLoad Ver 1.4 | KDS 41 12 00:2022 | 2026-12-15 ====",
        "; Project: Plant 2 | Free roof (mono-slope) half-split 8 cases | Vo 30 m/s | Roughness C | H 4.50 m | qH "
        "812.3 N/m2",
        "; Re-open this file with KESTO 'Load' to restore all inputs (state line below).",
        ";",
        "; ---- HOW TO ASSIGN  (Gen > Load > Floor Loads)   ALL types: Direction = Local Z, Projection = No",
        ";   type     | roof area                                | true area",
        ";   PRW_LO   | low-eave half (X 0 to D/2)                | 48.4 m2",
        ";   PRW_HI   | high-eave half (X D/2 to D)               | 48.4 m2",
        ";   Value = net pressure NORMAL to the roof, + = uplift. Do NOT multiply by cos theta - Local Z lets Gen "
        "split vertical and horizontal.",
        ";   Split the roof at X = D/2 and put a beam element on the split line - Floor Load transfers only to "
        "boundary beams.",
        ";   Columns / bracing: NOT in this file - apply the kN/m of report section 08 as Beam Loads in Gen (WX+- "
        "along GX, WY+- along GY, same sign as the case name).",
        ";",
        "; ---- GEOMETRY  span X 8 m | width Y 12 m | eave z 4 at X=0 -> 5 at X=8 | theta 7.1 deg",
        ";   Compare with your Gen model before assigning.",
        ";",
        "; ---- CHECK  after assigning (roof only, no column loads), Gen Reaction Summation per case = these with the "
        "OPPOSITE sign (kN)",
        ";   PWX+A   Fz +86.4    Fx -10.8"};
    ASSERT_GT(ls.size(), head.size());
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(ls[i], head[i]) << i;
    EXPECT_NE(m.text.find(";   WX+- = wind along the slope axis X (beta 0/180), WY+- = wind along Y (beta 90). \"+\" "
                          "= wind blowing toward +axis. CN case A/B = both coefficient states of Table 5.7-6 - check "
                          "both.\n"),
              std::string::npos);
    EXPECT_NE(m.text.find("; PWX+A: wind toward +X (enters at the low eave (X = 0)) CN case A (KDS 41 12 00:2022)\n"),
              std::string::npos);
    EXPECT_NE(m.text.find("; PWY-A: wind toward -Y (beta 90 zones from Y = B) CN case A - roof same as +Y column "
                          "loads reversed (KDS"),
              std::string::npos);
    EXPECT_NE(m.text.find("; PRW_LO: Free roof low-eave half 0 <= X <= D/2 - net normal pressure PR (uplift +). Gen "
                          "Floor Load: Direction = Local Z Projection = No\n   PRW_LO, Free roof low-eave half (X 0 to "
                          "D/2) : Dir Local Z : Proj No\n"),
              std::string::npos);
    EXPECT_NE(m.text.find("}\n\n*UNIT    ; Unit System\n"), std::string::npos);
    // The member line keeps the Hangul name and "±" and stays out of the text, which must be
    // printable ASCII.
    EXPECT_EQ(m.memberLoads, std::vector<std::string>{"기둥 6개 WX± 1.26 kN/m · WY± 0.95 kN/m"});
    for (const auto& l : ls)
        for (unsigned char ch : l) ASSERT_TRUE(ch >= 0x20 && ch < 0x7f) << l;
}

// Gable and trough geometry lines; the load-cases-only header; no export from a building result.
TEST(WindMgtFree, GeometryVariantsAndRefusal) {
    // A gable in load-cases-only form: geometry still written, *FLOADTYPE left out.
    const WindMgt g = freeExport(freeRoof("gable"), Json{{"blocks", "case"}}, context());
    EXPECT_NE(g.text.find("\n; ---- GEOMETRY  span X 8 m | width Y 12 m | eaves z 4 at X=0 and 8 | ridge z 5 at X=4 "
                          "| theta 14.0 deg\n;\n"),
              std::string::npos)
        << g.text;
    EXPECT_NE(g.text.find("\n; ---- LOAD CASES ONLY"), std::string::npos);
    EXPECT_EQ(layout(g.text.substr(g.text.find("*UNIT"))), "*UNIT | *STLDCASE | *WINDDIRCT-LC ");
    // Trough with swapped axes: the valley lies at z = 4 − 1 = 3 at D/2 = 4 along Y.
    const WindMgt t = freeExport(freeRoof("trough", true), Json::object(), context());
    EXPECT_NE(t.text.find("| valley z 3 at Y=4 |"), std::string::npos);
    EXPECT_NE(t.text.find("The valley line needs a beam element"), std::string::npos);
    // With swapped axes the WY cases are the slope cases and the horizontal sum is labelled Fy.
    EXPECT_NE(t.text.find("   WY+A    Fz "), std::string::npos);
    EXPECT_NE(t.text.find(" Fy "), std::string::npos);

    // A result whose roofType is not "free" and that has no free data is refused.
    WindResult b = freeRoof("mono");
    b.roofType = "gable";
    b.free.reset();
    EXPECT_FALSE(freeExport(b, Json::object(), context()).ok());
    WindResult bad = freeRoof("mono");
    // Any non-ok status is refused with no text and the same run-first warning as the building
    // export.
    bad.status = Status::input;
    const WindMgt m = freeExport(bad, Json::object(), context());
    EXPECT_TRUE(m.text.empty());
    EXPECT_EQ(m.warnings.at(0).message, "해석(F5)을 먼저 실행하세요");
}

// ---------------------------------------------------------------------------------------------
// Open structures

// Load cases only, whatever the options say; member lines for members with a loaded length.
TEST(WindMgtOpen, LoadCasesOnlyAndMemberLines) {
    // An open flat structure built by hand; only the fields the header and member lines read are
    // set.
    WindResult r;
    r.open = true;
    r.roofType = "flat";
    r.Vo = 28;
    r.R = "B";
    r.H = 7;
    r.qH = 640.27;
    Members mem;
    MemberLoad col, purlin, beam;
    col.name = "기둥";
    col.n = 12;
    col.wX = 1.26;
    col.wY = 0.8;
    // The column has loaded lengths; the purlin has none and is left out of the member lines; the
    // beam has only Ly.
    col.Lx = col.Ly = 84;
    purlin.name = "중도리";
    purlin.wX = 0.3;
    beam.name = "보(2F)";
    beam.wX = 0.5;
    beam.Ly = 10;
    mem.rows = {col, purlin, beam};
    r.members = mem;
    // No options are passed: the open export has no prefix and no block choice.
    const WindMgt m = openExport(r, context());
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.prefix, "");
    // The open header adds the wind-factor line and has no assignment section; qH 640.27 is
    // written 640.3.
    const std::string want_head =
        "; ==== KESTO WindLoad Ver 1.4 | KDS 41 12 00:2022 | 2026-12-15 ====\n"
        "; Project: Plant 2 | Vo 28 m/s | Roughness B | H 7.00 m | qH 640.3 N/m2\n"
        "; Wind factor: strength level (500-yr Vo) - use 1.0W in combinations (5.1.3), x0.65 for ASD.\n"
        "; Re-open this file with KESTO 'Load' to restore all inputs (state line below).\n"
        "; CALC-STATE ";
    EXPECT_EQ(m.text.rfind(want_head, 0), 0u) << m.text;
    const std::string want_tail =
        "}\n\n*UNIT    ; Unit System\n"
        "; FORCE, LENGTH, HEAT, TEMPER\n"
        "   KN   , M, KCAL, C\n"
        "\n"
        "*STLDCASE    ; Static Load Cases\n"
        "; LCNAME, LCTYPE, DESC\n"
        "; WX+/- WY+/- : wind on open frame members (KDS 41 12 00:2022)\n"
        "   WX+  , W , \n   WX-  , W , \n   WY+  , W , \n   WY-  , W , \n"
        "\n"
        "*WINDDIRCT-LC    ; Load cases for Wind Direction (auto-combination groups: Along = each wind case, no "
        "across/torsion)\n"
        "; TYPE, WIND_DIRECT\n"
        "; AUTO, BUILDINGTYPE, LC_ALONG, LC_ACROSS, LC_TORSION, FACTOR_GD, FACTOR_K   ; one group per line\n"
        "    0, 0\n"
        "   NO, 0, WX+, None, None, 2.2, 0.8\n   NO, 0, WX-, None, None, 2.2, 0.8\n"
        "   NO, 0, WY+, None, None, 2.2, 0.8\n   NO, 0, WY-, None, None, 2.2, 0.8\n";
    ASSERT_GE(m.text.size(), want_tail.size());
    // The tail holds only *UNIT, *STLDCASE and *WINDDIRCT-LC, with one comment line covering all
    // four cases.
    EXPECT_EQ(m.text.substr(m.text.size() - want_tail.size()), want_tail);
    // The beam, with no count set, is written without one, and its unset wY appears as 0.
    EXPECT_EQ(m.memberLoads, (std::vector<std::string>{"기둥 12개 WX± 1.26 kN/m · WY± 0.8 kN/m",
                                                       "보(2F) WX± 0.5 kN/m · WY± 0 kN/m"}));
    // Each export refuses the other structure's result.
    EXPECT_FALSE(openExport(freeRoof("mono"), context()).ok());
    EXPECT_FALSE(freeExport(r, Json::object(), context()).ok());
}

// The window's instructions follow the block choice and the structure, so that they never disagree
// with the file.
TEST(WindMgtSteps, InstructionsAndFooterFollowTheFile) {
    // Structure and block choice alone decide the step titles and footer; a free roof gets
    // separate roof and column steps.
    const struct {
        const char* structure;
        const char* blocks;
        std::vector<std::string> titles;
        const char* footer;
    } rows[] = {
        {"building", "both", {"① MGT 붙여넣기", "② 모델링 적용", "하중조합"}, "파일 내용: 하중케이스 + 바닥하중 유형"},
        {"building", "ftype", {"① MGT 붙여넣기", "② 모델링 적용", "하중조합"}, "파일 내용: 바닥하중 유형만"},
        {"free", "case", {"① MGT 붙여넣기", "② 지붕 하중", "③ 기둥·가새", "하중조합"}, "파일 내용: 하중케이스만."},
        {"open", "case", {"① MGT 붙여넣기", "② 모델링 적용", "하중조합"}, "파일 내용: 하중케이스만."}};
    for (const auto& row : rows) {
        // A bare record: only structure, blocks and the free shape are set, so nothing else can
        // steer the steps.
        WindMgt m;
        m.structure = row.structure;
        m.blocks = row.blocks;
        m.freeShape = "mono";
        const auto steps = exportSteps(m);
        std::vector<std::string> titles;
        for (const auto& s : steps) titles.push_back(s.title);
        EXPECT_EQ(titles, row.titles) << row.structure << row.blocks;
        EXPECT_EQ(exportFooter(m).rfind(row.footer, 0), 0u) << row.structure << row.blocks;
        const bool ftype = std::string(row.blocks) == "ftype";
        // The first step mentions that notice only for "ftype", and the last step mentions "LC 정리"
        // only for buildings.
        EXPECT_EQ(steps[0].text.find("지정된 하중 이름이 존재하지 않습니다") != std::string::npos, ftype);
        EXPECT_EQ(steps.back().text.find("LC 정리") != std::string::npos, std::string(row.structure) == "building");
    }
}

}  // namespace
}  // namespace kesto::wind
