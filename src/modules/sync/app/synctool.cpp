/*
 * Combines a model file (.mgt or .mgtx) with a Design+ file (.mdpb). Each file is picked or
 * dropped, read within a size limit and parsed, and it is kept only if parsing succeeds. Once both
 * are held, combine calls relink, which pairs design members with model sections through link()
 * and the user's m_mapping and generates the command text. showResult then builds a new result
 * panel in the scroll area: save, copy and preview buttons, tables of linked columns and beams
 * with changed values highlighted, and a combo box for each member left out. A choice in that
 * combo box goes to mapMember, which updates m_mapping, relinks and rebuilds the panel.
 */
#include "modules/sync/app/synctool.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

#include "core/dialogs.h"
#include "core/files.h"
#include "core/settingsstore.h"
#include "designplus/container.h"

namespace kesto::sync {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Delay before the first result appears; it is skipped when combining again, when an instant
// result is asked for, or under reduced motion.
constexpr int kMergeMs = 1300;
const char* kReducedMotionKey = "kesto.reducedMotion";

// Rounds to the nearest whole number, e.g. 449.6 → 450.
QString mm(double v) { return QString::number(std::lround(v)); }

QString dims(double b, double h) { return mm(b) + QStringLiteral("×") + mm(h); }

// A read-only table without row numbers whose rows grow to fit two-line cells.
QTableWidget* table(const QStringList& heads) {
    auto* t = new QTableWidget(0, static_cast<int>(heads.size()));
    t->setHorizontalHeaderLabels(heads);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);  // two-line cells
    t->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    return t;
}

// A highlighted cell gets a pale yellow background and true under Qt::UserRole, so the mark can
// also be read back from the item.
void cell(QTableWidget* t, int r, int c, const QString& text, bool hi = false) {
    auto* it = new QTableWidgetItem(text);
    if (hi) {
        it->setBackground(QColor(0xfe, 0xf3, 0xc7));
        it->setData(Qt::UserRole, true);
    }
    t->setItem(r, c, it);
}

}  // namespace

// Top to bottom: the two file boxes, a hidden strip with the file names and a recombine button, a
// combine button that stays disabled until both files are read, and a hidden scroll area for the
// result.
SyncTool::SyncTool(QWidget* parent) : QWidget(parent) {
    setObjectName("synctool");
    setAcceptDrops(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    m_boxes = new QFrame;
    auto* h = new QHBoxLayout(m_boxes);
    h->setContentsMargins(0, 0, 0, 0);
    // Clicking a box opens the file dialog for its side; model selects the model-file side.
    auto box = [this](const QString& title, const QString& hint, bool model) {
        auto* b = new QPushButton(title + QStringLiteral("\n") + hint);
        b->setObjectName(model ? "modelbox" : "designbox");
        b->setMinimumSize(200, 200);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QPushButton::clicked, this, [this, model] { chooseFile(model); });
        return b;
    };
    m_modelBox = box(QStringLiteral("MGT · MGTX 파일"), QStringLiteral(".mgt · .mgtx"), true);
    m_designBox = box(QStringLiteral("Design+ 파일"), QStringLiteral(".mdpb"), false);
    h->addWidget(m_modelBox, 1);
    h->addWidget(new QLabel(QStringLiteral("+")));
    h->addWidget(m_designBox, 1);
    v->addWidget(m_boxes);

    m_strip = new QFrame;
    m_strip->setFixedHeight(52);
    auto* sh = new QHBoxLayout(m_strip);
    m_stripText = new QLabel;
    sh->addWidget(m_stripText, 1);
    m_recombine = new QPushButton(QStringLiteral("다시 결합"));
    connect(m_recombine, &QPushButton::clicked, this, [this] { combine(); });
    sh->addWidget(m_recombine);
    m_strip->hide();
    v->addWidget(m_strip);

    m_combine = new QPushButton(QStringLiteral("결합"));
    m_combine->setObjectName("combine");
    m_combine->setEnabled(false);
    connect(m_combine, &QPushButton::clicked, this, [this] { combine(); });
    v->addWidget(m_combine);

    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->hide();
    v->addWidget(m_scroll, 1);
}

bool SyncTool::reducedMotion() {
    // Only the stored value "1" turns reduced motion on; a missing setting reads as off.
    return SettingsStore::instance().get(QString::fromLatin1(kReducedMotionKey)).value_or(QString()) == QStringLiteral("1");
}

