/*
 * A column design module: a kit form whose state is kept under columncalc.state, backed by a model
 * read from the analysis program and by force tables fetched for the columns in scope. readGen
 * loads the model. calcWithForces fetches member forces only when the scope's signature has
 * changed and then runs the kit calculation. Its compute hook fills m_run and m_calc, which the
 * summary, result cards, drawings, tables and report all read. writeGen writes the new sections
 * and element section numbers through a confirmed write and records a Restore plan, which
 * undoWrite replays, elements first. Asynchronous callbacks do nothing once the input panel is
 * gone.
 */
#include "modules/column/app/columnmodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <memory>

#include "base/numfmt.h"
#include "core/appidentity.h"
#include "core/dialogs.h"
#include "core/state/stateservice.h"
#include "core/gen/genconn.h"
#include "core/gen/genforces.h"
#include "core/gen/genw.h"
#include "core/kit/screenkit.h"
#include "core/mgtdelivery/mgtdelivery.h"
#include "core/moduleroot.h"
#include "core/state/statedoc.h"
#include "core/theme.h"
#include "modules/column/figures/columnfigures.h"
#include "modules/column/report/columnreport.h"

namespace kesto::column {

namespace {

constexpr const char* kSettingsKey = "columncalc.state";
QString q(const std::string& s) { return QString::fromStdString(s); }
// Formats v with d decimals through the shared number formatter.
QString fq(double v, int d) { return q(fmt(v, d)); }

// These are the model records readGen requests. SECT, ELEM and STOR are read back by name
// elsewhere in this module.
const std::vector<std::string>& columnKeywords() {
    static const std::vector<std::string> k{"UNIT", "NODE", "ELEM", "SECT", "MATL", "STOR", "STLD", "LCOM-CONC", "LCOM-GEN", "PJCF"};
    return k;
}

// What one write replaced: the records before it, and the ids it created.
struct Restore {
    // For each keyword, the Json object maps an id to the record as it stood before the write.
    std::map<std::string, Json> before;               // keyword → id → record as it was
    std::map<std::string, std::vector<std::string>> created;  // keyword → ids that did not exist
    bool empty() const { return before.empty() && created.empty(); }
};

// Combines the generic kit form with the column screen interface. All model, force and run state
// is held in the members at the end of the class.
class ColumnModule : public kit::KitModule, public ColumnScreen {
public:
    ColumnModule(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, columnSchema(), QString::fromLatin1(kSettingsKey)) {}

    // ---------------------------------------------------------------- module api
    void setState(const Json& flat) override {
        // A state carrying a _model path reloads the model from that file. A read error keeps the
        // current model and only toasts. Forces, their signature and the run are dropped in every
        // case, so the next calculation cannot reuse results from before the state changed.
        if (flat.is_object() && flat.contains("_model") && flat["_model"].is_string()) {
            std::string err;
            ColumnModel m = readModelFile(flat["_model"].get<std::string>(), &err);
            if (!err.empty()) toast(q(err), true);
            else {
                m_model = std::move(m);
                // Bumping the generation changes extraSignature, so this model cannot match a
                // calculation made on the previous one.
                ++m_modelGen;
            }
        } else if (!m_model.loaded()) {
            toast(QStringLiteral("불러온 파일은 입력과 배근 지정만 담습니다. 젠 모델을 다시 읽으십시오"), false);
        }
        m_forces.reset();
        m_forceSig.clear();
        m_run.reset();
        KitModule::setState(flat);
    }

    void setCommon(const Json& common) override {
        // Only the project name: common keys never overwrite the module's inputs.
        Json c = Json::object();
        if (common.is_object() && common.contains("projName")) c["projName"] = common["projName"];
        KitModule::setCommon(c);
    }

    // Runs through calcWithForces with no callback, so F5 fetches forces when they are needed.
    void calc() override {
        calcWithForces({});
    }

