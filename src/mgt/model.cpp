/*
 * Turns an MGT model into the program's JSON database. readModel reads the bytes as a Document
 * limited to the blocks it handles, then a Reader fills one db table per block. unit() runs first,
 * because the handlers that scale block values through scaleOf read the units it sets. Tables are
 * keyed by id text, or by a running number where a block has no ids; a record that cannot be read
 * is skipped, and for several blocks it leaves a note carrying its line. sectionRow and
 * dimsFromName find a section's shape and sizes, falling back on the numbers in its name.
 * readModelPath loads a file from disk, either as a saved JSON model or as MGT text.
 */
#include "mgt/model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>

#include "base/jsonlimits.h"
#include "mgt/idlist.h"
#include "mgt/lexical.h"

namespace kesto::mgt {

namespace {

const std::set<std::string>& lineTypes() {
    // Element types read with two node fields and an angle; every other type is read with four
    // node fields.
    static const std::set<std::string> s{"BEAM", "TRUSS", "TENSTR", "COMPTR", "CABLE"};
    return s;
}

const std::set<std::string>& shapes() {
    // Shape codes that sectionRow looks for among a row's text fields; the first match fixes the
    // shape.
    static const std::set<std::string> s{"SB", "SR", "H", "I", "T", "B", "P", "C", "L", "2L", "2C", "CH", "SW", "OCT", "PIP"};
    return s;
}

const std::set<std::string>& offsetCodes() {
    // Codes that may stand in field 4 of a *SECTION row; when one is there, the shape search
    // starts a field later and the code is stored as OFFSET.
    static const std::set<std::string> s{"CC", "CT", "CB", "LC", "LT", "LB", "RC", "RT", "RB"};
    return s;
}

// Sizes the shape needs before the designation's numbers are used instead.
size_t sizesNeeded(const std::string& shape) {
    // When a row yields fewer sizes than this, sectionRow turns to the name: four for H and I, two
    // for SB, one for every other shape.
    if (shape == "H" || shape == "I") return 4;
    if (shape == "SB") return 2;
    if (shape == "SR") return 1;
    return 1;
}

// Field i (1-based) or "".
const std::string& field(const std::vector<std::string>& f, size_t i) {
    // The result is returned by reference, so the empty fallback is a function-level static that
    // outlives every call.
    static const std::string none;
    return i >= 1 && i <= f.size() ? f[i - 1] : none;
}

std::string key(long id) { return std::to_string(id); }

// Factors that bring a block written under another *UNIT into the file's first units.
struct Scale {
    double len = 1, force = 1;
};

Scale scaleOf(const Block& b, const Units& file, bool fileKnown) {
    Scale s;
    // If either side lacks known units, both factors stay at 1, and each factor is set only when
    // both sides carry it.
    if (!fileKnown || !b.unitsKnown) return s;
    // Example: a block in MM under a file in M gives len = 0.001 / 1 = 0.001, so a coordinate of
    // 5000 becomes 5.
    if (b.units.lengthToM && file.lengthToM) s.len = *b.units.lengthToM / *file.lengthToM;
    if (b.units.forceToKN && file.forceToKN) s.force = *b.units.forceToKN / *file.forceToKN;
    return s;
}

Json numberJson(double v) {
    // Whole numbers stay integers, as the analysis program sends ids and counts.
    if (v == std::floor(v) && std::fabs(v) < 9e15) return Json(static_cast<long long>(v));
    return Json(v);
}

bool yes(const std::string& s) { return upper(trimView(s)) == "YES"; }

class Reader {
public:
    Reader(ModelFile& out, const Document& doc) : m_out(out), m_doc(doc) {}

    void note(int line, const std::string& m) { m_out.notes.push_back({line, m}); }

    void unit() {
        Units u = m_doc.units;
        bool known = m_doc.unitsKnown;
        const Block* b = m_doc.block("*UNIT");
        // "*UNIT, KN, M" carries the units on its header.
        if (b && b->args.size() >= 2 && (!known || b->records.empty())) {
            u = unitsFromFields(b->args[0], b->args[1]);
            known = true;
        }
        m_units = u;
        // Units count as known only when both factors resolved; m_known then decides whether any
        // Scale differs from 1.
        m_known = known && u.lengthToM && u.forceToKN;
        m_out.units = u;
        m_out.unitsKnown = m_known;
        // With no units at all, no UNIT table is written; units with an unrecognised name are
        // still written, flagged as unknown.
        if (!known) return;
        Json rec{{"FORCE", u.force}, {"DIST", u.length}};
        if (b && !b->records.empty()) {
            const auto& f = b->records.front().fields;
            // HEAT and TEMPER come from the third and fourth fields of the first *UNIT data line.
            if (f.size() >= 3) rec["HEAT"] = upper(f[2]);
            if (f.size() >= 4) rec["TEMPER"] = upper(f[3]);
        }
        m_out.db["UNIT"] = Json{{"1", rec}};
    }