// The message is kept in m_lastToast even when no window can show it; a Toast already under the
// top-level window is reused, otherwise one is created there.
void SyncTool::toast(const QString& msg, bool error) {
    m_lastToast = msg;
    QWidget* w = window();
    Toast* t = w ? w->findChild<Toast*>() : nullptr;
    if (!t && w) t = new Toast(w);
    if (t) t->show(msg, error);
}

void SyncTool::chooseFile(bool model) {
    const QString f = QFileDialog::getOpenFileName(
        this, model ? QStringLiteral("MGT · MGTX 파일") : QStringLiteral("Design+ 파일"), QString(),
        model ? QStringLiteral("MGT (*.mgt *.mgtx)") : QStringLiteral("Design+ (*.mdpb)"));
    // An empty name means the dialog was cancelled, and nothing changes.
    if (f.isEmpty()) return;
    if (model) loadModel(f);
    else loadDesign(f);
}

bool SyncTool::takeFile(const QString& path) {
    // Compared in lower case, so .MGT is accepted; any other extension only raises an error toast.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QStringLiteral("mgt") || ext == QStringLiteral("mgtx")) return loadModel(path);
    if (ext == QStringLiteral("mdpb")) return loadDesign(path);
    toast(QStringLiteral(".mgt · .mgtx 또는 .mdpb 파일을 넣으십시오"), true);
    return false;
}

namespace {
// Rejects a file that cannot be opened or is larger than limit before reading any of it.
std::optional<QByteArray> readAll(const QString& path, qint64 limit) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > limit) return std::nullopt;
    return f.readAll();
}
}  // namespace

bool SyncTool::loadModel(const QString& path) {
    // Model files are capped at 256 MiB; on any failure m_model keeps its previous value, so a bad
    // second file does not undo a good first one.
    auto bytes = readAll(path, 256LL * 1024 * 1024);
    ModelReading m;
    if (bytes) m = parseMgt(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
    if (!bytes || !m.ok) {
        toast(QStringLiteral("MGT · MGTX 파일을 읽을 수 없습니다."), true);
        return false;
    }
    m_model = std::move(m);
    m_modelFile = QFileInfo(path).fileName();
    refreshBoxes();
    return true;
}

bool SyncTool::loadDesign(const QString& path) {
    auto bytes = readAll(path, static_cast<qint64>(designplus::kMaxPayload));
    MdpbReading d;
    if (bytes) d = designplus::parseMdpb(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
    // A design file must also have found() true, not merely parse.
    if (!bytes || !d.ok || !d.found()) {
        toast(QStringLiteral("디자인플러스 파일을 읽을 수 없습니다."), true);
        return false;
    }
    m_design = std::move(d);
    m_designFile = QFileInfo(path).fileName();
    refreshBoxes();
    return true;
}

void SyncTool::refreshBoxes() {
    // A loaded side shows a check mark and its file name; the strip text is refreshed here so it
    // is current when the strip appears.
    if (m_model) m_modelBox->setText(QStringLiteral("✓\nMGT · MGTX 파일\n") + m_modelFile);
    if (m_design) m_designBox->setText(QStringLiteral("✓\nDesign+ 파일\n") + m_designFile);
    m_combine->setEnabled(ready());
    m_stripText->setText(m_modelFile + QStringLiteral("  +  ") + m_designFile);
}

void SyncTool::light(bool on) {
    // Both boxes light together, since a drop is routed by extension, not by the box it lands on.
    const QString s = on ? QStringLiteral("border: 2px solid #2563eb;") : QString();
    m_modelBox->setStyleSheet(s);
    m_designBox->setStyleSheet(s);
    m_modelBox->setProperty("lit", on);
}

void SyncTool::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags carrying URLs are accepted and light the boxes.
    if (e->mimeData()->hasUrls()) {
        light(true);
        e->acceptProposedAction();
    }
}
void SyncTool::dragLeaveEvent(QDragLeaveEvent*) { light(false); }
void SyncTool::dropEvent(QDropEvent* e) {
    light(false);
    // Each local file is dispatched by its extension, so one drop can bring both files; non-local
    // URLs are skipped.
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) takeFile(u.toLocalFile());
}

