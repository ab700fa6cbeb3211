/*
 * Builds a module's screen from a JSON state record: an input panel of numbered cards and rows
 * whose edits write into the record, and an output area drawn from the record and the last
 * calculation. Each edit saves the record, flags a shown result as stale by comparing input
 * signatures, and redraws. A calculation runs inline, or, for heavy entries while the screen is
 * visible, on the thread pool with a stop flag, its answer posted back to the GUI thread. A redraw
 * builds every output item afresh off screen and describes each one as text. From that text it
 * either keeps, updates in place or replaces the item already on screen, so unchanged output is
 * not laid out again. Help buttons on the rows share one popup per window, which places itself
 * beside or below the panel and steps its button's highlight through stages.
 */
#include "core/kit/screenkit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "base/jsonlimits.h"
#include "core/appidentity.h"
#include "core/moduleroot.h"
#include "core/report/model/svgsymbols.h"
#include "core/report/model/symbols.h"
#include "core/settingsstore.h"
#include "core/theme.h"
#include "core/typeset.h"

namespace kesto::kit {

namespace {

// UTF-8 text for the std::string keys and values of the JSON state and for the helpers that take
// std::string.
std::string utf8(const QString& s) { return s.toStdString(); }

// Table cells typeset as the labels are; the item keeps its plain text for export and comparison.
class SymDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lets the style draw the cell's background, selection and focus with the text removed, then
    // lays the text out as HTML centred across the cell and paints it on top. Only the copy in opt
    // loses its text; the item keeps its own.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        // A new document for each paint; its width is set to the cell's, so a long text wraps
        // inside the cell.
        QTextDocument d;
        d.setDefaultFont(opt.font);
        d.setDocumentMargin(2);
        d.setHtml(QStringLiteral("<div align=\"center\">%1</div>").arg(symRich(text)));
        d.setTextWidth(opt.rect.width());
        p->save();
        // Centres vertically: a 30-pixel cell holding a 20-pixel document is drawn 5 pixels down,
        // and a document taller than the cell starts at the cell's top rather than above it.
        p->translate(opt.rect.left(), opt.rect.top() + std::max(0.0, (opt.rect.height() - d.size().height()) / 2));
        d.drawContents(p);
        p->restore();
    }
};

// The size a drawing asks for, read from its root element without parsing the drawing: width and
// height in pixels, else the view box. Anything else (units, percentages) needs the full parse.
std::optional<QSize> svgSize(const QString& svg) {
    // Only the root tag is read: everything from the first "<svg" up to the next ">" is searched
    // for attributes.
    const qsizetype at = svg.indexOf(QLatin1String("<svg"));
    if (at < 0) return std::nullopt;
    const qsizetype end = svg.indexOf(u'>', at);
    if (end < 0) return std::nullopt;
    const QStringView tag = QStringView(svg).mid(at, end - at);
    auto attr = [&](QLatin1String name) -> std::optional<QStringView> {
        // Each occurrence of the name is tried in turn. One counts only when whitespace precedes
        // it and =" or =' follows directly, so the width inside stroke-width is skipped, and a
        // spaced form such as width = "3" is not read.
        for (qsizetype i = tag.indexOf(name); i >= 0; i = tag.indexOf(name, i + 1)) {
            const QChar before = tag[i - 1];
            const qsizetype q = i + name.size();
            if (!before.isSpace() || q + 1 >= tag.size() || tag[q] != u'=' || (tag[q + 1] != u'"' && tag[q + 1] != u'\'')) continue;
            // The value runs to the next quote of the same kind; an unclosed value gives nothing
            // at all for this attribute.
            const qsizetype close = tag.indexOf(tag[q + 1], q + 2);
            if (close < 0) return std::nullopt;
            return tag.mid(q + 2, close - q - 2);
        }
        return std::nullopt;
    };
    // A length counts only as a bare number or a number ending in px, and only when positive:
    // "120px" gives 120, while "50%", "10mm" or "0" give nothing.
    auto px = [](std::optional<QStringView> v) -> std::optional<double> {
        if (!v) return std::nullopt;
        QStringView t = v->trimmed();
        if (t.endsWith(QLatin1String("px"))) t.chop(2);
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d > 0 ? std::optional<double>(d) : std::nullopt;
    };
    const auto w = attr(QLatin1String("width")), h = attr(QLatin1String("height"));
    // Once width or height is written, both must read as pixels, else the scan gives up rather
    // than falling back to the view box, and the full parse decides the size. E.g. width="120px"
    // height="80" gives 120 by 80.
    if (w || h) {
        const auto pw = px(w), ph = px(h);
        if (!pw || !ph) return std::nullopt;
        return QSizeF(*pw, *ph).toSize();
    }
    const auto vb = attr(QLatin1String("viewBox"));
    if (!vb) return std::nullopt;
    // The four view box numbers may be split by spaces or by commas: "0,0,400,300" and "0 0 400
    // 300" both give 400 by 300, from the third and fourth numbers.
    const auto parts = vb->toString().simplified().replace(u',', u' ').split(u' ');
    if (parts.size() != 4) return std::nullopt;
    bool okw = false, okh = false;
    const double vw = parts[2].toDouble(&okw), vh = parts[3].toDouble(&okh);
    if (!okw || !okh || vw <= 0 || vh <= 0) return std::nullopt;
    // toSize rounds each side, so a view box 99.6 wide asks for 100 pixels.
    return QSizeF(vw, vh).toSize();
}

// A drawing on screen at its own size (never wider than the output allows). The drawing is parsed
// when first painted, so one that is never scrolled into view costs nothing; the parse is shared,
// and a redraw that draws the same SVG text again takes it from the module's cache.
class SvgView : public QWidget {
public:
    // The quick scan runs only for a slot not yet parsed; a parsed slot already knows its default
    // size. When the scan gives nothing, renderer() parses now so that the size can be read.
    SvgView(const QString& svg, std::shared_ptr<SvgSlot> slot) : m_svg(svg), m_slot(std::move(slot)) {
        std::optional<QSize> s = m_slot->renderer ? std::nullopt : svgSize(svg);
        if (!s) s = renderer().isValid() ? renderer().defaultSize() : QSize();
        // A size that neither the scan nor the parse can give leaves the view unsized; otherwise
        // the width is capped at 900 and the height at 700, each on its own.
        if (s->isValid()) setFixedSize(s->boundedTo(QSize(900, 700)));
    }
    const QString& svg() const { return m_svg; }
    // The slot's address stands for the drawing in describe(), so two views share a description
    // exactly when they share a slot.
    const SvgSlot* slot() const { return m_slot.get(); }
    // The drawing of another view of the same size.
    void take(const SvgView& other) {
        // A view that already holds the other's slot changes nothing. Otherwise it shows the
        // other's text and shares its parse; no resize is needed because shape matching has
        // already compared the two views' size limits.
        if (other.m_slot == m_slot) return;
        m_svg = other.m_svg;
        m_slot = other.m_slot;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawings are black on white as in the report; on a dark ground they keep their paper.
        if (palette().color(QPalette::Window).lightness() < 128) p.fillRect(rect(), Qt::white);
        // Scales the drawing to the whole widget, which is its capped size.
        renderer().render(&p, QRectF(rect()));
    }

private:
    // Parses on first use and stores the renderer in the shared slot, so every view holding that
    // slot, in this redraw or a later one, reuses the parse. The SVG text passes through
    // report::symSvg before it is parsed.
    QSvgRenderer& renderer() {
        if (!m_slot->renderer)
            m_slot->renderer = std::make_shared<QSvgRenderer>(QByteArray::fromStdString(report::symSvg(utf8(m_svg))));
        return *m_slot->renderer;
    }
    // The text shown; m_slot is shared with other views of the same text, within one drawing and
    // across redraws through the module's cache.
    QString m_svg;
    std::shared_ptr<SvgSlot> m_slot;
};

// What an output item shows, as text: kind, name, style, texts, drawings, table cells, sizes and the
// shape of its layouts. Two items with the same description look the same, so a redraw keeps the
// one on screen. Widgets that make their own inner parts (tables, lists, fields) are described by
// their content, not by those parts.
//
// Beside it, the item's shape: the same description without the texts of labels, the cells of
// tables and the drawings. An item of the same shape as the one on screen takes the new texts, cells
// and drawings in place (updateInPlace), which costs far less than building and laying out a new
// one. Only items whose handlers cannot depend on those contents qualify: an item holding a button
// (other than a section's toggle), an input or a live widget has a shape that matches nothing.
struct Description {
    // full decides whether two items look alike; shape is the same text with each content piece
    // replaced by ~, so items that differ only in content share it.
    QString full, shape;
    // Cleared by any part whose handlers might depend on content; drawOnce then empties shape, so
    // the item can only be kept whole or built anew.
    bool updatable = true;
    // Structure, written into both strings alike.
    void both(const QString& t) {
        full += t;
        shape += t;
    }
    void both(QChar c) {
        full += c;
        shape += c;
    }
    // Content: full gets the text, shape only a placeholder, so a label reading 3.2 and one
    // reading 4.7 differ in full but not in shape.
    void content(const QString& t) {
        full += t;
        shape += u'~';
    }
};

void describe(const QWidget* w, Description& out);

