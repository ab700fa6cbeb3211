// The paginator over synthetic heights (in mm): where pages are cut, what travels together, what is
// packed, and the invariants every paginated report keeps.
#include "core/report/model/paginator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "core/testsupport/testpaths.h"

using namespace kesto::report;

namespace {

struct Builder {
    Report r;
    Block make(Kind k, double hMm, std::string title = {}) {
        Block b;
        b.kind = k;
        b.id = r.newId();
        b.height = mm(hMm);
        b.title = std::move(title);
        return b;
    }
    SectionCounter sections;
    Block h2(const std::string& t) {
        auto h = sections.next(t);
        Block b = make(Kind::H2, 8, h.title);
        b.number = h.number;
        return b;
    }
    Block h3(const std::string& t) { return make(Kind::H3, 6, t); }
    Block body(double hMm) { return make(Kind::Kv, hMm); }
    Block steps(const std::vector<double>& itemMm, const std::vector<std::size_t>& headings = {}) {
        Block b = make(Kind::Steps, 0);
        b.chromeTop = b.chromeBottom = mm(2);
        for (std::size_t i = 0; i < itemMm.size(); ++i) {
            StepItem it;
            it.id = r.newId();
            it.height = mm(itemMm[i]);
            it.heading = std::find(headings.begin(), headings.end(), i) != headings.end();
            b.items.push_back(it);
        }
        b.sumItems();
        return b;
    }
    Page& page(std::vector<Block> blocks) {
        Page p;
        p.blocks.assign(std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
        r.pages.push_back(std::move(p));
        return r.pages.back();
    }
};

Measure contMeasure = [](Block& b) { b.height = mm(8); };

std::vector<Kind> kinds(const Page& p) {
    std::vector<Kind> v;
    for (const Block& b : p.blocks) v.push_back(b.kind);
    return v;
}

// Everything a module put in, in order: block ids, and item ids inside step blocks.
std::vector<std::uint64_t> contentOrder(const Report& r) {
    std::vector<std::uint64_t> ids;
    for (const Page& p : r.pages)
        for (const Block& b : p.blocks) {
            if (b.kind == Kind::Cont) continue;
            if (b.kind == Kind::Steps) {
                for (const StepItem& it : b.items) ids.push_back(it.id);
            } else {
                ids.push_back(b.id);
            }
        }
    return ids;
}

}  // namespace

// Titles keep their place in the running numbers: 01, 02, 02-1, and an appendix stays unnumbered.
TEST(Paginator, SectionNumbers) {
    SectionCounter c;
    struct Case {
        const char* title;
        const char* number;
        const char* shown;
    } cases[] = {
        {"1. 설계 조건", "01", "설계 조건"},
        {"2. 하중", "02", "하중"},
        {"2-1. 조합", "02-1", "조합"},
        {"2-2. 풍하중", "02-2", "풍하중"},
        {"7. 검토", "03", "검토"},            // the module's own number gives way
        {"단면 검토", "04", "단면 검토"},     // no number of its own
        {"3.5 m 구간", "05", "3.5 m 구간"},   // a number without ". " is part of the title
        {"부록 A. 산출 근거", "", "부록 A. 산출 근거"},
    };
    for (const Case& k : cases) {
        auto h = c.next(k.title);
        EXPECT_EQ(h.number, k.number) << k.title;
        EXPECT_EQ(h.title, k.shown) << k.title;
    }
}

// One or two pages are never reflowed; from three on, every page after the cover becomes one stream
// without the old "(계속)" headings.
TEST(Paginator, ReflowOnlyFromThreePages) {
    Builder b;
    b.page({b.make(Kind::Title, 40)});
    b.page({b.h2("1. 가"), b.body(30)});
    Report two = b.r;
    reflow(two);
    EXPECT_EQ(two.pageCount(), 2);

    b.page({b.make(Kind::Cont, 8, "01 가"), b.body(30), b.h2("2. 나")});
    b.page({b.body(20)});
    Report four = b.r;
    reflow(four);
    ASSERT_EQ(four.pageCount(), 2);
    EXPECT_EQ(kinds(four.pages[1]), (std::vector<Kind>{Kind::H2, Kind::Kv, Kind::Kv, Kind::H2, Kind::Kv}));
}

// A heading never ends a page: the cut moves up over headings before the cut element.
TEST(Paginator, HeadingMovesWithWhatFollows) {
    Builder b;
    b.page({b.make(Kind::Title, 40)});
    b.page({b.h2("설계"), b.body(230), b.h3("표"), b.body(60)});
    overflowPass(b.r, contMeasure);
    ASSERT_EQ(b.r.pageCount(), 3);
    EXPECT_EQ(kinds(b.r.pages[1]), (std::vector<Kind>{Kind::H2, Kind::Kv}));
    EXPECT_EQ(kinds(b.r.pages[2]), (std::vector<Kind>{Kind::Cont, Kind::H3, Kind::Kv}));
    EXPECT_EQ(b.r.pages[2].blocks[0].title, "01 설계");
}

// A heading and its short legend travel with the element they introduce.
TEST(Paginator, HeadingAndLegendTravelTogether) {
    Builder b;
    b.page({b.make(Kind::Title, 40)});
    b.page({b.h2("하중"), b.body(200), b.h3("그림"), b.make(Kind::Note, 8), b.make(Kind::Figure, 60)});
    overflowPass(b.r, contMeasure);
    ASSERT_EQ(b.r.pageCount(), 3);
    EXPECT_EQ(kinds(b.r.pages[1]), (std::vector<Kind>{Kind::H2, Kind::Kv}));
    EXPECT_EQ(kinds(b.r.pages[2]), (std::vector<Kind>{Kind::Cont, Kind::H3, Kind::Note, Kind::Figure}));
}

// A new section cut to the next page starts there without a "(계속)" heading.
TEST(Paginator, SectionHeadingStartsItsOwnPage) {
    Builder b;
    b.page({b.make(Kind::Title, 40)});
    b.page({b.h2("가"), b.body(200), b.h2("나"), b.body(60)});
    overflowPass(b.r, contMeasure);
    ASSERT_EQ(b.r.pageCount(), 3);
    EXPECT_EQ(kinds(b.r.pages[2]), (std::vector<Kind>{Kind::H2, Kind::Kv}));
}

// Something taller than a page gets a page of its own and is not pushed on from page to page.
TEST(Paginator, OversizeElementGetsItsOwnPage) {
    Builder b;
    b.page({b.make(Kind::Title, 40)});
    b.page({b.h2("가"), b.h3("나"), b.make(Kind::Note, 5), b.body(300)});
    b.page({b.body(300)});
    overflowPass(b.r, contMeasure);
    ASSERT_EQ(b.r.pageCount(), 4);
    EXPECT_EQ(kinds(b.r.pages[1]), (std::vector<Kind>{Kind::H2, Kind::H3, Kind::Note}));
    EXPECT_EQ(kinds(b.r.pages[2]), (std::vector<Kind>{Kind::Cont, Kind::Kv}));
    EXPECT_EQ(kinds(b.r.pages[3]), (std::vector<Kind>{Kind::Kv}));
}

// An element taller than the page keeps its place at the top of a page, but what follows it goes on
// to the next page instead of hanging below this one.
TEST(Paginator, WhatFollowsAnOversizeElementGoesOn) {
    struct Case {
        const char* name;
        bool withH3;  // a sub-heading between the section heading and the tall element
    };
    for (const Case c : {Case{"section heading", false}, Case{"section and sub-heading", true}}) {
        Builder b;
        b.page({b.make(Kind::Title, 40)});
        std::vector<Block> v{b.h2("1. 가")};
        if (c.withH3) v.push_back(b.h3("나"));
        v.push_back(b.body(300));
        for (int i = 0; i < 12; ++i) v.push_back(b.body(30));
        b.page(std::move(v));
        const std::vector<std::uint64_t> before = contentOrder(b.r);
        paginate(b.r, {}, contMeasure);
        EXPECT_EQ(contentOrder(b.r), before) << c.name;
        ASSERT_GE(b.r.pageCount(), 4) << c.name;
        EXPECT_EQ(b.r.pages[1].blocks.back().height, mm(300)) << c.name;
        EXPECT_EQ(b.r.pages[2].blocks.front().kind, Kind::Cont) << c.name;
        for (std::size_t i = 2; i < b.r.pages.size(); ++i)
            EXPECT_LE(layoutPage(b.r.pages[i]).end, mm(kBodyLimitMm)) << c.name << " page " << i + 1;
    }
}

// A long run of short elements under one heading is still cut into full pages.
TEST(Paginator, RunOfShortElementsIsCut) {
    Builder b;
    b.page({b.make(Kind::Title, 40)});
    std::vector<Block> v{b.h2("1. 가")};
    for (int i = 0; i < 30; ++i) v.push_back(b.h3("소절"));
    for (int i = 0; i < 100; ++i) v.push_back(b.make(Kind::Note, 10));
    b.page(std::move(v));
    b.page({b.body(30)});
    std::vector<std::uint64_t> before = contentOrder(b.r);
    paginate(b.r, {}, contMeasure);
    EXPECT_EQ(contentOrder(b.r), before);
    EXPECT_GE(b.r.pageCount(), 6);
    for (const Page& p : b.r.pages) EXPECT_LE(layoutPage(p).end, mm(kBodyLimitMm)) << p.number;
}

// An appendix longer than a page splits between items; a heading item never ends the first part.
TEST(Paginator, AppendixSplitsBetweenItems) {
    Builder b;
    b.page({b.make(Kind::Title, 40)});
    // Items start at 22 mm (12 body top + 8 heading + 2 chrome); item 41 is the first past 271 mm.
    std::vector<double> items(60, 6.0);
    b.page({b.h2("부록 A. 산출 근거"), b.steps(items, {0, 40, 50})});
    std::vector<std::uint64_t> before = contentOrder(b.r);
    paginate(b.r, {}, contMeasure);
    ASSERT_EQ(b.r.pageCount(), 3);
    const Block& first = b.r.pages[1].blocks.back();
    ASSERT_EQ(first.kind, Kind::Steps);
    EXPECT_EQ(first.items.size(), 40u);
    EXPECT_FALSE(first.items.back().heading);
    const Page& cont = b.r.pages[2];
    EXPECT_TRUE(cont.continuation);
    ASSERT_EQ(kinds(cont), (std::vector<Kind>{Kind::Cont, Kind::Steps}));
    EXPECT_EQ(cont.blocks[0].title, "부록 A. 산출 근거");
    EXPECT_TRUE(cont.blocks[1].items.front().heading);
    EXPECT_TRUE(cont.appendix);
    EXPECT_EQ(contentOrder(b.r), before);
}

// Sparse pages are packed, but the cover is never merged with the first body page in full mode.
TEST(Paginator, PackingKeepsCoverApartInFullMode) {
    for (bool summary : {false, true}) {
        Builder b;
        b.page({b.make(Kind::Title, 40)});
        b.page({b.h2("가"), b.body(30)});
        b.page({b.h2("나"), b.body(30)});
        packingPass(b.r, summary);
        EXPECT_EQ(b.r.pageCount(), summary ? 1 : 2) << summary;
    }
}

// Pulling a group up must not strand less than 20 mm at the top of the next page.
TEST(Paginator, PackingLeavesNoWidow) {
    struct Case {
        double second;
        std::size_t pulled;
    } cases[] = {{18, 0}, {25, 1}, {10, 2}};  // 10: everything left fits, so all of it moves
    for (const Case& c : cases) {
        Builder b;
        b.page({b.make(Kind::Title, 40)});
        b.page({b.h2("가"), b.body(192)});  // ends at 212 mm
        b.page({b.make(Kind::Cont, 8, "가"), b.body(40), b.body(c.second)});
        packingPass(b.r, false);
        EXPECT_EQ(b.r.pages[1].blocks.size(), 2 + c.pulled) << c.second;
    }
}

// Appendix items flow up into the block above; heading items do not stay behind at its end.
TEST(Paginator, PackingFlowsAppendixItems) {
    Builder b;
    b.page({b.make(Kind::Title, 40)});
    b.page({b.h2("부록 A. 산출 근거"), b.steps(std::vector<double>(30, 6.0))});  // ends at 204 mm
    b.page({b.make(Kind::Cont, 8, "부록 A. 산출 근거"), b.steps(std::vector<double>(40, 6.0), {10})});
    packingPass(b.r, false);
    ASSERT_EQ(b.r.pageCount(), 3);
    const Block& up = b.r.pages[1].blocks.back();
    EXPECT_EQ(up.items.size(), 40u);  // 11 fit, the 11th (a heading) goes back down
    EXPECT_FALSE(up.items.back().heading);
    EXPECT_TRUE(b.r.pages[2].blocks[1].items.front().heading);
}

// The summary keeps the cover and the matching non-appendix pages, and marks the cover once.
TEST(Paginator, SummaryFilter) {
    Builder b;
    Block title = b.make(Kind::Title, 40);
    title.subtitle = "KDS 41 12 00";
    b.page({title});
    b.page({b.h2("1. 설계 조건"), b.body(30)});
    b.page({b.h2("5. 최종 검토"), b.body(30)});
    b.page({b.h2("부록 A. 최종 산출 근거"), b.steps({6, 6})});
    summaryFilter(b.r, "최종");
    ASSERT_EQ(b.r.pageCount(), 2);
    EXPECT_EQ(b.r.pages[1].blocks[0].headingText(), "02 최종 검토");
    summaryFilter(b.r, "최종");
    EXPECT_EQ(b.r.pages[0].blocks[0].subtitle, "KDS 41 12 00 · 요약본");

    EXPECT_TRUE(summaryMatch("02 최종 결과", "결과|요약"));
    EXPECT_TRUE(summaryMatch("a (b", "(b"));  // not a usable pattern: taken as text
    EXPECT_FALSE(summaryMatch("설계", "최종"));
}

// Random reports: nothing lost or reordered, no page past the limit, no page ending in a heading.
TEST(Paginator, InvariantsOnRandomReports) {
    std::mt19937 rng(7);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int round = 0; round < 200; ++round) {
        Builder b;
        b.page({b.make(Kind::Title, 60)});
        int pages = 1 + static_cast<int>(uni(0, 6));
        for (int p = 0; p < pages; ++p) {
            std::vector<Block> v;
            v.push_back(b.h2("절 " + std::to_string(p)));
            int n = 1 + static_cast<int>(uni(0, 8));
            for (int i = 0; i < n; ++i) {
                double pick = uni(0, 1);
                if (pick < 0.2) v.push_back(b.h3("소절"));
                else if (pick < 0.35) v.push_back(b.make(Kind::Note, uni(4, 14)));
                else v.push_back(b.body(uni(15, 120)));
            }
            if (v.back().kind == Kind::H3) v.push_back(b.body(30));
            b.page(std::move(v));
        }
        std::vector<double> items(static_cast<std::size_t>(uni(5, 120)));
        std::vector<std::size_t> heads{0};
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i] = uni(4, 12);
            if (i > 0 && uni(0, 1) < 0.1) heads.push_back(i);
        }
        if (heads.back() + 1 == items.size()) heads.pop_back();
        b.page({b.h2("부록 A. 산출 근거"), b.steps(items, heads)});
        std::vector<std::uint64_t> before = contentOrder(b.r);

        paginate(b.r, {}, contMeasure);

        ASSERT_EQ(contentOrder(b.r), before) << round;
        for (const Page& p : b.r.pages) {
            ASSERT_FALSE(p.blocks.empty()) << round;
            EXPECT_LE(layoutPage(p).end, mm(kBodyLimitMm) + 1e-6) << round << " page " << p.number;
            EXPECT_FALSE(p.blocks.back().isHeading()) << round << " page " << p.number;
            if (p.blocks.back().kind == Kind::Steps)
                EXPECT_FALSE(p.blocks.back().items.back().heading) << round << " page " << p.number;
            for (std::size_t i = 1; i < p.blocks.size(); ++i) EXPECT_NE(p.blocks[i].kind, Kind::Cont) << round;
        }
    }
}

