#include "shell/batch.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <iostream>
#include <memory>

#include "core/appidentity.h"
#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/files.h"
#include "core/fonts.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/reportview.h"
#include "core/state/statedoc.h"
#include "core/state/stateservice.h"
#include "core/suite.h"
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

void printWarnings(const std::vector<CalcWarning>& warnings) {
    for (const auto& w : warnings) std::cerr << (w.key.empty() ? std::string() : w.key + ": ") << w.message << "\n";
}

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

}  // namespace

int runBatch(const Invocation& inv, const char* argv0, const Registrar& registrar) {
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

    Suite& suite = SUITE();
    registrar(suite);

    const QString path = QString::fromStdString(inv.file);
    StateFileRead rd = readStateFile(path);
    if (!rd.ok) return failWith(rd.title, rd.message);

    const std::string id = moduleOf(rd.doc, inv.moduleId);
    if (id.empty())
        return failWith(QStringLiteral("모듈을 정할 수 없습니다"),
                        QStringLiteral("이 파일은 모듈을 하나로 정하지 않습니다. --module ID 를 적으십시오."));
    const ModuleRecord* rec = suite.record(id);
    if (!rec || !rec->ready() || !rec->mount)
        return failWith(QStringLiteral("모듈을 열 수 없습니다"),
                        QStringLiteral("계산서를 만드는 모듈이 아닙니다: %1").arg(QString::fromStdString(id)));
    if (rd.doc.value("schema", std::string()) == state::kSchema &&
        !(rd.doc.contains("modules") && rd.doc["modules"].is_object() && rd.doc["modules"].contains(id)))
        std::cerr << "이 파일에는 " << id << " 모듈의 입력값이 없습니다. 공통 값만 적용합니다.\n";

    const Json flat = state::flatFromDoc(rd.doc, id);
    // The file's common values stand in for the desktop's; nothing is stored.
    COMMON().replace(state::pickCommon(flat));

    BatchUi ui;
    suite.setUi(&ui);
    suite.open(id);
    ModuleApi* api = suite.api();
    if (!api) return failWith(QStringLiteral("모듈을 열 수 없습니다"), QString::fromStdString(id));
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

    auto* results = dynamic_cast<ResultSource*>(api);
    const CalcOutcome outcome = results ? results->outcome() : CalcOutcome{};

    if (inv.kind == Invocation::Kind::Calc) {
        if (!results)
            return failWith(QStringLiteral("결과를 낼 수 없습니다"),
                            QStringLiteral("이 모듈은 계산 결과를 JSON 으로 내지 않습니다: %1").arg(QString::fromStdString(id)));
        std::cout << outcome.result.dump(2) << "\n";
        if (outcome.status == CalcOutcome::Status::Ok) return 0;
        printWarnings(outcome.warnings);
        return 2;
    }

    ReportCheck check = api->canReport();
    if (!check.ok) {
        std::cerr << u8(check.msg) << "\n";
        printWarnings(outcome.warnings);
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

}  // namespace kesto::shell
