/*
 * Builds the beam design screen on the kit module base. A model read from the Gen link (readGen)
 * or named in loaded state (setState) is held in m_model. calcWithForces reads design-combination
 * forces and then service-case forces for the beams in scope, stores both in the state and then
 * hands over to KitModule::calc. compute() runs calculateBeams on the model and whichever force
 * sets exist, and keeps m_run and m_calc, which the summary, plan drawings, depth picks, MGT text
 * and Gen writes all read. Replacing the model drops the force sets and their signatures, so the
 * next run reads forces again.
 */
#include "modules/beam/app/beammodule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <memory>

#include "base/numfmt.h"
#include "core/appidentity.h"
#include "core/dialogs.h"
#include "core/gen/genconn.h"
#include "core/gen/genforces.h"
#include "core/gen/genw.h"
#include "core/kit/screenkit.h"
#include "core/mgtdelivery/mgtdelivery.h"
#include "core/moduleroot.h"
#include "core/state/statedoc.h"
#include "core/state/stateservice.h"
#include "core/theme.h"
#include "modules/beam/figures/beamfigures.h"
#include "modules/beam/report/beamreport.h"

namespace kesto::beam {

namespace {

// Settings key handed to the KitModule constructor.
constexpr const char* kSettingsKey = "beamcalc.state";
// Drawing-unit size of every storey plan. PickPlan scales drags into this box, and pick() lays out
// beams with planFrame in the same box, so drag coordinates and beam lines share one frame.
constexpr double kPlanW = 720, kPlanH = 480;
QString q(const std::string& s) { return QString::fromStdString(s); }
// Formats a number with d decimals through fmt and converts it for Qt.
QString fq(double v, int d) { return q(fmt(v, d)); }

// Sections requested from the Gen link by readGen. NODE, ELEM and STOR are checked or counted
// after the read, and the others feed the model database.
const std::vector<std::string>& beamKeywords() {
    static const std::vector<std::string> k{"UNIT", "NODE", "ELEM", "SECT", "MATL", "STOR", "STLD", "LCOM-CONC", "LCOM-GEN", "PJCF", "MEMB"};
    return k;
}

// A storey's plan that takes a dragged rectangle: the drawing scales to the widget's width and a
// drag is handed back in drawing units.
class PickPlan : public QWidget {
public:
    // The SVG bytes are kept as a member and loaded once here. Every paint renders from that
    // loaded renderer.
    PickPlan(const QString& svg, std::function<void(double, double, double, double)> picked)
        : m_svg(svg.toUtf8()), m_picked(std::move(picked)) {
        m_renderer.load(m_svg);
        setMinimumHeight(240);
        setCursor(Qt::CrossCursor);
        setObjectName("beam-pickplan");
    }
    // Keeps the widget at the plan's 3:2 ratio. A width of 360 gives a height of 240.
    int heightForWidth(int w) const override { return static_cast<int>(w * kPlanH / kPlanW); }
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override { return {static_cast<int>(kPlanW), static_cast<int>(kPlanH)}; }

protected:
    // Draws the plan into the fitted rectangle, then overlays the drag box while dragging.
    // normalized() lets a drag toward the upper left still draw a positive rectangle.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_renderer.render(&p, drawRect());
        if (m_dragging) {
            p.setPen(QPen(QColor("#f59e0b"), 1, Qt::DashLine));
            p.setBrush(QColor(245, 158, 11, 40));
            p.drawRect(QRect(m_from, m_to).normalized());
        }
    }
    // Any mouse button starts a drag. Both corners begin at the press point, so a click without
    // movement reports a zero-size rectangle.
    void mousePressEvent(QMouseEvent* e) override {
        m_dragging = true;
        m_from = m_to = e->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_dragging) return;
        m_to = e->position().toPoint();
        update();
    }
    // Converts both corners from widget pixels to drawing units, using k = 720 / drawn width. If
    // the plan is drawn 360 px wide, a point at x = 100 maps to 200 units. The corners are passed
    // in press-then-release order, not sorted. Nothing is reported while the widget has no
    // drawable width.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_dragging) return;
        m_dragging = false;
        m_to = e->position().toPoint();
        update();
        const QRectF r = drawRect();
        if (r.width() <= 0) return;
        const double k = kPlanW / r.width();
        auto ux = [&](int x) { return (x - r.left()) * k; };
        auto uy = [&](int y) { return (y - r.top()) * k; };
        if (m_picked) m_picked(ux(m_from.x()), uy(m_from.y()), ux(m_to.x()), uy(m_to.y()));
    }

private:
    // Largest 3:2 rectangle anchored at the top left. A widget of 800 × 300 gives w = min(800,
    // 450) = 450 and a 450 × 300 drawing area.
    QRectF drawRect() const {
        const double w = std::min<double>(width(), height() * kPlanW / kPlanH);
        return {0, 0, w, w * kPlanH / kPlanW};
    }
    QByteArray m_svg;
    QSvgRenderer m_renderer;
    std::function<void(double, double, double, double)> m_picked;
    bool m_dragging = false;
    QPoint m_from, m_to;
};

