/*
 * Implements the frost engine. The tables live in `m_t` and are never changed after construction,
 * so every method is a const read. `byStation` and `byCoord` check their inputs and the table
 * values they need, then call `core`, which turns a freezing index into depths using the band
 * table `T13`. `byCoord` also looks up the grid through `interpGrid` and finds stations through
 * `byDistance`. `byCoordAuto` runs `byCoord` once per freezing-period mode and picks the result
 * that governs. Every printed or stored number passes through `pyFixed`/`pyRound`, so the text and
 * the JSON agree digit for digit.
 */
#include "modules/frost/engine/frostengine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "data/frost/frosttables.h"

namespace kesto::frost {

namespace {

// Missing table values are NaN, so finiteness is the test; infinities count as unknown too.
bool known(double v) { return std::isfinite(v); }

const char* kZeroMsg = "동결지수 0 (동결 검토 불필요)";
const char* kSupply =
    "지침 인쇄본의 표 1-1·표 1-2를 '동결지수표 불러오기'(명령줄: kesto frost-table import 파일)로 불러오면 "
    "산정합니다.";

std::string join(const std::vector<std::string>& parts, const std::string& sep) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? sep : "") + parts[i];
    return s;
}

// Starts at NaN because `from_chars` leaves `v` untouched when it cannot read the text, so empty
// or non-numeric text gives NaN rather than zero.
double parse(const std::string& s) {
    double v = std::nan("");
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

// Copies the compiled-in rows field by field. `stationsBuiltIn`/`gridBuiltIn` keep their default
// true.
FrostTables FrostTables::builtIn() {
    FrostTables t;
    for (const auto& r : data::frost::stations()) t.stations.push_back({r.name, r.lat, r.lon, r.F0, r.tf, r.elev});
    for (const auto& g : data::frost::grid()) t.grid.push_back({g.lat, g.lon, g.F0});
    t.stationSource = "내장 표 (공개 자료에서 옮긴 값만, 나머지는 누락)";
    t.gridSource = "내장 표 (공개 자료에서 옮긴 값만, 나머지는 누락)";
    return t;
}

FrostEngine::FrostEngine() : m_t(FrostTables::builtIn()) {}
FrostEngine::FrostEngine(FrostTables tables) : m_t(std::move(tables)) {}

// Half-open bands [lo, hi) that meet end to end from 0 up to 600, the `kFLimit` bound that `getC`
// relies on.
const std::vector<CBand>& FrostEngine::T13() {
    static const std::vector<CBand> t{{0, 100, 27.3},   {100, 200, 30.2}, {200, 300, 35.6},
                                      {300, 400, 42.1}, {400, 500, 48.1}, {500, 600, 53.0}};
    return t;
}

// ---------------------------------------------------------------- rounding

// std::to_chars with a precision rounds the exact binary value, ties to even, whatever the locale.
std::string FrostEngine::pyFixed(double x, int d) {
    // A non-finite value prints as "-", never as "nan" or "inf".
    if (!std::isfinite(x)) return "-";
    char buf[400];
    // A negative digit count is treated as 0.
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, std::max(0, d));
    std::string s(buf, r.ptr);
    // A value that rounds to zero never shows a minus sign.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

double FrostEngine::pyRound(double x, int d) {
    if (!std::isfinite(x)) return x;
    // Parses back the text `pyFixed` produced, so the double equals what is printed. For example,
    // 227.25 is exactly representable and ties to even, giving "227.2" and then 227.2. Adding 0.0
    // turns any negative zero positive.
    return parse(pyFixed(x, d)) + 0.0;
}

// Example: 127 gives "127" from shortest formatting, then ".0" is appended. 37.65432 is first
// rounded to 37.6543.
std::string FrostEngine::coordText(double x) {
    if (!std::isfinite(x)) return "-";
    const double v = pyRound(x, 4);
    char buf[64];
    // Without a precision, `to_chars` gives the shortest text that round-trips, so no trailing
    // zeros appear.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

// ---------------------------------------------------------------- tables

std::vector<std::string> FrostEngine::stationList() const {
    std::vector<std::string> names;
    for (const auto& s : m_t.stations) names.push_back(s.name);
    // UTF-8 byte order is code-point order.
    std::sort(names.begin(), names.end());
    return names;
}

// Linear scan for an exact match. With duplicate names, the first row wins. The pointer stays
// valid only as long as this engine lives.
const Station* FrostEngine::station(std::string_view name) const {
    for (const auto& s : m_t.stations)
        if (s.name == name) return &s;
    return nullptr;
}

// NaN fails both comparisons, so it gets no constant, as do negatives and anything from 600 up.
std::optional<double> FrostEngine::getC(double F) {
    for (const CBand& b : T13())
        if (F >= b.lo && F < b.hi) return b.C;
    return std::nullopt;
}

double FrostEngine::haversine(double lat1, double lon1, double lat2, double lon2) {
    const double r = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * r, dLon = (lon2 - lon1) * r;
    // Haversine term on a sphere of radius `kEarthKm`; `min(1, …)` keeps `asin` defined when
    // rounding pushes the root past 1.
    const double a = std::pow(std::sin(dLat / 2), 2) + std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin(dLon / 2), 2);
    return 2 * kEarthKm * std::asin(std::min(1.0, std::sqrt(a)));
}

// Stations with an unknown latitude or longitude are left out, so the list can be shorter than the
// table.
std::vector<const Station*> FrostEngine::byDistance(double lat, double lon) const {
    std::vector<std::pair<double, const Station*>> d;
    for (const auto& s : m_t.stations)
        if (known(s.lat) && known(s.lon)) d.push_back({haversine(lat, lon, s.lat, s.lon), &s});
    // Stable: equally near stations keep the table's row order.
    std::stable_sort(d.begin(), d.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Station*> out;
    for (const auto& [km, s] : d) out.push_back(s);
    return out;
}

std::optional<Nearest> FrostEngine::nearestStation(double lat, double lon) const {
    if (!known(lat) || !known(lon)) return std::nullopt;
    auto order = byDistance(lat, lon);
    if (order.empty()) return std::nullopt;
    // The distance is recomputed for the winner, because `byDistance` returns only the order.
    return Nearest{order[0]->name, haversine(lat, lon, order[0]->lat, order[0]->lon)};
}

// ---------------------------------------------------------------- grid

namespace {

// Indices of the two lattice lines around a coordinate, and the fraction `f` of the way from `i0`
// to `i1`. `i0 == -1` means the coordinate lies outside the lines.
struct Axis {
    int i0 = -1, i1 = -1;
    double f = 0;
};

// A coordinate on a grid line uses that line twice; otherwise the two lines around it.
Axis bracket(const std::vector<double>& lines, double x) {
    Axis a;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == x) {
            a.i0 = a.i1 = static_cast<int>(i);
            return a;
        }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] < x && x < lines[i + 1]) {
            a.i0 = static_cast<int>(i);
            a.i1 = static_cast<int>(i) + 1;
            a.f = (x - lines[i]) / (lines[i + 1] - lines[i]);
            return a;
        }
    return a;
}

}  // namespace

