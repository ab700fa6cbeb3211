/*
 * Turns a building's storey count and floor area into sample unit counts, then into the rows of
 * the survey item table with their quantities. byFloors and byArea each give a pair of counts from
 * banded tables; sampleUnits keeps the larger of each pair and names which input set it. items
 * builds the rows for a check or diagnosis task from two unit counts, and seismic builds the rows
 * for a seismic evaluation from its own inputs. sums totals whichever row list was built, and
 * countValue turns typed text into the numbers these functions take.
 */
#include "modules/survey/engine/surveyengine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kesto::survey {

const std::vector<NameRow> STRUCT = {{"rc", "철근콘크리트"}, {"st", "강구조"}, {"src", "철골철근콘크리트"}, {"mas", "조적조"}};
const std::vector<NameRow> KIND = {{"chk", "정밀안전점검"}, {"dia", "정밀안전진단"}, {"seis", "내진성능평가"}};
const std::vector<NameRow> MEM_NAME = {{"col", "기둥"}, {"wall", "내력벽"}, {"beam", "보"}};

// Linear lookup; a key missing from the table comes back unchanged as its own name.
std::string nameOf(const std::vector<NameRow>& table, const std::string& key) {
    for (const auto& r : table)
        if (key == r.key) return r.name;
    return key;
}

namespace {

std::string n2s(long long v) { return std::to_string(v); }

// Bands above the table: at most a billion storeys or square metres count, so the counts stay ints.
constexpr double kMax = 1e9;

}  // namespace

UnitPair byFloors(double floors) {
    // NaN or infinite input becomes 0, and fractions are dropped, so 10.9 storeys falls in the 1
    // to 10 band.
    const double n = std::isfinite(floors) ? std::floor(std::min(floors, kMax)) : 0;
    if (n < 1) return {};
    if (n <= 10) return {2, 3, "1층 ~ 10층"};
    if (n <= 20) return {3, 4, "11층 ~ 20층"};
    if (n <= 30) return {4, 6, "21층 ~ 30층"};
    // Each started block of ten storeys above 30 adds one step: 31 and 40 give k = 1 and {5, 8},
    // while 45 gives k = ceil(1.5) = 2 and {6, 10}.
    const int k = static_cast<int>(std::ceil((n - 30) / 10));
    return {4 + k, 6 + 2 * k, "31층 이상 (10개층마다 +1 / +2)"};
}

UnitPair byArea(double area) {
    const double a = std::isfinite(area) ? std::min(area, kMax) : 0;
    // Zero or negative area yields the empty pair, the same as a missing input.
    if (!(a > 0)) return {};
    if (a < 25000) return {2, 3, "25,000 ㎡ 미만"};
    if (a < 50000) return {3, 4, "25,000 ~ 50,000 ㎡ 미만"};
    if (a < 75000) return {4, 6, "50,000 ~ 75,000 ㎡ 미만"};
    // The band at 75,000 already counts as one step, so 75,000 gives k = 1 and {5, 8}, and 100,000
    // gives k = 2 and {6, 10}.
    const int k = static_cast<int>(std::floor((a - 75000) / 25000)) + 1;
    return {4 + k, 6 + 2 * k, "75,000 ㎡ 이상 (25,000 ㎡ 마다 +1 / +2)"};
}

SampleUnits sampleUnits(double floors, double area) {
    SampleUnits s;
    s.floors = byFloors(floors);
    s.area = byArea(area);
    s.chk = std::max(s.floors.chk, s.area.chk);
    s.dia = std::max(s.floors.dia, s.area.dia);
    // The diagnosis count decides first and the check count only breaks a tie. For example, 12
    // storeys give diagnosis 4 while 80,000 ㎡ gives 8, so "연면적" governs. An unusable input has
    // counts of 0, so the other one governs.
    s.governs = s.floors.dia == s.area.dia && s.floors.chk == s.area.chk ? "같음"
              : s.floors.dia > s.area.dia || (s.floors.dia == s.area.dia && s.floors.chk > s.area.chk) ? "층수"
                                                                                                       : "연면적";
    return s;
}