    // ---------------------------------------------------------------- screen
    void setModel(ColumnModel m) override {
        m_model = std::move(m);
        ++m_modelGen;
        m_forces.reset();
        m_forceSig.clear();
        rebuildPanel();
    }
    const ColumnModel& model() const override { return m_model; }
    // Null until a compute has produced a run; callers test for it before reading results.
    const ColumnRun* run() const override { return m_run ? &*m_run : nullptr; }
    const kit::Calculation& calculation() const { return m_calc; }
    QString lastToast() const override { return m_lastToast; }

    // Without a link, the head of the route message is toasted and done(false) is called at once.
    // Otherwise the reply is checked for a blocked reading, unknown units and an empty model
    // before anything is replaced.
    void readGen(std::function<void(bool)> done) override {
        gen::GenConn& conn = gen::GENCONN();
        if (!conn.has()) {
            toast(conn.routeLine(std::nullopt).head, true);
            if (done) done(false);
            return;
        }
        QPointer<QWidget> alive(root().inputPanel());
        conn.link().readModel(conn.cfg(), columnKeywords(), [this, alive, done, &conn](gen::ModelReading r) {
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
            // The reading is kept so that writeGen can write against the same records and units.
            m_reading = r;
            ColumnModel m;
            m.db = r.db;
            m.select = r.select;
            m.source = "젠";
            // A chosen storey that no longer exists reverts to all storeys.
            const std::string story = S().value("story", std::string());
            if (!story.empty()) {
                bool found = false;
                for (const auto& s : members::stories(gen::member(m.db, "STOR"))) found = found || s.name == story;
                if (!found) store("story", "");
            }
            // setModel drops the forces and their signature and rebuilds the panel, so the panel
            // shows the new source line before done(true).
            setModel(std::move(m));
            toast(QStringLiteral("젠 모델을 읽었습니다. 절점 %1 · 요소 %2 · 층 %3")
                      .arg(r.entries("NODE").size())
                      .arg(r.entries("ELEM").size())
                      .arg(r.entries("STOR").size()),
                  false);
            if (done) done(true);
        });
    }

    // Without a model, the plain kit calculation runs, which leaves no run, and done(false)
    // follows.
    void calcWithForces(std::function<void(bool)> done) override {
        if (!m_model.loaded()) {
            KitModule::calc();
            if (done) done(false);
            return;
        }
        // The signature combines the ids of the columns in scope with the combination names. An
        // equal signature means the forces already held fit the scope.
        const Json S = normaliseState(getState());
        const members::ColumnList scope = scopeOf(S, m_model);
        members::Combos combos = members::combosOf(m_model.db);
        std::vector<long long> ids;
        for (const auto& c : scope.columns) ids.push_back(c.id);
        const std::string sig = members::forceSignature(ids, combos.names());
        gen::GenConn& conn = gen::GENCONN();
        // Forces kept in the state serve while no link is set up or the scope has not changed.
        if (m_forceSig == sig || scope.columns.empty() || combos.empty() || !conn.has() || !runChecks(S, m_model, scope).empty()) {
            // The warning is shown only when no forces are saved in the state to fall back on.
            if (combos.empty() && conn.has() && !S.contains("forces"))
                toast(QStringLiteral("활성 설계 조합이 없습니다. 젠 Results › Combinations 에서 콘크리트 설계 조합을 만드십시오"), true);
            KitModule::calc();
            if (done) done(m_run.has_value());
            return;
        }
        gen::ForceReadRequest req;
        req.ids = ids;
        req.names = combos.names();
        req.kind = combos.kind;
        req.use = members::Use::Column;
        QPointer<QWidget> alive(root().inputPanel());
        // The progress callback only records the text in m_lastToast.
        gen::readForces(root().inputPanel(), conn, req, [this](const QString& n) { m_lastToast = n; },
                        [this, alive, done, sig, combos](gen::ForceRead r) {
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
                            // m_forces and m_forceSig are set together, so the next calcWithForces
                            // with the same scope skips the fetch.
                            m_forces = std::move(f);
                            m_forceSig = sig;
                            // Kept with the inputs: a saved project reopens with the forces it was designed with.
                            store("forces", forcesJson(*m_forces));
                            KitModule::calc();
                            if (done) done(m_run.has_value());
                        });
    }

