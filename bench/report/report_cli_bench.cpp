// `kesto report examples/wind.json -o x.pdf` (10 pages) beside `kesto --version`, the cheapest start of
// the same program: run alternately N times so machine noise hits both alike; the medians of wall time
// and the median of the paired ratios are printed (goal: report within 5 × --version). A second kesto
// program (an older build) may be given to get before/after figures from one run.
// Usage: kesto_report_cli_bench [N] [path/to/kesto] [path/to/older/kesto] [state file]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "../common/childrun.h"

using kesto::bench::median;
using kesto::bench::runOnce;
using kesto::bench::Sample;

namespace {

struct Series {
    std::string label;
    std::vector<std::string> version, report;
    std::vector<double> vMs, rMs, rMiB, ratio;
};

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string kesto = argc > 2 ? argv[2] : KESTO_BIN;
    const std::string older = argc > 3 ? argv[3] : "";
    const std::string file = argc > 4 ? argv[4] : WIND_EXAMPLE;
    const std::string pdf = "/tmp/kesto_report_cli_bench_" + std::to_string(getpid()) + ".pdf";

    std::vector<Series> series;
    auto add = [&](const std::string& label, const std::string& bin) {
        series.push_back({label, {bin, "--version"}, {bin, "report", file, "-o", pdf}, {}, {}, {}, {}});
    };
    if (!older.empty()) add("before", older);
    add(older.empty() ? "kesto" : "after", kesto);

    Sample warm;
    for (const Series& s : series) {
        runOnce(s.version, warm);  // page cache
        runOnce(s.report, warm);
    }
    for (int i = 0; i < n; ++i) {
        for (Series& s : series) {
            Sample v, r;
            // Alternate which goes first, so neither always runs on a warmer machine.
            const bool reportFirst = i % 2;
            if (reportFirst && !runOnce(s.report, r)) return std::fprintf(stderr, "%s report failed\n", s.label.c_str()), 1;
            if (!runOnce(s.version, v)) return std::fprintf(stderr, "%s --version failed\n", s.label.c_str()), 1;
            if (!reportFirst && !runOnce(s.report, r)) return std::fprintf(stderr, "%s report failed\n", s.label.c_str()), 1;
            s.vMs.push_back(v.ms);
            s.rMs.push_back(r.ms);
            s.rMiB.push_back(r.mib);
            s.ratio.push_back(r.ms / v.ms);
        }
    }
    std::remove(pdf.c_str());
    std::printf("%d paired runs, report of %s\n", n, file.c_str());
    for (const Series& s : series) {
        std::printf("  %-7s kesto --version median %7.1f ms | kesto report median %7.1f ms, peak RSS %5.1f MiB\n",
                    s.label.c_str(), median(s.vMs), median(s.rMs), median(s.rMiB));
        std::printf("          report / version: median of paired ratios %.2f (goal <= 5)\n", median(s.ratio));
    }
    return 0;
}
