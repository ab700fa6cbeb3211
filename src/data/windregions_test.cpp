#include "data/windregions.h"

#include <gtest/gtest.h>

using namespace kesto::data;

// The table is typed in by hand: count, order and the places whose names repeat across groups.
TEST(WindRegions, NineGroupsOf174PlacesLookedUpWithinTheirGroup) {
    size_t places = 0;
    for (const auto& g : VO_REGIONS()) places += g.places.size();
    EXPECT_EQ(VO_REGIONS().size(), 9u);
    EXPECT_EQ(places, 174u);
    EXPECT_EQ(VO_REGIONS().front().name, "특별시");
    EXPECT_EQ(VO_REGIONS().back().places.back().name, "성산포");
    EXPECT_EQ(windSpeedOf("경상도", "고성"), 36);
    EXPECT_EQ(windSpeedOf("강원도", "고성"), 38);
    EXPECT_EQ(windSpeedOf("광역시", "광주"), 28);
    EXPECT_EQ(windSpeedOf("경기도", "화성"), 30);
    EXPECT_EQ(windSpeedOf("제주도", "제주"), 50);
    EXPECT_FALSE(windSpeedOf("경기도", "제주").has_value());
    EXPECT_FALSE(windSpeedOf("없는도", "화성").has_value());
}
