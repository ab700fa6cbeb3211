// `kesto engine beam` run as a user runs it: the real program, JSON on standard input.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/json.h"
#include "core/testsupport/testpaths.h"

namespace {

// rc stays −1 when the program did not exit normally.
struct CliRun {
    int rc = -1;
    std::string out;
    std::string err;
};

// A missing file yields an empty string rather than an error.
std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Input and output go through temporary files named with the process id. Every call reuses the
// same three files, so runs must be sequential. args is inserted unquoted, so --verify reaches the
// program as its own word.
CliRun runBeam(const std::string& input, const std::string& args = "") {
    const std::string base = ::testing::TempDir() + "beamcli_" + std::to_string(::getpid());
    {
        std::ofstream f(base + ".in");
        f << input;
    }
    const std::string cmd = std::string("'") + kesto::testpaths::kesto() + "' engine beam " + args + " < '" + base + ".in' > '" +
                            base + ".out' 2> '" + base + ".err'";
    CliRun r;
    int st = std::system(cmd.c_str());
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = slurp(base + ".out");
    r.err = slurp(base + ".err");
    return r;
}

// 300×600, fck 24, fy 400, cover 40, D10 stirrups, D22 only. The hand figures:
// 4-D22 at d 539.37: a = 1548.4·400/(0.85·24·300) = 101.20 mm, φMn = 0.85·619360·(539.37 − 50.60)
// = 257.315 kN·m; V 250 kN: Vc = √24/6·300·539.37 = 132.118 kN, s 150, φVn = 0.75·(132118 +
// 142.66·400·539.37/150) = 252.982 kN.
const char* kSection = R"({
  "beam": {"b": 300, "h": 600, "L": 6000,
           "zones": {"I": {"Mpos": 0, "Mneg": 150e6, "V": 250e3},
                     "M": {"Mpos": 200e6, "Mneg": 0, "V": 80e3},
                     "J": {"Mneg": 150e6, "V": -250e3}}},
  "opt": {"fck": 24, "fy": 400, "cover": 40, "tie": "D10", "legs": 2,
          "diaMin": "D22", "diaMax": "D22", "phi": "new"})";

// kSection leaves the outer object open; the tail must begin with a comma and add members, and
// this closes the object.
std::string withTail(const std::string& tail) { return std::string(kSection) + tail + "}"; }

}  // namespace

// Guards the whole path from JSON to the printed design with hand-checked capacities.
TEST(BeamCli, DesignPrintsHandCheckedCapacities) {
    CliRun r = runBeam(withTail(""));
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = kesto::Json::parse(r.out);
    EXPECT_EQ(j["status"], "ok");
    EXPECT_EQ(j["ok"], true);
    EXPECT_EQ(j["dia"], "D22");
    const auto& bot = j["zones"]["M"]["bot"];
    EXPECT_EQ(bot["bars"]["n"], 4);
    EXPECT_NEAR(bot["phiMn"].template get<double>(), 257315210.94, 0.05);
    EXPECT_NEAR(bot["d"].template get<double>(), 539.37, 1e-9);
    for (const char* z : {"I", "J"}) {
        const auto& st = j["zones"][z]["stirrup"];
        EXPECT_EQ(st["mode"], "stirrup") << z;
        EXPECT_EQ(st["s"], 150.0) << z;
        EXPECT_NEAR(st["phiVn"].template get<double>(), 252981.64, 0.05) << z;
    }
    // The end spacing follows the 150 mm shear design; the middle zone, whose shear is only 80 kN,
    // gets 250 mm.
    EXPECT_EQ(j["sEnd"], 150.0);
    EXPECT_EQ(j["sMid"], 250.0);
    EXPECT_EQ(j["worst"]["zone"], "I");
    // With no service block, no deflection is printed.
    EXPECT_FALSE(j.contains("deflection"));
}

// Guards --verify: the given bars, not a design, decide the result.
TEST(BeamCli, VerifyChecksTheGivenArrangement) {
    const std::string fix = R"(, "fix": {"dia": "D22", "sEnd": 150, "sMid": 250, "zones": {
        "I": {"top": {"n": 3}, "bot": {"n": 2}},
        "M": {"top": {"n": 2}, "bot": {"n": 4, "n1": 4, "n2": 0}},
        "J": {"top": {"n": 3}, "bot": {"n": 2}}}})";
    CliRun r = runBeam(withTail(fix), "--verify");
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = kesto::Json::parse(r.out);
    EXPECT_EQ(j["fixed"], true);
    EXPECT_EQ(j["ok"], true);
    EXPECT_NEAR(j["zones"]["M"]["bot"]["phiMn"].template get<double>(), 257315210.94, 0.05);
    EXPECT_NEAR(j["zones"]["J"]["stirrup"]["phiVn"].template get<double>(), 252981.64, 0.05);

    // Three bars in the middle (1161 mm²) fall short of 200 kN·m: a result, not an error.
    std::string less = fix;
    // The replaced text "n": 4, "n1": 4, "n2": 0 is 7 + 9 + 8 = 24 characters, so the bottom face
    // becomes just "n": 3.
    less.replace(less.find(R"("n": 4, "n1": 4, "n2": 0)"), 24, R"("n": 3)");
    CliRun s = runBeam(withTail(less), "--verify");
    // A failing check still exits 0; only ok and the ratio change.
    ASSERT_EQ(s.rc, 0) << s.err;
    auto k = kesto::Json::parse(s.out);
    EXPECT_EQ(k["ok"], false);
    EXPECT_EQ(k["worst"]["zone"], "M");
    EXPECT_GT(k["zones"]["M"]["bot"]["ratio"].template get<double>(), 1.0);
}

