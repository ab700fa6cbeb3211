#pragma once
// The export commands behind the menu and the report bar: result tables to a workbook, figures and
// report pages to ZIP bundles of PNG images. Each returns its outcome and the toast that tells it;
// files go to the download folder through saveBlob.
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/module.h"

namespace kesto {
class Suite;
class SuiteUi;
class ModalHost;
}  // namespace kesto

namespace kesto::xport {

struct Outcome {
    bool ok = false;
    QString message;  // the toast; an error toast when !ok
    QString path;     // the file written
    int saved = 0;    // images in a bundle
    int failed = 0;   // figures that could not be drawn
};

// Called before each image with "그림 PNG 2 / 5 …" and the like.
using Progress = std::function<void(const QString&)>;
// Asked before each image: true stops the export, which then writes nothing.
using Stop = std::function<bool()>;
// What a stopped export tells.
inline const char* const kCancelled = "취소했습니다. 파일을 만들지 않았습니다";

// The safe file base of the active module: the project name, else "KESTO_<module>_<UTC date>".
QString fileBaseOf(const Suite& suite);

// Tables with at least one row only. Written under base + ".xlsx".
Outcome exportTables(const std::vector<NamedTable>& tables, const QString& base);

// Figures at three times their size, named base + "_" + figure name (repeated names get " (2)" …);
// a figure that cannot be drawn is counted and skipped. Written under base + "_그림.zip".
Outcome exportFigures(const std::vector<NamedSvg>& figs, const QString& base, const Progress& progress = {},
                      const Stop& stop = {});

// Report pages as rendered by the report view, named base + "_계산서_" + two-digit page number; the
// first page that cannot be encoded stops the export (a report with a missing page is useless).
// Written under base + "_계산서.zip".
Outcome exportPages(const QList<QImage>& pages, const QString& base, const Progress& progress = {},
                    const Stop& stop = {});

// The two bundles as the user starts them: off the screen's thread, with the progress box of a long
// operation whose "취소" stops before the next image. done() gets the outcome on the screen's thread.
void exportFiguresLong(ModalHost& host, std::vector<NamedSvg> figs, QString base, std::function<void(Outcome)> done);
void exportPagesLong(ModalHost& host, QList<QImage> pages, QString base, std::function<void(Outcome)> done);

// The host's "Excel" menu item: the tables of the active module, with the outcome as a toast.
std::function<void(const std::vector<NamedTable>&)> tableExporter(Suite& suite, SuiteUi& ui);

// The report bar's "PNG" choice: report pages or figures, each as one ZIP.
void openPngChooser(ModalHost& host, std::function<void()> pages, std::function<void()> figures);

}  // namespace kesto::xport
