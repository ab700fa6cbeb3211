#pragma once
// The calculation report a module fills in renderReport: pages of headings, key–value tables, tables,
// figures, notes and appendix step blocks. finalize() measures every block at the A4 body width,
// paginates, numbers and typesets; the kit then paints its pages to the screen, a printer, a PDF file
// or images, always black on white and without needing a window.
#include <QDate>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/report/model/reportmodel.h"
#include "core/suite.h"

class QIODevice;
class QPainter;
class QPagedPaintDevice;

namespace kesto {

class ReportRenderer;

// Who the report belongs to; the view fills it from the active module's record.
struct ReportInfo {
    QString moduleName;  // Korean display name
    QString version;
    QString nameHead;
    QString summaryRe;   // section titles a summary keeps; empty: "최종"
    QString projName;
};

struct ReportKvRow {
    QString key, value, note;
};

struct ReportStep {
    bool heading = false;
    QString label, expr, result;
};

class ReportKit {
public:
    using Block = report::Block;

    explicit ReportKit(ReportMode mode, ReportInfo info = {});
    virtual ~ReportKit();
    ReportKit(const ReportKit&) = delete;
    ReportKit& operator=(const ReportKit&) = delete;

    ReportMode mode() const { return m_mode; }
    const ReportInfo& info() const { return m_info; }

    // Elements. Plain texts are typeset (fck → f with subscript ck); html() takes rich text as is,
    // typesetting only its text.
    Block H2(const QString& title, const QString& ref = {});
    Block H3(const QString& title, const QString& ref = {});
    Block kv(const std::vector<ReportKvRow>& rows);
    Block table(const std::vector<QStringList>& rows);  // the first row is the header
    // A table that may run longer than a page, cut into tables of at most `perBlock` body rows, each
    // with the header again: the paginator moves whole blocks to continuation pages but never cuts a
    // table, so a long one would run past the footer.
    std::vector<Block> tables(const std::vector<QStringList>& rows, int perBlock = 25);
    Block figure(const QString& svg, const QString& caption = {});
    Block note(const QString& text);
    Block html(const QString& rich);
    // The cover's title block; its subtitle line takes " · 요약본" in a summary.
    Block titleBlock(const QString& title, const QString& titleEn, const QString& subtitle,
                     const QString& standard = {});
    Block steps(const std::vector<ReportStep>& items, bool dense = true);

    // Appends a page holding the blocks and returns its index; the first page is the cover. Section
    // headings take their running numbers here, in page order.
    int page(std::vector<Block> blocks);
    template <class... B>
    int page(B&&... blocks) {
        std::vector<Block> v;
        (v.push_back(std::forward<B>(blocks)), ...);
        return page(std::move(v));
    }

    // note is kept, not printed; code is shown in every footer ("KESTO 풍하중 1.1.0").
    void setTail(const QString& note, const QString& code);
    QString tailNote() const { return m_tailNote; }
    QString code() const { return m_code; }
    // The code text as the footer shows it, without the leading suite name.
    QString footerCode() const;

    // Paginates, numbers and typesets. Calling it again starts over from the pages as the module
    // made them.
    void finalize();
    bool finalized() const { return m_finalized; }

    QString projName() const { return m_info.projName; }
    QString programName() const;
    QString disclaimer() const;
    static QString today();

    // "n / N" at the right of each footer; on unless the user turned it off.
    bool pageNumbers() const { return m_pageNumbers; }
    void setPageNumbers(bool on) { m_pageNumbers = on; }
    QString footerRight(int index) const;

    // Texts and figures laid out so far (measuring lays them out; painting reuses them).
    int layouts() const;

    // The pages as built (before finalize) or as paginated (after).
    const report::Report& model() const { return m_finalized ? m_paged : m_built; }
    int pageCount() const { return model().pageCount(); }

    // A page in layout pixels (96 dpi): 210 × 295 mm.
    static QSizeF pageSizePx();
    // Paints page `index` with its top-left at the painter's origin, in layout pixels.
    void paintPage(QPainter& p, int index) const;
    // One page as an image at `scale` × layout resolution, on white.
    QImage pageImage(int index, double scale = 2) const;
    // Asked before each page with the pages done and their number; false stops the painting there.
    using PageStep = std::function<bool(int done, int total)>;
    // Every page on an A4 device (QPrinter, QPdfWriter), one sheet each. False when it could not paint
    // or `step` stopped it.
    bool paintTo(QPagedPaintDevice& device, const PageStep& step = {}) const;
    // A4 PDF into dev. False with a reason when it cannot be written or `step` stopped it (the device
    // then holds no finished PDF: write it through a QSaveFile and cancel).
    bool writePdf(QIODevice& dev, QString* error = nullptr, const PageStep& step = {}) const;

private:
    Block make(report::Kind kind);

    ReportMode m_mode;
    ReportInfo m_info;
    report::Report m_built;
    report::Report m_paged;
    report::SectionCounter m_sections;
    QString m_tailNote;
    QString m_code;
    bool m_pageNumbers = true;
    bool m_finalized = false;
    std::unique_ptr<ReportRenderer> m_renderer;
};

// The page-number flag of the report view ("kesto.pgno" holds "off" while it is off).
bool storedPageNumbers();
void storePageNumbers(bool on);

// A finished report written without a window (the batch command and the view's buttons): the PDF
// and the PNG pages land in dir under names that replace nothing. Return the paths written, empty
// with *error on failure.
// `step` as in paintTo: a stopped PDF leaves no file.
QString saveReportPdf(const ReportKit& kit, const QString& dir, const QString& name, QString* error = nullptr,
                      const ReportKit::PageStep& step = {});
QStringList saveReportPngs(const ReportKit& kit, const QString& dir, const QString& baseName, double scale = 2,
                           QString* error = nullptr);

}  // namespace kesto
