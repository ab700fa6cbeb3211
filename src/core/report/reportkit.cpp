/*
 * Builds a report from blocks that a module groups into pages, then paints those pages to any
 * QPainter target. Blocks get their ids from m_built, and page() numbers section headings as each
 * page is appended. finalize() copies m_built into m_paged, measures every block through the
 * renderer and paginates that copy, and model() serves m_paged from then on. paintPage draws one
 * page's blocks at the tops layoutPage gives and then the footer; paintTo, writePdf and the save
 * functions all go through it, and a settings key keeps the page-number choice between runs.
 */
#include "core/report/reportkit.h"

#include <algorithm>
#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "core/appidentity.h"
#include "core/files.h"
#include "core/report/model/paginator.h"
#include "core/report/reportrenderer.h"
#include "core/settingsstore.h"

namespace kesto {

using report::Kind;
using report::mm;

namespace {

// QString::toStdString yields UTF-8, which is the encoding the report model's strings hold.
std::string utf8(const QString& s) { return s.toStdString(); }

// Only "off" is ever stored under this key; when the key is absent, page numbers are on.
const QString kPgnoKey = QStringLiteral("kesto.pgno");

}  // namespace

ReportKit::ReportKit(ReportMode mode, ReportInfo info)
    : m_mode(mode), m_info(std::move(info)), m_renderer(std::make_unique<ReportRenderer>()) {
    // The footer code is made here only when nameHead is set; simplified() collapses the gap an
    // empty field would leave, so an empty version ends the code with no trailing space.
    if (!m_info.nameHead.isEmpty())
        m_code = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(app::kName), m_info.nameHead, m_info.version).simplified();
}

ReportKit::~ReportKit() = default;

// Ids come from m_built's counter, so they stay unique across pages and across repeated finalize
// calls.
ReportKit::Block ReportKit::make(Kind kind) {
    Block b;
    b.kind = kind;
    b.id = m_built.newId();
    return b;
}

ReportKit::Block ReportKit::H2(const QString& title, const QString& ref) {
    Block b = make(Kind::H2);
    b.title = utf8(title);
    b.ref = utf8(ref);
    return b;
}

ReportKit::Block ReportKit::H3(const QString& title, const QString& ref) {
    Block b = make(Kind::H3);
    b.title = utf8(title);
    b.ref = utf8(ref);
    return b;
}

ReportKit::Block ReportKit::kv(const std::vector<ReportKvRow>& rows) {
    Block b = make(Kind::Kv);
    for (const ReportKvRow& r : rows) {
        // Rows with key, value and note all empty are dropped, so kv({{}, {"a","1",""}, {}}) keeps
        // one row.
        if (r.key.isEmpty() && r.value.isEmpty() && r.note.isEmpty()) continue;
        b.rows.push_back({utf8(r.key), utf8(r.value), utf8(r.note)});
    }
    return b;
}

ReportKit::Block ReportKit::table(const std::vector<QStringList>& rows) {
    Block b = make(Kind::Table);
    for (const QStringList& r : rows) {
        std::vector<std::string> cells;
        for (const QString& c : r) cells.push_back(utf8(c));
        b.cells.push_back(std::move(cells));
    }
    return b;
}

std::vector<ReportKit::Block> ReportKit::tables(const std::vector<QStringList>& rows, int perBlock) {
    std::vector<Block> out;
    // With no body rows, or a perBlock below one, everything goes into a single table, and this
    // includes an empty one.
    if (rows.size() <= 1 || perBlock < 1) {
        out.push_back(table(rows));
        return out;
    }
    // Row 0 is the header and is copied into each part; with 101 rows and perBlock 25, i takes 1,
    // 26, 51 and 76, giving four tables of 25 body rows each.
    for (std::size_t i = 1; i < rows.size(); i += static_cast<std::size_t>(perBlock)) {
        std::vector<QStringList> part{rows.front()};
        const std::size_t end = std::min(rows.size(), i + static_cast<std::size_t>(perBlock));
        part.insert(part.end(), rows.begin() + static_cast<std::ptrdiff_t>(i), rows.begin() + static_cast<std::ptrdiff_t>(end));
        out.push_back(table(part));
    }
    return out;
}

ReportKit::Block ReportKit::figure(const QString& svg, const QString& caption) {
    Block b = make(Kind::Figure);
    b.svg = utf8(svg);
    b.text = utf8(caption);
    return b;
}

ReportKit::Block ReportKit::note(const QString& text) {
    Block b = make(Kind::Note);
    b.text = utf8(text);
    return b;
}

