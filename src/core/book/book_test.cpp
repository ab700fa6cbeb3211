// The book's layout with reports of known shape: contents long enough to need more than one page
// still point at the right pages, pages are numbered over the whole book, a report that throws is
// left out with its reason, and stopping halfway leaves nothing.
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/book/book.h"

namespace kesto::book {
namespace {

QStringList pageTexts(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// A report of `sections` sections, each on a page of its own, titled by `tag`.
Entry fakeEntry(const std::string& id, const QString& tag, int sections, int chapter, int rank) {
    Entry e;
    e.id = id;
    e.name = tag;
    e.place = {chapter, rank};
    e.make = [tag, sections](ReportKit& kit) {
        kit.page(kit.titleBlock(tag + QStringLiteral(" 계산서"), QStringLiteral("Test"), QStringLiteral("시험")));
        for (int s = 1; s <= sections; ++s)
            kit.page(kit.H2(QStringLiteral("%1. %2절%3호").arg(s).arg(tag).arg(s, 2, 10, QChar(u'0'))),
                     kit.note(QStringLiteral("%1 본문\n둘째 줄\n셋째 줄").arg(tag)));
        kit.setTail({}, QStringLiteral("KESTO %1 0.1.0").arg(tag));
        kit.finalize();
    };
    return e;
}

TEST(Book, LongContentsPointAtTheRightPages) {
    // Enough sections that the contents run over more than one page: every number on them depends
    // on how many pages the contents themselves take.
    std::vector<Entry> entries{fakeEntry("aa", QStringLiteral("가나"), 25, 1, 0), fakeEntry("bb", QStringLiteral("다라"), 25, 3, 0),
                               fakeEntry("cc", QStringLiteral("마바"), 15, -1, 0)};
    BookOptions opt;
    opt.projName = QStringLiteral("시험 사업");
    auto book = buildBook(entries, opt);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->reports.size(), 3u);
    ASSERT_GE(book->front->pageCount(), 3) << "the contents should need more than one page here";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString error;
        ASSERT_TRUE(writeBook(*book, f, &error)) << error.toStdString();
    }
    const QStringList pages = pageTexts(path);
    ASSERT_EQ(pages.size(), book->pageCount()) << "pdftotext (poppler-utils) could not read the book";
    int sum = book->front->pageCount();
    for (const BoundReport& r : book->reports) sum += r.kit->pageCount();
    EXPECT_EQ(pages.size(), sum);

    // Every page carries its number over the whole book.
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1 / %2").arg(i + 1).arg(pages.size()))) << "page " << i + 1;

    // Each report and section line of the contents names the page its heading is really on.
    int checked = 0;
    for (const ContentsLine& c : book->contents) {
        if (c.kind != ContentsLine::Kind::Module && c.kind != ContentsLine::Kind::Section) continue;
        ASSERT_GT(c.page, 0) << c.text.toStdString();
        ASSERT_LE(c.page, pages.size());
        QString heading = c.text;
        heading.remove(QRegularExpression(QStringLiteral("^\\d+ ")));
        // pdftotext may widen a word space; the words and their order are what count.
        const QRegularExpression re(QRegularExpression::escape(heading).replace(QStringLiteral("\\ "), QStringLiteral("\\s+")));
        EXPECT_TRUE(pages[c.page - 1].contains(re)) << c.text.toStdString() << " not on page " << c.page;
        ++checked;
    }
    EXPECT_EQ(checked, 3 + 25 + 25 + 15);
    // The chapters keep the book's order; the module no chapter gathers comes last.
    auto at = [&](const QString& t) {
        for (std::size_t i = 0; i < book->contents.size(); ++i)
            if (book->contents[i].text == t) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at(QStringLiteral("2. 설계하중")), at(QStringLiteral("가나 계산서")));
    EXPECT_LT(at(QStringLiteral("가나 계산서")), at(QStringLiteral("4. 부재설계")));
    EXPECT_LT(at(QStringLiteral("4. 부재설계")), at(QStringLiteral("다라 계산서")));
    EXPECT_LT(at(QStringLiteral("장 미정")), at(QStringLiteral("마바 계산서")));
    EXPECT_EQ(book->reports.front().first, book->front->pageCount());
}

TEST(Book, AReportThatFailsIsLeftOutWithItsReason) {
    std::vector<Entry> entries{fakeEntry("aa", QStringLiteral("가나"), 1, 1, 0)};
    Entry bad;
    bad.id = "bad";
    bad.name = QStringLiteral("고장");
    bad.place = {1, 1};
    bad.make = [](ReportKit&) { throw std::runtime_error("하중 표가 없습니다"); };
    entries.push_back(bad);
    Entry blocked;
    blocked.id = "blk";
    blocked.name = QStringLiteral("막힘");
    blocked.place = {4, 0};
    blocked.why << QStringLiteral("입력미완 · 두께를 적으십시오");
    entries.push_back(blocked);

    auto book = buildBook(entries, {});
    ASSERT_TRUE(book);
    ASSERT_EQ(book->reports.size(), 1u);
    ASSERT_EQ(book->leftOut.size(), 2u);
    const QStringList lines = leftOutLines(*book);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("고장 (bad): 계산서를 만들지 못했습니다: 하중 표가 없습니다")));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("막힘 (blk): 입력미완 · 두께를 적으십시오")));
    int leftLines = 0;
    for (const ContentsLine& c : book->contents)
        if (c.kind == ContentsLine::Kind::LeftOut) {
            ++leftLines;
            EXPECT_EQ(c.page, 0);
            EXPECT_TRUE(c.text.contains(QStringLiteral(" — 제외: "))) << c.text.toStdString();
        }
    EXPECT_EQ(leftLines, 2);
}

TEST(Book, StoppingLeavesNoBook) {
    std::vector<Entry> entries{fakeEntry("aa", QStringLiteral("가나"), 2, 1, 0), fakeEntry("bb", QStringLiteral("다라"), 2, 1, 1)};
    int asked = 0;
    EXPECT_FALSE(buildBook(entries, {}, [&](int, int, const QString&) { return ++asked < 2; }));
    auto book = buildBook(entries, {});
    ASSERT_TRUE(book);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_FALSE(writeBook(*book, buf, &error, [](int done, int, const QString&) { return done < 3; }));
    EXPECT_TRUE(out.isEmpty()) << "a stopped book writes nothing";
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace kesto::book
