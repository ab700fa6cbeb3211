/*
 * Rates building condition and safety from survey state held in Json. Each storey's members get
 * item scores from grade counts or typed text rows, concrete items merge through membership
 * tables, and steel items and every higher level merge through a Choquet integral over a λ-fuzzy
 * measure. evaluate reads the settings with docOf and calls evalFloor for each storey. evalFloor
 * calls evalMember for each member that membersOf lists for the storey's form and material, then
 * storeys are weighted by height together with displacement grades. Scores use the scale a=1, b=3,
 * c=5, d=7, e=9, and gradeOf maps back in bands of width 2.
 */
#include "modules/rating/engine/rateengine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "base/numfmt.h"

namespace kesto::rate {

namespace {

// Indexed by grade index 0..4 when combineConc turns a winning column into a letter.
constexpr const char kGrades[] = "abcde";

// Strips space, tab, CR and LF at both ends; an all-whitespace string yields empty.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool endsWith(const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The whole token must parse, so "5개" or "3mm" yields nothing. inf and nan are rejected by
// isfinite.
std::optional<double> readNumber(const std::string& tok) {
    if (tok.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(tok.c_str(), &end);
    if (end != tok.c_str() + tok.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Splits on space, tab, comma and CR and silently drops tokens that are not whole numbers: "3, 4 x
// 5" gives {3, 4, 5}, while "1,000" gives {1, 0}.
std::vector<double> numbersIn(const std::string& s) {
    std::vector<double> out;
    std::string tok;
    auto flush = [&] {
        if (auto v = readNumber(tok)) out.push_back(*v);
        tok.clear();
    };
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') flush();
        else tok += c;
    }
    flush();
    return out;
}

// An empty list averages to 0; callers check for emptiness first when 0 would mislead.
double mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Π(1 + λ·g[i]) over the first n entries; n must not exceed g.size().
double product(const std::vector<double>& g, double lambda, size_t n) {
    double p = 1;
    for (size_t i = 0; i < n; ++i) p *= 1 + lambda * g[i];
    return p;
}

// A count as the grid stores it: whole and not negative, anything else 0.
double countOf(const Json& v) {
    double x = 0;
    if (v.is_number()) x = v.get<double>();
    else if (v.is_string()) x = readNumber(trim(v.get<std::string>())).value_or(0);
    if (!std::isfinite(x) || x < 0) return 0;
    return std::floor(x);
}

// Missing entries stay 0, extra entries are ignored, and a non-array gives all zeros.
template <size_t N>
std::array<double, N> countsOf(const Json& v) {
    std::array<double, N> a{};
    if (!v.is_array()) return a;
    for (size_t i = 0; i < N && i < v.size(); ++i) a[i] = countOf(v[i]);
    return a;
}

std::string textOf(const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// Drops commas first, so "1,200" reads as 1200; anything unreadable, null included, is NaN for
// callers to test with isfinite.
double numOf(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        std::string s = trim(v.get<std::string>());
        s.erase(std::remove(s.begin(), s.end(), ','), s.end());
        return readNumber(s).value_or(NAN);
    }
    return NAN;
}

std::string gradeText(char g) { return std::string(1, g); }

}  // namespace

// ---- grades

double gradeScore(char g) { return 1 + 2 * gradeIndex(g); }

// Inverse of gradeScore's 1,3,5,7,9: 5 gives c, 7.99 gives d, and 8 or more, including corrosion
// scores above 9, gives e.
char gradeOf(double s) {
    if (s < 2) return 'a';
    if (s < 4) return 'b';
    if (s < 6) return 'c';
    if (s < 8) return 'd';
    return 'e';
}

// Clamps rather than rejects: 'A' (below 'a') counts as a, and any letter past 'e' counts as e.
int gradeIndex(char g) {
    const int i = g - 'a';
    return std::clamp(i, 0, 4);
}

// ---- λ-fuzzy measure and Choquet integral

double lambdaOf(const std::vector<double>& g) {
    // λ is the nonzero root of Π(1 + λg) = 1 + λ; one importance, or importances summing to
    // exactly 1, make the measure additive (λ = 0).
    if (g.size() < 2) return 0;
    const double sum = std::accumulate(g.begin(), g.end(), 0.0);
    if (std::abs(sum - 1) <= 1e-12) return 0;
    // With fewer than two positive importances Π(1 + λg) − (1 + λ) is linear in λ and has no root
    // besides 0: the search below would never close its bracket.
    if (std::count_if(g.begin(), g.end(), [](double x) { return x > 0; }) < 2) return 0;
    // f(0) = 0 always, so the bracket starts 1e-9 away from zero to find the other root.
    auto f = [&](double l) { return product(g, l, g.size()) - (1 + l); };
    double lo, hi;
    // Importances above 1 in sum put the root in (−1, 0); for {0.9, 0.9}, 0.81λ² + 0.8λ = 0 gives
    // λ ≈ −0.9877. Below 1, the root is positive and hi doubles until f turns nonnegative.
    if (sum > 1) {
        lo = -1 + 1e-9;
        hi = -1e-9;
    } else {
        lo = 1e-9;
        hi = 1;
        // Bounded: with two positive importances the function turns positive long before this.
        for (int i = 0; i < 1100 && f(hi) < 0; ++i) hi *= 2;
        // Covers the case where doubling never reaches f ≥ 0 or f turns NaN: the measure falls
        // back to additive.
        if (!(f(hi) >= 0)) return 0;
    }
    const double flo = f(lo);
    if (!std::isfinite(flo)) return 0;
    for (int i = 0; i < 2200; ++i) {
        const double mid = (lo + hi) / 2;
        // Bisection keeps the sign change inside [lo, hi]; f(lo) is re-evaluated each pass because
        // lo moves.
        if (f(lo) * f(mid) <= 0) hi = mid;
        else lo = mid;
        // At least 200 halvings run before the relative-width test may stop the search; 2200 caps
        // the loop.
        if (i >= 199 && hi - lo <= 1e-15 * std::max(1.0, std::abs(mid))) break;
    }
    return (lo + hi) / 2;
}

// Skips pairs without a finite h, sorts the rest by h descending (stably, so ties keep input
// order), and clamps negative or non-finite importances to 0. The score is Σ (h_i − h_{i+1})·G(top
// i+1). For h {5, 3} with g {0.9, 0.9}: 2·0.9 + 3·1 = 4.8.
Choquet choquet(const std::vector<ChoquetPair>& pairs) {
    Choquet c;
    std::vector<const ChoquetPair*> given;
    for (const auto& p : pairs)
        if (p.h && std::isfinite(*p.h)) given.push_back(&p);
    if (given.empty()) return c;
    std::stable_sort(given.begin(), given.end(), [](const ChoquetPair* a, const ChoquetPair* b) { return *a->h > *b->h; });
    std::vector<double> g;
    for (const auto* p : given) {
        c.order.push_back(p->label);
        c.h.push_back(*p->h);
        g.push_back(std::isfinite(p->g) ? std::max(0.0, p->g) : 0.0);
    }
    // A single pair gives λ 0 and a score equal to its own h, since its one step has d = h and G =
    // 1.
    c.lambda = given.size() < 2 ? 0 : lambdaOf(g);
    const size_t n = given.size();
    double score = 0;
    double cum = 0;
    for (size_t i = 0; i < n; ++i) {
        double G;
        // The full set always measures 1, whatever the importances sum to.
        if (i + 1 == n) {
            G = 1;
        } else if (c.lambda == 0) {
            cum += g[i];
            G = cum;
        } else {
            // The λ-measure of the top i+1 elements; for i = 0 this reduces to g[0].
            G = (product(g, c.lambda, i + 1) - 1) / c.lambda;
        }
        // The last step subtracts 0, so the steps telescope; ok becomes true even when every
        // importance is 0.
        const double d = c.h[i] - (i + 1 < n ? c.h[i + 1] : 0.0);
        c.steps.push_back({d, G});
        score += d * G;
    }
    c.score = score;
    c.ok = true;
    return c;
}

// ---- tables

const std::vector<MemberKind>& memberKinds() {
    // Each kind pairs a key and display name with the worst-member share p that evalCounts
    // averages over (see evalMember).
    static const std::vector<MemberKind> k = {{"col", "기둥", 0.2},   {"wall", "내력벽", 0.2},  {"gir", "큰보", 0.3},
                                              {"beam", "작은보", 0.3}, {"slab", "슬래브", 0.3}, {"gbeam", "테두리보", 0.3},
                                              {"joint", "접합부", 0.3}};
    return k;
}

// Linear lookup; nullptr for an unknown key, which callers replace with defaults.
const MemberKind* memberKind(const std::string& key) {
    for (const auto& m : memberKinds())
        if (key == m.key) return &m;
    return nullptr;
}

// Material is tested before form, so MAS and PC ignore form. Form is tested before steel, so a
// "flat" S storey rates col and slab only. Anything else gets the five RC rahmen members.
std::vector<MemberG> membersOf(const std::string& form, const std::string& mat) {
    if (mat == "MAS") return {{"wall", 0.9}, {"gbeam", 0.7}, {"slab", 0.5}};
    if (mat == "PC") return {{"wall", 0.9}, {"joint", 0.9}, {"slab", 0.5}};
    if (form == "wall") return {{"wall", 0.9}, {"slab", 0.5}};
    if (form == "flat") return {{"col", 0.9}, {"slab", 0.9}};
    if (mat == "S") return {{"col", 0.9}, {"gir", 0.7}, {"beam", 0.5}, {"slab", 0.3}};
    return {{"col", 0.9}, {"wall", 0.9}, {"gir", 0.7}, {"beam", 0.5}, {"slab", 0.3}};
}

// Only the S material restricts concrete items, to slab and wall; SRC columns and girders take
// both concrete and steel items.
bool takesConcrete(const std::string& mat, const std::string& member) {
    return mat != "S" || member == "slab" || member == "wall";
}

bool takesSteel(const std::string& mat, const std::string& member) {
    return (mat == "S" || mat == "SRC") && (member == "col" || member == "gir" || member == "beam");
}

// Connection kinds with their importances; evalFloor rates these only for S storeys in diagnosis.
const std::vector<Connection>& connections() {
    static const std::vector<Connection> c = {{"jcol", "기둥 이음부", 0.9},
                                              {"jbeam", "보 이음부", 0.7},
                                              {"jcb", "기둥+보 접합부", 0.7},
                                              {"jbb", "보+보 접합부", 0.5},
                                              {"jbase", "주각 접합부", 0.9}};
    return c;
}

// kEnvBeta factors are averaged by the env counts in evalCorr.
const std::array<const char*, 4> kEnvNames = {"건조환경", "습윤환경", "부식성환경", "고부식성환경"};
const std::array<double, 4> kEnvBeta = {1.0, 1.1, 1.2, 1.3};

// Each entry's steel flag picks the concrete or steel path in itemsFor and evalMember, and its
// diagnosis-only flag hides it in inspection. Steel entries carry the importance used in the steel
// Choquet. The grade labels list the five count rows a..e.
const std::vector<ItemDef>& itemDefs() {
    static const std::vector<ItemDef> d = {
        {"str", "콘크리트강도", Input::Text, false, false, 0, 0, {}},
        {"crack", "콘크리트균열", Input::Counts, false, false, 0.2, 0,
         {"0.1mm 미만", "0.1 ~ 0.2mm", "0.2 ~ 0.3mm", "0.3 ~ 0.5mm", "0.5mm 이상"}},
        {"carb", "콘크리트탄산화", Input::Text, false, false, 0, 0, {}},
        {"chl", "염화물함유량", Input::Text, false, true, 0, 0, {}},
        {"corr", "철근부식", Input::CountsEnv, false, true, 0, 0,
         {"녹이 없거나 약간의 점녹", "점녹이 광범위", "면녹과 부분적 들뜬녹", "들뜬녹 광범위 (단면결손 20% 이하)",
          "층상의 녹 (단면결손 20% 이상)"}},
        {"scale", "박리", Input::Counts, false, false, 0.1, 0, {"발생 없음", "0.5mm 미만", "0.5 ~ 1.0mm", "1.0 ~ 25mm", "25mm 이상"}},
        {"spall", "박락 및 층분리", Input::Counts, false, false, 0.2, 0,
         {"발생 없음", "15mm 미만", "15 ~ 20mm", "20 ~ 25mm", "25mm 이상"}},
        {"leak", "누수 및 백태", Input::Counts, false, false, 0, 0,
         {"누수·백태 없음", "경미한 누수 (백태 5% 미만)", "현저한 누수 (백태 5 ~ 10%)", "누수 진행 관찰 (백태 10 ~ 20%)",
          "누수 진행 확인 (백태 20% 이상)"}},
        {"expo", "철근노출", Input::Counts, false, false, 0, 0, {"노출 없음", "면적율 1% 미만", "1 ~ 3%", "3 ~ 5%", "5% 이상"}},
        {"ssize", "강재규격", Input::Text, true, false, 0, 0.5, {}},
        {"sstr", "강재강도", Input::Text, true, false, 0, 0.5, {}},
        {"weld", "용접접합상태", Input::Counts, true, false, 0, 0.7,
         {"결함 없음", "국부적 미세결함", "부분적 결함", "광범위한 결함", "내력저하 심각"}},
        {"bolt", "볼트접합상태", Input::Counts, true, false, 0, 0.7, {"결함 없음", "TL 5% 미만", "TL 5 ~ 10%", "TL 10 ~ 30%", "TL 30% 이상"}},
        {"scorr", "강재부식도", Input::Counts, true, false, 0, 0.9,
         {"부식 거의 없음", "도막 불량·모서리 부식", "판두께 감소 10% 미만", "10 ~ 15%", "15% 이상"}},
        {"weldc", "용접접합부 부식", Input::CountsEnv, true, true, 0, 0.7,
         {"부식 없음", "모서리·용접재 부식", "용접재 두께 감소 5% 미만", "5 ~ 10%", "10% 이상"}},
        {"boltc", "볼트접합부 부식", Input::CountsEnv, true, true, 0, 0.7,
         {"부식 없음", "부분적 들뜬녹", "볼트·접합재 두께 감소 5% 미만", "5 ~ 10%", "10% 이상"}},
        {"fire", "내화피복", Input::Text, true, false, 0, 0.3, {}},
    };
    return d;
}

// Linear lookup; nullptr when the key is not in the table.
const ItemDef* itemDef(const std::string& key) {
    for (const auto& d : itemDefs())
        if (key == d.key) return &d;
    return nullptr;
}

// Keeps table order; diagnosis-only items are dropped for inspection, and each remaining item is
// kept when the member takes its kind of material.
std::vector<const ItemDef*> itemsFor(const std::string& mat, const std::string& member, bool diagnosis) {
    std::vector<const ItemDef*> out;
    const bool conc = takesConcrete(mat, member), steel = takesSteel(mat, member);
    for (const auto& d : itemDefs()) {
        if (d.diagnosisOnly && !diagnosis) continue;
        if (d.steel ? steel : conc) out.push_back(&d);
    }
    return out;
}

// ---- text rows

std::optional<Line> parseLine(const std::string& text) {
    // Trailing damage markers ("손상", D, d, *) may repeat in any mix: "0.9 d*" gives nums {0.9}
    // with damage set. Text after the first '/' supplies ref from its first number, so "25 30 /
    // 40" gives nums {25, 30}, ref 40. A line with no number at all is dropped.
    std::string s = trim(text);
    Line l;
    for (;;) {
        if (endsWith(s, "손상")) {
            s = trim(s.substr(0, s.size() - std::string("손상").size()));
            l.damage = true;
        } else if (!s.empty() && (s.back() == 'D' || s.back() == 'd' || s.back() == '*')) {
            s = trim(s.substr(0, s.size() - 1));
            l.damage = true;
        } else {
            break;
        }
    }
    const auto slash = s.find('/');
    l.nums = numbersIn(slash == std::string::npos ? s : s.substr(0, slash));
    if (slash != std::string::npos) {
        const auto r = numbersIn(s.substr(slash + 1));
        if (!r.empty()) l.ref = r.front();
    }
    if (l.nums.empty() && !l.ref) return std::nullopt;
    return l;
}

// The loop runs once more with start == size so that the last line is read even without a trailing
// newline; unreadable lines are skipped.
std::vector<Line> parseRows(const std::string& text) {
    std::vector<Line> out;
    size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (auto l = parseLine(text.substr(start, end - start))) out.push_back(*l);
        start = end + 1;
    }
    return out;
}

// ---- item evaluations

Safety evalSafety(const std::string& text, const std::string& mode) {
    // pair: demand, then capacity (ref or second number), giving sf = capacity/demand·100. sf:
    // values ≤ 3 are ratios, larger values are percent. Otherwise: a demand/capacity ratio (or
    // value/ref), giving sf = 100/r, so "0.8" gives 125 (a) and "1.2" gives 83.3 (d).
    Safety s;
    int worst = -1;
    for (const Line& l : parseRows(text)) {
        double sf = NAN;
        if (mode == "pair") {
            if (l.nums.empty() || !(l.nums[0] > 0)) continue;
            const std::optional<double> cap = l.ref ? l.ref : (l.nums.size() > 1 ? std::optional<double>(l.nums[1]) : std::nullopt);
            if (!cap) continue;
            sf = *cap / l.nums[0] * 100;
        } else if (mode == "sf") {
            if (l.nums.empty()) continue;
            sf = l.nums[0] <= 3 ? l.nums[0] * 100 : l.nums[0];
        } else {
            if (l.nums.empty()) continue;
            const double r = l.ref ? (*l.ref > 0 ? l.nums[0] / *l.ref : NAN) : l.nums[0];
            if (!(r > 0)) continue;
            sf = 100 / r;
        }
        if (!std::isfinite(sf) || sf < 0) continue;
        SafetyLine line{sf, l.damage, 'e'};
        // Below 75 the grade stays e; damage only lowers an otherwise-a line to b.
        if (sf >= 100) line.grade = l.damage ? 'b' : 'a';
        else if (sf >= 90) line.grade = 'c';
        else if (sf >= 75) line.grade = 'd';
        s.lines.push_back(line);
        // The item grade is the worst line's, the first one on ties; minSf is taken separately
        // over every line.
        if (worst < 0 || gradeIndex(line.grade) > gradeIndex(s.lines[worst].grade)) worst = static_cast<int>(s.lines.size()) - 1;
    }
    if (worst < 0) return s;
    s.ok = true;
    s.grade = s.lines[worst].grade;
    s.score = gradeScore(s.grade);
    s.minSf = s.lines[0].sf;
    for (const auto& l : s.lines) s.minSf = std::min(s.minSf, l.sf);
    return s;
}

// Each readable line gets a grade, the item score is the mean of their grade scores, and the grade
// follows that mean. For str, "0.95" (95%, c = 5) and "1.1" (110%, a = 1) average to 3, giving b.
ItemScore evalRows(const std::string& key, const std::string& text) {
    ItemScore out;
    std::vector<double> scores;
    for (const Line& l : parseRows(text)) {
        char g = 0;
        // Chloride averages only the positive readings of a line; a line with none is skipped.
        if (key == "chl") {
            std::vector<double> pos;
            for (double v : l.nums)
                if (v > 0) pos.push_back(v);
            if (pos.empty()) continue;
            const double m = mean(pos);
            g = m <= 0.15 ? 'a' : m <= 0.3 ? 'b' : m <= 0.6 ? 'c' : m <= 1.2 ? 'd' : 'e';
        } else if (key == "carb") {
            // Carbonation depth is averaged and divided by the cover given after '/'; without a
            // positive ref the line is skipped.
            if (l.nums.empty() || !l.ref || !(*l.ref > 0)) continue;
            const double r = mean(l.nums) / *l.ref;
            g = r <= 0.25 ? 'a' : r <= 0.5 ? 'b' : r <= 0.75 ? 'c' : r <= 1 ? 'd' : 'e';
        } else {
            if (l.nums.empty()) continue;
            double pct;
            if (l.ref) {
                if (!(*l.ref > 0)) continue;
                pct = mean(l.nums) / *l.ref * 100;
            } else if (l.nums.size() == 1 && l.nums[0] <= 3) {
                pct = l.nums[0] * 100;
            } else {
                continue;
            }
            if (key == "str" || key == "fire")
                g = pct >= 100 ? (l.damage ? 'b' : 'a') : pct >= 85 ? 'c' : pct >= 70 ? 'd' : 'e';
            else
                g = pct >= 100 ? 'a' : pct >= 95 ? 'b' : pct >= 90 ? 'c' : pct >= 75 ? 'd' : 'e';
        }
        scores.push_back(gradeScore(g));
    }
    if (scores.empty()) return out;
    out.ok = true;
    out.score = mean(scores);
    out.grade = gradeOf(out.score);
    out.count = static_cast<int>(scores.size());
    return out;
}

// Expands counts into members listed worst first. areaAbove then raises that many non-a members by
// one grade, where e stays e but still uses up a raise. K = ceil(total·p) and at least 1; the 1e-9
// keeps 10·0.3 at 3 instead of 4. allMembers averages every member. For counts {0,2,0,0,0},
// areaAbove 1 and p 0.2: [1,1] becomes [2,1] and K = 1, so the score is 5.
ItemScore evalCounts(const std::array<double, 5>& cnt, double areaAbove, double p, bool allMembers) {
    ItemScore out;
    std::vector<int> members;  // grade index, worst first
    for (int g = 4; g >= 0; --g)
        for (int i = 0; i < static_cast<int>(cnt[g]); ++i) members.push_back(g);
    if (members.empty()) return out;
    int raise = static_cast<int>(std::max(0.0, std::floor(areaAbove)));
    for (size_t i = 0; i < members.size() && raise > 0; ++i) {
        if (members[i] == 0) continue;  // a: not raised
        if (members[i] < 4) ++members[i];
        --raise;
    }
    // Re-sorts after raising so that the top-K slice holds the worst grades.
    std::stable_sort(members.begin(), members.end(), std::greater<int>());
    const size_t total = members.size();
    size_t K = total;
    if (!allMembers) K = std::min(total, static_cast<size_t>(std::max(1.0, std::ceil(static_cast<double>(total) * p - 1e-9))));
    double sum = 0;
    for (size_t i = 0; i < K; ++i) sum += 1 + 2 * members[i];
    out.ok = true;
    out.score = sum / static_cast<double>(K);
    out.grade = gradeOf(out.score);
    out.count = static_cast<int>(total);
    return out;
}

// The mean grade score is multiplied by the average env factor weighted by env counts, or by 1
// without env counts. cnt {0,0,2,0,0} with env {0,2,0,0} gives 5·1.1 = 5.5 (c); scores can exceed
// 9.
ItemScore evalCorr(const std::array<double, 5>& cnt, const std::array<double, 4>& env) {
    ItemScore out;
    double n = 0, sum = 0;
    for (int g = 0; g < 5; ++g) {
        n += cnt[g];
        sum += cnt[g] * (1 + 2 * g);
    }
    if (n <= 0) return out;
    double en = 0, esum = 0;
    for (int i = 0; i < 4; ++i) {
        en += env[i];
        esum += env[i] * kEnvBeta[i];
    }
    const double beta = en > 0 ? esum / en : 1.0;
    out.ok = true;
    out.score = sum / n * beta;
    out.grade = gradeOf(out.score);
    out.count = static_cast<int>(n);
    return out;
}

// Each item's grade picks a row of its table, holding memberships for a..e. The rows are merged by
// maximum, and the result is the worst grade whose membership ties the maximum within 1e-12. carb
// d {0.75,1,0.5,0.25,0} with str a {1,0.06,0.06,0,0} gives mu {1,1,0.5,0.25,0}, which yields b
// (3).
ConcResult combineConc(const std::vector<ConcPart>& parts, bool crackNormal) {
    using Row = std::array<double, 5>;
    using Table = std::array<Row, 5>;
    static const Table ARM = {{{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0.75, 1, 0.5, 0.25, 0}, {0.5, 0.75, 1, 0.5, 0}}};
    static const Table LRM = {{{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0.75, 1, 0.25, 0, 0}, {0.25, 0.75, 1, 0.75, 0}, {0, 0.25, 0.75, 1, 0.75}}};
    static const Table SRM = {{{1, 0.06, 0.06, 0, 0},
                               {1, 0.06, 0.06, 0, 0},
                               {0.75, 0.25, 0.25, 0.25, 0.25},
                               {0.75, 0.5, 0.5, 0.5, 0.5},
                               {0.75, 0.5, 0.5, 0.5, 0.5}}};
    static const Table RnRM = {{{0.5, 0.06, 0, 0, 0},
                                {0.5, 0.06, 0, 0, 0},
                                {0.5, 0.25, 0.25, 0.25, 0.06},
                                {0.5, 0.5, 0.25, 0.25, 0.06},
                                {0.5, 0.5, 0.5, 0.5, 0.06}}};
    static const Table ID = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
    static const Table DRM = {{{0.5, 0.06, 0.06, 0, 0},
                               {0.5, 0.06, 0.06, 0, 0},
                               {0.5, 0.25, 0.25, 0.25, 0.06},
                               {0.5, 0.5, 0.25, 0.25, 0.06},
                               {0.5, 0.5, 0.5, 0.5, 0.06}}};
    ConcResult r;
    for (const auto& p : parts) {
        const Table* t = nullptr;
        if (p.key == "carb") t = &ARM;
        else if (p.key == "chl") t = &LRM;
        else if (p.key == "str") t = &SRM;
        else if (p.key == "crack") t = crackNormal ? &RnRM : &ID;
        else if (p.key == "surf") t = &DRM;
        else if (p.key == "corr") t = &ID;
        // Keys without a table are ignored; when no item maps, ok stays false and mu stays zero.
        if (!t) continue;
        const Row& row = (*t)[gradeIndex(p.grade)];
        for (int i = 0; i < 5; ++i) r.mu[i] = std::max(r.mu[i], row[i]);
        r.ok = true;
    }
    if (!r.ok) return r;
    int best = 0;
    for (int i = 1; i < 5; ++i)
        if (r.mu[i] >= r.mu[best] - 1e-12) best = i;
    r.grade = kGrades[best];
    r.score = gradeScore(r.grade);
    return r;
}

// ---- document

std::optional<int> floorIndex(const std::string& name, double flB) {
    // Counts storeys from the lowest basement up, given flB basement storeys. With flB = 1, "B1",
    // "-1" and "지하1" give 1 and "1층" gives 2. A leading '-' takes the basement branch, so the
    // signed branch below only sees a '-' placed after other text.
    const std::string s = trim(name);
    const double b = std::isfinite(flB) ? std::floor(std::max(0.0, flB)) : 0;
    auto firstInt = [](const std::string& t, size_t from, bool allowSign) -> std::optional<long> {
        for (size_t i = from; i < t.size(); ++i) {
            const bool neg = allowSign && t[i] == '-' && i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1]));
            if (std::isdigit(static_cast<unsigned char>(t[i])) || neg) {
                size_t j = i + (neg ? 1 : 0);
                long v = 0;
                while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])) && v < 100000) v = v * 10 + (t[j++] - '0');
                return neg ? -v : v;
            }
        }
        return std::nullopt;
    };
    size_t after = std::string::npos;
    if (!s.empty() && (s[0] == 'B' || s[0] == 'b' || s[0] == '-')) after = 1;
    else if (s.rfind("지하", 0) == 0) after = std::string("지하").size();
    if (after != std::string::npos) {
        const auto k = firstInt(s, after, false);
        if (!k) return std::nullopt;
        return static_cast<int>(b - static_cast<double>(*k) + 1);
    }
    const auto v = firstInt(s, 0, true);
    if (!v) return std::nullopt;
    return static_cast<int>(*v < 0 ? b + static_cast<double>(*v) + 1 : b + static_cast<double>(*v));
}

