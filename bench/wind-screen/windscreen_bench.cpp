// One input change on the open wind screen, measured to the redrawn result: the keystroke's state
// update (which drops the old result and redraws), then the run and the full result drawing.
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QSettings>
#include <benchmark/benchmark.h>

#include "core/fonts.h"
#include "core/moduleroot.h"
#include "modules/frost/app/frostmodule.h"
#include "modules/wind/app/windmodule.h"

using namespace kesto;

namespace {

struct Screen {
    ModuleRoot root{"wind"};
    std::unique_ptr<ModuleApi> api;
    wind::WindModule* w = nullptr;
    Screen() {
        root.resize(1400, 900);
        root.show();
        api = wind::windRecord().mount(root);
        w = dynamic_cast<wind::WindModule*>(api.get());
        w->calc();
        QApplication::processEvents();
    }
};

// Typing a new width after a run: the result is dropped and the discard card drawn.
void BM_ChangeDiscards(benchmark::State& state) {
    Screen s;
    double B = 20;
    for (auto _ : state) {
        state.PauseTiming();
        s.w->calc();
        B = B == 20 ? 21 : 20;
        state.ResumeTiming();
        s.w->setValue("B", B);
    }
}
BENCHMARK(BM_ChangeDiscards)->Unit(benchmark::kMillisecond);

// The change and F5: engine, load cases, checks, every result card and figure drawn.
void BM_ChangeAndRedraw(benchmark::State& state) {
    Screen s;
    double B = 20;
    for (auto _ : state) {
        B = B == 20 ? 21 : 20;
        s.w->setValue("B", B);
        s.w->calc();
    }
}
BENCHMARK(BM_ChangeAndRedraw)->Unit(benchmark::kMillisecond);

// A load-case option inside the results: recomputed and redrawn at once.
void BM_OptionRecompute(benchmark::State& state) {
    Screen s;
    bool on = true;
    for (auto _ : state) {
        on = !on;
        s.w->setLoadOption("wlc", on);
    }
}
BENCHMARK(BM_OptionRecompute)->Unit(benchmark::kMillisecond);

// The change and F5 as the user sees it: the events that follow (layout, polish, paint) included.
void BM_ChangeAndRedrawShown(benchmark::State& state) {
    Screen s;
    double B = 20;
    for (auto _ : state) {
        B = B == 20 ? 21 : 20;
        s.w->setValue("B", B);
        s.w->calc();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ChangeAndRedrawShown)->Unit(benchmark::kMillisecond);

// The frost screen: a new highest elevation and F5.
void BM_FrostChangeAndRedraw(benchmark::State& state) {
    ModuleRoot root{"frost"};
    root.resize(1400, 900);
    root.show();
    auto api = frost::frostRecord().mount(root);
    auto* k = dynamic_cast<kit::KitModule*>(api.get());
    k->setValue("elevMax", 120);
    k->calc();
    QApplication::processEvents();
    double e = 120;
    for (auto _ : state) {
        e = e == 120 ? 121 : 120;
        k->setValue("elevMax", e);
        k->calc();
    }
}
BENCHMARK(BM_FrostChangeAndRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (home.isValid()) QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    QApplication app(argc, argv);
    installFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