namespace {

// Generated reports for the page-break record below. The generator is its own so the heights are the
// same on every platform (the standard distributions are not), and heights are whole quarter pixels
// so sums come out exactly whatever order they are added in.
struct Lcg {
    std::uint64_t s;
    double next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
    }
    double px(double loMm, double hiMm) { return std::floor(mm(loMm + (hiMm - loMm) * next()) * 4) / 4; }
};

Report largeReport(std::uint64_t seed, int pages) {
    Builder b;
    Lcg g{seed};
    auto sized = [&](Kind k, double loMm, double hiMm) {
        Block x = b.make(k, 0);
        x.height = g.px(loMm, hiMm);
        x.gapAbove = k == Kind::H3 ? 8 : 6;
        return x;
    };
    auto heading = [&](const std::string& t) {
        Block h = b.h2(t);
        h.height = g.px(8, 9);
        h.gapAbove = kSectionGapPx;
        return h;
    };
    Block title = sized(Kind::Title, 40, 60);
    title.subtitle = "KDS 41 12 00";
    b.page({title, sized(Kind::Kv, 30, 50), sized(Kind::Html, 20, 40)});
    const int body = pages * 4 / 5;
    for (int p = 0; p < body; ++p) {
        std::vector<Block> v;
        if (p % 2 == 0) v.push_back(heading(std::to_string(p / 2 + 1) + (p % 6 == 0 ? ". 최종 검토" : ". 단면 검토")));
        const int n = 6 + static_cast<int>(g.next() * 24);
        for (int i = 0; i < n; ++i) {
            const double pick = g.next();
            v.push_back(pick < 0.15   ? sized(Kind::H3, 5, 7)
                        : pick < 0.3  ? sized(Kind::Note, 4, 14)
                        : pick < 0.85 ? sized(Kind::Kv, 8, 40)
                        : pick < 0.97 ? sized(Kind::Table, 30, 140)
                                      : sized(Kind::Figure, 80, 300));  // now and then taller than a page
        }
        if (v.back().isHeading()) v.push_back(sized(Kind::Kv, 10, 20));
        b.page(std::move(v));
    }
    // One long appendix block and a run of short ones.
    std::vector<Block> app{heading("부록 A. 산출 근거")};
    auto steps = [&](int n) {
        Block s = b.make(Kind::Steps, 0);
        s.chromeTop = s.chromeBottom = 4;
        s.gapAbove = 6;
        for (int i = 0; i < n; ++i) {
            StepItem it;
            it.id = b.r.newId();
            it.heading = i % 15 == 0 || g.next() < 0.03;
            it.height = g.px(4.5, 7);
            s.items.push_back(it);
        }
        if (s.items.back().heading) s.items.pop_back();
        s.sumItems();
        return s;
    };
    app.push_back(steps((pages - body) * 30));
    for (int i = 0; i < (pages - body) / 2; ++i) app.push_back(steps(10 + static_cast<int>(g.next() * 40)));
    b.page(std::move(app));
    return std::move(b.r);
}

