#pragma once
// South Korea's provinces as simplified rings (Natural Earth 1:10m admin-1, public domain), for
// drawing location maps. Longitude, latitude in degrees.
#include <span>

namespace kesto::data::frost {

struct MapPoint {
    float lon, lat;
};
struct MapRing {
    const char* province;  // short Korean name (서울, 경기 …)
    int first, count;      // into mapPoints()
};

std::span<const MapPoint> mapPoints();
std::span<const MapRing> provinceRings();

}  // namespace kesto::data::frost
