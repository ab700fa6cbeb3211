/*
 * Implements the confirmed write to the analysis model. units() fetches /db/UNIT and compares it
 * with the held reading; ask() builds an inline confirmation panel before an anchor widget;
 * confirmedWrite() chains the two and then the writes. A shared Run object carries the options,
 * counters and per-item Progress through every asynchronous callback, so each step reads and
 * updates the same state. Items go one keyword at a time through sendInOrder, deletions first and
 * then one POST. With keep, each keyword's current records are fetched first, so a failure part
 * way can be put back. Written paths end in a read-back that refreshes the held entries and counts
 * mismatches before finish reports the outcome.
 */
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
#include <set>

namespace kesto::gen {

namespace {

// A frame that owns the answer callback; answer() runs it at most once and removes the panel.
class AskPanel : public QFrame {
public:
    AskPanel(QWidget* parent, std::function<void(bool)> answer) : QFrame(parent), m_answer(std::move(answer)) {
        setObjectName("genw-ask");
        setFrameShape(QFrame::StyledPanel);
    }
    // The answer comes once; the panel goes with it.
    void answer(bool yes) {
        // m_answered makes a second click, or a false answer from a newer ask() replacing this
        // panel, do nothing.
        if (m_answered) return;
        m_answered = true;
        // The callback is moved into a local, so it runs from the stack after the panel is hidden
        // and queued for deletion, and the panel keeps none of its captures.
        auto fn = std::move(m_answer);
        hide();
        deleteLater();
        if (fn) fn(yes);
    }

private:
    std::function<void(bool)> m_answer;
    bool m_answered = false;
};

// QString::left counts UTF-16 units, so this keeps at most 160 of them; shorter or empty text
// comes back whole.
QString first160(const std::string& text) {
    const QString t = QString::fromStdString(text);
    return t.left(160);
}

}  // namespace

QString GenW::txt(const Units& u) { return QString::fromStdString(unitTxt(u)); }

QString GenW::unitBlock(const UnitsCheck& u) { return QString::fromStdString(gen::unitBlock(u)); }

// `was` is captured by value, so the comparison does not depend on `held` still existing when the
// fetch answers.
void GenW::units(GenLink& link, const Cfg& cfg, const ModelReading& held, std::function<void(UnitsCheck)> done) {
    const Units was = held.units;
    link.fetchPath(cfg, "/db/UNIT", [was, done](CallResult r) { done(compareUnits(r, was)); });
}

void GenW::ask(QWidget* anchor, const std::vector<std::pair<QString, QString>>& rows, const AskOptions& options,
               std::function<void(bool)> answer) {
    // The panel is placed in the anchor's parent. With no anchor or no parent, the answer is false
    // at once and no panel is made.
    QWidget* parent = anchor ? anchor->parentWidget() : nullptr;
    if (!parent) {
        if (answer) answer(false);
        return;
    }
    // Each earlier AskPanel under this parent answers false, running its callback, and is queued
    // for deletion. This leaves one open panel per parent. A panel still listed here after
    // answering is ignored through m_answered.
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
        // Rows whose item and value are both blank are skipped. r counts only placed rows, so the
        // grid has no empty rows.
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
    // Column 1 takes the spare width, so long values wrap there instead of widening the panel.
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
    // With a block text the OK button stays disabled, so cancel, answering false, is the only way
    // out.
    ok->setEnabled(options.block.isEmpty());
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    v->addLayout(buttons);
    // The panel is the connection context, so the connections go with the panel when it is
    // deleted.
    connect(cancel, &QPushButton::clicked, panel, [panel] { panel->answer(false); });
    connect(ok, &QPushButton::clicked, panel, [panel] { panel->answer(true); });

    // When the parent's box layout holds the anchor, inserting at the anchor's index puts the
    // panel directly before it and moves the anchor down.
    if (auto* box = qobject_cast<QBoxLayout*>(parent->layout()); box && box->indexOf(anchor) >= 0) {
        box->insertWidget(box->indexOf(anchor), panel);
    } else {
        // Without a box layout the panel floats just above the anchor.
        panel->adjustSize();
        // The top is clamped at 0: an anchor at y 30 under an 80-high panel gives y 0, and the
        // panel overlaps the anchor.
        panel->move(anchor->x(), std::max(0, anchor->y() - panel->height()));
        panel->raise();
    }
    panel->show();
    // The scroll waits one pass of the event loop after show(). The QPointer lets the callback
    // return if the panel was answered or replaced by then.
    QPointer<QWidget> p(panel);
    QTimer::singleShot(0, panel, [p] {
        if (!p) return;
        // Only the nearest QScrollArea ancestor is scrolled to bring the panel into view.
        for (QWidget* w = p->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(p);
                break;
            }
    });
}

// Walks `before` from the last keyword to the first, so the undo runs in reverse write order. A
// null record becomes a removal and any other record is sent again whole. Keywords with nothing
// left produce no item. Example: ("A", {1: null, 2: r}) gives WriteItem A with remove [1] and
// entries {2: r}.
std::vector<WriteItem> WriteUndo::items() const {
    std::vector<WriteItem> out;
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        WriteItem w{it->first, Json::object(), {}};
        for (auto e = it->second.begin(); e != it->second.end(); ++e) {
            if (e->is_null())
                w.remove.push_back(e.key());
            else
                w.entries[e.key()] = *e;
        }
        if (!w.entries.empty() || !w.remove.empty()) out.push_back(std::move(w));
    }
    return out;
}

