/*
 * Reads a floor model over the Gen connection and writes floor load cases, types and areas back,
 * with one level of undo. read fetches the floor keywords, reports why a reading cannot be used,
 * and finds storeys from the selected elements. Once units and nodes are known, read keeps the
 * reading in m_held. write refreshes STLD, FBLD, FBLA and NODE into m_held one at a time through
 * getFresh, builds a WritePlan from them and sends the items through a confirmed write whose undo
 * record is kept. undo replays that record. m_busy stops a write and an undo from overlapping, and
 * each callback returns early, without calling done, when the FloorGen object is gone.
 */
#include "modules/floor/app/floorgen.h"

#include <QPointer>
#include <QStringList>
#include <algorithm>

#include "modules/floor/engine/floorwrite.h"

namespace kesto::floor {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

QString names(const std::vector<std::string>& v) {
    QStringList l;
    for (const auto& s : v) l << q(s);
    return l.join(QStringLiteral(", "));
}
}  // namespace

const std::vector<std::string>& floorKeywords() {
    static const std::vector<std::string> k{"UNIT", "NODE", "ELEM", "SECT", "THIK", "STOR", "STLD", "FBLD", "FBLA"};
    return k;
}

// Non-array ELEM_LIST gives no elements. Entries that are not numbers or are not positive are
// skipped.
std::vector<NodeId> selectedElems(const Json& select) {
    std::vector<NodeId> out;
    const Json& l = gen::member(select, "ELEM_LIST");
    if (!l.is_array()) return out;
    for (const auto& v : l)
        if (auto x = gen::numberOf(v); x && *x > 0) out.push_back(static_cast<NodeId>(*x));
    return out;
}

// Only storeys with at least three nodes are offered.
std::vector<Storey> offeredStoreys(const gen::ModelReading& r, const std::vector<NodeId>& elems) {
    std::vector<Storey> out;
    for (auto& s : floorsOf(r.db, elems, r.units.mPerLen))
        if (s.nodes >= 3) out.push_back(std::move(s));
    return out;
}

FloorGen::FloorGen(gen::GenConn& conn, QObject* parent) : QObject(parent), m_conn(&conn) {}

// Without a connection, done gets an empty reading at once. Without a key, the connection is
// marked NoKey and the route line's head becomes the message.
void FloorGen::read(std::function<void(const FloorReading&)> done) {
    FloorReading out;
    if (!m_conn) return done(out);
    if (!m_conn->has()) {
        m_conn->fail(gen::ConnState::NoKey);
        out.message = m_conn->routeLine().head;
        return done(out);
    }
    QPointer<FloorGen> self(this);
    m_conn->link().readModel(m_conn->cfg(), floorKeywords(), [self, done](gen::ModelReading r) {
        if (!self || !self->m_conn) return;
        gen::GenConn& c = *self->m_conn;
        FloorReading out;
        // A keyword missing from the reading counts as failed.
        auto kindOf = [&](const char* kw) { return r.kinds.count(kw) ? r.kinds.at(kw) : gen::Kind::Fail; };
        // Problems are checked in order: a blocked reading, failed NODE or UNIT, unknown units,
        // then a blank model. Only after all four pass is the connection marked ok.
        if (const QString blocked = gen::readingBlocked(c, r); !blocked.isEmpty()) {
            out.message = blocked;
        } else if (kindOf("NODE") == gen::Kind::Fail || kindOf("UNIT") == gen::Kind::Fail) {
            out.message = c.routeLine(gen::Kind::Fail).head;
        } else if (!r.units.known) {
            out.message = QStringLiteral("단위계를 알 수 없습니다. %1 · %2")
                              .arg(q(r.units.force.empty() ? "?" : r.units.force), q(r.units.dist.empty() ? "?" : r.units.dist));
        } else if (r.blank) {
            out.message = QStringLiteral("모델이 비어 있습니다. 젠에서 모델을 연 뒤 다시 읽으십시오");
        } else {
            c.ok();
            out.selected = selectedElems(r.select);
            const auto storeys = offeredStoreys(r, out.selected);
            if (storeys.empty()) {
                out.message = out.selected.empty() ? QStringLiteral("젠에서 바닥을 드래그 선택한 뒤 다시 읽으십시오")
                                                   : QStringLiteral("고른 것에서 층을 찾지 못했습니다. 바닥을 요소까지 포함해 드래그하십시오");
            } else {
                out.ok = true;
                // Counts the selected elements, or every ELEM entry when nothing is selected,
                // which the message marks "(전체)".
                const int n = out.selected.empty() ? static_cast<int>(r.entries("ELEM").size()) : static_cast<int>(out.selected.size());
                out.message = QStringLiteral("Gen 선택: 요소 %1%2 · 층 %3")
                                  .arg(n)
                                  .arg(out.selected.empty() ? QStringLiteral(" (전체)") : QString())
                                  .arg(storeys.size());
            }
            // A reading without storeys is still the model: its types can be imported.
            self->m_held = r;
            self->m_hasModel = true;
        }
        // m_held was copied above, before the reading is moved into the result. Moving first would
        // leave the held model empty.
        out.reading = std::move(r);
        done(out);
    });
}