// Writes a layout's class, spacing and margins, then for each item its stretch, its grid cell, its
// alignment and what it holds. A widget is written as its index among the parent's children rather
// than by address, so a fresh item with the same structure gives the same text. Nested layouts
// recurse.
void describeLayout(const QLayout* l, const QObjectList& kids, Description& out) {
    out.both(QLatin1String(l->metaObject()->className()));
    const QMargins m = l->contentsMargins();
    out.both(QStringLiteral("(%1 %2 %3 %4 %5)").arg(l->spacing()).arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom()));
    const auto* box = qobject_cast<const QBoxLayout*>(l);
    const auto* grid = qobject_cast<const QGridLayout*>(l);
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* it = l->itemAt(i);
        out.both(u'<');
        if (box) out.both(QString::number(box->stretch(i)) + u':');
        if (grid) {
            int r, c, rs, cs;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            out.both(QStringLiteral("%1,%2,%3,%4:").arg(r).arg(c).arg(rs).arg(cs));
        }
        out.both(QString::number(int(it->alignment())) + u':');
        if (QWidget* w = it->widget())
            out.both(u'w' + QString::number(kids.indexOf(w)));
        else if (QLayout* c = it->layout())
            describeLayout(c, kids, out);
        else if (QSpacerItem* sp = it->spacerItem())
            out.both(QStringLiteral("s%1x%2/%3").arg(sp->sizeHint().width()).arg(sp->sizeHint().height()).arg(int(sp->expandingDirections())));
        out.both(u'>');
    }
}

// Writes the widget's class, object name, style sheet, explicit hiding, disabled state, size
// limits, tool tip and dynamic properties, then what its kind shows, then its layout, then each
// child widget in brackets, recursively.
void describe(const QWidget* w, Description& out) {
    out.both(QLatin1String(w->metaObject()->className()));
    out.both(u'#' + w->objectName() + u'{' + w->styleSheet() + u'}');
    // Only an explicit hide counts: fresh items have never been shown, and without this test they
    // would all read as hidden while the items on screen would not.
    if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden)) out.both(u'H');
    if (!w->isEnabled()) out.both(u'D');
    out.both(QStringLiteral("[%1 %2 %3 %4]").arg(w->minimumWidth()).arg(w->minimumHeight()).arg(w->maximumWidth()).arg(w->maximumHeight()));
    if (!w->toolTip().isEmpty()) out.both(QStringLiteral("tip:") + w->toolTip());
    // Dynamic properties take part, so a builder can make two items differ by a property alone, as
    // the appendix section does with kitcontent.
    for (const QByteArray& name : w->dynamicPropertyNames()) {
        // symDone is skipped because the item on screen has been typeset and the fresh one not
        // yet, and that difference alone must not keep them apart.
        if (name == "symDone") continue;
        const QVariant v = w->property(name);
        // A live widget never matches: every drawing shows a new one.
        if (name == "kitlive" && v.toBool()) {
            // The counter only grows, so no two descriptions of a live widget are ever equal and
            // an item holding one is built anew on each drawing.
            static quint64 drawing = 0;
            out.both(QStringLiteral("live%1").arg(++drawing));
            out.updatable = false;
        }
        out.both(u'@' + QString::fromLatin1(name) + u'=' + v.toString());
    }
    bool inner = true;  // whether the children are the item's own content
    // Text format, word wrap and alignment are structure; the text itself is content.
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        out.both(QStringLiteral("L%1/%2/%3:").arg(int(l->textFormat())).arg(l->wordWrap()).arg(int(l->alignment())));
        out.content(l->text());
    } else if (const auto* v = dynamic_cast<const SvgView*>(w)) {
        // The drawing by its parse slot: views of one SVG text share one slot (outFigure), so equal
        // slots show equal drawings, without copying and comparing texts of hundreds of kilobytes.
        out.both(QStringLiteral("SVG:"));
        // Equal addresses mean the same slot. Since outFigure hands back the same slot for the
        // same text, an unchanged drawing keeps its view, and a changed one differs only in
        // content, so the view can take the new drawing.
        out.content(QString::number(reinterpret_cast<quintptr>(v->slot())));
    } else if (const auto* t = qobject_cast<const QTableWidget*>(w)) {
        // Row and column counts and the header texts are structure, so a table that changes size
        // or headers never matches in shape.
        out.both(QStringLiteral("T%1x%2").arg(t->rowCount()).arg(t->columnCount()));
        for (int c = 0; c < t->columnCount(); ++c)
            if (auto* h = t->horizontalHeaderItem(c)) out.both(u'|' + h->text());
        // Only the kit's own tables are known to carry nothing but their cells.
        if (!t->property("kittable").toBool()) out.updatable = false;
        // Cells are content, so a kit table with new numbers, the same size and the same headers
        // can be updated cell by cell.
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (auto* it = t->item(r, c)) {
                    out.both(u'|');
                    out.content(it->text());
                }
        // The table's own viewport and header widgets are not walked; the counts and texts above
        // cover what it shows.
        inner = false;
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // A button's text and check state are structure, so a section toggle with another title or
        // another open state never matches in shape.
        out.both(QStringLiteral("B%1%2:").arg(b->isCheckable()).arg(b->isChecked()) + b->text());
        if (b->objectName() != QLatin1String("sectoggle")) out.updatable = false;
    } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        // Field text and placeholder are structure, and the item is never updatable.
        out.both(QStringLiteral("E:") + e->text() + u'|' + e->placeholderText());
        out.updatable = false;
        inner = false;
    } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        // The current index and every item text are structure.
        out.both(QStringLiteral("C%1").arg(c->currentIndex()));
        for (int i = 0; i < c->count(); ++i) out.both(u'|' + c->itemText(i));
        out.updatable = false;
        inner = false;
    } else if (qobject_cast<const QAbstractScrollArea*>(w)) {
        // Unknown content: never taken for the same.
        out.both(QStringLiteral("X%1").arg(reinterpret_cast<quintptr>(w)));
        out.updatable = false;
        inner = false;
    }
    // Tables, fields, combo boxes and scroll areas stop here; their children are their own inner
    // parts.
    if (!inner) return;
    const QObjectList& kids = w->children();
    // The layout comes before the children, and the children are written in the order of
    // children(), which is the order updateInPlace pairs them in.
    if (const QLayout* l = w->layout()) describeLayout(l, kids, out);
    for (const QObject* o : kids)
        if (o->isWidgetType()) {
            out.both(u'[');
            describe(static_cast<const QWidget*>(o), out);
            out.both(u']');
        }
}

// Gives the item on screen the texts, cells and drawings of a fresh item of the same shape. The
// fresh item is typeset first, so a label is touched only when what it shows changes.
void updateInPlace(QWidget* shown, QWidget* fresh) {
    // Only pairs of equal shape reach this function, so the casts below match: the fresh item has
    // the same class at every position. A label takes the new text and format only when one of
    // them differs, so an unchanged label is not set again or laid out again.
    if (auto* l = qobject_cast<QLabel*>(shown)) {
        auto* f = static_cast<QLabel*>(fresh);
        if (l->text() != f->text() || l->textFormat() != f->textFormat()) {
            l->setTextFormat(f->textFormat());
            l->setText(f->text());
            // Copying symDone carries over the fresh label's typesetting mark along with the
            // typeset text.
            l->setProperty("symDone", f->property("symDone"));
        }
    } else if (auto* v = dynamic_cast<SvgView*>(shown)) {
        // The drawing view takes the fresh view's text and slot.
        v->take(*static_cast<SvgView*>(fresh));
    } else if (auto* t = qobject_cast<QTableWidget*>(shown)) {
        auto* f = static_cast<QTableWidget*>(fresh);
        // Equal shapes mean equal row and column counts, so every cell has a counterpart, and only
        // cells whose text changed are rewritten.
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c) {
                QTableWidgetItem* it = t->item(r, c);
                const QTableWidgetItem* from = f->item(r, c);
                if (it && from && it->text() != from->text()) it->setText(from->text());
            }
        // Tables stop here because their children are their viewport and headers.
        return;
    }
    // Other widgets pair their child widgets by position and recurse; equal shapes give equal
    // numbers of children.
    QList<QWidget*> a, b;
    for (QObject* o : shown->children())
        if (o->isWidgetType()) a << static_cast<QWidget*>(o);
    for (QObject* o : fresh->children())
        if (o->isWidgetType()) b << static_cast<QWidget*>(o);
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) updateInPlace(a[i], b[i]);
}

// Cards are styled by a property, not by their object name: modules rename result cards so that
// tests and figure export can find them, and the card must keep its frame when they do.
QString cardStyle() {
    return QStringLiteral("QFrame[kitcard=\"true\"] { border-radius: 8px; }");
}

// The round badge at the head of a panel card; numberCards finds it by the kitbadge name and
// writes the card's number into it.
QLabel* badge(QWidget* parent) {
    auto* b = new QLabel(parent);
    b->setObjectName("kitbadge");
    b->setAlignment(Qt::AlignCenter);
    b->setFixedSize(20, 20);
    b->setStyleSheet(QStringLiteral("border-radius:10px;font-weight:bold;font-size:11px"));
    setTone(b, Tone::Badge);
    return b;
}

}  // namespace

// ---------------------------------------------------------------- symbols

// ---------------------------------------------------------------- help

