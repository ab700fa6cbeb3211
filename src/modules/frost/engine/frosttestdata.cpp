/*
 * Builds complete station and grid CSV texts from the reference tables, copying published values
 * and filling each NaN with a value derived from the row index. completeTables runs both texts
 * through checkTableCsv to get a FrostTables marked as not built in.
 */
#include "modules/frost/engine/frosttestdata.h"

#include <cmath>

#include "data/frost/frosttables.h"
#include "modules/frost/engine/frosttable.h"

namespace kesto::frost::test {

namespace {
// Whole numbers print with no decimals and others with four, so parsing the text back gives the
// same double for the exact comparisons in checkStations.
std::string num(double v) { return FrostEngine::pyFixed(v, v == std::floor(v) ? 0 : 4); }
}  // namespace

std::string completeStationsCsv() {
    std::string s = "name,lat,lon,F0,tf,elev\n";
    int i = 0;
    for (const auto& r : data::frost::stations()) {
        // Fillers stay inside checkStations' ranges, e.g. i = 66 gives lat 36.16, lon 128.16, F0
        // 450, tf 56 and elev 80.
        const double lat = std::isnan(r.lat) ? 35.5 + 0.01 * i : r.lat;
        const double lon = std::isnan(r.lon) ? 127.5 + 0.01 * i : r.lon;
        const double F0 = std::isnan(r.F0) ? 120 + 5 * i : r.F0;
        const double tf = std::isnan(r.tf) ? 30 + i % 40 : r.tf;
        const double elev = std::isnan(r.elev) ? 20 + 10 * (i % 30) : r.elev;
        s += std::string(r.name) + "," + num(lat) + "," + num(lon) + "," + num(F0) + "," + num(tf) + "," + num(elev) + "\n";
        ++i;
    }
    return s;
}

std::string completeGridCsv() {
    std::string s = "lat,lon,F0\n";
    int i = 0;
    for (const auto& g : data::frost::grid()) {
        // Fillers run from 100 to 399, which is whole and inside the 1..1000 grid range.
        double F = std::isnan(g.F0) ? 100 + (i * 37) % 300 : g.F0;
        // These two points are overridden regardless of reference or filler, so an interpolation
        // result in tests is pinned.
        if (std::string(g.lat) == "35.0" && std::string(g.lon) == "127.0") F = 221;
        if (std::string(g.lat) == "35.0" && std::string(g.lon) == "127.2") F = 246;
        s += std::string(g.lat) + "," + g.lon + "," + num(F) + "\n";
        ++i;
    }
    return s;
}

FrostTables completeTables() {
    FrostTables t;
    // Both fixtures pass, so these vectors are full. A failing fixture would leave them empty.
    t.stations = checkTableCsv(completeStationsCsv()).stations;
    t.grid = checkTableCsv(completeGridCsv()).grid;
    t.stationSource = t.gridSource = "시험 표";
    t.stationsBuiltIn = t.gridBuiltIn = false;
    return t;
}

}  // namespace kesto::frost::test
