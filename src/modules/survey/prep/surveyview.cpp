/*
 * Turns the saved survey inputs into what the tool shows and copies. loadSurveyState rebuilds a
 * complete state from the defaults, taking only stored values of the right type and known choices.
 * viewOf reads the numbers through countValue and calls the engine: seismic for a seismic task, or
 * sampleUnits, composite and items for a safety task. It collects rows, sums, notes and rejected
 * inputs into a SurveyView. copyRows lays that view out as a six-column table, which copyHtml and
 * copyTsv render.
 */
#include "modules/survey/prep/surveyview.h"

#include <cmath>

#include "base/numfmt.h"
#include "core/report/model/symbols.h"

namespace kesto::survey {

namespace {

// A number becomes text through fmt, with 0 decimals when it is whole and 2 otherwise; any other
// type becomes empty and so reads as not filled.
std::string textOf(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return fmt(v.get<double>(), v.get<double>() == std::floor(v.get<double>()) ? 0 : 2);
    return {};
}

// Only a string can match: a grade stored as the number 1 does not match "1".
bool oneOf(const Json& v, std::initializer_list<const char*> options) {
    if (!v.is_string()) return false;
    for (const char* o : options)
        if (v == o) return true;
    return false;
}

std::string n2s(long long v) { return std::to_string(v); }

}  // namespace

// Every key viewOf reads is present here with the type its get<> calls expect.
Json defaultState() {
    return {{"kind", "dia"},         {"struct", "rc"},  {"area", ""},
            {"floors", ""},          {"comp", false},   {"cArea", {{"rc", ""}, {"st", ""}, {"mas", ""}}},
            {"units", ""},           {"members", {"col", "wall", "beam"}},
            {"drawings", true},      {"grade", "1"},    {"masonry", true},
            {"steel", false}};
}

Json loadSurveyState(const Json& stored) {
    // Each stored value replaces a default only when it passes its check, so a bad value falls
    // back instead of failing.
    Json S = defaultState();
    if (!stored.is_object()) return S;
    if (oneOf(stored.value("kind", Json()), {"chk", "dia", "seis"})) S["kind"] = stored["kind"];
    if (oneOf(stored.value("struct", Json()), {"rc", "st", "src", "mas"})) S["struct"] = stored["struct"];
    if (oneOf(stored.value("grade", Json()), {"특", "1", "2"})) S["grade"] = stored["grade"];
    // Kept as text, whatever the stored type, so viewOf can tell a blank entry from an invalid
    // one.
    for (const char* k : {"area", "floors", "units"})
        if (stored.contains(k)) S[k] = textOf(stored[k]);
    for (const char* k : {"comp", "drawings", "masonry", "steel"})
        if (stored.contains(k) && stored[k].is_boolean()) S[k] = stored[k];
    const Json ca = stored.value("cArea", Json::object());
    if (ca.is_object())
        for (const char* k : {"rc", "st", "mas"})
            if (ca.contains(k)) S["cArea"][k] = textOf(ca[k]);
    // A stored array replaces the default list even if nothing in it survives, e.g. beam, x, col,
    // beam becomes col, beam.
    if (stored.contains("members") && stored["members"].is_array()) {
        Json m = Json::array();
        // Kept in table order, each once.
        for (const auto& r : MEM_NAME)
            for (const auto& v : stored["members"])
                if (v == r.key) {
                    m.push_back(r.key);
                    break;
                }
        S["members"] = m;
    }
    return S;
}

std::string sourceShort(bool seismic) {
    return seismic ? "내진성능평가 세부지침 (건축물) 2.2 · 해설서 해설 표 2.2.1" : "세부지침 (안전점검·진단 편) 건축물편 6.3.3";
}

std::string sourceFull(bool seismic) {
    return seismic ? "내진성능평가 세부지침 (건축물) 2.2 기본 정보조사 · 해설서 해설 표 2.2.1"
                   : "시설물의 안전 및 유지관리 실시 세부지침 (안전점검·진단 편) 건축물편 6.3.3";
}

SurveyView viewOf(const Json& given) {
    const Json S = loadSurveyState(given);
    SurveyView v;
    v.kind = S["kind"].get<std::string>();
    v.structure = S["struct"].get<std::string>();
    v.seismic = v.kind == "seis";
    // Flags a key when its text is non-blank but counts as 0, so "" is merely missing while "-3",
    // "0" or "x" are marked.
    auto value = [&](const Json& j, const std::string& key) {
        const std::string t = textOf(j);
        const double x = countValue(t);
        if (x == 0 && t.find_first_not_of(" \t") != std::string::npos) v.badInputs.push_back(key);
        return x;
    };
    if (v.seismic) {
        const double u = value(S["units"], "units");
        // Capped at a million so the int cast cannot overflow, then floored, so 0.5 leaves the
        // view not ready.
        v.n = static_cast<int>(std::floor(std::min(u, 1e6)));
        v.ready = v.n > 0;
        if (!v.ready) {
            v.emptyText = "조사단위 수를 넣으면 항목별 개소가 나옵니다.";
            return v;
        }
        SeismicIn in;
        in.units = v.n;
        for (const auto& m : S["members"]) in.members.push_back(m.get<std::string>());
        in.drawings = S["drawings"].get<bool>();
        in.grade = S["grade"].get<std::string>();
        in.masonry = S["masonry"].get<bool>();
        in.steel = S["steel"].get<bool>();
        v.rows = seismic(in);
        v.sums = sums(v.rows);
        v.foot = "실측이 어려운 조사대상은 결정 근거를 보고서에 명기. 재료강도 결정 절차는 해설서 2.2 해설 3(2)";
        return v;
    }
    const double area = value(S["area"], "area"), floors = value(S["floors"], "floors");
    v.su = sampleUnits(floors, area);
    v.n = unitsOf(v.su, v.kind);
    v.comp = S["comp"].get<bool>();
    // Shares are built before the readiness check, so they appear, with 0 each, even when n is 0.
    if (v.comp) {
        std::vector<double> areas;
        std::vector<std::string> keys;
        for (const char* k : {"rc", "st", "mas"}) {
            keys.push_back(k);
            areas.push_back(value(S["cArea"][k], std::string("cArea.") + k));
        }
        // Areas go in the fixed order rc, st, mas, so ns lines up with keys; n 4 with 9,000 and
        // 1,000 ㎡ gives 4 and 1.
        const std::vector<int> ns = composite(v.n, areas);
        double total = 0;
        for (double a : areas) total += a;
        for (size_t i = 0; i < keys.size(); ++i)
            if (areas[i] > 0) v.composite.push_back({keys[i], nameOf(STRUCT, keys[i]), areas[i], areas[i] / total, ns[i]});
        v.compositeNote = v.composite.empty() ? "형식별 연면적을 넣으면 표본을 배분합니다."
                                              : "형식별 표본 = 전체 " + n2s(v.n) +
                                                    " × 비율 (올림, 형식별 최소 1). 아래 표는 전체 표본 기준이며 형식별로 나눌 때는 이 값을 대신 넣습니다.";
    }
    v.ready = v.n > 0;
    if (!v.ready) {
        v.emptyText = "연면적과 층수를 넣으면 표본 층(단위)과 항목별 개소가 나옵니다.";
        return v;
    }
    // The diagnosis units are passed too, because some inspection items are sampled by the
    // diagnosis count.
    v.rows = items(v.kind, v.structure, v.n, v.su.dia);
    v.sums = sums(v.rows);
    std::vector<std::string> foot;
    // Floors are floored first, so 30.5 storeys does not add the 31-storey note; the area note
    // starts at exactly 75,000 ㎡.
    if (std::floor(floors) > 30) foot.push_back("31층 이상: 10개층마다 정밀안전점검 1개층, 정밀안전진단 2개층 증가");
    if (area >= 75000) foot.push_back("75,000 ㎡ 이상: 25,000 ㎡ 마다 정밀안전점검 1개 단위, 정밀안전진단 2개 단위 증가");
    foot.push_back(
        "개소는 최소 수량. 2종 부재는 서로 다른 종류로 선정 (1종 위주 선정은 평가에서 미흡) · 수량 조정은 책임기술자 판단으로 가능하며 "
        "사유를 명기. 무량판구조는 보 대신 지판 부재");
    for (size_t i = 0; i < foot.size(); ++i) v.foot += (i ? " · " : "") + foot[i];
    return v;
}

std::string copyRefusal(const SurveyView& v) {
    if (v.ready) return {};
    return v.seismic ? "조사단위 수 입력 필요" : "연면적·층수 입력 필요";
}

std::vector<std::vector<std::string>> copyRows(const SurveyView& v) {
    std::vector<std::vector<std::string>> t;
    if (!v.ready) return t;
    // A row without a quantity shows 별도, so the quantity cell is never blank.
    auto qty = [](const Item& r) { return r.qty ? fmt(*r.qty, 0) : std::string("별도"); };
    if (v.seismic) {
        t.push_back({"구분", "조사항목", "요구사항", "산식", "개소", "비고"});
        t.push_back({"", "조사단위 수", "(각 층. 신축줄눈으로 분리된 부분·증축부는 별개)", "", n2s(v.n), ""});
        for (const auto& r : v.rows) t.push_back({r.group, r.name, r.basis, r.formula, qty(r), r.note});
        t.push_back({"합계", "", "", "", fmt(v.sums.total, 0), "별도 산정 " + n2s(v.sums.separate) + "건 제외"});
        return t;
    }
    // The band figures for this task, e.g. 4 and 4 for 12 storeys and 30,000 ㎡, so the max()
    // formula can be checked.
    const std::string nf = n2s(v.kind == "chk" ? v.su.floors.chk : v.su.floors.dia);
    const std::string na = n2s(v.kind == "chk" ? v.su.area.chk : v.su.area.dia);
    t.push_back({"조사항목", "과업", "기준수량", "산식", "개소", "비고"});
    t.push_back({"표본 층(단위)수", "", "층수별 " + nf + " · 연면적별 " + na + " 중 최대치", "max(" + nf + ", " + na + ")", n2s(v.n),
                 nameOf(KIND, v.kind) + " · " + nameOf(STRUCT, v.structure)});
    // Sums the same positive areas viewOf used, so the formula matches the shares.
    double total = 0;
    for (const auto& c : v.composite) total += c.area;
    for (const auto& c : v.composite)
        t.push_back({"표본 층(단위)수 · " + c.name, "", "전체 × 형식 연면적 / 전체 연면적 (올림, 최소 1)",
                     n2s(v.n) + " × " + fmt(c.area, 0) + " / " + fmt(total, 0), n2s(c.n), "복합구조"});
    // Every row has six cells with the quantity at index 4, the column copyHtml right-aligns.
    for (const auto& r : v.rows) t.push_back({r.name, r.task, r.basis, r.formula, qty(r), r.note});
    t.push_back({"합계", "", "기본 " + fmt(v.sums.basic, 0) + " · 선택 " + fmt(v.sums.optional, 0), "", fmt(v.sums.total, 0),
                 "별도 산정 " + n2s(v.sums.separate) + "건 제외"});
    return t;
}

std::string copyHtml(const std::vector<std::vector<std::string>>& rows) {
    std::string h = "<table border=\"1\" style=\"border-collapse:collapse;font-size:10pt\">";
    for (size_t i = 0; i < rows.size(); ++i) {
        h += "<tr>";
        for (size_t c = 0; c < rows[i].size(); ++c) {
            // Row 0 is the header; column 4 is right-aligned in the header and in the body.
            const bool head = i == 0;
            std::string style = head ? "background:#e6e6e6;font-weight:bold" : "";
            if (c == 4) style += std::string(style.empty() ? "" : ";") + "text-align:right";
            // Each cell is escaped, so text like <b> arrives as literal characters, not markup.
            h += std::string(head ? "<th" : "<td") + (style.empty() ? "" : " style=\"" + style + "\"") + ">" +
                 report::escapeHtml(rows[i][c]) + (head ? "</th>" : "</td>");
        }
        h += "</tr>";
    }
    return h + "</table>";
}

std::string copyTsv(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& r : rows) {
        for (size_t c = 0; c < r.size(); ++c) {
            std::string cell = r[c];
            // Tabs and line breaks inside a cell become spaces, so each row stays on one line with
            // its column count; quotes are kept as they are.
            for (char& ch : cell)
                if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
            out += (c ? "\t" : "") + cell;
        }
        out += "\n";
    }
    return out;
}

}  // namespace kesto::survey
