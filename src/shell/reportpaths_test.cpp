// The report of a state file made through the module's screen (as the desktop makes it) and through
// `kesto report`, which builds no screen: the same pages with the same text.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/kit/modulereport.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/reportview.h"
#include "core/state/statedoc.h"
#include "core/state/stateservice.h"
#include "core/suite.h"
#include "core/testsupport/testpaths.h"
#include "modules/modules.h"

namespace kesto::shell {
namespace {

// The text of each page, as a reader copying from the PDF gets it.
QStringList pageTexts(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The report as the desktop makes it: the module's screen mounted, the file's record set, calculated
// and reported.
QString throughScreen(const ModuleRecord& rec, const QString& file, ReportMode mode, const QString& pdf) {
    const StateFileRead rd = readStateFile(file);
    if (!rd.ok) return QStringLiteral("unreadable state file");
    Json flat = state::flatFromDoc(rd.doc, rec.id);
    if (flat.contains("model") && flat["model"].is_string())
        flat["_model"] = QFileInfo(file).absoluteDir().absoluteFilePath(QString::fromStdString(flat["model"].get<std::string>())).toStdString();
    COMMON().replace(state::pickCommon(flat));
    QWidget window;
    ModalHost modal(&window);
    ModuleRoot root(QString::fromStdString(rec.id), modal, nullptr);
    root.resize(1400, 900);
    std::unique_ptr<ModuleApi> api = rec.mount(root);
    api->setCommon(SUITE().common());
    api->setState(flat);
    api->calc();
    if (!api->canReport().ok) return api->canReport().msg;
    ReportKit kit(mode, reportInfoOf(&rec, COMMON().projName()));
    api->renderReport(kit);
    if (!kit.finalized()) kit.finalize();
    QFile f(pdf);
    QString error;
    if (!f.open(QIODevice::WriteOnly) || !kit.writePdf(f, &error)) return QStringLiteral("PDF not written: ") + error;
    return {};
}

// Guards the one report path: for every module that registers its report, the screen's PDF and the
// command line's PDF of the same state file have the same pages, word for word.
TEST(ReportPaths, ScreenAndCommandLineMakeTheSameReport) {
    Suite suite(false);
    registerModules(suite);
    struct Case {
        std::string id;
        const char* example;
        bool summary;
        int minPages;  // a report of substance, not a refusal page
    };
    const Case cases[] = {
        {"wind", "examples/wind.json", false, 8},  // with appendix B, laid out after the rest
        {"wind", "examples/wind.json", true, 2},
        {"wind", "examples/wind-canopy.json", false, 3},
        {"wind", "examples/wind-open-frame.json", false, 3},
        {"frost", "examples/frost-seoul.json", false, 2},
        {"slab", "examples/slab-building.json", false, 3},
        {"punch", "examples/punch-slab.json", false, 2},
        {"punch", "examples/punch-footing.json", false, 2},
        {"foot", "examples/foot-isolated.json", false, 2},
        {"foot", "examples/foot-pilecap.json", false, 2},
        {"column", "examples/column-building.json", false, 3},
        {"column", "examples/column-building.json", true, 1},
        {"steel", "examples/steel-frame.json", false, 3},
        {"beam", "examples/beam-building.json", false, 4},
        {"base", "examples/baseplate-h-column.json", false, 2},
        {"base", "examples/baseplate-pipe.json", false, 2},
        {"embed", "examples/embed-shear-tab.json", false, 2},
        {"crane", "examples/crane-cab.json", false, 3},
        {"comp", "examples/composite-deck.json", false, 3},
        {"comp", "examples/composite-encased.json", false, 2},
        {"bracket", "examples/corbel-check.json", false, 2},
        {"deck", "examples/deck-truss.json", false, 2},
        {"opening", "examples/opening-beam.json", false, 2},
        {"opening", "examples/opening-shearwall.json", false, 2},
        {"buoy", "examples/buoyancy-basement.json", false, 3},
        {"purlin", "examples/purlin-roof.json", false, 2},
        {"bolt", "examples/bolt-shear-tab.json", false, 2},
        {"rate", "examples/rate-diagnosis.json", false, 4},
        {"rate", "examples/rate-inspection.json", false, 3},
        {"wall", "examples/wall-strip-seismic.json", false, 3},
        {"wall", "examples/wall-plate.json", false, 3},
        {"stair", "examples/stair-plate.json", false, 2},
        {"stair", "examples/stair-steel.json", false, 2},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.example) + (c.summary ? " summary" : ""));
        const ModuleRecord* rec = suite.record(c.id);
        ASSERT_NE(rec, nullptr);
        const QString file = QString::fromStdString(testpaths::source(c.example));
        const QString screenPdf = dir.filePath(QStringLiteral("screen%1.pdf").arg(n));
        const QString cliPdf = dir.filePath(QStringLiteral("cli%1.pdf").arg(n++));
        ASSERT_EQ(throughScreen(*rec, file, c.summary ? ReportMode::Summary : ReportMode::Full, screenPdf).toStdString(), "");
        // The screen registered the module's report; the command line finds it without a screen.
        ASSERT_NE(kit::findReport(c.id), nullptr);

        QProcess cli;
        QStringList args{QStringLiteral("report"), file, QStringLiteral("-o"), cliPdf};
        if (c.summary) args << QStringLiteral("--summary");
        cli.start(QString::fromStdString(testpaths::kesto()), args);
        ASSERT_TRUE(cli.waitForFinished(120000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

        const QStringList screen = pageTexts(screenPdf), line = pageTexts(cliPdf);
        ASSERT_GE(screen.size(), c.minPages) << "pdftotext (poppler-utils) did not read the screen's PDF";
        ASSERT_EQ(line.size(), screen.size());
        for (qsizetype p = 0; p < screen.size(); ++p) EXPECT_EQ(line[p].toStdString(), screen[p].toStdString()) << "page " << p + 1;
    }
}

}  // namespace
}  // namespace kesto::shell
