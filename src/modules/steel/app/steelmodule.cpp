/*
 * Provides the Qt screen module for steel member design on a model read from Gen. SteelModule
 * holds the model, the Gen reading, member forces tied to a signature, and the last run. readGen,
 * or a batch record naming a model, sets the model. calcWithForces reads forces over the link when
 * the scope or the combinations have changed, then runs the kit calculation. The compute hook
 * produces the run and the result that the panel, tables, report and MGT dialog all read. writeGen
 * posts changed sections and elements back to Gen and keeps one Restore for undoGen. steelRecord
 * registers the report and mounts the module.
 */
#include "modules/steel/app/steelmodule.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "base/numfmt.h"
#include "core/appidentity.h"
#include "core/dialogs.h"
#include "core/export/tablewidget.h"
#include "core/files.h"
#include "core/gen/genforces.h"
#include "core/gen/genw.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/state/statedoc.h"
#include "core/theme.h"
#include "modules/steel/app/steelgen.h"
#include "modules/steel/figures/steelfigures.h"
#include "modules/steel/report/steelreport.h"

namespace kesto::steel {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u(const QString& s) { return s.toStdString(); }

constexpr int kScreenRows = 200;  // rows of "부재별 결과" drawn on screen; the exported table has all

// Keeps only ASCII letters, digits, '_' and '-'. For example, "A동 Tower-1" becomes "ATower-1"; a
// name left with nothing becomes "KESTO".
std::string fileStem(const QString& proj) {
    std::string out;
    for (char c : u(proj))
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) out.push_back(c);
        else if (c == '_' || c == '-') out.push_back(c);
    return out.empty() ? "KESTO" : out;
}