    void nodes() {
        // Tables are rebuilt from empty on each read; a repeated id keeps its later line, because
        // the assignment overwrites.
        Json& out = m_out.db["NODE"] = Json::object();
        for (const Block* b : m_doc.all("*NODE")) {
            const Scale s = scaleOf(*b, m_units, m_known);
            for (const Record& r : b->records) {
                const auto id = r.fields.empty() ? std::nullopt : integerId(r.fields[0]);
                // Fields are id, X, Y and Z, and each coordinate is multiplied by this block's
                // length factor.
                const auto x = number(field(r.fields, 2)), y = number(field(r.fields, 3)), z = number(field(r.fields, 4));
                if (!id || !x || !y || !z) {
                    note(r.line, "*NODE 줄을 읽지 못했습니다");
                    continue;
                }
                out[key(*id)] = Json{{"X", *x * s.len}, {"Y", *y * s.len}, {"Z", *z * s.len}};
            }
        }
    }

    void elements() {
        Json& out = m_out.db["ELEM"] = Json::object();
        for (const Block* b : m_doc.all("*ELEMENT"))
            for (const Record& r : b->records) {
                const auto id = r.fields.empty() ? std::nullopt : integerId(r.fields[0]);
                if (!id || r.fields.size() < 6) {
                    note(r.line, "*ELEMENT 줄을 읽지 못했습니다");
                    continue;
                }
                const std::string type = upper(trimView(field(r.fields, 2)));
                const bool line = lineTypes().count(type) > 0;
                // Node fields start at field 5. Values that are not positive are dropped, so "12,
                // BEAM, 1, 2, 2, 3, 0, 0" gives nodes [2, 3] before padding.
                const size_t count = line ? 2 : 4;
                Json ns = Json::array();
                for (size_t i = 0; i < count; ++i) {
                    const auto v = number(field(r.fields, 5 + i));
                    if (v && *v > 0) ns.push_back(static_cast<long long>(std::llround(*v)));
                }
                if (ns.size() < 2) {
                    note(r.line, "*ELEMENT " + key(*id) + ": 절점을 읽지 못했습니다");
                    continue;
                }
                while (ns.size() < 8) ns.push_back(0);
                Json e{{"TYPE", type},
                       {"MATL", numberJson(number(field(r.fields, 3)).value_or(0))},
                       {"SECT", numberJson(number(field(r.fields, 4)).value_or(0))},
                       {"NODE", ns}};
                // For a line element, field 7 follows its two node fields and holds the angle; the
                // example line gives ANGLE 0.
                if (line) e["ANGLE"] = numberJson(number(field(r.fields, 7)).value_or(0));
                if (type == "WALL")
                    if (auto w = integerId(field(r.fields, 10))) e["WALL"] = *w;
                out[key(*id)] = std::move(e);
            }
    }

    void sections() {
        Json& out = m_out.db["SECT"] = Json::object();
        int unread = 0;
        for (const Block* b : m_doc.all("*SECTION")) {
            const Scale s = scaleOf(*b, m_units, m_known);
            // Millimetres per file length unit, taken as 1000 (metres) when units are unknown;
            // sizes taken from names are divided by it, so with a file in M, 400 in a name becomes
            // 0.4.
            const double mmPerUnit = m_known ? 1000.0 * *m_units.lengthToM : 1000.0;
            for (const Record& r : b->records) {
                const auto id = r.fields.empty() ? std::nullopt : integerId(r.fields[0]);
                if (!id || r.fields.size() < 3) continue;  // continuation lines of long sections
                const SectionRow row = sectionRow(r.fields, mmPerUnit);
                Json sizes = Json::array();
                for (double v : row.sizes) sizes.push_back(v * s.len);
                Json before{{"SHAPE", row.shape}, {"DATATYPE", row.kind}, {"SECT_I", {{"vSIZE", sizes}}}};
                if (!row.designation.empty()) before["SECT_I"]["SECT_NAME"] = row.designation;
                if (offsetCodes().count(upper(trimView(field(r.fields, 4)))))
                    before["OFFSET"] = upper(trimView(field(r.fields, 4)));
                out[key(*id)] = Json{{"SECTTYPE", upper(trimView(field(r.fields, 2)))}, {"SECT_NAME", row.name}, {"SECT_BEFORE", before}};
                if (!row.ok) ++unread;
            }
        }
        if (unread) note(0, "형상을 읽지 못한 단면 " + std::to_string(unread) + "종 (폭은 이름에서 찾습니다)");
    }

