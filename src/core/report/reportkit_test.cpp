// The report kit with real measurement and painting: PDF and PNG output, the report view's bar, the
// page-number flag across a restart, and the summary mark.
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/fields/common.h"
#include "core/hostview.h"
#include "core/report/model/paginator.h"
#include "core/report/reportkit.h"
#include "core/reportview.h"
#include "core/settingsstore.h"
#include "core/testsupport/fakemodules.h"

using namespace kesto;
using namespace kesto::test;

namespace {

// The small report every test uses: a cover and one section page, plus an appendix of `rows` steps.
void fill(ReportKit& kit, int rows) {
    kit.page(kit.titleBlock("풍하중 계산서", "Wind load", "건축물 풍하중", "KDS 41 12 00"),
             kit.kv({{"프로젝트", "시험 건물", ""}, {}, {"fck", "24 MPa", "설계기준압축강도"}}),
             kit.note("0.17λs 이하이며 Depth by Story 표는 부록에 둔다."));
    kit.page(kit.H2("1. 설계 조건", "KDS 41 10 15"), kit.kv({{"Mu", "120.0 kN·m", ""}, {"φMn", "150.2 kN·m", ""}}),
             kit.H2("2. 최종 검토"), kit.table({{"구분", "Mu", "φMn", "판정"}, {"단부", "120.0", "150.2", "O.K."}}));
    if (rows > 0) {
        std::vector<ReportStep> steps;
        for (int i = 0; i < rows; ++i) {
            if (i % 25 == 0) steps.push_back({true, QStringLiteral("%1. 단면 %2").arg(i / 25 + 1).arg(i / 25 + 1), {}, {}});
            steps.push_back({false, QStringLiteral("As,req (%1)").arg(i), "Mu / (φ fy j d)", "512.3 mm²"});
        }
        kit.page(kit.H2("부록 A. 산출 근거"), kit.steps(steps));
    }
    kit.setTail("", "KESTO 풍하중 1.1.0");
    kit.finalize();
}

ReportInfo windInfo() { return {"풍하중", "1.1.0", "풍하중", {}, {}}; }

int countPages(const QByteArray& pdf) {
    int n = 0;
    auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// The text of one page of a PDF file as a reader extracts it, without white space or control
// characters (the report font's word spaces come out of Qt's PDFs as control characters).
QString pdfPageText(const QString& pdf, int page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("[\\s\\p{C}]")));
}

// A screen module whose report is the small report above.
class ReportingApi : public ModuleApi {
public:
    void calc() override {}
    Json getState() const override { return Json::object(); }
    void setState(const Json&) override {}
    void setCommon(const Json&) override {}
    bool hasResult() const override { return true; }
    ReportCheck canReport() const override { return {true, {}}; }
    void renderReport(ReportKit& kit) override { fill(kit, 0); }
};

ModuleRecord reportingModule(bool noSummary = false) {
    ModuleRecord r = ModuleRecord::fromIdentity("wind");
    if (r.name.empty()) r.name = "풍하중";
    r.version = "1.1.0";
    r.noSummary = noSummary;
    r.mount = [](ModuleRoot&) -> std::unique_ptr<ModuleApi> { return std::make_unique<ReportingApi>(); };
    return r;
}

class Report : public ::testing::Test {
protected:
    void SetUp() override { clearSettings(); }
};

}  // namespace