// Where each page starts: "c" for a "(계속)" heading, the first block's id (an appendix block's first
// item as s<id>) and the number of blocks.
std::string pageBreaks(const Report& r) {
    std::string out;
    for (const Page& p : r.pages) {
        std::size_t i = 0;
        if (i < p.blocks.size() && p.blocks[i].kind == Kind::Cont) {
            out += "c ";
            ++i;
        }
        if (i < p.blocks.size()) {
            const Block& b = p.blocks[i];
            out += b.kind == Kind::Steps && !b.items.empty() ? "s" + std::to_string(b.items.front().id) : std::to_string(b.id);
        }
        out += " " + std::to_string(p.blocks.size()) + "\n";
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

// Large generated reports break into exactly the pages recorded from the paginator that laid out the
// whole remaining stream for every page it cut. Making pagination faster must not move a page break.
// (KESTO_WRITE_PAGEBREAKS=1 rewrites the record; do that only for a deliberate change of the rules.)
TEST(Paginator, LargeReportsKeepTheirPageBreaks) {
    struct Case {
        const char* name;
        std::uint64_t seed;
        int pages;
        bool summary;
    };
    const Case cases[] = {{"full", 1, 300, false}, {"summary", 2, 120, true}, {"long", 3, 600, false}};
    for (const Case& c : cases) {
        Report r = largeReport(c.seed, c.pages);
        const std::vector<std::uint64_t> before = contentOrder(r);
        PaginateOptions opt;
        opt.summary = c.summary;
        paginate(r, opt, [](Block& b) { b.height = 30; b.gapAbove = kSectionGapPx; });
        if (!c.summary) {
            EXPECT_EQ(contentOrder(r), before) << c.name;
        }
        const std::string path = kesto::testpaths::source(std::string("src/core/report/model/testdata/pagebreaks-") + c.name + ".txt");
        const std::string got = pageBreaks(r);
        if (std::getenv("KESTO_WRITE_PAGEBREAKS")) {
            std::ofstream(path, std::ios::binary) << got;
            continue;
        }
        const std::string want = readFile(path);
        ASSERT_FALSE(want.empty()) << path;
        EXPECT_EQ(got, want) << c.name;
        EXPECT_GT(r.pageCount(), c.pages / 3) << c.name;
    }
}