    // Empty without a run. Otherwise the state line is followed by the MGT body.
    std::string mgtText(bool mgtx) const override {
        if (!m_run) return {};
        const Json doc = state::buildDoc("column", record().version, getState(), StateService::nowUtc().toStdString(), app::kVersion);
        return state::stateLine(doc) + "\n" + column::mgtText(m_run->groups, m_run->results, m_model.db, {mgtx});
    }

    void writeGen(QWidget* anchor, std::function<void(bool)> done) override {
        gen::GenConn& conn = gen::GENCONN();
        if (!conn.has()) {
            toast(QStringLiteral("젠 연결이 없습니다. 홈에서 연결을 설정하십시오"), true);
            if (done) done(false);
            return;
        }
        if (!m_run || m_run->groups.empty()) {
            toast(QStringLiteral("설계된 기둥이 없습니다"), true);
            if (done) done(false);
            return;
        }
        // The plan is built from the current model before writing. Each id already present in SECT
        // or ELEM has its old record saved, and each new id is listed as created, so undoWrite can
        // restore or delete it.
        const GenWrites w = genWrites(m_run->groups, m_run->results, m_model.db);
        Restore plan;
        for (const auto& [kw, entries] : {std::pair<std::string, const Json*>{"SECT", &w.sect}, {"ELEM", &w.elem}}) {
            const Json& have = gen::member(m_model.db, kw.c_str());
            for (auto it = entries->begin(); it != entries->end(); ++it) {
                if (have.is_object() && have.contains(it.key())) plan.before[kw][it.key()] = have[it.key()];
                else plan.created[kw].push_back(it.key());
            }
        }
        QStringList names;
        // Up to six section names are listed and the rest are counted, so eight names give six
        // names followed by " 외 2개".
        for (std::size_t i = 0; i < w.names.size() && i < 6; ++i) names << q(w.names[i]);
        QString sects = w.names.empty() ? QStringLiteral("없음") : QStringLiteral("%1개 · ").arg(w.names.size()) + names.join(QStringLiteral(" · "));
        if (w.names.size() > 6) sects += QStringLiteral(" 외 %1개").arg(w.names.size() - 6);
        gen::WriteOptions o;
        o.anchor = anchor;
        o.title = QStringLiteral("젠에 쓸 내용");
        o.okText = QStringLiteral("젠에 쓰기");
        o.rows = {{QStringLiteral("새 단면"), sects},
                  {QStringLiteral("기둥 요소"), QStringLiteral("%1개 · 단면 번호가 지금과 다른 것 %2개").arg(w.elem.size()).arg(w.changedElems)},
                  {QStringLiteral("배근"), QStringLiteral("MGT 붙여넣기로 넣음. (이 단추는 배근을 쓰지 않음)")}};
        o.toast = [this](const QString& m, bool e) { toast(m, e); };
        o.log = [this](const QString& l) { m_log << l; };
        m_log.clear();
        // The module's reading: a model read from a file has none, so the units come from its records.
        if (m_reading.db.empty()) {
            m_reading.db = m_model.db;
            m_reading.units = gen::unitsOf(gen::member(m_model.db, "UNIT"));
        }
        std::vector<gen::WriteItem> items{{"SECT", w.sect}, {"ELEM", w.elem}};
        // Without new sections only ELEM is written; items[0] is always SECT here.
        if (w.sect.empty()) items.erase(items.begin());
        QPointer<QWidget> alive(root().inputPanel());
        gen::GENW().confirmedWrite(root().inputPanel(), conn, &m_reading, std::move(items), std::move(o),
                                   [this, alive, done, plan](gen::WriteReport rep) {
                                       if (!alive) return;
                                       using O = gen::WriteReport::Outcome;
                                       // A refused or cancelled write leaves the model and m_undo
                                       // untouched.
                                       if (rep.outcome == O::Refused || rep.outcome == O::Cancelled) {
                                           if (done) done(false);
                                           return;
                                       }
                                       // For both full and partial writes, SECT and ELEM are
                                       // copied from m_reading, which confirmedWrite was given by
                                       // pointer.
                                       m_model.db["SECT"] = m_reading.db.value("SECT", Json::object());
                                       m_model.db["ELEM"] = m_reading.db.value("ELEM", Json::object());
                                       if (rep.outcome == O::Written) {
                                           m_undo = plan;
                                           m_log << QStringLiteral("③ 배근 (위 「클립보드 복사」 → Gen Ctrl+F12 에 붙여넣고 Run)");
                                           toast(QStringLiteral("젠에 썼습니다. (단면·요소). 배근은 MGT 붙여넣기"), false);
                                           if (done) done(true);
                                           return;
                                       }
                                       // Half way: what was written is put back as it was.
                                       toast(QStringLiteral("젠 쓰기에 실패한 항목이 있습니다. 기록을 확인하십시오"), true);
                                       // On a partial write the plan is stored and undone at once.
                                       // done(false) is reported whatever the undo's own result.
                                       m_undo = plan;
                                       undoWrite([done](bool) {
                                           if (done) done(false);
                                       });
                                   });
    }

