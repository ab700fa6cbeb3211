// Measuring and painting a finished report offscreen: finalize (measure + paginate) and the A4 PDF,
// per page, for 30, 300 and 1,000 pages.
#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>

#include "core/fonts.h"
#include "core/report/reportkit.h"

using namespace kesto;

namespace {

// About 20 blocks a page, typeset symbols included, and an appendix of a fifth of the pages.
void fill(ReportKit& kit, int pages) {
    kit.page(kit.titleBlock("보 설계 계산서", "Beam design", "철근콘크리트 보", "KDS 14 20 20"),
             kit.kv({{"프로젝트", "시험", ""}, {"fck", "24 MPa", ""}, {"fy", "400 MPa", ""}}));
    const int bodyPages = pages * 4 / 5;
    for (int p = 0; p < bodyPages; ++p) {
        std::vector<ReportKit::Block> v;
        if (p % 2 == 0) v.push_back(kit.H2(QStringLiteral("%1. 단면 검토").arg(p / 2 + 1), "KDS 14 20 20"));
        for (int i = 0; i < 6; ++i) {
            v.push_back(kit.H3(QStringLiteral("검토 %1").arg(i + 1)));
            v.push_back(kit.kv({{"Mu", "120.0 kN·m", "계수 모멘트"}, {"φMn", "150.2 kN·m", "설계 휨강도"}}));
            v.push_back(kit.note("0.17λs 이하이므로 As,min을 적용한다."));
        }
        kit.page(std::move(v));
    }
    std::vector<ReportStep> steps;
    for (int i = 0; i < (pages - bodyPages) * 45; ++i) {
        if (i % 15 == 0) steps.push_back({true, QStringLiteral("%1. 휨 검토").arg(i / 15 + 1), {}, {}});
        steps.push_back({false, "As,req", "Mu / (φ fy j d)", "512.3 mm²"});
    }
    kit.page(kit.H2("부록 A. 산출 근거"), kit.steps(steps));
    kit.setTail("", "KESTO 보설계 0.1.0");
}

void BM_Finalize(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        ReportKit kit(ReportMode::Full, {"보 설계", "0.1.0", "보설계", {}, {}});
        fill(kit, static_cast<int>(state.range(0)));
        kit.finalize();
        pages = kit.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Finalize)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    state.counters["per_page"] = benchmark::Counter(
        static_cast<double>(kit.pageCount()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Pdf)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
