// Runs the real program as a user would: JSON on standard input, JSON or a message back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/json.h"
#include "core/testsupport/testpaths.h"

namespace {

// status holds the process exit code, or -1 when the shell did not exit normally.
struct CliRun {
    int status = -1;
    std::string out, err;
};

// Writes input to a temporary directory, runs the built program through the shell with stdin,
// stdout and stderr redirected to files there, reads both outputs back and removes the directory.
CliRun runEngine(const std::string& input, const std::string& args = "") {
    namespace fs = std::filesystem;
    // The directory name includes the process id, so test processes running at the same time do
    // not share files.
    const fs::path dir = fs::temp_directory_path() / ("kesto-column-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "in.json", out = dir / "out.txt", err = dir / "err.txt";
    std::ofstream(in) << input;
    const std::string cmd = std::string("'") + kesto::testpaths::kesto() + "' engine column " + args + " < '" + in.string() + "' > '" +
                            out.string() + "' 2> '" + err.string() + "'";
    CliRun r;
    const int rc = std::system(cmd.c_str());
    // An abnormal end, such as a signal, is reported as -1 and so fails every status expectation.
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

const char* kColumn = R"({
  "col": {"B": 500, "H": 500, "lu": 3500, "cases": [
    {"name": "LC1", "end": "I", "Pu": 2500000, "Mxx": 120000000, "Myy": 40000000},
    {"name": "LC1", "end": "J", "Pu": 2400000, "Mxx": -150000000, "Myy": 30000000},
    {"name": "LC2", "end": "I", "Pu": 1200000, "Mxx": 250000000, "Myy": -60000000},
    {"name": "LC2", "end": "J", "Pu": 1100000, "Mxx": -200000000, "Myy": 80000000}]},
  "opt": {"fck": 24, "fy": 400, "cover": 40},
  "lay": {"dia": "D22", "nB": 5, "nH": 5}
})";

// Guards the whole path from standard input to the printed design and check.
TEST(ColumnCli, DesignAndVerify) {
    // Default design mode: the first candidate that passes is expected, with its worst ratio at
    // most 1.
    const CliRun d = runEngine(kColumn);
    ASSERT_EQ(d.status, 0) << d.err;
    const kesto::Json j = kesto::Json::parse(d.out);
    EXPECT_EQ(j["status"], "ok");
    EXPECT_TRUE(j["ok"].get<bool>());
    EXPECT_TRUE(j["lay"].contains("dia"));
    EXPECT_GT(j["tried"].get<int>(), 0);
    EXPECT_LE(j["worst"]["ratio"].get<double>(), 1.0);
    EXPECT_EQ(j["cases"].size(), 4u);
    EXPECT_TRUE(j["slender"]["xx"]["short"].get<bool>());

    // The same document checked as given: 5 by 5 bars gives N = 2·(5+5) − 4 = 16.
    const CliRun v = runEngine(kColumn, "--verify");
    ASSERT_EQ(v.status, 0) << v.err;
    const kesto::Json k = kesto::Json::parse(v.out);
    EXPECT_EQ(k["lay"]["N"], 16);
    // lay names no tie, so the tie is chosen from the bar size.
    EXPECT_EQ(k["lay"]["tie"], "D10");
    EXPECT_FALSE(k["rhoNG"].get<bool>());
    // tried is written only by a design run; verify output leaves it out.
    EXPECT_FALSE(k.contains("tried"));
    // The spacing is the tie spacing rounded down to a multiple of 50.
    EXPECT_EQ(k["ties"]["s"], 350);
}

// Unreadable or incomplete input: a Korean message on standard error, exit 1, nothing printed.
TEST(ColumnCli, UnreadableInput) {
    struct Row {
        const char* input;
        const char* args;
        const char* says;
    };
    // Each row's says is a substring the message on standard error must contain.
    const Row rows[] = {
        {"", "", "비어"},
        {"{\"col\": ", "", "JSON"},
        {R"({"opt": {"fck": 24, "fy": 400, "cover": 40}})", "", "'col'"},
        {R"({"col": {"B": 500, "lu": 3000, "cases": []}, "opt": {"fck": 24, "fy": 400, "cover": 40}})", "", "'col.H'"},
        {R"({"col": {"B": 500, "H": 500, "lu": 3000, "cases": [{"name": "A", "end": "I", "Pu": "1"}]},
             "opt": {"fck": 24, "fy": 400, "cover": 40}})", "", "'col.cases[0].Pu'"},
        {R"({"col": {"B": 500, "H": 500, "lu": 3000, "cases": []}, "opt": {"fy": 400, "cover": 40}})", "", "'opt.fck'"},
        {R"({"col": {"B": 500, "H": 500, "lu": 3000, "cases": []}, "opt": {"fck": 24, "fy": 400, "cover": 40, "phi": "old"}})", "", "'opt.phi'"},
        {R"({"col": {"B": 500, "H": 500, "lu": 3000, "cases": []}, "opt": {"fck": 24, "fy": 400, "cover": 40}})", "--verify", "'lay'"},
        {kColumn, "--frobnicate", "알 수 없는 인수"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.says);
        const CliRun x = runEngine(r.input, r.args);
        EXPECT_EQ(x.status, 1);
        EXPECT_NE(x.err.find(r.says), std::string::npos) << x.err;
        // Exit 1 means input was rejected before any result existed, so nothing must reach
        // standard output.
        EXPECT_TRUE(x.out.empty());
    }
}