// The two-page report lands as an A4 PDF with both pages, and as two A4-proportioned PNG pages.
TEST_F(Report, TwoPagesToPdfAndPng) {
    ReportKit kit(ReportMode::Full, windInfo());
    fill(kit, 0);
    ASSERT_EQ(kit.pageCount(), 2);
    QTemporaryDir dir;
    QString error;
    QString pdf = saveReportPdf(kit, dir.path(), "계산서.pdf", &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(countPages(bytes), 2);
    // A4 in points is 595 × 842.
    auto box = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(bytes));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_NEAR(box.captured(1).toDouble(), 595.3, 0.5);
    EXPECT_NEAR(box.captured(2).toDouble(), 841.9, 0.5);
    // Written again: a new name, the first file untouched.
    QString again = saveReportPdf(kit, dir.path(), "계산서.pdf", &error);
    EXPECT_TRUE(again.endsWith("계산서 (1).pdf")) << again.toStdString();

    QStringList pngs = saveReportPngs(kit, dir.path(), "시험_계산서", 2, &error);
    ASSERT_EQ(pngs.size(), 2);
    EXPECT_TRUE(pngs[1].endsWith("시험_계산서_02.png"));
    QImage img(pngs[0]);
    EXPECT_EQ(img.size(), (ReportKit::pageSizePx() * 2).toSize());
    EXPECT_NEAR(double(img.height()) / img.width(), 295.0 / 210.0, 0.01);
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
    int dark = 0;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) dark += qGray(img.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200);  // text was painted, black on white
}

// Guards the stopped PDF: a write stopped part way leaves no file, not even a temporary one, and
// says it was cancelled; the report view prints a PDF file through the same whole-or-nothing write.
TEST_F(Report, StoppedPdfLeavesNoFile) {
    ReportKit kit(ReportMode::Full, windInfo());
    fill(kit, 160);
    ASSERT_GT(kit.pageCount(), 3);
    QTemporaryDir dir;
    QString error;
    std::vector<int> asked;
    const QString pdf = saveReportPdf(kit, dir.path(), "계산서.pdf", &error, [&](int done, int total) {
        EXPECT_EQ(total, kit.pageCount());
        asked.push_back(done);
        return done < 2;
    });
    EXPECT_TRUE(pdf.isEmpty());
    EXPECT_EQ(error, "계산서 PDF 저장을 취소했습니다");
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());

    QTemporaryDir downloads;
    qputenv("KESTO_DOWNLOAD_DIR", downloads.path().toUtf8());
    Suite s(false);
    s.registerModule(reportingModule());
    HostView view(s);
    s.open("wind");
    s.setView(View::Report);
    qunsetenv("KESTO_DOWNLOAD_DIR");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir.filePath("인쇄.pdf");
    printer.setOutputFileName(out);
    ASSERT_TRUE(view.reportView()->printTo(printer));
    EXPECT_FALSE(view.reportView()->printCancelled());
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(countPages(bytes), view.reportView()->kit()->pageCount());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"인쇄.pdf"});
}