// The lattice is recovered from the rows, assuming latitude-major order: a new latitude starts a
// row, and longitudes are read only from the first row.
GridInterp FrostEngine::interpGrid(double lat, double lon) const {
    GridInterp g;
    const auto& G = m_t.grid;
    // The lattice as the table prints it, so a typed 35.0 meets the line "35.0" exactly.
    std::vector<double> lats, lons;
    for (const auto& p : G) {
        const double la = parse(p.lat), lo = parse(p.lon);
        if (lats.empty() || lats.back() != la) lats.push_back(la);
        if (lats.size() == 1) lons.push_back(lo);
    }
    // If the rows do not form a full rectangle, an empty result comes back: no `F0`, no corners,
    // no text.
    if (lats.empty() || lats.size() * lons.size() != G.size()) return g;
    // Four-decimal rounding lets 35.00004 land exactly on the 35.0 line.
    const double x = pyRound(lat, 4), y = pyRound(lon, 4);
    const Axis a = bracket(lats, x), o = bracket(lons, y);
    if (a.i0 < 0 || o.i0 < 0) return g;
    auto at = [&](int i, int j) -> const GridPoint& { return G[static_cast<std::size_t>(i) * lons.size() + static_cast<std::size_t>(j)]; };
    const GridPoint &p00 = at(a.i0, o.i0), &p10 = at(a.i1, o.i0), &p01 = at(a.i0, o.i1), &p11 = at(a.i1, o.i1);
    const double fa = a.f, fo = o.f;
    // Bilinear weights. On a line f is 0 and `i0 == i1`, so the duplicated corners fold into a
    // linear or direct value. Example: (35.0, 127.05) with 221 and 246 gives 0.75·221 + 0.25·246 =
    // 227.25.
    const double F = (1 - fa) * (1 - fo) * p00.F0 + fa * (1 - fo) * p10.F0 + (1 - fa) * fo * p01.F0 + fa * fo * p11.F0;
    auto v = [](const GridPoint& p) { return known(p.F0) ? pyFixed(p.F0, 0) : std::string("없음"); };
    auto pt = [&](const GridPoint& p) { return "(" + p.lat + "," + p.lon + ")=" + v(p); };
    const bool latLine = a.i0 == a.i1, lonLine = o.i0 == o.i1;
    // Only the distinct points actually used are listed, so a missing value at an unused corner
    // does not block the result.
    std::vector<const GridPoint*> used;
    if (latLine && lonLine) used = {&p00};
    else if (lonLine) used = {&p00, &p10};
    else if (latLine) used = {&p00, &p01};
    else used = {&p00, &p10, &p01, &p11};
    bool complete = true;
    for (const GridPoint* p : used) {
        g.corners.push_back({p->lat, p->lon, p->F0});
        complete = complete && known(p->F0);
    }
    // `F0` is set only when every used corner is known; otherwise the text shows "-" or "없음".
    if (complete) g.F0 = pyRound(F, 2);
    const std::string res = g.F0 ? pyFixed(*g.F0, 1) : std::string("-");
    if (latLine && lonLine)
        g.text = "격자점 직접 (" + p00.lat + ", " + p00.lon + ") = " + (g.F0 ? pyFixed(*g.F0, 0) : std::string("없음"));
    else if (lonLine)
        g.text = "위도 직선보간: " + pt(p00) + ", " + pt(p10) + " → " + res;
    else if (latLine)
        g.text = "경도 직선보간: " + pt(p00) + ", " + pt(p01) + " → " + res;
    else
        g.text = "양방향 직선보간: 격자 4점 " + pt(p00) + ", " + pt(p10) + ", " + pt(p01) + ", " + pt(p11) + " → " + res;
    return g;
}