HelpButton::HelpButton(const QString& key, std::function<void(HelpButton*)> open, QWidget* parent)
    : QWidget(parent), m_key(key) {
    // Named after its key: key span gives help-span.
    setObjectName(QStringLiteral("help-") + key);
    markNoSym(this);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("?"));
    m_button->setFixedSize(18, 18);
    // Tab focus only, so a mouse click does not also give focus and trigger the FocusIn path of
    // the filter below.
    m_button->setFocusPolicy(Qt::TabFocus);
    h->addWidget(m_button);
    // Starts at stage 0, which clears the style sheet.
    setHighlight(0);
    QObject::connect(m_button, &QToolButton::clicked, this, [this, open] {
        // A click toggles: an open popup of this button closes.
        if (m_highlight > 0) {
            // The popup is looked up among the window's children; closing it also clears this
            // button's highlight.
            if (auto* p = window()->findChild<HelpPopup*>()) p->closeNow();
            return;
        }
        // In rows built by labelled, open is KitModule::openHelp.
        open(this);
    });
    // Hover and focus open the popup; leaving starts the close timer.
    struct Filter : QObject {
        // Parented to the help button, so it is deleted with it; it holds its own copy of the open
        // callback.
        HelpButton* b;
        std::function<void(HelpButton*)> open;
        Filter(HelpButton* b, std::function<void(HelpButton*)> o) : QObject(b), b(b), open(std::move(o)) {}
        bool eventFilter(QObject*, QEvent* e) override {
            switch (e->type()) {
            case QEvent::Enter:
            case QEvent::FocusIn:
                // A highlighted button already owns the popup, so the pointer or focus coming back
                // only calls showFor with a negative panel left, which stops a pending close and
                // changes nothing else.
                if (b->highlight() == 0) open(b);
                else if (auto* p = b->window()->findChild<HelpPopup*>()) p->showFor(b, {}, {}, -1);
                break;
            case QEvent::Leave:
            case QEvent::FocusOut:
                // Only the popup's owner schedules a close, so leaving another button leaves the
                // open popup alone.
                if (auto* p = b->window()->findChild<HelpPopup*>(); p && p->owner() == b) p->closeSoon();
                break;
            default: break;
            }
            // Never consumes the event, so the button still receives enter, leave and focus
            // events.
            return false;
        }
    };
    m_button->installEventFilter(new Filter(this, open));
}

// Stage 1 is set when the popup opens and stages 2 and 3 as its timers fire; 0 clears. Stages
// outside 0 to 3 are clamped for the style, so 7 shows stage 3, but m_highlight keeps the value
// given, which the click toggle and the filter compare with zero.
void HelpButton::setHighlight(int stage) {
    m_highlight = stage;
    static const char* styles[] = {"", "background:#f97316;color:#fff;border-radius:9px",
                                   "background:#fdba74;color:#111;border-radius:9px",
                                   "background:#fed7aa;color:#111;border-radius:9px"};
    m_button->setStyleSheet(QString::fromLatin1(styles[std::clamp(stage, 0, 3)]));
}

// One popup per window, made a child of the window itself so it floats above the panel and the
// output instead of sitting in a layout; it starts hidden.
HelpPopup::HelpPopup(QWidget* window) : QFrame(window) {
    setObjectName("kithelp");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QFrame#kithelp{background:palette(base);border:1px solid #a1a1aa;border-radius:6px}"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 10);
    m_title = new QLabel(this);
    m_title->setStyleSheet(QStringLiteral("font-weight:bold"));
    m_body = new QLabel(this);
    m_body->setWordWrap(true);
    m_body->setTextFormat(Qt::RichText);
    v->addWidget(m_title);
    v->addWidget(m_body);
    m_close = new QTimer(this);
    m_close->setSingleShot(true);
    // The short close delay lets the pointer cross from the button to the popup: entering the
    // popup stops this timer.
    m_close->setInterval(140);
    connect(m_close, &QTimer::timeout, this, &HelpPopup::closeNow);
    // This timer and the next start together on each showFor, moving the owner's highlight to
    // stage 2 after 600 ms and to stage 3 after 1400 ms.
    m_hl1 = new QTimer(this);
    m_hl1->setSingleShot(true);
    m_hl1->setInterval(600);
    m_hl2 = new QTimer(this);
    m_hl2->setSingleShot(true);
    m_hl2->setInterval(1400);
    connect(m_hl1, &QTimer::timeout, this, [this] {
        // m_owner is empty after closeNow, and then nothing changes.
        if (m_owner) m_owner->setHighlight(2);
    });
    connect(m_hl2, &QTimer::timeout, this, [this] {
        if (m_owner) m_owner->setHighlight(3);
    });
    hide();
}

// The plain title passed to showFor, not the label's text.
QString HelpPopup::title() const { return m_plainTitle; }

void HelpPopup::showFor(HelpButton* b, const QString& title, const QString& body, int panelLeft) {
    // Stopping a pending close comes first, so even a mere return of the pointer with a negative
    // panelLeft keeps the popup open.
    m_close->stop();
    if (panelLeft < 0) return;  // pointer came back: only keep it open
    // Moving the popup to another button clears the previous owner's highlight.
    if (m_owner && m_owner != b) m_owner->setHighlight(0);
    m_owner = b;
    m_plainTitle = title;
    m_title->setText(title);
    m_body->setText(body);
    // Typesets the new title and body before measuring, since typesetting can change their size.
    typesetTree(this);
    QWidget* win = parentWidget();
    // The button's rectangle in window coordinates, which placeHelp positions the popup against.
    const QPoint tl = b->mapTo(win, QPoint(0, 0));
    const Rect br{tl.x(), tl.y(), b->width(), b->height()};
    // The width below the panel fills the window less both margins, never under 260 and never over
    // kHelpMaxWidth; the width beside it is the room left of the input panel less both margins.
    const int belowW = std::min(kHelpMaxWidth, std::max(260, win->width() - 2 * kHelpMargin));
    const int besideW = std::min(kHelpMaxWidth, panelLeft - 2 * kHelpMargin);
    // The popup goes beside the panel only when the panel starts at least kHelpBesideMin from the
    // window's left edge; otherwise it takes the width below.
    const int w = panelLeft >= kHelpBesideMin ? besideW : belowW;
    setFixedWidth(w);
    adjustSize();
    // The body word-wraps, so the height follows from the chosen width; sizeHint is used when
    // heightForWidth gives nothing.
    const int h = heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height();
    // placeHelp chooses position and width; the height is the one measured here.
    Placement p = placeHelp(br, panelLeft, win->width(), win->height(), h, belowW);
    setGeometry(p.x, p.y, p.width, h);
    raise();
    show();
    b->setHighlight(1);
    m_hl1->start();
    m_hl2->start();
    // While open, the popup watches every event of the application, for Escape and for clicks
    // elsewhere; closeNow removes the filter.
    qApp->installEventFilter(this);
}

// Starts the 140 ms close timer; a later showFor or entering the popup stops it.
void HelpPopup::closeSoon() { m_close->start(); }

// Stops all three timers, so no late stage change restyles a button after the close, then clears
// the owner's highlight and drops the application-wide filter.
void HelpPopup::closeNow() {
    m_close->stop();
    m_hl1->stop();
    m_hl2->stop();
    if (m_owner) m_owner->setHighlight(0);
    m_owner = nullptr;
    qApp->removeEventFilter(this);
    hide();
}

// Entering the popup cancels a pending close and leaving it starts one, so the pointer can move
// between the button and the popup.
void HelpPopup::enterEvent(QEnterEvent*) { m_close->stop(); }
void HelpPopup::leaveEvent(QEvent*) { closeSoon(); }

// Returns false in every case, so Escape and the click still reach their targets.
bool HelpPopup::eventFilter(QObject* obj, QEvent* ev) {
    // Nothing is done while the popup is hidden.
    if (!isVisible()) return false;
    if (ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Escape) {
        closeNow();
        return false;
    }
    if (ev->type() == QEvent::MouseButtonPress) {
        auto* w = qobject_cast<QWidget*>(obj);
        // A click on the popup or on its own button is not "elsewhere" (the button toggles itself).
        bool inside = w && (w == this || isAncestorOf(w) || (m_owner && (w == m_owner || m_owner->isAncestorOf(w))));
        // A click outside the popup and its owner button closes it at once, without the delay.
        if (!inside) closeNow();
    }
    return false;
}

// ---------------------------------------------------------------- kit module

KitModule::KitModule(ModuleRoot& root, const ModuleRecord& rec, Schema schema, QString settingsKey)
    : m_root(root), m_rec(rec), m_schema(std::move(schema)), m_key(std::move(settingsKey)) {
    // Only the module's own copy of the record has mount and dialog cleared.
    m_rec.mount = nullptr;
    m_rec.dialog = nullptr;
}

// Closing the screen writes what the autosave still holds.
KitModule::~KitModule() { SettingsStore::instance().flush(); }

// Loads the stored record for m_key, passes a record of another version through upgrade, fills it
// in with loadState, then builds the panel and draws the output. It must run before any panel or
// output builder, since those add to layouts made here and in the calls it makes.
void KitModule::start() {
    Json stored;
    // A missing record leaves stored as it was made, not an object, and the next check turns it
    // into an empty object.
    if (auto text = SettingsStore::instance().get(m_key)) stored = parseOutsideJson(utf8(*text));
    // An unreadable record leaves the defaults.
    if (!stored.is_object()) stored = Json::object();
    // Only an integer ver that differs from the schema's calls upgrade; a record without ver, or
    // with a non-integer ver, goes to loadState as it is.
    if (stored.contains("ver") && stored["ver"].is_number_integer() && stored["ver"].get<int>() != m_schema.ver) {
        try {
            upgrade(stored, stored["ver"].get<int>());
        } catch (...) {
            // Any exception from upgrade drops the whole stored record, so the screen starts from
            // loadState's defaults rather than from half-upgraded values.
            stored = Json::object();
        }
    }
    m_S = loadState(m_schema, stored);

    // Gives each host a vertical layout without margins if it has none; rebuildPanel, drawOnce and
    // showBusy add to these layouts.
    for (QWidget* host : {m_root.inputPanel(), m_root.outputArea()})
        if (!host->layout()) {
            auto* l = new QVBoxLayout(host);
            l->setContentsMargins(0, 0, 0, 0);
        }
    rebuildPanel();
    redraw();
}