// Holds the model, the force sets and the last run between calls, and implements both the kit
// module and the beam screen interface.
class BeamModule : public kit::KitModule, public BeamScreen {
public:
    BeamModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, beamSchema(), QString::fromLatin1(kSettingsKey)) {}

    // ---------------------------------------------------------------- module api
    void setState(const Json& flat) override {
        if (flat.is_object() && flat.contains("_model") && flat["_model"].is_string()) {
            std::string err;
            BeamModel m = readModelFile(flat["_model"].get<std::string>(), &err);
            if (!err.empty()) toast(q(err), true);
            else {
                m_model = std::move(m);
                ++m_modelGen;
            }
        } else if (!m_model.loaded()) {
            toast(QStringLiteral("불러온 파일은 입력만 담습니다. 젠 모델을 다시 읽으십시오"), false);
        }
        m_forces.reset();
        m_service.reset();
        m_forceSig.clear();
        m_serviceSig.clear();
        m_run.reset();
        KitModule::setState(flat);
    }

    // Passes only projName on from the common settings. Any other common key is dropped before the
    // base class sees it.
    void setCommon(const Json& common) override {
        Json c = Json::object();
        if (common.is_object() && common.contains("projName")) c["projName"] = common["projName"];
        KitModule::setCommon(c);
    }

    // A plain calculation goes through the force-reading path with no completion callback.
    void calc() override { calcWithForces({}); }

    // ---------------------------------------------------------------- screen
    void setModel(BeamModel m) override {
        m_model = std::move(m);
        ++m_modelGen;
        m_forces.reset();
        m_service.reset();
        m_forceSig.clear();
        m_serviceSig.clear();
        rebuildPanel();
    }
    const BeamModel& model() const override { return m_model; }
    const BeamRun* run() const override { return m_run ? &*m_run : nullptr; }
    const kit::Calculation& calculation() const { return m_calc; }
    QString lastToast() const override { return m_lastToast; }
    bool canUndo() const override { return m_undo != nullptr; }

    // Without a connection, reports the route problem and finishes with false. The read is
    // asynchronous, and alive stops the callback once the input panel is gone. A reading is
    // rejected when it is blocked, when its units are unknown, or when it has neither nodes nor
    // elements.
    void readGen(std::function<void(bool)> done) override {
        gen::GenConn& conn = gen::GENCONN();
        if (!conn.has()) {
            toast(conn.routeLine(std::nullopt).head, true);
            if (done) done(false);
            return;
        }
        QPointer<QWidget> alive(root().inputPanel());
        conn.link().readModel(conn.cfg(), beamKeywords(), [this, alive, done, &conn](gen::ModelReading r) {
            if (!alive) return;
            QString fail = gen::readingBlocked(conn, r);
            if (fail.isEmpty()) {
                if (!r.units.known) fail = QStringLiteral("모르는 단위계입니다. 젠 단위를 kN·m 또는 kN·mm 로 두십시오");
                else if (r.entries("NODE").empty() && r.entries("ELEM").empty())
                    fail = QStringLiteral("연결은 됐으나 모델이 비어 있습니다 (절점·요소 0). 모델을 연 젠에서 Connect 를 누르십시오");
            }
            if (!fail.isEmpty()) {
                toast(fail, true);
                if (done) done(false);
                return;
            }
            conn.ok();
            // The raw reading is kept because writeGen and undoWrite use it as the base for
            // writes.
            m_reading = r;
            BeamModel m;
            m.db = r.db;
            m.select = r.select;
            m.source = "젠";
            // A stored storey that no STOR entry of the new model names is cleared, so the scope
            // does not point at a missing storey.
            const std::string story = S().value("story", std::string());
            if (!story.empty()) {
                bool found = false;
                for (const auto& s : members::stories(gen::member(m.db, "STOR"))) found = found || s.name == story;
                if (!found) store("story", "");
            }
            setModel(std::move(m));
            toast(QStringLiteral("젠 모델을 읽었습니다. 절점 %1 · 요소 %2 · 층 %3")
                      .arg(r.entries("NODE").size())
                      .arg(r.entries("ELEM").size())
                      .arg(r.entries("STOR").size()),
                  false);
            if (done) done(true);
        });
    }

    // Reads forces only when the beam ids or the case names differ from the last read, as tracked
    // by the signatures. The design read runs first and then chains into the service read. Either
    // read can be skipped, and with nothing to read this falls back to a plain calculation.
    void calcWithForces(std::function<void(bool)> done) override {
        if (!m_model.loaded()) {
            KitModule::calc();
            if (done) done(false);
            return;
        }
        // Every element id of every beam in scope is collected. The signature covers those ids
        // plus the active combination names, so a scope or combination change forces a new read.
        const Json S = normaliseState(getState());
        const members::BeamList scope = scopeOf(S, m_model);
        members::Combos combos = members::combosOf(m_model.db);
        std::vector<long long> ids;
        for (const auto& b : scope.beams) ids.insert(ids.end(), b.ids.begin(), b.ids.end());
        const std::string sig = members::forceSignature(ids, combos.names());
        const std::vector<std::string> cases = serviceCases(S);
        // The deflection check counts as on only when "defl" is 1 and at least one service case is
        // named. Otherwise no service signature is made.
        const bool defl = S.value("defl", 0) == 1 && !cases.empty();
        const std::string ssig = defl ? members::forceSignature(ids, cases) : std::string();
        gen::GenConn& conn = gen::GENCONN();
        // Forces are read only with a live connection, at least one element in scope and no
        // input-check message from runChecks.
        const bool canRead = conn.has() && !ids.empty() && runChecks(S, m_model, scope).empty();
        const bool needDesign = canRead && !combos.empty() && m_forceSig != sig;
        const bool needService = canRead && defl && m_serviceSig != ssig;
        if (!needDesign && !needService) {
            // With no active combinations and no forces stored in the state, the user is told to
            // create design combinations before the calculation goes ahead without forces.
            if (combos.empty() && conn.has() && !S.contains("forces"))
                toast(QStringLiteral("활성 설계 조합이 없습니다. 젠 Results › Combinations 에서 콘크리트 설계 조합을 만드십시오"), true);
            KitModule::calc();
            if (done) done(m_run.has_value());
            return;
        }
        QPointer<QWidget> alive(root().inputPanel());
        // Captured by value, so the design-read callback can invoke it after calcWithForces has
        // returned.
        auto readService = [this, alive, done, ids, cases, ssig, needService, &conn]() {
            if (!needService) {
                KitModule::calc();
                if (done) done(m_run.has_value());
                return;
            }
            gen::ForceReadRequest req;
            req.ids = ids;
            req.names = cases;
            // Service forces are read per static load case rather than per combination, flagged as
            // a service read.
            req.kind = members::CaseKind::Static;
            req.use = members::Use::Beam;
            req.service = true;
            gen::readForces(root().inputPanel(), conn, req, [this](const QString& n) { m_lastToast = n; },
                            [this, alive, done, cases, ssig](gen::ForceRead r) {
                                if (!alive) return;
                                if (!r.ok) {
                                    toast(QStringLiteral("해석 실패. ") + r.message, true);
                                    if (done) done(false);
                                    return;
                                }
                                ForceSet f;
                                f.table = std::move(r.table);
                                f.cases = cases;
                                f.signature = ssig;
                                // The service set and its signature are kept in memory and also
                                // stored in the state as JSON, so the saved state carries them.
                                m_service = std::move(f);
                                m_serviceSig = ssig;
                                store("service", forcesJson(*m_service, true));
                                KitModule::calc();
                                if (done) done(m_run.has_value());
                            });
        };
        // When only the service cases changed, the design forces already held are reused and only
        // the service read runs.
        if (!needDesign) {
            readService();
            return;
        }
        gen::ForceReadRequest req;
        req.ids = ids;
        req.names = combos.names();
        req.kind = combos.kind;
        req.use = members::Use::Beam;
        gen::readForces(root().inputPanel(), conn, req, [this](const QString& n) { m_lastToast = n; },
                        [this, alive, done, sig, combos, readService](gen::ForceRead r) {
                            if (!alive) return;
                            if (!r.ok) {
                                toast(QStringLiteral("해석 실패. ") + r.message, true);
                                if (done) done(false);
                                return;
                            }
                            ForceSet f;
                            f.table = std::move(r.table);
                            f.combos = combos;
                            f.signature = sig;
                            // Design forces and their signature are committed before the service
                            // read starts. A failed service read therefore leaves them in place,
                            // and a re-run then reads only the service cases.
                            m_forces = std::move(f);
                            m_forceSig = sig;
                            store("forces", forcesJson(*m_forces));
                            readService();
                        });
    }

    // Empty until a run exists. Otherwise the output is one state line for the current inputs,
    // then the MGT text built from the run's groups and results. The mgtx flag and the cover from
    // the normalised state go through to beam::mgtText.
    std::string mgtText(bool mgtx) const override {
        if (!m_run) return {};
        const Json doc = state::buildDoc("beam", record().version, getState(), StateService::nowUtc().toStdString(), app::kVersion);
        return state::stateLine(doc) + "\n" +
               beam::mgtText(m_run->groups, m_run->results, m_model.db, {mgtx, optionsOf(normaliseState(getState())).cover});
    }

    // Needs a connection and at least one designed group. The confirmation rows list up to six new
    // section names and count the rest, so nine names show as "9개 · " plus six names and " 외 3개".
    void writeGen(QWidget* anchor, std::function<void(bool)> done) override {
        gen::GenConn& conn = gen::GENCONN();
        if (!conn.has()) {
            toast(QStringLiteral("젠 연결이 없습니다. 홈에서 연결을 설정하십시오"), true);
            if (done) done(false);
            return;
        }
        if (!m_run || m_run->groups.empty()) {
            toast(QStringLiteral("설계된 보가 없습니다"), true);
            if (done) done(false);
            return;
        }
        const GenWrites w = genWrites(m_run->groups, m_run->results, m_model.db);
        QStringList names;
        for (std::size_t i = 0; i < w.names.size() && i < 6; ++i) names << q(w.names[i]);
        QString sects = w.names.empty() ? QStringLiteral("없음") : QStringLiteral("%1개 · ").arg(w.names.size()) + names.join(QStringLiteral(" · "));
        if (w.names.size() > 6) sects += QStringLiteral(" 외 %1개").arg(w.names.size() - 6);
        gen::WriteOptions o;
        o.anchor = anchor;
        o.title = QStringLiteral("젠에 쓸 내용");
        o.okText = QStringLiteral("젠에 쓰기");
        o.keep = true;
        o.rows = {{QStringLiteral("새 단면"), sects},
                  {QStringLiteral("보 요소"), QStringLiteral("%1개 · 단면 번호가 지금과 다른 것 %2개").arg(w.elem.size()).arg(w.changedElems)},
                  {QStringLiteral("배근"), QStringLiteral("MGT 붙여넣기로 넣음. (이 단추는 배근을 쓰지 않음)")}};
        o.toast = [this](const QString& m, bool e) { toast(m, e); };
        o.log = [this](const QString& l) { m_log << l; };
        m_log.clear();
        // A model that came from a file has no Gen reading. The write base is then seeded from the
        // model database and its UNIT entry.
        if (m_reading.db.empty()) {
            m_reading.db = m_model.db;
            m_reading.units = gen::unitsOf(gen::member(m_model.db, "UNIT"));
        }
        std::vector<gen::WriteItem> items{{"SECT", w.sect}, {"ELEM", w.elem}};
        // With no new sections, only the ELEM item is sent.
        if (w.sect.empty()) items.erase(items.begin());
        QPointer<QWidget> alive(root().inputPanel());
        gen::GENW().confirmedWrite(root().inputPanel(), conn, &m_reading, std::move(items), std::move(o), [this, alive, done](gen::WriteReport rep) {
            if (!alive) return;
            using O = gen::WriteReport::Outcome;
            if (rep.outcome == O::Refused || rep.outcome == O::Cancelled) {
                if (done) done(false);
                return;
            }
            // Unless the write was refused or cancelled, SECT and ELEM are copied from m_reading
            // back into the model, so the model holds whatever the write base now holds.
            m_model.db["SECT"] = m_reading.db.value("SECT", Json::object());
            m_model.db["ELEM"] = m_reading.db.value("ELEM", Json::object());
            // Success means Written with zero mismatches. A Written outcome with mismatches still
            // keeps the undo record, but it reports a failure and finishes with false.
            if (rep.outcome == O::Written && rep.mismatches == 0) {
                m_undo = rep.undo;
                m_log << QStringLiteral("③ 배근 (위 「클립보드 복사」 → Gen Ctrl+F12 에 붙여넣고 Run)");
                toast(QStringLiteral("젠에 썼습니다. (단면·요소). 배근은 MGT 붙여넣기"), false);
                if (done) done(true);
                return;
            }
            if (rep.outcome == O::Written) m_undo = rep.undo;
            toast(QStringLiteral("젠 쓰기에 실패한 항목이 있습니다. 기록을 확인하십시오"), true);
            if (done) done(false);
        });
    }

    // Replays the stored undo items through the same confirmed-write path. SECT and ELEM are
    // refreshed from m_reading on every outcome, cancel included. The undo record is dropped only
    // after a clean write, so a partial undo can be tried again.
    void undoWrite(QWidget* anchor, std::function<void(bool)> done) override {
        gen::GenConn& conn = gen::GENCONN();
        if (!m_undo || !conn.has()) {
            if (done) done(false);
            return;
        }
        gen::WriteOptions o;
        o.anchor = anchor;
        o.title = QStringLiteral("되돌릴 내용");
        o.okText = QStringLiteral("되돌리기");
        o.rows = {{QStringLiteral("마지막 젠 쓰기"), QStringLiteral("단면·보 요소를 쓰기 전 상태로 돌립니다")}};
        o.toast = [this](const QString& m, bool e) { toast(m, e); };
        o.log = [this](const QString& l) { m_log << l; };
        QPointer<QWidget> alive(root().inputPanel());
        gen::GENW().confirmedWrite(root().inputPanel(), conn, &m_reading, m_undo->items(), std::move(o), [this, alive, done](gen::WriteReport rep) {
            if (!alive) return;
            using O = gen::WriteReport::Outcome;
            m_model.db["SECT"] = m_reading.db.value("SECT", Json::object());
            m_model.db["ELEM"] = m_reading.db.value("ELEM", Json::object());
            if (rep.outcome == O::Written && rep.mismatches == 0) {
                m_undo.reset();
                toast(QStringLiteral("젠 쓰기를 되돌렸습니다"), false);
                if (done) done(true);
                return;
            }
            if (rep.outcome == O::Failed) toast(QStringLiteral("되돌리지 못한 항목이 있습니다. 젠을 확인하십시오"), true);
            if (done) done(false);
        });
    }

    // Lays out the storey's beams in the same 720 × 480 frame used for drawing and tests them
    // against the dragged rectangle. A null hit changes nothing and returns false.
    bool pick(const std::string& storey, double x0, double y0, double x1, double y1) override {
        if (!m_run) return false;
        const std::vector<PlanBeam> beams = planBeams(m_calc.result, storey);
        const PlanFrame f = planFrame(beams, kPlanW, kPlanH);
        std::vector<std::vector<std::pair<double, double>>> lines;
        for (const auto& b : beams) {
            std::vector<std::pair<double, double>> l;
            for (const auto& [x, y] : b.pts) l.push_back(f.toDrawing(x, y));
            lines.push_back(std::move(l));
        }
        auto hit = pickPolylines(lines, {x0, y0, x1, y1});
        if (!hit) return false;
        Json gov = normaliseState(getState())["hGov"];
        // The storey's existing "|G" and "|B" entries are erased first, so a drag replaces the
        // earlier picks instead of adding to them. An empty hit therefore just clears the storey.
        for (const char* k : {"|G", "|B"}) gov.erase(storey + k);
        for (int i : *hit) {
            const PlanBeam& b = beams[static_cast<std::size_t>(i)];
            // Each hit beam's key is appended under the depth key for its storey and kind.
            gov[depthKey(storey, b.kind)].push_back(b.key);
        }
        store("hGov", gov);
        if (hit->empty()) toast(q(storey) + QStringLiteral(" 지배 보 지정을 풀었습니다"), false);
        else toast(QStringLiteral("보 %1개가 %2 춤을 정합니다").arg(hit->size()).arg(q(storey)), false);
        KitModule::calc();
        return true;
    }

    // Clears the governing-beam picks of every storey at once, then recalculates.
    void clearPicks() override {
        store("hGov", Json::object());
        KitModule::calc();
    }

