#pragma once
// Regional basic wind speeds Vo: groups of places, each with its speed in m/s. Place names repeat
// across groups (광주, 고성), so a place is always looked up within its group.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::data {

struct WindRegionPlace {
    std::string name;
    double vo;  // m/s
};
struct WindRegionGroup {
    std::string name;
    std::vector<WindRegionPlace> places;
};

const std::vector<WindRegionGroup>& VO_REGIONS();
std::optional<double> windSpeedOf(std::string_view group, std::string_view place);
const WindRegionGroup* windRegionGroup(std::string_view group);

}  // namespace kesto::data
