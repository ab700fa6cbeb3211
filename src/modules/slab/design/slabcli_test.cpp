// `kesto engine slab` run as a user runs it: the real program, JSON in, JSON out, exit status.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/json.h"
#include "core/testsupport/testpaths.h"

namespace {

// Outcome of one run of the program: exit status (or -1 when it did not exit normally), and the
// full text of standard output and standard error.
struct Run {
    int code = -1;
    std::string out, err;
    // Parses without throwing, so output that is not JSON gives a discarded value that the tests
    // check with is_discarded instead of aborting.
    kesto::Json json() const { return kesto::Json::parse(out, nullptr, false); }
};

// Reads a whole file as bytes; a file that cannot be opened yields an empty string rather than an
// error.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Feeds the input through a file rather than a pipe and captures both output streams in files, so
// the exit status, stdout and stderr can be checked separately.
Run runSlab(const std::string& input, const std::string& extraArgs = "") {
    // The process id and the test name make the scratch directory unique, so tests running in
    // parallel or one after another do not read each other's files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kesto_slab_cli_" + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in.json", std::ios::binary) << input;
    // Paths are single-quoted so that spaces in the temporary directory or program path survive
    // the shell; extraArgs is pasted unquoted to pass stray arguments.
    const std::string cmd = std::string("'") + kesto::testpaths::kesto() + "' engine slab" + extraArgs + " < '" +
                            (dir / "in.json").string() + "' > '" + (dir / "out").string() + "' 2> '" +
                            (dir / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    Run r;
    // A program killed by a signal gives -1, which matches none of the expected codes 0, 1 or 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    std::filesystem::remove_all(dir);
    return r;
}

// Square 4 m panel with all four edges continuous: m = 1, and caseOf gives case 2.
const char* kSquare = R"({"l1": 4, "l2": 4, "cont": {"L": [true, true], "S": [true, true]},
    "DL": 6, "LL": 3, "t": 180, "cover": 20, "fck": 24, "fy": 400, "bar": "D13"})";

}  // namespace

// A complete panel: exit 0 and the numbers of the engine on standard output.
TEST(SlabCli, DesignsAPanel) {
    const auto r = runSlab(kSquare);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = r.json();
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["status"], "ok");
    // Four continuous edges map to case 2; with m = 1 the first table row is used, giving 0.045 in
    // both directions.
    EXPECT_EQ(j["case"], 2);
    EXPECT_DOUBLE_EQ(j["coef"]["negA"].get<double>(), 0.045);
    EXPECT_DOUBLE_EQ(j["coef"]["negB"].get<double>(), 0.045);
    // No self weight appears here: 1.2·6 + 1.6·3 = 12 kN/m².
    EXPECT_NEAR(j["wu"].get<double>(), 1.2 * 6 + 1.6 * 3, 1e-12);
    // Edge moment = negA · wu · l1² = 0.045 · 12 · 16 = 8.64 kN·m.
    EXPECT_NEAR(j["A"]["edge"][0]["Mu"].get<double>(), 0.045 * 12.0 * 16, 1e-9);
    EXPECT_TRUE(r.err.empty()) << r.err;
}

