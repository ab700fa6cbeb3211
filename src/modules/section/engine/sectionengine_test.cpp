/*
 * Google Test cases for SectionEngine, run against the built-in table and small hand-built tables.
 * They cover loading and record fields, key normalization and prefix search, query filters,
 * sorting, grouping and limit, filter-text parsing, weight rounding and H series, and the area
 * check. Read-only tests share one engine, loaded once through engine(). Tests that need specific
 * data build their own SectionTable and engine.
 */
#include "modules/section/engine/sectionengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kesto::section;

namespace {
const SectionEngine& engine() {
    // The static is built on first use, so the built-in table loads once per process. Returning x
    // by value is fine because records point into the table, not into the engine.
    static SectionEngine e = [] {
        SectionEngine x;
        x.load();
        return x;
    }();
    return e;
}
// Turns result pointers into names so whole lists can be compared with EXPECT_EQ.
std::vector<std::string> names(const std::vector<const Record*>& v) {
    std::vector<std::string> out;
    for (const Record* r : v) out.push_back(r->name);
    return out;
}
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

// Load indexes every present row; an empty table is refused with the message rather than giving an empty tool.
TEST(SectionEngine, LoadAndRecords) {
    const SectionEngine& e = engine();
    ASSERT_TRUE(e.loaded());
    // Every row of the built-in table must become a record.
    EXPECT_EQ(static_cast<int>(e.all().size()), e.meta().count);
    EXPECT_EQ(e.all().front().name, "H-100x50x5x7");
    const Record* h = e.exact("H-400x200x8x13");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->genName.value_or(""), "H 400x200x8/13");
    EXPECT_EQ(h->series.value_or(""), "세폭");
    EXPECT_TRUE(h->mgt);
    const Record* tube = e.exact("Ø-216.3x8.2");
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->genName.value_or(""), "P 216.3x8.2");
    EXPECT_FALSE(tube->series.has_value()) << "series belongs to H rows only";
    const Record* pfc = e.exact("PFC-100x50x4.5x7.5");
    ASSERT_NE(pfc, nullptr);
    EXPECT_FALSE(pfc->mgt);
    EXPECT_FALSE(pfc->genName.has_value());
    const Record* box = e.exact("□-200x100x4.5");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->genName.value_or(""), "B 200x100x4.5");
    // exact returns null when no key matches.
    EXPECT_TRUE(e.exact("H-386x299x9x14") == nullptr) << "mill size is absent from the table";
    // Angles carry tw as tf for engines reading by field name.
    const Record* l = e.exact("L-100x100x10");
    ASSERT_NE(l, nullptr);
    // The angle family has no tf column, so get falls back to tw.
    EXPECT_EQ(l->get("tf"), 10);
    EXPECT_TRUE(l->computed("Cx"));
    EXPECT_FALSE(l->computed("Ix"));

    // A default table has no rows, which takes load's failure path.
    kesto::data::SectionTable empty;
    SectionEngine none;
    EXPECT_EQ(none.load(&empty), 0);
    EXPECT_FALSE(none.loaded());
    EXPECT_EQ(none.error(), "단면 데이터를 찾을 수 없습니다");
}

TEST(SectionEngine, NormalizeAndSearch) {
    struct Row {
        const char* in;
        const char* key;
    };
    // Traces: in "xx400xx200x" the leading x's go with the letters, the doubled x collapses and
    // the trailing x is trimmed; in "pfc 100/50" the slash is dropped, so the digits join.
    for (const Row& r : {Row{"H-400x200x8x13", "400x200x8x13"}, Row{"h400*200", "400x200"}, Row{"400 X 200", "400x200"},
                         Row{"□-150×100×6", "150x100x6"}, Row{"Ø216.3x8.2", "216.3x8.2"}, Row{"xx400xx200x", "400x200"},
                         Row{"pfc 100/50", "10050"}, Row{"", ""}, Row{"H", ""}})
        EXPECT_EQ(SectionEngine::normalize(r.in), r.key) << r.in;

    const auto a = names(engine().search("400x200"));
    EXPECT_TRUE(contains(a, "H-400x200x8x13"));
    // Different spellings of one size normalize to one key, so they give the same list.
    EXPECT_EQ(a, names(engine().search("h400*200")));
    EXPECT_TRUE(engine().search("").empty());
    // "H-" normalizes to an empty key, so nothing is returned.
    EXPECT_TRUE(engine().search("H-").empty());
    // The prefix search crosses families: "100x100" finds H, angles and boxes alike.
    std::set<std::string> fams;
    // A limit of 200 looks past the default 50 results.
    for (const Record* r : engine().search("100x100", {}, 200)) fams.insert(r->type);
    EXPECT_GE(fams.size(), 3u);
    for (const Record* r : engine().search("100x100", "각형강관")) EXPECT_EQ(r->type, "각형강관");
    // A one-digit prefix matches many keys, so the limit is what sets the count.
    EXPECT_EQ(engine().search("1", {}, 5).size(), 5u);
}

