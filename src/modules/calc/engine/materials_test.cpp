/*
 * Checks the built-in material table: its row and category counts, unique ids and names, positive
 * ordered densities, and citation lookup. It also checks the three-significant-digit keypad values
 * reached through names, aliases and ids, and the order of substring search results.
 */
#include "modules/calc/engine/materials.h"

#include <gtest/gtest.h>

#include <set>

using namespace kesto::calc;

TEST(Materials, TableShape) {
    const MaterialTable& t = materials();
    EXPECT_EQ(t.items.size(), 105u);
    EXPECT_EQ(t.cats.size(), 12u);
    std::set<std::string> ids, names;
    for (const auto& m : t.items) {
        EXPECT_TRUE(ids.insert(m.id).second) << m.id;
        EXPECT_TRUE(names.insert(m.ko).second) << m.ko;
        EXPECT_LE(m.lo, m.hi) << m.id;
        EXPECT_GT(m.lo, 0) << m.id;
    }
    EXPECT_EQ(t.citation(""), "참고값");
    EXPECT_EQ(t.citation("KDS41-12-12.4"), "KDS 41 12 00 12.4");
}

TEST(Materials, KeypadValues) {
    struct Case {
        const char* name;
        double w;
    } cases[] = {{"강재", 77},     {"차폐용콘크리트", 58.8}, {"철골철근콘크리트", 24.5}, {"화강암", 28.4},
                 {"RC", 24},       {"물", 9.8},              {"해수", 10.1},            {"src", 24.5},
                 {"alc", 6.37},    {"무근", 23}};
    for (const auto& c : cases) {
        const Material* m = findMaterial(c.name);
        ASSERT_TRUE(m) << c.name;
        EXPECT_DOUBLE_EQ(keypadWeight(*m), c.w) << c.name;
    }
    EXPECT_FALSE(findMaterial("콘크리트"));
    // The Min pick bypasses keypad rounding, so the raw 2.2 × G is compared with a tolerance
    // instead.
    EXPECT_NEAR(unitWeight(*findMaterial("차폐용콘크리트"), RangePick::Min), 2.2 * G, 1e-12);
}

TEST(Materials, Search) {
    auto names = [](const std::string& q) {
        std::vector<std::string> v;
        for (const auto* m : searchMaterials(q)) v.push_back(m->ko);
        return v;
    };
    // Both hits come through aliases (RC and SRC) and appear in table order.
    EXPECT_EQ(names("rc"), (std::vector<std::string>{"철근콘크리트", "철골철근콘크리트"}));
    EXPECT_EQ(names("구리"), (std::vector<std::string>{"동"}));
    EXPECT_TRUE(names("없는재료").empty());
    EXPECT_EQ(searchMaterials("").size(), 105u);
}
