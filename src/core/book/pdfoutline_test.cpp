// Bookmarks appended to a PDF that Qt wrote, read back by poppler (pdftohtml, pdfinfo) as a reader's
// viewer would read them.
#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/book/pdfoutline.h"

namespace kesto::book {
namespace {

// Builds an n-page A4 PDF in memory with Qt's own writer. The writer and painter live in an inner
// block, so both are finished and the file is complete in raw before it is returned. The Korean
// title lets the first test check that the document information survives the update.
std::string qtPdf(int pages) {
    QByteArray raw;
    QBuffer buf(&raw);
    buf.open(QIODevice::WriteOnly);
    {
        QPdfWriter w(&buf);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        w.setTitle(QStringLiteral("책갈피 시험"));
        QPainter p(&w);
        for (int i = 0; i < pages; ++i) {
            if (i > 0) w.newPage();
            p.drawText(QPointF(200, 200), QStringLiteral("page %1").arg(i + 1));
        }
    }
    return raw.toStdString();
}

// Runs a command-line tool and returns its standard output. The result is empty when the tool does
// not finish within 30 seconds or exits non-zero, so a missing poppler tool shows up as an empty
// string that the tests assert on.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Writes the bytes to o.pdf in the temporary directory so the external tools can read them. An
// empty path means the file could not be opened.
QString saved(const QTemporaryDir& dir, const std::string& pdf) {
    const QString path = dir.filePath(QStringLiteral("o.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(pdf.data(), static_cast<qint64>(pdf.size()));
    return path;
}

// (depth, page, title) of every bookmark, in document order, as poppler reads them.
std::vector<std::tuple<int, int, std::string>> readOutline(const QString& pdf) {
    const QString xml = run(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                                                          QStringLiteral("-q"), pdf});
    std::vector<std::tuple<int, int, std::string>> out;
    // Depth starts at -1, so the first <outline> element brings top-level items to 0 and each
    // nested one adds 1. For example, items inside the second level of nesting get depth 2.
    int depth = -1;
    // One pattern matches opening tags, closing tags and items in document order. Capture 1 is the
    // page number and capture 2 is the title text.
    static const QRegularExpression tag(QStringLiteral("<outline>|</outline>|<item page=\"(\\d+)\"[^>]*>([^<]*)</item>"));
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QStringLiteral("<outline>"))
            ++depth;
        else if (m.captured(0) == QStringLiteral("</outline>"))
            --depth;
        else
            out.emplace_back(depth, m.captured(1).toInt(), m.captured(2).toStdString());
    }
    return out;
}

TEST(PdfOutline, NestedBookmarksReadBackByPoppler) {
    const std::string pdf = qtPdf(4);
    // The page reader must find all four pages before any bookmark can point at them.
    ASSERT_EQ(pdfPageObjects(pdf).size(), 4u);
    // Levels 0, 0, 1, 2, 1, 0 exercise nesting down two levels and back up. The closed item "풍하중
    // 계산서" still has its child listed in poppler's output.
    const std::vector<OutlineItem> items{
        {"표지", 0, 0, true},
        {"2. 설계하중", 1, 0, true},
        {"풍하중 계산서", 1, 1, false},
        {"01 설계 조건 (fck)", 2, 2, true},
        {"동결심도 계산서", 3, 1, true},
        {"장 미정", 3, 0, true},
    };
    std::string error;
    const std::string out = addOutline(pdf, items, &error);
    ASSERT_FALSE(out.empty()) << error;
    // The update is appended: the bytes Qt wrote stay as they were.
    EXPECT_EQ(out.compare(0, pdf.size(), pdf), 0);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = saved(dir, out);
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo (poppler-utils) could not read the PDF";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("책갈피 시험"))) << "the document information survives";

    const auto got = readOutline(path);
    // Poppler counts pages from 1, so page index 0 reads back as 1. Depth equals each item's
    // level.
    const std::vector<std::tuple<int, int, std::string>> want{
        {0, 1, "표지"}, {0, 2, "2. 설계하중"}, {1, 2, "풍하중 계산서"}, {2, 3, "01 설계 조건 (fck)"},
        {1, 4, "동결심도 계산서"}, {0, 4, "장 미정"},
    };
    EXPECT_EQ(got, want);
    // The pages' text is still there after the update.
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("4"), QStringLiteral("-l"), QStringLiteral("4"),
                                                 path, QStringLiteral("-")})
                    .contains(QStringLiteral("page 4")));
}

TEST(PdfOutline, RefusesWhatItCannotDoSoundly) {
    const std::string pdf = qtPdf(2);
    std::string error;
    // In a two-page file the last index is 1, so page 2 is one past the end.
    EXPECT_TRUE(addOutline(pdf, {{"3쪽", 2, 0, true}}, &error).empty()) << "a bookmark past the last page";
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(addOutline(pdf, {{"음수", -1, 0, true}}).empty());
    // An empty item list is refused as well.
    EXPECT_TRUE(addOutline(pdf, {}).empty());
    EXPECT_TRUE(addOutline("not a pdf", {{"x", 0, 0, true}}).empty());
    // A cut file (no cross-reference table at its end) is refused, not patched.
    EXPECT_TRUE(addOutline(pdf.substr(0, pdf.size() / 2), {{"x", 0, 0, true}}).empty());
    // Once is enough: a file that already has an outline keeps it.
    const std::string once = addOutline(pdf, {{"하나", 0, 0, true}});
    ASSERT_FALSE(once.empty());
    // The updated file now has two cross-reference sections. Finding both pages shows that
    // pdfPageObjects follows the chain from the appended section back to Qt's.
    EXPECT_EQ(pdfPageObjects(once).size(), 2u) << "the updated file reads through both cross-reference sections";
    // A second outline is refused, so the first one stays as written.
    EXPECT_TRUE(addOutline(once, {{"둘", 1, 0, true}}, &error).empty());
}

TEST(PdfOutline, TitlesAreUtf16TextStrings) {
    // After the byte order mark FEFF, "A" is U+0041 and 가 is U+AC00.
    EXPECT_EQ(pdfTextString("A가"), "<FEFF0041AC00>");
    // U+1F600 minus 0x10000 is 0xF600. Its top ten bits, 0x3D, give 0xD83D; its low ten bits,
    // 0x200, give 0xDE00.
    EXPECT_EQ(pdfTextString("\xF0\x9F\x98\x80"), "<FEFFD83DDE00>");  // beyond the BMP: a surrogate pair
    EXPECT_EQ(pdfTextString("\xFF"), "<FEFFFFFD>");                  // broken UTF-8 becomes U+FFFD
}

}  // namespace
}  // namespace kesto::book
