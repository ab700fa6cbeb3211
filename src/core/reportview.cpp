/*
 * Shows a report as a column of page widgets and exports it to a printer, PDF or PNG files.
 * ReportView builds its toolbar once. rebuild() makes a fresh ReportKit from the active module's
 * record, lets the module's API render into it and finalizes it, then buildPages replaces the
 * on-screen sheets, each painting one page of that kit. printTo and savePngs use the same kit. A
 * rebuild asked for during printing waits until printing ends, since replacing the kit would
 * destroy the one being painted.
 */
#include "core/reportview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/appidentity.h"
#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/files.h"
#include "core/report/reportkit.h"
#include "core/state/stateservice.h"
#include "core/suite.h"

namespace kesto {

namespace {

// One sheet on screen, painted by the kit exactly as it prints.
class PageSheet : public QWidget {
public:
    // The size is fixed to the kit's page size in pixels, so the scroll area shows each sheet at
    // layout size.
    PageSheet(const ReportKit& kit, int index, QWidget* parent) : QWidget(parent), m_kit(kit), m_index(index) {
        setObjectName(QStringLiteral("reportpage"));
        setFixedSize(ReportKit::pageSizePx().toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_kit.paintPage(p, m_index);
    }

private:
    // The kit is referenced, not owned; it belongs to the view's m_kit and must outlive this
    // sheet.
    const ReportKit& m_kit;
    int m_index;
};

}  // namespace

// With no record only the project name is filled; the other fields keep their defaults.
ReportInfo reportInfoOf(const ModuleRecord* rec, const QString& projName) {
    ReportInfo info;
    info.projName = projName;
    if (!rec) return info;
    info.moduleName = QString::fromStdString(rec->name);
    info.version = QString::fromStdString(rec->version);
    info.nameHead = QString::fromStdString(rec->nameHead);
    info.summaryRe = QString::fromStdString(rec->summaryRe);
    return info;
}

ReportView::ReportView(Suite& suite, QWidget* parent) : QWidget(parent), m_suite(suite) {
    setObjectName("reportview");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_bar = new QWidget(this);
    m_bar->setObjectName("reportbar");
    v->addWidget(m_bar);
    // m_bar must exist before buildBar, which installs its layout on it.
    buildBar();

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("reportscroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page column has a grey background, 16 pixels above and below and 14 pixels between
    // sheets.
    m_pages = new QWidget;
    m_pages->setObjectName("reportpages");
    m_pages->setAutoFillBackground(true);
    QPalette pal = m_pages->palette();
    pal.setColor(QPalette::Window, QColor("#8a8d91"));
    m_pages->setPalette(pal);
    m_pagesLayout = new QVBoxLayout(m_pages);
    m_pagesLayout->setContentsMargins(0, 16, 0, 16);
    m_pagesLayout->setSpacing(14);
    scroll->setWidget(m_pages);
    v->addWidget(scroll, 1);
}

ReportView::~ReportView() = default;

void ReportView::buildBar() {
    auto* h = new QHBoxLayout(m_bar);
    h->setContentsMargins(12, 6, 12, 6);
    m_full = new QPushButton(QStringLiteral("전체"), m_bar);
    m_full->setObjectName("report-full");
    m_summary = new QPushButton(QStringLiteral("요약본"), m_bar);
    m_summary->setObjectName("report-summary");
    m_modeGroup = new QButtonGroup(m_bar);
    m_modeGroup->setExclusive(true);
    // The two buttons are checkable and exclusive; rebuild sets which one is checked from the
    // current mode.
    for (QPushButton* b : {m_full, m_summary}) {
        b->setCheckable(true);
        m_modeGroup->addButton(b);
        h->addWidget(b);
    }
    // Choosing a mode goes through the host, which rebuilds this view.
    connect(m_full, &QPushButton::clicked, this, [this] { m_suite.setView(View::Report, ReportMode::Full); });
    connect(m_summary, &QPushButton::clicked, this, [this] { m_suite.setView(View::Report, ReportMode::Summary); });

    m_pgno = new QCheckBox(QStringLiteral("쪽번호"), m_bar);
    m_pgno->setObjectName("report-pgno");
    m_pgno->setToolTip(QStringLiteral("끄면 오른쪽 아래 「n / N」이 빠진다 (계산서를 통합 PDF로 묶어 쪽번호를 따로 찍을 때)"));
    // The initial state comes from storage. Toggling stores the choice and rebuilds, because page
    // numbering is set on the kit before the module renders.
    m_pgno->setChecked(storedPageNumbers());
    h->addSpacing(10);
    h->addWidget(m_pgno);
    connect(m_pgno, &QCheckBox::toggled, this, [this](bool on) {
        storePageNumbers(on);
        rebuild();
    });
    h->addStretch(1);

    auto* png = new QPushButton(QStringLiteral("PNG"), m_bar);
    png->setObjectName("report-png");
    auto* pdf = new QPushButton(QStringLiteral("PDF"), m_bar);
    pdf->setObjectName("report-pdf");
    pdf->setToolTip(QStringLiteral("인쇄 대화상자에서 PDF로 저장 (A4 · 여백 기본값 · 배율 100 %). 용지·여백을 바꾸면 쪽이 넘친다"));
    auto* leave = new QPushButton(QStringLiteral("나가기"), m_bar);
    leave->setObjectName("report-leave");
    for (QPushButton* b : {png, pdf, leave}) h->addWidget(b);
    connect(png, &QPushButton::clicked, this, [this] {
        // A registered m_pngHandler takes the place of the default save to the download folder.
        if (m_pngHandler)
            m_pngHandler();
        else
            savePngs();
    });
    connect(pdf, &QPushButton::clicked, this, &ReportView::choosePrint);
    connect(leave, &QPushButton::clicked, this, [this] { m_suite.setView(View::Module); });
}

void ReportView::rebuild() {
    // While printing, the rebuild is only flagged; printTo runs it once printing ends.
    if (m_printing) {
        m_rebuildAfterPrint = true;
        return;
    }
    ModuleApi* api = m_suite.api();
    if (!api) return;
    const ModuleRecord* rec = m_suite.active();
    // A module marked noSummary hides both mode buttons and always renders Full, whatever mode the
    // host holds.
    const bool noSummary = rec && rec->noSummary;
    const ReportMode mode = noSummary ? ReportMode::Full : m_suite.reportMode();
    m_full->setVisible(!noSummary);
    m_summary->setVisible(!noSummary);
    (mode == ReportMode::Full ? m_full : m_summary)->setChecked(true);
    {
        // Blocking signals keeps this re-sync from firing toggled, which would store the value and
        // rebuild again.
        QSignalBlocker block(m_pgno);
        m_pgno->setChecked(storedPageNumbers());
    }
    m_kit = std::make_unique<ReportKit>(mode, reportInfoOf(rec, COMMON().projName()));
    m_kit->setPageNumbers(m_pgno->isChecked());
    api->renderReport(*m_kit);
    // A module that forgot to finalize still gets numbered pages.
    if (!m_kit->finalized()) m_kit->finalize();
    buildPages();
}

void ReportView::buildPages() {
    // Deletes every sheet and spacer from the previous kit before adding one sheet per page; the
    // trailing stretch keeps the sheets packed at the top.
    while (QLayoutItem* it = m_pagesLayout->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    for (int i = 0; m_kit && i < m_kit->pageCount(); ++i)
        m_pagesLayout->addWidget(new PageSheet(*m_kit, i, m_pages), 0, Qt::AlignHCenter);
    m_pagesLayout->addStretch(1);
}

bool ReportView::printTo(QPrinter& printer) {
    if (!m_kit) return false;
    // The kit is finalized and the sheets rebuilt before printing, so the screen and the printout
    // show the same pages.
    m_kit->finalize();
    buildPages();
    // A4 portrait with zero margins in full-page mode maps the kit's page coordinates onto the
    // whole sheet.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    // The pages are painted here one after another (the sheets on screen paint the same kit), with
    // the events between two pages let through so that the box moves and "취소" is heard. A rebuild
    // asked for meanwhile waits for the end.
    m_printing = true;
    m_printCancelled = false;
    // The cancel flag is shared with the progress box's callback; the step callback returns false
    // once it is set, telling the kit to stop.
    auto stop = std::make_shared<bool>(false);
    std::unique_ptr<ProgressBox> box;
    if (m_dialogs) box = std::make_unique<ProgressBox>(*m_dialogs, QStringLiteral("계산서 인쇄"), [stop] { *stop = true; });
    const ReportKit::PageStep step = [&](int done, int total) {
        if (box) {
            box->step(done, total, QStringLiteral("계산서 %1 / %2 쪽 …").arg(done + 1).arg(total));
            // Letting events through between pages makes the progress box repaint and its cancel
            // button register.
            QCoreApplication::processEvents();
        }
        return !*stop;
    };
    bool ok = false;
    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (!file.isEmpty()) {
        // A PDF goes to a temporary file that takes the name only when complete.
        QSaveFile f(file);
        // QSaveFile writes to a temporary file and commit gives it the target name only when the
        // whole PDF was written, so a failure or cancel leaves any existing file untouched.
        ok = f.open(QIODevice::WriteOnly) && m_kit->writePdf(f, nullptr, step) && f.commit();
    } else {
        ok = m_kit->paintTo(printer, step);
        // A cancelled paint to a real printer aborts the print job.
        if (!ok && *stop) printer.abort();
    }
    box.reset();
    m_printing = false;
    // choosePrint reads this to tell a cancel from a failure when printTo returns false.
    m_printCancelled = *stop;
    if (m_rebuildAfterPrint) {
        m_rebuildAfterPrint = false;
        rebuild();
    }
    return ok;
}

void ReportView::choosePrint() {
    if (!m_kit) return;
    // A4 full-page is preset before the dialog; printTo sets the layout to zero margins again
    // whatever the dialog chose.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setDocName(m_kit->programName());
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    if (printTo(printer)) return;
    if (m_printCancelled)
        emit message(QStringLiteral("인쇄를 취소했습니다"), false);
    else
        emit message(QStringLiteral("인쇄하지 못했습니다"), true);
}

QList<QImage> ReportView::pageImages() const {
    QList<QImage> out;
    if (!m_kit) return out;
    for (int i = 0; i < m_kit->pageCount(); ++i) out << m_kit->pageImage(i, 2);
    return out;
}

QStringList ReportView::savePngs() {
    if (!m_kit || m_kit->pageCount() == 0) {
        emit message(QStringLiteral("계산서 쪽이 없습니다"), true);
        return {};
    }
    QString base = fileBaseOf(m_suite.active());
    QString error;
    // Fewer saved paths than pages counts as failure, and saveReportPngs' error text is shown when
    // it set one.
    QStringList paths = saveReportPngs(*m_kit, downloadDir(), base + QStringLiteral("_계산서"), 2, &error);
    if (paths.size() < m_kit->pageCount())
        emit message(error.isEmpty() ? QStringLiteral("PNG 저장 실패") : error, true);
    else
        emit message(QStringLiteral("계산서 %1쪽을 PNG로 저장했습니다").arg(paths.size()), false);
    return paths;
}

}  // namespace kesto