void SyncTool::relink() {
    // Dereferences both files, so both must be held: combine checks ready(), and mapMember is
    // reached only from a panel built after combine. The text is generated with mgtx false for the
    // preview and copy, while save generates its own.
    m_linked = link(*m_design, *m_model, m_mapping);
    m_gen = generate(*m_design, m_linked.pairs, false);
}

void SyncTool::combine(bool instant) {
    if (!ready()) return;
    relink();
    // Nothing linked and nothing left out means no members were read; the view stays as it was.
    if (m_linked.pairs.empty() && m_linked.left.empty()) {
        toast(QStringLiteral("부재를 읽지 못했습니다. 파일을 확인하십시오"), true);
        return;
    }
    // After the first combine, again is true, so recombining shows the result at once.
    const bool again = m_combined;
    m_combined = true;
    auto finish = [this] {
        m_boxes->hide();
        m_combine->hide();
        m_strip->show();
        // A window narrower than 880 grows to 880 wide and at least 640 tall.
        if (QWidget* w = window(); w && w->width() < 880) w->resize(880, std::max(w->height(), 640));
        showResult();
    };
    if (instant || again || reducedMotion()) {
        finish();
        return;
    }
    m_combine->setEnabled(false);
    m_combine->setText(QStringLiteral("결합 중…"));
    // During the wait the button is disabled; the QPointer skips finish if the tool is gone when
    // the timer fires.
    QPointer<SyncTool> self(this);
    QTimer::singleShot(kMergeMs, this, [self, finish] {
        if (self) finish();
    });
}

void SyncTool::mapMember(const QString& member, const QString& section) {
    if (section.isEmpty()) m_mapping.erase(member.toStdString());
    else m_mapping[member.toStdString()] = section.toStdString();
    // showResult replaces the whole panel, so the scroll position is read first and restored
    // afterwards.
    const int scroll = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    relink();
    showResult();
    if (m_scroll->verticalScrollBar()) m_scroll->verticalScrollBar()->setValue(scroll);
    toast(section.isEmpty() ? member + QStringLiteral(" 의 지정을 해제했습니다")
                            : member + QStringLiteral(" → ") + section + QStringLiteral(" 로 이었습니다"),
          false);
}

// Counts pairs by kind and those whose dims or rebar changed; the left-out count is always shown,
// and change counts only when non-zero.
QString SyncTool::summary() const {
    int cols = 0, beams = 0, dimChanged = 0, rebarChanged = 0;
    for (const Pair& p : m_linked.pairs) {
        (p.kind == Kind::col ? cols : beams)++;
        if (!p.sameDims) ++dimChanged;
        if (p.changed()) ++rebarChanged;
    }
    QString s = QStringLiteral("기둥 %1 · 보 %2 · 내보내지 않음 %3").arg(cols).arg(beams).arg(m_linked.left.size());
    if (dimChanged) s += QStringLiteral(" · 단면 변경 %1").arg(dimChanged);
    if (rebarChanged) s += QStringLiteral(" · 배근 변경 %1").arg(rebarChanged);
    return s;
}

