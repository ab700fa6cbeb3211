// Runs the real program as a user would: JSON on standard input, JSON or a message back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/json.h"
#include "core/testsupport/testpaths.h"

namespace {

// The child's exit code, or -1 when it did not exit normally, and its captured output streams.
struct CliRun {
    int status = -1;
    std::string out, err;
};

// Writes the input to a per-process temporary directory and runs the built binary through the
// shell with stdin, stdout and stderr redirected to files. It then reads both files back and
// removes the directory. args is inserted unquoted, so several flags can be passed.
CliRun runEngine(const std::string& input, const std::string& args = "") {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kesto-steel-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "in.json", out = dir / "out.txt", err = dir / "err.txt";
    std::ofstream(in) << input;
    const std::string cmd = std::string("'") + kesto::testpaths::kesto() + "' engine steel " + args + " < '" + in.string() +
                            "' > '" + out.string() + "' 2> '" + err.string() + "'";
    CliRun r;
    const int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream f(p);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    r.out = slurp(out);
    r.err = slurp(err);
    fs::remove_all(dir);
    return r;
}

// A column named from the KS table with two cases. LC2 has P = 0, which the engine treats as
// tension.
const char* kMember = R"({
  "member": {"name": "C1", "kind": "column", "section": "H-400x200x8x13", "Lx": 6000, "Ly": 6000, "Lb": 6000,
             "cases": [{"name": "LC1", "end": "I", "P": 300000, "Mx": 50000000},
                       {"name": "LC2", "end": "J", "P": 0, "Mx": 90000000, "Vx": 40000}]},
  "opt": {"grade": "SM355"},
  "cons": {"target": 0.95, "depth": "free"}
})";

}  // namespace

// The whole path from standard input to the printed decision, and the check-only form.
TEST(SteelCli, MemberAndCheck) {
    const CliRun d = runEngine(kMember);
    ASSERT_EQ(d.status, 0) << d.err;
    const kesto::Json j = kesto::Json::parse(d.out);
    EXPECT_EQ(j["status"], "ok");
    EXPECT_EQ(j["decision"], "down");
    EXPECT_EQ(j["cur"]["cases"].size(), 2u);
    // P = 0 is not compression (that needs P > 0), so the tension interaction name is expected.
    EXPECT_EQ(j["cur"]["cases"][1]["items"][0]["name"], "휨-인장 상호작용");
    EXPECT_NEAR(j["cur"]["strengths"]["ax"]["phiPn"].get<double>(), 788961.566, 0.01);
    EXPECT_NEAR(j["cur"]["strengths"]["fx"]["phiMn"].get<double>(), 231626578.7, 1);
    EXPECT_LT(j["pick"]["row"]["W"].get<double>(), 66.0);

    // With --check the search fields are removed, and the current section must pass.
    const CliRun c = runEngine(kMember, "--check");
    ASSERT_EQ(c.status, 0) << c.err;
    const kesto::Json k = kesto::Json::parse(c.out);
    EXPECT_FALSE(k.contains("pick"));
    EXPECT_TRUE(k["cur"]["ok"].get<bool>());

    // A section given by its plates, and several members in one run.
    const CliRun m = runEngine(R"({"members": [
        {"kind": "beam", "section": {"H": 500, "B": 200, "tw": 10, "tf": 16, "r1": 20}, "Lb": 3000,
         "cases": [{"Mx": 200000000}]},
        {"kind": "brace", "section": "H-200x200x8x12", "cases": [{"P": -100000}]}]})",
                               "--check");
    // A plate-defined beam and a brace with negative P, which is tension, checked together in one
    // members run.
    ASSERT_EQ(m.status, 0) << m.err;
    const kesto::Json mj = kesto::Json::parse(m.out);
    ASSERT_EQ(mj["members"].size(), 2u);
    EXPECT_EQ(mj["members"][1]["cur"]["cases"][0]["items"][0]["name"], "휨-인장 상호작용");
}

// Unreadable input: exit 1 with a Korean message; incomplete input: exit 2 with the warnings.
TEST(SteelCli, BadInput) {
    // Each row gives an input, the expected exit code and a fragment expected on stderr.
    struct Row {
        const char* input;
        int status;
        const char* message;
    };
    // The exit-1 rows fail while reading. The last two pass reading but fail member()'s
    // validation: an unknown grade, and tf so large that H − 2·tf ≤ 0. The empty fragment in the
    // first row always matches.
    const Row rows[] = {
        {"", 1, ""},
        {"[1, 2]", 1, "JSON 객체"},
        {R"({"opt": {}})", 1, "'member'"},
        {R"({"member": {"section": "H-1x1x1x1", "cases": []}})", 1, "H형강 표에 없습니다"},
        {R"({"member": {"section": {"H": "400"}, "cases": []}})", 1, "member.section.H"},
        {R"({"member": {"section": "H-400x200x8x13", "cases": {}}})", 1, "member.cases"},
        {R"({"member": {"section": "H-400x200x8x13", "cases": [{"P": "x"}]}})", 1, "member.cases[0].P"},
        {R"({"member": {"section": "H-400x200x8x13", "cases": []}, "cons": {"nPre": 2.5}})", 1, "cons.nPre"},
        {R"({"member": {"section": "H-400x200x8x13", "cases": [{"P": 1}]}, "opt": {"grade": "S1"}})", 2, "grade"},
        {R"({"member": {"section": {"H": 400, "B": 200, "tw": 8, "tf": 300}, "cases": []}})", 2, "sec.tf"},
    };
    for (const auto& r : rows) {
        const CliRun c = runEngine(r.input);
        EXPECT_EQ(c.status, r.status) << r.input << "\n" << c.err;
        EXPECT_NE(c.err.find(r.message), std::string::npos) << r.input << "\n" << c.err;
        // Read failures must leave stdout empty. Validation failures still print a record whose
        // status is input.
        if (r.status == 1) EXPECT_TRUE(c.out.empty()) << r.input;
        if (r.status == 2) EXPECT_EQ(kesto::Json::parse(c.out)["status"], "input");
    }
}

// A misspelt member is named, not silently dropped: exit 2, status input, the path on stderr.
TEST(SteelCli, UnknownMembersAreNamed) {
    std::string in = kMember;
    // Replaces the 10 characters of "Lb": 6000, so Lb keeps its default and the unknown key
    // member.Lbb is reported.
    in.replace(in.find("\"Lb\": 6000"), 10, "\"Lbb\": 6000");
    const CliRun r = runEngine(in);
    EXPECT_EQ(r.status, 2) << r.err;
    const kesto::Json j = kesto::Json::parse(r.out);
    EXPECT_EQ(j["status"], "input");
    bool found = false;
    // The warning key is the full dotted path of the misspelt member.
    for (const auto& w : j["warnings"]) found = found || w["key"] == "member.Lbb";
    EXPECT_TRUE(found) << r.out;
    EXPECT_NE(r.err.find("member.Lbb: "), std::string::npos) << r.err;
}