protected:
    // These values change whenever the design forces, the service forces or the model are
    // replaced.
    std::vector<std::string> extraSignature() const override {
        return {m_forceSig, m_serviceSig, std::to_string(m_modelGen)};
    }

    // A force set that has not been read is passed as null. The calculation and run are kept on
    // the module because summary, drawing, picking and writing read them later.
    kit::EngineAnswer compute(const Json& S) override {
        BeamOutcome o = calculateBeams(S, m_model, m_forces ? &*m_forces : nullptr, m_service ? &*m_service : nullptr);
        m_calc = o.calc;
        m_run = std::move(o.run);
        keepCalculation(o.calc);
        return kit::answerOf(o.calc);
    }

    // Builds the input cards from the current state and model. The φ inputs appear only in "user"
    // mode, and the deflection inputs only when "defl" is 1. Those rows depend on state, so their
    // presence follows the last rebuild of the panel.
    void buildPanel() override {
        card(QStringLiteral("모델"));
        QLayout* into = cards().back()->layout();
        const auto st = members::stories(gen::member(m_model.db, "STOR"));
        auto* src = new QLabel(m_model.loaded() ? QStringLiteral("모델: %1 · 요소 %2 · 층 %3")
                                                      .arg(q(m_model.source))
                                                      .arg(gen::member(m_model.db, "ELEM").size())
                                                      .arg(st.size())
                                                : QStringLiteral("모델 없음 · From Gen 으로 젠 모델을 읽으십시오"));
        src->setObjectName("beam-source");
        src->setWordWrap(true);
        setTone(src, Tone::Note);
        into->addWidget(src);
        auto* btns = new QWidget;
        auto* bh = new QHBoxLayout(btns);
        bh->setContentsMargins(0, 0, 0, 0);
        auto* fromGen = new QPushButton(QStringLiteral("From Gen"), btns);
        fromGen->setObjectName("beam-readgen");
        QObject::connect(fromGen, &QPushButton::clicked, fromGen, [this] { readGen({}); });
        auto* sel = new QPushButton(QStringLiteral("젠 선택 읽기"), btns);
        sel->setObjectName("beam-readsel");
        QObject::connect(sel, &QPushButton::clicked, sel, [this] { readSelection(); });
        bh->addWidget(fromGen);
        bh->addWidget(sel);
        into->addWidget(btns);
        textRow("story", QStringLiteral("층"), QStringLiteral("비우면 전 층"));
        segmentedRow("target", QStringLiteral("범위"));

        card(QStringLiteral("재료"));
        pairs(choiceRow("fck", QStringLiteral("fck")), choiceRow("fy", QStringLiteral("fy")));
        pairs(choiceRow("fyt", QStringLiteral("fyt")), numberRow("cover", QStringLiteral("피복"), QStringLiteral("mm"), {5, 20, 200}));

        card(QStringLiteral("배근"));
        pairs(choiceRow("tie", QStringLiteral("스터럽")), choiceRow("legs", QStringLiteral("다리")));
        pairs(choiceRow("diaMin", QStringLiteral("주근 최소")), choiceRow("diaMax", QStringLiteral("주근 최대")));
        choiceRow("maxLayers", QStringLiteral("최대 단수"));

        card(QStringLiteral("치수"));
        segmentedRow("autoH", QStringLiteral("춤"), true);
        segmentedRow("autoW", QStringLiteral("폭"));

        card(QStringLiteral("설계"));
        segmentedRow("phiMode", QStringLiteral("φ"), true);
        if (S().value("phiMode", std::string("new")) == "user")
            pairs(numberRow("phiF", QStringLiteral("φ 휨"), {}, {0.05, 0.5, 1}), numberRow("phiV", QStringLiteral("φ 전단"), {}, {0.05, 0.5, 1}));
        // 0 is the value the type-cap buttons store for the unlimited base row.
        numberRow("stdCap", QStringLiteral("타입 수 제한"), QStringLiteral("0 = 제한 없음"), {1, 0, 100000});

        card(QStringLiteral("처짐"));
        segmentedRow("defl", QStringLiteral("처짐 검토"), true);
        if (S().value("defl", 0) == 1) {
            QStringList names;
            // The case hint lists each load case of the model, with its type in parentheses when
            // it has one. With no cases it falls back to a generic label.
            for (const auto& c : members::loadCases(m_model.db)) names << q(c.name) + (c.type.empty() ? QString() : QStringLiteral(" (") + q(c.type) + QStringLiteral(")"));
            const QString hint = names.isEmpty() ? QStringLiteral("정적 하중케이스 이름") : names.join(QStringLiteral(", "));
            pairs(textRow("caseD", QStringLiteral("고정하중 케이스"), hint), textRow("caseL", QStringLiteral("활하중 케이스"), hint));
            numberRow("susL", QStringLiteral("활하중 지속분"), QStringLiteral("%"), {5, 0, 100});
            pairs(choiceRow("xi", QStringLiteral("재하기간")), choiceRow("dlim", QStringLiteral("허용처짐")));
        }
    }

    QString previewHint() const override {
        return m_model.loaded() ? QStringLiteral("해석 (F5)을 실행하면 부재력 표를 읽어 범위의 보를 모두 설계합니다.")
                                : QStringLiteral("From Gen 으로 젠 모델을 읽은 뒤 해석 (F5)을 실행하십시오.");
    }

    // Empty before a run. The maximum ratio comes from the worst zone of the result at maxAt, and
    // an infinite ratio shows as "∞". When a standardisation row applies, types read "base →
    // current" and weight adds the change over the base: 10 t growing to 10.5 t shows "+5.0 %".
    std::vector<kit::SummaryFigure> summary() const override {
        if (!m_run) return {};
        const BeamRun& r = *m_run;
        QString maxText = QStringLiteral("-"), maxSub;
        if (r.maxAt >= 0) {
            const BeamResult& m = r.results[static_cast<std::size_t>(r.maxAt)];
            const double v = m.design->zones[static_cast<std::size_t>(m.design->worst)].ratio;
            maxText = std::isfinite(v) ? fq(v, 3) : QStringLiteral("∞");
            maxSub = q(m.name.empty() ? "요소 " + beamKey(m.beam) : m.name) + QStringLiteral(" · ") + q(std::string(ZONES[static_cast<std::size_t>(m.design->worst)]));
        }
        QString types = QString::number(r.groups.size());
        if (r.stdRow >= 0) types = QString::number(r.baseTypes) + QStringLiteral(" → ") + types;
        // The run's weight is divided by 1000 to show it in t.
        QString weight = fq(r.weight / 1000.0, 1) + QStringLiteral(" t");
        if (r.stdRow >= 0 && r.baseWeight > 0) weight += QStringLiteral(" · +") + fq((r.weight - r.baseWeight) / r.baseWeight * 100, 1) + QStringLiteral(" %");
        std::vector<kit::SummaryFigure> s{
            {QStringLiteral("보"), QString::number(r.results.size()), QStringLiteral("설계 %1 · 부재력 없음 %2").arg(r.designed).arg(r.noforce)},
            {QStringLiteral("미달"), QString::number(r.ng), {}, r.ng > 0},
            {QStringLiteral("최대 검토비"), maxText, maxSub, r.ng > 0},
            {QStringLiteral("조합"), QString::number(r.combos.list.size()), r.combos.general() ? QStringLiteral("일반") : QStringLiteral("콘크리트 설계")},
            {QStringLiteral("보 종류"), types, weight}};
        if (r.deflAt >= 0) {
            const BeamResult& m = r.results[static_cast<std::size_t>(r.deflAt)];
            s.push_back({QStringLiteral("처짐 최대"), fq(m.defl->ratio, 3),
                         q(m.name) + QStringLiteral(" · ") + fq(m.defl->checked, 1) + QStringLiteral(" / ") + fq(m.defl->allowed, 1) + QStringLiteral(" mm"),
                         r.deflNg > 0});
        }
        return s;
    }

    // With automatic depth on, each storey plan becomes a draggable PickPlan, and a "clear" button
    // is added. Otherwise the plans are static figures. Picked beam keys from every storey are
    // gathered for highlighting.
    void drawResult() override {
        if (!m_run) return;
        const Json& res = m_calc.result;
        const Json S = normaliseState(getState());
        const bool autoH = S.value("autoH", 0) == 1;
        QVBoxLayout* plan = outCard(QStringLiteral("보 배치"));
        if (autoH) {
            auto* clear = new QPushButton(QStringLiteral("지배 보 해제"));
            clear->setObjectName("beam-clearpicks");
            // The button is destroyed by the recalculation it triggers, so the clear runs after
            // the click has been handled.
            QObject::connect(clear, &QPushButton::clicked, clear, [this] { later([this] { clearPicks(); }); });
            plan->addWidget(clear);
        }
        std::vector<std::string> picked;
        for (const auto& [k, v] : S["hGov"].items())
            for (const auto& e : v) picked.push_back(e.get<std::string>());
        const QString hint = autoH ? QStringLiteral("끌어서 고르면 그 보들이 이 층의 춤을 정합니다") : QString();
        for (const auto& st : planStoreys(res)) {
            const QString svg = q(planSvg(planBeams(res, st, picked), st, kPlanW, kPlanH, hint.toStdString()));
            if (!autoH) {
                outFigure(svg, plan);
                continue;
            }
            // The drawing is replaced by the recalculation: it runs after the mouse event is done.
            auto* view = new PickPlan(svg, [this, st](double a, double b, double c, double d) { later([=, this] { pick(st, a, b, c, d); }); });
            markLive(view);
            plan->addWidget(view);
        }
        QVBoxLayout* sch = outCard(QStringLiteral("보 일람"));
        outTable(scheduleRows(res), sch);
        QVBoxLayout* per = outCard(QStringLiteral("보별 결과"));
        outTable(resultRows(res), per);
        // Counts results by governing factor. The std::map lists the factors in key order, not by
        // count.
        std::map<std::string, int> factors;
        for (const auto& b : m_run->results) {
            const std::string g = governing(b);
            if (!g.empty()) ++factors[g];
        }
        QStringList fl;
        for (const auto& [k, n] : factors) fl << q(k) + QStringLiteral(" %1").arg(n);
        outText(QStringLiteral("지배요인: ") + fl.join(QStringLiteral(" · ")), per);

        QVBoxLayout* types = outCard(QStringLiteral("타입 수"));
        // With fewer than two plan rows there is no type count to choose between.
        if (!m_run->plan || m_run->plan->rows.size() < 2) {
            outText(QStringLiteral("같은 층·같은 종류·같은 치수에서 배근이 갈리는 보가 없어 통일할 것이 없습니다"), types);
        } else {
            outTable(typeRows(res), types);
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            // Buttons run from the last row to the first. The base row stores a cap of 0, meaning
            // no limit, and every other row stores its own type count before recalculating.
            for (auto it = m_run->plan->rows.rbegin(); it != m_run->plan->rows.rend(); ++it) {
                const int cap = it->base ? 0 : it->types;
                auto* b = new QPushButton(QString::number(it->types) + (it->recommended ? QStringLiteral(" 추천") : QString()), row);
                b->setObjectName(QStringLiteral("beam-cap-%1").arg(it->types));
                QObject::connect(b, &QPushButton::clicked, b, [this, cap] {
                    store("stdCap", cap);
                    KitModule::calc();
                });
                h->addWidget(b);
            }
            h->addStretch(1);
            types->addWidget(row);
            outText(QStringLiteral("통일 배근은 묶은 보들의 포락입니다. 여섯 면은 철근량 최대, 스터럽은 간격 최소로 잡고 묶인 보 전부를 그 배근으로 다시 검토합니다. "
                                   "중량은 주근만 센 개산값이고 스터럽·이음·정착은 빼고 구간마다 L/3 으로 셉니다. "
                                   "추천은 타입을 하나 더 늘려도 주근이 1 % 미만밖에 줄지 않는 자리입니다."),
                    types);
        }
        // The editable depth table appears only when depths are automatic. The deflection card
        // appears only when at least one beam was checked.
        if (autoH) drawDepthTable(res, S);
        if (m_run->deflected > 0) {
            QVBoxLayout* d = outCard(QStringLiteral("처짐"));
            outTable(deflRows(res), d);
        }
    }

    // Exported plans use planSvg's default size and carry no pick highlights.
    std::vector<NamedSvg> drawings() const override {
        if (!m_run) return {};
        std::vector<NamedSvg> out;
        for (const auto& st : planStoreys(m_calc.result))
            out.push_back({q(planSvg(planBeams(m_calc.result, st), st)), q(st) + QStringLiteral(" 보 배치")});
        return out;
    }