// Fetches kws one at a time by index: each fetch is started from the previous one's callback, so
// the keywords land in order. Each fetched table replaces that keyword in m_held, with an empty
// object when the body does not unwrap to an object.
void FloorGen::getFresh(std::shared_ptr<std::vector<std::string>> kws, std::size_t i, std::function<void(bool)> done) {
    // After the last keyword, done reports success only if the connection is still set.
    if (i == kws->size() || !m_conn) return done(m_conn != nullptr);
    const std::string kw = (*kws)[i];
    QPointer<FloorGen> self(this);
    m_conn->link().fetchPath(m_conn->cfg(), "/db/" + kw, [self, kws, i, kw, done](gen::CallResult r) {
        if (!self) return;
        // Data and Empty are both accepted. Any other kind is logged with the HTTP status and at
        // most 300 characters of body or error. Only Offline and Auth also mark the connection
        // failed.
        if (r.kind != gen::Kind::Data && r.kind != gen::Kind::Empty) {
            std::string text = r.body ? r.body->dump() : r.error;
            emit self->log(QStringLiteral("%1 읽기 → HTTP %2 실패. %3").arg(q(kw)).arg(r.status).arg(q(text).left(300)));
            if (self->m_conn && (r.kind == gen::Kind::Offline || r.kind == gen::Kind::Auth)) self->m_conn->fail(r.kind);
            return done(false);
        }
        const auto entries = gen::unwrap(r.body, r.status, kw);
        self->m_held.db[kw] = entries && entries->is_object() ? *entries : Json::object();
        self->getFresh(kws, i + 1, done);
    });
}