// Only "chk" takes the check count; every other kind, "seis" included, takes the diagnosis count.
int unitsOf(const SampleUnits& s, const std::string& kind) { return kind == "chk" ? s.chk : s.dia; }

// Splits n units over parts by area share, rounding up and giving each part with positive area at
// least 1, so the result can add up to more than n. For example, n = 5 and areas {300, 100, 0}
// give {4, 2, 0}. Parts with zero, negative or non-finite area get 0, and when no area counts
// every entry is 0.
std::vector<int> composite(int n, const std::vector<double>& areas) {
    std::vector<int> out(areas.size(), 0);
    double total = 0;
    for (double a : areas)
        if (std::isfinite(a) && a > 0) total += a;
    if (n <= 0 || !(total > 0)) return out;
    for (size_t i = 0; i < areas.size(); ++i)
        if (std::isfinite(areas[i]) && areas[i] > 0)
            out[i] = std::max(1, static_cast<int>(std::ceil(n * (areas[i] / total) - 1e-9)));
    return out;
}

// nk drives the counts based on the check sample and nd those based on the diagnosis sample ("rb",
// "cl"). A row with no quantity is a separate item, counted in Sums.separate instead of the
// totals. For a diagnosis of "rc" with nk = nd = 4 every counted row is basic: 24 + 16 + 16 + 8 +
// 32 + 4 + 4 + 4 = 108.
std::vector<Item> items(const std::string& kind, const std::string& structure, int nk, int nd) {
    const bool dia = kind == "dia";
    const bool mas = structure == "mas";
    // Masonry takes the concrete rows, and "src" takes both the concrete and the steel rows.
    const bool concrete = structure == "rc" || structure == "src" || mas;
    const bool steel = structure == "st" || structure == "src";
    const std::string two = mas ? "2종 부재 (기둥 또는 내력벽(조적벽), 보, 슬래브 중)" : "2종 부재 (기둥 또는 내력벽, 보, 슬래브 중)";
    const std::string start = "표본 층(단위)수 × " + two;
    const std::string k = n2s(nk), d = n2s(nd);
    const char* basic = "기본";
    const char* optional = "선택";
    const char* decided = "과업의 내용에 따라 조사 및 수량 결정";
    std::vector<Item> rows;
    rows.push_back({"dim", "부재 단면 규격", basic, "부재 규격", start + " × 부재 종류별 3개소 이상", k + " × 2 × 3", nk * 2 * 3,
                    mas ? "조적조 내력벽 포함" : structure == "st" ? "강재 규격 조사" : ""});
    if (concrete) {
        rows.push_back({"rh", "반발경도법", basic, "콘크리트", start + " × 각 부재별 2개소 (단부, 중앙부)", k + " × 2 × 2", nk * 2 * 2,
                        "콘크리트 비파괴강도"});
        if (dia)
            rows.push_back({"up", "초음파속도법", basic, "콘크리트", start + " × 각 부재별 2개소 (단부, 중앙부)", k + " × 2 × 2", nk * 2 * 2,
                            "콘크리트 비파괴강도 (조합법). 반발경도와 동일 부위"});
        rows.push_back({"cb", "콘크리트 탄산화", basic, "콘크리트", start + " × 각 부재별 1개소", k + " × 2 × 1", nk * 2, ""});
        const std::string rbStart = mas ? "표본 층(단위)수 × 2종 부재 (테두리보, 슬래브)" : start;
        rows.push_back({"rb", "철근 배근 탐사", dia ? basic : optional, "콘크리트",
                        rbStart + " × 부재 종류별 2개 이상 × 각 부재별 2개소 (단부, 중앙부)", d + " × 2 × 2 × 2", nd * 8,
                        !dia ? "부분 안전성평가가 필요한 경우. 표본은 정밀안전진단 기준" : mas ? "조적조: 테두리보·슬래브" : ""});
        rows.push_back({"cr", "철근 부식도", dia ? basic : optional, "콘크리트", "표본 층(단위)수 × 1개 부재 이상", k + " × 1", nk,
                        dia ? "" : "책임기술자가 필요하다고 판단하는 경우"});
        rows.push_back({"cl", "염화물 함유량", dia ? basic : optional, "콘크리트", "표본 층(단위)수 × 1개 부재 이상", d + " × 1", nd,
                        dia ? "" : "선택과업. 표본은 정밀안전진단 기준"});
        rows.push_back({"core", "콘크리트 코어 (실내시험)", optional, "콘크리트", decided, "-", std::nullopt, "코어 강도·비중"});
    }
    if (steel) {
        rows.push_back({"jt", "강재 접합부 검사 (용접·볼트)", dia ? basic : optional, "강재", "표본 층(단위)수 × 3개소 이상", k + " × 3", nk * 3,
                        dia ? "기둥-기둥, 기둥-보, 보-보 접합부" : "준공 30년 경과 노후 철골조 또는 설계 설하중 초과 기상현상 이후는 필수"});
        rows.push_back({"rs", "강재 부식 등 (접합부 부식, 내화피복 손상)", optional, "강재", "표본 층(단위)수 × 3개 부재 이상", k + " × 3", nk * 3, ""});
        rows.push_back({"sf", "강재 강도", optional, "강재", decided, "-", std::nullopt, ""});
    }
    if (mas && dia) rows.push_back({"mu", "조적벽체 개체강도", optional, "조적", decided, "-", std::nullopt, ""});
    rows.push_back({"tilt", "건물 기울기", basic, "변위 · 변형", "측정이 가능한 건축물 4면의 외벽 모서리 전체", "-", std::nullopt,
                    "비정형 건물은 해당 면의 모서리 전체"});
    rows.push_back({"set", "부동침하 기울기", basic, "변위 · 변형", "최저층 바닥 또는 천장 슬래브에서 장변·단변 방향 각각 2개소 이상", "2 + 2", 4,
                    "기울기와 같은 목적. 책임기술자 판단으로 둘 중 하나만 실시 가능 (사유 명기)"});
    rows.push_back({"def", "부재 변형", basic, "변위 · 변형", "외관조사에서 균열·손상 (처짐 등)이 발생했거나 가능성이 있는 주요 부위", "-",
                    std::nullopt, ""});
    // The table groups "조적" before "강재"; keep that order for every structure.
    std::stable_sort(rows.begin(), rows.end(), [](const Item& a, const Item& b) {
        auto rank = [](const std::string& g) {
            return g == "부재 규격" ? 0 : g == "콘크리트" ? 1 : g == "조적" ? 2 : g == "강재" ? 3 : 4;
        };
        return rank(a.group) < rank(b.group);
    });
    return rows;
}