    void thicknesses() {
        Json& out = m_out.db["THIK"] = Json::object();
        for (const Block* b : m_doc.all("*THICKNESS")) {
            const Scale s = scaleOf(*b, m_units, m_known);
            for (const Record& r : b->records) {
                const auto id = r.fields.empty() ? std::nullopt : integerId(r.fields[0]);
                if (!id || r.fields.size() < 4) {
                    note(r.line, "*THICKNESS 줄을 읽지 못했습니다");
                    continue;
                }
                std::optional<double> t;
                // The thickness is the first positive number from field 4 on; zero or text fields
                // before it are passed over.
                for (size_t i = 4; i <= r.fields.size() && !t; ++i)
                    if (auto v = number(r.fields[i - 1]); v && *v > 0) t = *v;
                if (!t) {
                    note(r.line, "*THICKNESS " + key(*id) + ": 두께를 읽지 못했습니다");
                    continue;
                }
                const std::string third = trim(field(r.fields, 3));
                const std::string u3 = upper(third);
                // A third field of YES, NO or nothing is no name, so the id stands in as the name.
                const std::string name = (u3 == "YES" || u3 == "NO" || third.empty()) ? key(*id) : third;
                out[key(*id)] = Json{{"NAME", name}, {"TYPE", upper(trimView(field(r.fields, 2)))}, {"T_IN", *t * s.len}};
            }
        }
    }

    void materials() {
        Json& out = m_out.db["MATL"] = Json::object();
        for (const Block* b : m_doc.all("*MATERIAL"))
            for (const Record& r : b->records) {
                const auto id = r.fields.empty() ? std::nullopt : integerId(r.fields[0]);
                if (!id || r.fields.size() < 3) continue;  // further lines of a material
                out[key(*id)] = Json{{"TYPE", upper(trimView(r.fields[1]))}, {"NAME", trim(r.fields[2])}};
            }
    }

    void stories() {
        Json& out = m_out.db["STOR"] = Json::object();
        // Stories are numbered 1, 2 and so on in file order across all *STORY blocks, since the
        // lines carry names, not ids.
        int n = 0;
        for (const Block* b : m_doc.all("*STORY")) {
            const Scale s = scaleOf(*b, m_units, m_known);
            for (const Record& r : b->records) {
                if (r.fields.size() < 2) continue;
                const std::string name = stripNamePrefix(r.fields[0]);
                // An empty or numeric name is refused, so a line that starts with a level is not
                // taken for a story.
                if (name.empty() || isNumber(name)) {
                    note(r.line, "*STORY 줄에 층 이름이 없습니다");
                    continue;
                }
                std::optional<double> level;
                // The level is the first numeric field after the name.
                for (size_t i = 1; i < r.fields.size() && !level; ++i) level = number(r.fields[i]);
                if (!level) {
                    note(r.line, "*STORY " + name + ": 층 레벨을 읽지 못했습니다");
                    continue;
                }
                out[key(++n)] = Json{{"STORY_NAME", name}, {"STORY_LEVEL", *level * s.len}};
            }
        }
    }

    void loadCases() {
        Json& out = m_out.db["STLD"] = Json::object();
        int n = 0;
        for (const Block* b : m_doc.all("*STLDCASE"))
            for (const Record& r : b->records) {
                const std::string name = trim(field(r.fields, 1));
                // Nameless lines are skipped without a note and take no number; NO always equals
                // the line's key.
                if (name.empty()) continue;
                ++n;
                out[key(n)] = Json{{"NO", n}, {"NAME", name}, {"TYPE", upper(trimView(field(r.fields, 2)))}, {"DESC", trim(field(r.fields, 3))}};
            }
    }

