/*
 * Turns the structure inputs of the wind module into a member layout (columns, beam tiers and
 * brace bays, each with coordinates and lengths) and into rows of loaded lengths for the wind
 * engine. buildLayout checks the dimensions first and then places columns on the frames along B.
 * It next stacks beam tiers for open frames and picks the braced bays for each storey, then sums
 * lengths into LayoutRow entries. Problems are reported as warnings or notes with a non-ok status,
 * and a bad dimension or column count returns early. braceLoads spreads a finished Layout's line
 * loads over brace nodes and columns, and freeBaseShear, fed by freeShearInput, turns free-roof
 * pressures and member forces into base shears.
 */
#include "modules/wind/layout/windlayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "base/numfmt.h"

namespace kesto::wind {

namespace {

// Counts beyond this are typing slips (a spacing of 0.01 m, a count of 1e9); the figures and the
// analysis model cannot use them and the loops must stay bounded.
constexpr int kMaxCount = 200;
constexpr int kMaxTiers = 50;  // beam tiers of an open frame
// Spacing b used when the typed spacing is not positive; buildLayout then sets bAssumed.
constexpr double kAssumedSpacing = 5.0;
// Tolerance for the height comparisons, so a tier landing exactly on the eave height counts as
// reaching it.
constexpr double kEps = 1e-9;

// Message prefix for open-frame warnings and notes. It is shared by the column and beam messages.
const char* kOpenCard = "3 개방 구조물 부재";

// Rejects NaN, infinities, zero and negatives in one test.
bool finitePositive(double v) { return std::isfinite(v) && v > 0; }

// Rounding of the layout rules: halves away from zero, like the counts an engineer writes down.
int roundIdx(double v) { return static_cast<int>(std::lround(v)); }

// Indices 0…n−1 picked evenly from both ends, k of them (duplicates dropped, ascending).
std::vector<int> pickEvenly(int n, int k) {
    // Example: n=10, k=3 gives 0, round(4.5)=5 and 9, so the result is {0,5,9}. With k>n, say n=3
    // and k=5, the raw picks 0,1,1,2,2 collapse to {0,1,2}.
    std::vector<int> out;
    if (n <= 0 || k <= 0) return out;
    // k=1 is handled apart because the general formula divides by k−1.
    if (k == 1) return {0};
    for (int i = 0; i < k; ++i) out.push_back(roundIdx(double(n - 1) * i / (k - 1)));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Straight 3D distance between two layout points.
double dist(const Pt& a, const Pt& b) {
    return std::sqrt((a.u - b.u) * (a.u - b.u) + (a.v - b.v) * (a.v - b.v) + (a.z - b.z) * (a.z - b.z));
}

// Sums the segment lengths of a polyline; it returns 0 for fewer than two points.
double polyLen(const std::vector<Pt>& pts) {
    double L = 0;
    for (size_t i = 1; i < pts.size(); ++i) L += dist(pts[i - 1], pts[i]);
    return L;
}

// A point is written as the array [u, v, z].
Json ptJson(const Pt& p) { return Json::array({p.u, p.v, p.z}); }

// The member row of one kind with its loaded lengths; a direction whose width is not positive
// carries no length (the wind sees nothing of the member that way).
LayoutRow makeRow(const MemberKindInput& k, std::string name, std::string kind, int tier, double zAuto,
                  int n, double lenAlongX, double lenAlongY, double Ltot) {
    LayoutRow r;
    r.name = std::move(name);
    r.kind = std::move(kind);
    r.tier = tier;
    r.shape = k.shape;
    // A non-finite drag coefficient or width becomes 0, so a blank field yields a row with no load
    // instead of NaN.
    r.CD = std::isfinite(k.CD) ? k.CD : 0;
    r.wx = std::isfinite(k.wx) ? k.wx : 0;
    r.wy = std::isfinite(k.wy) ? k.wy : 0;
    // A member height that is missing or not positive switches the row to the automatic height
    // passed in as zAuto.
    r.zAuto = !finitePositive(k.z);
    r.z = r.zAuto ? zAuto : k.z;
    r.n = n;
    r.Lx = r.wx > 0 ? lenAlongX : 0;
    r.Ly = r.wy > 0 ? lenAlongY : 0;
    r.Ltot = Ltot;
    return r;
}

// Numbers inside messages as the engineer typed them: "7", not "7.00" (the prep layer words its own
// messages the same way).
std::string num(double v, int decimals = 3) {
    std::string s = fmt(v, decimals);
    // Strings without a point are returned unchanged; otherwise the zero trimming would also eat
    // the zeros of "100".
    if (s.find('.') == std::string::npos) return s;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Labels the single column row by the choice stored in colN.row; "set" shows the position u, and
// any unknown choice falls back to the same label as the default position u = 0.
std::string rowLabel(const std::string& row, double u) {
    if (row == "mid") return "중앙";
    if (row == "back") return "뒤";
    if (row == "set") return "u = " + num(u) + " m";
    return "앞";
}

}  // namespace

// Height of the roof at position u along D. mono rises linearly from zEave at u=0 to zEave+h at
// u=D. The tent factor is 1 at D/2 and 0 at both eaves: with D=10 and u=2.5 it is 0.5. gable adds
// h·tent and trough subtracts it; any other shape is flat.
double roofHeightAt(std::string_view shape, double zEave, double h, double D, double u) {
    // A non-positive or NaN depth would divide by zero below, so the eave height is returned
    // instead.
    if (!(D > 0)) return zEave;
    if (shape == "mono") return zEave + h * u / D;
    const double tent = 1 - std::abs(u - D / 2) / (D / 2);
    if (shape == "gable") return zEave + h * tent;
    if (shape == "trough") return zEave - h * tent;
    return zEave;
}

// Splits on commas, slashes and whitespace. Empty tokens are skipped, so "2,,2" gives {2,2} and
// text made only of separators gives an empty list. One bad token makes the whole text nullopt.
std::optional<std::vector<double>> parseStoreyHeights(std::string_view text) {
    std::vector<double> out;
    std::string tok;
    auto flush = [&]() -> bool {
        if (tok.empty()) return true;
        size_t used = 0;
        double v = 0;
        try {
            v = std::stod(tok, &used);
        } catch (...) {
            return false;
        }
        // used != size rejects trailing text such as "2m", which stod would otherwise read as 2.
        if (used != tok.size() || !finitePositive(v)) return false;
        out.push_back(v);
        tok.clear();
        return true;
    };
    for (char c : text) {
        if (c == ',' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!flush()) return std::nullopt;
        } else {
            tok += c;
        }
    }
    if (!flush()) return std::nullopt;
    return out;
}

// Total diagonal length of one bay-storey; braceLoads uses it as S when it loads the bay's
// columns.
double BraceBay::sumLen() const {
    double s = 0;
    for (const auto& d : diags) s += d.len;
    return s;
}

// Evaluates the roof profile of this layout through roofHeightAt.
double Layout::roofZ(double u) const { return roofHeightAt(shape, zEave, h, D, u); }

Json LayoutRow::toJson() const {
    return Json{{"name", name}, {"kind", kind},     {"tier", tier}, {"shape", shape},
                {"CD", jsonNumber(CD)},   {"wx", jsonNumber(wx)}, {"wy", jsonNumber(wy)},
                {"z", jsonNumber(z)},     {"zAuto", zAuto},       {"n", n},
                {"Lx", jsonNumber(Lx)},   {"Ly", jsonNumber(Ly)}, {"Ltot", jsonNumber(Ltot)}};
}

// Copies only the fields the engine needs; shape and zAuto stay in the layout row.
MemberInput LayoutRow::input() const {
    MemberInput m;
    m.name = name;
    m.kind = kind;
    m.tier = tier;
    m.CD = CD;
    m.wx = wx;
    m.wy = wy;
    m.z = z;
    m.n = n;
    m.Lx = Lx;
    m.Ly = Ly;
    m.Ltot = Ltot;
    return m;
}

// One engine input per member row, in row order.
std::vector<MemberInput> Layout::memberInputs() const {
    std::vector<MemberInput> out;
    for (const auto& r : rows) out.push_back(r.input());
    return out;
}

Json Layout::membersJson() const {
    Json a = Json::array();
    for (const auto& r : rows) a.push_back(r.toJson());
    return a;
}

// Serializes the whole layout for the drawing. Char fields such as a beam's dir become
// one-character strings, and the member rows are nested under "rows".
Json Layout::toJson() const {
    Json w = Json::array(), n = Json::array();
    for (const auto& x : warnings) w.push_back(Json{{"key", x.key}, {"message", x.message}});
    for (const auto& x : notes) n.push_back(Json{{"key", x.key}, {"message", x.message}});
    Json cols = Json::array();
    for (const auto& c : columns)
        cols.push_back(Json{{"frame", c.frame}, {"base", ptJson(c.base)}, {"top", ptJson(c.top)},
                            {"len", jsonNumber(c.len)}});
    Json bms = Json::array();
    for (const auto& bl : beams) {
        Json pts = Json::array();
        for (const auto& p : bl.pts) pts.push_back(ptJson(p));
        bms.push_back(Json{{"dir", std::string(1, bl.dir)}, {"tier", bl.tier}, {"pts", pts},
                           {"len", jsonNumber(bl.len)}});
    }
    Json brs = Json::array();
    for (const auto& bay : braces) {
        Json ds = Json::array();
        for (const auto& d : bay.diags)
            ds.push_back(Json{{"a", ptJson(d.a)}, {"b", ptJson(d.b)}, {"len", jsonNumber(d.len)}});
        brs.push_back(Json{{"wall", bay.wall}, {"line", bay.line}, {"bay", bay.bay}, {"storey", bay.storey},
                           {"colA", bay.colA}, {"colB", bay.colB}, {"w", bay.w}, {"hA", bay.hA},
                           {"hB", bay.hB}, {"diags", ds}});
    }
    auto nums = [](const std::vector<double>& v) {
        Json a = Json::array();
        for (double x : v) a.push_back(jsonNumber(x));
        return a;
    };
    return Json{{"status", statusName(status)},
                {"warnings", w},
                {"notes", n},
                {"hints", hints},
                {"mode", mode},
                {"shape", shape},
                {"B", B},
                {"D", D},
                {"zEave", zEave},
                {"h", h},
                {"b", b},
                {"bAssumed", bAssumed},
                {"axisSwap", axisSwap},
                {"nB", nB},
                {"nD", nD},
                {"singleRow", singleRow},
                {"rowU", rowU},
                {"e", e},
                {"columns", cols},
                {"colLen", jsonNumber(colLen)},
                {"colSummary", colSummary},
                {"tierZ", nums(tierZ)},
                {"lineU", nums(lineU)},
                {"beamV", nums(beamV)},
                {"roofBeamLen", jsonNumber(roofBeamLen)},
                {"beams", bms},
                {"tierLenB", nums(tierLenB)},
                {"tierLenD", nums(tierLenD)},
                {"braceType", braceType},
                {"sideBays", sideBays},
                {"endBays", endBays},
                {"sideBayCount", sideBayCount},
                {"endBayCount", endBayCount},
                {"braces", brs},
                {"braceSideLen", jsonNumber(braceSideLen)},
                {"braceEndLen", jsonNumber(braceEndLen)},
                {"rows", membersJson()}};
}

// ---------------------------------------------------------------------------------------------

Layout buildLayout(const LayoutInput& in) {
    Layout L;
    // Any mode other than "free" is treated as an open frame.
    L.mode = in.mode == "free" ? "free" : "open";
    const bool open = L.mode == "open";
    L.axisSwap = in.axisSwap;
    const char axisB = in.axisSwap ? 'X' : 'Y';  // global axis along B
    const char axisD = in.axisSwap ? 'Y' : 'X';  // global axis along D

    if (open) {
        // Open frames accept gable or mono and fall back to flat; free roofs accept gable or
        // trough and fall back to mono.
        L.shape = (in.roofType == "gable" || in.roofType == "mono") ? in.roofType : "flat";
    } else {
        L.shape = (in.freeShape == "gable" || in.freeShape == "trough") ? in.freeShape : "mono";
    }

    // The dimensions are checked (with their own messages) before the engine runs; here a bad value
    // only has to stop the layout without a crash or a nonsense drawing.
    for (auto [key, v] : {std::pair{"B", in.B}, std::pair{"D", in.D}, std::pair{"zEave", in.zEave}}) {
        // All three dimensions are checked before returning, so each bad one gets its own warning.
        // Values above 1e4 are refused as well.
        if (!finitePositive(v) || v > 1e4) {
            L.status = Status::input;
            L.warnings.push_back({key, std::string("부재 배치를 만들 수 없습니다: ") + key +
                                           " 값을 0보다 크게 입력하십시오."});
        }
    }
    if (L.status != Status::ok) return L;
    L.B = in.B;
    L.D = in.D;
    L.zEave = in.zEave;
    // The rise is ignored for flat roofs and when it is negative or not finite.
    L.h = (L.shape == "flat" || !std::isfinite(in.rise) || in.rise < 0) ? 0 : in.rise;

    L.b = in.b;
    if (!finitePositive(in.b)) {
        L.b = kAssumedSpacing;
        L.bAssumed = true;
    }

    // ---- columns
    const bool colAuto = in.colN.mode != "set";
    if (colAuto) {
        // Columns per row along B come from the spacing. B=20 with b=5 gives round(4)+1=5, while
        // B=2 gives round(0.4)=0, raised to 1, plus 1, so 2. Free mode always has two rows along
        // D.
        const double nb = std::max(1.0, std::round(L.B / L.b)) + 1;
        const double nd = open ? std::max(1.0, std::round(L.D / L.b)) + 1 : 2;
        // Spacing that gives too many columns stops the layout here, before any arrays are sized
        // from the counts.
        if (nb > kMaxCount || nd > kMaxCount) {
            L.status = Status::input;
            L.warnings.push_back({"b", std::string(open ? kOpenCard : "3 지지 부재") +
                                           " ▸ 기둥 배치: 간격 " + num(L.b) + " m로는 기둥이 한 줄에 " +
                                           std::to_string(kMaxCount) + "개를 넘습니다. 간격을 확인하십시오."});
            return L;
        }
        L.nB = int(nb);
        L.nD = int(nd);
        // Only open frames warn that the assumed spacing cannot be used for output.
        if (open && L.bAssumed)
            L.warnings.push_back({"b", std::string(kOpenCard) +
                                           " ▸ 기둥 배치: 간격이 비어 있습니다. 골조 간격(m)을 입력하거나 배치를 "
                                           "「직접」으로 바꾸십시오. 가정값(5 m)으로는 계산서를 출력할 수 없습니다."});
    } else {
        // At least two frames keep the divisions by nB−1 below finite. Only free mode may ask for
        // a single row along D.
        L.nB = std::clamp(in.colN.nB, 2, kMaxCount);
        L.nD = std::clamp(in.colN.nD, open ? 2 : 1, kMaxCount);
        if (in.colN.nB > kMaxCount || in.colN.nD > kMaxCount)
            L.notes.push_back({"colN", "기둥 배치: 한 줄에 기둥은 " + std::to_string(kMaxCount) +
                                           "개까지만 배치합니다."});
    }
    // A single row arises only in free mode with set counts and nD at most 1, because the
    // automatic count always gives 2.
    L.singleRow = L.nD == 1;
    if (L.singleRow) {
        const auto& r = in.colN.row;
        // The row sits at u=0, at D/2 for "mid", at D for "back", or at the typed u clamped to 0…D
        // for "set".
        L.rowU = r == "mid" ? L.D / 2 : r == "back" ? L.D : r == "set" ? std::clamp(std::isfinite(in.colN.u) ? in.colN.u : 0.0, 0.0, L.D) : 0.0;
        // The edge offset e stays below B/2 by 0.05, so the outer frames never meet. When B is
        // under 0.1 it is forced to 0.
        const double eMax = std::max(0.0, L.B / 2 - 0.05);
        L.e = std::clamp(std::isfinite(in.colN.e) ? in.colN.e : 0.0, 0.0, eMax);
    }
    std::vector<double> frameV(L.nB);
    // Frames are spread evenly between e and B−e. B=20, e=2 and nB=5 give 2, 6, 10, 14 and 18. e
    // is set only for a single row.
    for (int i = 0; i < L.nB; ++i) frameV[i] = L.e + (L.B - 2 * L.e) * i / (L.nB - 1);

    // Column index by (frame, u) so the braces can name the columns they load.
    std::map<std::pair<int, long long>, int> colAt;
    // Positions are rounded to 1e-6 so that a u recomputed later matches the key stored here.
    auto uKey = [](double u) { return (long long)std::llround(u * 1e6); };
    auto addColumn = [&](int frame, double u) {
        ColumnPos c;
        c.frame = frame;
        c.base = {u, frameV[frame], 0};
        // The column top is clamped at 0 for roofs whose profile dips below ground. The base is at
        // z=0, so the column length equals the top height.
        c.top = {u, frameV[frame], std::max(0.0, L.roofZ(u))};
        c.len = c.top.z;
        colAt[{frame, uKey(u)}] = int(L.columns.size());
        L.columns.push_back(c);
    };
    std::vector<double> endFrameU;  // column positions along D on the end frames
    if (L.singleRow) {
        endFrameU = {L.rowU};
    } else {
        // End-frame positions are spread evenly across D. D=10 with nD=3 gives 0, 5 and 10.
        for (int j = 0; j < L.nD; ++j) endFrameU.push_back(L.D * j / (L.nD - 1));
    }
    // End frames get every position along D and inner frames only the two eaves. nB=5 and nD=3
    // give 2·3 + 3·2 = 12 columns.
    for (int i = 0; i < L.nB; ++i) {
        const bool endFrame = i == 0 || i == L.nB - 1;
        if (L.singleRow) {
            addColumn(i, L.rowU);
        } else if (endFrame) {
            for (double u : endFrameU) addColumn(i, u);
        } else {
            addColumn(i, 0);
            addColumn(i, L.D);
        }
    }
    // The summed column length feeds the summary text and the column row's loaded lengths.
    for (const auto& c : L.columns) L.colLen += c.len;
    L.colSummary = "기둥 " + std::to_string(L.columns.size()) + " EA · ΣL " + num(L.colLen, 2) + " m";
    if (L.singleRow) L.colSummary += " (한 줄 · " + rowLabel(in.colN.row, L.rowU) + ")";

    // ---- beams and tiers (open frames only)
    std::vector<double> lower;  // levels of the tiers below the roof, bottom first
    // Beams exist only for open frames with the beam member switched on.
    const bool beamsOn = open && in.beam.on;
    if (beamsOn) {
        // The tier count is clamped to 1…kMaxTiers; a larger request is noted and not refused.
        int nT = std::clamp(in.bmN.nT, 1, kMaxTiers);
        const std::string prefix = std::string(kOpenCard) + " ▸ 보 배치: ";
        if (in.bmN.nT > kMaxTiers)
            L.notes.push_back({"bmN", "보 배치: 층수 " + std::to_string(in.bmN.nT) + "층은 " + std::to_string(kMaxTiers) +
                                          "층까지만 계산합니다. " + std::to_string(kMaxTiers) + "층으로 산정했습니다. 층수를 확인하십시오."});
        std::string zT = in.bmN.zT;
        // The typed heights are used if the text holds anything besides separators; blank text
        // falls through to the spacing rule.
        const bool typed = zT.find_first_not_of(" \t\r\n,/") != std::string::npos;
        if (typed) {
            auto hs = parseStoreyHeights(zT);
            // At most 49 typed heights are allowed, because each one adds a tier below the roof
            // tier and the total may not pass kMaxTiers. When this fails, lower stays empty and
            // the layout goes on with the roof tier alone.
            if (!hs || hs->size() > 49) {
                L.status = Status::input;
                L.warnings.push_back({"bmN", prefix + "세부 설정의 층고는 0보다 큰 숫자를 쉼표, 공백 또는 /로 "
                                                      "나누어 입력하십시오. (예: 2, 2)"});
            } else {
                double sum = 0;
                for (double v : *hs) sum += v;
                // The tier count grows to fit every typed height plus the roof tier.
                nT = std::max(nT, int(hs->size()) + 1);
                if (sum >= L.zEave - kEps) {
                    L.status = Status::input;
                    L.warnings.push_back({"bmN", prefix + "세부 설정의 층고 합이 처마높이 " + num(L.zEave) +
                                                     " m 이상입니다. 맨 위층 높이가 남도록 값을 수정하십시오."});
                } else {
                    double z = 0;
                    // Typed heights stack from the ground. For example, 2 and 2 give levels at 2
                    // and 4.
                    for (double v : *hs) lower.push_back(z += v);
                    // Storeys without a typed height (the top one included) share what is left.
                    const int rest = nT - 1 - int(hs->size());
                    // Example: zEave=10, nT=5 and typed heights 2 and 2. Then rest=2 and
                    // step=(10−4)/3=2, which gives tiers at 2, 4, 6, 8 and 10.
                    const double step = (L.zEave - z) / (rest + 1);
                    for (int j = 1; j <= rest; ++j) lower.push_back(z + step * j);
                }
            }
        } else if (nT > 1) {
            // The default spacing divides the eave height evenly. zEave=9 with nT=3 gives sT=3, so
            // the lower tiers sit at 3 and 6.
            const double sT = finitePositive(in.bmN.sT) ? in.bmN.sT : L.zEave / nT;
            // The lowest tier sits at zEave−(nT−1)·sT and must stay above ground.
            if (sT * (nT - 1) >= L.zEave - kEps) {
                L.status = Status::input;
                L.warnings.push_back({"bmN", prefix + "층간격 " + num(sT) + " m × (" + std::to_string(nT) +
                                                 "층 − 1)이 처마높이 " + num(L.zEave) +
                                                 " m 이상입니다. 1층 보가 지반 아래로 내려갑니다. 층수 또는 "
                                                 "층간격을 수정하십시오."});
            } else {
                // Tiers are pushed bottom first, the order that tierZ and the brace storeys rely
                // on.
                for (int k = nT - 1; k >= 1; --k) lower.push_back(L.zEave - k * sT);
            }
        }
        L.tierZ = lower;
        // The eave level is always the last and top tier, so tierZ is never empty.
        L.tierZ.push_back(L.zEave);
        const int tiers = int(L.tierZ.size());

        const bool ridge = L.shape == "gable" || L.shape == "trough";
        const bool bmAuto = in.bmN.mode != "set";
        // Automatic lines along B run at both eaves, plus the ridge for gable and trough roofs.
        // Set mode takes 0…200 lines, and a single line sits at D/2.
        const int nLines = bmAuto ? (ridge ? 3 : 2) : std::clamp(in.bmN.nB, 0, kMaxCount);
        for (int j = 0; j < nLines; ++j) L.lineU.push_back(nLines == 1 ? L.D / 2 : L.D * j / (nLines - 1));
        // By default a D-direction beam runs on every frame.
        const int k = bmAuto ? L.nB : std::clamp(in.bmN.nD, 0, kMaxCount);
        // Up to the frame count, beams are placed on evenly picked frames. Beyond it they are
        // spread over 0…B, ignoring e; that case always has k≥3, so k−1 is never zero.
        if (k <= L.nB) {
            for (int idx : pickEvenly(L.nB, k)) L.beamV.push_back(frameV[idx]);
        } else {
            for (int i = 0; i < k; ++i) L.beamV.push_back(L.B * i / (k - 1));
        }
        // Lower tiers carry level beams; an automatic ridge line exists only at the roof.
        std::vector<double> lowerU = (bmAuto && ridge) ? std::vector<double>{0.0, L.D} : L.lineU;

        for (int t = 1; t <= tiers; ++t) {
            const bool top = t == tiers;
            double lenB = 0, lenD = 0;
            // B-direction lines are level: at the top they sit on the roof at their u, lower down
            // at the tier level.
            for (double u : top ? L.lineU : lowerU) {
                BeamLine bl;
                bl.dir = 'B';
                bl.tier = t;
                const double z = top ? L.roofZ(u) : L.tierZ[t - 1];
                bl.pts = {{u, 0, z}, {u, L.B, z}};
                bl.len = L.B;
                lenB += bl.len;
                L.beams.push_back(bl);
            }
            for (double v : L.beamV) {
                BeamLine bl;
                bl.dir = 'D';
                bl.tier = t;
                if (top) {
                    bl.pts.push_back({0, v, L.roofZ(0)});
                    // On ridged roofs the top beam bends at the ridge. For a gable with D=10 and
                    // h=1 its length is 2·hypot(5,1) ≈ 10.198.
                    if (ridge) bl.pts.push_back({L.D / 2, v, L.roofZ(L.D / 2)});
                    bl.pts.push_back({L.D, v, L.roofZ(L.D)});
                } else {
                    bl.pts = {{0, v, L.tierZ[t - 1]}, {L.D, v, L.tierZ[t - 1]}};
                }
                bl.len = polyLen(bl.pts);
                lenD += bl.len;
                L.beams.push_back(bl);
            }
            L.tierLenB.push_back(lenB);
            L.tierLenD.push_back(lenD);
        }
        // Sloped length of one roof beam across D. A trough also uses two halves, like a gable.
        L.roofBeamLen = L.shape == "flat" ? L.D
                        : L.shape == "mono" ? std::hypot(L.D, L.h)
                                            : 2 * std::hypot(L.D / 2, L.h);
    }

    // ---- braces, one set per storey
    L.braceType = (in.brN.type == "chev" || in.brN.type == "single") ? in.brN.type : "x";
    // Side bays lie between adjacent frames. A single row has no end walls to brace.
    L.sideBayCount = L.nB - 1;
    L.endBayCount = L.singleRow ? 0 : L.nD - 1;
    if (in.brace.on) {
        const bool brAuto = in.brN.mode != "set";
        if (brAuto) {
            // About one braced bay per five, spread from the first bay to the last. For 10 bays,
            // m=2 picks bays 0, round(4.5)=5 and 9; with 1 bay, m is raised to 1 and the
            // duplicates collapse to {0}.
            const int m = std::max(1, roundIdx(L.sideBayCount / 5.0));
            for (int i = 0; i <= m; ++i) L.sideBays.push_back(roundIdx(double(L.sideBayCount - 1) * i / m));
            std::sort(L.sideBays.begin(), L.sideBays.end());
            L.sideBays.erase(std::unique(L.sideBays.begin(), L.sideBays.end()), L.sideBays.end());
            // End walls get at most their two outermost bays.
            L.endBays = pickEvenly(L.endBayCount, std::min(2, L.endBayCount));
        } else {
            const int nS = std::max(0, in.brN.nS), nG = std::max(0, in.brN.nG);
            // A request larger than the available bays is reported as a hint and then clipped by
            // the min calls below.
            if (nS > L.sideBayCount || nG > L.endBayCount)
                L.hints.push_back("가새는 기둥 사이 칸에만 걸립니다: " + std::string(1, axisB) + " 방향 최대 " +
                                  std::to_string(L.sideBayCount) + "칸 · " + std::string(1, axisD) +
                                  " 방향 최대 " + std::to_string(L.endBayCount) + "칸");
            L.sideBays = pickEvenly(L.sideBayCount, std::min(nS, L.sideBayCount));
            L.endBays = pickEvenly(L.endBayCount, std::min(nG, L.endBayCount));
            if (L.sideBays.empty() && L.endBays.empty())
                L.notes.push_back({"brN", "가새: 배치 구간이 " + std::string(1, axisB) + "·" + std::string(1, axisD) +
                                              " 모두 0입니다. 선하중은 산정하지만 밑면전단 합계에는 포함되지 "
                                              "않습니다."});
        }

        // Brace storeys follow the beam tiers. With beams off, lower is empty, so one storey runs
        // from the ground to the roof.
        const int storeys = int(lower.size()) + 1;
        const std::string& type = L.braceType;
        // A bay from column A to column B along one wall; s is the coordinate along the wall.
        auto addBay = [&](const std::string& wall, double line, int bay, Pt A, Pt Bp, int colA, int colB) {
            for (int st = 1; st <= storeys; ++st) {
                // A storey starts at the ground or at the tier below it.
                const double zb = st == 1 ? 0.0 : lower[st - 2];
                const bool top = st == storeys;
                // The top storey follows the roof but never ends below its own base; lower storeys
                // end at the next tier level.
                auto topAt = [&](const Pt& p) { return top ? std::max(zb, L.roofZ(p.u)) : lower[st - 1]; };
                BraceBay br;
                br.wall = wall;
                br.line = line;
                br.bay = bay;
                br.storey = st;
                br.colA = colA;
                br.colB = colB;
                // Horizontal width of the bay between its two columns.
                br.w = std::hypot(Bp.u - A.u, Bp.v - A.v);
                const double tA = topAt(A), tB = topAt(Bp);
                br.hA = tA - zb;
                br.hB = tB - zb;
                const Pt a0{A.u, A.v, zb}, a1{A.u, A.v, tA}, b0{Bp.u, Bp.v, zb}, b1{Bp.u, Bp.v, tB};
                if (type == "chev") {
                    // The chevron's two diagonals run from both bottom corners to the top of the
                    // bay's midpoint, which follows the roof there.
                    const Pt mid{(A.u + Bp.u) / 2, (A.v + Bp.v) / 2, 0};
                    const Pt m1{mid.u, mid.v, topAt(mid)};
                    br.diags.push_back({a0, m1, dist(a0, m1)});
                    br.diags.push_back({b0, m1, dist(b0, m1)});
                } else if (type == "single") {
                    // Which way the one diagonal runs is the fabricator's choice: its length is taken
                    // as the mean of the two.
                    br.diags.push_back({a0, b1, (dist(a0, b1) + dist(b0, a1)) / 2});
                } else {
                    // The X brace carries both diagonals at their own lengths.
                    br.diags.push_back({a0, b1, dist(a0, b1)});
                    br.diags.push_back({b0, a1, dist(b0, a1)});
                }
                (wall == "side" ? L.braceSideLen : L.braceEndLen) += br.sumLen();
                L.braces.push_back(std::move(br));
            }
        };
        // Side walls run along both eaves, or along the single row.
        std::vector<double> sideLines = L.singleRow ? std::vector<double>{L.rowU} : std::vector<double>{0.0, L.D};
        // The column indices come from colAt with the same rounded u keys that addColumn stored.
        for (double u : sideLines)
            for (int bay : L.sideBays)
                addBay("side", u, bay, {u, frameV[bay], 0}, {u, frameV[bay + 1], 0}, colAt.at({bay, uKey(u)}),
                       colAt.at({bay + 1, uKey(u)}));
        // End walls are braced on the first and last frames only, between consecutive end-frame
        // column positions.
        for (int frame : {0, L.nB - 1})
            for (int bay : L.endBays)
                addBay("end", frameV[frame], bay, {endFrameU[bay], frameV[frame], 0},
                       {endFrameU[bay + 1], frameV[frame], 0}, colAt.at({frame, uKey(endFrameU[bay])}),
                       colAt.at({frame, uKey(endFrameU[bay + 1])}));
    }

    // ---- member rows for the engine
    // Members running along B are hit broadside by wind along D's global axis and vice versa: without
    // axisSwap B lies along Y, so X wind loads the B-direction lines and the side walls.
    auto xy = [&](double lenSeenByDWind, double lenSeenByBWind) {
        // Returns the pair (length loaded by X wind, length loaded by Y wind).
        return in.axisSwap ? std::pair{lenSeenByBWind, lenSeenByDWind} : std::pair{lenSeenByDWind, lenSeenByBWind};
    };
    // Free mode always has a column row; open frames only when the column member is switched on.
    if (!open || in.col.on) {
        L.rows.push_back(makeRow(in.col, "기둥", "col", 0, L.zEave, int(L.columns.size()), L.colLen, L.colLen,
                                 L.colLen));
    }
    if (beamsOn) {
        const int tiers = int(L.tierZ.size());
        // Beam rows are listed top tier first. The top tier's automatic height is the eave plus
        // half the rise, and with several tiers each row is numbered by its tier.
        for (int t = tiers; t >= 1; --t) {
            const bool top = t == tiers;
            const double lenB = L.tierLenB[t - 1], lenD = L.tierLenD[t - 1];
            int n = 0;
            // Counts the lines of both directions in this tier.
            for (const auto& bl : L.beams) n += bl.tier == t;
            auto [lx, ly] = xy(lenB, lenD);
            L.rows.push_back(makeRow(in.beam, tiers > 1 ? "보(" + std::to_string(t) + "F)" : "보", "beam",
                                     tiers > 1 ? t : 0, top ? L.zEave + L.h / 2 : L.tierZ[t - 1], n, lx, ly,
                                     lenB + lenD));
        }
    }
    if (in.brace.on) {
        int n = 0;
        // The brace count is the number of diagonals, two per bay-storey for X and chevron and one
        // for single.
        for (const auto& bay : L.braces) n += int(bay.diags.size());
        auto [lx, ly] = xy(L.braceSideLen, L.braceEndLen);
        L.rows.push_back(makeRow(in.brace, "가새", "brace", 0, L.zEave, n, lx, ly, L.braceSideLen + L.braceEndLen));
    }
    return L;
}

// ---------------------------------------------------------------------------------------------

Json BraceFamily::toJson() const {
    Json nd = Json::array(), cl = Json::array(), gv = Json::array();
    for (const auto& x : nodes) nd.push_back(Json{{"p", ptJson(x.p)}, {"F", jsonNumber(x.F)}});
    auto col = [](const ColumnLoad& c) {
        return Json{{"column", c.column}, {"storey", c.storey}, {"h", jsonNumber(c.h)}, {"q", jsonNumber(c.q)}};
    };
    for (const auto& c : columnLoads) cl.push_back(col(c));
    for (const auto& c : governing) gv.push_back(col(c));
    return Json{{"wall", wall},
                {"axis", std::string(1, axis)},
                {"w", jsonNumber(w)},
                {"count", count},
                {"Lmin", jsonNumber(Lmin)},
                {"Lmax", jsonNumber(Lmax)},
                {"sumL", jsonNumber(sumL)},
                {"wLmin", jsonNumber(wLmin)},
                {"wLmax", jsonNumber(wLmax)},
                {"nodes", nd},
                {"columnLoads", cl},
                {"governing", gv},
                {"totalLine", jsonNumber(totalLine)},
                {"totalNodes", jsonNumber(totalNodes)},
                {"totalColumns", jsonNumber(totalColumns)}};
}

Json BraceLoads::toJson() const {
    Json a = Json::array();
    for (const auto& f : families) a.push_back(f.toJson());
    return Json{{"families", a}};
}

// Builds one load family per wall kind, side then end. Each family applies its axis's line load w
// to every diagonal of that wall.
BraceLoads braceLoads(const Layout& layout, double wX, double wY) {
    BraceLoads out;
    const char axisD = layout.axisSwap ? 'Y' : 'X';
    const char axisB = layout.axisSwap ? 'X' : 'Y';
    for (const char* wall : {"side", "end"}) {
        BraceFamily f;
        f.wall = wall;
        // Side walls stand along B and take the wind along D's axis; end walls the other.
        f.axis = f.wall == "side" ? axisD : axisB;
        f.w = f.axis == 'X' ? wX : wY;
        // A non-finite load is treated as 0, so the totals stay finite.
        if (!std::isfinite(f.w)) f.w = 0;
        std::map<std::tuple<long long, long long, long long>, size_t> nodeAt;
        // Nodes are keyed by position rounded to 1e-6, so diagonals meeting at a shared corner add
        // into one node.
        auto key = [](const Pt& p) {
            return std::tuple{std::llround(p.u * 1e6), std::llround(p.v * 1e6), std::llround(p.z * 1e6)};
        };
        auto addNode = [&](const Pt& p, double F) {
            auto [it, fresh] = nodeAt.try_emplace(key(p), f.nodes.size());
            if (fresh) f.nodes.push_back({p, 0});
            f.nodes[it->second].F += F;
        };
        std::map<std::pair<int, int>, ColumnLoad> perColumn;
        for (const auto& bay : layout.braces) {
            if (bay.wall != f.wall) continue;
            for (const auto& d : bay.diags) {
                // The first diagonal seeds both extremes, so Lmin and Lmax never keep their
                // initial values.
                if (f.count == 0) f.Lmin = f.Lmax = d.len;
                f.Lmin = std::min(f.Lmin, d.len);
                f.Lmax = std::max(f.Lmax, d.len);
                f.sumL += d.len;
                ++f.count;
                // Half of each diagonal's load goes to each end; a chevron's two halves meet at the top.
                addNode(d.a, f.w * d.len / 2);
                addNode(d.b, f.w * d.len / 2);
            }
            // Each column of the bay with a positive height takes w·S/(2·h) along that height.
            // Example: w=2, S=10 and h=4 give q=2.5, and 2.5·4=10 is half of w·S. Bays sharing a
            // column and storey add up.
            const double S = bay.sumLen();
            for (auto [c, hc] : {std::pair{bay.colA, bay.hA}, std::pair{bay.colB, bay.hB}}) {
                // A zero height would divide by zero, so such a column gets no load.
                if (!(hc > kEps)) continue;
                auto& cl = perColumn[{c, bay.storey}];
                cl.column = c;
                cl.storey = bay.storey;
                cl.h = hc;
                cl.q += f.w * S / (2 * hc);
            }
        }
        // A wall with no diagonals yields no family.
        if (f.count == 0) continue;
        f.wLmin = f.w * f.Lmin;
        f.wLmax = f.w * f.Lmax;
        f.totalLine = f.w * f.sumL;
        // Every diagonal hands out its whole load, so totalNodes comes to w·sumL, the same as
        // totalLine.
        for (const auto& n : f.nodes) f.totalNodes += n.F;
        std::map<int, ColumnLoad> gov;
        for (const auto& [k, cl] : perColumn) {
            f.columnLoads.push_back(cl);
            f.totalColumns += cl.q * cl.h;
            // The governing load keeps, for each column, the storey with the largest |q|.
            // perColumn is ordered by column then storey, so the lower storey wins a tie.
            auto [it, fresh] = gov.try_emplace(cl.column, cl);
            if (!fresh && std::abs(cl.q) > std::abs(it->second.q)) it->second = cl;
        }
        for (const auto& [c, cl] : gov) f.governing.push_back(cl);
        out.families.push_back(std::move(f));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

Json FreeShear::toJson() const {
    Json a = Json::array();
    for (const auto& r : rows)
        a.push_back(Json{{"name", r.name},
                         {"beta", r.beta},
                         {"state", r.state == 0 ? "A" : "B"},
                         {"loadCase", r.loadCase},
                         {"Fspan", jsonNumber(r.Fspan)},
                         {"Fz", jsonNumber(r.Fz)},
                         {"Fmember", jsonNumber(r.Fmember)},
                         {"memberAxis", std::string(1, r.memberAxis)},
                         {"Fs", jsonNumber(r.Fs)},
                         {"Fp", jsonNumber(r.Fp)}});
    return Json{{"s", std::string(1, s)}, {"p", std::string(1, p)}, {"t", jsonNumber(t)},
                {"Ah", jsonNumber(Ah)},   {"withMembers", withMembers}, {"rows", a}};
}

// Sums one roof's loads into base shears for β=0, 180 and 90, each in two pressure states. s is
// the slope axis and p the cross axis, swapped by axisSwap. Ah is half of the plan area B·D.
FreeShear freeBaseShear(const FreeShearInput& in) {
    FreeShear out;
    out.s = in.axisSwap ? 'Y' : 'X';
    out.p = in.axisSwap ? 'X' : 'Y';
    constexpr double kPi = 3.14159265358979323846;
    // The roof angle is converted from degrees; only its size counts.
    out.t = std::tan(std::abs(in.theta) * kPi / 180);
    out.Ah = in.B * in.D / 2;
    out.withMembers = in.memberFx.has_value() || in.memberFy.has_value();
    // Member forces are picked by axis, and each defaults to 0 when absent.
    const double Fms = (out.s == 'X' ? in.memberFx : in.memberFy).value_or(0);
    const double Fmp = (out.p == 'X' ? in.memberFx : in.memberFy).value_or(0);
    const char* stateName[2] = {"A", "B"};

    auto add = [&](int beta, int state, double FspanN, double FzN) {
        FreeShearRow r;
        r.beta = beta;
        r.state = state;
        const bool across = beta == 90;
        const std::string axis(1, across ? out.p : out.s);
        // Example: without axisSwap, β=180 in state 1 gives "WX-B", and β=90 in state 0 gives
        // "WY+A".
        r.loadCase = "W" + axis + (beta == 180 ? "-" : "+") + stateName[state];
        r.name = "β=" + std::to_string(beta) + "° · Case " + stateName[state] + " · " + r.loadCase;
        // The roof forces are scaled by 1/1000 before they are stored.
        r.Fspan = FspanN / 1000;
        r.Fz = FzN / 1000;
        r.memberAxis = across ? out.p : out.s;
        // At β=180 the along-slope member force reverses sign; at 90 the cross-axis force applies
        // as given.
        r.Fmember = across ? Fmp : beta == 180 ? -Fms : Fms;
        // The roof's horizontal component always lies along the slope axis; the members push along
        // the wind.
        r.Fs = r.Fspan + (across ? 0 : r.Fmember);
        r.Fp = across ? r.Fmember : 0;
        out.rows.push_back(r);
    };
    auto span = [&](double PW, double PL) {
        // The horizontal part is tan θ times the vertical load on each half. Opposing slopes on a
        // gable or trough subtract the two halves, while a mono slope adds them.
        if (in.shape == "gable") return out.t * out.Ah * (PW - PL);
        if (in.shape == "trough") return out.t * out.Ah * (PL - PW);
        return out.t * out.Ah * (PW + PL);
    };
    for (auto [beta, st] : {std::pair{0, in.b0}, std::pair{180, in.b180}}) {
        // The vertical force is the sum of both half pressures over Ah, with its sign reversed.
        for (int s = 0; s < 2; ++s) add(beta, s, span(st[s].PW, st[s].PL), -(st[s].PW + st[s].PL) * out.Ah);
    }
    for (int s = 0; s < 2; ++s) {
        double SP = 0;
        // Zone pressures act over their length times the full depth D. Only a mono roof turns this
        // vertical load into a horizontal one along its slope.
        for (const auto& z : in.b90[s]) SP += z.P * z.len * in.D;
        add(90, s, in.shape == "mono" ? out.t * SP : 0, -SP);
    }
    return out;
}

std::optional<FreeShearInput> freeShearInput(const WindResult& r) {
    // Without a free-roof result there is nothing to sum.
    if (!r.free) return std::nullopt;
    const FreeRoof& f = *r.free;
    FreeShearInput in;
    in.shape = f.freeShape;
    in.B = r.B;
    in.D = r.D;
    in.theta = r.theta;
    in.axisSwap = r.axisSwap;
    // The ga pressures feed state 0 and the na pressures state 1; P[0] and P[1] become PW and PL.
    const FreeState* st0[2] = {&f.beta0.ga, &f.beta0.na};
    const FreeState* st180[2] = {&f.beta180.ga, &f.beta180.na};
    for (int s = 0; s < 2; ++s) {
        in.b0[s] = {st0[s]->P[0], st0[s]->P[1]};
        in.b180[s] = {st180[s]->P[0], st180[s]->P[1]};
    }
    for (const auto& z : f.beta90) {
        in.b90[0].push_back({z.len, z.Pga});
        in.b90[1].push_back({z.len, z.Pna});
    }
    // Member forces are passed only when the member result has rows, which also switches
    // withMembers on.
    if (r.members && !r.members->rows.empty()) {
        in.memberFx = r.members->Fx;
        in.memberFy = r.members->Fy;
    }
    return in;
}

}  // namespace kesto::wind