    // Does nothing without a stored plan or a link. The plan is moved out first, so a second call
    // finds m_undo empty.
    void undoWrite(std::function<void(bool)> done) override {
        gen::GenConn& conn = gen::GENCONN();
        if (m_undo.empty() || !conn.has()) {
            if (done) done(false);
            return;
        }
        auto plan = std::make_shared<Restore>(std::move(m_undo));
        m_undo = {};
        // Elements first (back on their old sections), then the sections.
        auto steps = std::make_shared<std::vector<std::function<void(std::function<void(bool)>)>>>();
        gen::GenLink* link = &conn.link();
        const gen::Cfg cfg = conn.cfg();
        // ELEM comes first, so elements point back to their old sections before any created
        // section is deleted. Within each keyword, the saved records are assigned back in one
        // POST, then each created id is deleted on its own.
        for (const char* kw : {"ELEM", "SECT"}) {
            if (plan->before.count(kw) && !plan->before[kw].empty())
                steps->push_back([link, cfg, plan, kw](std::function<void(bool)> next) {
                    link->send(cfg, "POST", std::string("/db/") + kw, Json{{"Assign", plan->before[kw]}},
                              [next](gen::CallResult r) { next(r.ok); });
                });
            for (const std::string& id : plan->created[kw])
                steps->push_back([link, cfg, kw, id](std::function<void(bool)> next) {
                    link->send(cfg, "DELETE", std::string("/db/") + kw + "/" + id, std::nullopt, [next](gen::CallResult r) { next(r.ok); });
                });
        }
        // The steps run one after another. Each completion calls step again, and a failed step
        // does not stop the chain; it only clears ok.
        auto ok = std::make_shared<bool>(true);
        auto i = std::make_shared<std::size_t>(0);
        // step holds a shared pointer to itself, so the chain stays alive across the asynchronous
        // replies.
        auto step = std::make_shared<std::function<void()>>();
        QPointer<QWidget> alive(root().inputPanel());
        *step = [this, alive, steps, ok, i, step, plan, done, link, cfg] {
            if (!alive) return;
            if (*i >= steps->size()) {
                // After the last step, SECT and ELEM are read back, so the model and the reading
                // match the program whatever succeeded.
                link->readModel(cfg, {"SECT", "ELEM"}, [this, alive, ok, done](gen::ModelReading back) {
                    if (!alive) return;
                    m_model.db["SECT"] = back.entries("SECT");
                    m_model.db["ELEM"] = back.entries("ELEM");
                    m_reading.db["SECT"] = m_model.db["SECT"];
                    m_reading.db["ELEM"] = m_model.db["ELEM"];
                    toast(*ok ? QStringLiteral("젠 쓰기를 되돌렸습니다") : QStringLiteral("되돌리지 못한 항목이 있습니다. 젠을 확인하십시오"), !*ok);
                    if (done) done(*ok);
                });
                return;
            }
            (*steps)[(*i)++]([ok, step](bool good) {
                *ok = *ok && good;
                (*step)();
            });
        };
        (*step)();
    }

protected:
    // Adds the force signature and the model generation to the kit's signature, so a new model or
    // a new force table makes it differ.
    std::vector<std::string> extraSignature() const override { return {m_forceSig, std::to_string(m_modelGen)}; }

