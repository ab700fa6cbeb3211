/*
 * Writes the analysis program's *SECTION text for section records. batch picks the exportable
 * records and numbers them. generate first checks the item list (not empty, numbers unique), then
 * writes an optional *UNIT block and the header, then a comment line and a data line from line()
 * for each item. Any failure stops generate, which returns that error and no text. All names and
 * sources pass through ascii first.
 */
#include "modules/section/engine/sectionmgt.h"

#include <set>

namespace kesto::section {

// T형강 and 부등변부등두께ㄱ형강 get a letter here, but genNameOf gives them no database name, so their
// records are never exportable.
std::string SectionMGT::shape(std::string_view f) {
    if (f == "H형강" || f == "I형강") return "H";
    if (f == "ㄷ형강") return "C";
    if (f == "등변ㄱ형강" || f == "부등변ㄱ형강" || f == "부등변부등두께ㄱ형강") return "L";
    if (f == "T형강") return "T";
    if (f == "각형강관") return "B";
    if (f == "원형강관") return "P";
    return {};
}

std::string SectionMGT::ascii(std::string_view in) {
    std::string s(in);
    // 6 is the UTF-8 byte length of the two syllables. The search restarts at p, which is safe
    // because the replacement does not contain the word.
    for (std::size_t p = s.find("부표"); p != std::string::npos; p = s.find("부표", p)) s.replace(p, 6, "Table ");
    std::string out;
    bool blank = false;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        if (u >= 0x7f) continue;
        // Commas and blank runs become one space, since fields in a line are comma-separated.
        // Leading blanks are dropped, and trailing ones never get written. For example, "KS D
        // 3502, 부표 1" becomes "KS D 3502 Table 1".
        if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

MgtText SectionMGT::line(const Record& rec, int iSEC) {
    MgtText r;
    if (iSEC <= 0) {
        r.error = "iSEC 번호가 필요합니다. 호출부가 부여합니다";
        return r;
    }
    const std::string sh = shape(rec.type);
    if (sh.empty()) {
        r.error = "MGT 단면 형상을 알 수 없습니다: " + rec.type;
        return r;
    }
    if (!rec.mgt || !rec.genName) {
        r.error = "Gen KS21 DB 에 대응 규격이 없습니다: " + rec.name;
        return r;
    }
    const std::string name = ascii(*rec.genName);
    // The database name fills both SNAME and NAME. For example, iSEC 1 with "H 400x200x8/13" gives
    // "1, DBUSER, H 400x200x8/13, CC, …, H, 1, KS21, H 400x200x8/13".
    r.text = std::to_string(iSEC) + ", DBUSER, " + name + ", CC, 0, 0, 0, 0, 0, 0, YES, NO, " + sh + ", 1, KS21, " + name;
    if (sh == "L") r.text += ", NO";
    if (sh == "B") r.text += ", NO, 0, NO, 0, 0";
    r.ok = true;
    return r;
}

MgtText SectionMGT::generate(const std::vector<MgtItem>& items, const MgtOptions& opt) {
    MgtText r;
    if (items.empty()) {
        r.error = "내보낼 단면이 없습니다";
        return r;
    }
    // Duplicate numbers are caught before anything is written.
    std::set<int> seen;
    for (const auto& it : items)
        if (!seen.insert(it.iSEC).second) {
            r.error = "iSEC 번호가 겹칩니다: " + std::to_string(it.iSEC);
            return r;
        }
    std::string out;
    if (opt.unit) out += "*UNIT    ; Unit System\n; FORCE, LENGTH, HEAT, TEMPER\n   KN   , M, KCAL, C\n\n";
    out += "*SECTION    ; Section\n";
    out += "; iSEC, TYPE, SNAME, [OFFSET], bSD, bWE, SHAPE, 1, DB, NAME  ; 1st line - DB/USER\n";
    for (const auto& it : items) {
        if (!it.record) {
            r.error = "내보낼 단면이 없습니다";
            return r;
        }
        const MgtText l = line(*it.record, it.iSEC);
        if (!l.ok) {
            r.error = l.error;
            return r;
        }
        const std::string source = it.record->inKS ? ascii(it.record->std) : "Non-KS (mill standard)";
        // The box and tube names carry a symbol outside ASCII; the comment then names the database entry.
        std::string label = ascii(it.record->name);
        // If ascii changed the name, as it does for the box and tube symbols, the database name is
        // used instead; genName is set because line() succeeded.
        if (label != it.record->name) label = ascii(*it.record->genName);
        out += "; " + label + " : " + source + "\n";
        out += "   " + l.text + "\n";
    }
    r.text = std::move(out);
    r.ok = true;
    return r;
}

// Null entries are dropped and not listed. Numbers count only the accepted records, so start 1
// with gap 10 gives 1, 11, 21 even when records are skipped in between.
MgtBatch SectionMGT::batch(const std::vector<const Record*>& records, int start, int gap) {
    MgtBatch b;
    if (start < 1) start = 1;
    if (gap < 1) gap = 1;
    int i = 0;
    for (const Record* r : records) {
        if (!r) continue;
        if (!r->mgt || shape(r->type).empty()) {
            b.skipped.push_back(r->name);
            continue;
        }
        b.items.push_back({r, start + i * gap});
        ++i;
    }
    return b;
}

}  // namespace kesto::section