// Guards the optional service moments: the deflection of the designed bars is printed beside.
TEST(BeamCli, ServiceMomentsAddDeflection) {
    // Only the middle zone has service moments, 30 kN·m dead and 20 kN·m live, and the deflection
    // is printed beside the design.
    CliRun r = runBeam(withTail(R"(, "service": {"M": {"D": {"pos": 30e6}, "L": {"pos": 20e6}}})"));
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = kesto::Json::parse(r.out);
    ASSERT_TRUE(j.contains("deflection"));
    EXPECT_EQ(j["deflection"]["status"], "ok");
    EXPECT_GT(j["deflection"]["deltaL"].template get<double>(), 0.0);
    // With no opt.limit given, the printed limit key is damage.
    EXPECT_EQ(j["deflection"]["limit"]["key"], "damage");
}

// Guards unreadable input (exit 1, one Korean line naming the problem, nothing on stdout) and
// unusable values (exit 2, the result with its warnings).
TEST(BeamCli, BadInput) {
    struct Case {
        const char* what;
        std::string input;
        std::string args;
        int rc;
        std::string errHas;
    };
    // Cases with rc 1 fail while reading; the last two read cleanly but the engine marks them
    // status input, so they exit 2.
    const Case cases[] = {
        {"empty", "", "", 1, "비어"},
        {"broken", "{\"beam\": ", "", 1, "JSON"},
        {"array", "[1, 2]", "", 1, "JSON 객체"},
        {"no opt", R"({"beam": {"b": 300, "h": 600}})", "", 1, "'opt'"},
        {"no fck", R"({"beam": {"b": 300, "h": 600}, "opt": {"fy": 400, "cover": 40}})", "", 1, "'opt.fck'"},
        {"text b", R"({"beam": {"b": "300", "h": 600}, "opt": {"fck": 24, "fy": 400, "cover": 40}})", "", 1,
         "'beam.b'"},
        {"zone not object",
         R"({"beam": {"b": 300, "h": 600, "zones": {"M": 5}}, "opt": {"fck": 24, "fy": 400, "cover": 40}})", "", 1,
         "'beam.zones.M'"},
        {"legs fraction", R"({"beam": {"b": 300, "h": 600}, "opt": {"fck": 24, "fy": 400, "cover": 40, "legs": 2.5}})",
         "", 1, "'opt.legs'"},
        {"bad phi", R"({"beam": {"b": 300, "h": 600}, "opt": {"fck": 24, "fy": 400, "cover": 40, "phi": "old"}})", "",
         1, "'opt.phi'"},
        {"verify without fix", withTail(""), "--verify", 1, "'fix'"},
        {"unknown flag", withTail(""), "--fast", 1, "--fast"},
        {"negative width", R"({"beam": {"b": -300, "h": 600}, "opt": {"fck": 24, "fy": 400, "cover": 40}})", "", 2,
         "b: "},
        {"unknown stirrup", R"({"beam": {"b": 300, "h": 600}, "opt": {"fck": 24, "fy": 400, "cover": 40, "tie": "D11"}})",
         "", 2, "tie: "},
    };
    // A code-1 run must leave stdout empty; a code-2 run must print JSON with status input and at
    // least one warning.
    for (const auto& c : cases) {
        CliRun r = runBeam(c.input, c.args);
        EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.what << ": " << r.err;
        if (c.rc == 1) {
            EXPECT_TRUE(r.out.empty()) << c.what;
        } else {
            auto j = kesto::Json::parse(r.out);
            EXPECT_EQ(j["status"], "input") << c.what;
            EXPECT_FALSE(j["warnings"].empty()) << c.what;
        }
    }
}

// A misspelt member is named, not silently dropped: exit 2, status input, the path on stderr.
TEST(BeamCli, UnknownMembersAreNamed) {
    std::string in = kSection;
    // "L": 6000 is 9 characters, replaced with the misspelt member Lbb.
    in.replace(in.find("\"L\": 6000"), 9, "\"Lbb\": 6000");
    // Adds a misspelt top-level block opts and closes the object.
    const auto r = runBeam(in + ", \"opts\": {}}");
    EXPECT_EQ(r.rc, 2) << r.err;
    const auto j = kesto::Json::parse(r.out);
    EXPECT_EQ(j["status"], "input");
    EXPECT_EQ(j["ok"], false);
    // Warnings are keyed by path: beam.Lbb carries its prefix, while the top-level opts has none.
    for (const char* key : {"beam.Lbb", "opts"}) {
        bool found = false;
        for (const auto& w : j["warnings"]) found = found || w["key"] == key;
        EXPECT_TRUE(found) << key << "\n" << r.out;
        EXPECT_NE(r.err.find(std::string(key) + ": "), std::string::npos) << r.err;
    }
}