    kit::EngineAnswer compute(const Json& S) override {
        // Forces are passed only when held. Otherwise calculateColumns gets null.
        ColumnOutcome o = calculateColumns(S, m_model, m_forces ? &*m_forces : nullptr);
        m_calc = o.calc;
        m_run = std::move(o.run);
        keepCalculation(o.calc);
        return kit::answerOf(o.calc);
    }

    // Rebuilt by setModel. The φ rows appear only when phiMode was "user" at the time of building.
    void buildPanel() override {
        card(QStringLiteral("모델"));
        const auto st = members::stories(gen::member(m_model.db, "STOR"));
        noteRow("column-source", m_model.loaded() ? QStringLiteral("모델: %1 · 요소 %2 · 층 %3")
                                                        .arg(q(m_model.source))
                                                        .arg(gen::member(m_model.db, "ELEM").size())
                                                        .arg(st.size())
                                                  : QStringLiteral("모델 없음 · From Gen 으로 젠 모델을 읽으십시오"));
        buttonRow({{QStringLiteral("From Gen"), "column-readgen", [this] { readGen({}); }},
                   {QStringLiteral("젠 선택 읽기"), "column-readsel", [this] { readSelection(); }}});
        textRow("story", QStringLiteral("층"), QStringLiteral("비우면 전 층"));
        segmentedRow("target", QStringLiteral("범위"));

        card(QStringLiteral("재료"));
        pairs(choiceRow("fck", QStringLiteral("fck")), choiceRow("fy", QStringLiteral("fy")));
        numberRow("cover", QStringLiteral("피복"), QStringLiteral("mm"), {5, 20, 200});

        card(QStringLiteral("배근"));
        choiceRow("tie", QStringLiteral("띠철근"));
        pairs(choiceRow("diaMin", QStringLiteral("주근 최소")), choiceRow("diaMax", QStringLiteral("주근 최대")));
        numberRow("rhoMax", QStringLiteral("최대 철근비"), QStringLiteral("%"), {0.5, 1, 8});

        card(QStringLiteral("설계"));
        checkRow("slender", QStringLiteral("장주 모멘트 확대 · 최소 모멘트"));
        pairs(numberRow("k", QStringLiteral("k"), {}, {0.05, 0.5, 2}), numberRow("bdns", QStringLiteral("βdns"), {}, {0.1, 0, 1}));
        numberRow("ratioMax", QStringLiteral("허용 검토비"), {}, {0.05, 0.5, 1.5});
        segmentedRow("phiMode", QStringLiteral("φ"), true);
        if (S().value("phiMode", std::string("new")) == "user")
            pairs(numberRow("phiC", QStringLiteral("φ 압축"), {}, {0.05, 0.5, 1}), numberRow("phiT", QStringLiteral("φ 인장"), {}, {0.05, 0.5, 1}));
        numberRow("stdCap", QStringLiteral("타입 수 제한"), QStringLiteral("0 = 제한 없음"), {1, 0, 100000});
    }

    QString previewHint() const override {
        return m_model.loaded() ? QStringLiteral("해석 (F5)을 실행하면 부재력 표를 읽어 범위의 기둥을 모두 설계합니다.")
                                : QStringLiteral("From Gen 으로 젠 모델을 읽은 뒤 해석 (F5)을 실행하십시오.");
    }