class SteelModule : public kit::KitModule, public SteelScreen, public TableSource, public MgtSource {
public:
    SteelModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, steelSchema(), QString::fromLatin1(kSettingsKey)) {}

    // ---------------------------------------------------------------- module api

    void setState(const Json& flat) override {
        // The old run is cleared before the new inputs are set, so no run from earlier inputs
        // stays attached to them.
        m_run.reset();
        KitModule::setState(kit::withoutUi(loadSteelState(flat)));
        // A batch run names the model file beside the state file.
        if (flat.contains("_model") && flat["_model"].is_string()) {
            std::string error;
            SteelModel m = modelOfRecord(flat, &error);
            if (!error.empty()) toast(q(error), true);
            else setModel(std::move(m));
        } else if (!m_model.loaded()) {
            toast(QStringLiteral("불러온 파일은 입력만 담습니다. 젠 모델을 다시 읽으십시오"), false);
        }
    }

    void calc() override { calcWithForces({}); }

    // Both the kit's own result and a held SteelRun are needed.
    bool hasResult() const override { return KitModule::hasResult() && m_run.has_value(); }

    // The kit's check comes first; if it passes while no run is held, the report is refused with a
    // prompt to run the analysis.
    ReportCheck canReport() const override {
        ReportCheck c = KitModule::canReport();
        if (c.ok && !m_run) return {false, QStringLiteral("해석(F5)을 먼저 실행하세요")};
        return c;
    }

    void renderReport(ReportKit& kit) override {
        KitModule::renderReport(kit);
        kit.setTail(kit.disclaimer(), QStringLiteral("KESTO Steel Member Design %1").arg(q(record().version)));
    }

    // The two widgets are created once, on the first call with a run, and refilled from the latest
    // result on every call. They are owned by the module through unique_ptr, and the raw pointers
    // handed out stay valid while the module lives.
    std::vector<NamedTable> tables() override {
        if (!m_run) return {};
        if (!m_tSwap) {
            m_tSwap = std::make_unique<QTableWidget>();
            m_tMembers = std::make_unique<QTableWidget>();
        }
        xport::fillTable(m_tSwap.get(), swapTable(m_calc.result, false));
        xport::fillTable(m_tMembers.get(), memberTable(m_calc.result, false));
        return {{QStringLiteral("단면 교체"), m_tSwap.get()}, {QStringLiteral("부재별 검토 결과"), m_tMembers.get()}};
    }

    void mgt() override { openMgt(); }

    // ---------------------------------------------------------------- SteelScreen

    void setModel(SteelModel m) override {
        // A new model invalidates everything derived from the old one. The reading is rebuilt from
        // the model's db with units from its UNIT record. Forces, force signature, force error,
        // run and undo are cleared, and m_fromGen goes false so no forces are read over the link
        // until readGen sets it again.
        m_model = std::move(m);
        m_reading = gen::ModelReading();
        m_reading.db = m_model.db;
        m_reading.units = gen::unitsOf(gen::member(m_model.db, "UNIT"));
        m_forceSig.clear();
        m_forces.reset();
        m_forceError.clear();
        m_fromGen = false;
        m_run.reset();
        m_undo.reset();
        rebuildPanel();
        redraw();
    }
    const SteelModel& model() const override { return m_model; }
    const SteelRun* steelRun() const override { return m_run ? &*m_run : nullptr; }

    // alive guards against the root widget being destroyed before the reply arrives; in that case
    // done is never called.
    void readGen(std::function<void(bool)> done) override {
        m_status = QStringLiteral("읽는 중");
        rebuildPanel();
        QPointer<QWidget> alive(&root());
        readSteelModel(gen::GENCONN(), [this, alive, done](SteelGenReading r) {
            if (!alive) return;
            if (!r.ok) {
                m_status = r.message;
                toast(r.message, true);
                rebuildPanel();
                if (done) done(false);
                return;
            }
            SteelModel m;
            m.db = r.reading.db;
            m.select = r.reading.select;
            m.source = "젠";
            setModel(std::move(m));
            // This has to follow setModel, which replaces m_reading and clears m_fromGen; the full
            // Gen reading and the from-Gen flag are restored here.
            m_reading = r.reading;
            m_fromGen = true;
            const gen::Stamp st = gen::modelStamp(r.reading);
            m_status = QStringLiteral("읽음 · 절점 %1 · 요소 %2 · 단면 %3 · 층 %4 · %5%6")
                           .arg(st.nodes).arg(st.elems).arg(st.sections).arg(st.stories).arg(q(st.unit),
                                st.project.empty() ? QString() : QStringLiteral(" · ") + q(st.project));
            rebuildPanel();
            if (done) done(true);
        });
    }

    // Needs a loaded model and a connection. The reply's "SELECT" object, when there is one, or
    // otherwise the whole body becomes the selection, and the target field is switched to "sel".
    void readSelection(std::function<void(bool)> done) override {
        if (!m_model.loaded()) {
            toast(QStringLiteral("From Gen 으로 모델을 먼저 읽으십시오"), true);
            if (done) done(false);
            return;
        }
        gen::GenConn& conn = gen::GENCONN();
        if (!conn.has()) {
            toast(conn.routeLine(gen::Kind::Auth).head, true);
            if (done) done(false);
            return;
        }
        QPointer<QWidget> alive(&root());
        conn.link().fetchPath(conn.cfg(), "/view/select", [this, alive, done](gen::CallResult r) {
            if (!alive) return;
            if (r.kind != gen::Kind::Data || !r.body) {
                toast(QStringLiteral("선택을 읽지 못했습니다. 젠 연결을 확인하십시오"), true);
                if (done) done(false);
                return;
            }
            const Json& b = *r.body;
            m_model.select = b.contains("SELECT") && b["SELECT"].is_object() ? b["SELECT"] : b;
            KitModule::setValue("target", "sel");
            rebuildPanel();
            if (done) done(true);
        });
    }

    void calcWithForces(std::function<void(bool)> done) override {
        // Forces are read only for a Gen model with a known length unit, and only when the
        // signature of scope elements and combination names differs from the last one read. With
        // an empty scope, no combinations or an unchanged signature, the calculation runs at once
        // on the forces already held.
        if (m_reading_forces) return;  // a second request while the table is read is ignored
        // Forces over the Gen link only for a model read from Gen whose force signature changed.
        if (m_fromGen && m_model.loaded() && lenScale(m_model.db)) {
            const Json S = getState();
            const Scope sc = scopeOf(S, m_model);
            const Combos combos = combosOf(m_model.db);
            const std::string sig = forceSignature(sc.elems, combos.names);
            if (!sc.elems.empty() && !combos.names.empty() && sig != m_forceSig) {
                // The flag is set before the asynchronous read and cleared first thing in the
                // callback, on both the failure and the success path.
                m_reading_forces = true;
                gen::ForceReadRequest req;
                req.ids = sc.elems;
                req.names = combos.names;
                // A combination source of "GEN" picks the Gen case kind; any other source picks
                // the steel kind.
                req.kind = combos.source == "GEN" ? members::CaseKind::Gen : members::CaseKind::Steel;
                req.use = members::Use::Steel;
                gen::readForces(
                    &root(), gen::GENCONN(), req, [this](const QString& notice) { toast(notice, false); },
                    [this, sig, done](gen::ForceRead f) {
                        m_reading_forces = false;
                        ForceParse p;
                        if (f.ok) p = forcesOf(f.table);
                        // On a failed read or parse, forces and signature are cleared so the next
                        // calculation retries. The calculation still runs, so compute can put the
                        // force error at the top of the blocking lines.
                        if (!f.ok || !p.ok) {
                            m_forceError = f.ok ? q(p.error) : f.message;
                            m_forces.reset();
                            m_forceSig.clear();
                            toast(m_forceError, true);
                            finishCalc();
                            if (done) done(false);
                            return;
                        }
                        m_forceError.clear();
                        Forces fs;
                        fs.ok = true;
                        fs.rows = p.rows;
                        fs.map = std::move(p.forces);
                        m_forces = std::move(fs);
                        m_forceSig = sig;
                        finishCalc();
                        // done reports true only when the kit status after the calculation is Ok.
                        if (done) done(R().status == kit::Status::Ok);
                    });
                return;
            }
        }
        finishCalc();
        if (done) done(R().status == kit::Status::Ok);
    }

    // Needs a run with at least one changed member. The MGT text is built once here and reused by
    // the copy button. m_log and the two button pointers are held as QPointers, so later writes
    // and undos update these widgets and see null once the dialog is gone. The undo button shows
    // only while an undo is held.
    QWidget* openMgt() override {
        if (!m_run) {
            toast(QStringLiteral("해석(F5)을 먼저 실행하세요"), true);
            return nullptr;
        }
        const int changed = changedMemberCount(m_run->results);
        if (!changed) {
            toast(QStringLiteral("바뀐 단면이 없습니다"), true);
            return nullptr;
        }
        auto* body = new QWidget;
        body->setObjectName("steel-mgt");
        auto* v = new QVBoxLayout(body);
        const QString text = q(mgtText(false));
        auto* edit = new QPlainTextEdit(text, body);
        edit->setObjectName("steel-mgt-text");
        edit->setReadOnly(true);
        edit->setMinimumHeight(220);
        v->addWidget(edit, 1);
        auto* line = new QLabel(QStringLiteral("파일 내용: 새 단면 + 부재 요소 단면 교체. 새 단면 %1 · 교체 부재 %2 · 가새와 잠금 부재는 들어 있지 않음")
                                    .arg(newSectionCount(m_run->results))
                                    .arg(changed),
                                body);
        line->setWordWrap(true);
        v->addWidget(line);
        auto* row = new QHBoxLayout;
        auto button = [&](const QString& t, const char* name) {
            auto* b = new QPushButton(t, body);
            b->setObjectName(name);
            row->addWidget(b);
            return b;
        };
        QPushButton* copy = button(QStringLiteral("클립보드 복사"), "steel-mgt-copy");
        QPushButton* save = button(QStringLiteral("MGT 저장"), "steel-mgt-save");
        QPushButton* saveX = button(QStringLiteral("MGTX 저장"), "steel-mgtx-save");
        QPushButton* write = button(QStringLiteral("젠에 쓰기"), "steel-gen-write");
        QPushButton* undo = button(QStringLiteral("되돌리기"), "steel-gen-undo");
        undo->setVisible(canUndo());
        v->addLayout(row);
        auto* guide = new QLabel(QStringLiteral("1. MGT: 젠의 MGT Command Shell 에 붙여 넣고 실행합니다.\n"
                                                "2. 젠에 쓰기: SECT 와 ELEM 을 API 로 씁니다 (되돌리기 한 번 가능).\n"
                                                "3. 젠에서 해석을 다시 실행한 뒤 이 모듈을 다시 돌려 검토비를 확인합니다."),
                                 body);
        setTone(guide, Tone::Note);
        v->addWidget(guide);
        m_log = new QPlainTextEdit(body);
        m_log->setObjectName("steel-log");
        m_log->setReadOnly(true);
        m_log->setMaximumHeight(140);
        m_log->setPlainText(m_logLines.join(QStringLiteral("\n")));
        v->addWidget(m_log);
        m_writeButton = write;
        m_undoButton = undo;
        QObject::connect(copy, &QPushButton::clicked, body, [this, text] {
            QApplication::clipboard()->setText(text);
            toast(QStringLiteral("MGT 를 클립보드에 복사했습니다"), false);
        });
        // The file name comes from the project stem. For example, project "Tower-1" with x true
        // gives "Tower-1_steel.mgtx". The text is regenerated from the current run at each save.
        auto saveAs = [this](bool x) {
            const QString name = q(fileStem(projName())) + (x ? QStringLiteral("_steel.mgtx") : QStringLiteral("_steel.mgt"));
            const SavedFile f = saveBlob(QByteArray::fromStdString(mgtText(x)), name);
            toast(f.ok ? QStringLiteral("저장했습니다: %1").arg(f.path) : f.error, !f.ok);
        };
        QObject::connect(save, &QPushButton::clicked, body, [saveAs] { saveAs(false); });
        QObject::connect(saveX, &QPushButton::clicked, body, [saveAs] { saveAs(true); });
        QObject::connect(write, &QPushButton::clicked, body, [this] { writeGen({}); });
        QObject::connect(undo, &QPushButton::clicked, body, [this] { undoGen({}); });
        root().dialogs().openModal(QStringLiteral("MGT 생성 (MIDAS Gen)"), body, 860);
        return body;
    }

    // Needs a run, a connection and at least one element write. The Restore is captured from the
    // current db before anything is written. The SECT item is added only when there are new
    // sections, and always ahead of ELEM.
    void writeGen(std::function<void(bool)> done) override {
        gen::GenConn& conn = gen::GENCONN();
        auto fail = [&](const QString& m) {
            toast(m, true);
            if (done) done(false);
        };
        if (!m_run) return fail(QStringLiteral("해석(F5)을 먼저 실행하세요"));
        if (!conn.has()) return fail(QStringLiteral("젠 연결이 없습니다. 홈에서 연결을 설정하십시오"));
        const GenWrites w = genWrites(m_run->results, m_model.db);
        if (w.elem.empty()) return fail(QStringLiteral("바뀐 단면이 없습니다"));
        const Restore back = restoreOf(w, m_model.db);
        std::vector<gen::WriteItem> items;
        if (!w.sect.empty()) items.push_back({"SECT", w.sect});
        items.push_back({"ELEM", w.elem});
        gen::WriteOptions o;
        o.button = m_writeButton;
        o.anchor = m_writeButton;
        o.title = QStringLiteral("젠에 쓸 내용");
        o.okText = QStringLiteral("젠에 쓰기");
        QStringList names;
        // At most six section names are listed. For example, 9 new sections show the count, six
        // names, and an extra count of 3.
        for (const auto& [id, s] : w.sect.items())
            if (names.size() < 6) names << q(s.value("SECT_NAME", std::string()));
        QString sects = w.sect.empty() ? QStringLiteral("없음") : QStringLiteral("%1개 · %2").arg(w.sect.size()).arg(names.join(QStringLiteral(", ")));
        if (w.sect.size() > 6) sects += QStringLiteral(" 외 %1개").arg(w.sect.size() - 6);
        // Counts written elements that already exist in the model with a different SECT value.
        int renumbered = 0;
        for (const auto& [id, e] : w.elem.items())
            if (m_model.db["ELEM"].contains(id) && m_model.db["ELEM"][id].value("SECT", Json()) != e["SECT"]) ++renumbered;
        int untouched = 0;
        // Counts results whose status is "lock".
        for (const auto& r : m_run->results) untouched += r.status == "lock" ? 1 : 0;
        o.rows = {{QStringLiteral("새 단면"), sects},
                  {QStringLiteral("부재 요소"), QStringLiteral("%1개 · 단면 번호 교체 %2").arg(w.elem.size()).arg(renumbered)},
                  {QStringLiteral("건드리지 않는 것"), QStringLiteral("가새·잠금·대상 밖 부재 %1개").arg(untouched)}};
        o.toast = [this](const QString& m, bool e) { toast(m, e); };
        const int nSect = static_cast<int>(w.sect.size()), nElem = static_cast<int>(w.elem.size());
        // The pending counts are read when a line arrives; they are set just below, before the
        // write starts.
        o.log = [this](const QString& line) {
            // The Gen link's own lines, under the step they belong to.
            if (line.contains(QStringLiteral("/db/SECT"))) log(QStringLiteral("① 단면 SECT  POST %1건").arg(m_pendingSect));
            if (line.contains(QStringLiteral("/db/ELEM"))) log(QStringLiteral("② 요소 ELEM  POST %1건").arg(m_pendingElem));
            const int at = line.indexOf(QStringLiteral("HTTP "));
            if (at >= 0) log(QStringLiteral("   → ") + line.mid(at));
        };
        m_pendingSect = nSect;
        m_pendingElem = nElem;
        QPointer<QWidget> alive(&root());
        gen::GENW().confirmedWrite(&root(), conn, &m_reading, items, o,
                                   [this, alive, done, back, nSect, nElem](gen::WriteReport rep) {
            if (!alive) return;
            using O = gen::WriteReport::Outcome;
            // A refusal, or a cancel with stopped unset, ends here with nothing logged and no undo
            // kept. Every other outcome, including a stopped cancel, goes on to log, adopt the
            // read-back records and keep the undo.
            if (rep.outcome == O::Refused || (rep.outcome == O::Cancelled && !rep.stopped)) {
                if (done) done(false);
                return;
            }
            log(rep.mismatches ? QStringLiteral("   대조: 불일치 %1건").arg(rep.mismatches)
                               : QStringLiteral("   대조: 단면 %1 · 요소 %2 반영됨").arg(nSect).arg(nElem));
            log(QStringLiteral("③ 재해석 (젠에서 해석을 다시 실행한 뒤 이 모듈을 다시 돌려 검토비를 확인)"));
            // The held model takes the read-back records; what the write replaced stays for one undo.
            m_model.db = m_reading.db;
            m_undo = std::make_shared<Restore>(back);
            if (m_undoButton) m_undoButton->setVisible(true);
            const bool ok = rep.outcome == O::Written;
            toast(ok ? QStringLiteral("젠에 썼습니다. (단면·요소). 해석을 다시 실행하십시오")
                     : QStringLiteral("젠 쓰기에 실패한 항목이 있습니다. 기록을 확인하십시오"),
                  !ok);
            if (done) done(ok);
        });
    }

    bool canUndo() const override { return m_undo != nullptr; }

    // Does nothing, reporting false, without a held undo or a connection. The undo is taken before
    // the write, so a second press cannot reuse it while this one is in flight.
    void undoGen(std::function<void(bool)> done) override {
        gen::GenConn& conn = gen::GENCONN();
        if (!m_undo || !conn.has()) {
            if (done) done(false);
            return;
        }
        // Once: a second undo would write over whatever the engineer did since.
        std::shared_ptr<Restore> back = std::move(m_undo);
        m_undo.reset();
        if (m_undoButton) m_undoButton->setVisible(false);
        gen::WriteOptions o;
        o.button = m_undoButton;
        o.anchor = m_writeButton;
        o.title = QStringLiteral("되돌리기");
        o.okText = QStringLiteral("되돌리기");
        o.rows = {{QStringLiteral("요소"), QStringLiteral("%1개를 쓰기 전 단면으로").arg(back->elem.size())},
                  {QStringLiteral("새 단면 삭제"), QStringLiteral("%1개").arg(back->newSects.size())}};
        o.toast = [this](const QString& m, bool e) { toast(m, e); };
        o.log = [this](const QString& line) { log(QStringLiteral("   ") + line); };
        QPointer<QWidget> alive(&root());
        gen::GENW().confirmedWrite(&root(), conn, &m_reading, {{"ELEM", back->elem}}, o,
                                   [this, alive, back, done](gen::WriteReport rep) {
            if (!alive) return;
            // Only Refused or Cancelled gives the undo back. Any other outcome that is not Written
            // leaves it dropped.
            if (rep.outcome != gen::WriteReport::Outcome::Written) {
                // Not undone: it may be asked again.
                if (rep.outcome == gen::WriteReport::Outcome::Refused || rep.outcome == gen::WriteReport::Outcome::Cancelled) {
                    m_undo = back;
                    if (m_undoButton) m_undoButton->setVisible(true);
                }
                toast(QStringLiteral("되돌리지 못했습니다. 기록을 확인하십시오"), true);
                if (done) done(false);
                return;
            }
            // left and failed are shared by every DELETE callback, and finish runs once, when the
            // last reply drops left to zero, or at once when there are no new sections. For
            // example, with 3 new sections and one failed delete, the log shows 2 deleted and 1
            // failure, the toast is an error, and done gets false.
            auto left = std::make_shared<int>(static_cast<int>(back->newSects.size()));
            auto failed = std::make_shared<int>(0);
            auto finish = [this, alive, back, done, failed] {
                if (!alive) return;
                // Every new section id is erased from the held reading, and the reading is then
                // copied into the model.
                for (long long id : back->newSects) m_reading.db["SECT"].erase(std::to_string(id));
                m_model.db = m_reading.db;
                log(QStringLiteral("되돌림 (요소 %1개 복원 · 새 단면 %2개 삭제%3)")
                        .arg(back->elem.size())
                        .arg(back->newSects.size() - *failed)
                        .arg(*failed ? QStringLiteral(" · 삭제 실패 %1").arg(*failed) : QString()));
                toast(QStringLiteral("되돌렸습니다. 해석을 다시 실행하십시오"), *failed > 0);
                if (done) done(*failed == 0);
            };
            if (*left == 0) return finish();
            gen::GenConn& c = gen::GENCONN();
            for (long long id : back->newSects)
                c.link().send(c.cfg(), "DELETE", "/db/SECT/" + std::to_string(id), std::nullopt,
                              [left, failed, finish](gen::CallResult r) {
                                  if (!r.ok) ++*failed;
                                  if (--*left == 0) finish();
                              });
        });
    }

    QStringList writeLog() const override { return m_logLines; }
    QString lastToast() const override { return m_lastToast; }

