#pragma once
// The freezing-index tables as published: 67 weather stations and the 20 × 16 latitude–longitude
// grid. Only the values that could be copied from public sources are filled in; every other cell is
// NaN (missing), never zero, so a calculation can say exactly which value it lacks.
#include <cmath>
#include <limits>
#include <span>

namespace kesto::data::frost {

struct StationRow {
    const char* name;
    double lat, lon;  // decimal degrees
    double F0;        // freezing index, °C·day
    double tf;        // freezing period, days
    double elev;      // reference ground elevation, m
};

struct GridRow {
    const char* lat;  // as printed ("35.0"), for citing
    const char* lon;
    double F0;        // °C·day (an integer in the table)
};

inline bool missing(double v) { return std::isnan(v); }

// In the table's own row order, which decides ties between equally near stations.
std::span<const StationRow> stations();
// Latitude 34.4 … 38.2 (outer) by longitude 126.4 … 129.4 (inner), steps of 0.2°.
std::span<const GridRow> grid();

}  // namespace kesto::data::frost
