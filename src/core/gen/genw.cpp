#include "core/gen/genw.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <memory>

namespace kesto::gen {

namespace {

class AskPanel : public QFrame {
public:
    AskPanel(QWidget* parent, std::function<void(bool)> answer) : QFrame(parent), m_answer(std::move(answer)) {
        setObjectName("genw-ask");
        setFrameShape(QFrame::StyledPanel);
    }
    // The answer comes once; the panel goes with it.
    void answer(bool yes) {
        if (m_answered) return;
        m_answered = true;
        auto fn = std::move(m_answer);
        hide();
        deleteLater();
        if (fn) fn(yes);
    }

private:
    std::function<void(bool)> m_answer;
    bool m_answered = false;
};

QString first160(const std::string& text) {
    const QString t = QString::fromStdString(text);
    return t.left(160);
}

}  // namespace

QString GenW::txt(const Units& u) { return QString::fromStdString(unitTxt(u)); }

QString GenW::unitBlock(const UnitsCheck& u) { return QString::fromStdString(gen::unitBlock(u)); }

void GenW::units(GenLink& link, const Cfg& cfg, const ModelReading& held, std::function<void(UnitsCheck)> done) {
    const Units was = held.units;
    link.fetchPath(cfg, "/db/UNIT", [was, done](CallResult r) { done(compareUnits(r, was)); });
}

void GenW::ask(QWidget* anchor, const std::vector<std::pair<QString, QString>>& rows, const AskOptions& options,
               std::function<void(bool)> answer) {
    QWidget* parent = anchor ? anchor->parentWidget() : nullptr;
    if (!parent) {
        if (answer) answer(false);
        return;
    }
    for (QObject* child : parent->children())
        if (auto* old = dynamic_cast<AskPanel*>(child)) old->answer(false);

    auto* panel = new AskPanel(parent, std::move(answer));
    auto* v = new QVBoxLayout(panel);
    auto* title = new QLabel(options.title, panel);
    title->setObjectName("genw-title");
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto* grid = new QGridLayout();
    int r = 0;
    for (const auto& [item, value] : rows) {
        if (item.trimmed().isEmpty() && value.trimmed().isEmpty()) continue;
        auto* a = new QLabel(item, panel);
        auto* b = new QLabel(value, panel);
        a->setObjectName("genw-item");
        b->setObjectName("genw-value");
        b->setWordWrap(true);
        grid->addWidget(a, r, 0);
        grid->addWidget(b, r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    if (!options.block.isEmpty()) {
        auto* block = new QLabel(options.block, panel);
        block->setObjectName("genw-block");
        block->setWordWrap(true);
        block->setStyleSheet("color: #c62828;");
        v->addWidget(block);
    }
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("취소"), panel);
    cancel->setObjectName("genw-cancel");
    auto* ok = new QPushButton(options.okText, panel);
    ok->setObjectName("genw-ok");
    ok->setEnabled(options.block.isEmpty());
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, panel, [panel] { panel->answer(false); });
    connect(ok, &QPushButton::clicked, panel, [panel] { panel->answer(true); });

    if (auto* box = qobject_cast<QBoxLayout*>(parent->layout()); box && box->indexOf(anchor) >= 0) {
        box->insertWidget(box->indexOf(anchor), panel);
    } else {
        // Without a box layout the panel floats just above the anchor.
        panel->adjustSize();
        panel->move(anchor->x(), std::max(0, anchor->y() - panel->height()));
        panel->raise();
    }
    panel->show();
    QPointer<QWidget> p(panel);
    QTimer::singleShot(0, panel, [p] {
        if (!p) return;
        for (QWidget* w = p->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(p);
                break;
            }
    });
}

void GenW::confirmedWrite(QObject* context, GenConn& conn, ModelReading* held, std::vector<WriteItem> items,
                          WriteOptions options, std::function<void(WriteReport)> done) {
    struct Run {
        QPointer<QObject> context;
        QPointer<QPushButton> button;
        QPointer<GenConn> conn;
        ModelReading* held;
        std::vector<WriteItem> items;
        WriteOptions options;
        std::function<void(WriteReport)> done;
        WriteReport report;
        Cfg cfg;
        std::size_t sent = 0;  // items sent with an ok answer
        std::size_t tried = 0; // items sent at all
    };
    auto run = std::make_shared<Run>();
    run->context = context;
    run->button = options.button;
    run->conn = &conn;
    run->held = held;
    run->items = std::move(items);
    run->options = std::move(options);
    run->done = std::move(done);
    run->cfg = conn.cfg();

    auto log = [run](const QString& line) {
        run->report.log.push_back(line);
        if (run->options.log) run->options.log(line);
    };
    auto finish = [run](WriteReport::Outcome o) {
        if (run->button) run->button->setEnabled(true);
        run->report.outcome = o;
        if (run->context && run->done) run->done(run->report);
    };

    if (run->button) run->button->setEnabled(false);
    GenLink& link = conn.link();
    QPointer<GenW> self(this);
    units(link, run->cfg, *held, [self, run, log, finish, &link](UnitsCheck u) {
        if (!self || !run->context || !run->conn) return finish(WriteReport::Outcome::Refused);
        run->report.units = u;
        if (!u.ok) {
            run->conn->fail(u.kind);
            if (run->options.toast) run->options.toast(run->conn->msg(), true);
            return finish(WriteReport::Outcome::Refused);
        }
        std::vector<std::pair<QString, QString>> rows = run->options.rows;
        for (const WriteItem& item : run->items) {
            int created = 0, overwritten = 0;
            const Json& have = run->held->entries(item.keyword);
            for (auto it = item.entries.begin(); it != item.entries.end(); ++it)
                (have.contains(it.key()) ? overwritten : created)++;
            const QString kw = QString::fromStdString(item.keyword);
            if (created) rows.emplace_back(kw + QStringLiteral(" 새로 만듦"), QStringLiteral("%1건").arg(created));
            if (overwritten) rows.emplace_back(kw + QStringLiteral(" 덮어씀"), QStringLiteral("%1건").arg(overwritten));
        }
        rows.emplace_back(QStringLiteral("젠 단위"), txt(u.now));
        AskOptions ask{run->options.title, run->options.okText, unitBlock(u)};
        const bool blocked = !ask.block.isEmpty();
        self->ask(run->options.anchor, rows, ask, [run, log, finish, blocked, &link](bool yes) {
            if (!yes || !run->context) return finish(blocked ? WriteReport::Outcome::Refused : WriteReport::Outcome::Cancelled);
            // One keyword after another; the first refusal stops the rest, and what was sent is read back.
            auto next = std::make_shared<std::function<void()>>();
            std::weak_ptr<std::function<void()>> weak = next;
            *next = [run, log, finish, weak, &link] {
                auto readBack = [run, log, finish, &link] {
                    std::vector<std::string> kws;
                    for (std::size_t i = 0; i < run->tried; ++i) kws.push_back(run->items[i].keyword);
                    link.readModel(run->cfg, kws, [run, log, finish](ModelReading back) {
                        if (!run->context) return;
                        bool verified = true;
                        int mm = 0;
                        for (std::size_t i = 0; i < run->tried; ++i) {
                            const WriteItem& item = run->items[i];
                            const Kind k = back.kinds.count(item.keyword) ? back.kinds.at(item.keyword) : Kind::Fail;
                            if (k != Kind::Data && k != Kind::Empty) {
                                verified = false;
                                log(QString::fromStdString(item.keyword) + QStringLiteral(" 다시 읽지 못함"));
                                continue;
                            }
                            const Json& got = back.entries(item.keyword);
                            if (i < run->sent) mm += static_cast<int>(mismatches(item.entries, got).size());
                            Json& mine = run->held->db[item.keyword];
                            if (!mine.is_object()) mine = Json::object();
                            for (auto it = item.entries.begin(); it != item.entries.end(); ++it) {
                                if (got.contains(it.key())) mine[it.key()] = got[it.key()];
                                else mine.erase(it.key());
                            }
                            run->held->counts[item.keyword] = static_cast<int>(mine.size());
                        }
                        run->report.mismatches = mm;
                        run->report.verified = verified && run->sent == run->items.size();
                        log(QStringLiteral("다시 읽기 · 불일치 %1건").arg(mm));
                        if (run->report.stopped) return finish(WriteReport::Outcome::Cancelled);
                        finish(run->sent == run->items.size() && verified && mm == 0 ? WriteReport::Outcome::Written
                                                                                      : WriteReport::Outcome::Failed);
                    });
                };
                if (!run->context) return;
                if (run->tried == run->items.size() || run->tried > run->sent) return readBack();
                if (run->options.stop && run->options.stop()) {
                    run->report.stopped = true;
                    log(QStringLiteral("사용자가 중지 · %1 / %2 키워드 전송").arg(run->sent).arg(run->items.size()));
                    return readBack();
                }
                if (run->options.progress)
                    run->options.progress(static_cast<int>(run->tried), static_cast<int>(run->items.size()),
                                          QString::fromStdString(run->items[run->tried].keyword));
                const WriteItem& item = run->items[run->tried++];
                link.send(run->cfg, "POST", "/db/" + item.keyword, Json{{"Assign", item.entries}},
                          [run, log, again = weak.lock(), readBack, n = item.entries.size()](CallResult r) {
                              QString line = QString::fromStdString(r.method + " " + r.path) +
                                             QStringLiteral(" · %1건 · HTTP %2").arg(n).arg(r.status);
                              if (!r.ok) line += QStringLiteral(" · ") + first160(r.text);
                              log(line);
                              if (r.ok) ++run->sent;
                              (*again)();
                          });
            };
            (*next)();
        });
    });
}

GenW& GENW() {
    static GenW* w = new GenW();
    return *w;
}

}  // namespace kesto::gen