QString SyncTool::caution() const {
    if (!m_design) return {};
    QStringList parts;
    const auto& c = m_design->counts;
    // Unequal counts of beam blocks and sets, or of column names and records, mean the pairing
    // inside the design file may be off; the column part is added only when there are column
    // names.
    if (c.beamBlocks != c.beamSets || c.colNames != c.colRecords) {
        QString counts = QStringLiteral("보 단면 %1 · 배근 %2").arg(c.beamBlocks).arg(c.beamSets);
        if (c.colNames > 0) counts += QStringLiteral(" · 기둥 이름 %1 · 배근 %2").arg(c.colNames).arg(c.colRecords);
        parts << QStringLiteral("읽어 들인 개수가 서로 다릅니다(") + counts +
                     QStringLiteral("). 짝이 어긋날 수 있으니 아래 표의 배근을 부재별로 확인하십시오.");
    }
    QStringList bad;
    for (const Pair& p : m_linked.pairs) {
        // p.index points into the design's beam or column list according to p.kind.
        const auto reasons = p.kind == Kind::beam ? checkBeam(m_design->beams[p.index]) : checkColumn(m_design->cols[p.index]);
        if (reasons.empty()) continue;
        QStringList r;
        for (const auto& x : reasons) r << q(x);
        bad << q(p.name) + QStringLiteral(" (") + r.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    if (!bad.isEmpty())
        parts << QStringLiteral("배근 값이 통상 범위를 벗어난 부재가 있습니다. ") + bad.join(QStringLiteral(", ")) +
                     QStringLiteral(". 값을 확인하십시오.");
    if (!m_design->notes.empty()) {
        QStringList n;
        for (const auto& x : m_design->notes) n << q(x);
        parts << QStringLiteral("읽지 못한 기록: ") + n.join(QStringLiteral(" · "));
    }
    // One part per line; an empty result leaves the caution box out.
    return parts.join(QStringLiteral("\n"));
}

void SyncTool::showResult() {
    // Builds a new panel each time; the previous panel, with its preview, is deleted when
    // setWidget takes this one.
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    m_resultLayout = v;
    const bool any = !m_linked.pairs.empty();
    auto* head = new QLabel(any ? QStringLiteral("결합 완료") : QStringLiteral("짝이 맞는 부재가 없습니다"));
    head->setObjectName("resulthead");
    v->addWidget(head);
    auto* sum = new QLabel(summary());
    sum->setObjectName("summary");
    v->addWidget(sum);
    if (const QString c = caution(); !c.isEmpty()) {
        auto* box = new QLabel(QStringLiteral("주의\n") + c);
        box->setObjectName("caution");
        box->setWordWrap(true);
        v->addWidget(box);
    }
    if (!any) {
        auto* need = new QLabel(QStringLiteral("짝 지정이 필요합니다\n디자인플러스 부재명과 Gen 단면명이 서로 다릅니다. "
                                               "아래 표에서 부재마다 Gen 단면을 지정하십시오."));
        need->setWordWrap(true);
        v->addWidget(need);
    } else {
        auto* row = new QHBoxLayout;
        auto* mgt = new QPushButton(QStringLiteral("MGT 저장"));
        auto* mgtx = new QPushButton(QStringLiteral("MGTX 저장"));
        auto* cp = new QPushButton(QStringLiteral("복사"));
        auto* pv = new QPushButton(m_preview && m_preview->isVisible() ? QStringLiteral("미리보기 닫기") : QStringLiteral("미리보기"));
        connect(mgt, &QPushButton::clicked, this, [this] { save(false); });
        connect(mgtx, &QPushButton::clicked, this, [this] { save(true); });
        connect(cp, &QPushButton::clicked, this, [this] { copy(); });
        for (auto* b : {mgt, mgtx, cp, pv}) row->addWidget(b);
        v->addLayout(row);
        // The preview holds m_gen's text and starts hidden; its button toggles it and relabels
        // itself.
        m_preview = new QPlainTextEdit(q(m_gen.text));
        m_preview->setReadOnly(true);
        m_preview->setObjectName("preview");
        m_preview->hide();
        connect(pv, &QPushButton::clicked, this, [this, pv] {
            m_preview->setVisible(!m_preview->isVisible());
            pv->setText(m_preview->isVisible() ? QStringLiteral("미리보기 닫기") : QStringLiteral("미리보기"));
        });
        // Explains CP949 saving when section names are Korean, and lists the names left out of
        // section changes because CP949 cannot hold them.
        if (m_gen.cp949 || !m_gen.leftOutNames.empty()) {
            QString n;
            if (m_gen.cp949) {
                QStringList k;
                for (const auto& x : m_gen.koreanNames) k << q(x);
                n = QStringLiteral("한글 단면명(%1)이 있어 파일을 CP949로 저장합니다 (Gen이 내보낸 파일과 같은 코드).").arg(k.join(QStringLiteral(", ")));
            }
            if (!m_gen.leftOutNames.empty()) {
                QStringList k;
                for (const auto& x : m_gen.leftOutNames) k << q(x);
                n += (n.isEmpty() ? QString() : QStringLiteral(" ")) +
                     QStringLiteral("CP949로 쓸 수 없는 단면명이라 단면 변경에서 뺐습니다: ") + k.join(QStringLiteral(", "));
            }
            auto* note = new QLabel(n);
            note->setObjectName("charsetnote");
            note->setWordWrap(true);
            v->addWidget(note);
        }
        v->addWidget(new QLabel(QStringLiteral("① MGT 붙여넣기  「복사」 → Gen Ctrl+F12 (MGT Command Shell)에 붙여넣고 Run.")));
        v->addWidget(new QLabel(QStringLiteral("② 적용 확인  임포트 경고는 배근을 덮어쓴 부재마다 1건 표시됩니다. 오류 0을 확인합니다.")));
        bool dimsChange = false;
        for (const Pair& p : m_linked.pairs) dimsChange = dimsChange || !p.sameDims;
        // Step ③ is shown only when some pair has changed dims.
        if (dimsChange)
            v->addWidget(new QLabel(QStringLiteral("③ 단면 변경  치수가 달라진 부재는 단면이 함께 바뀝니다. 해석을 다시 실행합니다.")));
        v->addWidget(m_preview);

        // The model's D2 and D1 times 1000 go in the width and height slots, e.g. D2 0.4 and D1
        // 0.6 against b 450 and h 600 give 400×600 → 450×600.
        auto sizeCell = [](const Pair& p, double b, double h) {
            // The model's size, an arrow and the new size (a table cell cannot strike part of its text).
            return p.sameDims ? dims(b, h) : dims(p.D2 * 1000, p.D1 * 1000) + QStringLiteral(" → ") + dims(b, h);
        };
        auto nameCell = [](const Pair& p) {
            // A linked model name appears on a second line.
            return q(p.name) + (p.modelName.empty() ? QString() : QStringLiteral("\n→ ") + q(p.modelName));
        };
        QTableWidget* ct = table({QStringLiteral("기둥"), QStringLiteral("iSEC"), QStringLiteral("단면"), QStringLiteral("주근"),
                                  QStringLiteral("띠철근")});
        ct->setObjectName("coltable");
        QTableWidget* bt = table({QStringLiteral("부재"), QStringLiteral("iSEC"), QStringLiteral("단면"), QStringLiteral("유형"),
                                  QStringLiteral("I단"), QStringLiteral("중앙"), QStringLiteral("J단")});
        bt->setObjectName("beamtable");
        // Indexed by b.type; index 0 shows nothing.
        static const QString types[4] = {QString(), QStringLiteral("전단면"), QStringLiteral("양단부"), QStringLiteral("각단부")};
        for (const Pair& p : m_linked.pairs) {
            if (p.kind == Kind::col) {
                const MdpbColumn& c = m_design->cols[p.index];
                const int r = ct->rowCount();
                ct->insertRow(r);
                cell(ct, r, 0, nameCell(p));
                cell(ct, r, 1, QString::number(p.iSec));
                cell(ct, r, 2, sizeCell(p, c.b, c.h), !p.sameDims);
                // Main bars as count-bar and number of rows, highlighted when p.main is set.
                cell(ct, r, 3, QStringLiteral("%1-%2 %3행").arg(c.nq).arg(q(c.bar)).arg(c.nr), p.main);
                QString legs = QStringLiteral("다리 %1×%2").arg(c.legsH).arg(c.legsB);
                // Computed legs are labelled, with a request to check when legsCheck is set.
                if (c.legsComputed) legs += c.legsCheck ? QStringLiteral(" (계산값 · 확인)") : QStringLiteral(" (계산값)");
                cell(ct, r, 4, q(c.endTie) + QStringLiteral("@") + mm(c.endSpacing) + QStringLiteral(" ") + legs, p.ties || p.legs);
            } else {
                const MdpbBeam& b = m_design->beams[p.index];
                const auto rows = designplus::seq(b);
                const int r = bt->rowCount();
                bt->insertRow(r);
                cell(bt, r, 0, nameCell(p));
                cell(bt, r, 1, QString::number(p.iSec));
                cell(bt, r, 2, sizeCell(p, b.b, b.h), !p.sameDims);
                cell(bt, r, 3, types[b.type]);
                for (int k = 0; k < 3; ++k) {
                    const BeamRow& x = rows[k];
                    cell(bt, r, 4 + k,
                         q(x.top) + QStringLiteral("-") + q(x.topBar) + QStringLiteral(" / ") + q(x.bottom) + QStringLiteral("-") +
                             q(x.botBar) + QStringLiteral("\n") + QString::number(x.legs) + QStringLiteral("-") + q(x.stirrup) +
                             QStringLiteral("@") + mm(x.spacing),
                         p.top[k] || p.bottom[k] || p.stirrup[k]);
                }
            }
        }
        if (ct->rowCount()) v->addWidget(ct);
        if (bt->rowCount()) v->addWidget(bt);
    }

    // Shown even when nothing is linked, since a choice made here is how such members get a
    // section.
    if (!m_linked.left.empty()) {
        QTableWidget* lt = table({QStringLiteral("내보내지 않는 부재"), QStringLiteral("사유"), QStringLiteral("Gen 단면 지정")});
        lt->setObjectName("lefttable");
        std::set<int> used;
        for (const Pair& p : m_linked.pairs) used.insert(p.iSec);
        std::vector<std::string> freeNames;
        // Sections already used by a pair are not offered.
        for (const auto& [name, s] : m_model->sections)
            if (!used.count(s.id)) freeNames.push_back(name);
        for (const LeftOut& l : m_linked.left) {
            const int r = lt->rowCount();
            lt->insertRow(r);
            cell(lt, r, 0, q(l.name));
            cell(lt, r, 1, q(l.reason));
            auto* combo = new QComboBox;
            // Empty data, so choosing this entry clears the mapping.
            combo->addItem(QStringLiteral("선택"), QString());
            auto cur = m_mapping.find(l.name);
            // A current mapping to a section that is no longer free is still added, so it can stay
            // selected.
            if (cur != m_mapping.end() &&
                std::find(freeNames.begin(), freeNames.end(), cur->second) == freeNames.end())
                combo->addItem(q(cur->second), q(cur->second));
            const Offer o = offer(l.name, freeNames);
            auto group = [combo](const QString& title, const std::vector<std::string>& names) {
                if (names.empty()) return;
                // Headings are disabled items with no data, so they cannot be chosen.
                combo->addItem(QStringLiteral("── ") + title);
                if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
                    if (auto* it = model->item(combo->count() - 1)) it->setEnabled(false);
                for (const auto& n : names) combo->addItem(q(n), q(n));
            };
            group(QStringLiteral("이름이 비슷한 단면"), o.similar);
            group(QStringLiteral("그 밖의 단면"), o.others);
            group(QStringLiteral("구분선 · 빈 단면"), o.separators);
            // findData gives -1 when nothing matches; max falls back to index 0.
            if (cur != m_mapping.end()) combo->setCurrentIndex(std::max(0, combo->findData(q(cur->second))));
            const QString member = q(l.name);
            connect(combo, &QComboBox::activated, this, [this, combo, member](int i) {
                const QString section = combo->itemData(i).toString();
                // mapMember rebuilds the panel and deletes this combo, so the call is queued to
                // run after the combo's signal returns.
                QTimer::singleShot(0, this, [this, member, section] { mapMember(member, section); });
            });
            lt->setCellWidget(r, 2, combo);
        }
        v->addWidget(lt);
    }
    v->addStretch(1);
    m_scroll->setWidget(body);  // the previous panel is deleted
    m_scroll->show();
    m_result = body;
}

QString SyncTool::save(bool mgtx) {
    // Needs at least one pair; the file is generated anew in the chosen format.
    if (m_linked.pairs.empty()) return {};
    const Generated g = generate(*m_design, m_linked.pairs, mgtx);
    const std::string bytes = fileBytes(g);
    const QString name = q(outputName(m_modelFile.toStdString(), mgtx));
    const SavedFile f = saveBlob(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), name);
    if (!f.ok) {
        toast(f.error, true);
        return {};
    }
    QString msg = QFileInfo(f.path).fileName() + QStringLiteral(". 내려받기 폴더에 저장했습니다");
    if (g.cp949) msg += QStringLiteral(" (한글 단면명 때문에 CP949)");
    if (!g.leftOutNames.empty()) msg += QStringLiteral(" · 단면 변경에서 뺀 단면 %1").arg(g.leftOutNames.size());
    // Shown as a warning when names were left out of section changes.
    toast(msg, !g.leftOutNames.empty());
    return f.path;
}

void SyncTool::copy() {
    QPointer<SyncTool> self(this);
    // The callback can run after the tool is gone, hence the QPointer check; on failure the
    // preview is shown with all its text selected for a manual copy.
    copyText(q(m_gen.text), [self](bool ok) {
        if (!self) return;
        if (ok) {
            self->toast(QStringLiteral("복사했습니다"), false);
            return;
        }
        if (self->m_preview) {
            self->m_preview->show();
            self->m_preview->selectAll();
        }
        self->toast(QStringLiteral("클립보드를 쓸 수 없어 텍스트를 선택했습니다. Ctrl+C로 복사하세요"), true);
    });
}

}  // namespace kesto::sync
