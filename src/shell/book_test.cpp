// The calculation book of a real project: `kesto book` as a user runs it, checked against each
// module's own report, and "계산서 합본" on the home screen with its progress and cancel.
#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/book/book.h"
#include "core/dialogs.h"
#include "core/fields/briefpanel.h"
#include "core/fields/common.h"
#include "core/files.h"
#include "core/hostview.h"
#include "core/reportview.h"
#include "core/state/statedoc.h"
#include "core/state/stateservice.h"
#include "core/suite.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/testpaths.h"
#include "modules/calculations.h"
#include "modules/modules.h"
#include "modules/reports.h"
#include "shell/mainwindow.h"

namespace kesto::shell {
namespace {

// Outcome of one `kesto` run: the exit code and both streams decoded as UTF-8; a run that does not
// finish gives code -1 and "timed out" as its error text.
struct KestoRun {
    int code;
    QString out, err;
};
// Starts the product binary with the given arguments and blocks until it ends; the runtime folder
// is static, so every call in this test program shares one folder.
KestoRun kesto(const QStringList& args) {
    // A runtime folder of its own, so Qt has nothing to say on standard error but what kesto says.
    static QTemporaryDir runtime;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(testpaths::kesto()), args);
    // Three minutes, as one book call makes several module reports; -1 lies outside the statuses
    // 0, 1 and 2 that the tests expect.
    if (!p.waitForFinished(180000)) return {-1, {}, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Standard output of a helper program, or an empty string when it fails to start, runs past a
// minute or exits non-zero; callers then see no pages or no bookmarks, so their size checks fail
// rather than this helper.
QString runText(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of each PDF page through pdftotext, written to standard output ("-"); pages are split on
// form feeds, and the empty piece after the last form feed is dropped, so "a\fb\f" gives two
// pages.
QStringList pageTexts(const QString& pdf, bool layout = false) {
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")};
    // With -layout the columns keep their places, so a contents line keeps its title and page
    // number on one text line.
    if (layout) args.prepend(QStringLiteral("-layout"));
    QStringList pages = runText(QStringLiteral("pdftotext"), args).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// (page, title) of every bookmark, as poppler reads the outline.
std::vector<std::pair<int, QString>> bookmarks(const QString& pdf) {
    // -xml writes the outline as <item page="n">title</item>, -i leaves out images and -q keeps
    // warnings off standard output.
    const QString xml = runText(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                                                              QStringLiteral("-q"), pdf});
    std::vector<std::pair<int, QString>> out;
    // Captures the page number and the title text; a title holding a '<' would not match.
    static const QRegularExpression item(QStringLiteral("<item page=\"(\\d+)\"[^>]*>([^<]*)</item>"));
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toInt(), m.captured(2)});
    }
    return out;
}

// A file that cannot be opened yields a default-constructed project; the tests then check its ok
// flag.
state::ProjectFile readProject(const std::string& relative) {
    QFile f(QString::fromStdString(testpaths::source(relative)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return state::parseProjectFile(f.readAll().toStdString());
}

// Each module's report made on its own, as `kesto report` makes it (without its own page numbers).
struct Alone {
    QString title;
    QStringList pages;
};
// Plans the book from the project's records exactly as the book does, then makes each bound
// entry's full report on its own with page numbers off, so its pages differ from the book's only
// by the book's "n / N". A failed write returns an empty map, which the size check on the result
// catches.
std::map<std::string, Alone> reportsAlone(const Suite& suite, const state::ProjectFile& p, const QTemporaryDir& dir) {
    std::map<std::string, Alone> out;
    kit::CalcContext ctx;
    for (const book::Entry& e : book::planFromRecords(suite, p.common, p.modules, ctx)) {
        // Entries that are not bound have no report to compare with.
        if (!e.bound()) continue;
        ReportKit kit(ReportMode::Full, reportInfoOf(e.rec, QString::fromStdString(p.name)));
        kit.setPageNumbers(false);
        e.make(kit);
        const QString pdf = dir.filePath(QString::fromStdString(e.id) + QStringLiteral(".pdf"));
        QFile f(pdf);
        if (!f.open(QIODevice::WriteOnly) || !kit.writePdf(f)) return {};
        f.close();
        // The title of a report is taken from the first block of its first page; the contents and
        // bookmark checks look for that text.
        out[e.id] = {QString::fromStdString(kit.model().pages.front().blocks.front().title), pageTexts(pdf)};
    }
    return out;
}

// The page's text without the book's "n / N" (the only thing the book adds to a module's page).
QString withoutBookNumber(QString page, int n, int total) {
    // For page 3 of 9 the mark is "3 / 9"; the last match is removed, as the same text could come
    // earlier in the page body.
    const QString mark = QStringLiteral("%1 / %2").arg(n).arg(total);
    const qsizetype at = page.lastIndexOf(mark);
    if (at >= 0) page.remove(at, mark.size());
    // Whitespace is collapsed so spacing differences between the two PDFs do not count.
    return page.simplified();
}

TEST(Book, WindAndFrostProjectBindsBothReportsInOrder) {
    Suite suite(false);
    // Modules, calculations and reports are registered before planning; reportsAlone works only on
    // entries that can be made.
    registerModules(suite);
    registerCalculations();
    registerReports();
    const state::ProjectFile project = readProject("examples/warehouse-book.kesto");
    ASSERT_TRUE(project.ok);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto alone = reportsAlone(suite, project, dir);
    ASSERT_EQ(alone.size(), 2u);
    const Alone& wind = alone.at("wind");
    const Alone& frost = alone.at("frost");
    ASSERT_GE(wind.pages.size(), 5) << "pdftotext (poppler-utils) could not read the wind report";
    ASSERT_GE(frost.pages.size(), 2);

    const QString out = dir.filePath(QStringLiteral("book.pdf"));
    const KestoRun r = kesto({QStringLiteral("book"), QString::fromStdString(testpaths::source("examples/warehouse-book.kesto")),
                         QStringLiteral("-o"), out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The book prints the path it wrote and nothing else, and standard error stays empty.
    EXPECT_EQ(r.out.trimmed(), out);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    const QStringList pages = pageTexts(out);
    const int n = static_cast<int>(pages.size());
    // Cover, one contents page, then the two reports whole.
    ASSERT_EQ(n, 2 + wind.pages.size() + frost.pages.size());
    EXPECT_TRUE(pages[0].contains(QStringLiteral("구조계산서")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("화성 물류창고")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("창고시설"))) << "the brief's 용도 on the cover";
    // Every page of the book, cover included, carries its own number over the total.
    for (int i = 0; i < n; ++i) EXPECT_TRUE(pages[i].contains(QStringLiteral("%1 / %2").arg(i + 1).arg(n))) << "page " << i + 1;

    // Loads (wind) come before foundations (frost); each page is the module's own but for the
    // book's page number.
    const int windFirst = 3, frostFirst = 3 + static_cast<int>(wind.pages.size());
    for (qsizetype k = 0; k < wind.pages.size(); ++k)
        EXPECT_EQ(withoutBookNumber(pages[windFirst - 1 + k], windFirst + static_cast<int>(k), n).toStdString(), wind.pages[k].simplified().toStdString()) << "wind page " << k + 1;
    for (qsizetype k = 0; k < frost.pages.size(); ++k)
        EXPECT_EQ(withoutBookNumber(pages[frostFirst - 1 + k], frostFirst + static_cast<int>(k), n).toStdString(), frost.pages[k].simplified().toStdString()) << "frost page " << k + 1;

    // The contents name both reports with the pages they start on.
    const QString contents = pageTexts(out, true).value(1);
    // The title is escaped for the pattern and its spaces widened to \s+, since the layout text
    // pads them; the line must hold only the title, spaces and the page number.
    auto listed = [&](const QString& title, int page) {
        const QString t = QRegularExpression::escape(title).replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
        return contents.contains(QRegularExpression(QStringLiteral("^\\s*%1\\s+%2\\s*$").arg(t).arg(page),
                                                    QRegularExpression::MultilineOption));
    };
    EXPECT_TRUE(listed(wind.title, windFirst)) << contents.toStdString();
    EXPECT_TRUE(listed(frost.title, frostFirst)) << contents.toStdString();
    EXPECT_TRUE(listed(QStringLiteral("2. 설계하중"), windFirst));
    EXPECT_TRUE(listed(QStringLiteral("5. 기초 및 접합부"), frostFirst));
    EXPECT_TRUE(contents.contains(QStringLiteral("이 책에 담기지 않음"))) << "the analysis chapter says it is not in the book";

    // Bookmarks per chapter and module, opening the right pages.
    const auto marks = bookmarks(out);
    // A bookmark counts only when both its page and its exact title match.
    auto marked = [&](const QString& title, int page) {
        return std::find(marks.begin(), marks.end(), std::pair<int, QString>{page, title}) != marks.end();
    };
    EXPECT_TRUE(marked(QStringLiteral("표지"), 1));
    EXPECT_TRUE(marked(QStringLiteral("목차"), 2));
    EXPECT_TRUE(marked(QStringLiteral("2. 설계하중"), windFirst));
    EXPECT_TRUE(marked(wind.title, windFirst));
    EXPECT_TRUE(marked(QStringLiteral("5. 기초 및 접합부"), frostFirst));
    EXPECT_TRUE(marked(frost.title, frostFirst));
}

TEST(Book, BlockedAndUnknownModulesAreListedAndLeftOut) {
    state::ProjectFile project = readProject("examples/warehouse-book.kesto");
    ASSERT_TRUE(project.ok);
    Json modules = project.modules;
    // Frost without a station and without coordinates cannot be calculated.
    modules["frost"]["data"]["noStation"] = true;
    // An empty station name with noStation set leaves frost with neither a station nor
    // coordinates.
    modules["frost"]["data"]["station"] = "";
    // A module id that no registered module has, so the book must leave it out by name.
    modules["zzz"] = Json{{"version", "1.0.0"}, {"data", Json::object()}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("p.kesto"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(state::buildProjectExport(project.name, project.common, modules, "2026-12-15T00:00:00", "1.4.2").dump(2)));
    }
    const QString out = dir.filePath(QStringLiteral("book.pdf"));
    const KestoRun r = kesto({QStringLiteral("book"), file, QStringLiteral("-o"), out, QStringLiteral("--summary")});
    // Exit 2: the book is still written but some modules are left out, one line per excluded
    // module on standard error, frost first and then zzz.
    ASSERT_EQ(r.code, 2) << r.err.toStdString();
    const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(err.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(err[0].startsWith(QStringLiteral("동결심도 (frost): 입력미완"))) << err[0].toStdString();
    EXPECT_TRUE(err[1].startsWith(QStringLiteral("zzz (zzz): 이 프로그램에 없는 모듈입니다"))) << err[1].toStdString();

    const QStringList pages = pageTexts(out);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("동결심도 — 제외: 입력미완"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("zzz — 제외: 이 프로그램에 없는 모듈입니다")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("(요약본)"))) << "--summary binds the summaries";
    // The blocked frost report contributes no page at all, not even its title.
    EXPECT_FALSE(pages.join(u'\f').contains(QStringLiteral("동결심도 계산서")));

    // Files that are no project, or a project without modules, give no book.
    const QString empty = dir.filePath(QStringLiteral("empty.kesto"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(state::buildProjectExport("빈", project.common, Json::object(), "2026-12-15T00:00:00", "1.4.2").dump()));
    }
    // A project with no modules, an MGT file and a missing file each end with exit 1, a single
    // line on standard error and no PDF.
    for (const QString& bad : {empty, QString::fromStdString(testpaths::source("examples/slab-building.mgt")), dir.filePath("none.kesto")}) {
        const KestoRun b = kesto({QStringLiteral("book"), bad, QStringLiteral("-o"), dir.filePath(QStringLiteral("x.pdf"))});
        EXPECT_EQ(b.code, 1) << bad.toStdString();
        EXPECT_EQ(b.err.count(u'\n'), 1) << b.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
    // Without a file argument the command fails with 1 as well.
    EXPECT_EQ(kesto({QStringLiteral("book")}).code, 1);
}

// The home screen's "계산서 합본": the project's modules listed, the book made into the download
// folder; stopped halfway, no file.
TEST(Book, DesktopBindsTheCurrentProjectAndCanBeStopped) {
    // Settings are cleared first so remembered choices from earlier runs cannot change the
    // binder's dialog.
    test::clearSettings();
    Suite suite(false);
    registerModules(suite);
    registerCalculations();
    registerReports();
    const state::ProjectFile project = readProject("examples/warehouse-book.kesto");
    ASSERT_TRUE(project.ok);
    MainWindow w(suite);
    // Loads the project into the desktop's state as opening the file would, so the binder sees its
    // wind and frost records.
    w.host()->state().projApply(project.common, project.name, project.modules);
    // The download folder is listed before making, so the cancelled run can be checked to have
    // added no PDF.
    auto pdfs = [] { return QDir(downloadDir()).entryList({QStringLiteral("*.pdf")}); };
    const QStringList before = pdfs();

    // Clicks the home screen's bind button and returns the dialog it opens, or null when there is
    // none; EXPECT is used because an ASSERT cannot return a value from the lambda.
    auto open = [&] {
        auto* bind = w.host()->brief()->findChild<QPushButton*>("btn-bind");
        EXPECT_NE(bind, nullptr);
        if (bind) bind->click();
        return w.host()->modal().box();
    };
    QWidget* box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->findChild<QWidget*>("book-mode-wind"), nullptr);
    // Frost has no summary: no choice, but it is bound, as nothing is left out.
    EXPECT_EQ(box->findChild<QWidget*>("book-mode-frost"), nullptr);
    EXPECT_EQ(box->findChild<QWidget*>("book-why"), nullptr);
    // "취소" while the reports are being made: the next turn of the event loop clicks it.
    QTimer::singleShot(0, box, [box] {
        if (auto* c = box->findChild<QPushButton*>("book-cancel")) c->click();
    });
    box->findChild<QPushButton*>("book-make")->click();
    EXPECT_EQ(w.host()->toaster().text(), QStringLiteral("계산서 합본을 취소했습니다"));
    EXPECT_EQ(pdfs(), before);

    box = open();
    ASSERT_NE(box, nullptr);
    // Optional: with KESTO_SHOT_DIR set, a screenshot of the open binder is saved there.
    if (const QByteArray shots = qgetenv("KESTO_SHOT_DIR"); !shots.isEmpty()) {
        w.resize(1100, 700);
        w.show();
        QCoreApplication::processEvents();
        w.grab().save(QString::fromUtf8(shots) + QStringLiteral("/book-binder.png"));
    }
    box->findChild<QPushButton*>("book-make")->click();
    const QString name = QStringLiteral("화성_물류창고_구조계산서.pdf");
    EXPECT_EQ(w.host()->toaster().text(), name + QStringLiteral(". 내려받기 폴더에 저장했습니다"));
    const QDir downloads(downloadDir());
    ASSERT_TRUE(downloads.exists(name));
    const QStringList pages = pageTexts(downloads.filePath(name));
    ASSERT_GE(pages.size(), 6);
    EXPECT_TRUE(pages.join(u'\f').contains(QStringLiteral("동결심도")));
    // The last page carries "N / N", so the book is numbered through to its end.
    EXPECT_TRUE(pages.back().contains(QStringLiteral("%1 / %1").arg(pages.size())));
}

}  // namespace
}  // namespace kesto::shell
