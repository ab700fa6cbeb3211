/*
 * Builds the buoyancy screen, which reads the foundation-base nodes and dead-load case names from
 * the analysis program through the gen connection, fetches their self-weight reactions in lots and
 * runs the buoyancy calculation on the stored record. readGen must come first: it fills the
 * store's "pts", "gen" and "cases", and readReactions refuses to start without points or chosen
 * cases. Reaction requests are chained through step(), one lot per reply, until finishReactions
 * writes each point's weight and calls calc(). compute keeps the calculation in m_calc, which
 * summary, drawResult, appendix and drawings all read. buoyRecord's mount hook adds buoyReport()
 * through kit::addReport, then builds and starts the module.
 */
#include "modules/buoyancy/app/buoymodule.h"

#include <QCheckBox>
#include <algorithm>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/gen/genconn.h"
#include "core/gen/genlink.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/theme.h"
#include "base/numfmt.h"
#include "core/dialogs.h"
#include "modules/buoyancy/figures/buoyfigures.h"
#include "modules/buoyancy/prep/buoycalc.h"
#include "modules/buoyancy/report/buoyreport.h"

namespace kesto::buoy {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The model members requested by readGen; static, so the returned reference stays valid for the
// asynchronous read.
const std::vector<std::string>& keywords() {
    static const std::vector<std::string> k{"UNIT", "NODE", "ELEM", "STOR", "CONS", "STLD", "PJCF"};
    return k;
}

class BuoyModule : public kit::KitModule, public BuoyScreen {
public:
    BuoyModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, buoySchema(), QString::fromLatin1(kSettingsKey)) {}

    // The flat record passes through loadBuoyState before the kit base takes it as state.
    void setState(const Json& flat) override { KitModule::setState(loadBuoyState(flat)); }

    void setCommon(const Json& common) override {
        // The design groundwater depth comes from the project brief's ground fields.
        if (common.is_object() && common.contains("lvWater")) {
            // Only a numeric lvWater is stored; a missing or non-numeric value leaves the screen's
            // own field as it was, while the whole common object still reaches the base.
            const Json v = common["lvWater"];
            if (v.is_number()) store("lvWater", v);
        }
        KitModule::setCommon(common);
    }

    QString lastToast() const override { return m_lastToast; }