double KitModule::num(const std::string& key) const {
    // A missing or non-numeric value reads as NaN, so callers test with std::isfinite; e.g. a
    // value stored as a string or as null gives NaN.
    if (!m_S.contains(key) || !m_S[key].is_number()) return std::nan("");
    return m_S[key].get<double>();
}

// The signature of the current inputs plus whatever extraSignature adds; note and settle compare
// it with the signature the last calculation ran on.
std::string KitModule::currentSignature() const { return signature(m_schema, m_S, extraSignature()); }

void KitModule::save() {
    // The whole record, ui included, so open sections survive a restart. Written once typing pauses,
    // and when the screen is left or closed.
    SettingsStore::instance().setLater(m_key, q(m_S.dump()));
}

// Every edit handler ends here: save, flag any shown result, then redraw.
void KitModule::update() {
    note();
    redraw();
}

// Records an edit without redrawing. Before the first calculation only the save happens;
// afterwards the screen becomes unsaved and the result is flagged invalid exactly when the inputs
// no longer match those it was computed from, so changing a value and typing it back clears the
// flag.
void KitModule::note() {
    save();
    if (m_calc.done) {
        saved = false;
        m_calc.invalid = currentSignature() != m_calc.isig;
    }
}

// Sets a value and notes it without redrawing; setValue below also redraws.
void KitModule::store(const std::string& key, const Json& value) {
    m_S[key] = value;
    note();
}

void KitModule::setValue(const std::string& key, const Json& value) {
    m_S[key] = value;
    update();
}

// Shared between the module and the worker: the worker's calculation sees stop through the context
// pointer, and the module compares the object with m_running to tell whether its answer is still
// wanted.
struct KitModule::Running {
    std::atomic<bool> stop{false};
    std::string isig;  // the inputs it runs on
};

// A heavy calculation goes to the thread pool only while the screen is visible; otherwise it runs
// here, and the caller has the result when calc returns.
void KitModule::calc() {
    const CalcEntry* e = findCalculation(m_rec.id);
    if (e && e->heavy && m_root.isVisible()) return startRun(*e);
    // A background run still going is stopped, so its answer cannot replace this one.
    supersede();
    // compute works on the record without its ui part; what runCalculation returns becomes m_R.
    m_R = runCalculation([this] { return compute(withoutUi(m_S)); });
    // The signature taken now is the one the result belongs to.
    settle(currentSignature());
}

// Marks a calculation done for the inputs with signature isig and flags it invalid if the inputs
// have moved on since, which can happen during a background run. It then marks the screen unsaved,
// redraws and emits calculated.
void KitModule::settle(const std::string& isig) {
    m_calc.done = true;
    m_calc.isig = isig;
    m_calc.invalid = currentSignature() != isig;
    saved = false;
    redraw();
    calculated();
}

EngineAnswer KitModule::compute(const Json& S) {
    const CalcEntry* e = findCalculation(m_rec.id);
    // No registered calculation for this module's id is an error.
    if (!e) throw std::runtime_error("계산이 등록되지 않았습니다");
    Calculation c = calculate(e->run, S, calcContext());
    // The whole Calculation is kept for reports before adopt's answer is returned.
    keepCalculation(c);
    return adopt(c);
}

// Kept as a shared const object, which renderReport reuses instead of calculating again.
void KitModule::keepCalculation(Calculation c) { m_kept = std::make_shared<const Calculation>(std::move(c)); }

// The worker gets copies of the flat state, the calculation function and the context, so it never
// reads m_S, and its answer is posted back to the GUI thread.
void KitModule::startRun(const CalcEntry& e) {
    supersede();
    auto run = std::make_shared<Running>();
    run->isig = currentSignature();
    m_running = run;
    CalcContext ctx = calcContext();
    // The flag lives in run, which the worker's lambda holds, so the pointer stays valid for the
    // whole calculation even after supersede drops the module's reference.
    ctx.stop = &run->stop;
    // Unsaved from now: the host marks a loaded file saved right after asking for the calculation,
    // and the answer must not undo that.
    saved = false;
    showBusy(true);
    // The worker holds only a weak reference: once m_alive has expired, the answer is dropped
    // instead of calling into this module.
    std::weak_ptr<char> alive = m_alive;
    QThreadPool::globalInstance()->start([this, alive, run, fn = e.run, flat = withoutUi(m_S), ctx] {
        Calculation c = calculate(fn, flat, ctx);
        // Posted to the application object with a queued connection, so landRun always runs on the
        // GUI thread's event loop.
        QMetaObject::invokeMethod(
            qApp, [this, alive, run, c = std::move(c)]() mutable {
                if (!alive.expired()) landRun(run, std::move(c));
            },
            Qt::QueuedConnection);
    });
}

// Takes a background answer on the GUI thread.
void KitModule::landRun(const std::shared_ptr<Running>& run, Calculation c) {
    // Superseded: a newer run, new inputs or a closed screen stand.
    if (run != m_running) return;
    // Clearing m_running also ends a finishCalculation wait.
    m_running.reset();
    showBusy(false);
    keepCalculation(c);
    // adopt runs here on the GUI thread inside runCalculation, as it does inside compute for an
    // inline run.
    m_R = runCalculation([&] { return adopt(c); });
    const bool wasSaved = saved;  // set by the host after the run began
    // settle clears saved, and restoring it afterwards keeps a save the host made while the run
    // was going: a run starts, the host marks the file saved, so wasSaved is true and stays true.
    settle(run->isig);
    saved = wasSaved;
}

// Raises the stop flag the worker's calculation can see and forgets the run, so its answer, if it
// still comes, fails the check in landRun.
void KitModule::supersede() {
    if (!m_running) return;
    m_running->stop = true;
    m_running.reset();
    showBusy(false);
}

// Blocks until the current background answer has landed, running queued events so that landRun can
// be delivered while user input waits. It returns at once when no run is pending; a superseded run
// is not waited for.
void KitModule::finishCalculation() {
    while (m_running) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A short sleep between passes keeps the wait from spinning.
        if (m_running) QThread::msleep(2);
    }
}

void KitModule::showBusy(bool on) {
    // The bar is made only the first time it is turned on; turning it off before then does
    // nothing.
    if (!m_busy) {
        if (!on) return;
        m_busy = new QProgressBar(m_root.outputArea());
        m_busy->setObjectName("kitbusy");
        // An indeterminate bar, three pixels high.
        m_busy->setRange(0, 0);  // no measure of how far: a running line
        m_busy->setTextVisible(false);
        m_busy->setFixedHeight(3);
        // Placed at the head of the output area's layout, above the output body, only when that
        // layout is a box layout, as the one start makes is.
        if (auto* box = qobject_cast<QBoxLayout*>(m_root.outputArea()->layout())) box->insertWidget(0, m_busy);
    }
    m_busy->setVisible(on);
}

// What the host stores: the record without its ui part.
Json KitModule::getState() const { return withoutUi(m_S); }

void KitModule::setState(const Json& flat) {
    // Loading another record stops any run and drops the result, the kept calculation and the
    // status, so the output returns to the preview until the next calculation.
    supersede();
    m_R = Outcome{};
    m_kept.reset();
    m_calc = CalcStatus{};
    // The current ui part is carried into the loaded record, so open sections stay open.
    Json ui = m_S.contains("ui") ? m_S["ui"] : Json();
    m_S = loadState(m_schema, flat, ui);
    rebuildPanel();
    update();
}

void KitModule::setCommon(const Json& common) {
    // Only a string projName is taken; anything else keeps the previous name. The panel is rebuilt
    // in either case.
    if (common.is_object() && common.contains("projName") && common["projName"].is_string())
        m_projName = q(common["projName"].get<std::string>());
    rebuildPanel();
}

bool KitModule::hasResult() const { return m_calc.done && m_R.status == Status::Ok; }

// Two reasons are told apart: no calculation yet, or a calculation whose status is not Ok.
ReportCheck KitModule::canReport() const {
    if (!m_calc.done) return {false, QStringLiteral("해석(F5)을 먼저 실행하세요")};
    if (m_R.status != Status::Ok) return {false, QStringLiteral("입력을 완성한 뒤 계산서를 만들 수 있습니다")};
    return {true, {}};
}

std::vector<NamedSvg> KitModule::figs() {
    // No drawings are given without a successful calculation.
    if (!hasResult()) return {};
    return drawings();
}

CalcOutcome KitModule::outcome() const {
    CalcOutcome o;
    // Any status other than Ok and Input is reported as None; the result and each warning's key
    // and message are copied.
    o.status = m_R.status == Status::Ok ? CalcOutcome::Status::Ok
             : m_R.status == Status::Input ? CalcOutcome::Status::Input
                                           : CalcOutcome::Status::None;
    o.result = m_R.result;
    for (const auto& w : m_R.warnings) o.warnings.push_back({w.key, w.message});
    return o;
}

QWidget* KitModule::row(const std::string& key) const {
    auto it = m_rows.find(key);
    // A key without a row gives nullptr.
    return it == m_rows.end() ? nullptr : it->second;
}

QWidget* KitModule::input(const std::string& key) const {
    auto it = m_inputs.find(key);
    return it == m_inputs.end() ? nullptr : it->second;
}

HelpPopup* KitModule::helpPopup() const { return m_popup; }

// ---------------------------------------------------------------- panel