// Filters treat an empty cell as failing, sorting puts missing values last both ways, group follows series order.
TEST(SectionEngine, QueryFiltersSortAndGroup) {
    const SectionEngine& e = engine();
    QueryOptions o;
    o.type = "H형강";
    o.filters.minZx = 1000;
    o.filters.maxH = 450;
    o.sort = Sort{"W", false};
    const auto list = e.query(o);
    ASSERT_FALSE(list.empty());
    // With W ascending, the first entry is the lightest row that passes both filters.
    EXPECT_EQ(list.front()->name, "H-396x199x7x11") << "the lightest H over Zx 1000 within H 450";
    for (const Record* r : list) {
        EXPECT_GE(r->get("Zx"), 1000);
        EXPECT_LE(r->get("H"), 450);
    }
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1]->get("W"), list[i]->get("W"));
    EXPECT_EQ(SectionEngine::filterCount(o.filters), 2);

    // A record whose cell is empty never passes a filter on that field, and sorts last either way.
    kesto::data::SectionTable t;
    kesto::data::SectionFamily f{"각형강관", "□", "KS", {"H", "B", "tw"}, "", {"H", "B", "tw", "A", "W", "Zx"}, {}, {}};
    // Only the middle row has an empty Zx cell.
    f.rows = {{100, 100, 3, 10, 8, 50}, {150, 100, 6, 20, 16, kesto::data::NA}, {200, 100, 6, 30, 24, 90}};
    t.types.push_back(f);
    SectionEngine small;
    ASSERT_EQ(small.load(&t), 3);
    QueryOptions q;
    // A minimum of 0 passes every present Zx, so only the empty cell is dropped.
    q.filters.minZx = 0;
    EXPECT_EQ(names(small.query(q)), (std::vector<std::string>{"□-100x100x3", "□-200x100x6"}));
    q = {};
    q.sort = Sort{"Zx", true};
    // The empty Zx ends up last whether the sort runs up or down.
    EXPECT_EQ(names(small.query(q)).back(), "□-150x100x6");
    q.sort = Sort{"Zx", false};
    EXPECT_EQ(names(small.query(q)).back(), "□-150x100x6");
    // Ascending Zx puts 50 first, and the limit is applied after the sort.
    q.limit = 1;
    EXPECT_EQ(names(small.query(q)), std::vector<std::string>{"□-100x100x3"});

    QueryOptions g;
    g.group = true;
    const auto grouped = e.query(g);
    int last = -1;
    for (const Record* r : grouped) {
        // The rank is recomputed the same way refine does, with non-H records at 3.
        const int rank = r->series ? static_cast<int>(std::find(SectionEngine::seriesOrder().begin(),
                                                                SectionEngine::seriesOrder().end(), *r->series) -
                                                      SectionEngine::seriesOrder().begin())
                                   : 3;
        EXPECT_GE(rank, last) << r->name;
        last = rank;
    }
    // Grouping only reorders; it never drops records.
    EXPECT_EQ(grouped.size(), e.all().size());

    const auto fav = e.favorites();
    EXPECT_EQ(fav.front()->name, "H-200x100x5.5x8");
    EXPECT_EQ(fav.back()->name, "L-150x150x15");
    // favNames entries missing from the table are skipped, so the list can be shorter.
    EXPECT_LE(fav.size(), SectionEngine::favNames().size());
}

TEST(SectionEngine, ParseFilter) {
    EXPECT_EQ(SectionEngine::parseFilter(" 12.5 "), 12.5);
    // "nan" and "inf" parse as numbers, but the finite check rejects them.
    for (const char* bad : {"", "  ", "abc", "12a", "nan", "inf"}) EXPECT_FALSE(SectionEngine::parseFilter(bad)) << bad;
}

TEST(SectionEngine, WeightAndSeries) {
    const SectionEngine& e = engine();
    EXPECT_EQ(SectionEngine::weight(*e.exact("H-400x200x8x13"), 6), 396);
    // Above 1000 kg, the weight is rounded to a whole kilogram.
    EXPECT_EQ(SectionEngine::weight(*e.exact("H-918x303x19x37"), 15), 4605);
    EXPECT_DOUBLE_EQ(SectionEngine::weight(*e.exact("H-100x50x5x7"), 7), 65.1);
    EXPECT_DOUBLE_EQ(SectionEngine::weight(*e.exact("H-200x100x5.5x8"), 6), 128);  // 127.8 to three digits
    EXPECT_EQ(hSeries(400, 400), "광폭");
    EXPECT_EQ(hSeries(340, 250), "중폭");  // k 1.36
    EXPECT_EQ(hSeries(600, 250), "중폭");  // k 2.4 but B ≥ 250
    EXPECT_EQ(hSeries(600, 200), "세폭");
}

// The area check recomputes the printed figures and singles out the rows the transcription got wrong.
TEST(SectionEngine, VerifyAreaRule) {
    const SectionEngine& e = engine();
    const VerifyResult v = e.verify(*e.exact("H-400x200x8x13"));
    ASSERT_TRUE(v.ok.has_value());
    EXPECT_TRUE(*v.ok);
    // The web and flanges give 8192 mm², and the fillet term brings the area to 84.12 cm².
    EXPECT_DOUBLE_EQ(v.A, 84.12);
    // 0.785 × 84.12 = 66.03, which rounds to 66.0.
    EXPECT_DOUBLE_EQ(v.W, 66.0);
    EXPECT_TRUE(e.verify(*e.exact("L-100x100x10")).ok.value_or(false));
    const VerifyResult box = e.verify(*e.exact("□-200x100x4.5"));
    // Boxes have no formula, so ok stays unset and the reason is set.
    EXPECT_FALSE(box.ok.has_value());
    EXPECT_EQ(box.reason, "검산식 없음");
    std::vector<std::string> failed;
    for (const auto& f : e.verifyAll()) failed.push_back(f.name);
    for (const char* n : {"H-125x60x6x8", "H-336x249x8x12", "H-462x418x32x52"}) EXPECT_TRUE(contains(failed, n)) << n;
    // Every failing row carries a remark in the table's notes.
    for (const auto& n : failed) EXPECT_TRUE(e.exact(n)->note.has_value()) << n;
}