// Engineers search and copy from the PDFs they submit: the body text and the figure labels come out
// of the PDF as text, word spaces and all. Figure labels used to reach the PDF as glyph outlines
// (megabytes a page, found by no search), and the body text lost its spaces ("풍하중산정").
TEST_F(Report, PdfTextIsSearchableWithWordSpaces) {
    QString labels;
    for (int i = 0; i < 120; ++i)
        labels += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"11\" fill=\"#111\">벽면 압력 %3 kN/m²</text>")
                      .arg(20 + (i % 4) * 150)
                      .arg(40 + (i / 4) * 9)
                      .arg(i);
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"320\" "
                                       "viewBox=\"0 0 640 320\"><rect x=\"10\" y=\"10\" width=\"620\" height=\"300\" "
                                       "fill=\"none\" stroke=\"#111\"/>"
                                       "<text x=\"320\" y=\"24\" font-size=\"13\" text-anchor=\"middle\" "
                                       "font-weight=\"bold\">기본 풍속 28.0 m/s</text>") +
                        labels + QStringLiteral("</svg>");
    ReportKit kit(ReportMode::Full, windInfo());
    kit.page(kit.titleBlock("풍하중 산정", "Wind load", "주골조 설계용 풍하중", "KDS 41 12 00 : 2022"),
             kit.figure(svg, QStringLiteral("건물 개요도")));
    kit.finalize();
    QTemporaryDir dir;
    QString error;
    const QString pdf = saveReportPdf(kit, dir.path(), "검색.pdf", &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (poppler-utils, scripts/install-deps.sh) did not run";
    ASSERT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char* want : {"풍하중 산정", "KDS 41 12 00 : 2022", "주골조 설계용 풍하중", "건물 개요도",
                             "기본 풍속 28.0 m/s", "벽면 압력 0 kN/m²", "벽면 압력 119 kN/m²"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    // Text, not outlines: 120 labels of Hangul cost a few kilobytes, not hundreds.
    EXPECT_LT(QFileInfo(pdf).size(), 150 * 1024);
}

// Real measurement: a long appendix splits into pages that all stay within the body limit, each
// continuation opening with the appendix title and "(계속)".
TEST_F(Report, LongAppendixSplitsOnMeasuredHeights) {
    ReportKit kit(ReportMode::Full, windInfo());
    fill(kit, 160);
    ASSERT_GE(kit.pageCount(), 4);
    int continued = 0;
    for (const report::Page& p : kit.model().pages) {
        EXPECT_LE(report::layoutPage(p).end, report::mm(report::kBodyLimitMm));
        EXPECT_FALSE(p.blocks.back().isHeading());
        if (p.blocks.front().kind == report::Kind::Cont) {
            EXPECT_EQ(p.blocks.front().title, "부록 A. 산출 근거");
            EXPECT_TRUE(p.appendix);
            ++continued;
        }
        if (p.blocks.back().kind == report::Kind::Steps) {
            EXPECT_FALSE(p.blocks.back().items.back().heading);
        }
    }
    EXPECT_GE(continued, 2);
    EXPECT_EQ(kit.footerRight(0), QStringLiteral("1 / %1").arg(kit.pageCount()));
}

// A table of a hundred two-line rows is cut into header-repeating tables that the paginator spreads
// over pages: every row printed once, no page running past the body limit.
TEST_F(Report, LongTableRunsOverPagesWithItsHeader) {
    ReportKit kit(ReportMode::Full, windInfo());
    std::vector<QStringList> rows{{QStringLiteral("요소"), QStringLiteral("단면")}};
    for (int i = 1; i <= 100; ++i) rows.push_back({QString::number(i), QStringLiteral("C1\nH-350x350x12x19")});
    std::vector<ReportKit::Block> page{kit.H2(QStringLiteral("1. 부재"))};
    for (auto& b : kit.tables(rows)) page.push_back(std::move(b));
    kit.page({kit.H2(QStringLiteral("표지"))});
    kit.page(std::move(page));
    kit.finalize();
    ASSERT_GE(kit.pageCount(), 4);
    int printed = 0;
    for (const report::Page& p : kit.model().pages) {
        EXPECT_LE(report::layoutPage(p).end, report::mm(report::kBodyLimitMm));
        for (const auto& b : p.blocks)
            if (b.kind == report::Kind::Table) {
                EXPECT_EQ(b.cells.front().front(), "요소");
                printed += static_cast<int>(b.cells.size()) - 1;
            }
    }
    EXPECT_EQ(printed, 100);
}

// Every text and figure is laid out once, when the report is measured: finalizing again, the PDF, the
// PNG pages and the preview all paint from those layouts, so what is painted is what was paginated.
TEST_F(Report, MeasuredLayoutIsReusedForPreviewAndPdf) {
    ReportKit kit(ReportMode::Full, windInfo());
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\">"
                                       "<rect x=\"10\" y=\"10\" width=\"180\" height=\"80\" fill=\"none\" stroke=\"#000\"/>"
                                       "<text x=\"100\" y=\"55\" text-anchor=\"middle\">fck 24 MPa</text></svg>");
    kit.page(kit.titleBlock("풍하중 계산서", "Wind load", "건축물 풍하중"), kit.figure(svg, "건물 개요도"));
    std::vector<ReportStep> steps;
    for (int i = 0; i < 120; ++i) steps.push_back({i % 20 == 0, QStringLiteral("As,req (%1)").arg(i), "Mu / (φ fy j d)", "512.3 mm²"});
    kit.page(kit.H2("1. 설계 조건"), kit.figure(svg, "같은 그림"), kit.kv({{"fck", "24 MPa", ""}}));
    kit.page(kit.H2("부록 A. 산출 근거"), kit.steps(steps));
    kit.finalize();
    ASSERT_GE(kit.pageCount(), 3);
    const int measured = kit.layouts();
    EXPECT_GT(measured, 120);

    kit.finalize();
    EXPECT_EQ(kit.layouts(), measured) << "finalizing again measured anew";
    QByteArray pdf;
    QBuffer buf(&pdf);
    ASSERT_TRUE(buf.open(QIODevice::WriteOnly));
    ASSERT_TRUE(kit.writePdf(buf));
    for (int i = 0; i < kit.pageCount(); ++i) EXPECT_FALSE(kit.pageImage(i, 1).isNull());
    EXPECT_EQ(kit.layouts(), measured) << "painting laid out texts again";

    // The preview: the report view's pages painted on screen.
    Suite s(false);
    s.registerModule(reportingModule());
    HostView view(s);
    s.open("wind");
    s.setView(View::Report);
    ReportKit* shown = view.reportView()->kit();
    ASSERT_NE(shown, nullptr);
    const int shownMeasured = shown->layouts();
    EXPECT_FALSE(view.reportView()->pageArea()->grab().isNull());
    EXPECT_EQ(shown->layouts(), shownMeasured) << "the preview laid out texts again";
}

