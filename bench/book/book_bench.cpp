// The book of a five-module project, about 40 pages (goal: at most 3 s). The project is put together
// from the shipped examples (wind, slab, column, steel, isolated footing). Printed: the pages, the
// medians of the in-process phases (calculations; reports and layout; PDF with outline) and of
// `kesto book` as a whole run, started as a user starts it.
// Usage: kesto_book_bench [N] [path/to/kesto]
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "../common/childrun.h"
#include "core/book/book.h"
#include "core/fonts.h"
#include "core/state/statedoc.h"
#include "modules/calculations.h"
#include "modules/modules.h"
#include "modules/reports.h"

using namespace kesto;

namespace {

// Uses the steady clock, so wall-clock adjustments do not distort the phase timings.
double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The project: each example's module entry, its model file made absolute.
Json project(Json& common) {
    // A file that won't open, won't parse (parse without exceptions yields a non-object) or has no
    // "modules" is skipped.
    const QDir ex(QStringLiteral(EXAMPLES_DIR));
    Json modules = Json::object();
    for (const char* name : {"wind.json", "slab-building.json", "column-building.json", "steel-frame.json", "foot-isolated.json"}) {
        QFile f(ex.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const Json doc = Json::parse(f.readAll().toStdString(), nullptr, false);
        if (!doc.is_object() || !doc.contains("modules")) continue;
        // Common settings come from the first usable file. If that file has none, the empty object
        // lets a later file supply them.
        if (common.empty()) common = doc.value("common", Json::object());
        // Module ids from all files go into one object; a repeated id keeps the later file's
        // entry.
        for (const auto& [id, given] : doc["modules"].items()) {
            Json entry = given;
            Json& data = entry["data"];
            // An absolute model path keeps resolving after the project is written to /tmp.
            if (data.contains("model") && data["model"].is_string())
                data["model"] = ex.absoluteFilePath(QString::fromStdString(data["model"].get<std::string>())).toStdString();
            modules[id] = entry;
        }
    }
    return modules;
}

}  // namespace

int main(int argc, char** argv) {
    // Gives at least one run, since a non-numeric argument parses as 0.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string kesto = argc > 2 ? argv[2] : KESTO_BIN;
    // Must be set before QGuiApplication is built so the app runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Fonts, modules, calculations and reports are registered before any book is planned.
    installFonts();
    Suite& suite = SUITE();
    registerModules(suite);
    registerCalculations();
    registerReports();

    Json common = Json::object();
    const Json modules = project(common);
    // The process id keeps concurrent runs from overwriting each other's files.
    const std::string file = "/tmp/kesto_book_bench_" + std::to_string(getpid()) + ".kesto";
    const std::string pdf = "/tmp/kesto_book_bench_" + std::to_string(getpid()) + ".pdf";
    {
        QFile f(QString::fromStdString(file));
        if (!f.open(QIODevice::WriteOnly)) return std::fprintf(stderr, "cannot write %s\n", file.c_str()), 1;
        // The inner scope closes the file before the child `kesto book` reads it. The in-process
        // phases use `modules` directly, not this file.
        f.write(QByteArray::fromStdString(state::buildProjectExport("벤치 프로젝트", common, modules, "2026-12-15T00:00:00", "1.4.2").dump(2)));
    }

    std::vector<double> plan, build, write, total, whole;
    int pages = 0, bound = 0;
    // Each run times calculations, layout and an in-memory PDF, then one whole child run. `total`
    // spans t0 to the end of the write, so it leaves out the child.
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        kit::CalcContext ctx;
        auto entries = book::planFromRecords(suite, common, modules, ctx);
        plan.push_back(msSince(t0));
        const auto t1 = std::chrono::steady_clock::now();
        book::BookOptions opt;
        opt.projName = QStringLiteral("벤치 프로젝트");
        opt.common = common;
        auto b = book::buildBook(std::move(entries), opt);
        build.push_back(msSince(t1));
        const auto t2 = std::chrono::steady_clock::now();
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        QString error;
        if (!b || !book::writeBook(*b, buf, &error)) return std::fprintf(stderr, "book failed: %s\n", error.toUtf8().constData()), 1;
        write.push_back(msSince(t2));
        total.push_back(msSince(t0));
        // Page and report counts are overwritten each run, so the last run's values are printed.
        pages = b->pageCount();
        bound = static_cast<int>(b->reports.size());
        for (const QString& l : book::leftOutLines(*b)) std::fprintf(stderr, "left out: %s\n", l.toUtf8().constData());

        bench::Sample s;
        // A failed child run is only reported, and its sample is still added to `whole`.
        if (!bench::runOnce({kesto, "book", file, "-o", pdf}, s)) std::fprintf(stderr, "kesto book failed\n");
        whole.push_back(s.ms);
    }
    std::printf("book of %d modules, %d pages, %d runs (medians)\n", bound, pages, n);
    std::printf("  calculations        %8.1f ms\n", bench::median(plan));
    std::printf("  reports + layout    %8.1f ms\n", bench::median(build));
    std::printf("  PDF + outline       %8.1f ms\n", bench::median(write));
    std::printf("  in-process total    %8.1f ms\n", bench::median(total));
    std::printf("  kesto book (whole)  %8.1f ms   goal <= 3000 ms\n", bench::median(whole));
    // Temporary files are removed only on this normal exit path.
    std::remove(file.c_str());
    std::remove(pdf.c_str());
    return 0;
}