void FloorGen::write(const WriteJob& job, std::function<void(bool)> done) {
    // Refused synchronously when there is no connection, no model read yet, or another write or
    // undo is running.
    if (!m_conn || !m_hasModel || m_busy) return done(false);
    m_busy = true;
    QPointer<FloorGen> self(this);
    // The failure path clears m_busy before reporting, so a later write can start.
    auto fail = [self, done] {
        if (!self) return;
        self->m_busy = false;
        emit self->toast(QStringLiteral("젠 재하 실패. 아래 기록을 확인하십시오"), true);
        done(false);
    };
    // What the model holds now decides new numbers, overwrites and the areas to replace.
    auto kws = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"STLD", "FBLD", "FBLA", "NODE"});
    getFresh(kws, 0, [self, job, done, fail](bool ok) {
        if (!self) return;
        if (!ok) return fail();
        const gen::ModelReading& h = self->m_held;
        // The plan is built from the freshly fetched tables, with the model's length scale and the
        // job's z.
        const WritePlan w = writePlan(job.plan, job.cases, h.entries("STLD"), h.entries("FBLD"), h.entries("FBLA"), h.entries("NODE"),
                                      h.units.mPerLen, job.z);
        std::vector<gen::WriteItem> items;
        // STLD is sent only when new load cases are needed; FBLD and FBLA are always sent, and
        // FBLA carries the areas to remove.
        if (!w.stld.empty()) items.push_back({"STLD", w.stld, {}});
        items.push_back({"FBLD", w.fbld, {}});
        items.push_back({"FBLA", w.fbla, w.fblaRemove});
        gen::WriteOptions o;
        o.anchor = job.anchor;
        o.button = job.button;
        o.keep = true;
        o.title = QStringLiteral("젠에 재하할 내용");
        o.okText = QStringLiteral("재하");
        o.rows = {{QStringLiteral("층"), job.storey},
                  {QStringLiteral("하중케이스 추가"), names(w.newCases)},
                  {QStringLiteral("타입 새로 만듦"), names(w.newTypes)},
                  {QStringLiteral("타입 덮어씀"), names(w.overwrittenTypes)},
                  {QStringLiteral("이 층의 기존 영역 교체"), QStringLiteral("%1개 삭제 → 새 영역 %2개").arg(w.fblaRemove.size()).arg(w.fbla.size())}};
        // Rows with nothing to name are left out.
        o.rows.erase(std::remove_if(o.rows.begin(), o.rows.end(), [](const auto& r) { return r.second.isEmpty(); }), o.rows.end());
        o.log = [self](const QString& l) {
            if (self) emit self->log(l);
        };
        o.toast = [self](const QString& m, bool e) {
            if (self) emit self->toast(m, e);
        };
        // The plan's log lines are copied because w ends with this callback, while the write
        // callback runs later.
        const std::vector<std::string> lines = w.log;
        gen::GENW().confirmedWrite(self, *self->m_conn, &self->m_held, items, o,
                                   [self, job, done, fail, lines](gen::WriteReport rep) {
                                       if (!self) return;
                                       using O = gen::WriteReport::Outcome;
                                       // A refused or cancelled write clears m_busy and logs it
                                       // without the error toast that fail() raises.
                                       if (rep.outcome == O::Refused || rep.outcome == O::Cancelled) {
                                           self->m_busy = false;
                                           emit self->log(QStringLiteral("재하하지 않았습니다"));
                                           return done(false);
                                       }
                                       if (rep.outcome == O::Failed) return fail();
                                       for (const auto& l : lines) emit self->log(q(l));
                                       emit self->log(q(doneLine(job.plan, job.storey.toStdString())));
                                       // The undo record from this write replaces any earlier one,
                                       // so only the last write can be undone.
                                       self->m_undo = rep.undo;
                                       self->m_busy = false;
                                       emit self->undoChanged(true);
                                       emit self->toast(QStringLiteral("하중 재하 완료"), false);
                                       done(true);
                                   });
    });
}

// Needs a stored undo record and no running job. m_busy is cleared on every outcome.
void FloorGen::undo(QWidget* anchor, QPushButton* button, std::function<void(bool)> done) {
    if (!m_conn || !m_undo || m_busy) return done(false);
    m_busy = true;
    gen::WriteOptions o;
    o.anchor = anchor;
    o.button = button;
    o.title = QStringLiteral("되돌릴 내용");
    o.okText = QStringLiteral("되돌리기");
    o.rows = {{QStringLiteral("마지막 재하"), QStringLiteral("쓰기 전 상태로 돌립니다")}};
    QPointer<FloorGen> self(this);
    o.log = [self](const QString& l) {
        if (self) emit self->log(l);
    };
    o.toast = [self](const QString& m, bool e) {
        if (self) emit self->toast(m, e);
    };
    gen::GENW().confirmedWrite(this, *m_conn, &m_held, m_undo->items(), o, [self, done](gen::WriteReport rep) {
        if (!self) return;
        self->m_busy = false;
        using O = gen::WriteReport::Outcome;
        // Only a completed write drops the undo record; a failure keeps it, so undo can be tried
        // again.
        if (rep.outcome == O::Written) {
            self->m_undo.reset();
            emit self->undoChanged(false);
            emit self->log(QStringLiteral("되돌림 완료"));
            emit self->toast(QStringLiteral("재하를 되돌렸습니다"), false);
            return done(true);
        }
        if (rep.outcome == O::Failed) emit self->toast(QStringLiteral("되돌리지 못했습니다. 아래 기록을 확인하십시오"), true);
        done(false);
    });
}

}  // namespace kesto::floor
