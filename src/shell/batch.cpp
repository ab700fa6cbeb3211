#include "shell/batch.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <iostream>
#include <memory>
#include <optional>

#include "core/appidentity.h"
#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/fields/fields.h"
#include "core/files.h"
#include "core/fonts.h"
#include "core/kit/calculation.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/reportview.h"
#include "core/state/statedoc.h"
#include "core/state/stateservice.h"
#include "core/suite.h"
#include "modules/calculations.h"
#include "shell/desktop.h"

namespace kesto::shell {

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

// The host's window, as far as a batch run needs one: roots that are never shown, and boxes and
// toasts that become lines on standard error.
class BatchUi : public SuiteUi {
public:
    BatchUi() : m_window(std::make_unique<QWidget>()), m_modal(std::make_unique<ModalHost>(m_window.get())) {}
    ModuleRoot* createRoot(const ModuleRecord& rec) override {
        m_roots.push_back(std::make_unique<ModuleRoot>(QString::fromStdString(rec.id), *m_modal, nullptr));
        // Laid out at a desktop size, so whatever a module measures on its screen is as on a desk.
        m_roots.back()->resize(1400, 900);
        return m_roots.back().get();
    }
    void showRoot(ModuleRoot*) override {}
    void ask(const QString&, const QString&, const QString&, const QString&, bool,
             std::function<void(bool)> answer) override {
        // Nobody is there to confirm anything: every question is declined.
        answer(false);
    }
    void toast(const QString& message, bool error) override {
        if (error) std::cerr << u8(message) << "\n";
    }
    void notice(const QString& title, const QString& message) override {
        std::cerr << u8(title) << ": " << u8(message) << "\n";
    }
    void viewChanged(View) override {}
    void refreshHeader() override {}
    bool openToolWindow(const ModuleRecord&) override { return false; }
    ModalHost& floatingHost() override { return *m_modal; }

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ModalHost> m_modal;
    std::vector<std::unique_ptr<ModuleRoot>> m_roots;
};

int failWith(const QString& title, const QString& message) {
    std::cerr << u8(title) << ": " << u8(message) << "\n";
    return 1;
}

void printWarnings(const std::vector<kit::Warning>& warnings) {
    for (const auto& w : warnings) std::cerr << (w.key.empty() ? std::string() : w.key + ": ") << w.message << "\n";
}

// 0 only for a result the module accepts.
int exitOf(kit::Verdict v) { return v == kit::Verdict::Ok ? 0 : 2; }

// The module a state file belongs to: the one the user names, else the one the document holds.
std::string moduleOf(const Json& doc, const std::string& asked) {
    if (!asked.empty()) return asked;
    if (doc.value("schema", std::string()) == state::kSchema && doc.contains("modules") && doc["modules"].is_object() &&
        doc["modules"].size() == 1)
        return doc["modules"].begin().key();
    return {};
}

// A PDF written exactly where the user asked, atomically: a failed run leaves any older file intact.
bool writePdfTo(const ReportKit& kit, const QString& path, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = f.errorString();
        return false;
    }
    if (!kit.writePdf(f, error)) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// The state file, the module it belongs to and its flat record; `failed` when the run cannot go on
// (the reason is already on standard error).
struct Loaded {
    bool failed = true;
    const ModuleRecord* rec = nullptr;
    Json flat;
};

// `screen`: the run needs the module's screen (a report); otherwise its calculation alone will do, so a
// tool window that offers one is run as well.
Loaded load(const Invocation& inv, const Registrar& registrar, bool screen) {
    Loaded l;
    Suite& suite = SUITE();
    registrar(suite);

    StateFileRead rd = readStateFile(QString::fromStdString(inv.file));
    if (!rd.ok) {
        failWith(rd.title, rd.message);
        return l;
    }
    const std::string id = moduleOf(rd.doc, inv.moduleId);
    if (id.empty()) {
        failWith(QStringLiteral("모듈을 정할 수 없습니다"),
                 QStringLiteral("이 파일은 모듈을 하나로 정하지 않습니다. --module ID 를 적으십시오."));
        return l;
    }
    // The release gate decides what the desktop offers, not what a script may run: a gated module
    // is a ready one.
    const ModuleRecord* rec = suite.record(id);
    registerCalculations();
    const bool runnable = rec && (rec->mount || (!screen && kit::findCalculation(id)));
    if (!rec || !(rec->ready() || rec->gated) || !runnable) {
        failWith(QStringLiteral("모듈을 열 수 없습니다"),
                 QStringLiteral("계산서를 만드는 모듈이 아닙니다: %1").arg(QString::fromStdString(id)));
        return l;
    }
    if (rd.doc.value("schema", std::string()) == state::kSchema &&
        !(rd.doc.contains("modules") && rd.doc["modules"].is_object() && rd.doc["modules"].contains(id)))
        std::cerr << "이 파일에는 " << id << " 모듈의 입력값이 없습니다. 공통 값만 적용합니다.\n";
    l.failed = false;
    l.rec = rec;
    l.flat = state::flatFromDoc(rd.doc, id);
    // A module that reads the analysis model finds its file under "_model": --model, else the file the
    // record names, taken beside the state file.
    std::string named = inv.model;
    if (named.empty() && l.flat.contains("model") && l.flat["model"].is_string()) named = l.flat["model"].get<std::string>();
    if (!named.empty()) {
        const QString m = QString::fromStdString(named);
        l.flat["_model"] = u8(inv.model.empty() ? QFileInfo(QString::fromStdString(inv.file)).absoluteDir().absoluteFilePath(m)
                                                : QFileInfo(m).absoluteFilePath());
    }
    const size_t shortened = rd.shortened + fields::capToBoxes(l.flat);
    if (shortened) std::cerr << u8(shortenedMessage(shortened)) << "\n";
    return l;
}

// The module's calculation on the record, without a screen. Null when the module offers none.
std::optional<kit::Calculation> calculationOf(const Loaded& l) {
    registerCalculations();
    const kit::CalcEntry* entry = kit::findCalculation(l.rec->id);
    if (!entry) return std::nullopt;
    kit::CalcContext ctx;
    // The office's own tables, where the desktop keeps them for this user.
    ctx.dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    return kit::calculate(entry->run, l.flat, ctx);
}

// `kesto calc`: the pure calculation only; no application object, no widget.
int runCalc(const Invocation& inv, const Registrar& registrar) {
    setApplicationIdentity();
    const Loaded l = load(inv, registrar, false);
    if (l.failed) return 1;
    const auto calc = calculationOf(l);
    if (!calc)
        return failWith(QStringLiteral("결과를 낼 수 없습니다"),
                        QStringLiteral("이 모듈은 계산 결과를 JSON 으로 내지 않습니다: %1").arg(QString::fromStdString(l.rec->id)));
    std::cout << kit::calculationJson(*calc, l.rec->id, l.rec->version).dump(2) << "\n";
    printWarnings(calc->blocking);
    return exitOf(calc->verdict);
}

// `kesto report`: the module's screen, mounted offscreen and driven through its api as the desktop
// drives it, makes the report; the calculation's verdict decides the exit status, as for `calc`.
int runReport(const Invocation& inv, const char* argv0, const Registrar& registrar) {
    // No window, ever: the run works the same on a server without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A batch run must not change what the desktop remembers (last inputs, seen modules), so the
    // settings store lives in a private folder for this run only.
    QTemporaryDir settingsHome;
    if (settingsHome.isValid()) QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome.path());
    int qargc = 1;
    char* qargv[] = {const_cast<char*>(argv0), nullptr};
    QApplication app(qargc, qargv);
    setApplicationIdentity();
    installFonts();