std::vector<GridCorner> FrostEngine::gridCorners(double lat, double lon) const { return interpGrid(lat, lon).corners; }

// ---------------------------------------------------------------- calculation

FrostResult FrostEngine::core(double F0, double tf, double ref, double elevMax, const std::string& path) const {
    FrostResult r;
    r.status = kOk;
    r.path = path;
    r.source = kSource;
    r.F0 = F0;
    r.tf = tf;
    r.ref = ref;
    r.elevMax = elevMax;
    const double dH = elevMax - ref;
    // Where nothing freezes the elevation cannot matter, even when the reference ground is not known.
    const bool zero = F0 == 0 && tf == 0;
    // In the zero case `dH` may still be NaN when `ref` is unknown; `toJson` then writes null for
    // it.
    const double Fm = zero ? 0.0 : F0 + kElevCoef * tf * dH / 100.0;
    r.dH = pyRound(dH, 2);
    r.Fm = pyRound(Fm, 2);
    if (zero) {
        r.Z = 0.0;
        r.Zd = 0.0;
        r.msg = kZeroMsg;
        return r;
    }
    // A negative Fm can only come from a low elevation, so it asks for the input to be checked
    // rather than reporting a depth.
    if (Fm < 0) {
        r.status = kCheck;
        r.msg = "수정동결지수가 음수입니다. 표고 입력값을 확인하십시오.";
        return r;
    }
    const auto C = getC(Fm);
    if (!C) {
        r.status = kManual;
        r.msg = "수정동결지수 " + pyFixed(Fm, 1) + " ℃·일: 표 1-3 적용범위(600 미만) 초과. 외삽 불가, 수동 검토 요망.";
        return r;
    }
    r.C = *C;
    const double Z = *C * std::sqrt(Fm);
    r.Z = pyRound(Z, 1);
    r.Zd = pyRound(kDesignRatio * Z, 1);
    // The guideline's worked example rounds Z to 100 mm before taking 0.75 of it.
    r.Zr = pyRound(Z / 100.0, 0) * 100.0;
    r.Zdr = pyRound(kDesignRatio * *r.Zr, 1);
    return r;
}

namespace {
// Rejects NaN, infinities and anything beyond ±10,000 m.
bool elevationUsable(double e) { return std::isfinite(e) && std::abs(e) <= 10000; }
const char* kElevMsg = "최고표고가 올바른 수가 아닙니다 (해발 ±10,000 m 이내의 m 단위 값).";
}  // namespace