// Spaces are removed before reading. "1/600" gives 600 (b). A plain number above 1 is taken as the
// denominator, and one at or below 1 is inverted: "0.002" gives 500 (b). Commas after "1/" are
// dropped, so "1/1,000" gives a. Zero, negative or unreadable input gives no grade.
std::optional<char> tiltGrade(const std::string& text) {
    std::string s = trim(text);
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    double x;
    if (s.rfind("1/", 0) == 0) {
        std::string rest = s.substr(2);
        rest.erase(std::remove(rest.begin(), rest.end(), ','), rest.end());
        const auto v = readNumber(rest);
        if (!v || !(*v > 0)) return std::nullopt;
        x = *v;
    } else {
        const auto v = readNumber(s);
        if (!v || !(*v > 0)) return std::nullopt;
        x = *v > 1 ? *v : 1 / *v;
    }
    if (x >= 750) return 'a';
    if (x >= 500) return 'b';
    if (x >= 250) return 'c';
    if (x >= 150) return 'd';
    return 'e';
}

Doc docOf(const Json& S) {
    Doc d;
    // Any kind other than "chk", including a missing one, means diagnosis.
    d.diagnosis = S.value("kind", Json("dia")) != "chk";
    const Json m = S.value("sfMode", Json("ratio"));
    // Unknown or missing sfMode falls back to "ratio".
    d.sfMode = m == "sf" || m == "pair" ? m.get<std::string>() : "ratio";
    const double a = numOf(S.value("flA", Json())), b = numOf(S.value("flB", Json()));
    // Storey counts are floored; unreadable, zero or negative values become 0.
    d.flA = std::isfinite(a) && a > 0 ? std::floor(a) : 0;
    d.flB = std::isfinite(b) && b > 0 ? std::floor(b) : 0;
    d.crackNormal = S.value("crackNormal", Json(false)) == true;
    return d;
}

