#pragma once
// Frost penetration depth from the freezing index (road frost-protection layer design, 「도로포장
// 설계 요령」 IV편 제1장). The freezing index comes from a weather station or from the latitude–
// longitude grid interpolated at the site, is corrected for the elevation of the highest planned
// ground (식 1.1), and gives the depth through a correction constant by band (표 1-3, 식 1.2).
//
// Every rounding is round-half-to-even on the exact binary value of the double, as the published
// worked figures were produced that way (227.25 → 227.2, 227.35 → 227.3).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace kesto::frost {

inline constexpr const char* kSource = "「도로포장 설계 요령」(국토교통부, 2025.06) IV편 제1장";
inline constexpr double kLatMin = 34.4, kLatMax = 38.2, kLonMin = 126.4, kLonMax = 129.4;
inline constexpr double kFLimit = 600.0;       // °C·day: 표 1-3 ends here
inline constexpr double kNearKm = 5.0;         // a station this close is preferred over the grid
inline constexpr double kElevCoef = 0.5;       // per 100 m (식 1.1)
inline constexpr double kDesignRatio = 0.75;   // Zd / Z
inline constexpr double kGridElev = 100.0;     // m, every grid point
inline constexpr double kEarthKm = 6371.0;

inline constexpr const char* kOk = "정상";
inline constexpr const char* kCheck = "검토필요";
inline constexpr const char* kManual = "수동검토";
inline constexpr const char* kNotApplicable = "적용불가";

// A table value not (yet) known is NaN; see missing().
struct Station {
    std::string name;
    double lat, lon, F0, tf, elev;
};
struct GridPoint {
    std::string lat, lon;  // as printed ("35.0")
    double F0;
};
struct CBand {
    double lo, hi, C;
};

// The station and grid tables a calculation uses, with the words that say where they came from.
struct FrostTables {
    std::vector<Station> stations;  // 67, in the table's row order
    std::vector<GridPoint> grid;    // 320, latitude-major
    std::string stationSource;      // "내장 표 …" or the imported file's name and date
    std::string gridSource;
    bool stationsBuiltIn = true, gridBuiltIn = true;
    // The tables compiled into the program.
    static FrostTables builtIn();
};

struct Nearest {
    std::string name;
    double km = 0;
};

struct GridCorner {
    std::string lat, lon;
    double F0;  // NaN when the table lacks it
};

struct GridInterp {
    std::optional<double> F0;  // rounded to 2 decimals; none when a corner value is missing
    std::string text;          // "격자점 직접 …", "위도 직선보간: …" …
    std::vector<GridCorner> corners;
};

enum class TfMode { Nearest, Mean3 };

struct FrostResult {
    std::string status;  // 정상, 검토필요, 수동검토, 적용불가
    std::string path;    // 적용경로
    std::string source;  // 출처
    std::optional<double> F0, tf, ref, elevMax, dH, Fm, C, Z, Zd, Zr, Zdr;
    std::string msg;
    bool grid = false;
    std::string interp;    // 격자보간
    std::string tfSource;  // 동결기간_출처
    std::optional<std::string> advice;  // 권고
    // Set when the result could not be computed because a table value is missing.
    bool tableMissing = false;
    std::string table;  // which table the values came from
    Json toJson() const;
};

// The grid path with both ways of taking the freezing period, and the one that governs.
struct FrostChoice {
    FrostResult chosen, other;
    TfMode chosenMode = TfMode::Nearest;
    std::string note;         // when the two verdicts differ
    std::string alternative;  // "{label} 기준 {value}"
};

class FrostEngine {
public:
    FrostEngine();
    explicit FrostEngine(FrostTables tables);

    const std::vector<Station>& T11() const { return m_t.stations; }
    const std::vector<GridPoint>& T12() const { return m_t.grid; }
    static const std::vector<CBand>& T13();
    static constexpr double T12_BASE = kGridElev;
    const FrostTables& tables() const { return m_t; }

    // The station names sorted by code point (the order the list offers them).
    std::vector<std::string> stationList() const;
    const Station* station(std::string_view name) const;
    // The constant for a modified freezing index; none below 0 and from 600 on.
    static std::optional<double> getC(double F);
    static double haversine(double lat1, double lon1, double lat2, double lon2);
    // Among the stations whose coordinates are known; the earlier row wins a tie.
    std::optional<Nearest> nearestStation(double lat, double lon) const;
    GridInterp interpGrid(double lat, double lon) const;
    std::vector<GridCorner> gridCorners(double lat, double lon) const;
    FrostResult byStation(std::string_view name, double elevMax) const;
    FrostResult byCoord(double lat, double lon, double elevMax, TfMode mode = TfMode::Nearest,
                        std::optional<double> tfOverride = std::nullopt) const;
    // Both freezing periods; the deeper frost governs.
    FrostChoice byCoordAuto(double lat, double lon, double elevMax) const;

    static double pyRound(double x, int d);
    static std::string pyFixed(double x, int d);
    // A coordinate as the texts print it: at least one decimal, no trailing zeros beyond it.
    static std::string coordText(double x);

private:
    FrostResult core(double F0, double tf, double ref, double elevMax, const std::string& path) const;
    std::vector<const Station*> byDistance(double lat, double lon) const;

    FrostTables m_t;
};

}  // namespace kesto::frost