namespace {

// One HTTP call. The body is nullopt for a DELETE.
struct Request {
    std::string method, path;
    std::optional<Json> body;
    std::size_t count = 0;  // entries of a POST, for the log
};

// Sends the requests one after another; the first that is not ok ends the run (done(false)).
void sendInOrder(GenLink& link, const Cfg& cfg, std::shared_ptr<std::vector<Request>> reqs, std::size_t i,
                 std::function<void(const Request&, const CallResult&)> each, std::function<void(bool)> done) {
    // Reaching the end reports success; an empty vector calls done(true) without sending anything.
    if (i == reqs->size()) return done(true);
    const Request& rq = (*reqs)[i];
    // The next request starts only inside the previous one's callback, so calls never overlap.
    // `each` sees every answer, the failing one included, before done(false). The shared vector
    // stays alive through the captures, but `link` is held by reference and must outlive the run.
    link.send(cfg, rq.method, rq.path, rq.body, [&link, cfg, reqs, i, each, done](CallResult r) {
        each((*reqs)[i], r);
        if (!r.ok) return done(false);
        sendInOrder(link, cfg, reqs, i + 1, each, done);
    });
}

// The requests of one item: its deletions, then its entries in one POST.
std::vector<Request> requestsOf(const WriteItem& item) {
    std::vector<Request> out;
    // Each removed id becomes its own DELETE on /db/keyword/id, ahead of a single POST of
    // {"Assign": entries}. An item with neither yields no requests.
    for (const auto& id : item.remove) out.push_back({"DELETE", "/db/" + item.keyword + "/" + id, std::nullopt, 0});
    if (!item.entries.empty())
        out.push_back({"POST", "/db/" + item.keyword, Json{{"Assign", item.entries}}, item.entries.size()});
    return out;
}

// Example: a POST of 3 entries answered 200 gives "POST /db/X · 3건 · HTTP 200". A failed call adds
// at most 160 characters of the response text.
QString lineOf(const Request& rq, const CallResult& r) {
    QString line = QString::fromStdString(r.method + " " + r.path);
    if (rq.method == "POST") line += QStringLiteral(" · %1건").arg(rq.count);
    line += QStringLiteral(" · HTTP %1").arg(r.status);
    if (!r.ok) line += QStringLiteral(" · ") + first160(r.text);
    return line;
}

}  // namespace