namespace {

std::optional<double> opt(bool ok, double v) { return ok ? std::optional<double>(v) : std::nullopt; }

// Returns a shared static null whenever the path is missing or not an object, so callers always
// get a valid reference.
const Json& cellOf(const Json& floor, const std::string& item, const std::string& member) {
    static const Json none;
    const Json* items = floor.contains("items") && floor["items"].is_object() ? &floor["items"] : nullptr;
    if (!items || !items->contains(item) || !(*items)[item].is_object() || !(*items)[item].contains(member)) return none;
    return (*items)[item][member];
}

// Text items read the cell as a string, and count items need an object with "cnt". CountsEnv items
// also read "env". area[1] raises grades only for items with a positive area share, and steel
// items average all members instead of the worst share.
ItemScore evalItem(const ItemDef& d, const Json& cell, double p) {
    if (d.input == Input::Text) return evalRows(d.key, textOf(cell));
    if (!cell.is_object()) return {};
    const auto cnt = countsOf<5>(cell.value("cnt", Json()));
    if (d.input == Input::CountsEnv) return evalCorr(cnt, countsOf<4>(cell.value("env", Json())));
    const auto area = countsOf<2>(cell.value("area", Json()));
    return evalCounts(cnt, d.areaShare > 0 ? area[1] : 0, p, d.steel);
}

}  // namespace

