// The steel module's batch: 2,000 elements (columns and beams of a seven-storey frame) with 300
// design combinations at five parts each, every member checked and its lightest section searched,
// then numbered and summarised. Also the parse of one force-table block (20 elements).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "modules/steel/prep/steelcalc.h"
#include "modules/steel/prep/testing/steelfixture.h"

using namespace kesto;
using namespace kesto::steel;

namespace {

// Each combination is checked at five parts, so every element carries 300 × 5 = 1,500 force cases.
// The same count sizes the combination list, the generated forces and the parsed block.
constexpr int kCombos = 300;
const char* kParts[] = {"I", "1/4", "2/4", "3/4", "J"};

// A grid of n × n columns per storey with beams both ways, storeys added until 2,000 elements.
Json bigModel(int target) {
    Json db;
    db["UNIT"] = {{"1", {{"FORCE", "KN"}, {"DIST", "M"}}}};
    db["MATL"] = {{"1", {{"TYPE", "STEEL"}}}};
    db["SECT"] = {{"1", testing::hSect("H-400x400x13x21", 0.4, 0.4, 0.013, 0.021, 0.022)},
                  {"2", testing::hSect("H-600x200x11x17", 0.6, 0.2, 0.011, 0.017, 0.022)}};
    Json nodes = Json::object(), elems = Json::object(), stor = Json::object();
    const int n = 8;
    // Node ids run level by level, 64 to a level: nodeId(0,0,0) is 1, nodeId(1,0,0) is 65 and
    // nodeId(1,7,7) is 128.
    auto nodeId = [&](int k, int i, int j) { return 1 + k * n * n + i * n + j; };
    int e = 0;
    // Each storey adds 64 columns and 2 × 7 × 8 = 112 beams, 176 elements in all. Every push
    // rechecks e against the target, so the model stops partway through a storey with exactly the
    // target count.
    for (int k = 0; e < target; ++k) {
        stor[std::to_string(k + 1)] = {{"STORY_NAME", std::to_string(k + 1) + "F"}, {"STORY_LEVEL", 4.0 * k}};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) nodes[std::to_string(nodeId(k + 1, i, j))] = {{"X", 8.0 * i}, {"Y", 8.0 * j}, {"Z", 4.0 * (k + 1)}};
        // Only the first storey adds the ground nodes at Z = 0, because its columns start at level
        // 0 and every storey otherwise creates only the nodes of its own top level.
        if (k == 0)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) nodes[std::to_string(nodeId(0, i, j))] = {{"X", 8.0 * i}, {"Y", 8.0 * j}, {"Z", 0.0}};
        for (int i = 0; i < n && e < target; ++i)
            for (int j = 0; j < n && e < target; ++j) {
                elems[std::to_string(++e)] = testing::beamElem(1, 1, nodeId(k, i, j), nodeId(k + 1, i, j));
                if (i + 1 < n && e < target) elems[std::to_string(++e)] = testing::beamElem(1, 2, nodeId(k + 1, i, j), nodeId(k + 1, i + 1, j));
                if (j + 1 < n && e < target) elems[std::to_string(++e)] = testing::beamElem(1, 2, nodeId(k + 1, i, j), nodeId(k + 1, i, j + 1));
            }
    }
    db["NODE"] = nodes;
    db["ELEM"] = elems;
    db["STOR"] = stor;
    Json lc = Json::object();
    // The names sLCB1 to sLCB300 match the case names built in forcesFor and the names given to
    // parseForces.
    for (int c = 1; c <= kCombos; ++c) lc[std::to_string(c)] = {{"NAME", "sLCB" + std::to_string(c)}, {"NO", c}, {"ACTIVE", "ACTIVE"}};
    db["LCOM-STEEL"] = lc;
    return db;
}

// The fixed seed 7 draws the same forces on every run. Columns get axial values from 300e3 to
// 2800e3 and strong-axis moments from 20e6 to 220e6. Beams get axial values within ±50e3 and
// strong-axis moments up to 400e6.
ForceMap forcesFor(const std::vector<MemberRec>& ms) {
    ForceMap f;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    for (const auto& m : ms)
        for (long long id : m.elems) {
            // Indexing creates the element's case list, and reserving the 1,500 cases up front
            // keeps the inner pushes from reallocating.
            auto& cs = f[id];
            cs.reserve(kCombos * 5);
            for (int c = 1; c <= kCombos; ++c)
                for (const char* part : kParts) {
                    ForceCase x;
                    x.name = "sLCB" + std::to_string(c);
                    x.end = part;
                    if (m.kind == "col") {
                        x.P = (300 + 2500 * u(rng)) * 1e3;
                        x.Mx = (20 + 200 * u(rng)) * 1e6;
                        x.My = (5 + 60 * u(rng)) * 1e6;
                    } else {
                        x.P = (u(rng) - 0.5) * 100e3;
                        x.Mx = (50 + 350 * u(rng)) * 1e6;
                        x.My = 2e6 * u(rng);
                    }
                    x.Vx = (20 + 200 * u(rng)) * 1e3;
                    x.Vy = 10e3 * u(rng);
                    cs.push_back(std::move(x));
                }
        }
    return f;
}

// The model, members, forces and inputs are all built before the loop, so only the run, section
// numbering, summary and swap listing are timed. One iteration suffices at this size, and process
// CPU time counts every thread's work.
void Batch2000x300(benchmark::State& st) {
    const Json db = bigModel(2000);
    const MemberList l = membersFrom(db, std::nullopt, {});
    const ForceMap f = forcesFor(l.members);
    const SteelInputs in = inputsOf(loadSteelState(Json::object()));
    int down = 0;
    for (auto _ : st) {
        auto rs = runAll(l.members, f, in, hRows());
        assignSects(rs, db);
        const Summary s = summary(rs);
        benchmark::DoNotOptimize(swaps(rs));
        // Only the last iteration's count is kept, and it is reported as a counter after the loop.
        down = s.count("down");
    }
    st.counters["members"] = static_cast<double>(l.members.size());
    st.counters["cases/member"] = kCombos * 5;
    st.counters["down"] = down;
}
BENCHMARK(Batch2000x300)->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime();

// Times the grouping of the 2,000 elements into members, on its own.
void MembersFromModel(benchmark::State& st) {
    const Json db = bigModel(2000);
    for (auto _ : st) benchmark::DoNotOptimize(membersFrom(db, std::nullopt, {}));
}
BENCHMARK(MembersFromModel)->Unit(benchmark::kMillisecond);

// One block of the force table as Gen answers it: 20 elements × 300 combinations × 5 parts.
void ParseOneBlock(benchmark::State& st) {
    // 20 elements × 300 combinations × 5 parts gives 30,000 rows. Each row carries the combination
    // name with a (CBS) suffix and the part with a Part prefix, while parseForces is given only
    // the bare names.
    std::vector<testing::ForceRow> rows;
    std::vector<std::string> names;
    for (int c = 1; c <= kCombos; ++c) names.push_back("sLCB" + std::to_string(c));
    for (long long e = 1; e <= 20; ++e)
        for (int c = 1; c <= kCombos; ++c)
            for (const char* part : kParts)
                rows.push_back({e, names[c - 1] + "(CBS)", std::string("Part") + part, -500.0 - c, 3, 40, 120, 5});
    const Json body = testing::forceAnswer(rows);
    for (auto _ : st) benchmark::DoNotOptimize(parseForces(body, names));
    st.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(ParseOneBlock)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which reads the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