    // Empty without a run. The maximum ratio comes from the worst check of the column at maxAt and
    // shows ∞ when it is not finite.
    std::vector<kit::SummaryFigure> summary() const override {
        if (!m_run) return {};
        const ColumnRun& r = *m_run;
        QString maxText = QStringLiteral("-"), maxSub;
        if (r.maxAt >= 0) {
            const ColumnResult& m = r.results[static_cast<std::size_t>(r.maxAt)];
            const double v = m.design->worst->chk.ratio;
            maxText = std::isfinite(v) ? fq(v, 3) : QStringLiteral("∞");
            maxSub = q(m.name) + QStringLiteral(" · 요소 %1").arg(m.col.id);
        }
        QString types = QString::number(r.groups.size());
        // With a type limit row chosen, the count reads "base → now", for example "12 → 8".
        if (r.stdRow >= 0) types = QString::number(r.baseTypes) + QStringLiteral(" → ") + types;
        QString weight = fq(r.weight / 1000.0, 1) + QStringLiteral(" t");
        // The weight change is relative to the unlimited design. A base of 10000 and a weight of
        // 10500 give "+5.0 %".
        if (r.stdRow >= 0 && r.baseWeight > 0) weight += QStringLiteral(" · +") + fq((r.weight - r.baseWeight) / r.baseWeight * 100, 1) + QStringLiteral(" %");
        return {{QStringLiteral("기둥"), QString::number(r.results.size()), QStringLiteral("설계 %1 · 부재력 없음 %2").arg(r.designed).arg(r.noforce)},
                {QStringLiteral("미달"), QString::number(r.ng), {}, r.ng > 0},
                {QStringLiteral("최대 검토비"), maxText, maxSub, r.ng > 0},
                {QStringLiteral("조합"), QString::number(r.combos.list.size()), r.combos.general() ? QStringLiteral("일반") : QStringLiteral("콘크리트 설계")},
                {QStringLiteral("기둥 종류"), types, weight}};
    }