    // Two-line records: NAME, DESC; then load case, value, sub-beam flag, repeated.
    void floorLoadTypes() {
        Json& out = m_out.db["FBLD"] = Json::object();
        int n = 0;
        Json* cur = nullptr;
        for (const Block* b : m_doc.all("*FLOADTYPE")) {
            const Scale s = scaleOf(*b, m_units, m_known);
            // Area loads scale by force over length squared: a block in N and MM under a file in
            // KN and M gives 0.001 / 0.000001 = 1000, so 0.005 becomes 5.
            const double perArea = s.force / (s.len * s.len);
            // Reset for each block, so load lines at the start of a later block never attach to
            // the previous block's last type.
            cur = nullptr;
            for (const Record& r : b->records) {
                const auto& f = r.fields;
                // A load line starts with a case name and a number; a type line is a name and a text.
                const bool items = f.size() >= 2 && !isNumber(f[0]) && isNumber(f[1]);
                if (!items) {
                    const std::string name = trim(field(f, 1));
                    if (name.empty()) {
                        note(r.line, "*FLOADTYPE 줄에 이름이 없습니다");
                        cur = nullptr;
                        continue;
                    }
                    out[key(++n)] = Json{{"NAME", name}, {"DESC", trim(field(f, 2))}, {"ITEM", Json::array()}};
                    cur = &out[key(n)];
                    continue;
                }
                if (!cur) {
                    note(r.line, "*FLOADTYPE 하중 줄 앞에 타입 이름이 없습니다");
                    continue;
                }
                // Case, value and, in most files, the sub-beam flag.
                for (size_t i = 0; i + 1 < f.size();) {
                    // Example: "DL, -5, YES, LL, -3" gives two items, with i going 0, 3, 5; the
                    // loop stops at the first empty case name or non-numeric value.
                    const std::string lc = trim(f[i]);
                    const auto v = number(f[i + 1]);
                    if (lc.empty() || !v) break;
                    Json it{{"LCNAME", lc}, {"FLOOR_LOAD", *v * perArea}};
                    const std::string flag = i + 2 < f.size() ? upper(trimView(f[i + 2])) : "";
                    if (flag == "YES" || flag == "NO") {
                        it["OPT_SUB_BEAM_WEIGHT"] = flag == "YES";
                        i += 3;
                    } else {
                        i += 2;
                    }
                    (*cur)["ITEM"].push_back(std::move(it));
                }
            }
        }
    }

    void floorLoads() {
        Json& out = m_out.db["FBLA"] = Json::object();
        int n = 0;
        for (const Block* b : m_doc.all("*FLOORLOAD"))
            for (const Record& r : b->records) {
                const auto& f = r.fields;
                const auto dist = number(field(f, 2));
                // Field 2, the distribution type, picks the layout; seven fields are the fewest
                // that either layout reads.
                if (f.size() <= 6 || !dist) {
                    note(r.line, "*FLOORLOAD 줄을 읽지 못했습니다");
                    continue;
                }
                const int d = static_cast<int>(std::llround(*dist));
                // Types 3 and 4 use the short layout, with direction, projection and description
                // in fields 3 to 5 and nodes from field 7. Every other type has its angle in field
                // 3, those three in fields 7 to 9 and nodes from field 13.
                const bool short_ = d == 3 || d == 4;
                const size_t from = short_ ? 7 : 13;
                Json ns = Json::array();
                for (size_t i = from; i <= f.size(); ++i) {
                    // Each node field is an id list of its own, so "1to4" names four nodes; a list
                    // over the cap gives no ids, and ignored tokens and ids that are not positive
                    // add nothing.
                    const IdList l = parseIdList(f[i - 1]);
                    for (long id : l.ids)
                        if (id > 0) ns.push_back(id);
                }
                if (ns.size() < 3) {
                    note(r.line, "*FLOORLOAD: 절점이 3개보다 적습니다");
                    continue;
                }
                Json a{{"FLOOR_LOAD_TYPE_NAME", trim(f[0])}, {"FLOOR_DIST_TYPE", d}};
                if (!short_) a["LOAD_ANGLE"] = numberJson(number(field(f, 3)).value_or(0));
                const std::string dir = upper(trimView(field(f, short_ ? 3 : 7)));
                // An empty direction becomes GZ.
                a["DIR"] = dir.empty() ? "GZ" : dir;
                a["OPT_PROJECTION"] = yes(field(f, short_ ? 4 : 8));
                a["DESC"] = trim(field(f, short_ ? 5 : 9));
                a["NODES"] = ns;
                out[key(++n)] = std::move(a);
            }
    }

private:
    ModelFile& m_out;
    const Document& m_doc;
    Units m_units;
    bool m_known = false;
};

}  // namespace

std::vector<double> dimsFromName(std::string_view name) {
    // Blanks are removed and letters upper-cased, so "H 300x150x6.5x9" is scanned as
    // "H300X150X6.5X9".
    std::string s;
    for (char c : upper(name))
        if (c != ' ' && c != '\t') s += c;
    // Leading shape letters, with an optional digit ("2L", "H-").
    size_t i = 0;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || s[i] == '-')) ++i;
    // A digit joins the prefix only when letters stand before it and a letter follows it; a name
    // that starts with a digit keeps that digit in its first number.
    if (i > 0 && i < s.size() && s[i] >= '0' && s[i] <= '9' && i + 1 < s.size() && (s[i + 1] >= 'A' && s[i + 1] <= 'Z')) {
        ++i;
        while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || s[i] == '-')) ++i;
    }
    std::vector<double> out;
    std::string part;
    auto take = [&]() -> bool {
        const auto v = number(part);
        part.clear();
        if (!v || !(*v > 0)) return false;
        out.push_back(*v);
        return true;
    };
    for (; i < s.size(); ++i) {
        const char c = s[i];
        // X, "*" and "/" separate sizes, so "H-400X200X8X13" gives {400, 200, 8, 13}.
        if (c == 'X' || c == '*' || c == '/') {
            // The first part that is not a positive number ends the list and keeps the sizes
            // before it: "H-400X200XA" gives {400, 200}.
            if (!take()) return out;
        } else {
            part += c;
        }
    }
    take();
    return out;
}