    void readGen(std::function<void(bool)> done) override {
        gen::GenConn& conn = gen::GENCONN();
        // Without a connection the read never starts: the toast shows the connection's route head
        // and done gets false.
        if (!conn.has()) {
            toast(conn.routeLine(std::nullopt).head, true);
            if (done) done(false);
            return;
        }
        // If the input panel is gone when the reply arrives, the callback returns at once and done
        // is never called.
        QPointer<QWidget> alive(root().inputPanel());
        conn.link().readModel(conn.cfg(), keywords(), [this, alive, done, &conn](gen::ModelReading r) {
            if (!alive) return;
            QString fail = gen::readingBlocked(conn, r);
            // Checked in order: a blocked reading first, then unknown units, then a model with no
            // nodes; the first failure wins.
            if (fail.isEmpty()) {
                if (!r.units.known) fail = QStringLiteral("단위계를 알 수 없습니다. 젠 단위를 kN·m 로 두십시오");
                else if (r.entries("NODE").empty()) fail = QStringLiteral("연결은 됐으나 모델이 비어 있습니다. 모델을 연 젠에서 Connect 를 누르십시오");
            }
            if (!fail.isEmpty()) {
                toast(fail, true);
                if (done) done(false);
                return;
            }
            conn.ok();
            m_db = r.db;
            const std::vector<long long> sel = gen::selectedNodes(r.select, gen::member(r.db, "ELEM"));
            // Scope defaults to "sel". With that scope and nothing selected, baseNodes is skipped
            // and b stays empty, so no points are stored.
            const bool bySel = S().value("scope", std::string("sel")) == "sel";
            BaseNodes b;
            if (!bySel || !sel.empty()) b = baseNodes(gen::member(r.db, "NODE"), gen::member(r.db, "CONS"), bySel ? sel : std::vector<long long>{}, r.units.mPerLen);
            // A new read clears the weights, so reactions from an earlier model never carry over;
            // the test expects them to show as null in the state.
            for (auto& n : b.nodes) n.w = NAN;
            Json pts = ptsJson(b.nodes);
            // The ids merged into each point are kept so readReactions can request their reactions
            // too and finishReactions can add them to the point.
            for (std::size_t i = 0; i < b.nodes.size(); ++i) pts[i]["merged"] = b.nodes[i].merged;
            // Self-weight cases: the static cases of the dead-load type ticked to begin with.
            Json cases = Json::array();
            Json all = Json::array();
            // STLD entries without a NAME are skipped; every named case is offered as a checkbox,
            // and only the cases of TYPE "D" start ticked (the test expects DL and SW, with LL
            // left out).
            for (const auto& [k, v] : gen::member(r.db, "STLD").items()) {
                const std::string name = v.value("NAME", std::string());
                if (name.empty()) continue;
                all.push_back(name);
                if (v.value("TYPE", std::string()) == "D") cases.push_back(name);
            }
            const gen::Stamp stamp = gen::modelStamp(r);
            // UTC time in ISO form, cut to 19 characters, which keeps it to whole seconds.
            Json g{{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).left(19).toStdString()},
                   {"unit", r.units.force + "·" + r.units.dist}, {"nodes", b.nodes.size()}, {"supported", b.supported},
                   {"selected", sel.size()}, {"lowestZ", b.lowestZ}, {"dropped", b.dropped}, {"merged", b.merged},
                   {"stamp", stamp.project + " " + stamp.revision}, {"casesFound", all}};
            store("pts", pts);
            store("gen", g);
            store("cases", cases);
            // The support count is the size of CONS over the whole model, and the selection count
            // is taken before the base filter and merge, so it can exceed the node count (the test
            // sees 20 nodes and 40 selected).
            toast(QStringLiteral("읽음. 절점 %1 · 지점 %2 · 선택 절점 %3").arg(b.nodes.size()).arg(gen::member(r.db, "CONS").size()).arg(sel.size()), false);
            // Rebuilt so the source label and the case checkboxes reflect the values just stored.
            rebuildPanel();
            if (done) done(true);
        });
    }

    // Checked before any request is sent, in this order: stored points, then at least one chosen
    // case, then a connection.
    void readReactions(std::function<void(bool)> done) override {
        const Json pts = S().value("pts", Json::array());
        Json cases = S().value("cases", Json::array());
        if (pts.empty()) {
            toast(QStringLiteral("잡힌 최하단 절점이 없습니다"), true);
            if (done) done(false);
            return;
        }
        if (cases.empty()) {
            toast(QStringLiteral("자중 케이스를 하나 이상 고르십시오"), true);
            if (done) done(false);
            return;
        }
        gen::GenConn& conn = gen::GENCONN();
        if (!conn.has()) {
            toast(conn.routeLine(std::nullopt).head, true);
            if (done) done(false);
            return;
        }
        // Shared by the chain of reply callbacks: the lots of node ids, the case names, the index
        // of the next lot, the running row count, FZ summed per node id, and the caller's done.
        struct Run {
            std::vector<std::vector<long long>> lots;
            std::vector<std::string> cases;
            std::size_t at = 0;
            int rows = 0;
            std::map<long long, double> fz;
            std::function<void(bool)> done;
        };
        auto run = std::make_shared<Run>();
        std::vector<long long> ids;
        // Each point's merged ids are requested alongside its own id.
        for (const auto& p : pts) {
            ids.push_back(p["id"].get<long long>());
            for (const auto& m : p.value("merged", Json::array())) ids.push_back(m.get<long long>());
        }
        for (const auto& c : cases) run->cases.push_back(c.get<std::string>());
        // The ids are split into lots of kLot, one request per lot.
        run->lots = gen::lots(ids, kLot);
        run->done = std::move(done);
        toast(QStringLiteral("반력을 읽는 중"), false);
        step(run);
    }