    void drawResult() override {
        if (!m_run) return;
        const Json& res = m_calc.result;
        QVBoxLayout* plan = outCard(QStringLiteral("기둥 배치"));
        for (const auto& st : planStoreys(*m_run)) outFigure(q(planSvg(planColumns(*m_run, st), st)), plan);
        QVBoxLayout* sch = outCard(QStringLiteral("기둥 일람"));
        outTable(scheduleRows(res), sch);
        QVBoxLayout* per = outCard(QStringLiteral("기둥별 결과"));
        outTable(resultRows(res, false), per);
        // The governing factor of each column is counted. std::map lists the factors sorted by
        // name.
        std::map<std::string, int> factors;
        bool minRho = false;
        for (const auto& c : m_run->results) {
            const std::string g = governing(c);
            if (g.empty()) continue;
            ++factors[g];
            minRho = minRho || g == "최소철근비";
        }
        QStringList fl;
        for (const auto& [k, n] : factors) fl << q(k) + QStringLiteral(" %1").arg(n);
        outText(QStringLiteral("지배요인: ") + fl.join(QStringLiteral(" · ")) +
                    (minRho ? QStringLiteral(" · 최소철근비 지배는 단면이 힘에 비해 큰 기둥입니다") : QString()),
                per);
        QVBoxLayout* types = outCard(QStringLiteral("타입 수"));
        // Fewer than two plan rows leaves nothing to choose between, so no buttons are made.
        if (!m_run->plan || m_run->plan->rows.size() < 2) {
            outText(QStringLiteral("같은 층·같은 치수에서 배근이 갈리는 기둥이 없어 통일할 것이 없습니다"), types);
        } else {
            outTable(typeRows(res), types);
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            for (auto it = m_run->plan->rows.rbegin(); it != m_run->plan->rows.rend(); ++it) {
                // The base row stores a cap of 0, meaning no limit, and every other row stores its
                // type count. The click then recalculates with that cap.
                const int cap = it->base ? 0 : it->types;
                auto* b = new QPushButton(QString::number(it->types) + (it->recommended ? QStringLiteral(" 추천") : QString()), row);
                b->setObjectName(QStringLiteral("column-cap-%1").arg(it->types));
                QObject::connect(b, &QPushButton::clicked, b, [this, cap] {
                    store("stdCap", cap);
                    KitModule::calc();
                });
                h->addWidget(b);
            }
            h->addStretch(1);
            types->addWidget(row);
            outText(QStringLiteral("통일 배근은 묶인 기둥 전부를 그 배근으로 다시 검토한 값입니다. 중량은 주근만 센 개산값이고 띠철근·이음·정착은 빼고 요소 길이로 셉니다. "
                                   "추천은 타입을 하나 더 늘려도 주근이 1 % 미만밖에 줄지 않는 자리입니다."),
                    types);
        }
        // Per column: the basis with its P-M curves, drawn when opened.
        auto fillDetail = [this](QVBoxLayout* into) {
            if (!m_run) return;
            const Options opt = optionsOf(normaliseState(getState()));
            int shown = 0;
            for (const auto& c : m_run->results) {
                if (!c.designed()) continue;
                // The counter is raised before the test, so exactly 60 designed columns are drawn
                // and the 61st produces the notice.
                if (++shown > 60) {
                    outText(QStringLiteral("… 처음 60개 기둥만 보입니다. 나머지는 계산서 부록에 있습니다."), into);
                    break;
                }
                const DesignResult& d = *c.design;
                outText(QStringLiteral("<b>요소 %1 · %2</b> — %3 · %4 · 검토비 %5 (%6)")
                            .arg(c.col.id)
                            .arg(q(c.name), q(layText(*d.lay)), q(d.ties ? tieText(*d.ties) : ""),
                                 d.worst && std::isfinite(d.worst->chk.ratio) ? fq(d.worst->chk.ratio, 3) : QStringLiteral("∞"),
                                 d.worst ? q(d.worst->lc.name + " " + d.worst->lc.end) : QString()),
                        into);
                outFigure(q(pmSvg(c, opt)), into);
            }
        };
        section("detail", QStringLiteral("산출 근거"), false, fillDetail, fillDetail);
    }

    std::vector<NamedSvg> drawings() const override {
        if (!m_run) return {};
        std::vector<NamedSvg> out;
        for (const auto& st : planStoreys(*m_run)) out.push_back({q(planSvg(planColumns(*m_run, st), st)), q(st) + QStringLiteral(" 기둥 배치")});
        return out;
    }