// The other operations, and a long panel that is answered (exit 0) with the one-way status.
TEST(SlabCli, OneWayPolygonAndOneWayStatus) {
    // The spans 4.0 and 4.8 m differ by exactly 20 %, so the approximate method still applies; LL
    // 4 is within 3·DL.
    const auto one = runSlab(R"({"op": "designOneWay", "spans": [{"ln": 4.0, "DL": 6, "LL": 4},
        {"ln": 4.8, "DL": 6, "LL": 4}], "idx": 0, "ends": ["free", "column"],
        "t": 150, "cover": 20, "fck": 24, "fy": 400})");
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(one.json()["mom"]["method"], "approx");
    // wu = 1.2·6 + 1.6·4 = 13.6; the first span has a free outer end, so its positive moment is
    // wu·ln²/11.
    EXPECT_NEAR(one.json()["mom"]["pos"].get<double>(), 13.6 * 16 / 11, 1e-9);
    // A free outer end carries no negative moment.
    EXPECT_EQ(one.json()["mom"]["neg"][0].get<double>(), 0.0);

    // A right triangle with legs 4 and 3: its least width is the height to the 5 m side, 2·6/5 =
    // 2.4.
    const auto poly = runSlab(R"({"op": "spans", "points": [[0,0,0],[4,0,0],[0,3,0]]})");
    ASSERT_EQ(poly.code, 0) << poly.err;
    EXPECT_NEAR(poly.json()["Ls"].get<double>(), 2.4, 1e-9);

    // m = 2/5 = 0.4 is below 0.5, so the panel is sent to one-way design yet the run still
    // succeeds.
    const auto longPanel = runSlab(R"({"l1": 2, "l2": 5, "case": 1, "DL": 6, "LL": 3, "t": 180,
        "cover": 20, "fck": 24, "fy": 400})");
    ASSERT_EQ(longPanel.code, 0) << longPanel.err;
    EXPECT_EQ(longPanel.json()["status"], "oneWay");
    // m is reported even when the two-way design stops at the one-way status.
    EXPECT_DOUBLE_EQ(longPanel.json()["m"].get<double>(), 0.4);

    // The "exist" φ set is expected to give 1.0 for flexure and 0.8 for shear.
    const auto existing = runSlab(R"({"l1": 4, "l2": 5, "case": 2, "DL": 6, "LL": 3, "t": 180,
        "cover": 20, "fck": 24, "fy": 400, "phi": "exist"})");
    ASSERT_EQ(existing.code, 0) << existing.err;
    EXPECT_DOUBLE_EQ(existing.json()["phiF"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(existing.json()["phiV"].get<double>(), 0.8);
}

// A panel too thin for its moment is a complete answer that fails: exit 0, "ok" false and the
// reason, the sections still shown.
TEST(SlabCli, PanelThatCannotCarryItsMomentFails) {
    // A 60 mm slab under 200 kN/m² dead load: the quadratic in asReq has no real root, so every
    // section fails.
    const auto r = runSlab(R"({"l1": 6, "l2": 6, "case": 1, "DL": 200, "LL": 3, "t": 60, "cover": 20,
        "fck": 24, "fy": 400, "bar": "D13"})");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = r.json();
    EXPECT_EQ(j["ok"], false);
    EXPECT_EQ(j["status"], "ok");
    // Matches the kNoteOver text in slabdesign.cpp byte for byte; changing either breaks this
    // test.
    EXPECT_EQ(j["reason"], "단면이 모멘트를 못 받음 (두께를 키울 것)");
    EXPECT_EQ(j["A"]["pos"]["over"], true);
    // A failed section has no required area, so it reads as null in the output.
    EXPECT_TRUE(j["A"]["pos"]["AsReq"].is_null());
}