SectionRow sectionRow(const std::vector<std::string>& f, double mmPerUnit) {
    SectionRow r;
    r.name = trim(field(f, 3));
    // Example: for "1, DBUSER, G1, CC, H, 2, 0, 400, 200, 8, 13, 0", field 4 holds the offset code
    // CC, so the search starts at field 5 and finds shape H.
    size_t i = offsetCodes().count(upper(trimView(field(f, 4)))) ? 5 : 4;
    for (; i <= f.size(); ++i) {
        const std::string v = upper(trimView(f[i - 1]));
        // Empty and numeric fields are passed over, and so is any text field that is no shape
        // code.
        if (v.empty() || isNumber(v)) continue;
        if (shapes().count(v)) {
            r.shape = v;
            r.ok = true;
            break;
        }
    }
    // Without a shape, the row has no sizes and ok stays false.
    if (!r.ok) return r;
    size_t at = i + 1;
    const std::string k = trim(field(f, at));
    // A "1" or "2" right after the shape sets the kind and is consumed; in the example, "2" moves
    // the start to field 7.
    if (k == "1" || k == "2") {
        r.kind = k == "1" ? 1 : 2;
        ++at;
    }
    // Kind 1 takes a designation: the first non-numeric field that holds a digit.
    if (r.kind == 1) {
        for (size_t j = at; j <= f.size(); ++j) {
            const std::string& v = f[j - 1];
            if (isNumber(v)) continue;
            const bool digit = v.find_first_of("0123456789") != std::string::npos;
            if (digit) {
                r.designation = trim(v);
                break;
            }
        }
    } else {
        size_t j = at;
        // Leading zeros and leading text are skipped; the run stops at the first empty or text field.
        while (j <= f.size() && (!isNumber(f[j - 1]) || number(f[j - 1]).value_or(0) == 0)) {
            if (trimView(f[j - 1]).empty()) break;
            ++j;
        }
        // In the example, field 7 ("0") is skipped and 400, 200, 8, 13 and 0 are read; the
        // trailing 0 is then dropped, and four sizes meet what H needs, so the name is not used.
        for (; j <= f.size(); ++j) {
            const auto v = number(f[j - 1]);
            if (!v) break;
            r.sizes.push_back(*v);
        }
        while (!r.sizes.empty() && r.sizes.back() == 0) r.sizes.pop_back();
    }
    // With too few sizes, the designation, or else the name, is parsed; only two or more
    // dimensions replace the sizes, converted from millimetres by mmPerUnit.
    if (r.sizes.size() < sizesNeeded(r.shape)) {
        std::vector<double> d = dimsFromName(r.designation.empty() ? r.name : r.designation);
        if (d.size() >= 2) {
            r.sizes.clear();
            for (double v : d) r.sizes.push_back(v / mmPerUnit);
        }
    }
    return r;
}

