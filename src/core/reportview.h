#pragma once
// The report view: replaces the whole main screen, header included, while a report is shown. A bar
// (mode, page numbers, PNG, PDF, leave) above a grey column of A4 pages.
#include <QWidget>
#include <QImage>
#include <QList>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QPrinter;
class QPushButton;
class QVBoxLayout;

namespace kesto {

class ModalHost;
class Suite;
class ReportKit;
struct ModuleRecord;
struct ReportInfo;

// Who a report belongs to: the module's names, version and summary titles, and the project name.
ReportInfo reportInfoOf(const ModuleRecord* rec, const QString& projName);

class ReportView : public QWidget {
    Q_OBJECT
public:
    ReportView(Suite& suite, QWidget* parent = nullptr);
    ~ReportView() override;
    // Builds the report of the active module afresh.
    void rebuild();
    ReportKit* kit() const { return m_kit.get(); }
    QWidget* pageArea() const { return m_pages; }

    // Prints every page on the printer (A4, no margins); re-paginates first so the print always
    // sees the final layout. A PDF file is written whole or not at all. With a host for boxes, a
    // long print shows its pages in a progress box whose "취소" stops it (then false, and
    // printCancelled()).
    bool printTo(QPrinter& printer);
    bool printCancelled() const { return m_printCancelled; }
    void setDialogs(ModalHost* host) { m_dialogs = host; }
    // "PNG": the pages as images in the download folder; returns the paths written.
    QStringList savePngs();
    // Every page as an image (2 × the screen scale), for the PNG bundle.
    QList<QImage> pageImages() const;
    // "PNG" opens this when set (the bundle chooser of the export layer); otherwise it writes the
    // pages one file each.
    void setPngHandler(std::function<void()> f) { m_pngHandler = std::move(f); }
    // The print dialog, then printing (the "PDF" button and Ctrl+P in the report view).
    void choosePrint();

signals:
    // A line for the user: file written, or what went wrong.
    void message(const QString& text, bool error);

private:
    void buildBar();
    void buildPages();

    Suite& m_suite;
    QWidget* m_bar = nullptr;
    QPushButton* m_full = nullptr;
    QPushButton* m_summary = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    QCheckBox* m_pgno = nullptr;
    QWidget* m_pages;
    QVBoxLayout* m_pagesLayout;
    std::unique_ptr<ReportKit> m_kit;
    ModalHost* m_dialogs = nullptr;
    bool m_printing = false;        // the pages are being painted: a rebuild waits
    bool m_rebuildAfterPrint = false;
    bool m_printCancelled = false;
    std::function<void()> m_pngHandler;
};

}  // namespace kesto