// Incomplete or wrong members: exit 2, a JSON result naming each member, the warnings on stderr.
TEST(SlabCli, IncompleteInputNamesTheMembers) {
    // Each row names the members that must each get a warning, both in the JSON "warnings" array
    // and as a "key: " line on stderr.
    struct Row {
        const char* what;
        const char* input;
        std::vector<std::string> keys;
    };
    const Row rows[] = {
        {"missing thickness and steel", R"({"l1": 4, "l2": 5, "case": 2, "DL": 6, "LL": 3, "cover": 20, "fck": 24})",
         {"t", "fy"}},
        {"text for a number", R"({"l1": "4", "l2": 5, "case": 2, "DL": 6, "LL": 3, "t": 180, "cover": 20, "fck": 24, "fy": 400})",
         {"l1"}},
        {"huge number", R"({"l1": 4, "l2": 5, "case": 2, "DL": 6, "LL": 3, "t": 1e300, "cover": 20, "fck": 24, "fy": 400})",
         {"t"}},
        {"case not whole", R"({"l1": 4, "l2": 5, "case": 2.5, "DL": 6, "LL": 3, "t": 180, "cover": 20, "fck": 24, "fy": 400})",
         {"case"}},
        {"bad edges", R"({"l1": 4, "l2": 5, "cont": {"L": [true]}, "DL": 6, "LL": 3, "t": 180, "cover": 20, "fck": 24, "fy": 400})",
         {"cont"}},
        {"wrong flag type", R"({"l1": 4, "l2": 5, "case": 2, "DL": 6, "LL": 3, "t": 180, "cover": 20, "fck": 24, "fy": 400, "wet": "yes"})",
         {"wet"}},
        {"unknown phi set", R"({"l1": 4, "l2": 5, "case": 2, "DL": 6, "LL": 3, "t": 180, "cover": 20, "fck": 24, "fy": 400, "phi": "old"})",
         {"phi"}},
        {"long span first", R"({"l1": 6, "l2": 5, "case": 2, "DL": 6, "LL": 3, "t": 180, "cover": 20, "fck": 24, "fy": 400})",
         {"l1"}},
        {"unknown op", R"({"op": "beam"})", {"op"}},
        // A misspelt optional member would otherwise drop the self weight without a word.
        {"misspelt member", R"({"l1": 4, "l2": 5, "case": 2, "DL": 6, "LL": 3, "t": 180, "cover": 20, "fck": 24, "fy": 400, "selfweight": true})",
         {"selfweight"}},
        {"unknown end", R"({"op": "designOneWay", "spans": [{"ln": 4, "DL": 6, "LL": 4}], "idx": 0, "ends": ["fixed", "free"], "t": 150, "cover": 20, "fck": 24, "fy": 400})",
         {"ends"}},
        {"no spans", R"({"op": "designOneWay", "idx": 0, "ends": ["free", "free"], "t": 150, "cover": 20, "fck": 24, "fy": 400})",
         {"spans"}},
        {"flat polygon", R"({"op": "spans", "points": [[0,0,0],[1,0,0],[2,0,0]]})", {"points"}},
        {"points not coordinates", R"({"op": "spans", "points": [[0,0,0],"a",[2,0,0]]})", {"points"}},
    };
    // Several members can be wrong at once; every listed key is checked, not only the first one.
    for (const auto& row : rows) {
        const auto r = runSlab(row.input);
        EXPECT_EQ(r.code, 2) << row.what << "\n" << r.err;
        const auto j = r.json();
        ASSERT_FALSE(j.is_discarded()) << row.what << "\n" << r.out;
        EXPECT_EQ(j["ok"], false) << row.what;
        for (const auto& key : row.keys) {
            bool found = false;
            // Any warning carrying that key counts; other extra warnings are allowed.
            for (const auto& w : j["warnings"]) found = found || w["key"] == key;
            EXPECT_TRUE(found) << row.what << ": no warning for " << key << "\n" << r.out;
            EXPECT_NE(r.err.find(key + ": "), std::string::npos) << row.what;
        }
    }
}

// Input that is not a JSON object, and stray arguments: exit 1 with a Korean line, nothing on stdout.
TEST(SlabCli, UnreadableInput) {
    // Every row must be refused before any design runs: exit 1, and nothing written to stdout.
    const struct {
        const char* what;
        std::string input, args;
    } rows[] = {
        {"empty", "", ""},
        {"not JSON", "l1=4 l2=5", ""},
        {"NaN literal", R"({"l1": NaN})", ""},
        {"array", "[1, 2]", ""},
        {"number past double", R"({"l1": 4, "t": 1e400})", ""},
        {"stray argument", kSquare, " --fast"},
    };
    for (const auto& row : rows) {
        const auto r = runSlab(row.input, row.args);
        EXPECT_EQ(r.code, 1) << row.what;
        EXPECT_TRUE(r.out.empty()) << row.what << ": " << r.out;
        EXPECT_FALSE(r.err.empty()) << row.what;
        // Korean text: Hangul syllables are three-byte UTF-8 sequences starting 0xEA … 0xED.
        EXPECT_NE(r.err.find_first_of("\xEA\xEB\xEC\xED"), std::string::npos) << row.what << ": " << r.err;
    }
}