// The kit's own texts: numbering, empty key–value rows, the footer code, program name and date.
TEST_F(Report, KitTexts) {
    ReportKit kit(ReportMode::Full, windInfo());
    // Made in reverse, placed in order: the numbers follow the pages, as C++ leaves the order in
    // which page(...) arguments are made open.
    auto d = kit.H2("부록 A. 산출 근거");
    auto c = kit.H2("2-1. 조합");
    auto b = kit.H2("2. 하중");
    auto a = kit.H2("1. 설계 조건");
    kit.page(kit.titleBlock("t", "", "", ""));
    kit.page(a, b);
    kit.page(c, d);
    const auto& pages = kit.model().pages;
    EXPECT_EQ(pages[1].blocks[0].headingText(), "01 설계 조건");
    EXPECT_EQ(pages[1].blocks[1].headingText(), "02 하중");
    EXPECT_EQ(pages[2].blocks[0].headingText(), "02-1 조합");
    EXPECT_EQ(pages[2].blocks[1].headingText(), "부록 A. 산출 근거");
    EXPECT_EQ(kit.kv({{}, {"a", "1", ""}, {}}).rows.size(), 1u);
    kit.setTail("", "KESTO 풍하중 1.1.0");
    EXPECT_EQ(kit.footerCode(), "풍하중 1.1.0");
    EXPECT_EQ(kit.programName(), "KESTO 풍하중 Ver 1.1.0");
    EXPECT_EQ(kit.disclaimer(), "본 산정서는 KESTO 풍하중 Ver 1.1.0로 작성되었으며, 프로그램 제작자는 산정 결과의 설계 "
                                "적용에 따르는 책임을 지지 않습니다.");
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(ReportKit::today()).hasMatch());
}

