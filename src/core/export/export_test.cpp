/*
 * Tests the export path end to end: the table widget round trip, the workbook, ZIP and PNG
 * writers, the bundle and workbook exports into a download folder, cancelling a long export from
 * its progress box, and the host's Excel menu item. Archives are unpacked with libzip, apart from
 * the writers under test, and their parts are searched as text. DownloadDir points
 * KESTO_DOWNLOAD_DIR at a fresh temporary directory for each test, and the tests rely on every
 * export saving there, so files() lists exactly what one test wrote.
 */
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QTableWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <zip.h>

#include "core/dialogs.h"
#include "core/export/exporter.h"
#include "core/fields/common.h"
#include "core/hostview.h"
#include "core/moduleroot.h"
#include "core/suite.h"
#include "core/export/png.h"
#include "core/export/tablewidget.h"
#include "core/export/xlsx.h"
#include "core/export/zip.h"

using namespace kesto;
using namespace kesto::xport;

namespace {

// Every entry of an archive, read with libzip the way any archive tool would.
struct Unzipped {
    // ok turns true only after every entry was read in full; order keeps the archive's own order,
    // while files and method are keyed by entry name, so a repeated name would keep only its last
    // entry.
    bool ok = false;
    std::vector<std::string> order;
    std::map<std::string, QByteArray> files;
    std::map<std::string, int> method;
};

// libzip reads straight from bytes (freep 0), so the buffer must outlive the archive;
// ZIP_CHECKCONS makes opening fail on an inconsistent archive, which leaves ok false.
Unzipped unzip(const QByteArray& bytes) {
    Unzipped out;
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err) : nullptr;
    if (!za) {
        // When opening fails the source still belongs to the caller, so it is freed here.
        if (src) zip_source_free(src);
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), 0);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        // An entry that cannot be opened or reads short returns at once with ok still false.
        if (!f || zip_fread(f, data.data(), st.size) != zip_int64_t(st.size)) return out;
        zip_fclose(f);
        out.order.push_back(st.name);
        out.files[st.name] = data;
        out.method[st.name] = st.comp_method;
    }
    zip_close(za);
    out.ok = true;
    return out;
}

