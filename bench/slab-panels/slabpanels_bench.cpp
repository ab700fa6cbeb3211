// A storey of 10,000 panels (100 × 100 bays of 3 × 4 m on beams, each bay its own load area, or one
// area over all): reading the floor, the plan graph, and the whole storey run with every panel
// designed. The storey must finish; the figures say how long it takes.
#include <benchmark/benchmark.h>

#include <string>

#include "modules/slab/panels/slabpanels.h"

using namespace kesto;
using namespace kesto::slab;

namespace {

// Builds a model database for an n × n grid of bays. It has (n+1)² nodes at 3 m steps in X and 4 m
// in Y, all at Z 3 (the level of 2F), beams on every grid line, and load areas either per bay or
// one over all. For n = 100 that is 10,201 nodes, 2 × 100 × 101 = 20,200 beams and 10,000 areas.
Json storey(int n, bool areaPerBay) {
    Json db = Json::object();
    db["UNIT"] = {{"1", {{"FORCE", "KN"}, {"DIST", "M"}}}};
    db["STLD"] = {{"1", {{"NAME", "DL"}, {"TYPE", "D"}}}, {"2", {{"NAME", "LL"}, {"TYPE", "L"}}}};
    db["FBLD"] = {{"1", {{"NAME", "OFFICE"}, {"ITEM", Json::array({{{"LCNAME", "DL"}, {"FLOOR_LOAD", -5.0}}, {{"LCNAME", "LL"}, {"FLOOR_LOAD", -2.5}}})}}}};
    db["SECT"] = {{"1", {{"SECT_NAME", "G1"}, {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {0.6, 0.4}}}}}}}}};
    db["STOR"] = {{"1", {{"STORY_NAME", "1F"}, {"STORY_LEVEL", 0}}}, {"2", {{"STORY_NAME", "2F"}, {"STORY_LEVEL", 3}}}};
    Json& nodes = db["NODE"] = Json::object();
    Json& elems = db["ELEM"] = Json::object();
    Json& areas = db["FBLA"] = Json::object();
    // Nodes are numbered row by row from 1. For n = 2, id(0, 1) = 1 × 3 + 0 + 1 = 4.
    auto id = [n](int i, int j) { return static_cast<long long>(j) * (n + 1) + i + 1; };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) nodes[std::to_string(id(i, j))] = {{"X", 3.0 * i}, {"Y", 4.0 * j}, {"Z", 3.0}};
    // An extra node at Z 0, off the 2F level and referenced by no element.
    nodes["999999999"] = {{"X", 0}, {"Y", 0}, {"Z", 0}};
    long long e = 0;
    // Each beam gets the next key from 1 up. Its NODE array holds the two end ids, followed by six
    // zeros.
    auto beam = [&](long long a, long long b) {
        elems[std::to_string(++e)] = {{"TYPE", "BEAM"}, {"SECT", 1}, {"NODE", Json::array({a, b, 0, 0, 0, 0, 0, 0})}};
    };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i < n; ++i) beam(id(i, j), id(i + 1, j));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j < n; ++j) beam(id(i, j), id(i, j + 1));
    long long a = 0;
    if (areaPerBay) {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                areas[std::to_string(++a)] = {{"FLOOR_LOAD_TYPE_NAME", "OFFICE"},
                                              {"NODES", Json::array({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)})}};
    } else {
        // One area over the whole grid, given by its four corners.
        areas["1"] = {{"FLOOR_LOAD_TYPE_NAME", "OFFICE"}, {"NODES", Json::array({id(0, 0), id(n, 0), id(n, n), id(0, n)})}};
    }
    return db;
}

FloorOptions options() {
    FloorOptions o;
    o.t = 180;
    o.cover = 20;
    return o;
}

void FloorFrom(benchmark::State& st) {
    const Json db = storey(static_cast<int>(st.range(0)), true);
    // The database is built once before the loop, so only reading the floor is timed.
    for (auto _ : st) benchmark::DoNotOptimize(SlabBridge::floorFrom(db, 3, "2F"));
}
BENCHMARK(FloorFrom)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void PlanGraph(benchmark::State& st) {
    const Json db = storey(static_cast<int>(st.range(0)), true);
    const Floor f = SlabBridge::floorFrom(db, 3, "2F");
    std::size_t faces = 0;
    // The face count comes from the last iteration.
    for (auto _ : st) faces = SlabPanels::build(f).faces.size();
    st.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(PlanGraph)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void StoreyRun(benchmark::State& st) {
    // A non-zero second argument selects one load area per bay, and zero selects the single area
    // over all.
    const Json db = storey(static_cast<int>(st.range(0)), st.range(1) != 0);
    std::size_t panels = 0, designed = 0;
    for (auto _ : st) {
        const FloorRun r = SlabBridge::runFloor(db, {"2F", 3}, options());
        panels = r.panels.size();
        designed = 0;
        // Summing each panel's designed flag counts how many panels the run designed. This is
        // reported beside the panel count.
        for (const Panel& p : r.panels) designed += p.designed;
    }
    st.counters["panels"] = static_cast<double>(panels);
    st.counters["designed"] = static_cast<double>(designed);
}
// 40 panels (a usual storey), then 10,000 with one area per bay and with one area over all.
BENCHMARK(StoreyRun)->Args({6, 1})->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