// "쪽번호" off is kept in the store and still off after a restart; on again removes the key.
TEST_F(Report, PageNumberFlagSurvivesRestart) {
    {
        Suite s(false);
        s.registerModule(reportingModule());
        HostView view(s);
        s.open("wind");
        s.setView(View::Report);
        ASSERT_EQ(s.view(), View::Report);
        auto* box = view.reportView()->findChild<QCheckBox*>("report-pgno");
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(view.reportView()->kit()->footerRight(1), "2 / 2");
        box->setChecked(false);
        EXPECT_EQ(view.reportView()->kit()->footerRight(1), "");
    }
    SettingsStore::instance().reload();
    EXPECT_EQ(SettingsStore::instance().get("kesto.pgno").value_or(""), "off");
    Suite s(false);
    s.registerModule(reportingModule());
    HostView view(s);
    s.open("wind");
    s.setView(View::Report);
    auto* box = view.reportView()->findChild<QCheckBox*>("report-pgno");
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(view.reportView()->kit()->footerRight(1), "");
    box->setChecked(true);
    EXPECT_FALSE(SettingsStore::instance().get("kesto.pgno").has_value());
}

// However often the summary is chosen, the cover carries " · 요약본" once; a module without a
// summary has no mode switch and always shows the full report.
TEST_F(Report, SummaryMarkOnceAndNoSummaryModules) {
    Suite s(false);
    s.registerModule(reportingModule());
    HostView view(s);
    s.open("wind");
    s.setView(View::Report);
    auto* summary = view.reportView()->findChild<QPushButton*>("report-summary");
    auto* full = view.reportView()->findChild<QPushButton*>("report-full");
    ASSERT_TRUE(summary && full);
    summary->click();
    full->click();
    summary->click();
    summary->click();
    ReportKit* kit = view.reportView()->kit();
    ASSERT_EQ(kit->mode(), ReportMode::Summary);
    const std::string sub = kit->model().pages[0].blocks[0].subtitle;
    EXPECT_EQ(sub, "건축물 풍하중 · 요약본");
    // The section page holds "최종", so it stays.
    EXPECT_EQ(kit->pageCount(), 1);  // packed under the cover in a summary

    Suite s2(false);
    s2.registerModule(reportingModule(true));
    HostView view2(s2);
    s2.open("wind");
    s2.setView(View::Report, ReportMode::Summary);
    EXPECT_TRUE(view2.reportView()->findChild<QPushButton*>("report-summary")->isHidden());
    EXPECT_EQ(view2.reportView()->kit()->mode(), ReportMode::Full);
    EXPECT_EQ(view2.reportView()->kit()->model().pages[0].blocks[0].subtitle, "건축물 풍하중");
}

// What the PDF's cover says: the subtitle as the module gave it, with " · 요약본" in a summary.
TEST_F(Report, SummaryMarkIsPrintedOnTheCover) {
    const struct {
        ReportMode mode;
        const char* cover;
    } rows[] = {{ReportMode::Full, "건축물 풍하중"}, {ReportMode::Summary, "건축물 풍하중 · 요약본"}};
    QTemporaryDir dir;
    for (const auto& row : rows) {
        ReportKit kit(row.mode, windInfo());
        fill(kit, 30);
        QString error;
        const QString pdf = saveReportPdf(kit, dir.path(), "계산서.pdf", &error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        const QString text = pdfPageText(pdf, 1);
        ASSERT_TRUE(text.contains("풍하중계산서")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.cover).remove(' '))) << text.toStdString();
        EXPECT_EQ(text.contains("요약본"), row.mode == ReportMode::Summary) << text.toStdString();
    }
}

// "PNG" writes every page into the download folder under the file base.
TEST_F(Report, PngButtonWritesPagesToDownloads) {
    QTemporaryDir dir;
    qputenv("KESTO_DOWNLOAD_DIR", dir.path().toUtf8());
    Suite s(false);
    s.registerModule(reportingModule());
    HostView view(s);
    s.open("wind");
    s.setView(View::Report);
    QStringList written = view.reportView()->savePngs();
    qunsetenv("KESTO_DOWNLOAD_DIR");
    ASSERT_EQ(written.size(), 2);
    for (const QString& p : written) EXPECT_TRUE(p.startsWith(dir.path())) << p.toStdString();
    EXPECT_TRUE(written[0].endsWith("_계산서_01.png"));
}