class DownloadDir : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Set per test and removed in TearDown, so no export in another test lands in this
        // directory.
        qputenv("KESTO_DOWNLOAD_DIR", m_dir.path().toUtf8());
    }
    void TearDown() override { qunsetenv("KESTO_DOWNLOAD_DIR"); }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }
    QByteArray read(const QString& name) const {
        QFile f(QDir(m_dir.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

// Two header rows over four columns: 부재 and 판정 span both header rows (A1:A2, D1:D2), 휨 검토 spans
// two columns (B1:C1) with Mu and 검토비 under it; then two data rows, the second holding text that
// XML must escape and a "-" cell.
ResultTable memberTable() {
    ResultTable t;
    t.header({th("부재", 1, 2), th("휨 검토", 2), th("판정", 1, 2)});
    t.header({th("Mu"), th("검토비")});
    t.row({td("C1", "nm"), td("1,234.50"), td("1.004", "ng"), td("N.G", "ng")});
    t.row({td("C2 & <C3>", "nm"), td("-"), td("0.98"), td("O.K")});
    return t;
}

}  // namespace

// The export reads the widget, so what the widget shows must be the table it was filled from.
TEST(TableWidget, FillAndReadBackGiveTheSameGrid) {
    QTableWidget w;
    ResultTable t = memberTable();
    // A row of one cell: it makes the grid 5 rows (2 header + 3 data) and leaves its other three
    // cells empty.
    t.row({td("짧은 행")});
    fillTable(&w, t);
    EXPECT_EQ(w.rowCount(), 5);
    EXPECT_EQ(w.columnCount(), 4);
    EXPECT_EQ(w.rowSpan(0, 0), 2);
    EXPECT_EQ(w.columnSpan(0, 1), 2);
    // Row 2, column 1 is "1,234.50", the first data value, which is set right-aligned.
    EXPECT_EQ(w.item(2, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    // Grids built from the ResultTable and from the widget read back must agree cell for cell and
    // merge for merge.
    Grid a = tableGrid(t), b = tableGrid(tableOf(&w));
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.cols, b.cols);
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_EQ(a.merges, b.merges);
}

// A module that fills a widget by hand with a visible header still exports its column titles.
TEST(TableWidget, HandFilledWidgetWithVisibleHeader) {
    // Cell (1,1) is never set, so the last row is short.
    QTableWidget w(2, 2);
    w.setHorizontalHeaderLabels({"층", "하중"});
    w.setItem(0, 0, new QTableWidgetItem("1F"));
    w.setItem(0, 1, new QTableWidgetItem("12.5"));
    w.setItem(1, 0, new QTableWidgetItem("2F"));
    Grid g = tableGrid(tableOf(&w));
    // The visible header becomes a row of its own: 1 header + 2 data rows = 3.
    ASSERT_EQ(g.rows, 3);
    EXPECT_TRUE(g.at(0, 1)->header);
    EXPECT_EQ(g.at(0, 1)->text, "하중");
    EXPECT_EQ(g.at(1, 1)->text, "12.5");
    // An unset cell reads back as no cell at all, not as an empty one.
    EXPECT_FALSE(g.at(2, 1));
}

// The workbook is unpacked and its parts read: sheet names unique, numbers as numbers, merges,
// escaped text and the formats.
TEST(Xlsx, WorkbookReadsBack) {
    ResultTable second;
    second.row({td("값"), td("12a"), td("-3")});
    // Two sheets both named 단면 and one whose name holds characters a sheet name may not contain.
    Blob book = xlsxBlob({{"단면", memberTable()}, {"단면", second}, {"A/B: 결과?", second}});
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    Unzipped z = unzip(book.bytes);
    ASSERT_TRUE(z.ok);
    const std::string wbXml = z.files["xl/workbook.xml"].toStdString();
    EXPECT_NE(wbXml.find("name=\"단면\" sheetId=\"1\""), std::string::npos) << wbXml;
    // The repeat gets " (2)" and the next sheetId.
    EXPECT_NE(wbXml.find("name=\"단면 (2)\" sheetId=\"2\""), std::string::npos);
    // "/", ":" and "?" are dropped from the name.
    EXPECT_NE(wbXml.find("name=\"AB 결과\" sheetId=\"3\""), std::string::npos);

    const std::string s1 = z.files["xl/worksheets/sheet1.xml"].toStdString();
    EXPECT_NE(s1.find("<mergeCell ref=\"A1:A2\"/>"), std::string::npos) << s1;
    EXPECT_NE(s1.find("<mergeCell ref=\"B1:C1\"/>"), std::string::npos);
    EXPECT_NE(s1.find("<mergeCell ref=\"D1:D2\"/>"), std::string::npos);
    // B3 holds "1,234.50": it carries a style and is stored as the number 1234.5, its thousands
    // separator gone.
    EXPECT_NE(s1.find("<c r=\"B3\" s=\"") , std::string::npos);
    EXPECT_NE(s1.find("<v>1234.5</v>"), std::string::npos);
    EXPECT_NE(s1.find("<v>1.004</v>"), std::string::npos);
    EXPECT_NE(s1.find("<v>0.98</v>"), std::string::npos);
    // "-" is an empty cell: a style, no value.
    size_t b4 = s1.find("<c r=\"B4\"");
    ASSERT_NE(b4, std::string::npos);
    // The character before the first '>' after B4 is '/', so the element closes itself with no
    // <v>.
    EXPECT_EQ(s1.substr(s1.find('>', b4) - 1, 2), "/>");
    EXPECT_NE(s1.find("<col min=\"2\" max=\"2\" width=\"10.7109375\" customWidth=\"1\"/>"), std::string::npos);

    const std::string sst = z.files["xl/sharedStrings.xml"].toStdString();
    EXPECT_NE(sst.find("C2 &amp; &lt;C3&gt;"), std::string::npos) << sst;
    EXPECT_NE(sst.find("휨 검토"), std::string::npos);
    EXPECT_NE(sst.find("12a"), std::string::npos);
    const std::string s2 = z.files["xl/worksheets/sheet2.xml"].toStdString();
    // In the second sheet "-3" is written as a number while "12a" stays a shared string.
    EXPECT_NE(s2.find("<v>-3</v>"), std::string::npos) << s2;

    const std::string styles = z.files["xl/styles.xml"].toStdString();
    for (const char* want : {"맑은 고딕", "<sz val=\"9\"/>", "FFC00000", "FFF2F2F2", "FF808080", "formatCode=\"0.000\"",
                             "formatCode=\"#,##0.00\"", "wrapText=\"1\""})
        EXPECT_NE(styles.find(want), std::string::npos) << want;
}

TEST(Xlsx, NoTablesIsAnError) {
    Blob book = xlsxBlob({});
    EXPECT_FALSE(book.ok);
    EXPECT_FALSE(book.error.isEmpty());
}

// Entries keep their bytes, are stored, carry safe unique names and say their names are UTF-8
// (general purpose flag 0x0800), or archive tools show Korean names garbled.
TEST(Zip, EntriesSafeUniqueStoredAndUtf8) {
    // Three entries: bytes that are not text, a repeated name with a slash in it, and a Korean
    // name with no content.
    QByteArray png(5000, 'x');
    for (int i = 0; i < png.size(); ++i) png[i] = char(i * 7);
    Blob zip = makeZip({{"a/b.png", png}, {"a/b.png", "second"}, {"계산서_01.png", ""}});
    ASSERT_TRUE(zip.ok) << zip.error.toStdString();
    Unzipped z = unzip(zip.bytes);
    ASSERT_TRUE(z.ok);
    // The slash is dropped from a/b.png and the repeat becomes "ab (2).png"; archive order follows
    // the input.
    EXPECT_EQ(z.order, (std::vector<std::string>{"ab.png", "ab (2).png", "계산서_01.png"}));
    EXPECT_EQ(z.files["ab.png"], png);
    EXPECT_EQ(z.files["ab (2).png"], "second");
    EXPECT_EQ(z.method["ab.png"], ZIP_CM_STORE);
    // The local header of the Korean entry: find its name, step back over the fixed header.
    int at = zip.bytes.indexOf(QByteArray("계산서_01.png"));
    ASSERT_GT(at, 30);
    const auto* h = reinterpret_cast<const unsigned char*>(zip.bytes.constData() + at - 30);
    EXPECT_EQ(h[0], 0x50);
    EXPECT_EQ(h[1], 0x4B);
    // The signature opens with "PK"; bytes 6 and 7 are the general purpose flag, little-endian.
    EXPECT_TRUE((h[6] | (h[7] << 8)) & 0x0800);
}

TEST(Png, SvgAtScaleOnWhite) {
    const QString svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 200 100' width='50' height='25'>"
                        "<rect x='150' y='0' width='50' height='100' fill='#000'/></svg>";
    Png p = svgToPng(svg, 2);
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    // viewBox 200 × 100 at scale 2 gives 400 × 200, although width and height say 50 × 25.
    EXPECT_EQ(p.size, QSize(400, 200));  // the viewBox decides, not width and height
    QImage img = QImage::fromData(p.bytes, "PNG");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(400, 200));
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255));  // transparent parts come out white
    // The rect spans viewBox x 150–200, pixels 300–400 at scale 2, so (390, 100) falls inside it.
    EXPECT_EQ(img.pixel(390, 100), qRgb(0, 0, 0));
    // 200 × 3 = 600 and 100 × 3 = 300.
    EXPECT_EQ(svgToPng(svg).size, QSize(600, 300));  // scale 3 by default
}