MemberOut evalMember(const Json& floor, const std::string& member, double g, const Doc& d) {
    MemberOut m;
    m.key = member;
    const MemberKind* mk = memberKind(member);
    m.name = mk ? mk->name : member;
    m.g = g;
    // Unknown member keys fall back to a worst-member share of 0.3.
    const double p = mk ? mk->p : 0.3;
    const std::string mat = textOf(floor.value("mat", Json("RC")));
    std::vector<ConcPart> conc;
    std::vector<ChoquetPair> steel;
    ItemOut ssize, sstr, weldc, boltc;
    int surfCount = 0;
    for (const ItemDef* def : itemsFor(mat, member, d.diagnosis)) {
        ItemOut io{def->key, def->name, evalItem(*def, cellOf(floor, def->key, member), p), def->g};
        const std::string k = def->key;
        if (!def->steel) {
            // Surface items enter the concrete merge only once, as the worst of them (the first on
            // ties) under "surf", with its count summed over all four.
            if (k == "scale" || k == "spall" || k == "leak" || k == "expo") {
                if (io.s.ok) {
                    surfCount += io.s.count;
                    if (!m.surface.s.ok || gradeIndex(io.s.grade) > gradeIndex(m.surface.s.grade)) m.surface = io;
                }
                m.conc.push_back(io);
                continue;
            }
            if (io.s.ok) conc.push_back({k, io.s.grade});
            m.conc.push_back(io);
            continue;
        }
        m.steel.push_back(io);
        // Size, strength and the two connection-corrosion items are held back to be merged below;
        // other steel items join with their table importance.
        if (k == "ssize") ssize = io;
        else if (k == "sstr") sstr = io;
        else if (k == "weldc") weldc = io;
        else if (k == "boltc") boltc = io;
        else if (io.s.ok) steel.push_back({io.s.score, def->g, def->name});
    }
    if (m.surface.s.ok) {
        m.surface.s.count = surfCount;
        conc.push_back({"surf", m.surface.s.grade});
    }
    // Size and strength count as one item, the worse of the two.
    if (ssize.s.ok || sstr.s.ok) {
        // Picks the higher, worse score; ties go to size.
        const ItemOut& w = !sstr.s.ok || (ssize.s.ok && ssize.s.score >= sstr.s.score) ? ssize : sstr;
        steel.push_back({w.s.score, 0.5, "강재규격 · 강도"});
    }
    if (weldc.s.ok || boltc.s.ok) {
        // Weld and bolt corrosion merge through their own equal-weight Choquet, and the result
        // joins the steel set at 0.7.
        m.connCorr = choquet({{opt(weldc.s.ok, weldc.s.score), 0.9, weldc.name}, {opt(boltc.s.ok, boltc.s.score), 0.9, boltc.name}});
        steel.push_back({m.connCorr.score, 0.7, "접합재 부식도"});
    }
    m.concRes = combineConc(conc, d.crackNormal);
    m.steelRes = choquet(steel);
    // With both materials rated, state merges them at 0.9 each; otherwise it takes whichever
    // exists, and stays empty when neither does.
    if (m.concRes.ok && m.steelRes.ok) {
        m.stateRes = choquet({{m.concRes.score, 0.9, "콘크리트"}, {m.steelRes.score, 0.9, "강재"}});
        m.state = m.stateRes.score;
    } else if (m.concRes.ok) {
        m.state = m.concRes.score;
    } else if (m.steelRes.ok) {
        m.state = m.steelRes.score;
    }
    // Safety exists only in diagnosis; each member's text comes from floor.sf[member], and cap is
    // the worst line's grade score.
    if (d.diagnosis) {
        const Json sf = floor.value("sf", Json::object());
        m.safety = evalSafety(sf.is_object() ? textOf(sf.value(member, Json())) : std::string(), d.sfMode);
        if (m.safety.ok) m.cap = m.safety.score;
    }
    // With both present, total merges safety at 0.9 and state at 0.7; otherwise it is whichever
    // exists.
    if (m.cap && m.state) {
        m.totalRes = choquet({{m.cap, 0.9, "안전성"}, {m.state, 0.7, "상태"}});
        m.total = m.totalRes.score;
    } else {
        m.total = m.cap ? m.cap : m.state;
    }
    return m;
}