protected:
    // ---------------------------------------------------------------- kit hooks

    std::vector<std::string> extraSignature() const override {
        const Json& db = m_model.db;
        std::string sect;
        const Json& sects = gen::member(db, "SECT");
        if (sects.is_object())
            for (const auto& [k, v] : sects.items()) sect += k + ":" + gen::member(gen::member(v, "SECT_BEFORE"), "SECT_I").dump() + ";";
        return {std::to_string(gen::member(db, "NODE").size()) + "/" + std::to_string(gen::member(db, "ELEM").size()),
                std::to_string(std::hash<std::string>{}(sect)), m_forceSig, gen::member(m_model.select, "ELEM_LIST").dump()};
    }

    // Forces are passed only for a Gen model that holds them. A force error is placed first among
    // the blocking lines, under the key "forces", and only when the verdict is not Ok. The
    // calculation and the run are stored before the answer is returned.
    kit::EngineAnswer compute(const Json& S) override {
        SteelOutcome out = calculateSteel(S, m_model, m_fromGen && m_forces ? &*m_forces : nullptr);
        if (!m_forceError.isEmpty() && out.calc.verdict != kit::Verdict::Ok)
            out.calc.blocking.insert(out.calc.blocking.begin(), {"forces", u(m_forceError)});
        m_calc = out.calc;
        m_run = std::move(out.run);
        keepCalculation(m_calc);
        return kit::answerOf(out.calc);
    }

    void buildPanel() override {
        card(QStringLiteral("젠 모델"));
        noteRow("steel-source",
                m_model.loaded() ? (m_status.isEmpty() ? QStringLiteral("모델: %1").arg(q(m_model.source)) : m_status)
                                 : (m_status.isEmpty() ? QStringLiteral("모델 없음 · From Gen 으로 젠 모델을 읽으십시오") : m_status));
        buttonRow({{QStringLiteral("From Gen"), "steel-readgen", [this] { readGen({}); }},
                   {QStringLiteral("젠 선택 읽기"), "steel-readsel", [this] { readSelection({}); }}});

        card(QStringLiteral("범위"));
        auto* storyLine = new QWidget;
        auto* sh = new QHBoxLayout(storyLine);
        sh->setContentsMargins(0, 0, 0, 0);
        sh->addWidget(new QLabel(QStringLiteral("층"), storyLine));
        auto* story = new QComboBox(storyLine);
        story->setObjectName("steel-story");
        story->addItem(QStringLiteral("전체"), QString());
        // The first story item, "all", carries empty data. Each offered story shows its level
        // times the length scale divided by 1000; the scale is 1000 when the unit is unknown, so,
        // for example, a level of 3.5 then shows as 3.5.
        const std::string cur = S().value("story", std::string());
        const double f = lenScale(m_model.db).value_or(1000);
        for (const StoryLevel& l : offeredStories(m_model.db)) {
            story->addItem(QStringLiteral("%1 (EL. %2)").arg(q(l.name), q(fmt(l.level * f / 1000, 3))), q(l.name));
            if (l.name == cur) story->setCurrentIndex(story->count() - 1);
        }
        // A negative index (an emptied combo) is ignored, and the field is written only when the
        // chosen story differs from the stored one.
        QObject::connect(story, &QComboBox::currentIndexChanged, story, [this, story](int i) {
            if (i < 0) return;
            const std::string name = u(story->itemData(i).toString());
            if (name != S().value("story", std::string())) KitModule::setValue("story", name);
        });
        sh->addWidget(story, 1);
        cards().back()->layout()->addWidget(storyLine);
        segmentedRow("target", QStringLiteral("대상"));
        segmentedRow("kinds", QStringLiteral("대상 부재"));

        card(QStringLiteral("설계"));
        choiceRow("grade", QStringLiteral("강종"));
        numberRow("ratio", QStringLiteral("목표 검토비"), {}, {0.05, 0.35, 1.2, {}});
        segmentedRow("depth", QStringLiteral("춤"));
        pairs(numberRow("keepCol", QStringLiteral("기둥 강성 유지"), QStringLiteral("%"), {5, 0, 120, {}}),
              numberRow("keepBeam", QStringLiteral("보 강성 유지"), QStringLiteral("%"), {5, 0, 120, {}}));

        card(QStringLiteral("좌굴 · 비지지 길이"));
        pairs(numberRow("Kx", QStringLiteral("강축 K"), {}, {0.05, 0.5, 3, {}}),
              numberRow("Ky", QStringLiteral("약축 K"), {}, {0.05, 0.5, 3, {}}));
        segmentedRow("colLb", QStringLiteral("기둥 Lb"));
        segmentedRow("beamLb", QStringLiteral("보 Lb"), true);
        // The user-entered beam length row is built only when the beam Lb choice is "user".
        if (S().value("beamLb", std::string()) == "user")
            numberRow("beamLbU", QStringLiteral("보 Lb 값"), QStringLiteral("m"), {0.5, 0.5, {}, {}});
        numberRow("Cb", QStringLiteral("Cb"), {}, {0.05, 1, 3, {}});

        card(QStringLiteral("상세 설정"));
        textRow("locks", QStringLiteral("잠금 요소"), QStringLiteral("예: 101, 205-210"));
        numberRow("nPre", QStringLiteral("선별 조합 수"), {}, {1, 1, 40, {}});
    }

    QString previewHint() const override {
        return m_model.loaded() ? QStringLiteral("해석 (F5)을 실행하면 부재력 표를 읽어 모든 부재를 검토하고 가장 가벼운 단면을 고릅니다.")
                                : QStringLiteral("From Gen 으로 젠 모델을 먼저 읽으십시오");
    }

    std::vector<kit::SummaryFigure> summary() const override {
        if (!m_run) return {};
        const Summary& s = m_run->sum;
        // Kinds absent from the summary count as 0. The lightening figure's detail shows the
        // number increased when there is any, otherwise the number kept. The fail count and a
        // maximum ratio above 1 are flagged.
        auto kindN = [&](const char* k) { return s.kinds.count(k) ? s.kinds.at(k).n : 0; };
        const int up = s.count("up");
        return {{QStringLiteral("부재"), QString::number(s.n),
                 QStringLiteral("기둥 %1 · 보 %2 · 가새 %3").arg(kindN("col")).arg(kindN("beam")).arg(kindN("brace"))},
                {QStringLiteral("경량화"), QString::number(s.count("down")),
                 up ? QStringLiteral("증량 %1").arg(up) : QStringLiteral("유지 %1").arg(s.count("keep"))},
                {QStringLiteral("중량"), q(fmt(s.kgOld / 1000, 2) + " → " + fmt(s.kgNew / 1000, 2) + " t"), {}},
                {QStringLiteral("절감"), q(fmt(s.pct * 100, 1) + " %"), q(fmt(s.kgSave, 0) + " kg")},
                {QStringLiteral("미달"), QString::number(s.count("ng")), {}, s.count("ng") > 0},
                {QStringLiteral("최대 검토비"), q(fmt(s.maxRatio, 3)), q(s.maxAt), s.maxRatio > 1}};
    }

    // Any exception while drawing becomes a single text line, with its message cut to 600
    // characters.
    void drawResult() override {
        if (!m_run) return;
        try {
            const Json& r = m_calc.result;
            QVBoxLayout* act = outCard(QStringLiteral("젠 반영"));
            auto* warn = outText(QStringLiteral("단면을 바꾸면 강성이 바뀝니다. 젠에 반영한 뒤 해석을 다시 실행하고 이 모듈을 다시 돌리십시오."), act);
            setTone(warn, Tone::Note);
            auto* mg = new QPushButton(QStringLiteral("MGT 생성 · 젠에 쓰기"));
            mg->setObjectName("steel-open-mgt");
            QObject::connect(mg, &QPushButton::clicked, mg, [this] { openMgt(); });
            act->addWidget(mg);

            const auto stories = planStories(r);
            QVBoxLayout* plan = outCard(QStringLiteral("부재 배치"));
            if (!stories.empty()) {
                // When the chosen plan story is not among the result's stories, it falls back to
                // the last one. The buttons are laid out from last to first.
                if (std::find(stories.begin(), stories.end(), m_planStory) == stories.end()) m_planStory = stories.back();
                auto* bar = new QWidget;
                auto* bh = new QHBoxLayout(bar);
                bh->setContentsMargins(0, 0, 0, 0);
                for (auto it = stories.rbegin(); it != stories.rend(); ++it) {
                    auto* b = new QPushButton(q(it->empty() ? "-" : *it), bar);
                    b->setCheckable(true);
                    b->setChecked(*it == m_planStory);
                    const std::string name = *it;
                    QObject::connect(b, &QPushButton::clicked, b, [this, name] {
                        m_planStory = name;
                        redraw();
                    });
                    bh->addWidget(b);
                }
                bh->addStretch(1);
                plan->addWidget(bar);
                outFigure(q(planSvg(r, m_planStory, 720, 460)), plan);
            }
            QVBoxLayout* sw = outCard(QStringLiteral("단면 교체"));
            if (r["swaps"].empty()) outText(QStringLiteral("바뀐 단면이 없습니다"), sw);
            else outTable(rowsOf(swapTable(r, false), 0), sw);
            QVBoxLayout* ms = outCard(QStringLiteral("부재별 결과"));
            outTable(rowsOf(memberTable(r, false), kScreenRows), ms);
            // With more members than kScreenRows, a note gives the remainder; for example, 250
            // members gives 50.
            if (r["members"].size() > static_cast<std::size_t>(kScreenRows))
                outText(QStringLiteral("… 외 %1개 (표 내보내기에 전부 있음)").arg(r["members"].size() - kScreenRows), ms);
        } catch (const std::exception& e) {
            outText(QStringLiteral("화면을 그리지 못했습니다 ") + QString::fromUtf8(e.what()).left(600));
        }
    }

    std::vector<kit::AppendixBlock> appendix() const override { return steelAppendix(getState(), m_calc); }
    // One plan drawing per story in the last result.
    std::vector<NamedSvg> drawings() const override {
        std::vector<NamedSvg> out;
        for (const auto& s : planStories(m_calc.result))
            out.push_back({q(planSvg(m_calc.result, s, 720, 460)), QStringLiteral("부재 배치 %1").arg(q(s))});
        return out;
    }
    kit::ReportTitle reportTitle() const override { return steelReportTitle(getState(), m_calc); }
    std::vector<kit::KeyFigure> keyFigures() const override { return steelKeyFigures(getState(), m_calc); }
    std::vector<std::vector<ReportKit::Block>> reportPages(ReportKit& kit) override {
        return steelReportPages(kit, getState(), m_calc);
    }