public:
    // Refuses without a run or with no designed groups. The element count sums the element ids of
    // every member of every group.
    void openMgt() {
        if (!m_run) {
            toast(QStringLiteral("해석(F5)을 먼저 실행하세요"), true);
            return;
        }
        if (m_run->groups.empty()) {
            toast(QStringLiteral("설계된 보가 없습니다"), true);
            return;
        }
        mgt::Delivery d;
        d.title = QStringLiteral("MGT 생성 (MIDAS Gen)");
        d.mgt = mgtText(false);
        d.mgtx = mgtText(true);
        d.projectName = projName();
        d.moduleWord = QStringLiteral("beam");
        int elems = 0;
        for (const auto& g : m_run->groups)
            for (int m : g.members) elems += static_cast<int>(m_run->results[static_cast<std::size_t>(m)].beam.ids.size());
        d.note = QStringLiteral("새 단면 · 보 요소 단면 교체 · 보 배근 I·중앙·J: 단면 %1 · 요소 %2").arg(m_run->groups.size()).arg(elems);
        d.toast = [this](const QString& m, bool e) { toast(m, e); };
        QWidget* body = mgt::openDelivery(root().dialogs(), d);
        // The extra write and undo controls are added only when the dialog returns a body with a
        // layout.
        if (!body || !body->layout()) return;
        auto* write = new QPushButton(QStringLiteral("젠에 쓰기"), body);
        write->setObjectName("beam-writegen");
        auto* undo = new QPushButton(QStringLiteral("되돌리기"), body);
        undo->setObjectName("beam-undo");
        undo->setEnabled(canUndo());
        auto* log = new QPlainTextEdit(body);
        log->setReadOnly(true);
        log->setMaximumHeight(120);
        body->layout()->addWidget(new QLabel(QStringLiteral("② 젠에 쓰기: 새 단면과 보 요소의 단면 번호를 API 로 바로 씀. 배근은 ①로 붙여넣음."), body));
        body->layout()->addWidget(new QLabel(
            QStringLiteral("③ 확인: Properties › Section 에 보 이름이 생기고, Design › Concrete Design Parameter › Modify Beam Rebar Data 에 배근이 들어갔는지 확인한 뒤 해석을 다시 실행."),
            body));
        body->layout()->addWidget(write);
        body->layout()->addWidget(undo);
        body->layout()->addWidget(log);
        // The dialog can close before an asynchronous write finishes, so the log and undo button
        // are held through QPointer. Each write or undo then refreshes the log from m_log and
        // re-enables undo as canUndo() says.
        QPointer<QPlainTextEdit> lg(log);
        QPointer<QPushButton> un(undo);
        QObject::connect(write, &QPushButton::clicked, write, [this, write, lg, un] {
            writeGen(write, [this, lg, un](bool) {
                if (lg) lg->setPlainText(m_log.join('\n'));
                if (un) un->setEnabled(canUndo());
            });
        });
        QObject::connect(undo, &QPushButton::clicked, undo, [this, undo, lg, un] {
            undoWrite(undo, [this, lg, un](bool) {
                if (lg) lg->setPlainText(m_log.join('\n'));
                if (un) un->setEnabled(canUndo());
            });
        });
    }

