// The column module's whole run on one core: every column of a model designed for all combinations,
// the standardisation plan (with its verifications) applied at the recommended type count, grouping,
// naming and section numbers. A model of ten storeys × 100 columns in five sizes, with loads that
// vary from column to column so that the storeys hold several arrangements per size.
#include <benchmark/benchmark.h>

#include <random>

#include "modules/column/prep/columncalc.h"

using namespace kesto;
using namespace kesto::column;

namespace {

// Holds the model database and the force set that makeModel builds together and runColumns reads
// as a pair.
struct Model {
    ColumnModel m;
    ForceSet f;
};

// Builds ten-by-ten storeys of columns, each with its own two nodes, and 2 · nCombos force rows
// per column, fixed by seed 7.
Model makeModel(int nCols, int nCombos) {
    Model out;
    Json& db = out.m.db;
    db = {{"UNIT", {{"1", {{"DIST", "M"}, {"FORCE", "KN"}}}}}, {"NODE", Json::object()}, {"ELEM", Json::object()},
          {"SECT", Json::object()}, {"MATL", {{"1", {{"TYPE", "CONC"}}}}}, {"STOR", Json::object()}};
    const double sizes[][2] = {{0.5, 0.5}, {0.6, 0.6}, {0.7, 0.5}, {0.7, 0.7}, {0.8, 0.6}};
    for (int s = 0; s < 5; ++s)
        db["SECT"][std::to_string(s + 1)] = {{"SECT_NAME", "C" + std::to_string(s + 1)},
                                             {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {sizes[s][0], sizes[s][1]}}}}}}};
    const int perStorey = 100;
    const int storeys = (nCols + perStorey - 1) / perStorey;
    // This writes storeys + 1 records at levels 0 to 3.6·storeys. Column c on storey s spans 3.6·s
    // to 3.6·(s+1), so every column end lies on a record.
    for (int s = 0; s <= storeys; ++s) db["STOR"][std::to_string(s + 1)] = {{"STORY_NAME", std::to_string(s + 1) + "F"}, {"STORY_LEVEL", 3.6 * s}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int c = 0; c < nCols; ++c) {
        const int s = c / perStorey, k = c % perStorey;
        // Columns stand on a 10 × 10 grid at 6 m; sections cycle C1 to C5 by position.
        const double x = 6.0 * (k % 10), y = 6.0 * (k / 10);
        const int n1 = 2 * c + 1, n2 = 2 * c + 2;
        db["NODE"][std::to_string(n1)] = {{"X", x}, {"Y", y}, {"Z", 3.6 * s}};
        db["NODE"][std::to_string(n2)] = {{"X", x}, {"Y", y}, {"Z", 3.6 * (s + 1)}};
        db["ELEM"][std::to_string(c + 1)] = {{"TYPE", "BEAM"}, {"MATL", 1}, {"SECT", k % 5 + 1}, {"NODE", {n1, n2, 0, 0, 0, 0, 0, 0}}};
    }
    for (int i = 0; i < nCombos; ++i) out.f.combos.list.push_back({i + 1, "LCB" + std::to_string(i + 1)});
    out.f.table.names = out.f.combos.names();
    for (int c = 0; c < nCols; ++c) {
        const int s = c / perStorey;
        // The first factor spans 0.6 to 1.5 in eleven steps, and the second drops 7 % per storey.
        // For c = 1 on storey 0 the scale is 0.6 + 0.9·0.7 = 1.23; on storey 9 the second factor
        // alone is 0.37.
        const double scale = (0.6 + 0.9 * ((c * 7) % 11) / 10.0) * (1.0 - 0.07 * s);
        auto& rows = out.f.table.rows[c + 1];
        rows.reserve(static_cast<std::size_t>(2 * nCombos));
        for (int i = 0; i < nCombos; ++i) {
            // Since u lies in [−1, 1), P lies in [0.5e6, 3.5e6) times scale and stays positive.
            const double P = scale * (2.0e6 + 1.5e6 * u(rng));
            const double Mx = scale * 180e6 * u(rng), My = scale * 110e6 * u(rng);
            for (auto st : {members::Station::I, members::Station::J}) {
                members::ForceRow r;
                r.name = out.f.combos.list[static_cast<std::size_t>(i)].name;
                r.station = st;
                r.P = P;
                r.My = st == members::Station::I ? Mx : -0.6 * Mx;
                r.Mz = st == members::Station::I ? My : -0.5 * My;
                rows.push_back(r);
                ++out.f.table.count;
            }
        }
    }
    return out;
}

void BM_ColumnBatch(benchmark::State& st) {
    const int nCols = static_cast<int>(st.range(0)), nCombos = static_cast<int>(st.range(1));
    const Model mdl = makeModel(nCols, nCombos);
    Json S = normaliseState({{"fck", 30}, {"fy", 500}});
    // The cap: the recommended row of a first run.
    clearCache();
    ColumnRun first = runColumns(S, mdl.m, mdl.f);
    const int cap = first.plan && first.plan->recommended >= 0 ? first.plan->rows[static_cast<std::size_t>(first.plan->recommended)].types : 0;
    // Cap falls to 0 when there is no plan or no recommended row.
    S["stdCap"] = cap;
    for (auto _ : st) {
        clearCache();
        ColumnRun r = runColumns(S, mdl.m, mdl.f);
        st.counters["designed"] = r.designed;
        st.counters["failing"] = r.ng;
        st.counters["types_base"] = r.baseTypes;
        st.counters["types"] = static_cast<double>(r.groups.size());
        st.counters["moved"] = r.moved;
    }
    st.counters["columns"] = nCols;
    st.counters["combos"] = nCombos;
}
// One storey (100 columns) and ten storeys (1000 columns), 300 combinations each, timed once.
BENCHMARK(BM_ColumnBatch)->Args({100, 300})->Args({1000, 300})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