    std::vector<kit::AppendixBlock> appendix() const override { return columnAppendix(getState(), m_calc); }
    kit::ReportTitle reportTitle() const override { return columnReportTitle(getState(), m_calc); }
    std::vector<kit::KeyFigure> keyFigures() const override { return columnKeyFigures(getState(), m_calc); }
    std::vector<std::vector<ReportKit::Block>> reportPages(ReportKit& kit) override { return columnReportPages(kit, getState(), m_calc); }

public:
    // The MGT box with "젠에 쓰기" under the standard buttons.
    void openMgt() {
        // Needs a run with at least one group before opening. The write and undo buttons are then
        // added under the delivery dialog's own buttons.
        if (!m_run) {
            toast(QStringLiteral("해석(F5)을 먼저 실행하세요"), true);
            return;
        }
        if (m_run->groups.empty()) {
            toast(QStringLiteral("설계된 기둥이 없습니다"), true);
            return;
        }
        mgt::Delivery d;
        d.title = QStringLiteral("MGT 생성 (MIDAS Gen)");
        d.mgt = mgtText(false);
        d.mgtx = mgtText(true);
        d.projectName = projName();
        d.moduleWord = QStringLiteral("column");
        int cols = 0;
        for (const auto& g : m_run->groups) cols += static_cast<int>(g.members.size());
        d.note = QStringLiteral("파일 내용: 새 단면(기둥 이름) + 기둥 요소 단면 교체 + 기둥 배근. 단면 %1 · 요소 %2").arg(m_run->groups.size()).arg(cols);
        d.toast = [this](const QString& m, bool e) { toast(m, e); };
        QWidget* body = mgt::openDelivery(root().dialogs(), d);
        if (!body || !body->layout()) return;
        auto* write = new QPushButton(QStringLiteral("젠에 쓰기"), body);
        write->setObjectName("column-writegen");
        auto* undo = new QPushButton(QStringLiteral("되돌리기"), body);
        undo->setObjectName("column-undo");
        // Enabled only while a plan from an earlier write is held.
        undo->setEnabled(!m_undo.empty());
        auto* log = new QPlainTextEdit(body);
        log->setReadOnly(true);
        log->setMaximumHeight(120);
        body->layout()->addWidget(new QLabel(QStringLiteral("② 젠에 쓰기: 새 단면(SECT)과 기둥 요소의 단면 번호(ELEM)를 API 로 바로 씀. 배근(*REBAR-COLUMN)은 ①로 붙여넣음."), body));
        body->layout()->addWidget(write);
        body->layout()->addWidget(undo);
        body->layout()->addWidget(log);
        QPointer<QPlainTextEdit> lg(log);
        QPointer<QPushButton> un(undo);
        QObject::connect(write, &QPushButton::clicked, write, [this, write, lg, un] {
            // When the write ends, the log is shown and the undo button follows whether a plan is
            // now held. QPointer guards both widgets in case the dialog has closed.
            writeGen(write, [this, lg, un](bool) {
                if (lg) lg->setPlainText(m_log.join('\n'));
                if (un) un->setEnabled(!m_undo.empty());
            });
        });
        QObject::connect(undo, &QPushButton::clicked, undo, [this, un] {
            undoWrite([un](bool) {
                // Disabled after any attempt, because undoWrite empties m_undo whenever a link is
                // set up.
                if (un) un->setEnabled(false);
            });
        });
    }

private:
    // Needs a loaded model. The reply may wrap the selection under SELECT, and the selection
    // replaces the model's. The scope target is then set to "sel".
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

    // The message is recorded even when no window or toast widget exists, so lastToast reports it.
    void toast(const QString& m, bool error) {
        m_lastToast = m;
        if (QWidget* w = root().window())
            if (auto* t = w->findChild<Toast*>()) t->show(m, error);
    }

    ColumnModel m_model;
    gen::ModelReading m_reading;
    std::optional<ForceSet> m_forces;
    std::string m_forceSig;
    std::optional<ColumnRun> m_run;
    kit::Calculation m_calc;
    int m_modelGen = 0;
    QString m_lastToast;
    QStringList m_log;
    Restore m_undo;
};

// The module api with the MGT member.
class ColumnApi : public ColumnModule, public MgtSource, public TableSource {
public:
    using ColumnModule::ColumnModule;
    void mgt() override { openMgt(); }
    // Empty without a run. The widgets are members, so the pointers returned stay valid after this
    // call.
    std::vector<NamedTable> tables() override {
        if (!run()) return {};
        const Json& res = calculation().result;
        fill(m_schedule, scheduleRows(res));
        fill(m_results, resultRows(res, true));
        return {{QStringLiteral("기둥 일람"), m_schedule.get()}, {QStringLiteral("기둥별 결과"), m_results.get()}};
    }

private:
    // A widget filled by hand, its header row as the horizontal header (the export reads it so).
    static void fill(std::unique_ptr<QTableWidget>& t, const std::vector<QStringList>& rows) {
        // The first row becomes the horizontal header and the rest become the body, so the row
        // count is rows.size() - 1. The widget is created once and refilled on each call.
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

ModuleRecord columnRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("column");
    r.summaryRe = "설계 조건|기둥 일람";
    // Mounting registers the column report, builds the module with a fresh record and starts it.
    // columnRecord is called here only when mounting, not while the record is built.
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(columnReport());
        auto m = std::make_unique<ColumnApi>(root, columnRecord());
        m->start();
        return m;
    };
    return r;
}

}  // namespace kesto::column
