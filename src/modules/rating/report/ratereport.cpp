/*
 * Builds the condition-rating report from a flat record and its calculation. runOf recovers or
 * recomputes the evaluation, and rateReport's lambda turns it into ReportParts in a fixed order:
 * title, key figures, a building table and the result table, a conditions page, one input page per
 * storey from inputTables, and an appendix. The appendix traces each Choquet combination through
 * choquetLine. The helpers above turn JSON values and std::string into the QString cells the
 * report kit takes, and nothing here changes its inputs.
 */
#include "modules/rating/report/ratereport.h"

#include <cmath>

#include "base/numfmt.h"
#include "modules/rating/prep/ratetable.h"

namespace kesto::rate {

namespace {

// Converts a UTF-8 std::string to QString; every cell handed to the report kit passes through it.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Reads key k of an object as display text. Strings come back as stored, whole numbers with no
// decimals and other numbers with two through fmt, so 12.0 shows as 12 and 12.5 keeps two
// decimals. A missing key, a non-object or any other type gives an empty string, which callers
// treat as absent.
std::string textOf(const Json& j, const char* k) {
    if (!j.is_object() || !j.contains(k)) return {};
    const Json& v = j[k];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return fmt(v.get<double>(), v.get<double>() == std::floor(v.get<double>()) ? 0 : 2);
    return {};
}

// Parses a typed figure after dropping every comma, so "1,234.5" gives 1234.5. strtod stops at the
// first character it cannot read, so a leading number followed by text still counts. Empty or
// unreadable text, or an infinite result, yields NaN, which the ratio code below then shows as
// "-".
double numberOf(const std::string& s) {
    std::string t;
    for (char c : s)
        if (c != ',') t += c;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end != t.c_str() && std::isfinite(v) ? v : NAN;
}

// Grade letter as a one-character upper-case string, the way the report prints grades (c becomes
// C).
std::string upper(char g) { return std::string(1, static_cast<char>(std::toupper(g))); }

// Turns the shared TableRow table into the kit's QStringList rows and drops the bold flags. Every
// row is padded with empty cells up to the header's width so the kit gets a rectangular table;
// rows longer than the header are left as they are.
std::vector<QStringList> toQt(const std::vector<TableRow>& rows) {
    std::vector<QStringList> out;
    const size_t w = rows.empty() ? 0 : rows[0].size();
    for (const auto& r : rows) {
        QStringList l;
        for (const auto& c : r) l << q(c.text);
        while (static_cast<size_t>(l.size()) < w) l << QString();
        out.push_back(l);
    }
    return out;
}

// Joins the safety check lines with commas, each as "SF <sf with one decimal>%", an optional " D"
// when damage is set, then "→ grade". An empty list gives an empty string.
std::string safetyLines(const Safety& s) {
    std::string t;
    for (const auto& l : s.lines) t += (t.empty() ? "" : ", ") + ("SF " + fmt(l.sf, 1) + "%" + (l.damage ? " D" : "") + " → " + std::string(1, l.grade));
    return t;
}

}  // namespace

// Uses the RateRun stored in the calculation's detail when it carries one, so the report shows
// what the screen computed. Otherwise it rebuilds the state from the flat record without UI-only
// keys and evaluates it again.
RateRun runOf(const Json& flat, const kit::Calculation& c) {
    if (auto r = kit::detailOf<RateRun>(c)) return *r;
    RateRun run;
    run.S = kit::withoutUi(loadRateState(flat));
    run.res = evaluate(run.S);
    return run;
}

// Writes each step as d with two decimals × G with three, joins the steps with " + ", then appends
// " = score"; a combination that did not succeed gives "-". The λ and the order suffix are added
// only when h has two or more entries, so a single input shows just its product and score.
std::string choquetLine(const Choquet& c) {
    if (!c.ok) return "-";
    std::string s;
    for (size_t i = 0; i < c.steps.size(); ++i) s += (i ? " + " : "") + fmt(c.steps[i].d, 2) + " × " + fmt(c.steps[i].G, 3);
    s += " = " + fmt(c.score, 2);
    if (c.h.size() >= 2) {
        s += " (λ " + fmt(c.lambda, 4) + " · 순서 ";
        for (size_t i = 0; i < c.order.size(); ++i) s += (i ? " > " : "") + c.order[i];
        s += ")";
    }
    return s;
}

// Builds the storey's input tables in report order. First come the member safety ratios (diagnosis
// only, when "sf" is an object), then one table per ItemDef with data, then the steel connection
// ratios (diagnosis, material S, "jsf" object). Each table starts with a header row and is kept
// only when at least one data row follows it, so a storey with no inputs returns an empty list.
std::vector<std::pair<QString, std::vector<QStringList>>> inputTables(const Json& floor, bool diagnosis, const std::string& sfMode) {
    std::vector<std::pair<QString, std::vector<QStringList>>> out;
    // mat defaults to RC and form to rahmen when the storey omits them; together they choose the
    // member list and which items apply.
    const std::string mat = floor.value("mat", std::string("RC"));
    const auto members = membersOf(floor.value("form", std::string("rahmen")), mat);
    // Splits multi-line text into trimmed, non-blank lines. Each line is one evaluated member,
    // numbered 평가부재1, 2, … in order.
    auto lines = [](const std::string& text) {
        QStringList l;
        for (const QString& s : q(text).split(u'\n'))
            if (!s.trimmed().isEmpty()) l << s.trimmed();
        return l;
    };
    if (diagnosis && floor.contains("sf") && floor["sf"].is_object()) {
        // The value column's header follows sfMode: "sf" and "pair" have their own headings, and
        // any other mode, including the default "ratio", shows 내력비.
        std::vector<QStringList> t{{QStringLiteral("부재"), QStringLiteral("평가부재"),
                                    sfMode == "sf" ? QStringLiteral("SF (%)") : sfMode == "pair" ? QStringLiteral("소요 / 부재") : QStringLiteral("내력비")}};
        for (const auto& m : members) {
            const QStringList l = lines(textOf(floor["sf"], m.key.c_str()));
            for (int i = 0; i < l.size(); ++i) t.push_back({q(memberKind(m.key)->name), QStringLiteral("평가부재%1").arg(i + 1), l[i]});
        }
        if (t.size() > 1) out.push_back({QStringLiteral("안전성 · 부재 내력비"), t});
    }
    const Json items = floor.value("items", Json::object());
    for (const ItemDef& d : itemDefs()) {
        if (d.diagnosisOnly && !diagnosis) continue;
        // An item without an object of per-member entries is skipped, so an item the user never
        // filled in yields no table.
        if (!items.is_object() || !items.contains(d.key) || !items[d.key].is_object()) continue;
        const Json& byMember = items[d.key];
        std::vector<QStringList> t;
        if (d.input == Input::Text) {
            t.push_back({QStringLiteral("부재"), QStringLiteral("평가부재"), QStringLiteral("측정값 / 기준값")});
            for (const auto& m : members) {
                bool applies = false;
                // An item applies to a member only when itemsFor returns this very ItemDef. The
                // match is by address, so d must be the entry taken from itemDefs() itself.
                for (const ItemDef* i : itemsFor(mat, m.key, diagnosis)) applies = applies || i == &d;
                if (!applies) continue;
                const QStringList l = lines(textOf(byMember, m.key.c_str()));
                for (int i = 0; i < l.size(); ++i) t.push_back({q(memberKind(m.key)->name), QStringLiteral("평가부재%1").arg(i + 1), l[i]});
            }
        } else {
            // Count items become a grid with one column per applicable member that has an object
            // of data. Rows cover grades a to e and, where the item defines them, area-share and
            // environment rows.
            QStringList head{QStringLiteral("구분")};
            std::vector<const MemberG*> used;
            for (const auto& m : members) {
                bool applies = false;
                for (const ItemDef* i : itemsFor(mat, m.key, diagnosis)) applies = applies || i == &d;
                if (applies && byMember.contains(m.key) && byMember[m.key].is_object()) {
                    used.push_back(&m);
                    head << q(memberKind(m.key)->name);
                }
            }
            // With no member holding data for this item there is no table for it.
            if (used.empty()) continue;
            t.push_back(head);
            // Adds one row that reads index i of array arr from every used member. Missing, short
            // or non-numeric arrays count as 0, and the row is kept only when some member has a
            // positive value. Example: cnt [0, 3, 0, 0, 0] in a single column adds only the b row,
            // showing 3.
            auto row = [&](const QString& label, const char* arr, size_t i) {
                QStringList r{label};
                bool any = false;
                for (const MemberG* m : used) {
                    const Json a = byMember[m->key].value(arr, Json::array());
                    const double v = a.is_array() && i < a.size() && a[i].is_number() ? a[i].get<double>() : 0;
                    any = any || v > 0;
                    r << q(fmt(v, 0));
                }
                if (any) t.push_back(r);
            };
            for (size_t g = 0; g < 5; ++g) row(QStringLiteral("%1 · %2").arg(QChar('a' + static_cast<int>(g))).arg(q(d.labels[g])), "cnt", g);
            // Area-share rows appear only for items with a positive areaShare. An areaShare of 0.3
            // labels them 30% 미만 and 30% 이상, reading area[0] and area[1].
            if (d.areaShare > 0) {
                const QString share = q(fmt(d.areaShare * 100, 0)) + QStringLiteral("%");
                row(QStringLiteral("면적율 ") + share + QStringLiteral(" 미만"), "area", 0);
                row(QStringLiteral("면적율 ") + share + QStringLiteral(" 이상"), "area", 1);
            }
            // Environment rows read env[0] to env[3], each labelled with its environment name and
            // its β with one decimal.
            if (d.input == Input::CountsEnv)
                for (size_t e = 0; e < 4; ++e) row(q(std::string(kEnvNames[e]) + " β " + fmt(kEnvBeta[e], 1)), "env", e);
        }
        if (t.size() > 1) out.push_back({q(d.name), t});
    }
    // Connection ratios exist only for steel storeys in diagnosis; each connection's text lines
    // become rows the same way as the member ratios.
    if (diagnosis && mat == "S" && floor.contains("jsf") && floor["jsf"].is_object()) {
        std::vector<QStringList> t{{QStringLiteral("접합부"), QStringLiteral("평가부재"), QStringLiteral("내력비")}};
        for (const auto& c : connections()) {
            const QStringList l = lines(textOf(floor["jsf"], c.key));
            for (int i = 0; i < l.size(); ++i) t.push_back({q(c.name), QStringLiteral("평가부재%1").arg(i + 1), l[i]});
        }
        if (t.size() > 1) out.push_back({QStringLiteral("접합부 내력비"), t});
    }
    return out;
}

// Registers the report under "rate". The lambda receives the kit, the flat record and the
// calculation and returns the assembled parts.
kit::ReportEntry rateReport() {
    return {"rate", [](ReportKit& kit, const Json& flat, const kit::Calculation& c) {
                const RateRun run = runOf(flat, c);
                const RateResult& r = run.res;
                const Json& S = run.S;
                const bool dia = r.diagnosis;
                const Json info = S.value("info", Json::object());
                kit::ReportParts parts;
                // The task label depends only on the diagnosis flag and appears in the subtitle
                // and in the building table.
                const QString task = dia ? QStringLiteral("정밀안전진단") : QStringLiteral("정밀안전점검");
                parts.title.title = QStringLiteral("건축물 상태평가");
                parts.title.titleEn = QStringLiteral("CONDITION RATING");
                parts.title.subtitle = task + QStringLiteral(" · 세부지침 건축물편 6.4 ~ 6.6");
                // Maps an optional score to (upper-case grade, score with two decimals), or to
                // ("-", empty) when the score is absent.
                auto sg = [](const std::optional<double>& v) {
                    return v ? std::make_pair(q(upper(gradeOf(*v))), q(fmt(*v, 2))) : std::make_pair(QStringLiteral("-"), QString());
                };
                const auto tot = sg(r.total), cap = sg(r.cap), st = sg(r.state);
                // The last field marks a figure whose score is 6 or more, which by the grade bands
                // listed on page 2 means grade D or E. The safety figure is added only in
                // diagnosis.
                parts.keyFigures.push_back({QStringLiteral("종합평가"), tot.first, tot.second, r.total && *r.total >= 6});
                if (dia) parts.keyFigures.push_back({QStringLiteral("안전성평가"), cap.first, cap.second, r.cap && *r.cap >= 6});
                parts.keyFigures.push_back({QStringLiteral("상태평가"), st.first, st.second, r.state && *r.state >= 6});
                parts.keyFigures.push_back({QStringLiteral("변위 · 변형"), r.disp.score ? q(upper(gradeOf(*r.disp.score))) : QStringLiteral("-"),
                                            r.disp.score ? q(fmt(*r.disp.score, 2)) : QString(), r.disp.score && *r.disp.score >= 6});
                parts.keyFigures.push_back({QStringLiteral("표본층"), QString::number(r.floors.size()), QStringLiteral("개 층")});
                parts.notes = kit::noteLines(c.notes);

                // Building table: typed values first, the project brief's otherwise.
                auto brief = [&](const char* k) { return textOf(flat, k); };
                // Areas are parsed from text so that comma-grouped figures work; NaN marks a value
                // that is missing or unreadable.
                const double site = numberOf(textOf(info, "siteArea")), bldg = numberOf(textOf(info, "bldgArea")),
                             area = numberOf(brief("area"));
                // Gives an area as a percentage of the site area with two decimals, or "-" when
                // either value is unusable or the site area is not positive. For example, site
                // 1,000 and building area 600 give 60 with two decimals and a % sign.
                auto pct = [&](double a) { return std::isfinite(a) && std::isfinite(site) && site > 0 ? q(fmt(a / site * 100, 2)) + QStringLiteral(" %") : QStringLiteral("-"); };
                std::string structure = textOf(info, "struct");
                // Structure falls back to the brief's strKind, naming RC, S and SRC in Korean and
                // passing any other code through unchanged.
                if (structure.empty()) {
                    const std::string b = brief("strKind");
                    structure = b == "RC" ? "철근콘크리트조" : b == "S" ? "철골조" : b == "SRC" ? "철골철근콘크리트조" : b;
                }
                const QString dash = QStringLiteral("-");
                auto or_ = [&](const std::string& s) { return s.empty() ? dash : q(s); };
                // The month is appended only when there is a year, so year Y and month M give "Y년
                // M월", and a month without a year is dropped.
                std::string year = textOf(info, "year");
                if (!year.empty() && !textOf(info, "month").empty()) year += "년 " + textOf(info, "month") + "월";
                // Each row holds two label/value pairs, and or_ shows "-" for every empty value.
                // The coverage ratio and the floor-area ratio are both taken against the site
                // area.
                std::vector<QStringList> building{
                    {QStringLiteral("항목"), QStringLiteral("내용"), QStringLiteral("항목"), QStringLiteral("내용")},
                    {QStringLiteral("건물명"), or_(brief("projName")), QStringLiteral("지상 / 지하"),
                     or_(textOf(S, "flA")) + QStringLiteral(" / ") + or_(textOf(S, "flB"))},
                    {QStringLiteral("소재지"), or_(brief("site")), QStringLiteral("대지면적"), or_(textOf(info, "siteArea"))},
                    {QStringLiteral("준공년도"), or_(year), QStringLiteral("건축면적"), or_(textOf(info, "bldgArea"))},
                    {QStringLiteral("주용도"), or_(brief("useKind")), QStringLiteral("건축연면적"), or_(brief("area"))},
                    {QStringLiteral("구조형식"), or_(structure), QStringLiteral("건폐율 / 용적률"), pct(bldg) + QStringLiteral(" / ") + pct(area)},
                    {QStringLiteral("소유주"), or_(textOf(info, "owner")), QStringLiteral("관리주체"), or_(textOf(info, "mgr"))},
                    {QStringLiteral("평가종류"), task, QStringLiteral("평가기관"), or_(textOf(info, "org"))},
                    {QStringLiteral("평가일시"), or_(textOf(info, "date")), QStringLiteral("표본층"), QString::number(r.floors.size()) + QStringLiteral("개 층")}};

                std::vector<ReportKit::Block> p1;
                p1.push_back(kit.table(building));
                p1.push_back(kit.H2(QStringLiteral("1. 평가결과 (Rating)")));
                // The shared result table is converted and handed to kit.tables, which returns one
                // or more blocks that are appended in order.
                for (auto& b : kit.tables(toQt(resultTable(r)), 24)) p1.push_back(std::move(b));
                p1.push_back(kit.note(QStringLiteral("부재 점수 · 층 점수(등급) · 기울기 및 침하는 두 값 중 큰 값 · 최종결과는 층 점수를 층 중요도로 적분한 값")));
                parts.pages.push_back(std::move(p1));

                std::vector<ReportKit::Block> p2;
                p2.push_back(kit.H2(QStringLiteral("2. 평가 조건 (Conditions)")));
                p2.push_back(kit.kv({
                    {QStringLiteral("결합 방법"), QStringLiteral("λ-퍼지측도와 Choquet 적분"), QStringLiteral("세부지침 해설 부록 C")},
                    {QStringLiteral("부재 종합"), QStringLiteral("안전성 0.9 · 상태 0.7"), {}},
                    {QStringLiteral("층 · 건물 종합"), QStringLiteral("안전성 0.9 · 상태 0.7 · 변위 · 변형 0.7"), {}},
                    {QStringLiteral("부재 중요도"), QStringLiteral("라멘: 기둥 0.9 · 내력벽 0.9 · 큰보 0.7 · 작은보 0.5 · 슬래브 0.3"),
                     QStringLiteral("벽식 · 무량판 · 철골조 · PC · 조적조는 형식별 표")},
                    {QStringLiteral("층 중요도"), QStringLiteral("ζ = (N − (n − 1))/N: ≥ 0.8 0.9 · ≥ 0.6 0.7 · ≥ 0.4 0.5 · ≥ 0.2 0.3 · 그 아래 0.1"), {}},
                    {QStringLiteral("콘크리트 부재"), QStringLiteral("항목 등급의 소속도를 열별 최대로 합하여 가장 큰 열"),
                     S.value("crackNormal", false) ? QStringLiteral("균열: 비구조 균열 (RnRM)") : QStringLiteral("균열: 구조 균열 (RsRM)")},
                    {QStringLiteral("등급 구간"), QStringLiteral("A < 2 ≤ B < 4 ≤ C < 6 ≤ D < 8 ≤ E"), QStringLiteral("a 1 · b 3 · c 5 · d 7 · e 9")},
                }));
                parts.pages.push_back(std::move(p2));

                // One input page per storey in the state, skipped when inputTables finds nothing;
                // sfMode defaults to "ratio".
                for (const Json& fl : S["floors"]) {
                    const auto tables = inputTables(fl, dia, S.value("sfMode", std::string("ratio")));
                    if (tables.empty()) continue;
                    const std::string name = fl.value("name", std::string());
                    std::vector<ReportKit::Block> p;
                    p.push_back(kit.H2(QStringLiteral("입력자료 · ") + (name.empty() ? QStringLiteral("(이름 없음)") : q(name))));
                    for (const auto& [title, rows] : tables) {
                        p.push_back(kit.H3(title));
                        for (auto& b : kit.tables(rows, 20)) p.push_back(std::move(b));
                    }
                    parts.pages.push_back(std::move(p));
                }

                // Appendix A.
                for (const FloorOut& f : r.floors) {
                    // Each storey block opens with a heading entry (first field true) listing
                    // name, form, material, n, N, ζ and the storey importance. A missing name
                    // shows (이름 없음), and a missing n or ζ shows "-".
                    kit::AppendixBlock b;
                    b.push_back({true,
                                 (f.name.empty() ? "(이름 없음)" : f.name) + " · " + formName(f.form) + " · " + matName(f.mat) + " · n " +
                                     (f.n ? std::to_string(*f.n) : "-") + " · N " + std::to_string(f.N) + " · ζ " +
                                     (f.zeta ? fmt(*f.zeta, 2) : "-") + " · 중요도 " + fmt(f.g, 2),
                                 "", ""});
                    for (const MemberOut& m : f.members) {
                        const std::string head = m.name + " (g " + fmt(m.g, 1) + ")";
                        // A member line is added only for results that succeeded; the safety line
                        // pairs the SF lines with the member's capacity score.
                        if (m.safety.ok) b.push_back({false, head + " 내력", safetyLines(m.safety), fmt(*m.cap, 2)});
                        if (m.concRes.ok) {
                            std::string items;
                            // Concrete items are listed with score and grade, except the keys
                            // scale, spall, leak and expo. When the surface result succeeded, it
                            // is appended with its grade only.
                            for (const auto& i : m.conc)
                                if (i.s.ok && !(i.key == "scale" || i.key == "spall" || i.key == "leak" || i.key == "expo"))
                                    items += (items.empty() ? "" : " · ") + i.name + " " + fmt(i.s.score, 2) + "(" + std::string(1, i.s.grade) + ")";
                            if (m.surface.s.ok)
                                items += (items.empty() ? "" : " · ") + std::string("표면노후 ") + m.surface.name + " " + std::string(1, m.surface.s.grade);
                            // The five membership degrees μ follow the item list, and the value
                            // column holds the resulting grade and score.
                            std::string mu = "μ ";
                            for (int i = 0; i < 5; ++i) mu += (i ? ", " : "") + fmt(m.concRes.mu[i], 2);
                            b.push_back({false, head + " 콘크리트", items + " → " + mu, upper(m.concRes.grade) + " " + fmt(m.concRes.score, 2)});
                        }
                        if (m.connCorr.ok) b.push_back({false, head + " 접합재 부식", choquetLine(m.connCorr), fmt(m.connCorr.score, 2)});
                        if (m.steelRes.ok) b.push_back({false, head + " 강재", choquetLine(m.steelRes), fmt(m.steelRes.score, 2)});
                        if (m.stateRes.ok) b.push_back({false, head + " 상태", choquetLine(m.stateRes), fmt(m.stateRes.score, 2)});
                        if (m.totalRes.ok) b.push_back({false, head + " 종합", choquetLine(m.totalRes), fmt(m.totalRes.score, 2)});
                    }
                    // After the members come the connection safety lines, then the storey-level
                    // combinations in a fixed order: connections, members, safety, state, total.
                    for (const ConnOut& cn : f.conns) b.push_back({false, cn.name + " 내력", safetyLines(cn.safety), fmt(cn.safety.score, 2)});
                    if (f.capConns.ok) b.push_back({false, "접합부 내력", choquetLine(f.capConns), fmt(f.capConns.score, 2)});
                    if (f.capMembers.ok) b.push_back({false, "층 안전성 (부재)", choquetLine(f.capMembers), fmt(f.capMembers.score, 2)});
                    if (f.capRes.ok) b.push_back({false, "층 안전성", choquetLine(f.capRes), fmt(f.capRes.score, 2)});
                    if (f.stateRes.ok) b.push_back({false, "층 상태", choquetLine(f.stateRes), fmt(f.stateRes.score, 2)});
                    if (f.totalRes.ok) b.push_back({false, "층 종합", choquetLine(f.totalRes), fmt(f.totalRes.score, 2)});
                    parts.appendix.push_back(std::move(b));
                }
                // The building block closes the appendix. Its value column shows score and grade
                // together through scoreGradeText.
                kit::AppendixBlock bld{{true, "건물", "", ""}};
                if (r.capRes.ok) bld.push_back({false, "안전성평가", choquetLine(r.capRes), scoreGradeText(r.cap)});
                if (r.stateRes.ok) bld.push_back({false, "상태평가", choquetLine(r.stateRes), scoreGradeText(r.state)});
                // Displacement lists the tilt and settlement grades, each "-" when missing, and
                // uses the larger of the two as its score.
                if (r.disp.score)
                    bld.push_back({false, "변위 · 변형",
                                   std::string("기울기 ") + (r.disp.tilt ? upper(*r.disp.tilt) : "-") + " · 부동침하 " +
                                       (r.disp.settle ? upper(*r.disp.settle) : "-") + " 중 큰 값",
                                   scoreGradeText(r.disp.score)});
                if (r.totalRes.ok) bld.push_back({false, "종합평가", choquetLine(r.totalRes), scoreGradeText(r.total)});
                parts.appendix.push_back(std::move(bld));
                return parts;
            }};
}

}  // namespace kesto::rate
