/*
 * Turns results into files in the download folder: result tables into one workbook, and report
 * pages or SVG figures into a ZIP of PNGs. Every export returns an Outcome holding ok, the saved
 * path and the message for the user. The plain export functions run on the calling thread and take
 * optional Progress and Stop callbacks; the Long variants run them through runLong, so a progress
 * box with "취소" can show, and pass the Outcome to done on the screen's thread. tableExporter reads
 * the cells where it is called and makes and writes the workbook off the screen's thread,
 * reporting through a toast.
 */
#include "core/export/exporter.h"
#include "core/state/stateservice.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/appidentity.h"
#include "core/dialogs.h"
#include "core/export/names.h"
#include "core/export/png.h"
#include "core/export/tablewidget.h"
#include "core/export/xlsx.h"
#include "core/export/zip.h"
#include "core/fields/common.h"
#include "core/files.h"
#include "core/state/statedoc.h"
#include "core/suite.h"

namespace kesto::xport {

namespace {

// Only the file name goes into the message, not the folder.
QString savedText(const SavedFile& f) { return QFileInfo(f.path).fileName() + ". 내려받기 폴더에 저장했습니다"; }

QString safe(const QString& s) { return QString::fromStdString(state::safeName(s.toStdString())); }

}  // namespace

// The base is taken from the active module, so it can change between exports.
QString fileBaseOf(const Suite& suite) { return kesto::fileBaseOf(suite.active()); }

namespace {

// The cells, read where the tables live (they are widgets).
std::vector<Sheet> sheetsOf(const std::vector<NamedTable>& tables) {
    // Tables with a null widget or no rows get no sheet; sheet names are the table names as given.
    std::vector<Sheet> sheets;
    for (const NamedTable& t : tables)
        if (t.el && t.el->rowCount() > 0) sheets.push_back({t.name.toStdString(), tableOf(t.el)});
    return sheets;
}

// Shared by exportTables and tableExporter so both report an empty set the same way.
const char* const kNoTables = "내보낼 표가 없습니다. 해석 (F5) 후 이용하십시오";

// The workbook made and written; `stop` is asked once it is made, before anything is written.
Outcome writeBook(const std::vector<Sheet>& sheets, const QString& base, const Stop& stop = {}) {
    // A cancel is checked before the build result, so a cancelled export reports kCancelled even
    // if the workbook failed to build, and never writes a file.
    Outcome out;
    Blob book = xlsxBlob(sheets);
    if (stop && stop()) {
        out.message = QString::fromUtf8(kCancelled);
        return out;
    }
    if (!book.ok) {
        out.message = book.error;
        return out;
    }
    SavedFile f = saveBlob(book.bytes, base + ".xlsx");
    if (!f.ok) {
        out.message = f.error;
        return out;
    }
    out.ok = true;
    out.path = f.path;
    out.message = savedText(f);
    return out;
}

}  // namespace

// Runs entirely on the calling thread, reading the widgets and writing the file.
Outcome exportTables(const std::vector<NamedTable>& tables, const QString& base) {
    const std::vector<Sheet> sheets = sheetsOf(tables);
    if (sheets.empty()) {
        Outcome out;
        out.message = QString::fromUtf8(kNoTables);
        return out;
    }
    return writeBook(sheets, base);
}

// The stop is asked before each image, and the archive is written only after the loop, so a cancel
// leaves no file; a figure that fails to convert is counted in failed and skipped, and only when
// every figure fails is the export a failure.
Outcome exportFigures(const std::vector<NamedSvg>& figs, const QString& base, const Progress& progress, const Stop& stop) {
    Outcome out;
    if (figs.empty()) {
        out.message = QStringLiteral("저장할 그림이 없습니다. 해석(F5) 후 이용하십시오");
        return out;
    }
    std::vector<std::string> raw;
    for (size_t i = 0; i < figs.size(); ++i) {
        QString n = figs[i].name.simplified();
        // A blank name takes its 1-based position: a blank third figure is called "그림 3".
        raw.push_back(n.isEmpty() ? "그림 " + std::to_string(i + 1) : n.toStdString());
    }
    // Names are made unique over every input figure, including those that fail to convert later.
    std::vector<std::string> names = uniqueNames(raw);
    std::vector<ZipEntry> entries;
    const int total = int(figs.size());
    for (int i = 0; i < total; ++i) {
        if (stop && stop()) {
            out.message = QString::fromUtf8(kCancelled);
            return out;
        }
        if (progress) progress(QStringLiteral("그림 PNG %1 / %2 …").arg(i + 1).arg(total));
        Png png = svgToPng(figs[size_t(i)].svg, 3);
        if (!png.ok) {
            ++out.failed;
            continue;
        }
        // Example: base 현장_A and name a/b give 현장_A_ab.png.
        entries.push_back({base + "_" + safe(QString::fromStdString(names[size_t(i)])) + ".png", png.bytes});
    }
    if (entries.empty()) {
        out.message = QStringLiteral("PNG 변환 실패");
        return out;
    }
    Blob zip = makeZip(entries);
    if (!zip.ok) {
        out.message = zip.error;
        return out;
    }
    SavedFile f = saveBlob(zip.bytes, base + "_그림.zip");
    if (!f.ok) {
        out.message = f.error;
        return out;
    }
    out.ok = true;
    out.path = f.path;
    out.saved = int(entries.size());
    out.message = QStringLiteral("그림 %1장을 ZIP으로 저장했습니다").arg(out.saved);
    // Example: 3 saved and 1 failed give "그림 3장을 ZIP으로 저장했습니다 (1장 변환 실패)".
    if (out.failed) out.message += QStringLiteral(" (%1장 변환 실패)").arg(out.failed);
    return out;
}

// Unlike figures, the first page that fails ends the export with no archive written, since a
// report with a page missing is useless.
Outcome exportPages(const QList<QImage>& pages, const QString& base, const Progress& progress, const Stop& stop) {
    Outcome out;
    if (pages.isEmpty()) {
        out.message = QStringLiteral("계산서 쪽이 없습니다");
        return out;
    }
    std::vector<ZipEntry> entries;
    const int total = int(pages.size());
    for (int i = 0; i < total; ++i) {
        if (stop && stop()) {
            out.message = QString::fromUtf8(kCancelled);
            return out;
        }
        if (progress) progress(QStringLiteral("계산서 PNG %1 / %2 쪽 …").arg(i + 1).arg(total));
        Png png = imageToPng(pages[i]);
        if (!png.ok) {
            out.message = QStringLiteral("%1쪽 변환 실패: %2").arg(i + 1).arg(png.error);
            return out;
        }
        // Page numbers take at least two digits: page 1 is _01, page 11 is _11.
        entries.push_back({base + "_계산서_" + QStringLiteral("%1").arg(i + 1, 2, 10, QChar('0')) + ".png", png.bytes});
    }
    Blob zip = makeZip(entries);
    if (!zip.ok) {
        out.message = zip.error;
        return out;
    }
    SavedFile f = saveBlob(zip.bytes, base + "_계산서.zip");
    if (!f.ok) {
        out.message = f.error;
        return out;
    }
    out.ok = true;
    out.path = f.path;
    out.saved = total;
    out.message = QStringLiteral("계산서 %1쪽을 ZIP으로 저장했습니다").arg(total);
    return out;
}

namespace {

// A bundle built off the screen's thread; each image is one step of the progress box.
void bundleLong(ModalHost& host, const QString& title, int total,
                std::function<Outcome(const Progress&, const Stop&)> make, std::function<void(Outcome)> done) {
    // The work fills the shared Outcome on the worker thread and done reads it afterwards on the
    // screen's thread; both lambdas hold it, so it lives as long as either.
    auto out = std::make_shared<Outcome>();
    runLong(
        host, title, true,
        [out, total, make = std::move(make)](LongTask& task) {
            // Each Progress call advances n, so the box shows steps 0, 1, … of total, with make's
            // own text.
            int n = 0;
            *out = make([&task, &n, total](const QString& text) { task.step(n++, total, text); },
                        [&task] { return task.cancelled(); });
        },
        [out, done = std::move(done)](bool) {
            // The cancelled flag is not needed here: a cancelled export has already put kCancelled
            // into the Outcome.
            if (done) done(*out);
        });
}

}  // namespace

void exportFiguresLong(ModalHost& host, std::vector<NamedSvg> figs, QString base, std::function<void(Outcome)> done) {
    // The count is taken before figs is moved into the lambda.
    const int total = int(figs.size());
    bundleLong(
        host, QStringLiteral("그림 PNG 저장"), total,
        [figs = std::move(figs), base](const Progress& progress, const Stop& stop) {
            return exportFigures(figs, base, progress, stop);
        },
        std::move(done));
}

void exportPagesLong(ModalHost& host, QList<QImage> pages, QString base, std::function<void(Outcome)> done) {
    // The count is taken before pages is moved into the lambda.
    const int total = int(pages.size());
    bundleLong(
        host, QStringLiteral("계산서 PNG 저장"), total,
        [pages = std::move(pages), base](const Progress& progress, const Stop& stop) {
            return exportPages(pages, base, progress, stop);
        },
        std::move(done));
}

// The returned function keeps references to suite and ui, so both must outlive it and any export
// it starts.
std::function<void(const std::vector<NamedTable>&)> tableExporter(Suite& suite, SuiteUi& ui) {
    return [&suite, &ui](const std::vector<NamedTable>& tables) {
        // The cells are read here; a workbook of a thousand rows takes a moment to make, so it is
        // made and written off the screen's thread, under the box of a long operation (shown only
        // when it takes a while) whose "취소" stops it before anything is written.
        std::vector<Sheet> sheets = sheetsOf(tables);
        // An empty set is reported at once as an error toast, with no box and no thread.
        if (sheets.empty()) return ui.toast(QString::fromUtf8(kNoTables), true);
        auto out = std::make_shared<Outcome>();
        runLong(
            ui.floatingHost(), QStringLiteral("Excel 저장"), true,
            [out, sheets = std::move(sheets), base = fileBaseOf(suite)](LongTask& task) {
                // The workbook is built in one piece, so the bar has a single step.
                task.step(0, 1, QStringLiteral("표 %1개를 통합 문서로 만드는 중 …").arg(sheets.size()));
                *out = writeBook(sheets, base, [&task] { return task.cancelled(); });
            },
            [out, &ui](bool) { ui.toast(out->message, !out->ok); });
    };
}

// Each button closes the chooser before calling its action, so the box the action opens is the one
// left showing; an empty action only closes the chooser.
void openPngChooser(ModalHost& host, std::function<void()> pages, std::function<void()> figures) {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(QStringLiteral("계산서 쪽 전체 또는 개요도·단면도 그림 전체를 ZIP 한 파일로 저장합니다."), body);
    hint->setWordWrap(true);
    v->addWidget(hint);
    auto* row = new QHBoxLayout;
    auto* bp = new QPushButton(QStringLiteral("계산서 (ZIP)"), body);
    bp->setObjectName("png-pages");
    auto* bf = new QPushButton(QStringLiteral("개요도·단면도 (ZIP)"), body);
    bf->setObjectName("png-figs");
    row->addWidget(bp, 1);
    row->addWidget(bf, 1);
    v->addLayout(row);
    ModalHost* h = &host;
    // The host is the context of both connections, so they end when the host is destroyed.
    QObject::connect(bp, &QPushButton::clicked, &host, [h, pages] {
        h->closeModal();
        if (pages) pages();
    });
    QObject::connect(bf, &QPushButton::clicked, &host, [h, figures] {
        h->closeModal();
        if (figures) figures();
    });
    host.openModal(QStringLiteral("PNG 저장"), body, 440);
}

}  // namespace kesto::xport