ReportKit::Block ReportKit::html(const QString& rich) {
    Block b = make(Kind::Html);
    b.text = utf8(rich);
    return b;
}

ReportKit::Block ReportKit::titleBlock(const QString& title, const QString& titleEn, const QString& subtitle,
                                       const QString& standard) {
    Block b = make(Kind::Title);
    b.title = utf8(title);
    b.sub = utf8(titleEn);
    b.subtitle = utf8(subtitle);
    b.ref = utf8(standard);
    return b;
}

ReportKit::Block ReportKit::steps(const std::vector<ReportStep>& items, bool dense) {
    Block b = make(Kind::Steps);
    b.dense = dense;
    for (const ReportStep& s : items) {
        report::StepItem it;
        it.heading = s.heading;
        it.label = utf8(s.label);
        it.expr = utf8(s.expr);
        it.result = utf8(s.result);
        // Each step item gets its own id as well as the block that holds it.
        it.id = m_built.newId();
        b.items.push_back(std::move(it));
    }
    return b;
}

int ReportKit::page(std::vector<Block> blocks) {
    report::Page p;
    p.blocks.assign(std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
    // Numbers follow the document, not the order in which the blocks were made: C++ evaluates the
    // arguments of page(a, b, c) in no fixed order.
    for (Block& b : p.blocks) {
        // The numbered flag stops a heading from drawing a second number from m_sections when it
        // is already numbered.
        if (b.kind != Kind::H2 || b.numbered) continue;
        auto h = m_sections.next(b.title);
        b.number = h.number;
        b.title = h.title;
        b.numbered = true;
    }
    m_built.pages.push_back(std::move(p));
    // The index of the page just appended; the first page, index 0, is the cover.
    return m_built.pageCount() - 1;
}

void ReportKit::setTail(const QString& note, const QString& code) {
    m_tailNote = note;
    m_code = code;
}

QString ReportKit::footerCode() const {
    QString c = m_code.trimmed();
    const QString suite = QString::fromLatin1(app::kName);
    // When the code begins with the suite name, that name and the space after it are cut, so
    // "<suite> 풍하중 1.1.0" shows as "풍하중 1.1.0"; any other code passes through unchanged.
    if (c.startsWith(suite)) c = c.mid(suite.size()).trimmed();
    return c;
}

void ReportKit::finalize() {
    // Paginating a copy leaves m_built as the module made it, so a second call starts over rather
    // than paginating pages already split.
    m_paged = m_built;
    for (report::Page& p : m_paged.pages)
        for (Block& b : p.blocks) m_renderer->measure(b);
    report::PaginateOptions opt;
    opt.summary = m_mode == ReportMode::Summary;
    opt.summaryRe = m_info.summaryRe.isEmpty() ? std::string("최종") : utf8(m_info.summaryRe);
    // The callback measures blocks that the paginator creates itself, such as continuation
    // headings, before it places them.
    report::paginate(m_paged, opt, [this](Block& b) { m_renderer->measure(b); });
    // Blocks made by the paginator keep ids of their own.
    m_built.nextId = m_paged.nextId;
    m_finalized = true;
}

int ReportKit::layouts() const { return m_renderer->layouts(); }

QString ReportKit::programName() const {
    return QStringLiteral("%1 %2 Ver %3").arg(QString::fromLatin1(app::kName), m_info.moduleName, m_info.version).simplified();
}

QString ReportKit::disclaimer() const {
    return QStringLiteral("본 산정서는 ") + programName() +
           QStringLiteral("로 작성되었으며, 프로그램 제작자는 산정 결과의 설계 적용에 따르는 책임을 지지 않습니다.");
}

// The date is taken in UTC, so near midnight it can differ from the local calendar day.
QString ReportKit::today() { return QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyy-MM-dd")); }

QString ReportKit::footerRight(int index) const {
    // With page numbers off, the footer's right side is left empty.
    if (!m_pageNumbers) return {};
    return QStringLiteral("%1 / %2").arg(index + 1).arg(pageCount());
}

QSizeF ReportKit::pageSizePx() { return {mm(report::kPageWidthMm), mm(report::kPageHeightMm)}; }

void ReportKit::paintPage(QPainter& p, int index) const {
    // An out-of-range index paints nothing; pageImage then still returns a white image.
    if (index < 0 || index >= pageCount()) return;
    const QSizeF size = pageSizePx();
    p.save();
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const report::Page& page = model().pages[static_cast<std::size_t>(index)];
    // l.top holds one top per block, in the order of page.blocks.
    const report::PageLayout l = report::layoutPage(page);
    const double x = mm(report::kPadSideMm);
    for (std::size_t i = 0; i < page.blocks.size(); ++i) m_renderer->paint(p, page.blocks[i], x, l.top[i]);
    m_renderer->paintFooter(p, size.width(), size.height(), footerCode(), footerRight(index));
    p.restore();
}

QImage ReportKit::pageImage(int index, double scale) const {
    const QSizeF size = pageSizePx() * scale;
    QImage img(size.toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    paintPage(p, index);
    return img;
}

bool ReportKit::paintTo(QPagedPaintDevice& device, const PageStep& step) const {
    QPainter p;
    if (!p.begin(&device)) return false;
    // The page is laid out in 96 dpi pixels; the device may be a 1200 dpi printer.
    const QSizeF size = pageSizePx();
    const double a4h = mm(297);
    // One scale serves both axes: the smaller of width fit and A4-height fit. The layout page is
    // 295 mm tall, so it fits within the 297 mm sheet.
    const double s = std::min(device.width() / size.width(), device.height() / a4h);
    for (int i = 0; i < pageCount(); ++i) {
        // The callback is asked before page i with i pages done, so returning false for done == 2
        // paints two pages and stops, ending the painter first.
        if (step && !step(i, pageCount())) {
            p.end();
            return false;
        }
        // Every page after the first needs a fresh sheet; the first uses the sheet begin() opened.
        if (i > 0 && !device.newPage()) return false;
        p.save();
        p.scale(s, s);
        paintPage(p, i);
        p.restore();
    }
    return p.end();
}

bool ReportKit::writePdf(QIODevice& dev, QString* error, const PageStep& step) const {
    QPdfWriter w(&dev);
    // The margins are zero, so the layout's own side padding is the only margin on the sheet.
    w.setResolution(300);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    w.setCreator(QString::fromLatin1(app::kName));
    w.setTitle(programName());
    bool stopped = false;
    // This wrapper records whether the caller stopped the painting, so the error can tell a cancel
    // apart from a report with no pages.
    const PageStep counted = [&](int done, int total) {
        stopped = step && !step(done, total);
        return !stopped;
    };
    // An empty report fails at once without painting a page.
    bool ok = pageCount() > 0 && paintTo(w, counted);
    if (!ok && error) *error = stopped ? QStringLiteral("계산서 PDF 저장을 취소했습니다") : QStringLiteral("계산서 쪽이 없습니다");
    return ok;
}

// When the key is missing, or holds anything but "off", page numbers count as on.
bool storedPageNumbers() { return SettingsStore::instance().get(kPgnoKey).value_or(QString()) != QStringLiteral("off"); }

void storePageNumbers(bool on) {
    // Turning numbers on removes the key, which leaves the store as it is on a fresh install.
    if (on)
        SettingsStore::instance().remove(kPgnoKey);
    else
        SettingsStore::instance().set(kPgnoKey, QStringLiteral("off"));
}

QString saveReportPdf(const ReportKit& kit, const QString& dir, const QString& name, QString* error,
                      const ReportKit::PageStep& step) {
    QString why;
    SavedFile f = saveWith([&kit, &why, &step](QIODevice& d) { return kit.writePdf(d, &why, step); }, name, dir);
    // writePdf's own reason (cancelled, no pages) takes precedence; saveWith's error is used only
    // when writePdf gave none.
    if (!f.ok && error) *error = why.isEmpty() ? f.error : why;
    return f.ok ? f.path : QString();
}

QStringList saveReportPngs(const ReportKit& kit, const QString& dir, const QString& baseName, double scale,
                           QString* error) {
    QStringList out;
    for (int i = 0; i < kit.pageCount(); ++i) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // The loop stops at the first page that fails, returning the paths written up to that
        // point.
        if (!kit.pageImage(i, scale).save(&buf, "PNG")) {
            if (error) *error = QStringLiteral("%1쪽 변환 실패").arg(i + 1);
            return out;
        }
        // Page numbers start at 1 and are zero-padded to two digits, so page 2 becomes
        // "<base>_02.png"; page 100 becomes "_100".
        SavedFile f = saveBlob(png, QStringLiteral("%1_%2.png").arg(baseName).arg(i + 1, 2, 10, QChar(u'0')), dir);
        if (!f.ok) {
            if (error) *error = f.error;
            return out;
        }
        out << f.path;
    }
    return out;
}

}  // namespace kesto
