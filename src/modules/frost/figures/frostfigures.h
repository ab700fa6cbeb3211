#pragma once
#include "base/json.h"
// The frost module's drawings as SVG text: the elevation profile and the location map. Pure: drawn
// with the shared figure kit from the engine's records.
#include <optional>
#include <string>

#include "modules/frost/engine/frostengine.h"

namespace kesto::frost {

struct MapView {
    double x0 = 0, y0 = 0, scale = 70;  // px per degree of latitude
    int width = 0, height = 0;
    // Pixel ↔ degrees (longitude scaled by cos 35.8°).
    double px(double lon) const;
    double py(double lat) const;
    double lon(double x) const;
    double lat(double y) const;
};
MapView mapView();

struct LocationInput {
    std::optional<double> lat, lon;  // the site (grid path) or the station's coordinates
    std::string station;             // the chosen or nearest station
    bool grid = false;
};

// Where a record puts the site: its coordinates and nearest station (grid path) or its station.
LocationInput locationOf(const FrostEngine& e, const Json& S);

// The map alone (for picking), or with the site, the stations and, on the grid path, the cell with
// its corner values beside it.
std::string locationSvg(const FrostEngine& e, const LocationInput& in, bool withInset = true);
std::string profileSvg(const FrostResult& r);

}  // namespace kesto::frost
