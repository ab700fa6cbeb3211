// Reading the member-force table: the reply of one request for 125 columns × 286 combinations
// (I and J ends), some 9.8 MB of JSON text, parsed and turned into rows per element; and the same
// columns asked in chunks of 20 as the modules ask them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "members/forcetable.h"

using namespace kesto;
using namespace kesto::members;

namespace {

// The reply text as the analysis program writes it: every component, six decimals.
std::string replyText(int nCols, int nCombos, int firstElem = 1) {
    std::string s = R"({"BeamForce":{"FORCE":"kN","DIST":"m","HEAD":["Index","Elem","Load","Part","Axial","Shear-y","Shear-z","Torsion","Moment-y","Moment-z"],"DATA":[)";
    char buf[320];
    int index = 0;
    for (int e = 0; e < nCols; ++e)
        for (int c = 0; c < nCombos; ++c)
            for (const char* part : {"I", "J"}) {
                const double v = (e + 1) * 0.731 + c * 0.1379;
                std::snprintf(buf, sizeof buf, R"x(%s["%d","%d","LCB%d(CB)","%s[%d]","%.6f","%.6f","%.6f","%.6f","%.6f","%.6f"])x",
                              index ? "," : "", index + 1, firstElem + e, c + 1, part, e + 1, -1234.5 - v, 12.25 + v, -8.5 - v, 0.012345,
                              145.678901 + v, -88.123456 - v);
                s += buf;
                ++index;
            }
    s += "]}}";
    return s;
}

void BM_ParseOneReply(benchmark::State& st) {
    const std::string text = replyText(125, 286);
    std::vector<std::string> want;
    for (int c = 0; c < 286; ++c) want.push_back("LCB" + std::to_string(c + 1));
    for (auto _ : st) {
        const Json body = Json::parse(text);
        ParseResult p = parseForces(body, Use::Column, &want);
        benchmark::DoNotOptimize(p.table.count);
        st.counters["rows"] = static_cast<double>(p.table.count);
    }
    st.counters["MB"] = text.size() / 1e6;
}
BENCHMARK(BM_ParseOneReply)->Unit(benchmark::kMillisecond);

void BM_ParseChunks(benchmark::State& st) {
    std::vector<std::string> texts;
    for (int first = 1; first <= 125; first += 20) texts.push_back(replyText(std::min(20, 126 - first), 286, first));
    std::vector<std::string> want;
    for (int c = 0; c < 286; ++c) want.push_back("LCB" + std::to_string(c + 1));
    for (auto _ : st) {
        ForceTable all;
        for (const auto& t : texts) {
            ParseResult p = parseForces(Json::parse(t), Use::Column, &want);
            all.merge(std::move(p.table));
        }
        benchmark::DoNotOptimize(all.count);
        st.counters["rows"] = static_cast<double>(all.count);
    }
    st.counters["chunks"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ParseChunks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