TEST(Png, SizesWithoutViewBoxAndGuards) {
    // With no viewBox, width and height set the size: 120 × 80 at scale 1.
    Png sized = svgToPng("<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'/>", 1);
    ASSERT_TRUE(sized.ok);
    EXPECT_EQ(sized.size, QSize(120, 80));
    // A drawing far too big for one image is drawn smaller rather than failing or exhausting memory.
    Png huge = svgToPng("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100000 50000'/>", 3);
    ASSERT_TRUE(huge.ok);
    EXPECT_LE(huge.size.width(), 16384);
    EXPECT_NEAR(double(huge.size.width()) / huge.size.height(), 2.0, 0.01);
    EXPECT_FALSE(svgToPng("not a drawing").ok);
}

TEST_F(DownloadDir, FiguresBundleNamesRepeatsAndSkipsFailures) {
    const QString ok = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 60'><circle cx='60' cy='30' r='20'/></svg>";
    QStringList seen;
    // Four figures: the second broken, the first and third with the same name, the fourth with a
    // slash in it.
    Outcome o = exportFigures({{ok, "단면"}, {"<broken", "평면"}, {ok, "단면"}, {ok, "a/b"}}, "현장_A",
                              [&](const QString& s) { seen << s; });
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(o.message, "그림 3장을 ZIP으로 저장했습니다 (1장 변환 실패)");
    // Progress counts every figure, the broken one included, so the first step reads 1 / 4.
    EXPECT_EQ(seen.front(), "그림 PNG 1 / 4 …");
    EXPECT_EQ(files(), QStringList{"현장_A_그림.zip"});
    Unzipped z = unzip(read("현장_A_그림.zip"));
    ASSERT_TRUE(z.ok);
    // The repeat becomes 단면_(2), a/b becomes ab, and the broken figure leaves no entry.
    EXPECT_EQ(z.order, (std::vector<std::string>{"현장_A_단면.png", "현장_A_단면_(2).png", "현장_A_ab.png"}));
    // A 120 × 60 viewBox at exportFigures' scale 3 gives 360 × 180.
    EXPECT_EQ(QImage::fromData(z.files["현장_A_단면.png"], "PNG").size(), QSize(360, 180));
}