void KitModule::rebuildPanel() {
    QScrollArea* scroll = nullptr;
    // The nearest scroll area above the input panel, whose position is restored after the rebuild.
    for (QWidget* p = m_root.inputPanel(); p && !scroll; p = p->parentWidget()) scroll = qobject_cast<QScrollArea*>(p);
    const int keep = scroll ? scroll->verticalScrollBar()->value() : 0;
    // The popup's owner may be a help button inside the old panel; closing first leaves no pointer
    // to a deleted button in m_owner.
    if (m_popup) m_popup->closeNow();
    // Deleting the old body takes every row, card and input with it; the maps pointing into it are
    // cleared right after.
    delete m_panelBody;
    m_rows.clear();
    m_inputs.clear();
    m_cards.clear();
    m_panelBody = new QWidget(m_root.inputPanel());
    m_panelBody->setObjectName("kitpanel");
    auto* v = new QVBoxLayout(m_panelBody);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(10);
    m_root.inputPanel()->layout()->addWidget(m_panelBody);
    // No card is open yet, so the first rows go straight into the panel body.
    m_target = nullptr;
    // While building, redraws asked for by builders or by their hooks are skipped.
    m_building = true;
    try {
        // An exception from buildPanel is swallowed; the panel keeps the rows built before it.
        buildPanel();
    } catch (...) {
    }
    m_building = false;
    // The closing stretch keeps the rows at the top.
    v->addStretch(1);
    numberCards();
    // The marks are applied again because every row is new.
    markInputs();
    typesetTree(m_panelBody);
    m_panelLabels.clear();
    // Records each label's text after typesetting, so drawOnce typesets again only the labels a
    // handler later rewrites; labels for which underNoSym holds are left out.
    for (QLabel* l : m_panelBody->findChildren<QLabel*>())
        if (!underNoSym(l)) m_panelLabels.emplace_back(l, l->text());
    if (scroll) {
        // The rebuilt panel is laid out before the old position is restored.
        m_panelBody->adjustSize();
        scroll->widget()->adjustSize();
        // The saved position is set after the layout, so it is not clamped to the height of an
        // empty panel.
        scroll->verticalScrollBar()->setValue(keep);
    }
}

// Opens a numbered card in the panel. Rows added after it go into this card until the next card
// opens, because m_target becomes its layout.
QFrame* KitModule::card(const QString& title) {
    auto* c = new QFrame(m_panelBody);
    c->setObjectName("kitcard");
    c->setProperty("kitcard", true);
    c->setStyleSheet(cardStyle());
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(10, 8, 10, 10);
    v->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->addWidget(badge(c));
    auto* t = new QLabel(title, c);
    t->setObjectName("kitcardtitle");
    t->setStyleSheet(QStringLiteral("font-weight:bold"));
    head->addWidget(t, 1);
    v->addLayout(head);
    // A card always goes into the panel body, never into the previous card.
    static_cast<QVBoxLayout*>(m_panelBody->layout())->addWidget(c);
    m_target = v;
    m_cards.push_back(c);
    // Hiding or showing a card renumbers the others, so numbers never leave a gap.
    struct Renumber : QObject {
        KitModule* k;
        Renumber(QObject* p, KitModule* k) : QObject(p), k(k) {}
        bool eventFilter(QObject*, QEvent* e) override {
            // Renumbers on any show or hide of this card: with cards 1, 2 and 3 and the second
            // hidden, the third becomes 2.
            if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) k->numberCards();
            return false;
        }
    };
    c->installEventFilter(new Renumber(c, this));
    return c;
}

void KitModule::numberCards() {
    int n = 0;
    for (QFrame* c : m_cards) {
        // isHidden, not isVisible, so explicitly hidden cards are skipped even before the panel is
        // on screen.
        if (c->isHidden()) continue;
        if (auto* b = c->findChild<QLabel*>("kitbadge")) b->setText(QString::number(++n));
    }
}

QWidget* KitModule::labelled(const std::string& key, const QString& label, const QString& sub, QWidget* field,
                             const QString& unit, bool compact) {
    // A row is made inside the current card, else inside the panel body; it is placed in a layout
    // by addToPanel at the end.
    QWidget* parent = m_target ? m_target->parentWidget() : m_panelBody.data();
    auto* row = new QWidget(parent);
    // The row's object name is built from row- and the key.
    row->setObjectName(q("row-" + key));
    auto* lab = new QLabel(label, row);
    lab->setObjectName("rowlabel");
    // Every row gets a help button keyed by its own key.
    auto* help = new HelpButton(q(key), [this](HelpButton* b) { openHelp(b); }, row);
    QLabel* subl = nullptr;
    if (!sub.isEmpty()) {
        subl = new QLabel(sub, row);
        subl->setObjectName("rowsub");
        subl->setStyleSheet(QStringLiteral("font-size:11px"));
        setTone(subl, Tone::Sub);
    }
    QLabel* unitl = unit.isEmpty() ? nullptr : new QLabel(unit, row);
    if (unitl) unitl->setObjectName("rowunit");
    // The field is taken into the row, whatever parent it had before.
    field->setParent(row);
    markNoSym(field);
    // A compact row puts the label, help, field and unit on one line. The stacked form puts the
    // label and help above, the sub-label under them, and the field with its unit at the bottom,
    // stretched across the row.
    if (compact) {
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(lab);
        h->addWidget(help);
        h->addStretch(1);
        h->addWidget(field);
        if (unitl) h->addWidget(unitl);
    } else {
        auto* v = new QVBoxLayout(row);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->addWidget(lab);
        top->addWidget(help);
        top->addStretch(1);
        v->addLayout(top);
        if (subl) v->addWidget(subl);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(field, 1);
        if (unitl) bottom->addWidget(unitl);
        v->addLayout(bottom);
    }
    addToPanel(row);
    // A key used twice keeps only the later row and field in both maps.
    m_rows[key] = row;
    m_inputs[key] = field;
    return row;
}

namespace {
// Shows a stored value as field text: null and non-number, non-string values as empty, integers
// exactly, other numbers with 12 significant digits, so 0.1 + 0.2 shows as 0.3, and strings as
// they are.
QString numberText(const Json& v) {
    if (v.is_null()) return {};
    if (v.is_number_integer()) return QString::number(v.get<long long>());
    if (v.is_number()) return QString::number(v.get<double>(), 'g', 12);
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}
}  // namespace

QWidget* KitModule::numberRow(const std::string& key, const QString& label, const QString& unit, NumberOpts o) {
    auto* e = new QLineEdit;
    e->setObjectName(q("in-" + key));
    // The stored value fills the field; a missing key shows an empty field.
    e->setText(numberText(m_S.value(key, Json())));
    e->setAlignment(Qt::AlignRight);
    const FieldSpec* f = m_schema.field(key);
    // Whether the schema lets the field be blank is passed to numberFromText with each edit.
    const bool blank = f && f->allowBlank;
    // textEdited fires on typing and on the arrow step below, but not on setText, so filling the
    // field never writes back.
    QObject::connect(e, &QLineEdit::textEdited, e, [this, key, blank](const QString& t) {
        m_S[key] = numberFromText(utf8(t), blank);
        update();
    });
    // Arrow keys step the value within its limits.
    struct Step : QObject {
        // Up and Down add or subtract o.step from the stored value, a missing or invalid value
        // counting as 0, then clamp to the limits: with step 0.5 and max 10, Up on 9.8 gives 10.
        KitModule* k;
        std::string key;
        NumberOpts o;
        Step(QObject* p, KitModule* k, std::string key, NumberOpts o) : QObject(p), k(k), key(std::move(key)), o(o) {}
        bool eventFilter(QObject* obj, QEvent* ev) override {
            if (ev->type() != QEvent::KeyPress) return false;
            int key_ = static_cast<QKeyEvent*>(ev)->key();
            if (key_ != Qt::Key_Up && key_ != Qt::Key_Down) return false;
            double v = k->num(key);
            if (!std::isfinite(v)) v = 0;
            v += key_ == Qt::Key_Up ? o.step : -o.step;
            if (o.min) v = std::max(v, *o.min);
            if (o.max) v = std::min(v, *o.max);
            // Rounding to nine decimals drops floating noise: 0.1 stepped by 0.2 stores 0.3, not
            // 0.30000000000000004.
            v = std::round(v * 1e9) / 1e9;
            auto* e = static_cast<QLineEdit*>(obj);
            e->setText(QString::number(v, 'g', 12));
            // Emitting textEdited sends the new text through the same handler as typing, which
            // stores it and redraws.
            emit e->textEdited(e->text());
            // The arrow key is consumed, so the line edit does not act on it as well.
            return true;
        }
    };
    e->installEventFilter(new Step(e, this, key, o));
    // The tool tip shows the limits, with an open side left empty: min 0 and no max reads "0 ~ ".
    if (o.min || o.max)
        e->setToolTip(QStringLiteral("%1 ~ %2").arg(o.min ? QString::number(*o.min) : QString(),
                                                    o.max ? QString::number(*o.max) : QString()));
    return labelled(key, label, o.sub, e, unit, false);
}

QWidget* KitModule::compactRow(const std::string& key, const QString& label, const QString& unit, NumberOpts o) {
    // Builds the stacked row, then discards its layout and lays the same label, help, field and
    // unit on one line with the field 90 pixels wide; the sub-label is hidden.
    QWidget* r = numberRow(key, label, unit, o);
    // Re-lay the same parts on one line.
    auto* e = static_cast<QLineEdit*>(input(key));
    e->setFixedWidth(90);
    auto* lab = r->findChild<QLabel*>("rowlabel");
    auto* help = r->findChild<HelpButton*>();
    auto* unitl = r->findChild<QLabel*>("rowunit");
    // Deleting the layout leaves its widgets alive; they are placed again below.
    delete r->layout();
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(lab);
    h->addWidget(help);
    h->addStretch(1);
    h->addWidget(e);
    if (unitl) h->addWidget(unitl);
    if (auto* sub = r->findChild<QLabel*>("rowsub")) sub->hide();
    return r;
}