void GenW::confirmedWrite(QObject* context, GenConn& conn, ModelReading* held, std::vector<WriteItem> items,
                          WriteOptions options, std::function<void(WriteReport)> done) {
    // What one item did, so that a failure can put back exactly that.
    struct Progress {
        // Keys are every id the item writes or removes; a null value means the id was absent.
        // deleted holds ids whose DELETE answered ok, and posted is set when the POST answered ok.
        // The restore undoes only these.
        Json before;                 // id → record before, null when absent (keep only)
        std::set<std::string> deleted;
        bool posted = false;
    };
    // Shared by every callback through shared_ptr captures, so it lives until the last one ends.
    // QPointers let callbacks see a destroyed context, button or connection. `held` is a raw
    // pointer and is used without such a check.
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
        // tried > sent right after an item means that item failed or was skipped.
        std::size_t sent = 0;  // items sent with an ok answer
        std::size_t tried = 0; // items sent at all
        std::vector<Progress> progress;
    };
    auto run = std::make_shared<Run>();
    run->context = context;
    run->button = options.button;
    run->conn = &conn;
    run->held = held;
    run->items = std::move(items);
    run->options = std::move(options);
    run->done = std::move(done);
    // The configuration is stored in the Run, so every request of this write uses the same cfg.
    run->cfg = conn.cfg();

    // Every line goes into the report and, when a log callback is set, to it as well.
    auto log = [run](const QString& line) {
        run->report.log.push_back(line);
        if (run->options.log) run->options.log(line);
    };
    // Re-enables the button and sets the outcome. done is called only while the context still
    // exists.
    auto finish = [run](WriteReport::Outcome o) {
        if (run->button) run->button->setEnabled(true);
        run->report.outcome = o;
        if (run->context && run->done) run->done(run->report);
    };

    if (run->button) run->button->setEnabled(false);
    GenLink& link = conn.link();
    QPointer<GenW> self(this);
    units(link, run->cfg, *held, [self, run, log, finish, &link](UnitsCheck u) {
        // If the GenW, the context or the connection went away while the units were fetched, the
        // write is refused.
        if (!self || !run->context || !run->conn) return finish(WriteReport::Outcome::Refused);
        run->report.units = u;
        // Changed units mark the connection failed with the check's kind, toast its message as an
        // error and refuse without showing a panel.
        if (!u.ok) {
            run->conn->fail(u.kind);
            if (run->options.toast) run->options.toast(run->conn->msg(), true);
            return finish(WriteReport::Outcome::Refused);
        }
        std::vector<std::pair<QString, QString>> rows = run->options.rows;
        // Entries are split by whether the held reading already has the id. Example: entries {1,
        // 2, 3} with 2 held gives created 2 and overwritten 1.
        for (const WriteItem& item : run->items) {
            int created = 0, overwritten = 0;
            const Json& have = run->held->entries(item.keyword);
            for (auto it = item.entries.begin(); it != item.entries.end(); ++it)
                (have.contains(it.key()) ? overwritten : created)++;
            const QString kw = QString::fromStdString(item.keyword);
            if (!item.remove.empty())
                rows.emplace_back(kw + QStringLiteral(" 삭제"), QStringLiteral("%1건").arg(item.remove.size()));
            if (created) rows.emplace_back(kw + QStringLiteral(" 새로 만듦"), QStringLiteral("%1건").arg(created));
            if (overwritten) rows.emplace_back(kw + QStringLiteral(" 덮어씀"), QStringLiteral("%1건").arg(overwritten));
        }
        rows.emplace_back(QStringLiteral("젠 단위"), txt(u.now));
        AskOptions ask{run->options.title, run->options.okText, unitBlock(u)};
        // A non-empty unit block disables OK, so a no is then reported as Refused rather than
        // Cancelled.
        const bool blocked = !ask.block.isEmpty();
        self->ask(run->options.anchor, rows, ask, [run, log, finish, blocked, &link](bool yes) {
            if (!yes || !run->context) return finish(blocked ? WriteReport::Outcome::Refused : WriteReport::Outcome::Cancelled);
            auto readBack = [run, log, finish, &link] {
                std::vector<std::string> kws;
                // Only the keywords tried so far are read back; items never sent are left alone.
                for (std::size_t i = 0; i < run->tried; ++i) kws.push_back(run->items[i].keyword);
                link.readModel(run->cfg, kws, [run, log, finish](ModelReading back) {
                    if (!run->context) return;
                    bool verified = true;
                    int mm = 0;
                    for (std::size_t i = 0; i < run->tried; ++i) {
                        const WriteItem& item = run->items[i];
                        // A keyword missing from the reading counts as Fail. Anything other than
                        // Data or Empty marks the write unverified and leaves that keyword's held
                        // entries as they were.
                        const Kind k = back.kinds.count(item.keyword) ? back.kinds.at(item.keyword) : Kind::Fail;
                        if (k != Kind::Data && k != Kind::Empty) {
                            verified = false;
                            log(QString::fromStdString(item.keyword) + QStringLiteral(" 다시 읽지 못함"));
                            continue;
                        }
                        const Json& got = back.entries(item.keyword);
                        // Mismatches are counted only for items sent completely, and not after a
                        // successful restore, since the model was put back. Each removed id still
                        // present counts one.
                        if (i < run->sent && !run->report.restored) {
                            mm += static_cast<int>(mismatches(item.entries, got).size());
                            for (const auto& id : item.remove)
                                if (got.contains(id)) ++mm;
                        }
                        // For the ids this item touched, the held table takes what came back, and
                        // ids not returned are erased. Other held ids stay, and the count is the
                        // table's new size.
                        Json& mine = run->held->db[item.keyword];
                        if (!mine.is_object()) mine = Json::object();
                        auto take = [&](const std::string& id) {
                            if (got.contains(id))
                                mine[id] = got[id];
                            else
                                mine.erase(id);
                        };
                        for (auto it = item.entries.begin(); it != item.entries.end(); ++it) take(it.key());
                        for (const auto& id : item.remove) take(id);
                        run->held->counts[item.keyword] = static_cast<int>(mine.size());
                    }
                    run->report.mismatches = mm;
                    // Verified needs every item sent ok and every tried keyword read back.
                    run->report.verified = verified && run->sent == run->items.size();
                    log(QStringLiteral("다시 읽기 · 불일치 %1건").arg(mm));
                    // A user stop ends as Cancelled whatever the mismatches, after the held
                    // entries were refreshed.
                    if (run->report.stopped) return finish(WriteReport::Outcome::Cancelled);
                    const bool written = run->sent == run->items.size() && verified && mm == 0;
                    // An undo exists only for a complete, verified, mismatch-free write with keep.
                    // Here every item was tried, so progress has one entry per item.
                    if (written && run->options.keep) {
                        auto undo = std::make_shared<WriteUndo>();
                        for (std::size_t i = 0; i < run->items.size(); ++i)
                            undo->before.emplace_back(run->items[i].keyword, run->progress[i].before);
                        run->report.undo = undo;
                    }
                    finish(written ? WriteReport::Outcome::Written : WriteReport::Outcome::Failed);
                });
            };
            // After a failure part way: put back what the items tried so far changed, last first.
            auto restore = [run, log, readBack, &link] {
                auto reqs = std::make_shared<std::vector<Request>>();
                // Counts down from tried to 0, last item first; with tried 0 the loop body never
                // runs. An id is put back only if its DELETE or the item's POST answered ok: a
                // null record is deleted, any other is posted as it was.
                for (std::size_t n = run->tried; n-- > 0;) {
                    const WriteItem& item = run->items[n];
                    const Progress& p = run->progress[n];
                    WriteItem back{item.keyword, Json::object(), {}};
                    for (auto it = p.before.begin(); it != p.before.end(); ++it) {
                        const bool touched = p.deleted.count(it.key()) || (p.posted && item.entries.contains(it.key()));
                        if (!touched) continue;
                        if (it->is_null())
                            back.remove.push_back(it.key());
                        else
                            back.entries[it.key()] = *it;
                    }
                    for (auto& rq : requestsOf(back)) reqs->push_back(std::move(rq));
                }
                // With nothing to undo, the model counts as restored and goes straight to the
                // read-back.
                if (reqs->empty()) {
                    run->report.restored = true;
                    return readBack();
                }
                log(QStringLiteral("쓴 것을 되돌립니다"));
                sendInOrder(link, run->cfg, reqs, 0,
                            [log](const Request& rq, const CallResult& r) { log(QStringLiteral("복구 · ") + lineOf(rq, r)); },
                            [run, log, readBack](bool ok) {
                                // The first failed restore request stops the remaining ones;
                                // either way the model is read back.
                                run->report.restored = ok;
                                run->report.restoreFailed = !ok;
                                log(ok ? QStringLiteral("복구 완료. 쓰기 전 상태로 돌렸습니다")
                                       : QStringLiteral("복구 실패. 위 기록의 항목을 젠에서 확인하십시오"));
                                readBack();
                            });
            };
            // One keyword after another; the first refusal stops the rest.
            auto next = std::make_shared<std::function<void()>>();
            // The function reaches itself through a weak_ptr to avoid a reference cycle. Each step
            // locks it into `again`, which the pending request's callback holds, so the chain
            // stays alive until the last callback ends.
            std::weak_ptr<std::function<void()>> weak = next;
            *next = [run, log, readBack, restore, weak, &link] {
                if (!run->context) return;
                // Checked first: a failed or skipped item ends the loop, with a restore under keep
                // or a plain read-back otherwise. Then all items done leads to the read-back, and
                // only then is stop consulted.
                if (run->tried > run->sent) return run->options.keep ? restore() : readBack();
                if (run->tried == run->items.size()) return readBack();
                // stop is polled between keywords only; an item already under way always finishes.
                if (run->options.stop && run->options.stop()) {
                    run->report.stopped = true;
                    log(QStringLiteral("사용자가 중지 · %1 / %2 키워드 전송").arg(run->sent).arg(run->items.size()));
                    return readBack();
                }
                if (run->options.progress)
                    run->options.progress(static_cast<int>(run->tried), static_cast<int>(run->items.size()),
                                          QString::fromStdString(run->items[run->tried].keyword));
                // tried grows before sending, and progress gains the matching entry, so
                // progress.size() equals tried.
                const std::size_t i = run->tried++;
                run->progress.emplace_back();
                auto again = weak.lock();
                auto sendItem = [run, log, again, i, &link] {
                    auto reqs = std::make_shared<std::vector<Request>>(requestsOf(run->items[i]));
                    sendInOrder(
                        link, run->cfg, reqs, 0,
                        [run, log, i](const Request& rq, const CallResult& r) {
                            log(lineOf(rq, r));
                            if (!r.ok) return;
                            // The id is the path's last segment: "/db/X/17" records "17".
                            if (rq.method == "DELETE") run->progress[i].deleted.insert(rq.path.substr(rq.path.rfind('/') + 1));
                            else run->progress[i].posted = true;
                        },
                        [run, again](bool ok) {
                            // sent grows only when all of the item's requests answered ok; either
                            // way `again` picks the next step.
                            if (ok) ++run->sent;
                            (*again)();
                        });
                };
                // Without keep there is no Progress.before to fill, so the item is sent at once.
                if (!run->options.keep) return sendItem();
                // What this keyword holds now for the ids it will change: the record each write replaces.
                const std::string kw = run->items[i].keyword;
                link.fetchPath(run->cfg, "/db/" + kw, [run, log, again, sendItem, i, kw](CallResult r) {
                    if (!run->context) return;
                    if (r.kind != Kind::Data && r.kind != Kind::Empty) {
                        log(QString::fromStdString(kw) + QStringLiteral(" 을 읽지 못해 쓰지 않았습니다 · HTTP %1").arg(r.status));
                        // A failed fetch skips the item without sending. Since tried now exceeds
                        // sent, the next step restores the earlier items.
                        return (*again)();
                    }
                    const auto entries = unwrap(r.body, r.status, kw);
                    // A missing or non-object body counts as an empty table, so every id is
                    // recorded as absent.
                    const Json now = entries && entries->is_object() ? *entries : Json::object();
                    Json& before = run->progress[i].before;
                    before = Json::object();
                    const WriteItem& item = run->items[i];
                    for (auto it = item.entries.begin(); it != item.entries.end(); ++it)
                        before[it.key()] = now.contains(it.key()) ? now[it.key()] : Json();
                    for (const auto& id : item.remove) before[id] = now.contains(id) ? now[id] : Json();
                    sendItem();
                });
            };
            (*next)();
        });
    });
}

GenW& GENW() {
    // Created on the first call and never deleted; a function-local static is initialised once.
    static GenW* w = new GenW();
    return *w;
}

}  // namespace kesto::gen