    const Loaded l = load(inv, registrar, true);
    if (l.failed) return 1;
    const ModuleRecord* rec = l.rec;
    const std::string& id = rec->id;
    const Json& flat = l.flat;
    // The file's common values stand in for the desktop's; nothing is stored.
    COMMON().replace(state::pickCommon(flat));

    Suite& suite = SUITE();
    BatchUi ui;
    suite.setUi(&ui);
    // Mounted here rather than opened through the host, whose gate keeps unreleased modules closed.
    std::unique_ptr<ModuleApi> api;
    try {
        api = rec->mount(*ui.createRoot(*rec));
    } catch (...) {
    }
    if (!api) return failWith(QStringLiteral("모듈을 열 수 없습니다"), QString::fromStdString(id));
    api->setCommon(suite.common());
    try {
        api->setState(flat);
    } catch (...) {
        return failWith(QStringLiteral("파일을 읽을 수 없습니다"), QStringLiteral("모듈이 이 파일의 입력값을 받지 못했습니다."));
    }
    try {
        api->calc();
    } catch (...) {
        // The kit turns engine failures into "입력미완"; a module that still throws has no result.
    }

    const auto calc = calculationOf(l);
    ReportCheck check = api->canReport();
    if (!check.ok || (calc && calc->verdict != kit::Verdict::Ok)) {
        std::cerr << u8(check.ok ? QStringLiteral("확인 사항을 먼저 해결하세요. 계산서를 만들 수 없습니다") : check.msg) << "\n";
        if (calc) printWarnings(calc->blocking);
        return 2;
    }
    ReportKit kit(inv.summary && !rec->noSummary ? ReportMode::Summary : ReportMode::Full,
                  reportInfoOf(rec, COMMON().projName()));
    kit.setPageNumbers(!inv.noPageNumbers);
    try {
        api->renderReport(kit);
    } catch (...) {
        return failWith(QStringLiteral("계산서를 만들지 못했습니다"), QString::fromStdString(id));
    }
    if (!kit.finalized()) kit.finalize();

    const std::string date = QDateTime::currentDateTimeUtc().toString("yyyyMMdd").toStdString();
    std::string base = state::safeName(state::fileBase(state::trim(u8(COMMON().projName())), rec->name, date));
    if (base.empty()) base = app::kName;
    const QString name = QString::fromStdString(base) + QStringLiteral("_계산서");
    QString error;
    if (!inv.out.empty()) {
        const QString out = QFileInfo(QString::fromStdString(inv.out)).absoluteFilePath();
        if (!writePdfTo(kit, out, &error)) return failWith(QStringLiteral("PDF를 쓰지 못했습니다"), error);
        std::cout << u8(out) << "\n";
    }
    if (!inv.pngDir.empty()) {
        const QString dir = QString::fromStdString(inv.pngDir);
        if (!QDir().mkpath(dir)) return failWith(QStringLiteral("PNG를 쓰지 못했습니다"), dir);
        QStringList paths = saveReportPngs(kit, dir, name, 2, &error);
        for (const QString& p : paths) std::cout << u8(p) << "\n";
        if (paths.size() < kit.pageCount()) return failWith(QStringLiteral("PNG를 쓰지 못했습니다"), error);
    }
    if (inv.out.empty() && inv.pngDir.empty()) {
        QString p = saveReportPdf(kit, downloadDir(), name + QStringLiteral(".pdf"), &error);
        if (p.isEmpty()) return failWith(QStringLiteral("PDF를 쓰지 못했습니다"), error);
        std::cout << u8(p) << "\n";
    }
    return 0;
}

}  // namespace

int runBatch(const Invocation& inv, const char* argv0, const Registrar& registrar) {
    return inv.kind == Invocation::Kind::Calc ? runCalc(inv, registrar) : runReport(inv, argv0, registrar);
}

}  // namespace kesto::shell