QWidget* KitModule::choiceRow(const std::string& key, const QString& label) {
    auto* c = new QComboBox;
    c->setObjectName(q("in-" + key));
    const FieldSpec* f = m_schema.field(key);
    // Items follow the schema's options in order, so a combo index is an option index, and the
    // option equal to the stored value becomes current. Without a schema field the box stays
    // empty.
    if (f)
        for (const Option& o : f->options) {
            c->addItem(q(o.label));
            if (sameOption(o.value, m_S.value(key, Json()))) c->setCurrentIndex(c->count() - 1);
        }
    // Connected only after filling, so setting the current index above stores nothing.
    QObject::connect(c, &QComboBox::currentIndexChanged, c, [this, key, f](int i) {
        if (!f || i < 0 || i >= static_cast<int>(f->options.size())) return;
        const Json& v = f->options[static_cast<std::size_t>(i)].value;
        // The option's value as a list gives it: numbers stay numbers unless the row keeps texts.
        m_S[key] = v.is_string() ? choiceValue(v.get<std::string>(), f->keepText) : v;
        update();
    });
    return labelled(key, label, {}, c, {}, false);
}

QWidget* KitModule::textRow(const std::string& key, const QString& label, const QString& placeholder) {
    auto* e = new QLineEdit;
    e->setObjectName(q("in-" + key));
    e->setPlaceholderText(placeholder);
    // A non-string stored value shows as an empty field.
    const Json v = m_S.value(key, Json(""));
    e->setText(v.is_string() ? q(v.get<std::string>()) : QString());
    QObject::connect(e, &QLineEdit::textEdited, e, [this, key](const QString& t) {
        m_S[key] = utf8(t);
        update();
    });
    return labelled(key, label, {}, e, {}, false);
}

QWidget* KitModule::segmentedRow(const std::string& key, const QString& label, bool rebuild) {
    auto* box = new QWidget;
    box->setObjectName(q("in-" + key));
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // An exclusive group whose ids are option indices; the button whose option equals the stored
    // value starts checked, and none is checked if no option matches.
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    const FieldSpec* f = m_schema.field(key);
    int i = 0;
    for (const Option& o : f ? f->options : std::vector<Option>{}) {
        auto* b = new QPushButton(q(o.label), box);
        b->setCheckable(true);
        b->setChecked(sameOption(o.value, m_S.value(key, Json())));
        setTone(b, Tone::Segment);
        group->addButton(b, i++);
        h->addWidget(b);
    }
    QObject::connect(group, &QButtonGroup::idClicked, box, [this, key, f, rebuild](int id) {
        if (!f || id < 0 || id >= static_cast<int>(f->options.size())) return;
        // Stores the option's value as given, unlike choiceRow, which passes string values through
        // choiceValue.
        m_S[key] = f->options[static_cast<std::size_t>(id)].value;
        // Rebuilding destroys this button; do it once the click has finished.
        if (rebuild)
            QTimer::singleShot(0, m_panelBody, [this] {
                rebuildPanel();
                update();
            });
        else
            update();
    });
    return labelled(key, label, {}, box, {}, false);
}

// m_target is set by card; before any card, and after rebuildPanel resets it, rows go into the
// panel body.
void KitModule::addToPanel(QWidget* row) {
    if (m_target)
        m_target->addWidget(row);
    else
        static_cast<QVBoxLayout*>(m_panelBody->layout())->addWidget(row);
}

// A wrapping note in the current card or the panel body; the caller gives its object name.
QLabel* KitModule::noteRow(const QString& objectName, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    setTone(l, Tone::Note);
    addToPanel(l);
    return l;
}

QWidget* KitModule::buttonRow(const std::vector<PanelButton>& buttons) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    for (const PanelButton& b : buttons) {
        auto* btn = new QPushButton(b.label, row);
        btn->setObjectName(b.objectName);
        // Each button calls its own onClick, with the button as the connection's context, so the
        // handler goes away with the button.
        QObject::connect(btn, &QPushButton::clicked, btn, b.onClick);
        h->addWidget(btn);
    }
    addToPanel(row);
    return row;
}

QWidget* KitModule::checkRow(const std::string& key, const QString& label) {
    auto* c = new QCheckBox;
    c->setObjectName(q("in-" + key));
    // Only a boolean true checks the box; a missing or non-boolean value leaves it unchecked.
    const bool on = m_S.value(key, Json(false)).is_boolean() && m_S[key].get<bool>();
    c->setChecked(on);
    QWidget* r = labelled(key, label, {}, c, {}, true);
    // The check box leads the row.
    auto* h = static_cast<QHBoxLayout*>(r->layout());
    // Moves the check box ahead of the label in the compact row.
    h->removeWidget(c);
    h->insertWidget(0, c);
    // The label is dimmed while the box is unchecked; it is looked up by name each time.
    auto dim = [r, c] {
        if (auto* l = r->findChild<QLabel*>("rowlabel"))
            setTone(l, c->isChecked() ? Tone::None : Tone::Faint);
    };
    dim();
    QObject::connect(c, &QCheckBox::toggled, c, [this, key, dim](bool v) {
        dim();
        m_S[key] = v;
        update();
    });
    return r;
}

// Puts two rows already in the current card, or in the panel body, side by side with equal
// stretch; the pair is added at the end of that layout. Both rows must be in that same layout.
QWidget* KitModule::pairs(QWidget* left, QWidget* right) {
    // The pair takes left's parent, the card or body the rows were made in.
    QWidget* parent = left->parentWidget();
    auto* row = new QWidget(parent);
    row->setObjectName("kitpair");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    QLayout* into = m_target ? static_cast<QLayout*>(m_target) : m_panelBody->layout();
    into->removeWidget(left);
    into->removeWidget(right);
    h->addWidget(left, 1);
    h->addWidget(right, 1);
    into->addWidget(row);
    return row;
}

// ---------------------------------------------------------------- help

void KitModule::openHelp(HelpButton* b) {
    QWidget* win = m_root.window();
    // One popup serves the whole window: an existing one is reused, else one is made as the
    // window's child.
    auto* popup = win->findChild<HelpPopup*>();
    if (!popup) popup = new HelpPopup(win);
    m_popup = popup;
    const QString key = b->key();
    // The row's own label text, without buttons and sub-labels; else the map title; else the key.
    QString title;
    if (QWidget* row = this->row(utf8(key)))
        if (auto* l = row->findChild<QLabel*>("rowlabel")) {
            QTextDocument d;
            d.setHtml(l->text());
            // Rich text is turned into plain text, so a label reading L<sub>x</sub> gives the
            // title Lx.
            title = Qt::mightBeRichText(l->text()) ? d.toPlainText() : l->text();
        }
    if (title.isEmpty()) title = helpTitle(key);
    if (title.isEmpty()) title = key;
    QString body = helpText(key);
    // The input panel's left edge in window coordinates decides whether the popup fits beside the
    // panel.
    const int panelLeft = m_root.inputPanel()->mapTo(win, QPoint(0, 0)).x();
    popup->showFor(b, title, body, panelLeft);
}

// ---------------------------------------------------------------- output

QVBoxLayout* KitModule::outCard(const QString& title) {
    // Made as a child of the output body, so its style sheet resolves there, and added to
    // m_outLayout, which during a drawing is the drawing's own list.
    auto* c = new QFrame(m_outBody);
    c->setObjectName("kitcard");
    c->setProperty("kitcard", true);
    c->setStyleSheet(cardStyle());
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(12, 10, 12, 12);
    if (!title.isEmpty()) {
        auto* t = new QLabel(title, c);
        t->setObjectName("outcardtitle");
        t->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px"));
        v->addWidget(t);
    }
    m_outLayout->addWidget(c);
    return v;
}

// into is a card's layout from outCard or a section's body; without it the text goes straight to
// the output.
QLabel* KitModule::outText(const QString& text, QLayout* into) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    (into ? into : m_outLayout)->addWidget(l);
    return l;
}

QWidget* KitModule::outFigure(const QString& svg, QLayout* into) {
    // The same drawing as last time is not parsed again.
    std::shared_ptr<SvgSlot> r = m_svgUsed.value(svg);
    if (!r) r = m_svgCache.value(svg);
    // A new slot is empty; its SVG is parsed when a view first needs it.
    if (!r) r = std::make_shared<SvgSlot>();
    m_svgUsed.insert(svg, r);
    auto* w = new SvgView(svg, r);
    w->setObjectName("kitfigure");
    (into ? into : m_outLayout)->addWidget(w);
    return w;
}

// The first list gives the headers and the column count; each later list becomes a table row, so
// three lists give two data rows.
QWidget* KitModule::outTable(const std::vector<QStringList>& rows, QLayout* into) {
    auto* t = new QTableWidget;
    t->setObjectName("kittable");
    t->setProperty("kittable", true);
    if (!rows.empty()) {
        t->setColumnCount(static_cast<int>(rows[0].size()));
        t->setHorizontalHeaderLabels(rows[0]);
        t->setRowCount(static_cast<int>(rows.size()) - 1);
        for (std::size_t r = 1; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                auto* it = new QTableWidgetItem(rows[r][c]);
                it->setTextAlignment(Qt::AlignCenter);
                t->setItem(static_cast<int>(r) - 1, c, it);
            }
    }
    // Cells are typeset by SymDelegate while the items keep their plain text.
    t->setItemDelegate(new SymDelegate(t));
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The height fits the header and every row, taking all rows as tall as the first: a 24-pixel
    // header and three 30-pixel rows give 24 + 4 + 90 = 118, so the table does not scroll.
    t->setFixedHeight(t->horizontalHeader()->sizeHint().height() + 4 +
                      t->rowCount() * (t->rowCount() ? t->rowHeight(0) : 0));
    (into ? into : m_outLayout)->addWidget(t);
    return t;
}

