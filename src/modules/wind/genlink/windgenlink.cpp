/*
 * Connects a computed wind-load plan to a structural model reached through gen::GenConn, reading
 * the building's shape from it and writing cases, floor-load types and floor-load areas into it.
 * readBuilding fetches UNIT, NODE, ELEM and the view selection one after another, and judgeReading
 * turns those answers into units, a node table and the selected nodes. toGen runs a chain of
 * steps: toGenRead, toGenCases, toGenTypes, toGenAreas and toGenCreate. Each step GETs one /db
 * table and queues writes that runWrites sends in order, with a shared ToGenRun carrying state
 * between the steps. lcPlan finds load combinations with negative static wind factors and keeps
 * the plan in m_lc. lcApply carries out that plan and records the previous records, and lcUndo can
 * restore them once; fromGen, toGen, lcPlan, lcApply and lcUndo each refuse while m_busy is set.
 */
#include "modules/wind/genlink/windgenlink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "base/numfmt.h"

namespace kesto::wind {

using gen::CallResult;
using gen::Kind;

namespace {

// User-facing messages shared by several steps; the two to-gen endings are chosen by whether
// m_stopped was set during the write chain.
const QString kNoConn = QStringLiteral("젠 연결이 없습니다. 홈에서 연결을 설정합니다");
const QString kNotRun = QStringLiteral("먼저 해석 (F5)을 실행하십시오");
const QString kToGenStopped = QStringLiteral("젠 재하 중단. 아래 기록을 확인하십시오");
const QString kToGenFailed = QStringLiteral("젠 재하 실패. 아래 기록을 확인하십시오");
const QString kUserStopped = QStringLiteral("사용자가 멈췄습니다. 이미 쓴 항목은 그대로 남습니다");
// Load-combination tables that lcPlan reads in this order; a table that answers without Data is
// skipped rather than treated as an error.
const char* const kLcTables[] = {"LCOM-GEN", "LCOM-STEEL", "LCOM-CONC", "LCOM-SRC", "LCOM-FDN"};

QString q(const std::string& s) { return QString::fromStdString(s); }

// Data and Empty both let a step continue (an empty table is a valid answer); every other kind is
// handled as a failure by the callers.
bool answered(const CallResult& r) { return r.kind == Kind::Data || r.kind == Kind::Empty; }

// The entries of a /db answer (empty when the model holds none).
Json entriesOf(const CallResult& r, const std::string& kw) {
    // A missing keyword or a non-object payload yields an empty object, so callers can iterate the
    // result without further checks.
    auto e = gen::unwrap(r.body, r.status, kw);
    return e && e->is_object() ? *e : Json::object();
}

long long idNumber(const std::string& key) {
    // Only non-empty, all-digit keys of at most 15 characters count, which keeps std::stoll within
    // range; for example "42" gives 42, while "A1", "" and "-3" give 0.
    if (key.empty() || key.size() > 15 || key.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoll(key);
}

// New records take ids above this value. Example: keys "3" and "7" with NO fields 9 and 2 give 9,
// so the next record written is 10.
long long largestId(const Json& entries, const char* field = nullptr) {
    long long top = 0;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        top = std::max(top, idNumber(it.key()));
        if (field && it->is_object()) {
            auto f = it->find(field);
            // Only numeric field values are considered; a string NO is ignored rather than parsed.
            if (f != it->end() && f->is_number()) top = std::max(top, f->get<long long>());
        }
    }
    return top;
}

// An empty string stands for a non-object record, a missing field or a non-string field alike, so
// callers cannot tell these cases apart.
std::string str(const Json& rec, const char* field) {
    if (!rec.is_object()) return {};
    auto it = rec.find(field);
    return it != rec.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string joined(const std::vector<std::string>& v, const char* sep = ", ") {
    std::string out;
    // The separator goes only between items: {"a","b"} gives "a, b", and an empty vector gives "".
    for (const auto& s : v) out += (out.empty() ? "" : sep) + s;
    return out;
}

std::string roofName(const std::string& t) {
    // Roof types other than the three known ones pass through unchanged.
    return t == "flat" ? "평지붕" : t == "gable" ? "박공지붕" : t == "mono" ? "편지붕" : t;
}

// Example: rounded(1.23456, 2) scales by 100, rounds 123.456 to 123 and gives 1.23. The zero test
// turns -0.0 into 0, so a value such as -0.001 is not shown as a negative zero.
double rounded(double v, int decimals) {
    const double p = std::pow(10.0, decimals);
    const double r = std::round(v * p) / p;
    return r == 0 ? 0 : r;
}

// A key with no entry in mgt.names has its first underscore turned into a hyphen ("WALL_A" becomes
// "WALL-A"). The result then goes through mgtDesc and gets the prefix, so it matches the type
// names the plan writes.
std::string typeName(const BuildingMgt& mgt, const std::string& key) {
    auto it = mgt.names.find(key);
    std::string base = it != mgt.names.end() ? it->second : key;
    if (it == mgt.names.end())
        if (auto u = base.find('_'); u != std::string::npos) base[u] = '-';
    return mgt.prefix + mgtDesc(base);
}

}  // namespace

// Each item becomes "LCNAME value" with %.4g, so 0.123456 shows as 0.1235 and 1500 as 1500; the
// 48-byte buffer is ample for that format.
std::string itemsText(const std::vector<PlanItem>& items) {
    std::vector<std::string> parts;
    for (const auto& i : items) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.4g", i.FLOOR_LOAD);
        parts.push_back(i.LCNAME + " " + buf);
    }
    return joined(parts);
}

// The name must be the prefix followed by "WX" or "WY" and then a sign, and the sign is flipped.
// With prefix "K", "KWX+1" gives "KWX-1". Any other shape, including a name shorter than prefix
// plus three characters, gives an empty string.
std::string oppositeCase(const std::string& name, const std::string& prefix) {
    if (name.size() < prefix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0) return {};
    const std::size_t at = prefix.size();
    if (name[at] != 'W' || (name[at + 1] != 'X' && name[at + 1] != 'Y')) return {};
    std::string out = name;
    if (name[at + 2] == '+') out[at + 2] = '-';
    else if (name[at + 2] == '-') out[at + 2] = '+';
    else return {};
    return out;
}

WindGenActions::WindGenActions(gen::GenConn& conn, QObject* parent) : QObject(parent), m_conn(&conn) {}
// Delegates to the main constructor with the shared connection from gen::GENCONN().
WindGenActions::WindGenActions(QObject* parent) : WindGenActions(gen::GENCONN(), parent) {}
WindGenActions::~WindGenActions() = default;

void WindGenActions::setBusy(bool b) {
    // busyChanged fires only on a real change, so repeated setBusy(false) calls at chain ends are
    // harmless.
    if (m_busy == b) return;
    m_busy = b;
    emit busyChanged(b);
}

void WindGenActions::say(const QString& line) { emit log(line); }

void WindGenActions::get(const std::string& path, std::function<void(CallResult)> done) {
    // The QPointer drops the answer when this object has been destroyed before the request
    // returns.
    QPointer<WindGenActions> self(this);
    m_conn->link().fetchPath(m_conn->cfg(), path, [self, done = std::move(done)](CallResult r) {
        if (self) done(std::move(r));
    });
}

// Only Auth and Offline mark the connection failed and return its message; other kinds give an
// empty string so the caller goes on to its own checks.
QString WindGenActions::connFailure(Kind k) {
    if (k != Kind::Auth && k != Kind::Offline) return {};
    m_conn->fail(k);
    return m_conn->msg();
}

void WindGenActions::failRequest(const std::string& what, const CallResult& r) {
    if (r.kind == Kind::Auth || r.kind == Kind::Offline) m_conn->fail(r.kind);
    // The log text prefers r.text, then r.error, then the dumped body, and the message is cut to
    // 300 characters.
    std::string text = !r.text.empty() ? r.text : !r.error.empty() ? r.error : r.body ? r.body->dump() : std::string();
    say(q(what) + " → HTTP " + QString::number(r.status) + " 실패: " + q(text).left(300));
}

// Sends writes[i]; on success it runs onOk and recurses with i + 1, and it stops at the first
// failure with done(false). The vector is shared so it outlives every pending callback. Progress
// and the stop check work only when step is non-empty.
void WindGenActions::runWrites(std::shared_ptr<std::vector<Write>> writes, std::size_t i,
                               std::function<void(bool)> done, const QString& step) {
    // Progress is reported before each write and once more at i == size, so the bar reaches its
    // end; an empty list reports 0 of 0.
    if (!step.isEmpty() && m_progress) m_progress(int(i), int(writes->size()), step);
    if (i >= writes->size()) return done(true);
    // The stop check comes before write i is sent, so writes already accepted stay in the model.
    if (!step.isEmpty() && m_stop && m_stop()) {
        m_stopped = true;
        say(QStringLiteral("%1: %2 / %3에서 멈춤. ").arg(step).arg(i).arg(writes->size()) + kUserStopped);
        return done(false);
    }
    const Write& w = (*writes)[i];
    QPointer<WindGenActions> self(this);
    m_conn->link().send(m_conn->cfg(), w.method, w.path, w.body, [self, writes, i, done, step](CallResult r) {
        if (!self) return;
        const Write& w = (*writes)[i];
        if (!r.ok) {
            self->failRequest(w.what, r);
            return done(false);
        }
        // onOk runs only after the server accepted the write, so log lines and undo records
        // describe completed writes only.
        if (w.onOk) w.onOk();
        self->runWrites(writes, i + 1, done, step);
    });
}

// ---------------------------------------------------------------------------------------------
// The building's nodes: UNIT, NODE, ELEM and the selection, one after another.

namespace {

// answers is filled in request order (UNIT, NODE, ELEM) because readBuilding sends each request
// only after the previous one answered.
struct Reading {
    std::vector<CallResult> answers;  // UNIT, NODE, ELEM
    CallResult select;
};

struct ReadOutcome {
    QString error;  // shown to the user; empty on success
    gen::Units units;
    NodeTable node;
    std::vector<long long> sel;
};

// The checks run in a fixed order: offline in the assembled reading, Offline or Auth in any
// answer, then in the selection, then UNIT, NODE and selection must have answered, then the units
// must be known. Only after all of these does the connection get marked ok and the results get
// extracted. ELEM is not in the answered check.
ReadOutcome judgeReading(gen::GenConn& conn, const Reading& rd) {
    ReadOutcome out;
    const std::vector<std::string> kws{"UNIT", "NODE", "ELEM"};
    const gen::ModelReading r = gen::assembleReading(kws, rd.answers, rd.select);
    if (r.offline) {
        conn.fail(Kind::Offline);
        out.error = conn.msg();
        return out;
    }
    for (const auto& a : rd.answers)
        if (a.kind == Kind::Offline || a.kind == Kind::Auth) {
            conn.fail(a.kind);
            out.error = conn.msg();
            return out;
        }
    if (rd.select.kind == Kind::Offline || rd.select.kind == Kind::Auth) {
        conn.fail(rd.select.kind);
        out.error = conn.msg();
        return out;
    }
    // UNIT, NODE and the selection must have answered; a unit name we cannot convert is its own case.
    auto broken = [](const CallResult& c, bool selection) {
        // The selection counts as broken only on Fail or on None with status 400 or more, so None
        // with 204 passes. A table answer is broken unless it is Data or Empty.
        if (selection ? c.kind == Kind::Fail || (c.kind == Kind::None && c.status >= 400) : !answered(c))
            return c.error.empty() ? "HTTP " + std::to_string(c.status) : c.error;
        return std::string();
    };
    for (auto [i, sel] : std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {-1, true}}) {
        const CallResult& c = i < 0 ? rd.select : rd.answers[size_t(i)];
        if (const std::string e = broken(c, sel); !e.empty()) {
            out.error = "젠 API 에 닿지 않습니다. " + q(e);
            return out;
        }
    }
    if (!r.units.known) {
        out.error = "단위계 " + q(r.units.force.empty() ? "?" : r.units.force) + "·" +
                    q(r.units.dist.empty() ? "?" : r.units.dist) + " 는 읽지 못합니다. 젠 단위를 kN·m 로 두십시오";
        return out;
    }
    // conn.ok() is reached only when every connection and unit check passed.
    conn.ok();
    out.units = r.units;
    out.node = nodeTable(r.entries("NODE"));
    out.sel = gen::selectedNodes(r.select, r.entries("ELEM"));
    // An empty selection still returns units and nodes but sets an error, which makes every caller
    // stop.
    if (out.sel.empty()) out.error = "젠에서 건물 전체 절점을 드래그 선택한 뒤 누르십시오";
    return out;
}

// Chains four requests through a self-calling step function, and progress counts kws.size() + 1 =
// 4 stages. Each pending fetch holds a strong reference to the step, while the step holds itself
// only weakly, so the chain is freed once its last callback finishes.
void readBuilding(WindGenActions* self, gen::GenConn* conn, std::function<void(int, int, const QString&)> progress,
                  std::function<void(ReadOutcome)> done) {
    auto rd = std::make_shared<Reading>();
    QPointer<WindGenActions> guard(self);
    QPointer<gen::GenConn> c(conn);
    auto step = std::make_shared<std::function<void(std::size_t)>>();
    std::weak_ptr<std::function<void(std::size_t)>> weakStep = step;
    const std::vector<std::string> kws{"UNIT", "NODE", "ELEM"};
    *step = [guard, c, rd, kws, done, weakStep, progress](std::size_t i) {
        // When the owner or the connection is gone, the chain ends here and done is not called.
        if (!guard || !c) return;
        auto step = weakStep.lock();
        if (progress)
            progress(int(i), int(kws.size()) + 1,
                     QStringLiteral("젠 모델 읽기 · %1").arg(i < kws.size() ? QString::fromStdString(kws[i]) : QStringLiteral("선택")));
        if (i < kws.size()) {
            c->link().fetchPath(c->cfg(), "/db/" + kws[i], [guard, rd, step, i](CallResult r) {
                if (!guard) return;
                rd->answers.push_back(std::move(r));
                (*step)(i + 1);
            });
            return;
        }
        c->link().fetchPath(c->cfg(), "/view/select", [guard, c, rd, done](CallResult r) {
            if (!guard || !c) return;
            rd->select = std::move(r);
            ReadOutcome out;
            // Any std::exception thrown while judging becomes an error message, so done is still
            // called with an outcome.
            try {
                out = judgeReading(*c, *rd);
            } catch (const std::exception& e) {
                out.error = QStringLiteral("읽기 실패. ") + QString::fromUtf8(e.what());
            }
            done(std::move(out));
        });
    };
    (*step)(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// From Gen

void WindGenActions::fromGen(std::function<void(FromGenResult)> done) {
    // Captures done by reference; this is valid because refuse is only called before fromGen
    // returns.
    auto refuse = [&done](const QString& why) {
        FromGenResult r;
        r.message = why;
        done(r);
    };
    // m_conn is checked together with m_busy because the later calls dereference it.
    if (m_busy || !m_conn) return refuse(QStringLiteral("젠 작업이 진행 중입니다"));
    if (!m_conn->has()) return refuse(kNoConn);
    setBusy(true);
    QPointer<WindGenActions> self(this);
    readBuilding(this, m_conn, m_progress, [self, done](ReadOutcome rd) {
        if (!self) return;
        self->setBusy(false);
        FromGenResult out;
        if (!rd.error.isEmpty()) {
            out.message = rd.error;
            return done(out);
        }
        // Geometry is taken from the whole selection; unlike toGenRead, no fit against input shape
        // is applied here.
        const GenGeometry g = WindGenLoad::geometry(rd.node, rd.sel, rd.units.mPerLen);
        out.nodes = g.nodes;
        if (!g.ok) {
            out.message = q(g.reason);
            return done(out);
        }
        const bool flat = g.roofType == "flat";
        out.ok = true;
        out.shape.roofType = g.roofType;
        out.shape.axisSwap = g.axisSwap;
        out.shape.B = rounded(g.B, 2);
        out.shape.D = rounded(g.D, 2);
        out.shape.zEave = rounded(g.zEave, 2);
        // Flat roofs always report rise and theta as 0, whatever the geometry computed.
        out.shape.rise = flat ? 0 : rounded(g.rise, 3);
        out.shape.theta = flat ? 0 : rounded(g.theta, 2);
        // The toast lists roof, B × D, eave height, the rise for sloped roofs, the B axis and the
        // node count, using the rounded values placed in out.shape.
        std::string t = "젠 형상: " + roofName(g.roofType) + " · B " + fmt(out.shape.B, 2) + " × D " +
                        fmt(out.shape.D, 2) + " m · 처마 " + fmt(out.shape.zEave, 2) + " m";
        if (!flat) t += " · h " + fmt(out.shape.rise, 3) + " m";
        t += std::string(" · B 축 ") + (g.axisSwap ? "X" : "Y") + " · 절점 " + std::to_string(g.nodes);
        out.toast = q(t);
        done(out);
    });
}

// ---------------------------------------------------------------------------------------------
// To Gen

struct ToGenRun {
    // Shared through the toGen chain by shared_ptr; each step's callback holds it, so it lives
    // until the last step ends the run.
    BuildingMgt mgt;
    GenShape inputs;
    std::function<void(bool)> done;
    gen::Units units;
    GenGeometry geom;
    WritePlan plan;
    std::vector<std::string> cases;    // prefixed
    std::set<std::string> ownTypes;    // prefixed type names of the plan
    Json fbld = Json::object();        // the types as they were before this run
    // Counted in the onOk of each area POST, so the final summary counts only areas the model
    // accepted.
    int areasMade = 0;
};

// A busy or connectionless object returns done(false) with no message; a missing analysis or
// connection is logged and shown as a toast first.
void WindGenActions::toGen(const BuildingMgt& mgt, const GenShape& inputs, bool ran, std::function<void(bool)> done) {
    if (m_busy || !m_conn) return done(false);
    if (!ran || !mgt.ok() || mgt.vals.empty()) {
        say(kNotRun);
        emit toast(kNotRun, true);
        return done(false);
    }
    if (!m_conn->has()) {
        say(kNoConn);
        emit toast(kNoConn, true);
        return done(false);
    }
    // Cleared so a stop from an earlier run does not label this run's failure as stopped.
    m_stopped = false;
    auto run = std::make_shared<ToGenRun>();
    run->mgt = mgt;
    run->inputs = inputs;
    run->done = std::move(done);
    setBusy(true);
    toGenRead(run);
}

// done is moved out before it is called, so it runs once and a later toGenEnd on the same run
// finds it empty.
void WindGenActions::toGenEnd(std::shared_ptr<ToGenRun> run, bool ok) {
    setBusy(false);
    auto done = std::move(run->done);
    if (done) done(ok);
}

// Reads the model, fits the selection to the input shape and builds geometry from the kept nodes.
// It then compares that geometry with the calculated inputs and, when they agree, builds the write
// plan before handing over to toGenCases.
void WindGenActions::toGenRead(std::shared_ptr<ToGenRun> run) {
    QPointer<WindGenActions> self(this);
    readBuilding(this, m_conn, m_progress, [self, run](ReadOutcome rd) {
        if (!self) return;
        auto stop = [&](const QString& why) {
            self->say(why);
            emit self->toast(why, true);
            self->toGenEnd(run, false);
        };
        if (!rd.error.isEmpty()) return stop(rd.error);
        // fit drops nodes outside the input shape; from here on f.sel, not rd.sel, is used.
        const FitResult f = WindGenLoad::fit(rd.node, rd.sel, rd.units.mPerLen, run->inputs);
        if (!f.ok) return stop(q(f.reason));
        if (f.dropped > 0)
            self->say(QStringLiteral("본체 절점 %1 · 제외 %2 (형상 밖)").arg(f.kept).arg(f.dropped));
        const GenGeometry g = WindGenLoad::geometry(rd.node, f.sel, rd.units.mPerLen);
        if (!g.ok) {
            // A mono roof drawn the wrong way round keeps too few nodes to say so itself; the whole
            // selection tells which eave is low.
            const GenGeometry whole = run->inputs.roofType == "mono"
                                          ? WindGenLoad::geometry(rd.node, rd.sel, rd.units.mPerLen)
                                          : GenGeometry{};
            // rfind at position 0 is a prefix test: the whole-selection reason is shown only when
            // it starts with that message.
            const bool lowEave = whole.reason.rfind("편지붕의 낮은 처마가", 0) == 0;
            return stop(q(lowEave ? whole.reason : g.reason));
        }

        // The model must be the building that was calculated, or the loads land on the wrong faces.
        const GenShape& in = run->inputs;
        std::vector<std::string> diffs;
        // A flat roof has no span to read the axis from: the model's plan is taken the input's way.
        const bool flatBoth = g.roofType == "flat" && in.roofType == "flat";
        // Example: both flat, in.axisSwap true, g.B 20 and g.D 30 give modelB 30 and modelD 20, so
        // the sizes are compared in the input's orientation.
        const bool modelSwap = flatBoth ? in.axisSwap : g.axisSwap;
        const double modelB = flatBoth && in.axisSwap ? g.D : g.B, modelD = flatBoth && in.axisSwap ? g.B : g.D;
        if (g.roofType != in.roofType) diffs.push_back("지붕 " + roofName(g.roofType) + " ≠ " + roofName(in.roofType));
        if (modelSwap != in.axisSwap)
            diffs.push_back(std::string("B 축 ") + (modelSwap ? "X" : "Y") + " ≠ " + (in.axisSwap ? "X" : "Y"));
        auto cmp = [&](const char* what, double model, double input) {
            // The tolerance is 0.05 either way, and the negated form also flags NaN. Model 12.04
            // against input 12.00 passes, but 12.06 is listed as a difference.
            if (!(std::abs(model - input) <= 0.05)) diffs.push_back(std::string(what) + " " + fmt(model, 2) + " ≠ " + fmt(input, 2));
        };
        cmp("B", modelB, in.B);
        cmp("D", modelD, in.D);
        cmp("z", g.zEave, in.zEave);
        // Rise is compared only when both roofs are sloped, since a flat roof has none.
        if (in.roofType != "flat" && g.roofType != "flat") cmp("h", g.rise, in.rise);
        if (!diffs.empty()) {
            self->say("젠 형상과 입력이 다릅니다. " + q(joined(diffs, " · ")) +
                      ". 「From Gen」으로 형상을 읽은 뒤 다시 누르십시오.");
            emit self->toast(kToGenStopped, true);
            return self->toGenEnd(run, false);
        }

        // The numbers of the MGT text, with the prefix on every case and type name.
        const BuildingMgt& m = run->mgt;
        PlanValues vals;
        std::map<std::string, std::string> names;
        for (const auto& c : m.cases) run->cases.push_back(m.prefix + c);
        for (const auto& [key, byCase] : m.vals) {
            std::map<std::string, double> col;
            // Columns are keyed by prefixed case names so they line up with run->cases; mgtValue
            // gives the text that std::stod parses.
            for (const auto& [c, v] : byCase) col[m.prefix + c] = std::stod(mgtValue(v));
            vals.emplace_back(key, std::move(col));
            names[key] = typeName(m, key);
        }
        run->units = rd.units;
        run->geom = g;
        // The options lambda is called at once, so the plan is built with the MGT's sloped
        // setting.
        run->plan = WindGenLoad::plan(vals, names, run->cases, g, rd.units, [&] {
            PlanOptions o;
            o.sloped = m.sloped;
            return o;
        }());
        // ownTypes lets toGenAreas tell this run's types from types already in the model.
        for (const auto& t : run->plan.types) run->ownTypes.insert(t.name);
        self->toGenCases(run);
    });
}

// Any GET that is not answered ends the whole run with a failure toast; next runs only with Data
// or Empty.
void WindGenActions::toGenGet(std::shared_ptr<ToGenRun> run, const std::string& path,
                              std::function<void(CallResult)> next) {
    QPointer<WindGenActions> self(this);
    get(path, [self, run, path, next](CallResult r) {
        if (!self) return;
        if (!answered(r)) {
            self->failRequest("GET " + path, r);
            emit self->toast(kToGenFailed, true);
            return self->toGenEnd(run, false);
        }
        next(std::move(r));
    });
}

// step labels the progress and enables the user's stop check inside runWrites.
void WindGenActions::toGenWrite(std::shared_ptr<ToGenRun> run, std::shared_ptr<std::vector<Write>> writes,
                                const QString& step, std::function<void()> next) {
    QPointer<WindGenActions> self(this);
    runWrites(
        writes, 0,
        [self, run, next](bool ok) {
            if (!self) return;
            if (!ok) {
                emit self->toast(self->m_stopped ? kToGenStopped : kToGenFailed, true);
                return self->toGenEnd(run, false);
            }
            next();
        },
        step);
}

// An existing case with a planned name must have TYPE W, or the run stops before any writes.
// Matching cases are reused, and missing ones are added with NO above both the largest key and the
// largest NO. Example: a largest of 12 and two missing cases give 13 and 14.
void WindGenActions::toGenCases(std::shared_ptr<ToGenRun> run) {
    QPointer<WindGenActions> self(this);
    toGenGet(run, "/db/STLD", [self, run](CallResult r) {
        const Json stld = entriesOf(r, "STLD");
        std::set<std::string> have;
        std::vector<std::string> notW;
        for (const auto& e : stld) {
            const std::string n = str(e, "NAME");
            if (std::find(run->cases.begin(), run->cases.end(), n) == run->cases.end()) continue;
            have.insert(n);
            if (str(e, "TYPE") != "W") notW.push_back(n);
        }
        if (!notW.empty()) {
            self->say("같은 이름의 하중케이스가 풍하중(W)이 아닙니다 (" + q(joined(notW)) +
                      "). 젠에서 종류를 W 로 바꾸거나 접두어를 달리 하십시오.");
            self->say(kToGenStopped);
            emit self->toast(kToGenStopped, true);
            return self->toGenEnd(run, false);
        }
        // The prefixed case list is stored on the object before the case writes begin.
        self->m_cases = run->cases;
        long long no = largestId(stld, "NO");
        auto writes = std::make_shared<std::vector<Write>>();
        for (const auto& c : run->cases) {
            if (have.count(c)) continue;
            ++no;
            const std::string id = std::to_string(no);
            Json rec{{"NO", no}, {"NAME", c}, {"TYPE", "W"}, {"DESC", ""}};
            QString line = QStringLiteral("하중케이스 %1 추가 (NO %2)").arg(q(c)).arg(no);
            writes->push_back(Write{"POST", "/db/STLD", Json{{"Assign", {{id, rec}}}}, "POST /db/STLD " + id,
                                    [self, line] { self->say(line); }});
        }
        self->toGenWrite(run, writes, QStringLiteral("하중케이스"), [self, run] {
            self->toGenTypes(run);
        });
    });
}

// A type already in FBLD with the same NAME is overwritten under its id; because the search does
// not break, the last match wins when names repeat. Other types get ids above the largest existing
// key.
void WindGenActions::toGenTypes(std::shared_ptr<ToGenRun> run) {
    QPointer<WindGenActions> self(this);
    toGenGet(run, "/db/FBLD", [self, run](CallResult r) {
        // Stored before any type write, so toGenAreas sees the types as they were before this run.
        run->fbld = entriesOf(r, "FBLD");
        long long next = largestId(run->fbld);
        auto writes = std::make_shared<std::vector<Write>>();
        for (const auto& t : run->plan.types) {
            std::string id;
            for (auto it = run->fbld.begin(); it != run->fbld.end(); ++it)
                if (str(*it, "NAME") == t.name) id = it.key();
            const bool over = !id.empty();
            if (!over) id = std::to_string(++next);
            Json items = Json::array();
            for (const auto& i : t.items)
                items.push_back(Json{{"LCNAME", i.LCNAME}, {"FLOOR_LOAD", i.FLOOR_LOAD}, {"OPT_SUB_BEAM_WEIGHT", false}});
            Json rec{{"NAME", t.name}, {"DESC", ""}, {"ITEM", items}};
            const QString line = "타입 " + q(t.name) + (over ? " 덮어씀" : "") + ": " + q(itemsText(t.items));
            writes->push_back(Write{"POST", "/db/FBLD", Json{{"Assign", {{id, rec}}}}, "POST /db/FBLD " + id,
                                    [self, line] { self->say(line); }});
        }
        self->toGenWrite(run, writes, QStringLiteral("바닥하중 타입"), [self, run] {
            self->toGenAreas(run);
        });
    });
}

// Other types in the snapshot are sorted by what they carry. Those with no module case are left
// alone, wind-only ones have their areas replaced, and mixed ones keep their areas and are
// reported. Areas of this run's own types are always deleted so toGenCreate can write them fresh.
void WindGenActions::toGenAreas(std::shared_ptr<ToGenRun> run) {
    QPointer<WindGenActions> self(this);
    toGenGet(run, "/db/FBLA", [self, run](CallResult r) {
        const Json fbla = entriesOf(r, "FBLA");
        const std::set<std::string> cases(run->cases.begin(), run->cases.end());
        // What each other type carries: only this module's wind cases, or also loads of its own.
        enum class Use { None, WindOnly, Mixed };
        std::map<std::string, Use> use;
        for (const auto& t : run->fbld) {
            const std::string name = str(t, "NAME");
            if (name.empty() || run->ownTypes.count(name)) continue;
            bool wind = false, other = false;
            if (t.contains("ITEM") && t["ITEM"].is_array())
                for (const auto& i : t["ITEM"]) (cases.count(str(i, "LCNAME")) ? wind : other) = true;
            Use u = !wind ? Use::None : other ? Use::Mixed : Use::WindOnly;
            // Once a name is Mixed, a later type with the same name cannot lower it, so such areas
            // are never deleted.
            if (use.count(name) && use[name] == Use::Mixed) continue;
            use[name] = u;
        }
        std::vector<std::string> replaced, own, keptIds;
        std::vector<std::string> replacedTypes, mixedTypes;
        for (auto it = fbla.begin(); it != fbla.end(); ++it) {
            const std::string type = str(*it, "FLOOR_LOAD_TYPE_NAME");
            if (run->ownTypes.count(type)) {
                own.push_back(it.key());
                continue;
            }
            auto u = use.find(type);
            if (u == use.end() || u->second == Use::None) continue;
            if (u->second == Use::WindOnly) {
                replaced.push_back(it.key());
                if (std::find(replacedTypes.begin(), replacedTypes.end(), type) == replacedTypes.end())
                    replacedTypes.push_back(type);
            } else {
                // A type that mixes the wind cases with other loads is the engineer's own; deleting
                // its areas would lose those loads, so it stays and is named.
                keptIds.push_back(it.key());
                if (std::find(mixedTypes.begin(), mixedTypes.end(), type) == mixedTypes.end()) mixedTypes.push_back(type);
            }
        }
        // Deletes are queued as replaced areas first, then own areas.
        auto writes = std::make_shared<std::vector<Write>>();
        auto del = [&](const std::vector<std::string>& ids) {
            for (const auto& id : ids)
                writes->push_back(Write{"DELETE", "/db/FBLA/" + id, std::nullopt, "DELETE /db/FBLA/" + id, {}});
        };
        del(replaced);
        if (!replaced.empty()) {
            const QString line = QStringLiteral("기존 풍하중 영역 %1개 교체: %2").arg(replaced.size()).arg(q(joined(replacedTypes)));
            // The log line sits on the last delete of its group, so it appears only after every
            // delete in that group succeeded.
            writes->back().onOk = [self, line] { self->say(line); };
        }
        del(own);
        if (!own.empty()) {
            const QString line = QStringLiteral("기존 영역 %1개 삭제").arg(own.size());
            writes->back().onOk = [self, line] { self->say(line); };
        }
        if (!keptIds.empty())
            self->say(QStringLiteral("충돌: 타입 %1 은 풍하중 케이스와 다른 하중을 함께 담고 있어 영역 %2개를 그대로 "
                                     "둡니다. 젠에서 그 타입의 풍하중 항목을 정리하십시오")
                          .arg(q(joined(mixedTypes)))
                          .arg(keptIds.size()));
        // With nothing to delete the write list is empty and the chain moves straight to
        // toGenCreate.
        self->toGenWrite(run, writes, QStringLiteral("기존 영역 삭제"), [self, run] {
            self->toGenCreate(run);
        });
    });
}

// FBLA is read again after the deletes so new ids start above the largest key that remains; each
// planned area takes the next id.
void WindGenActions::toGenCreate(std::shared_ptr<ToGenRun> run) {
    QPointer<WindGenActions> self(this);
    toGenGet(run, "/db/FBLA", [self, run](CallResult r) {
        long long next = largestId(entriesOf(r, "FBLA"));
        auto writes = std::make_shared<std::vector<Write>>();
        for (const auto& a : run->plan.areas) {
            const std::string id = std::to_string(++next);
            Json rec{{"FLOOR_LOAD_TYPE_NAME", a.type},
                     {"FLOOR_DIST_TYPE", 1},
                     {"LOAD_ANGLE", a.LOAD_ANGLE},
                     {"SUB_BEAM_NUM", 0},
                     {"SUB_BEAM_ANGLE", 0},
                     {"UNIT_SELF_WEIGHT", 0},
                     {"DIR", a.DIR},
                     {"OPT_PROJECTION", false},
                     {"DESC", ""},
                     {"OPT_EXCLUDE_INNER_ELEM_AREA", false},
                     {"OPT_ALLOW_POLYGON_TYPE_UNIT_AREA", false},
                     {"GROUP_NAME", ""},
                     {"NODES", a.NODES}};
            std::vector<std::string> nodes;
            for (long long n : a.NODES) nodes.push_back(std::to_string(n));
            const QString line = "영역 " + q(a.type) + ": " + q(a.DIR) + " · 절점 " + q(joined(nodes, ","));
            writes->push_back(Write{"POST", "/db/FBLA", Json{{"Assign", {{id, rec}}}}, "POST /db/FBLA " + id,
                                    [self, run, line] {
                                        ++run->areasMade;
                                        self->say(line);
                                    }});
        }
        self->toGenWrite(run, writes, QStringLiteral("바닥하중 영역"), [self, run] {
            std::string line = "완료: 타입 " + std::to_string(run->plan.types.size()) + " · 영역 " +
                               std::to_string(run->areasMade);
            // Planned values of zero were skipped by the plan and are listed by their type names.
            if (!run->plan.skipped.empty()) {
                std::vector<std::string> skipped;
                for (const auto& k : run->plan.skipped) skipped.push_back(typeName(run->mgt, k));
                line += " · 값 0 생략 " + joined(skipped);
            }
            // Types for the ROOF_DN face get an extra note in the summary next to the ROOF type
            // name.
            for (const auto& t : run->plan.types)
                if (t.face == "ROOF_DN")
                    line += " · " + t.name + " 은 타입만 (지붕 할당은 " + typeName(run->mgt, "ROOF") + " 와 배타)";
            self->say(q(line));
            emit self->toast(QStringLiteral("하중 재하 완료"), false);
            self->toGenEnd(run, true);
        });
    });
}

// ---------------------------------------------------------------------------------------------
// LC 정리

struct WindGenActions::LcTable {
    // entries is the table as read by lcPlan; lcApply and the undo records take previous records
    // from this snapshot.
    std::string table;
    Json entries = Json::object();
    std::vector<std::string> del;                           // ids to delete
    std::vector<std::pair<std::string, Json>> rewrite;      // id → new record
    std::vector<std::pair<std::string, Json>> deleted;      // id → previous record, once done
    std::vector<std::pair<std::string, Json>> rewritten;    // id → previous record, once done
};

struct WindGenActions::LcState {
    std::vector<LcTable> tables;
};

// A new plan starts by dropping any previous one. The prefixed W cases must be in STLD, each with
// its opposite, and then the tables in kLcTables are read one by one. Combinations with a module
// case at a negative ST factor are marked: Add-type ones for deletion, others only reported.
// Non-ST references to the deleted ones are removed from the remaining combinations.
void WindGenActions::lcPlan(const BuildingMgt& mgt, bool ran, std::function<void(LcPlan)> done) {
    auto refuse = [this, &done](const QString& why) {
        say(why);
        emit toast(why, true);
        LcPlan p;
        p.message = why;
        done(p);
    };
    // A busy or connectionless object answers with a default LcPlan and no message or toast.
    if (m_busy || !m_conn) return done(LcPlan{});
    m_lc.reset();
    if (!ran || !mgt.ok() || mgt.vals.empty()) return refuse(kNotRun);
    if (!m_conn->has()) return refuse(kNoConn);
    setBusy(true);
    std::vector<std::string> want;
    for (const auto& c : mgt.cases) want.push_back(mgt.prefix + c);
    const std::string prefix = mgt.prefix;
    QPointer<WindGenActions> self(this);
    get("/db/STLD", [self, want, prefix, done](CallResult r) {
        auto refuse = [self, done](const QString& why) {
            if (!self) return;
            self->setBusy(false);
            self->say(why);
            emit self->toast(why, true);
            LcPlan p;
            p.message = why;
            done(p);
        };
        // Auth or Offline stop the plan with the connection's message before the answered check.
        if (QString c = self->connFailure(r.kind); !c.isEmpty()) return refuse(c);
        if (!answered(r)) {
            self->failRequest("GET /db/STLD", r);
            return refuse(QStringLiteral("젠 API 에 닿지 않습니다. HTTP %1").arg(r.status));
        }
        std::set<std::string> cases;
        for (const auto& e : entriesOf(r, "STLD")) {
            const std::string n = str(e, "NAME");
            if (str(e, "TYPE") == "W" && std::find(want.begin(), want.end(), n) != want.end()) cases.insert(n);
        }
        // Only cases that are both planned by name and of TYPE W count.
        if (cases.empty()) return refuse(QStringLiteral("풍하중 케이스가 없습니다. 「To Gen」을 먼저 실행하십시오."));
        std::vector<std::string> missing;
        // Example with prefix "K": when "KWX+" is present but "KWX-" is not, "KWX-" is added to
        // the missing list.
        for (const auto& c : want) {
            if (!cases.count(c)) continue;
            const std::string o = oppositeCase(c, prefix);
            if (o.empty() || !cases.count(o))
                if (std::find(missing.begin(), missing.end(), o) == missing.end()) missing.push_back(o.empty() ? c : o);
        }
        if (!missing.empty())
            return refuse("반대 방향 케이스가 없습니다 (" + q(joined(missing)) + "). 「To Gen」을 다시 실행하십시오.");

        // The same weak self-reference pattern as readBuilding keeps the table-reading chain alive
        // only while a request is pending.
        auto state = std::make_shared<LcState>();
        // Each pending request holds the step; the step only knows itself weakly, so the chain is
        // freed once its last request has answered.
        auto step = std::make_shared<std::function<void(std::size_t)>>();
        std::weak_ptr<std::function<void(std::size_t)>> weakStep = step;
        *step = [self, state, cases, done, weakStep, refuse](std::size_t i) {
            if (!self) return;
            // std::size gives the five tables of kLcTables; after the last one the analysis below
            // runs.
            if (i < std::size(kLcTables)) {
                const std::string table = kLcTables[i];
                auto step = weakStep.lock();
                self->get("/db/" + table, [self, state, table, step, i, refuse](CallResult r) {
                    if (!self) return;
                    if (QString c = self->connFailure(r.kind); !c.isEmpty()) return refuse(c);
                    // Only Fail ends the plan; Empty, None and other kinds skip the table without
                    // adding it.
                    if (r.kind == Kind::Fail) {
                        self->failRequest("GET /db/" + table, r);
                        return refuse(QStringLiteral("젠 API 에 닿지 않습니다. ") + q(r.error));
                    }
                    // A table the model does not have is simply not there to tidy.
                    if (r.kind == Kind::Data) {
                        LcTable t;
                        t.table = table;
                        t.entries = entriesOf(r, table);
                        state->tables.push_back(std::move(t));
                    }
                    (*step)(i + 1);
                });
                return;
            }
            self->setBusy(false);

            auto isModuleCase = [&](const Json& e) { return cases.count(str(e, "LCNAME")) > 0; };
            auto anal = [](const Json& e) {
                const std::string a = str(e, "ANAL");
                // An entry without ANAL counts as static ("ST").
                return a.empty() ? std::string("ST") : a;
            };
            int total = 0, windy = 0, count = 0, rewrites = 0;
            QStringList rows;
            for (auto& t : state->tables) {
                std::vector<std::string> delNames, keptNames;
                for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
                    ++total;
                    const Json& rec = *it;
                    const Json v = rec.is_object() && rec.contains("vCOMB") && rec["vCOMB"].is_array() ? rec["vCOMB"]
                                                                                                       : Json::array();
                    bool wind = false, negative = false;
                    for (const auto& e : v) {
                        if (!isModuleCase(e)) continue;
                        wind = true;
                        // A missing or non-numeric FACTOR reads as 0, so it never makes a
                        // combination negative.
                        const double f = e.contains("FACTOR") && e["FACTOR"].is_number() ? e["FACTOR"].get<double>() : 0;
                        if (anal(e) == "ST" && f < 0) negative = true;
                    }
                    // windy counts combinations that name any module case; it tells "no wind in
                    // the combinations" apart from "nothing to delete".
                    windy += wind;
                    if (!negative) continue;
                    // Only combinations with iTYPE 0 (or no iTYPE) and without bCB set to true are
                    // deleted; the rest are named in the report and kept.
                    const bool add = rec.value("iTYPE", 0) == 0 && !(rec.contains("bCB") && rec["bCB"] == true);
                    if (add) {
                        t.del.push_back(it.key());
                        delNames.push_back(str(rec, "NAME"));
                    } else {
                        keptNames.push_back(str(rec, "NAME"));
                    }
                }
                // Envelopes generated with the combinations name the others; they lose the deleted ones.
                const std::set<std::string> gone(delNames.begin(), delNames.end());
                std::vector<std::string> refs;
                for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
                    // Combinations marked for deletion are not rewritten.
                    if (std::find(t.del.begin(), t.del.end(), it.key()) != t.del.end()) continue;
                    const Json& rec = *it;
                    if (!rec.is_object() || !rec.contains("vCOMB") || !rec["vCOMB"].is_array()) continue;
                    Json kept = Json::array();
                    int removed = 0;
                    for (const auto& e : rec["vCOMB"])
                        if (anal(e) != "ST" && gone.count(str(e, "LCNAME"))) ++removed;
                        else kept.push_back(e);
                    if (removed == 0) continue;
                    Json now = rec;
                    now["vCOMB"] = kept;
                    t.rewrite.emplace_back(it.key(), now);
                    refs.push_back(str(rec, "NAME") + " −" + std::to_string(removed));
                }
                count += int(t.del.size());
                rewrites += int(t.rewrite.size());
                // A table with nothing deleted, kept or rewritten adds no row.
                if (t.del.empty() && keptNames.empty() && refs.empty()) continue;
                std::string row = t.table + ": " + std::to_string(t.entries.size()) + "개 중 " +
                                  std::to_string(t.del.size()) + "개: " + joined(delNames);
                if (!keptNames.empty()) row += " · Add 형이 아니라 남김: " + joined(keptNames);
                if (!refs.empty()) row += " · 참조 갱신: " + joined(refs);
                rows << q(row);
            }
            // total counts records across every table that answered with Data.
            if (total == 0) return refuse(QStringLiteral("하중조합이 없습니다. 젠에서 자동생성한 뒤 누르십시오."));
            if (windy == 0)
                return refuse(QStringLiteral("하중조합에 풍하중이 없습니다. 풍하중을 포함해 자동생성한 뒤 누르십시오."));
            if (count == 0) {
                self->say(QStringLiteral("정리할 조합이 없습니다."));
                emit self->toast(QStringLiteral("정리할 조합 없음"), false);
                LcPlan p;
                p.message = QStringLiteral("정리할 조합이 없습니다.");
                p.rows = rows;
                return done(p);
            }
            for (const auto& row : rows) self->say(row);
            // The plan is kept for lcApply only when there is something to delete.
            self->m_lc = state;
            LcPlan p;
            p.ok = true;
            p.rows = rows;
            p.count = count;
            p.rewrites = rewrites;
            p.confirmText = QStringLiteral("조합 %1개 삭제").arg(count);
            done(p);
        };
        (*step)(0);
    });
}

// Does nothing when there is no pending plan; otherwise it drops the plan and logs the cancel.
void WindGenActions::lcCancel() {
    if (!m_lc) return;
    m_lc.reset();
    say(QStringLiteral("취소"));
}

void WindGenActions::lcApply(std::function<void(bool)> done) {
    // The plan is taken out of m_lc, so it can be applied only once. In each table, rewrites are
    // queued before deletes. Each onOk records the previous record through tp, which points into
    // state->tables; that vector is not resized after this loop, and state stays alive through the
    // done callback.
    if (m_busy || !m_lc || !m_conn) return done(false);
    auto state = std::move(m_lc);
    m_lc.reset();
    m_stopped = false;
    setBusy(true);
    auto writes = std::make_shared<std::vector<Write>>();
    for (auto& t : state->tables) {
        LcTable* tp = &t;
        for (const auto& [id, rec] : t.rewrite) {
            // The previous record comes from the snapshot taken by lcPlan, not from a fresh read.
            Json before = t.entries[id];
            writes->push_back(Write{"POST", "/db/" + t.table, Json{{"Assign", {{id, rec}}}}, "POST /db/" + t.table + " " + id,
                                    [tp, id = id, before] { tp->rewritten.emplace_back(id, before); }});
        }
        for (const auto& id : t.del) {
            Json before = t.entries[id];
            writes->push_back(Write{"DELETE", "/db/" + t.table + "/" + id, std::nullopt,
                                    "DELETE /db/" + t.table + "/" + id,
                                    [tp, id, before] { tp->deleted.emplace_back(id, before); }});
        }
    }
    QPointer<WindGenActions> self(this);
    runWrites(writes, 0, [self, state, done](bool ok) {
        if (!self) return;
        int n = 0, k = 0;
        // The counts come from records of writes that succeeded, so a stopped or failed run
        // reports what was actually changed.
        for (const auto& t : state->tables) n += int(t.deleted.size()), k += int(t.rewritten.size());
        QString line = QStringLiteral("완료: 조합 %1개 삭제").arg(n);
        if (k > 0) line += QStringLiteral(" · 참조 갱신 %1개").arg(k);
        if (!ok) line += self->m_stopped ? QStringLiteral(" (사용자가 멈춤)") : QStringLiteral(" (실패 뒤 중단)");
        self->say(line);
        // Undo is offered even after a partial run, as long as at least one write went through.
        if (n > 0 || k > 0) self->m_undo = state;
        self->setBusy(false);
        if (ok) emit self->toast(QStringLiteral("LC 정리 완료"), false);
        else emit self->toast(QStringLiteral("LC 정리 중단. 아래 기록을 확인하십시오"), true);
        done(ok);
    }, QStringLiteral("LC 정리"));
}

// Undo is offered only while no other chain is running.
bool WindGenActions::canUndo() const { return m_undo != nullptr && !m_busy; }

// Writes back each recorded previous record with POST; no step text is passed, so this chain shows
// no progress and cannot be stopped by the user.
void WindGenActions::lcUndo(std::function<void(bool)> done) {
    if (m_busy || !m_undo || !m_conn) return done(false);
    auto state = std::move(m_undo);
    m_undo.reset();  // once: a second undo would write over whatever the engineer did since
    setBusy(true);
    auto writes = std::make_shared<std::vector<Write>>();
    // The counters are shared so the onOk callbacks and the final message see the same pair.
    auto restored = std::make_shared<std::pair<int, int>>(0, 0);
    // The deleted combinations first: the rewritten envelopes name them.
    for (const auto& t : state->tables)
        for (const auto& [id, rec] : t.deleted)
            writes->push_back(Write{"POST", "/db/" + t.table, Json{{"Assign", {{id, rec}}}},
                                    "POST /db/" + t.table + " " + id, [restored] { ++restored->first; }});
    // Rewritten envelopes are restored after the deleted combinations they name.
    for (const auto& t : state->tables)
        for (const auto& [id, rec] : t.rewritten)
            writes->push_back(Write{"POST", "/db/" + t.table, Json{{"Assign", {{id, rec}}}},
                                    "POST /db/" + t.table + " " + id, [restored] { ++restored->second; }});
    QPointer<WindGenActions> self(this);
    runWrites(writes, 0, [self, restored, done](bool ok) {
        if (!self) return;
        QString line = QStringLiteral("되돌림 (조합 %1개 복원").arg(restored->first);
        if (restored->second > 0) line += QStringLiteral(" · 참조 %1개 복원").arg(restored->second);
        line += ")";
        self->say(line);
        self->setBusy(false);
        // done gets the write outcome; unlike lcApply, no toast is emitted here.
        done(ok);
    });
}

}  // namespace kesto::wind