TEST_F(DownloadDir, FiguresNoneOrAllFailing) {
    EXPECT_EQ(exportFigures({}, "x").message, "저장할 그림이 없습니다. 해석(F5) 후 이용하십시오");
    Outcome o = exportFigures({{"<bad", "a"}}, "x");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "PNG 변환 실패");
    EXPECT_TRUE(files().isEmpty());
}

// Guards cancelling a long export: "취소" in its progress box stops it before the next image, the
// outcome says so and no bundle is left behind (also when stopped at once).
TEST_F(DownloadDir, FiguresBundleCancelledFromItsProgressBox) {
    const QString fig = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 300'><circle cx='200' cy='150' r='90'/></svg>";
    // A stop that answers true at once ends the export before the first image.
    Outcome stopped = exportFigures({{fig, "a"}, {fig, "b"}}, "x", {}, [] { return true; });
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.message, kCancelled);
    EXPECT_TRUE(files().isEmpty());

    QWidget window;
    window.resize(900, 700);
    window.show();
    ModalHost host(&window);
    // Enough images that the box is up long before the last one.
    std::vector<NamedSvg> figs(600, NamedSvg{fig, "단면"});
    std::optional<Outcome> got;
    exportFiguresLong(host, figs, "현장", [&](const Outcome& o) { got = o; });
    // The box shows only after a moment, so the test waits for the button named progress-cancel
    // inside the host's box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.box() && host.box()->findChild<QPushButton*>("progress-cancel"); }, 5000));
    EXPECT_FALSE(got) << "still running when its box shows";
    host.box()->findChild<QPushButton*>("progress-cancel")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 20000));
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->message, kCancelled);
    EXPECT_TRUE(files().isEmpty());
    // A short wait lets the event loop take the box down after done has run.
    QTest::qWait(10);
    EXPECT_EQ(host.box(), nullptr) << "the box goes with the work";
}