namespace {

// z is the storey's position from the top: for N = 5, n = 1 gives 0.9, n = 3 gives 0.7, and n = 5
// gives 0.3. An unknown index gives 0.9, and n above N gives 0.1.
double floorG(const std::optional<int>& n, int N) {
    if (!n) return 0.9;
    const double z = (N - (*n - 1)) / static_cast<double>(N);
    return z >= 0.8 ? 0.9 : z >= 0.6 ? 0.7 : z >= 0.4 ? 0.5 : z >= 0.2 ? 0.3 : 0.1;
}

// Accepts a number or numeric string; null and text give nullopt, so the caller falls back.
std::optional<double> overrideOf(const Json& v) {
    const double x = numOf(v);
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

}  // namespace

FloorOut evalFloor(const Json& floor, const Doc& d) {
    FloorOut f;
    f.id = textOf(floor.value("id", Json()));
    f.name = textOf(floor.value("name", Json()));
    // Non-string values are kept as their Json text, so 1 becomes "1".
    f.from = floor.contains("from") ? (floor["from"].is_string() ? floor["from"].get<std::string>() : floor["from"].dump()) : "";
    f.to = floor.contains("to") ? (floor["to"].is_string() ? floor["to"].get<std::string>() : floor["to"].dump()) : "";
    f.form = textOf(floor.value("form", Json("rahmen")));
    f.mat = textOf(floor.value("mat", Json("RC")));
    // N counts every storey and is at least 1, so zeta and floorG never divide by zero.
    f.N = static_cast<int>(std::max(1.0, d.flA + d.flB));
    // An explicit n within 1..1e6 wins, floored; otherwise the index comes from the storey name.
    if (auto n = overrideOf(floor.value("n", Json())); n && *n >= 1 && *n <= 1e6) f.n = static_cast<int>(std::floor(*n));
    else f.n = floorIndex(f.name, d.flB);
    if (f.n) f.zeta = (f.N - (*f.n - 1)) / static_cast<double>(f.N);
    // An importance typed by the user counts from 0 to 1; zero is allowed (the storey then weighs
    // nothing in the building's measure).
    if (auto g = overrideOf(floor.value("g", Json())); g && *g >= 0 && *g <= 1) f.g = *g;
    else f.g = floorG(f.n, f.N);

    std::vector<ChoquetPair> caps, states;
    for (const MemberG& mg : membersOf(f.form, f.mat)) {
        MemberOut m = evalMember(floor, mg.key, mg.g, d);
        // Members with neither safety nor state are left out of both storey integrals and the
        // output.
        if (!m.cap && !m.state) continue;
        caps.push_back({m.cap, m.g, m.name});
        states.push_back({m.state, m.g, m.name});
        f.members.push_back(std::move(m));
    }
    // Connection safety is rated only for steel storeys in diagnosis, each from jsf[key] under the
    // document's sfMode.
    if (d.diagnosis && f.mat == "S") {
        const Json jsf = floor.value("jsf", Json::object());
        std::vector<ChoquetPair> cp;
        for (const Connection& c : connections()) {
            Safety s = evalSafety(jsf.is_object() ? textOf(jsf.value(c.key, Json())) : std::string(), d.sfMode);
            if (!s.ok) continue;
            cp.push_back({s.score, c.g, c.name});
            f.conns.push_back({c.key, c.name, c.g, s});
        }
        f.capConns = choquet(cp);
        if (f.capConns.ok) f.connCap = f.capConns.score;
    }
    f.capMembers = choquet(caps);
    // Storey safety merges members and connections at 0.9 each when both exist, otherwise takes
    // whichever exists.
    if (f.capMembers.ok && f.capConns.ok) {
        f.capRes = choquet({{f.capMembers.score, 0.9, "부재"}, {f.capConns.score, 0.9, "접합부"}});
        f.cap = f.capRes.score;
    } else if (f.capMembers.ok) {
        f.cap = f.capMembers.score;
    } else if (f.capConns.ok) {
        f.cap = f.capConns.score;
    }
    f.stateRes = choquet(states);
    if (f.stateRes.ok) f.state = f.stateRes.score;
    if (f.cap && f.state) {
        f.totalRes = choquet({{f.cap, 0.9, "안전성"}, {f.state, 0.7, "상태"}});
        f.total = f.totalRes.score;
    } else {
        f.total = f.cap ? f.cap : f.state;
    }
    return f;
}

RateResult evaluate(const Json& S) {
    const Doc d = docOf(S);
    RateResult r;
    r.diagnosis = d.diagnosis;
    const Json floors = S.value("floors", Json::array());
    std::vector<ChoquetPair> caps, states;
    if (floors.is_array()) {
        for (const Json& fl : floors) {
            if (!fl.is_object()) continue;
            FloorOut f = evalFloor(fl, d);
            // Storeys without a result are dropped; unnamed ones are labelled "(이름 없음)" in the
            // building integrals.
            if (!f.cap && !f.state) continue;
            const std::string label = f.name.empty() ? "(이름 없음)" : f.name;
            caps.push_back({f.cap, f.g, label});
            states.push_back({f.state, f.g, label});
            r.floors.push_back(std::move(f));
        }
    }
    // Storey caps exist only in diagnosis, so inspection leaves the building cap empty.
    if (d.diagnosis) {
        r.capRes = choquet(caps);
        if (r.capRes.ok) r.cap = r.capRes.score;
    }
    r.stateRes = choquet(states);
    if (r.stateRes.ok) r.state = r.stateRes.score;

    // An explicit one-letter grade in either case wins; otherwise the value is graded by
    // tiltGrade.
    auto dispGrade = [&](const char* key) -> std::optional<char> {
        const Json v = S.value(key, Json::object());
        if (!v.is_object()) return std::nullopt;
        const std::string g = textOf(v.value("grade", Json()));
        if (g.size() == 1 && std::string("abcdeABCDE").find(g[0]) != std::string::npos)
            return static_cast<char>(std::tolower(static_cast<unsigned char>(g[0])));
        return tiltGrade(textOf(v.value("value", Json())));
    };
    r.disp.tilt = dispGrade("tilt");
    r.disp.settle = dispGrade("settle");
    if (r.disp.tilt || r.disp.settle) {
        char w = r.disp.tilt ? *r.disp.tilt : *r.disp.settle;
        // Keeps the worse of the two grades, tilt on ties.
        if (r.disp.tilt && r.disp.settle && gradeIndex(*r.disp.settle) > gradeIndex(*r.disp.tilt)) w = *r.disp.settle;
        r.disp.score = gradeScore(w);
    }
    // The total exists once a storey gives a score; displacement alone is no rating.
    if (r.cap || r.state) {
        // Absent entries are skipped by choquet, so an inspection result merges state and
        // displacement only, each at 0.7.
        r.totalRes = choquet({{r.cap, 0.9, "안전성"}, {r.state, 0.7, "상태"}, {r.disp.score, 0.7, "변위 · 변형"}});
        if (r.totalRes.ok) r.total = r.totalRes.score;
    }

    // Serious defects.
    for (const FloorOut& f : r.floors) {
        const std::string fname = f.name.empty() ? "(이름 없음)" : f.name;
        for (const MemberOut& m : f.members) {
            const std::string head = fname + " " + m.name + " ";
            // A cap of 7 or more means a safety grade of d or e.
            if (m.cap && *m.cap >= 7)
                r.defects.push_back(head + "부재내력 " + gradeText(m.safety.grade) + " 등급 (SF " + fmt(m.safety.minSf, 1) +
                                    "%). 표 6.49 주) 중대한 결함");
            auto item = [&](const std::string& key) -> const ItemOut* {
                for (const auto& i : m.conc)
                    if (i.key == key && i.s.ok) return &i;
                for (const auto& i : m.steel)
                    if (i.key == key && i.s.ok) return &i;
                return nullptr;
            };
            const ItemOut* corr = item("corr");
            // Corrosion at e flags carbonation e, chloride e or any leak above a, each as its own
            // defect line.
            const bool corrE = corr && corr->s.grade == 'e';
            if (corrE) {
                if (const ItemOut* c = item("carb"); c && c->s.grade == 'e')
                    r.defects.push_back(head + "탄산화 e + 철근부식 e. 표 6.25 주) 중대한 결함");
                if (const ItemOut* c = item("chl"); c && c->s.grade == 'e')
                    r.defects.push_back(head + "염화물 e + 철근부식 e. 표 6.26 주) 중대한 결함");
                if (const ItemOut* c = item("leak"); c && c->s.grade != 'a')
                    r.defects.push_back(head + "철근부식 e + 누수. 표 6.27 주) 중대한 결함");
            }
            // An averaged score of 7 or more lands in gradeOf's d or e band.
            for (const char* k : {"weld", "bolt", "scorr", "weldc", "boltc"})
                if (const ItemOut* c = item(k); c && c->s.score >= 7)
                    r.defects.push_back(head + c->name + " " + gradeText(c->s.grade) + " 등급. 중대한 결함");
        }
        for (const ConnOut& c : f.conns)
            if (c.safety.score >= 7)
                r.defects.push_back(fname + " " + c.name + " 내력 " + gradeText(c.safety.grade) + " 등급. 중대한 결함");
    }
    // Displacement alone adds a defect line but, as above, gives no total.
    if (r.disp.score && *r.disp.score >= 7)
        r.defects.push_back("기울기·부동침하 d 등급 이하. 과다한 균열·균열 변화를 동반하면 중대한 결함 (표 6.32·6.33 주)");
    return r;
}

Json toJson(const Choquet& c) {
    // An unrated integral serializes as null.
    if (!c.ok) return nullptr;
    Json steps = Json::array();
    for (const auto& s : c.steps) steps.push_back({{"d", s.d}, {"G", s.G}});
    return {{"score", c.score}, {"lambda", c.lambda}, {"order", c.order}, {"h", c.h}, {"steps", steps}};
}

namespace {

Json optJson(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
// Turns a score into an upper-case grade letter, or null when absent.
Json gradeJson(const std::optional<double>& v) { return v ? Json(std::string(1, static_cast<char>(std::toupper(gradeOf(*v))))) : Json(nullptr); }

Json itemJson(const ItemOut& i) {
    if (!i.s.ok) return nullptr;
    return {{"score", i.s.score}, {"grade", std::string(1, i.s.grade)}, {"count", i.s.count}};
}

}  // namespace

Json toJson(const RateResult& r) {
    Json floors = Json::array();
    for (const FloorOut& f : r.floors) {
        Json members = Json::array();
        for (const MemberOut& m : f.members) {
            Json items = Json::object();
            // Only rated items are written, keyed by item key, concrete items first.
            for (const auto& i : m.conc)
                if (i.s.ok) items[i.key] = itemJson(i);
            for (const auto& i : m.steel)
                if (i.s.ok) items[i.key] = itemJson(i);
            Json mj = {{"member", m.key}, {"name", m.name}, {"g", m.g}, {"cap", optJson(m.cap)}, {"state", optJson(m.state)},
                       {"total", optJson(m.total)}, {"items", items}};
            if (m.safety.ok) mj["minSf"] = m.safety.minSf;
            if (m.concRes.ok) mj["concrete"] = {{"mu", m.concRes.mu}, {"grade", std::string(1, m.concRes.grade)}};
            if (m.steelRes.ok) mj["steel"] = toJson(m.steelRes);
            members.push_back(mj);
        }
        Json conns = Json::array();
        for (const ConnOut& c : f.conns) conns.push_back({{"conn", c.key}, {"name", c.name}, {"score", c.safety.score}, {"minSf", c.safety.minSf}});
        floors.push_back({{"id", f.id},
                          {"name", f.name},
                          {"n", f.n ? Json(*f.n) : Json(nullptr)},
                          {"N", f.N},
                          {"zeta", optJson(f.zeta)},
                          {"g", f.g},
                          {"members", members},
                          {"conns", conns},
                          {"cap", optJson(f.cap)},
                          {"state", optJson(f.state)},
                          {"total", optJson(f.total)},
                          {"grade", gradeJson(f.total)}});
    }
    auto dg = [](const std::optional<char>& g) { return g ? Json(std::string(1, static_cast<char>(std::toupper(*g)))) : Json(nullptr); };
    // lambda reports the building total's measure parameter, or null when there is no total.
    return {{"kind", r.diagnosis ? "dia" : "chk"},
            {"floors", floors},
            {"tilt", dg(r.disp.tilt)},
            {"settle", dg(r.disp.settle)},
            {"displacement", optJson(r.disp.score)},
            {"cap", optJson(r.cap)},
            {"capGrade", gradeJson(r.cap)},
            {"state", optJson(r.state)},
            {"stateGrade", gradeJson(r.state)},
            {"total", optJson(r.total)},
            {"totalGrade", gradeJson(r.total)},
            {"lambda", r.totalRes.ok ? Json(r.totalRes.lambda) : Json(nullptr)},
            {"defects", r.defects}};
}

}  // namespace kesto::rate