ModelFile readModel(std::string_view bytes) {
    ModelFile out;
    ReadOptions opt;
    // The blocks listed are those the Reader handlers below consume.
    opt.blocks = {"*NODE", "*ELEMENT", "*SECTION", "*THICKNESS", "*MATERIAL", "*STORY", "*STLDCASE", "*FLOADTYPE", "*FLOORLOAD"};
    const Document doc = read(bytes, opt);
    out.notes = doc.notes;
    out.mgtx = doc.mgtx;
    // A refused document stops with its first note, or with the no-model stop when it has no
    // notes.
    if (doc.refused) {
        out.stop = doc.notes.empty() ? std::string(kStopNoModel) : doc.notes.front().message;
        return out;
    }
    Reader r(out, doc);
    // unit() must run first, because the scaling handlers after it read m_units and m_known.
    r.unit();
    r.nodes();
    r.elements();
    r.sections();
    r.thicknesses();
    r.materials();
    r.stories();
    r.loadCases();
    r.floorLoadTypes();
    r.floorLoads();
    for (const auto& [k, v] : out.db.items()) out.counts[k] = static_cast<int>(v.size());
    // Missing nodes or elements outrank missing units as the reason to stop.
    if (out.db["NODE"].empty() || out.db["ELEM"].empty()) out.stop = kStopNoModel;
    else if (!out.unitsKnown) out.stop = kStopNoUnit;
    return out;
}

Json ModelFile::toJson() const {
    Json c = Json::object();
    for (const auto& [k, v] : counts) c[k] = v;
    return Json{{"db", db},         {"select", select}, {"units", {{"force", units.force}, {"length", units.length}}},
                {"unitsKnown", unitsKnown}, {"mgtx", mgtx}, {"counts", c},
                {"notes", notesJson(notes)}, {"stop", stop}};
}

SavedModel readModelPath(const std::string& utf8Path) {
    SavedModel m;
    // The path is built from char8_t so its text is taken as UTF-8, whatever the platform's narrow
    // encoding is.
    const std::filesystem::path p(std::u8string(reinterpret_cast<const char8_t*>(utf8Path.data()), utf8Path.size()));
    std::error_code ec;
    // Only a regular file: opening a pipe would wait for a writer.
    if (!std::filesystem::is_regular_file(p, ec)) {
        m.error = "모델 파일을 찾을 수 없습니다: " + utf8Path;
        return m;
    }
    const auto size = std::filesystem::file_size(p, ec);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (ec || size > kMaxReadBytes) {
        m.error = "모델 파일이 너무 큽니다: " + utf8Path;
        return m;
    }
    std::ifstream f(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    if (!f && !f.eof()) {
        m.error = "모델 파일을 읽지 못했습니다: " + utf8Path;
        return m;
    }
    const auto u8name = p.filename().u8string();
    m.source.assign(reinterpret_cast<const char*>(u8name.data()), u8name.size());
    std::string ext = p.extension().string();
    // The extension is compared without regard to case, so ".JSON" is read as JSON too.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".json") {
        Json j;
        try {
            // A parse error leaves j null, which the NODE check below then rejects.
            j = parseOutsideJson(bytes.str());
        } catch (const std::exception&) {
            j = Json();
        }
        // Both a saved file with a "db" member and a bare database object are accepted.
        const Json* db = j.is_object() && j.contains("db") ? &j["db"] : &j;
        if (!db->is_object() || !db->contains("NODE") || !(*db)["NODE"].is_object()) {
            m.error = "모델 파일이 아닙니다: 절점(NODE)이 없습니다";
            return m;
        }
        // Only object-valued tables are copied; the whole parsed document is then kept as saved.
        for (const auto& [k, v] : db->items())
            if (v.is_object()) m.db[k] = v;
        if (j.contains("select") && j["select"].is_object()) m.select = j["select"];
        m.saved = std::move(j);
        return m;
    }
    const ModelFile file = readModel(bytes.str());
    if (!file.ok()) {
        m.error = file.stop;
        return m;
    }
    m.db = file.db;
    m.select = file.select;
    return m;
}

}  // namespace kesto::mgt