// A report with a missing page is useless: the first page that fails stops the export and writes
// nothing.
TEST_F(DownloadDir, PagesStopAtTheFirstFailure) {
    // A transparent page; the null QImage between two of them is the page that fails.
    QImage page(210, 297, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    Outcome bad = exportPages({page, QImage(), page}, "현장");
    EXPECT_FALSE(bad.ok);
    // Pages are numbered from 1, so the null image at index 1 is page 2.
    EXPECT_EQ(bad.message, "2쪽 변환 실패: 쪽 이미지화 실패");
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(exportPages({}, "현장").message, "계산서 쪽이 없습니다");

    QList<QImage> pages(11, page);
    Outcome good = exportPages(pages, "현장");
    ASSERT_TRUE(good.ok) << good.message.toStdString();
    EXPECT_EQ(good.message, "계산서 11쪽을 ZIP으로 저장했습니다");
    Unzipped z = unzip(read("현장_계산서.zip"));
    ASSERT_EQ(z.order.size(), 11u);
    // Page numbers are padded to two digits, so 11 pages sort as 01 … 11.
    EXPECT_EQ(z.order.front(), "현장_계산서_01.png");
    EXPECT_EQ(z.order.back(), "현장_계산서_11.png");
    // A transparent page comes out white.
    EXPECT_EQ(QImage::fromData(z.files["현장_계산서_01.png"], "PNG").pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(DownloadDir, TablesToWorkbook) {
    QTableWidget empty, filled;
    // An empty widget and a null pointer are both skipped, which leaves no table at all.
    EXPECT_EQ(exportTables({{"빈 표", &empty}, {"없음", nullptr}}, "현장").message,
              "내보낼 표가 없습니다. 해석 (F5) 후 이용하십시오");
    fillTable(&filled, memberTable());
    Outcome o = exportTables({{"빈 표", &empty}, {"기둥", &filled}}, "현장");
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(o.message, "현장.xlsx. 내려받기 폴더에 저장했습니다");
    Unzipped z = unzip(read("현장.xlsx"));
    ASSERT_TRUE(z.ok);
    const std::string wb = z.files["xl/workbook.xml"].toStdString();
    EXPECT_NE(wb.find("name=\"기둥\""), std::string::npos);
    // The empty table gets no sheet.
    EXPECT_EQ(wb.find("빈 표"), std::string::npos);
    // Never over an existing file.
    EXPECT_EQ(exportTables({{"기둥", &filled}}, "현장").message, "현장 (1).xlsx. 내려받기 폴더에 저장했습니다");
}

namespace {

// A screen module whose only result is one table, filled through the table model.
class TableApi : public ModuleApi, public TableSource {
public:
    // hasResult follows the widget's row count, so only calc() gives the module a result and a
    // table to export.
    explicit TableApi(QTableWidget* w) : m_w(w) {}
    void calc() override { fillTable(m_w, memberTable()); }
    Json getState() const override { return Json::object(); }
    void setState(const Json&) override {}
    void setCommon(const Json&) override {}
    bool hasResult() const override { return m_w->rowCount() > 0; }
    ReportCheck canReport() const override { return {}; }
    void renderReport(ReportKit&) override {}
    std::vector<NamedTable> tables() override { return {{"기둥 검토", m_w}}; }

private:
    QTableWidget* m_w;
};

}  // namespace

// The host's "Excel" item appears once the module has a table and writes the workbook under the
// project name.
TEST_F(DownloadDir, ExcelMenuItemWritesTheWorkbook) {
    // The project name holds a space; the saved file is named 현장_A.xlsx.
    COMMON().replace(Json{{"projName", "현장 A"}});
    ModuleRecord rec = ModuleRecord::fromIdentity("wind");
    rec.version = "1.1.0";
    rec.mount = [](ModuleRoot& root) -> std::unique_ptr<ModuleApi> {
        return std::make_unique<TableApi>(new QTableWidget(root.inputPanel()));
    };
    Suite s(false);
    s.registerModule(rec);
    HostView view(s);
    view.setTableExporter(tableExporter(s, view));
    s.open("wind");
    auto labels = [&] {
        QMenu* m = view.buildExportMenu();
        QStringList out;
        for (QAction* a : m->actions()) out << a->data().toString();
        delete m;
        return out;
    };
    // Before calc the table is empty and the menu has no Excel item.
    EXPECT_FALSE(labels().contains("Excel"));
    s.api()->calc();
    ASSERT_TRUE(labels().contains("Excel"));
    QMenu* m = view.buildExportMenu();
    for (QAction* a : m->actions())
        if (a->data().toString() == "Excel") a->trigger();
    delete m;
    // Made off the screen's thread: the toast tells when it is written.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.toaster().text().isEmpty(); }, 10000));
    EXPECT_EQ(files(), QStringList{"현장_A.xlsx"});
    EXPECT_EQ(view.toaster().text(), "현장_A.xlsx. 내려받기 폴더에 저장했습니다");
    Unzipped z = unzip(read("현장_A.xlsx"));
    EXPECT_NE(z.files["xl/workbook.xml"].toStdString().find("name=\"기둥 검토\""), std::string::npos);
    // The shared project name is cleared so later tests start without it.
    COMMON().replace(Json::object());
}