private:
    // Work that redraws the results, run once the event of a widget it replaces has finished.
    void later(std::function<void()> f) {
        // A zero-delay single shot runs f once control is back in the event loop. It is skipped if
        // the input panel has been destroyed meanwhile.
        QPointer<QWidget> alive(root().inputPanel());
        QTimer::singleShot(0, root().inputPanel(), [alive, f = std::move(f)] {
            if (alive) f();
        });
    }

    // "층별 춤": the applied depth of each row is an input whose placeholder is the automatic value.
    void drawDepthTable(const Json& res, const Json& S) {
        // The first row of depthRows is the header, so the table has one row fewer than the list.
        // Table row r - 1 is paired with res["depth"][r - 1], so depthRows must list rows in that
        // same order.
        QVBoxLayout* card = outCard(QStringLiteral("층별 춤"));
        const std::vector<QStringList> rows = depthRows(res);
        auto* t = new QTableWidget(static_cast<int>(rows.size()) - 1, rows[0].size());
        t->setObjectName("beam-depthtable");
        t->setHorizontalHeaderLabels(rows[0]);
        t->verticalHeader()->setVisible(false);
        const Json depth = res.value("depth", Json::array());
        // Column 7 holds an editor instead of a text item. The text in that column of each row is
        // not placed.
        const int hCol = 7;
        for (int r = 1; r < static_cast<int>(rows.size()); ++r) {
            const Json& d = depth[static_cast<std::size_t>(r - 1)];
            for (int c = 0; c < rows[static_cast<std::size_t>(r)].size(); ++c)
                if (c != hCol) t->setItem(r - 1, c, new QTableWidgetItem(rows[static_cast<std::size_t>(r)][c]));
            const std::string key = d.value("key", std::string());
            const double autoH = d.value("auto", 0.0);
            auto* edit = new QLineEdit;
            edit->setObjectName(q("beam-hfix-" + key));
            edit->setPlaceholderText(fq(autoH, 0));
            const Json& fix = S["hFix"];
            if (fix.contains(key)) {
                edit->setText(fq(fix[key].get<double>(), 0));
                // A fixed depth below the automatic value is tinted red, and the tooltip shows the
                // automatic figure.
                if (fix[key].get<double>() < autoH) edit->setStyleSheet(QStringLiteral("background:#fee2e2;"));
                edit->setToolTip(QStringLiteral("자동 ") + fq(autoH, 0));
            }
            QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, edit, key, autoH] {
                const QString text = edit->text();
                // The text is copied now and applied later, because the recalculation replaces
                // this table and its editors.
                later([=, this] { setDepth(key, text, autoH); });
            });
            t->setCellWidget(r - 1, hCol, edit);
        }
        t->resizeColumnsToContents();
        t->setMinimumHeight(std::min(400, 30 + 28 * t->rowCount()));
        markLive(t);
        card->addWidget(t);
    }

    // An empty entry or one equal to the automatic depth removes the override. With auto 600,
    // "600" erases the key, "650" stores 650, and "0", "abc" or "6000" are rejected with a
    // message. An unchanged map skips both the store and the recalculation.
    void setDepth(const std::string& key, const QString& text, double autoH) {
        Json fix = normaliseState(getState())["hFix"];
        const QString v = text.trimmed();
        bool ok = false;
        const double h = v.toDouble(&ok);
        if (v.isEmpty() || (ok && std::fabs(h - autoH) < 1e-9)) {
            fix.erase(key);
        } else if (!ok || !(h > 0) || !std::isfinite(h) || h > 5000) {
            toast(QStringLiteral("층별 춤 ") + q(key) + QStringLiteral(" 은(는) 0 보다 크고 5,000 mm 이하인 숫자로 입력하십시오"), true);
            return;
        } else {
            fix[key] = h;
        }
        if (fix == normaliseState(getState())["hFix"]) return;
        store("hFix", fix);
        KitModule::calc();
    }

    // Needs a loaded model. The selection body may be wrapped in "SELECT" or be the selection
    // itself. The selection replaces the model's select and switches the range to "sel", and the
    // count shows 0 when ELEM_LIST is not an array.
    void readSelection() {
        if (!m_model.loaded()) {
            toast(QStringLiteral("From Gen 으로 모델을 먼저 읽으십시오"), true);
            return;
        }
        gen::GenConn& conn = gen::GENCONN();
        QPointer<QWidget> alive(root().inputPanel());
        conn.link().fetchPath(conn.cfg(), "/view/select", [this, alive](gen::CallResult r) {
            if (!alive) return;
            if (r.kind != gen::Kind::Data || !r.body) {
                toast(QStringLiteral("선택을 읽지 못했습니다. 젠 연결을 확인하십시오"), true);
                return;
            }
            const Json& body = *r.body;
            const Json& sel = body.contains("SELECT") ? body["SELECT"] : body;
            m_model.select = sel;
            const Json& l = gen::member(sel, "ELEM_LIST");
            setValue("target", "sel");
            toast(QStringLiteral("선택 요소 %1개").arg(l.is_array() ? l.size() : 0), false);
        });
    }

    // The message is always recorded for lastToast(), even when no window or toast widget exists
    // to show it.
    void toast(const QString& m, bool error) {
        m_lastToast = m;
        if (QWidget* w = root().window())
            if (auto* t = w->findChild<Toast*>()) t->show(m, error);
    }

    BeamModel m_model;
    // The last Gen reading, used as the base and the record for writes and undo.
    gen::ModelReading m_reading;
    // Optional until read. The matching signature string is empty while a set is absent.
    std::optional<ForceSet> m_forces, m_service;
    std::string m_forceSig, m_serviceSig;
    std::optional<BeamRun> m_run;
    kit::Calculation m_calc;
    // Bumped on every model replacement so the extra signature changes even when nothing else
    // does.
    int m_modelGen = 0;
    QString m_lastToast;
    QStringList m_log;
    // Set after a write that reported Written, and cleared only by a clean undo. It decides
    // canUndo().
    std::shared_ptr<const gen::WriteUndo> m_undo;
};

