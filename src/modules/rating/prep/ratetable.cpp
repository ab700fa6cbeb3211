/*
 * Lays out a RateResult as rows of text cells, each with a bold flag, and renders them as an HTML
 * table or as tab-separated text. resultTable writes a header, then for each storey one row per
 * part (safety, state and total for a diagnosis, state alone for an inspection), then a final
 * summary row. Member scores print with two decimals, and totals add the upper-case grade letter.
 */
#include "modules/rating/prep/ratetable.h"

#include <cctype>

#include "base/numfmt.h"
#include "core/report/model/symbols.h"

namespace kesto::rate {

// Any form other than wall or flat is labelled 라멘.
std::string formName(const std::string& form) {
    return form == "wall" ? "벽식" : form == "flat" ? "무량판" : "라멘";
}

// Only S and MAS get names; other materials print as their code.
std::string matName(const std::string& mat) {
    return mat == "S" ? "철골조" : mat == "MAS" ? "조적조" : mat;
}

std::string storeyLabel(const FloorOut& f) {
    std::string s = f.name.empty() ? "(이름 없음)" : f.name;
    // The range appears when either end is set, so a missing end leaves a bare "층". Example: from
    // "1", to "3" → " (1층 ~ 3층)".
    if (!f.from.empty() || !f.to.empty()) s += " (" + f.from + "층 ~ " + f.to + "층)";
    return s + " " + formName(f.form) + "(" + matName(f.mat) + ")";
}

std::string scoreText(const std::optional<double>& v) { return v ? fmt(*v, 2) : "-"; }

std::string scoreGradeText(const std::optional<double>& v) {
    if (!v) return "-";
    // Example: 7.0 → "7.00 (D)", since gradeOf puts 6 … 8 at d.
    return fmt(*v, 2) + " (" + std::string(1, static_cast<char>(std::toupper(gradeOf(*v)))) + ")";
}

namespace {

// Bold from 6 upward, which is grades d and e.
bool badGrade(const std::optional<double>& v) { return v && *v >= 6; }

}  // namespace

std::vector<TableRow> resultTable(const RateResult& r) {
    std::vector<TableRow> t;
    TableRow head = {{"층", false}, {"기울기 및 침하", false}, {r.diagnosis ? "안전성 / 상태" : "상태", false}};
    for (const auto& m : memberKinds()) head.push_back({m.name, false});
    head.push_back({"종합", false});
    t.push_back(head);
    // With no storeys, the placeholder replaces every storey row and the final row is omitted.
    if (r.floors.empty()) {
        t.push_back({{"표본층에 조사 결과를 넣으면 층·부재 점수가 여기 섭니다", false}});
        return t;
    }
    std::string disp = "-";
    // Displacement prints only when it has a score, and only on each storey's first row.
    if (r.disp.score) {
        auto g = [](const std::optional<char>& c) { return c ? std::string(1, static_cast<char>(std::toupper(*c))) : std::string("-"); };
        disp = "기울기 " + g(r.disp.tilt) + " · 침하 " + g(r.disp.settle);
    }
    for (const FloorOut& f : r.floors) {
        std::vector<std::string> parts = r.diagnosis ? std::vector<std::string>{"안전성", "상태", "종합"} : std::vector<std::string>{"상태"};
        for (size_t i = 0; i < parts.size(); ++i) {
            TableRow row = {{i == 0 ? storeyLabel(f) : "", false}, {i == 0 ? disp : "", badGrade(r.disp.score) && i == 0}, {parts[i], false}};
            for (const auto& mk : memberKinds()) {
                std::optional<double> v;
                bool found = false;
                // If several members share a key, the last one wins. A member kind with no result
                // prints "-".
                for (const MemberOut& m : f.members)
                    if (m.key == mk.key) {
                        found = true;
                        v = parts[i] == "안전성" ? m.cap : parts[i] == "상태" ? m.state : m.total;
                    }
                // The joint column's safety cell falls back to the storey's connection capacity.
                if (!found && std::string(mk.key) == "joint" && parts[i] == "안전성") v = f.connCap;
                row.push_back({scoreText(v), badGrade(v)});
            }
            const std::optional<double> tot = parts[i] == "안전성" ? f.cap : parts[i] == "상태" ? f.state : f.total;
            row.push_back({scoreGradeText(tot), true});
            t.push_back(row);
        }
    }
    std::string fin;
    if (r.diagnosis) fin += "안전성평가: " + scoreGradeText(r.cap) + "  ";
    fin += "상태평가: " + scoreGradeText(r.state) + "  종합평가: " + scoreGradeText(r.total);
    t.push_back({{"최종결과", true}, {fin, true}});
    return t;
}

std::string tableHtml(const std::vector<TableRow>& rows) {
    std::string h = "<table border=\"1\" style=\"border-collapse:collapse;font-size:10pt\">";
    const size_t width = rows.empty() ? 0 : rows[0].size();
    for (size_t i = 0; i < rows.size(); ++i) {
        h += "<tr>";
        for (size_t c = 0; c < rows[i].size(); ++c) {
            const auto& cell = rows[i][c];
            std::string style = "text-align:center";
            if (i == 0) style += ";background:#e6e6e6";
            if (cell.bold || i == 0) style += ";font-weight:bold";
            // A short row's last cell runs to the right edge.
            const bool last = c + 1 == rows[i].size() && rows[i].size() < width;
            const std::string span = last ? " colspan=\"" + std::to_string(width - c) + "\"" : "";
            const char* tag = i == 0 ? "th" : "td";
            h += std::string("<") + tag + span + " style=\"" + style + "\">" + report::escapeHtml(cell.text) + "</" + tag + ">";
        }
        h += "</tr>";
    }
    return h + "</table>";
}

// Tabs and line breaks inside cells become spaces, so each row stays on one line with fixed
// columns.
std::string tableTsv(const std::vector<TableRow>& rows) {
    std::string out;
    for (const auto& r : rows) {
        for (size_t c = 0; c < r.size(); ++c) {
            std::string cell = r[c].text;
            for (char& ch : cell)
                if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
            out += (c ? "\t" : "") + cell;
        }
        out += "\n";
    }
    return out;
}

}  // namespace kesto::rate
