// The beam module's whole run on one core: every beam of a model enveloped over all combinations at
// five stations, designed, the unification plan (with its envelope verifications) applied at the
// recommended type count, grouping, naming and section numbers. Ten storeys of 200 girders between
// columns in four sizes, with loads that vary from beam to beam so that each storey holds several
// arrangements per size.
#include <benchmark/benchmark.h>

#include <random>

#include "modules/beam/prep/beamcalc.h"

using namespace kesto;
using namespace kesto::beam;

namespace {

// Holds the model database and the force set that makeModel fills together and that runBeams reads
// as a pair.
struct Model {
    BeamModel m;
    ForceSet f;
};

Model makeModel(int nBeams, int nCombos) {
    Model out;
    Json& db = out.m.db;
    db = {{"UNIT", {{"1", {{"DIST", "M"}, {"FORCE", "KN"}}}}}, {"NODE", Json::object()}, {"ELEM", Json::object()},
          {"SECT", Json::object()}, {"MATL", {{"1", {{"TYPE", "CONC"}}}}}, {"STOR", Json::object()}};
    const double sizes[][2] = {{0.6, 0.4}, {0.7, 0.4}, {0.6, 0.35}, {0.8, 0.5}};
    for (int s = 0; s < 4; ++s)
        db["SECT"][std::to_string(s + 1)] = {{"SECT_NAME", "G" + std::to_string(s + 1)},
                                             {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {sizes[s][0], sizes[s][1]}}}}}}};
    const int perStorey = 200;
    // Rounds up, so 200 beams give one storey and 2000 give ten. The loop below writes storeys + 1
    // records, and record 1 sits at level 0. Beams on storey s sit at Z = 3.6·s, which matches
    // records 2 to storeys + 1.
    const int storeys = (nBeams + perStorey - 1) / perStorey;
    for (int s = 0; s <= storeys; ++s) db["STOR"][std::to_string(s + 1)] = {{"STORY_NAME", std::to_string(s + 1) + "F"}, {"STORY_LEVEL", 3.6 * s}};
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    for (int b = 0; b < nBeams; ++b) {
        const int s = b / perStorey + 1, k = b % perStorey;
        // Each storey has 10 rows 6 m apart, with 20 beams of 7.2 m in each row. Neighbouring
        // beams touch at the same point but get distinct node ids (2b+1, 2b+2), so no node is
        // shared.
        const double y = 6.0 * (k / 20), x = 7.2 * (k % 20);
        const int n1 = 2 * b + 1, n2 = 2 * b + 2;
        db["NODE"][std::to_string(n1)] = {{"X", x}, {"Y", y}, {"Z", 3.6 * s}};
        db["NODE"][std::to_string(n2)] = {{"X", x + 7.2}, {"Y", y}, {"Z", 3.6 * s}};
        // Sections cycle G1 to G4 along a row.
        db["ELEM"][std::to_string(b + 1)] = {{"TYPE", "BEAM"}, {"MATL", 1}, {"SECT", k % 4 + 1}, {"NODE", {n1, n2, 0, 0, 0, 0, 0, 0}}};
    }
    for (int i = 0; i < nCombos; ++i) out.f.combos.list.push_back({i + 1, "LCB" + std::to_string(i + 1)});
    out.f.table.names = out.f.combos.names();
    const double t[] = {0, 0.25, 0.5, 0.75, 1};
    const members::Station st[] = {members::Station::I, members::Station::Q1, members::Station::Q2, members::Station::Q3, members::Station::J};
    for (int b = 0; b < nBeams; ++b) {
        // Gives 13 load levels from 20 to 60. Since 7 and 13 share no factor, every 13 consecutive
        // beams hit all 13 levels; for b = 1, w = 20 + 40·7/12 ≈ 43.3.
        const double w = 20 + 40 * ((b * 7) % 13) / 12.0;  // kN/m
        auto& rows = out.f.table.rows[b + 1];
        rows.reserve(static_cast<std::size_t>(5 * nCombos));
        for (int i = 0; i < nCombos; ++i) {
            // The combination factor lies in [0.6, 1.4), and the sway moment in [−150, 150).
            const double f = 0.6 + 0.8 * u(rng), sway = 150 * (2 * u(rng) - 1);
            for (int p = 0; p < 5; ++p) {
                const double L = 7.2, x = t[p] * L;
                members::ForceRow r;
                r.name = out.f.combos.list[static_cast<std::size_t>(i)].name;
                r.station = st[p];
                r.My = (f * w * (L * x / 2 - x * x / 2 - L * L / 12) + sway * (1 - 2 * t[p])) * 1e6;
                r.Vz = (f * w * (L / 2 - x) + sway / 3) * 1e3;
                rows.push_back(r);
                // Count ends at 5 · nCombos · nBeams, so 200 × 200 gives 200,000 rows.
                ++out.f.table.count;
            }
        }
    }
    return out;
}

void BM_BeamModule(benchmark::State& state) {
    const int nBeams = static_cast<int>(state.range(0)), nCombos = static_cast<int>(state.range(1));
    const Model mdl = makeModel(nBeams, nCombos);
    Json S = normaliseState({{"fck", 27}, {"fy", 400}, {"autoW", 1}});
    // An untimed first run supplies the recommended type count. The timed run then applies the
    // plan at that cap.
    BeamRun first = runBeams(S, mdl.m, mdl.f, nullptr);
    // Cap falls to 0 when there is no plan or no recommended row.
    const int cap = first.plan && first.plan->recommended >= 0 ? first.plan->rows[static_cast<std::size_t>(first.plan->recommended)].types : 0;
    S["stdCap"] = cap;
    for (auto _ : state) {
        BeamRun r = runBeams(S, mdl.m, mdl.f, nullptr);
        // With Iterations(1) the loop runs once, so these counters describe that single run.
        state.counters["designed"] = r.designed;
        state.counters["failing"] = r.ng;
        state.counters["grown"] = r.grown;
        state.counters["types_base"] = r.baseTypes;
        state.counters["types"] = static_cast<double>(r.groups.size());
        state.counters["moved"] = r.moved;
        state.counters["verifies"] = static_cast<double>(r.verifyRuns);
    }
    state.counters["beams"] = nBeams;
    state.counters["combos"] = nCombos;
}
// One storey (200 beams) and ten storeys (2000 beams), 200 combinations each.
BENCHMARK(BM_BeamModule)->Args({200, 200})->Args({2000, 200})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