// Adds the MGT dialog and the table export on top of the module.
class BeamApi : public BeamModule, public MgtSource, public TableSource {
public:
    using BeamModule::BeamModule;
    void mgt() override { openMgt(); }
    // Empty before a run. The two tables are owned here and refilled in place, so earlier returned
    // pointers show the newest rows.
    std::vector<NamedTable> tables() override {
        if (!run()) return {};
        const Json& res = calculation().result;
        fill(m_schedule, scheduleRows(res));
        fill(m_results, resultRows(res));
        return {{QStringLiteral("보 일람"), m_schedule.get()}, {QStringLiteral("보별 결과"), m_results.get()}};
    }

private:
    // The first row becomes the header and the rest fill the body. An empty list leaves a 0 × 0
    // table.
    static void fill(std::unique_ptr<QTableWidget>& t, const std::vector<QStringList>& rows) {
        if (!t) t = std::make_unique<QTableWidget>();
        t->clear();
        t->setColumnCount(rows.empty() ? 0 : static_cast<int>(rows[0].size()));
        t->setRowCount(rows.empty() ? 0 : static_cast<int>(rows.size()) - 1);
        if (rows.empty()) return;
        t->setHorizontalHeaderLabels(rows[0]);
        for (std::size_t r = 1; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) t->setItem(static_cast<int>(r) - 1, c, new QTableWidgetItem(rows[r][c]));
    }
    std::unique_ptr<QTableWidget> m_schedule, m_results;
};

}  // namespace

// Each mount registers the beam report, then builds and starts a module with a fresh record.
ModuleRecord beamRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("beam");
    r.summaryRe = "설계 조건|보 일람";
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(beamReport());
        auto m = std::make_unique<BeamApi>(root, beamRecord());
        m->start();
        return m;
    };
    return r;
}

}  // namespace kesto::beam