// Checks run in order: unknown name, bad elevation, missing table values, then `core`. Each early
// return carries its own status and message.
FrostResult FrostEngine::byStation(std::string_view name, double elevMax) const {
    FrostResult r;
    r.table = m_t.stationSource;
    const Station* s = station(name);
    if (!s) {
        r.status = kNotApplicable;
        r.msg = "표 1-1에 없는 지점: " + std::string(name);
        return r;
    }
    const std::string path = "표 1-1 / " + s->name;
    if (!elevationUsable(elevMax)) {
        r.status = kNotApplicable;
        r.path = path;
        r.msg = kElevMsg;
        return r;
    }
    std::vector<std::string> lack;
    if (!known(s->F0)) lack.push_back("동결지수 F0");
    if (!known(s->tf)) lack.push_back("동결기간 tf");
    // The reference ground is not needed when F0 and tf are both 0, matching `core`'s zero case.
    if (!known(s->elev) && !(s->F0 == 0 && s->tf == 0)) lack.push_back("기준지반고");
    if (!lack.empty()) {
        r.status = kNotApplicable;
        r.path = path;
        r.source = kSource;
        r.tableMissing = true;
        r.msg = "표 1-1 값 누락: " + s->name + " 측후소의 " + join(lack, ", ") + " 값이 없습니다. " + kSupply;
        return r;
    }
    // `core` builds a fresh result, so the table source is set again afterwards.
    r = core(s->F0, s->tf, s->elev, elevMax, path);
    r.table = m_t.stationSource;
    return r;
}

FrostResult FrostEngine::byCoord(double lat, double lon, double elevMax, TfMode mode, std::optional<double> tfOverride) const {
    FrostResult r;
    r.grid = true;
    r.table = m_t.gridSource + " · " + m_t.stationSource;
    // The range test is written as a negation so that a NaN coordinate falls outside.
    const double la = pyRound(lat, 4), lo = pyRound(lon, 4);
    if (!(la >= kLatMin && la <= kLatMax && lo >= kLonMin && lo <= kLonMax)) {
        r.status = kNotApplicable;
        r.source = kSource;
        r.msg = "지침 격자 범위 밖입니다 (위도 34.4~38.2, 경도 126.4~129.4). 제주·서해5도·독도 등은 본 지침으로 산정할 수 "
                "없습니다.";
        return r;
    }
    const std::string path = "표 1-2 좌표 (북위 " + coordText(la) + ", 동경 " + coordText(lo) + ")";
    // Computed before the input checks, so every missing value can be gathered into one message.
    const GridInterp g = interpGrid(la, lo);
    const auto order = byDistance(la, lo);

    std::vector<std::string> lack;
    for (const auto& c : g.corners)
        if (!known(c.F0)) lack.push_back("표 1-2 격자점 (" + c.lat + ", " + c.lon + ")의 동결지수 F0");
    double tf = std::nan("");
    std::string tfSource;
    // An override skips station lookup altogether, including the check for stations without
    // coordinates.
    if (tfOverride) {
        tf = *tfOverride;
        tfSource = "사용자 지정";
    } else {
        // A station without coordinates could be the nearest one: the choice cannot be made without it.
        std::vector<std::string> noCoord;
        for (const auto& s : m_t.stations)
            if (!known(s.lat) || !known(s.lon)) noCoord.push_back(s.name);
        if (!noCoord.empty())
            lack.push_back("표 1-1 " + join(noCoord, ", ") + " 측후소의 위도·경도(최근접 측후소를 정할 수 없음)");
        const std::size_t n = mode == TfMode::Mean3 ? 3 : 1;
        // With fewer stations of known position than needed, `tf` stays NaN and `tfSource` stays
        // empty, and the result below becomes 적용불가.
        if (order.size() >= n) {
            std::vector<std::string> names;
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                names.push_back(order[i]->name);
                // A NaN period makes the sum NaN, and the station is also named as lacking one.
                sum += order[i]->tf;
                if (!known(order[i]->tf)) lack.push_back("표 1-1 " + order[i]->name + " 측후소의 동결기간 tf");
            }
            tf = sum / static_cast<double>(n);
            tfSource = mode == TfMode::Mean3 ? "인근 측후소 3개 평균 (" + join(names, ", ") + ")"
                                             : "최근접 측후소 (" + names[0] + ")";
        }
    }
    // Bad elevation or a bad override is reported ahead of missing table values.
    if (!elevationUsable(elevMax) || (tfOverride && !(std::isfinite(*tfOverride) && *tfOverride >= 0 && *tfOverride <= 366))) {
        r.status = kNotApplicable;
        r.path = path;
        r.msg = !elevationUsable(elevMax) ? kElevMsg : "동결기간 tf 지정값이 올바르지 않습니다 (0~366 일).";
        return r;
    }
    if (!lack.empty() || !g.F0 || !std::isfinite(tf)) {
        r.status = kNotApplicable;
        r.path = path;
        r.source = kSource;
        r.tableMissing = true;
        r.msg = "표 값 누락: " + join(lack, "; ") + ". " + kSupply;
    } else {
        // Saved because `core` returns a fresh result that lacks the combined table source and the
        // grid flag.
        const std::string table = r.table;
        r = core(*g.F0, tf, kGridElev, elevMax, path);
        r.grid = true;
        r.table = table;
    }
    // These are set on both branches, so a blocked result still shows the interpolation and the
    // period source.
    r.interp = g.text;
    r.tfSource = tfSource;
    // Advice is given when the nearest station with known coordinates is within `kNearKm`, for
    // example 4.4 km from (37.6, 127.0).
    if (!order.empty()) {
        const double km = haversine(la, lo, order[0]->lat, order[0]->lon);
        if (km <= kNearKm)
            r.advice = order[0]->name + " 측후소가 " + pyFixed(km, 1) + "km 거리에 있습니다. 표 1-1 적용을 권장합니다.";
    }
    return r;
}

