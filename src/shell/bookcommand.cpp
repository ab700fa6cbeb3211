/*
 * Builds a project's calculation book from a .kesto file without a window and writes it as one
 * PDF. runBook sets an offscreen platform and a throwaway settings folder, registers the modules,
 * then reads and parses the project. It then starts a QGuiApplication so fonts are installed
 * before the book is built and laid out. The book goes either to the -o path through a QSaveFile
 * or to the download folder under a dated name. The written path is printed on standard output,
 * and modules left out are listed on standard error and make the exit status 2.
 */
#include "shell/bookcommand.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <iostream>

#include "core/appidentity.h"
#include "core/book/book.h"
#include "core/files.h"
#include "core/fonts.h"
#include "core/state/statedoc.h"
#include "core/state/stateservice.h"
#include "core/suite.h"
#include "modules/calculations.h"
#include "modules/reports.h"
#include "shell/desktop.h"

namespace kesto::shell {

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

// Prints the title and message on standard error and returns 1, the status every failing path of
// runBook returns through here.
int failWith(const QString& title, const QString& message) {
    std::cerr << u8(title) << ": " << u8(message) << "\n";
    return 1;
}

}  // namespace

int runBook(const Invocation& inv, const char* argv0, const Registrar& registrar) {
    // No window, and nothing the desktop remembers is touched: the settings live in a private folder.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The folder is deleted when runBook returns; if it cannot be made, QSettings keeps its
    // default path.
    QTemporaryDir settingsHome;
    if (settingsHome.isValid()) QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome.path());
    // Set before any application exists so registration and file reading see the identity, and set
    // again once the QGuiApplication is made.
    setApplicationIdentity();
    Suite& suite = SUITE();
    registrar(suite);

    const QString file = QString::fromStdString(inv.file);
    const FileText text = readFileText(file, true);
    if (!text.text) return failWith(text.title, text.message);
    const state::ProjectFile project = state::parseProjectFile(*text.text);
    if (!project.ok)
        return failWith(QStringLiteral("파일을 열 수 없습니다"),
                        project.error.empty() ? QStringLiteral("%1가 저장한 프로젝트 파일(.kesto)이 아닙니다.").arg(QString::fromLatin1(app::kName))
                                              : QString::fromStdString(project.error));
    if (project.modules.empty())
        return failWith(QStringLiteral("묶을 계산서가 없습니다"), QStringLiteral("프로젝트에 입력된 모듈이 없습니다."));

    registerCalculations();
    registerReports();
    int qargc = 1;
    char* qargv[] = {const_cast<char*>(argv0), nullptr};
    QGuiApplication app(qargc, qargv);
    setApplicationIdentity();
    installFonts();

    kit::CalcContext ctx;
    ctx.dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    book::BookOptions opt;
    const auto pn = project.common.find("projName");
    // A non-blank projName among the common fields names the book, otherwise the project's own
    // name: a projName of "  " trims to empty and falls back.
    std::string proj = pn != project.common.end() && pn->is_string() ? state::trim(pn->get<std::string>()) : std::string();
    if (proj.empty()) proj = project.name;
    opt.projName = QString::fromStdString(proj);
    opt.common = project.common;
    opt.mode = inv.summary ? ReportMode::Summary : ReportMode::Full;
    const auto book = book::buildBook(
        book::planFromRecords(suite, project.common, project.modules, ctx, QFileInfo(file).absolutePath()), opt);
    if (!book) return failWith(QStringLiteral("계산서를 만들지 못했습니다"), file);
    for (const QString& line : book::leftOutLines(*book)) std::cerr << u8(line) << "\n";

    QString error;
    QString written;
    if (!inv.out.empty()) {
        // Exactly where the user asked, atomically: a failed run leaves an older file intact.
        written = QFileInfo(QString::fromStdString(inv.out)).absoluteFilePath();
        QSaveFile f(written);
        if (!f.open(QIODevice::WriteOnly)) return failWith(QStringLiteral("PDF를 쓰지 못했습니다"), f.errorString());
        if (!book::writeBook(*book, f, &error)) {
            f.cancelWriting();
            return failWith(QStringLiteral("PDF를 쓰지 못했습니다"), error);
        }
        if (!f.commit()) return failWith(QStringLiteral("PDF를 쓰지 못했습니다"), f.errorString());
    } else {
        // The date is taken in UTC, and the fallback base keeps the file named when the project
        // name sanitises to nothing.
        const std::string date = QDateTime::currentDateTimeUtc().toString("yyyyMMdd").toStdString();
        std::string base = state::safeName(state::fileBase(proj, "", date));
        if (base.empty()) base = app::kName;
        const SavedFile f = saveWith([&](QIODevice& d) { return book::writeBook(*book, d, &error); },
                                     QString::fromStdString(base) + QStringLiteral("_구조계산서.pdf"), downloadDir());
        // An error the book writer set is reported ahead of saveWith's own.
        if (!f.ok) return failWith(QStringLiteral("PDF를 쓰지 못했습니다"), error.isEmpty() ? f.error : error);
        written = f.path;
    }
    std::cout << u8(written) << "\n";
    // A written book with modules left out still returns 2, not 0.
    return book->leftOut.empty() ? 0 : 2;
}

}  // namespace kesto::shell