private:
    // The limit is checked before each push, so a positive limit keeps at most limit + 1 rows (201
    // for kScreenRows). A limit of 0 keeps every row.
    static std::vector<QStringList> rowsOf(const xport::ResultTable& t, int limit) {
        std::vector<QStringList> out;
        for (const auto& row : t.rows) {
            if (limit > 0 && static_cast<int>(out.size()) > limit) break;
            QStringList l;
            for (const auto& c : row) l << q(c.text);
            out.push_back(l);
        }
        return out;
    }

    // Runs the kit's calculation, which reaches compute above.
    void finishCalc() { KitModule::calc(); }

    // The state line comes first and the MGT body follows. m_run must be held, as every caller
    // checks.
    std::string mgtText(bool x) const {
        const Json doc = state::buildDoc("steel", record().version, getState(),
                                         u(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)), app::kVersion);
        return state::stateLine(doc) + "\n" + steel::mgt(m_run->results, m_model.db, x);
    }

    void log(const QString& line) {
        m_logLines << line;
        if (m_log) m_log->appendPlainText(line);
    }

    // The message is remembered even when there is no window or Toast widget to show it.
    void toast(const QString& m, bool error) {
        m_lastToast = m;
        if (QWidget* w = root().window())
            if (auto* t = w->findChild<Toast*>()) t->show(m, error);
    }

    SteelModel m_model;
    gen::ModelReading m_reading;
    bool m_fromGen = false;
    std::string m_forceSig;
    // Set only by a successful read; cleared by a failed one and by setModel.
    std::optional<Forces> m_forces;  // read over the Gen link under m_forceSig
    QString m_forceError;
    // Blocks a second calcWithForces while a force read is in flight.
    bool m_reading_forces = false;
    QString m_status;
    kit::Calculation m_calc;
    std::optional<SteelRun> m_run;
    std::string m_planStory;
    std::unique_ptr<QTableWidget> m_tSwap, m_tMembers;
    QPointer<QPlainTextEdit> m_log;
    QPointer<QPushButton> m_writeButton, m_undoButton;
    QStringList m_logLines;
    // Held after a write and consumed by undoGen; shared so the write and undo callbacks can keep
    // it alive.
    std::shared_ptr<Restore> m_undo;
    int m_pendingSect = 0, m_pendingElem = 0;
    QString m_lastToast;
};

}  // namespace

ModuleRecord steelRecord() {
    ModuleRecord r = ModuleRecord::fromIdentity("steel");
    r.noSummary = true;
    // An H-section with a tick.
    r.icon = CardIcon{"M8 12 H40 V19 H27.5 V45 H40 V52 H8 V45 H20.5 V19 H8 Z "
                      "M42 36 L47 41 L57 29 L61 32.5 L47 49 L38.5 40 Z",
                      45, 7};
    // Each mount registers the steel report and then starts a module built from a fresh record.
    r.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        kit::addReport(steelReport());
        auto m = std::make_unique<SteelModule>(root, steelRecord());
        m->start();
        return m;
    };
    return r;
}

}  // namespace kesto::steel
