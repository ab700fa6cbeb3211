// Measuring and painting a finished report offscreen: finalize (measure + paginate) and the A4 PDF,
// per page, for 30, 300 and 1,000 pages.
#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/fonts.h"
#include "core/report/reportkit.h"

using namespace kesto;

namespace {

// About 20 blocks a page, typeset symbols included, and an appendix of a fifth of the pages.
void fill(ReportKit& kit, int pages) {
    kit.page(kit.titleBlock("보 설계 계산서", "Beam design", "철근콘크리트 보", "KDS 14 20 20"),
             kit.kv({{"프로젝트", "시험", ""}, {"fck", "24 MPa", ""}, {"fy", "400 MPa", ""}}));
    // Integer division leaves the rest of the pages for the appendix. For example, 30 pages gives
    // 24 body pages and 6 appendix pages, and 1000 pages gives 800 and 200.
    const int bodyPages = pages * 4 / 5;
    for (int p = 0; p < bodyPages; ++p) {
        std::vector<ReportKit::Block> v;
        // An H2 opens only even-numbered pages, numbered p / 2 + 1, so pages 0 and 1 both belong
        // to section 1.
        if (p % 2 == 0) v.push_back(kit.H2(QStringLiteral("%1. 단면 검토").arg(p / 2 + 1), "KDS 14 20 20"));
        // Six groups of H3, kv and note make 18 blocks a page, or 19 with the H2. That matches the
        // "about 20 blocks a page" the header aims for.
        for (int i = 0; i < 6; ++i) {
            v.push_back(kit.H3(QStringLiteral("검토 %1").arg(i + 1)));
            v.push_back(kit.kv({{"Mu", "120.0 kN·m", "계수 모멘트"}, {"φMn", "150.2 kN·m", "설계 휨강도"}}));
            v.push_back(kit.note("0.17λs 이하이므로 As,min을 적용한다."));
        }
        kit.page(std::move(v));
    }
    std::vector<ReportStep> steps;
    // 45 steps for each appendix page, with a heading step before every 15th. For 30 pages that is
    // 6 × 45 = 270 steps with 18 headings.
    for (int i = 0; i < (pages - bodyPages) * 45; ++i) {
        if (i % 15 == 0) steps.push_back({true, QStringLiteral("%1. 휨 검토").arg(i / 15 + 1), {}, {}});
        steps.push_back({false, "As,req", "Mu / (φ fy j d)", "512.3 mm²"});
    }
    // The whole appendix is handed over in one page call. How many pages it finally fills is left
    // to finalize.
    kit.page(kit.H2("부록 A. 산출 근거"), kit.steps(steps));
    kit.setTail("", "KESTO 보설계 0.1.0");
}

// The kit is constructed and filled inside the loop, so the time covers building the report as
// well as finalize.
void BM_Finalize(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        ReportKit kit(ReportMode::Full, {"보 설계", "0.1.0", "보설계", {}, {}});
        fill(kit, static_cast<int>(state.range(0)));
        kit.finalize();
        // Only the last iteration's page count reaches the counter.
        pages = kit.pageCount();
    }
    state.counters["pages"] = pages;
}
// Iterations(1) fixes one timed pass per size, instead of letting the library choose the count.
BENCHMARK(BM_Finalize)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Fill and finalize run once before the loop, so only writePdf is timed.
void BM_Pdf(benchmark::State& state) {
    ReportKit kit(ReportMode::Full, {"보 설계", "0.1.0", "보설계", {}, {}});
    fill(kit, static_cast<int>(state.range(0)));
    kit.finalize();
    // One throw-away page first, so font loading is not counted.
    {
        QByteArray warm;
        QBuffer b(&warm);
        b.open(QIODevice::WriteOnly);
        kit.writePdf(b);
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buf(&pdf);
        buf.open(QIODevice::WriteOnly);
        kit.writePdf(buf);
        bytes = pdf.size();
    }
    state.counters["pages"] = kit.pageCount();
    // kIsRate divides the value by the elapsed time, and kInvert turns that into time per unit. So
    // this counter reads as seconds per page. For example, 300 pages written in 0.6 s shows 0.002
    // s per page.
    state.counters["per_page"] = benchmark::Counter(
        static_cast<double>(kit.pageCount()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Decimal megabytes of the last PDF written.
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Pdf)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// As a module writes a report: no two blocks alike (values, titles and notes differ), so nothing is
// measured from a cache that a real report would not hit. About `pages` pages.
void fillUnique(ReportKit& kit, int pages, int salt) {
    // Each call gives a number unique to the salt and index, with one decimal. For example, salt
    // 2, i 1 and k 0.3 give (74 + 1) × 0.3 = 22.5, shown as "22.5".
    auto n = [salt](int i, double k) { return QString::number((salt * 37 + i) * k, 'f', 1); };
    kit.page(kit.titleBlock("보 설계 계산서", "Beam design", QStringLiteral("철근콘크리트 보 %1").arg(salt), "KDS 14 20 20"),
             kit.kv({{"프로젝트", QStringLiteral("시험 %1").arg(salt), ""}, {"fck", n(1, 0.3) + " MPa", ""}, {"fy", n(2, 4) + " MPa", ""}}));
    // The floor of one body page matters when pages is 1, where 4 / 5 is 0. For the 10 pages used
    // here, 8 body pages leave 2 × 45 = 90 steps.
    const int bodyPages = std::max(1, pages * 4 / 5);
    int i = 0;
    for (int p = 0; p < bodyPages; ++p) {
        std::vector<ReportKit::Block> v;
        if (p % 2 == 0) v.push_back(kit.H2(QStringLiteral("%1. 단면 검토 %2").arg(p / 2 + 1).arg(n(p, 1)), "KDS 14 20 20"));
        // i runs on across pages, so each group's values differ from every earlier group's.
        for (int k = 0; k < 3; ++k, ++i) {
            v.push_back(kit.H3(QStringLiteral("검토 %1 (B%2)").arg(k + 1).arg(n(i, 1))));
            v.push_back(kit.kv({{"Mu", n(i, 1.7) + " kN·m", "계수 모멘트"}, {"φMn", n(i, 2.3) + " kN·m", "설계 휨강도"},
                                {"Vu", n(i, 0.9) + " kN", "계수 전단력"}, {"φVn", n(i, 1.1) + " kN", "설계 전단강도"}}));
            v.push_back(kit.table({{"위치", "As,req", "As,prov", "판정"}, {"단부", n(i, 3.1), n(i, 3.3), "O.K."},
                                   {"중앙", n(i, 2.1), n(i, 2.6), "O.K."}}));
            v.push_back(kit.note(QStringLiteral("0.17λs %1 이하이므로 As,min을 적용한다.").arg(n(i, 0.01))));
        }
        kit.page(std::move(v));
    }
    std::vector<ReportStep> steps;
    for (int k = 0; k < (pages - bodyPages) * 45; ++k) {
        if (k % 15 == 0) steps.push_back({true, QStringLiteral("%1. 휨 검토").arg(k / 15 + 1), {}, {}});
        steps.push_back({false, QStringLiteral("As,req %1").arg(k), QStringLiteral("Mu / (φ fy j d) = %1").arg(n(k, 0.7)), n(k, 5.1) + " mm²"});
    }
    kit.page(kit.H2("부록 A. 산출 근거"), kit.steps(steps));
    kit.setTail("", "KESTO 보설계 0.1.0");
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Measuring (finalize: every block laid out once, then paginated) and writing the PDF of a 10-page
// report: the first in the process, which also loads the fonts as `kesto report` does, then the
// median of fresh reports.
void measuringFigures() {
    std::vector<double> measure, pdf;
    int pages = 0;
    double first = 0, firstPdf = 0;
    // Run 0 is kept apart as the first report in the process. The other 11 runs give the medians,
    // and index 11 / 2 = 5 is their exact middle.
    for (int run = 0; run < 12; ++run) {
        ReportKit kit(ReportMode::Full, {"보 설계", "0.1.0", "보설계", {}, {}});
        fillUnique(kit, 10, run);
        // The clock starts after fill, so only finalize is measured. It is restarted below so the
        // PDF time excludes finalize.
        auto t0 = std::chrono::steady_clock::now();
        kit.finalize();
        const double m = msSince(t0);
        pages = kit.pageCount();
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        t0 = std::chrono::steady_clock::now();
        kit.writePdf(buf);
        const double w = msSince(t0);
        if (run == 0) {
            first = m;
            firstPdf = w;
        } else {
            measure.push_back(m);
            pdf.push_back(w);
        }
    }
    std::sort(measure.begin(), measure.end());
    std::sort(pdf.begin(), pdf.end());
    const double mm = measure[measure.size() / 2], pm = pdf[pdf.size() / 2];
    std::printf("measuring a %d-page report (no two blocks alike), median wall time:\n", pages);
    std::printf("  first in the process %.1f ms (%.2f ms/page); later reports %.1f ms (%.2f ms/page; goal <= 10)\n",
                first, first / pages, mm, mm / pages);
    std::printf("  PDF: first %.1f ms (%.2f ms/page); later %.1f ms (%.2f ms/page)\n", firstPdf, firstPdf / pages, pm, pm / pages);
}

}  // namespace

int main(int argc, char** argv) {
    // This must be set before QApplication is constructed, because Qt chooses its platform plugin
    // at that point.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFonts();
    // The printed figures run before the library's benchmarks, so their run 0 really is the first
    // report made in the process.
    measuringFigures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