FrostChoice FrostEngine::byCoordAuto(double lat, double lon, double elevMax) const {
    FrostResult n = byCoord(lat, lon, elevMax, TfMode::Nearest);
    FrostResult m = byCoord(lat, lon, elevMax, TfMode::Mean3);
    FrostChoice c;
    bool meanWins = false;
    // A way that cannot be computed for lack of table values could be the deeper one: it governs,
    // so the missing values are named instead of a depth that might be too shallow.
    if (n.tableMissing || m.tableMissing) meanWins = !n.tableMissing;
    else if (n.Fm && m.Fm) meanWins = *m.Fm > *n.Fm;
    c.chosenMode = meanWins ? TfMode::Mean3 : TfMode::Nearest;
    c.chosen = meanWins ? m : n;
    c.other = meanWins ? n : m;
    const std::string label = meanWins ? "인근 3개 평균" : "최근접 측후소";
    const std::string otherLabel = meanWins ? "최근접 측후소" : "인근 3개 평균";
    // A note is written only when the two verdicts differ. Its wording depends on whether the
    // chosen way produced a depth.
    if (c.chosen.status != c.other.status) {
        c.note = "1 동결기간: 두 방식의 판정이 갈립니다. " + label + " 기준 " + c.chosen.status + " · " + otherLabel + " 기준 " +
                 c.other.status + ". ";
        c.note += c.chosen.status == kOk ? "동결깊이가 깊게 나오는 " + label + " 기준으로 산정했습니다."
                                         : "수정동결지수가 크게 나오는 " + label + " 기준을 적용했습니다. 동결깊이는 산정하지 않습니다.";
    }
    // Describes the other way's outcome. Its Fm is shown when the chosen way has no depth, its Zd
    // when it was computed, and the zero-freezing phrase when it is OK without a constant.
    std::string value;
    if (c.chosen.status != kOk)
        value = c.other.Fm ? "Fm = " + pyFixed(*c.other.Fm, 2) + " ℃·일 (" + c.other.status + ")" : c.other.status;
    else if (c.other.status == kOk && c.other.C)
        value = "Zd = " + pyFixed(c.other.Zd.value_or(0), 1) + " mm";
    else if (c.other.status == kOk)
        value = "동결 검토 불필요";
    else
        value = c.other.status;
    c.alternative = otherLabel + " 기준 " + value;
    return c;
}

// ---------------------------------------------------------------- JSON

Json FrostResult::toJson() const {
    // Absent or non-finite numbers become null, because JSON has no NaN. The grid-only keys are
    // added only on the grid path.
    auto num = [](const std::optional<double>& v) { return v && std::isfinite(*v) ? Json(*v) : Json(nullptr); };
    Json j = Json::object();
    j["status"] = status;
    j["적용경로"] = path;
    j["출처"] = source;
    j["동결지수_F0_Cday"] = num(F0);
    j["동결기간_tf_일"] = num(tf);
    j["기준지반고_m"] = num(ref);
    j["포장계획면_최고표고_m"] = num(elevMax);
    j["표고차_dH_m"] = num(dH);
    j["수정동결지수_Fm_Cday"] = num(Fm);
    j["C"] = num(C);
    j["Z_최대동결깊이_mm"] = num(Z);
    j["Zd_설계동결깊이_mm"] = num(Zd);
    j["Z_반올림_mm"] = num(Zr);
    j["Zd_반올림기준_mm"] = num(Zdr);
    j["msg"] = msg;
    if (grid) {
        j["격자보간"] = interp;
        j["동결기간_출처"] = tfSource;
        if (advice) j["권고"] = *advice;
    }
    j["동결지수표"] = table;
    j["표값누락"] = tableMissing;
    return j;
}

}  // namespace kesto::frost