// Rows here carry an empty task, so sums adds their quantities only to the total. A negative unit
// count is treated as 0.
std::vector<Item> seismic(const SeismicIn& in) {
    const int U = std::max(0, in.units);
    std::vector<std::string> names;
    // Member names follow MEM_NAME order, not the input order, and the break makes a repeated key
    // count once.
    for (const auto& r : MEM_NAME)
        for (const auto& m : in.members)
            if (m == r.key) {
                names.push_back(r.name);
                break;
            }
    const int m = static_cast<int>(names.size());
    std::string memText = "부재 종별";
    if (m > 0) {
        memText += " (";
        for (int i = 0; i < m; ++i) memText += (i ? ", " : "") + names[i];
        memText += ")";
    }
    // Without drawings each member kind needs three times as many locations. For example, 5 units,
    // 3 member kinds and no drawings give 5 × 3 × 9 = 135.
    const int per = in.drawings ? 3 : 9;
    const std::string u = n2s(U), ms = n2s(m);
    const bool special = in.grade == "특";
    std::vector<Item> rows;
    rows.push_back({"dim", "부재 규격", "", "공통",
                    std::string(in.drawings ? "도면이 있는 경우: " : "도면이 없는 경우: ") + "모든 조사단위에서 " + memText + "로 각각 " +
                        n2s(per) + "개소 이상",
                    u + " × " + ms + " × " + n2s(per), U * m * per, in.drawings ? "" : "구조도면 작성"});
    rows.push_back({"dmg", "구조성능 저하 및 손상", "", "공통", "모든 부재 종별로 육안조사", "-", std::nullopt, "철근 노출, 콘크리트·조적조 균열, 침하"});
    rows.push_back({"wt", "중량물", "", "공통", "지진하중에 영향을 줄 수 있는 비구조요소 또는 건물 외 구조의 중량", "-", std::nullopt, ""});
    rows.push_back({"fin", "마감재", "", "공통",
                    "조적채움벽 마감재의 종류·평균두께·상태, 슬래브 마감재 종류·평균두께, 치장벽돌 재료·접합상태", "-", std::nullopt,
                    "슬래브 마감재는 지진하중 산정 시 건물중량에 반영"});
    rows.push_back({"bore", "시추조사", "", "지반",
                    special ? "내진특등급: 2개소 (1개소는 주변 지반 DB 자료로 대치 가능)"
                            : "내진 " + in.grade + "등급: 1개소 (주변 지반 DB 자료로 대치 가능)",
                    special ? "2" : "1", special ? 2 : 1, "지반 DB 자료는 시추공 최소거리 300 m 이내. 에너지 보정 표준관입시험, 탄성파 탐사"});
    rows.push_back({"ftg", "기초 규격", "", "기초", "도면이 없고, 특등급 건물에서 기초 침하로 기능수행에 지장이 예상되는 경우에 한하여 조사", "-",
                    std::nullopt, "부록 D.2"});
    // At least 6 cores whatever the unit count, so 5 units still need 6.
    rows.push_back({"core", "콘크리트 코어시험", "", "철근콘크리트", "코어시험 최소수량 = max(조사단위 수, 6)", "max(" + u + ", 6)", std::max(U, 6),
                    "기둥·보는 부재별 1개 이하. 6개소 초과분은 비파괴시험 병용 가능 (보정계수 적용)"});
    rows.push_back({"ndt", "콘크리트 비파괴시험", "", "철근콘크리트", "조사단위별로 2종 부재 × 각 부재별 2개소 (단부, 중앙부) 이상",
                    u + " × 2 × 2", U * 4, "재료강도가 명시된 구조계산서·구조도면이 있으면 코어시험과 택일. 둘 다 없으면 코어시험 필수"});
    rows.push_back({"rb", "철근 배근 상태조사", "", "철근콘크리트", "모든 조사단위에서 " + memText + "로 각각 3개소 이상", u + " × " + ms + " × 3",
                    U * m * 3, std::string("피복두께 포함") + (in.drawings ? "" : ". 구조도면 작성에 충분한 수량")});
    if (in.masonry) {
        rows.push_back({"mb", "조적조 기본정보", "", "조적조",
                        "모든 채움벽과 허리벽 위치·높이·두께, 비보강조적조 벽체 두께·개구부 위치·치수", "-", std::nullopt, ""});
        rows.push_back({"mw", "채움벽·허리벽 상태", "", "조적조", "조사단위별 2개소 이상", u + " × 2", U * 2, "상단부 및 수직줄눈 사춤 상태"});
    }
    if (in.steel) {
        rows.push_back({"sc", "강재 부식", "", "강구조", "모든 조사단위에서 " + memText + "로 각각 3개소 이상", u + " × " + ms + " × 3", U * m * 3, ""});
        rows.push_back({"sj", "강재 접합부", "", "강구조", "층별 3개소 이상", u + " × 3", U * 3, "용접 및 볼트. 베이스플레이트 포함. 조사단위 = 층으로 산정"});
    }
    return rows;
}

// Rows whose task is neither "기본" nor "선택" add only to the total.
Sums sums(const std::vector<Item>& rows) {
    Sums s;
    for (const auto& r : rows) {
        if (!r.qty) {
            ++s.separate;
            continue;
        }
        s.total += *r.qty;
        if (r.task == "기본") s.basic += *r.qty;
        else if (r.task == "선택") s.optional += *r.qty;
    }
    return s;
}

// Returns 0 for anything that is not a positive, finite number. Commas are dropped anywhere, so
// "30,000" gives 30000, while "12층", "열두", blanks and "inf" give 0.
double countValue(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ',') s += c;
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return 0;
    const auto e = s.find_last_not_of(" \t");
    s = s.substr(b, e - b + 1);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole trimmed text must parse, so trailing units or words reject the input instead of
    // being ignored.
    if (end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0) return 0;
    return v;
}

}  // namespace kesto::survey