// Readable input with unusable values: exit 2, the warnings printed and named by key.
TEST(ColumnCli, IncompleteInput) {
    // The document is well formed, but a negative B and an end of "X" are refused by the engine's
    // validation, which yields the two warnings in order.
    const CliRun x = runEngine(R"({"col": {"B": -500, "H": 500, "lu": 3000,
        "cases": [{"name": "A", "end": "X", "Pu": 1000, "Mxx": 0, "Myy": 0}]},
        "opt": {"fck": 24, "fy": 400, "cover": 40}})");
    EXPECT_EQ(x.status, 2);
    const kesto::Json j = kesto::Json::parse(x.out);
    EXPECT_EQ(j["status"], "input");
    ASSERT_EQ(j["warnings"].size(), 2u);
    EXPECT_EQ(j["warnings"][0]["key"], "B");
    EXPECT_EQ(j["warnings"][1]["key"], "cases[0].end");
    EXPECT_NE(x.err.find("단면 폭 B"), std::string::npos);
}

}  // namespace

// A misspelt member is named, not silently dropped: exit 2, status input, the path on stderr.
TEST(ColumnCli, UnknownMembersAreNamed) {
    std::string in = kColumn;
    // Adds a misspelt member to opt and another to col; 11 and 8 are the lengths of the replaced
    // texts "cover": 40 and "H": 500.
    in.replace(in.find("\"cover\": 40"), 11, "\"cover\": 40, \"Lbb\": 3");
    in.replace(in.find("\"H\": 500"), 8, "\"H\": 500, \"Lu\": 3500");
    const CliRun r = runEngine(in);
    // Both names are reported, and the design still runs and prints, but the status becomes input
    // and the exit code 2.
    EXPECT_EQ(r.status, 2) << r.err;
    const kesto::Json j = kesto::Json::parse(r.out);
    EXPECT_EQ(j["status"], "input");
    for (const char* key : {"opt.Lbb", "col.Lu"}) {
        bool found = false;
        // Each key must appear both among the JSON warnings and as a "key: " line on standard
        // error.
        for (const auto& w : j["warnings"]) found = found || w["key"] == key;
        EXPECT_TRUE(found) << key << "\n" << r.out;
        EXPECT_NE(r.err.find(std::string(key) + ": "), std::string::npos) << r.err;
    }
}