QWidget* KitModule::collapsible(const std::string& key, const QString& title, bool defaultOpen,
                                const std::function<void(QVBoxLayout*)>& fill, QLayout* into) {
    // A section that is always filled at once.
    return section(key, title, defaultOpen, fill, {}, into);
}

QWidget* KitModule::section(const std::string& key, const QString& title, bool defaultOpen,
                            const std::function<void(QVBoxLayout*)>& fill,
                            const std::function<void(QVBoxLayout*)>& lazyFill, QLayout* into) {
    // The open state is kept in the record under ui.sec by key, so it survives redraws and,
    // through save, restarts; the default applies only until the section is toggled.
    Json& sec = m_S["ui"]["sec"];
    const bool open = sec.contains(key) && sec[key].is_boolean() ? sec[key].get<bool>() : defaultOpen;
    auto* box = new QFrame;
    box->setObjectName(q("sec-" + key));
    box->setStyleSheet(cardStyle());
    auto* v = new QVBoxLayout(box);
    auto* head = new QToolButton(box);
    head->setObjectName("sectoggle");
    head->setText((open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + title);
    head->setCheckable(true);
    head->setChecked(open);
    head->setToolButtonStyle(Qt::ToolButtonTextOnly);
    head->setStyleSheet(QStringLiteral("QToolButton{border:none;font-weight:bold;font-size:14px}"));
    v->addWidget(head);
    auto* body = new QWidget(box);
    body->setObjectName("secbody");
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    v->addWidget(body);
    body->setVisible(open);
    // Built whether open or not, so opening never waits for a redraw; except where the caller lets a
    // closed section fill itself when opened.
    auto filled = std::make_shared<bool>(false);
    if (open || !lazyFill) {
        fill(bl);
        *filled = true;
    }
    // Toggling writes the state and saves, but neither redraws nor flags the result, since only
    // the ui changed.
    QObject::connect(head, &QToolButton::toggled, box, [this, key, head, body, bl, title, filled, lazyFill](bool on) {
        m_S["ui"]["sec"][key] = on;
        head->setText((on ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + title);
        // A lazily filled section fills on its first opening and is typeset then.
        if (on && !*filled) {
            *filled = true;
            lazyFill(bl);
            typesetTree(body);
        }
        body->setVisible(on);
        save();
    });
    (into ? into : m_outLayout)->addWidget(box);
    return box;
}

QWidget* KitModule::failureBox(const QString& title, const QStringList& lines, bool soft) {
    auto* f = new QFrame(m_outBody);
    // A soft box says the shown result is stale, a hard one that something failed; they differ in
    // object name and tone.
    f->setObjectName(soft ? "kitstale" : "kitfail");
    f->setStyleSheet(QStringLiteral("QFrame{border-radius:6px}"));
    setTone(f, soft ? Tone::StaleBox : Tone::FailBox);
    auto* v = new QVBoxLayout(f);
    auto* t = new QLabel(title, f);
    t->setWordWrap(true);
    t->setStyleSheet(QStringLiteral("font-weight:bold;border:none"));
    v->addWidget(t);
    for (const QString& l : lines) {
        auto* x = new QLabel(QStringLiteral("· ") + l, f);
        x->setWordWrap(true);
        x->setStyleSheet(QStringLiteral("border:none"));
        v->addWidget(x);
    }
    // Always added to m_outLayout, which is the drawing's list during a drawing.
    m_outLayout->addWidget(f);
    return f;
}

void KitModule::markInputs() {
    std::map<std::string, bool> want;  // key → error (else note)
    // Every key the outcome names is marked, with the error style when it failed on input and the
    // note style otherwise; with no outcome no key is marked.
    if (m_R.status != Status::None)
        for (const auto& key : m_R.keys()) want[key] = m_R.status == Status::Input;
    // Only rows whose mark changes are touched: restyling every input costs more than the drawing.
    for (auto& [key, row] : m_rows) {
        auto it = want.find(key);
        QWidget* in = input(key);
        const QString mark = it == want.end() || !in ? QString() : it->second ? QStringLiteral("error") : QStringLiteral("note");
        // A new row has no mark property yet, so the validity test makes its first pass always
        // write, even an empty mark.
        if (row->property("mark").toString() == mark && row->property("mark").isValid()) continue;
        row->setProperty("mark", mark);
        if (!in) continue;
        if (mark.isEmpty()) in->setStyleSheet(QString());
        else in->setStyleSheet(it->second ? QStringLiteral("border:2px solid #dc2626") : QStringLiteral("border:2px solid #f59e0b"));
    }
}

// describe gives an item holding a widget marked this way a description nothing else matches, so
// that item is built anew on every drawing.
void KitModule::markLive(QWidget* w) { w->setProperty("kitlive", true); }

void KitModule::redraw() {
    // Skipped while the panel is being built.
    if (m_building) return;
    // A redraw asked for while drawing (a hook that stores a value) runs once the drawing is done.
    if (m_drawing) {
        m_drawAgain = true;
        return;
    }
    m_drawing = true;
    // Draws again while a redraw was asked for during the last pass; any number of requests in one
    // pass give one more pass.
    do {
        m_drawAgain = false;
        drawOnce();
    } while (m_drawAgain);
    m_drawing = false;
}

// Only during a drawing: finds an item drawn earlier in the same drawing by object name, so a
// later step can reach it or drop it.
QWidget* KitModule::drawnItem(const QString& name) const {
    if (!m_drawn) return nullptr;
    for (int i = 0; i < m_drawn->count(); ++i)
        if (QWidget* w = m_drawn->itemAt(i)->widget(); w && w->objectName() == name) return w;
    return nullptr;
}

void KitModule::dropDrawn(const QString& name) {
    if (QWidget* w = drawnItem(name)) {
        m_drawn->removeWidget(w);
        delete w;
    }
}

void KitModule::drawOnce() {
    // The output body is made once, with a stretch that keeps the items at the top.
    if (!m_outBody) {
        m_outBody = new QWidget(m_root.outputArea());
        m_outBody->setObjectName("kitoutput");
        auto* l = new QVBoxLayout(m_outBody);
        l->setContentsMargins(14, 14, 14, 14);
        l->setSpacing(12);
        l->addStretch(1);
        m_root.outputArea()->layout()->addWidget(m_outBody);
    }
    markInputs();
    // The output is drawn afresh into a list of its own (the items are made inside the output, so
    // their styles resolve once, but stay unshown). Each item then either takes its place on screen
    // or, when it shows exactly what the item there shows, is dropped for that one.
    QVBoxLayout drawn;
    // Both pointers refer to the local list only while drawOutput runs; they are reset before the
    // list goes out of scope.
    m_drawn = &drawn;
    m_outLayout = &drawn;
    // Slots used in this drawing collect here.
    m_svgUsed.clear();
    // Empties the local list and returns its widgets in order.
    auto takeDrawn = [&] {
        std::vector<QWidget*> out;
        while (QLayoutItem* it = drawn.takeAt(0)) {
            if (QWidget* w = it->widget()) out.push_back(w);
            delete it;
        }
        return out;
    };
    auto failed = [&](const QString& why) {
        // A drawing that fails leaves the reason on screen instead of half a result.
        for (QWidget* w : takeDrawn()) delete w;
        auto* f = failureBox(QStringLiteral("화면을 그리지 못했습니다"), {why}, false);
        f->setObjectName("kitdrawfail");
    };
    try {
        drawOutput();
    } catch (const std::exception& e) {
        // The message is cut to 600 characters.
        failed(QString::fromUtf8(e.what()).left(600));
    } catch (...) {
        failed(QStringLiteral("알 수 없는 오류"));
    }
    auto* lay = static_cast<QVBoxLayout*>(m_outBody->layout());
    // Builders called outside a drawing add to the shown output, until the next redraw.
    m_outLayout = lay;
    m_drawn = nullptr;
    // Drawings not drawn this time leave the cache.
    m_svgCache.swap(m_svgUsed);
    m_svgUsed.clear();

    // Each fresh item is matched against the items on screen in two passes: an equal full
    // description keeps the shown item, an equal shape updates it in place, and otherwise the
    // fresh item goes on screen itself.
    const std::vector<QWidget*> fresh = takeDrawn();
    std::vector<Shown> next;
    std::vector<QWidget*> built;
    std::vector<bool> used(m_shown.size(), false);
    m_lastRedraw = RedrawCount{};
    std::size_t from = 0;  // items keep their order: the search for a match goes forward
    for (QWidget* w : fresh) {
        Description d;
        describe(w, d);
        // An item that cannot be updated has no shape to match.
        if (!d.updatable) d.shape.clear();
        std::size_t hit = m_shown.size();
        // The search starts after the last match, so the order is kept: with A, B, C shown and
        // fresh A and C, the search for C starts after A, finds C, and B is retired.
        for (std::size_t j = from; j < m_shown.size(); ++j)
            if (!used[j] && m_shown[j].w && m_shown[j].sig == d.full) {
                hit = j;
                break;
            }
        if (hit < m_shown.size()) {
            used[hit] = true;
            from = hit + 1;
            next.push_back(std::move(m_shown[hit]));
            // The fresh copy is deleted; the shown item keeps its description.
            delete w;
            ++m_lastRedraw.kept;
            continue;
        }
        // The same item with other numbers: the one on screen takes them.
        if (!d.shape.isEmpty())
            for (std::size_t j = from; j < m_shown.size(); ++j)
                if (!used[j] && m_shown[j].w && m_shown[j].shape == d.shape) {
                    hit = j;
                    break;
                }
        if (hit < m_shown.size()) {
            used[hit] = true;
            from = hit + 1;
            // The fresh item is typeset before its content is copied, so the shown item receives
            // finished text.
            typesetTree(w);
            updateInPlace(m_shown[hit].w, w);
            // The shown item now carries the fresh item's descriptions, which match its new
            // content.
            next.push_back({m_shown[hit].w, std::move(d.full), std::move(d.shape)});
            m_lastRedraw.updated << w->objectName();
            delete w;
        } else {
            // Nothing on screen matched, so the fresh item itself goes on screen and is typeset
            // once placed.
            next.push_back({w, std::move(d.full), std::move(d.shape)});
            built.push_back(w);
            m_lastRedraw.built << w->objectName();
        }
    }
    // An item leaving the screen may hold the sender of the event being handled (a button in a
    // result card that recalculates): it leaves the screen now and is deleted once that event is over.
    auto retire = [](QWidget* w) {
        if (!w) return;
        w->hide();
        // Unparenting takes it out of the output body and its layout at once.
        w->setParent(nullptr);
        w->deleteLater();
    };
    // Shown items that matched nothing leave the screen.
    for (std::size_t j = 0; j < m_shown.size(); ++j)
        if (!used[j]) retire(m_shown[j].w.data());
    m_shown = std::move(next);

    // The shown layout changes only where the sequence of items did.
    std::vector<QWidget*> now, want;
    for (int i = 0; i < lay->count(); ++i)
        if (QWidget* w = lay->itemAt(i)->widget()) now.push_back(w);
    for (const Shown& s : m_shown) want.push_back(s.w);
    // When the sequence is unchanged the layout is left alone. Otherwise it is emptied and filled
    // again in the new order, ending with a stretch, and anything it held that is not wanted, such
    // as items added by builders outside a drawing, is retired.
    if (now != want) {
        for (QWidget* w : now)
            if (std::find(want.begin(), want.end(), w) == want.end()) retire(w);
        while (QLayoutItem* it = lay->takeAt(0)) delete it;
        for (QWidget* w : want) lay->addWidget(w);
        lay->addStretch(1);
    }
    // Kept items were typeset when they came; of the panel, only labels a handler rewrote.
    for (QWidget* w : built) typesetTree(w);
    // A handler may rewrite a panel label; only labels whose text differs from the recorded one
    // are typeset again, and the new text is recorded.
    for (auto& [l, text] : m_panelLabels)
        if (l && l->text() != text) {
            typesetTree(l);
            text = l->text();
        }
}

void KitModule::drawOutput() {
    // Before any calculation the output is a preview card: the module's preview drawing, if it
    // gives one, then its hint.
    if (!m_calc.done) {
        QVBoxLayout* c = outCard(QStringLiteral("미리보기"));
        c->parentWidget()->setObjectName("kitpreview");
        const QString svg = previewSvg();
        if (!svg.isEmpty()) outFigure(svg, c);
        if (!previewHint().isEmpty()) setTone(outText(previewHint(), c), Tone::Note);
        return;
    }
    // A failure on input shows only the failure box with each warning, and nothing of the result.
    if (m_R.status == Status::Input) {
        QStringList lines;
        for (const auto& w : m_R.warnings) lines << q(w.message);
        failureBox(QStringLiteral("해석 실패. 아래 항목을 수정한 뒤 다시 해석하십시오"), lines, false);
        return;
    }
    // A stale result is still shown, under a soft box asking for a new calculation.
    if (m_calc.invalid) failureBox(QStringLiteral("입력이 바뀌었습니다. 해석 (F5)을 다시 실행하십시오."), {}, true);
    // Notes appear as one line of chips after a bold heading.
    if (!m_R.notes.empty()) {
        auto* line = new QWidget(m_outBody);
        line->setObjectName("kitnotes");
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        auto* t = new QLabel(QStringLiteral("주의"), line);
        t->setStyleSheet(QStringLiteral("font-weight:bold"));
        setTone(t, Tone::Warn);
        h->addWidget(t);
        for (const auto& n : m_R.notes) {
            auto* chip = new QLabel(q(n.message), line);
            chip->setStyleSheet(QStringLiteral("border-radius:9px;padding:2px 8px"));
            setTone(chip, Tone::Chip);
            h->addWidget(chip);
        }
        h->addStretch(1);
        m_outLayout->addWidget(line);
    }
    // Summary figures sit in one strip, each in a framed box whose tone shows whether it failed.
    const auto figs = summary();
    if (!figs.empty()) {
        auto* strip = new QWidget(m_outBody);
        strip->setObjectName("kitsummary");
        auto* h = new QHBoxLayout(strip);
        h->setContentsMargins(0, 0, 0, 0);
        for (const SummaryFigure& f : figs) {
            auto* c = new QFrame(strip);
            c->setObjectName(f.fail ? "kitfigfail" : "kitfig");
            c->setStyleSheet(QStringLiteral("QFrame{border-radius:8px}"));
            setTone(c, f.fail ? Tone::FigureFail : Tone::Figure);
            auto* v = new QVBoxLayout(c);
            auto* t = new QLabel(f.title, c);
            t->setStyleSheet(QStringLiteral("border:none;font-size:11px"));
            setTone(t, Tone::Note);
            auto* val = new QLabel(f.value, c);
            val->setStyleSheet(QStringLiteral("border:none;font-size:20px;font-weight:bold"));
            auto* sub = new QLabel(f.sub, c);
            sub->setStyleSheet(QStringLiteral("border:none;font-size:11px"));
            setTone(sub, Tone::Sub);
            v->addWidget(t);
            v->addWidget(val);
            v->addWidget(sub);
            h->addWidget(c);
        }
        m_outLayout->addWidget(strip);
    }
    drawResult();
    const auto blocks = appendix();
    // The appendix is long and mostly closed: a closed one is filled when opened, and carries what
    // it will show so that an unchanged one stays on screen.
    auto fillAppendix = [this, blocks](QVBoxLayout* l) {
        for (const AppendixBlock& b : blocks) {
            std::vector<QStringList> rows;
            for (const AppendixItem& it : b) {
                if (it.heading) {
                    auto* h = new QLabel(q(it.label));
                    h->setStyleSheet(QStringLiteral("font-weight:bold;margin-top:6px"));
                    l->addWidget(h);
                    continue;
                }
                // Label, expression and result are escaped before going into rich text, so a < in
                // an expression shows as itself.
                auto* r = new QLabel(QStringLiteral("%1 &nbsp; %2 &nbsp;=&nbsp; <b>%3</b>")
                                         .arg(q(report::escapeHtml(it.label)), q(report::escapeHtml(it.expr)),
                                              q(report::escapeHtml(it.result))));
                r->setTextFormat(Qt::RichText);
                r->setWordWrap(true);
                l->addWidget(r);
            }
        }
    };
    if (!blocks.empty()) {
        QString content;
        for (const AppendixBlock& b : blocks)
            for (const AppendixItem& it : b) content += q(it.label + '\x1f' + it.expr + '\x1f' + it.result) + (it.heading ? u'\x1e' : u'\x1d');
        // The same fill serves at once and on opening; the section is closed unless its stored
        // state says otherwise.
        QWidget* box = section("calc", QStringLiteral("산출 근거"), false, fillAppendix, fillAppendix);
        // Set as a dynamic property, which describe includes, so an unopened section whose
        // appendix changed no longer matches the one on screen.
        box->setProperty("kitcontent", content);
    }
}

// ---------------------------------------------------------------- report

ReportTitle KitModule::reportTitle() const {
    ReportTitle t;
    t.title = q(m_rec.name) + QStringLiteral(" 계산서");
    // The English title prefers nameHead and falls back to nameEn when nameHead is empty.
    t.titleEn = q(m_rec.nameHead.empty() ? m_rec.nameEn : m_rec.nameHead);
    t.subtitle = q(m_rec.subtitle);
    t.standard = q(m_rec.code);
    return t;
}

QString KitModule::sectionTitle(const QString& ko, const QString& en) {
    // With both texts, ko A and en B give "A (B)"; an empty en gives A alone.
    return en.isEmpty() ? ko : QStringLiteral("%1 (%2)").arg(ko, en);
}

void KitModule::renderReport(ReportKit& kit) {
    // A registered report is made from the record and its calculation alone, as `kesto report` makes it.
    if (findReport(m_rec.id)) {
        // Uses the kept calculation. Without one it calculates afresh, in place, from the current
        // state, and with no registered calculation it builds from an empty Calculation.
        std::shared_ptr<const Calculation> c = m_kept;
        if (!c)
            if (const CalcEntry* e = findCalculation(m_rec.id))
                c = std::make_shared<const Calculation>(calculate(e->run, getState(), calcContext()));
        buildReport(kit, m_rec, m_projName, getState(), c ? *c : Calculation{});
        return;
    }
    // Otherwise the report is assembled from parts the module supplies and from the current
    // outcome's notes.
    ReportParts parts;
    parts.title = reportTitle();
    parts.keyFigures = keyFigures();
    parts.notes = noteLines(m_R.notes);
    parts.pages = reportPages(kit);
    parts.appendix = appendix();
    assembleReport(kit, m_rec, m_projName, std::move(parts));
}

}  // namespace kesto::kit