protected:
    // Sends lot run->at; each successful reply advances the index and calls step again, and once
    // every lot has answered, finishReactions runs. Any failure ends the chain with done(false)
    // before the store is touched, so a failed read leaves the points as they were.
    template <class Run>
    void step(const std::shared_ptr<Run>& run) {
        gen::GenConn& conn = gen::GENCONN();
        if (run->at == run->lots.size()) {
            finishReactions(run->rows, run->fz, run->done);
            return;
        }
        const Json body = reactionRequest(run->lots[run->at], run->cases);
        QPointer<QWidget> alive(root().inputPanel());
        conn.link().send(conn.cfg(), "POST", "/post/TABLE", body, [this, alive, run, &conn](gen::CallResult r) {
            if (!alive) return;
            auto fail = [&](const QString& m) {
                toast(m, true);
                if (run->done) run->done(false);
            };
            // Offline and auth failures use the connection's route line; status 0 means no HTTP
            // answer; any other non-2xx status, or a reply without a body, appends the first 100
            // characters of the reply text (e.g. "(HTTP 500) · <html>…").
            if (r.kind == gen::Kind::Offline || r.kind == gen::Kind::Auth) return fail(conn.routeLine(r.kind).head);
            if (r.status == 0) return fail(QStringLiteral("반력 표를 읽지 못했습니다. 젠 연결을 확인하십시오"));
            if (r.status < 200 || r.status >= 300 || !r.body) {
                const QString text = q(r.text).left(100);
                return fail(QStringLiteral("반력 표를 읽지 못했습니다 (HTTP %1)").arg(r.status) + (text.isEmpty() ? QString() : QStringLiteral(" · ") + text));
            }
            const ReactionRead read = parseReaction(*r.body, run->cases);
            if (read.refused) return fail(QStringLiteral("젠이 거절했습니다. ") + q(read.message));
            if (!read.ok) return fail(QStringLiteral("반력 표 형식이 다릅니다. ") + q(read.message));
            run->rows += read.rows;
            // FZ is summed per node id across lots and cases. m_unit takes the unit of the latest
            // lot.
            for (const auto& [id, v] : read.fz) run->fz[id] += v;
            m_unit = read.unit;
            ++run->at;
            step(run);
        });
    }

    // Zero matched rows across every lot usually means no analysis results; the toast says so, and
    // the store is left unchanged.
    void finishReactions(int rows, const std::map<long long, double>& fz, const std::function<void(bool)>& done) {
        if (rows == 0) {
            toast(QStringLiteral("반력 표가 비어 있습니다. 젠에서 해석을 실행했는지 확인하십시오"), true);
            if (done) done(false);
            return;
        }
        Json pts = S().value("pts", Json::array());
        int missing = 0;
        // Each point's weight is the sum of FZ over its own id and its merged ids. For example, a
        // corner with DL 620 and SW 180 gets 800. A point with no rows gets null and is counted in
        // "missing".
        for (auto& p : pts) {
            // A node without a reaction row keeps none: the check stops on it.
            std::vector<long long> ids{p["id"].get<long long>()};
            for (const auto& m : p.value("merged", Json::array())) ids.push_back(m.get<long long>());
            bool any = false;
            double w = 0;
            for (long long id : ids)
                if (auto it = fz.find(id); it != fz.end()) any = true, w += it->second;
            p["w"] = any ? Json(w) : Json();
            missing += !any;
        }
        Json g = S().value("gen", Json::object());
        g["rows"] = rows;
        g["missing"] = missing;
        g["reactionUnit"] = m_unit;
        store("pts", pts);
        store("gen", g);
        toast(QStringLiteral("반력을 읽었습니다. 절점 %1 · 행 %2").arg(pts.size()).arg(rows), false);
        // Runs the calculation at once, so the result reflects the new weights without a separate
        // run.
        calc();
        if (done) done(true);
    }

    // Three cards in order: the model source with the read buttons, scope and case boxes; the
    // conditions; then resistance and countermeasures.
    void buildPanel() override {
        card(QStringLiteral("모델"));
        QLayout* into = cards().back()->layout();
        const Json g = S().value("gen", Json::object());
        const Json pts = S().value("pts", Json::array());
        auto* src = new QLabel(pts.empty() ? QStringLiteral("From Gen 으로 모델을 먼저 읽으십시오")
                                           : QStringLiteral("기초 저면 절점 %1 · 최하단 Z %2 m · 단위 %3")
                                                 .arg(pts.size())
                                                 .arg(q(fmt(g.value("lowestZ", 0.0), 3)))
                                                 .arg(q(g.value("unit", std::string("-")))));
        src->setObjectName("buoy-source");
        src->setWordWrap(true);
        setTone(src, Tone::Note);
        if (into) into->addWidget(src);
        auto* btns = new QWidget;
        auto* bh = new QHBoxLayout(btns);
        bh->setContentsMargins(0, 0, 0, 0);
        auto* fromGen = new QPushButton(QStringLiteral("From Gen"), btns);
        fromGen->setObjectName("buoy-readgen");
        // Button reads pass an empty done; only the toast reports the outcome.
        QObject::connect(fromGen, &QPushButton::clicked, fromGen, [this] { readGen({}); });
        auto* react = new QPushButton(QStringLiteral("반력 읽기"), btns);
        react->setObjectName("buoy-reactions");
        QObject::connect(react, &QPushButton::clicked, react, [this] { readReactions({}); });
        bh->addWidget(fromGen);
        bh->addWidget(react);
        if (into) into->addWidget(btns);
        segmentedRow("scope", QStringLiteral("절점 범위"));
        // The self-weight cases found in the model, ticked as chosen.
        const Json found = g.value("casesFound", Json::array());
        const Json chosen = S().value("cases", Json::array());
        for (const auto& c : found) {
            const std::string name = c.get<std::string>();
            auto* box = new QCheckBox(QStringLiteral("자중 ") + q(name));
            box->setObjectName(q("buoy-case-" + name));
            box->setChecked(std::find(chosen.begin(), chosen.end(), c) != chosen.end());
            // A toggle first removes the name, then appends it when ticked, so the list never
            // holds duplicates and its order follows the order of ticking.
            QObject::connect(box, &QCheckBox::toggled, box, [this, name](bool on) {
                Json list = Json::array();
                for (const auto& x : S().value("cases", Json::array()))
                    if (x != name) list.push_back(x);
                if (on) list.push_back(name);
                setValue("cases", list);
            });
            if (into) into->addWidget(box);
        }
        card(QStringLiteral("조건"));
        textRow("name", QStringLiteral("구조물"));
        segmentedRow("DfMode", QStringLiteral("저면 심도"), true);
        // The Df field appears only in "typed" mode; "auto" is the default, in which the depth
        // comes from the nodes.
        if (S().value("DfMode", std::string("auto")) == "typed") numberRow("Df", QStringLiteral("Df"), QStringLiteral("m"), {0.1, 0});
        numberRow("lvWater", QStringLiteral("설계 지하수위"), QStringLiteral("m"), {0.1, 0, {}, QStringLiteral("G.L 아래 깊이 · 개요판 지반")});
        pairs(numberRow("gw", QStringLiteral("γw"), QStringLiteral("kN/m³"), {0.01, 0}), numberRow("gc", QStringLiteral("γc"), QStringLiteral("kN/m³"), {0.5, 0}));
        segmentedRow("ovMode", QStringLiteral("외곽 내밀기"), true);
        // Same pattern as Df: the offset is typed only in "typed" mode.
        if (S().value("ovMode", std::string("auto")) == "typed") numberRow("ov", QStringLiteral("내밀기"), QStringLiteral("m"), {0.1, 0});
        card(QStringLiteral("저항 · 대책"));
        pairs(numberRow("matT", QStringLiteral("매트 두께"), QStringLiteral("m"), {0.1, 0}), numberRow("FS", QStringLiteral("목표 F.S"), QString(), {0.05, 0}));
        checkRow("matInModel", QStringLiteral("매트가 모델에 있음"));
        // A capacity of 0 means no anchor count is worked out (the result's "anchors" is then
        // null).
        numberRow("anchorCap", QStringLiteral("앵커 1본 허용 인장력"), QStringLiteral("kN"), {10, 0, {}, QStringLiteral("0 = 본수 산정 안 함")});
    }

    // Points and chosen cases are not panel fields, so their JSON dumps are added to the signature
    // and changes to them are seen.
    std::vector<std::string> extraSignature() const override { return {S().value("pts", Json::array()).dump(), S().value("cases", Json::array()).dump()}; }

    // The calculation runs on the flat record with an empty third argument and is kept in m_calc
    // for every view method below.
    kit::EngineAnswer compute(const Json& flat) override {
        m_calc = kit::calculate(buoyCalculation().run, flat, {});
        keepCalculation(m_calc);
        return kit::answerOf(m_calc);
    }

    QString previewHint() const override {
        return QStringLiteral("From Gen 으로 기초 저면 절점을 읽고 자중 케이스의 반력을 읽은 뒤 해석 (F5)을 실행하면 부력에 대한 안전율을 검토합니다.");
    }
    QString previewSvg() const override { return q(planSvg(kit::withoutUi(S()), Json())); }

    std::vector<kit::SummaryFigure> summary() const override {
        std::vector<kit::SummaryFigure> out;
        for (const auto& k : buoyKeyFigures(m_calc.result)) out.push_back({k.label, k.value, k.sub, k.fail});
        return out;
    }

    void drawResult() override {
        const Json& r = m_calc.result;
        // A result without "checks" draws nothing.
        if (!r.contains("checks")) return;
        outFigure(q(planSvg(kit::withoutUi(S()), r)), outCard(QStringLiteral("기초 저면")));
        outTable(summaryRows(r), outCard(QStringLiteral("부력과 저항")));
        outTable(counterRows(r), outCard(QStringLiteral("부족분 대책")));
        // A long node list shows its failing nodes only.
        const bool many = r["nodes"].size() > 60;
        outTable(nodeRows(r, many), outCard(many ? QStringLiteral("절점별 검토 (여유를 잃는 절점)") : QStringLiteral("절점별 검토")));
    }

    std::vector<kit::AppendixBlock> appendix() const override { return buoyAppendix(m_calc.result); }

    std::vector<NamedSvg> drawings() const override {
        return {{q(planSvg(kit::withoutUi(S()), m_calc.result)), QStringLiteral("기초 저면")}};
    }

private:
    // The message is recorded even when no window or Toast widget exists, so lastToast still
    // reports it.
    void toast(const QString& m, bool error) {
        m_lastToast = m;
        if (QWidget* w = root().window())
            if (auto* t = w->findChild<Toast*>()) t->show(m, error);
    }

    kit::Calculation m_calc;
    Json m_db;
    std::string m_unit;
    QString m_lastToast;
};

}  // namespace

ModuleRecord buoyRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("buoy");
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(buoyReport());
        // Each mount builds a fresh record for the module and calls start() before handing it
        // over.
        auto m = std::make_unique<BuoyModule>(root, buoyRecord());
        m->start();
        return m;
    };
    return r;
}

}  // namespace kesto::buoy
