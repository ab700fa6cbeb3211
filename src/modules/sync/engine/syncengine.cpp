/*
 * Reads a model export's sections and existing rebar, pairs Design+ members with those sections,
 * flags what changed, checks member rebar and writes the partial MGT text. parseMgt builds a
 * ModelReading, and link takes that reading, the MDPB reading and the user's name mapping to
 * produce pairs and left-out members. generate turns the pairs back into *SECTION, *REBAR-COLUMN
 * and *REBAR-BEAM text. fileBytes encodes that text as CP949 when generate included a Korean
 * section line, and outputName names the file. offer and naturalLess order the free sections
 * offered when a left-out member is mapped by hand.
 */
#include "modules/sync/engine/syncengine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/state/statedoc.h"
#include "mgt/charset.h"
#include "mgt/lexical.h"
#include "mgt/reader.h"
#include "mgt/writer.h"

namespace kesto::sync {

using designplus::barDiameter;
using designplus::validBarName;

namespace {

// Accepts only an optional sign followed by digits, so "12.0", " 12", "-" and "" all give nullopt;
// a value too large for stoll throws, and that also becomes nullopt.
std::optional<long long> integer(const std::string& s) {
    if (s.empty()) return std::nullopt;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    try {
        return std::stoll(s);
    } catch (...) {
        return std::nullopt;
    }
}
// Text that mgt::isNumber rejects reads as 0, so a missing or blank field counts as zero.
double number(const std::string& s) {
    if (!mgt::isNumber(s)) return 0;
    return std::strtod(s.c_str(), nullptr);
}
// Rounds to the nearest integer, so "2.6" gives 3; a non-finite value or a magnitude of 1e9 or
// more gives 0, which keeps the cast in range.
int intOf(const std::string& s) {
    const double v = number(s);
    return std::isfinite(v) && std::abs(v) < 1e9 ? static_cast<int>(std::lround(v)) : 0;
}
// Index is 1-based, matching the MGT column headings; out of range gives an empty string, which
// number() reads as 0.
std::string field(const std::vector<std::string>& f, size_t oneBased) {
    return oneBased >= 1 && oneBased <= f.size() ? f[oneBased - 1] : std::string();
}
// Builds count text such as "4/2" from "4" and "2", or just "4" when the second count is 0, so it
// can be compared with the top/bottom text of Design+ rows in link.
std::string countText(const std::string& a, const std::string& b) {
    return intOf(b) != 0 ? std::to_string(intOf(a)) + "/" + std::to_string(intOf(b)) : std::to_string(intOf(a));
}
// Converts millimetres to metre text, or "0" when metresFromMm gives no value.
std::string m(double mm) { return mgt::metresFromMm(mm).value_or("0"); }
// Three decimals, so 0.0593 becomes "0.059".
std::string fixed3(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

}  // namespace

// Only the five listed blocks are read, and a refused document returns ok false. ok turns true as
// soon as any *SECTION block exists, even one with no usable lines.
ModelReading parseMgt(std::string_view bytes) {
    ModelReading r;
    mgt::ReadOptions opt;
    opt.blocks = {"*SECTION", "*WALLMARK", "*REBAR-BEAM", "*REBAR-COLUMN", "*REBAR-WALL"};
    const mgt::Document doc = mgt::read(bytes, opt);
    if (doc.refused) return r;
    // The whole lines, for the section lines written back.
    const std::string text = mgt::decode(bytes).text;
    std::vector<std::string_view> lines;
    for (size_t a = 0; a <= text.size();) {
        size_t e = text.find('\n', a);
        if (e == std::string::npos) e = text.size();
        std::string_view l(text.data() + a, e - a);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        a = e + 1;
    }
    for (const mgt::Block* b : doc.all("*SECTION")) {
        r.ok = true;
        for (const mgt::Record& rec : b->records) {
            const auto& f = rec.fields;
            // Only DBUSER records with at least 17 fields and a plain integer id become sections.
            if (f.size() <= 16 || field(f, 2) != "DBUSER") continue;
            auto id = integer(field(f, 1));
            if (!id) continue;
            ModelSection s;
            s.id = static_cast<int>(*id);
            s.name = field(f, 3);
            s.fields = f;
            // Keeps the raw line with any ';' comment cut off; sectionLine later rewrites it.
            std::string_view l = rec.line >= 1 && static_cast<size_t>(rec.line) <= lines.size() ? lines[rec.line - 1] : "";
            if (size_t c = l.find(';'); c != std::string_view::npos) l = l.substr(0, c);
            s.line.assign(l);
            // D1 and D2 (fields 15 and 16) are in metres, and link compares them ×1000 with h and
            // b.
            s.D1 = number(field(f, 15));
            s.D2 = number(field(f, 16));
            // emplace keeps the first section of a given name and ignores later lines with the
            // same name.
            r.sections.emplace(s.name, std::move(s));
        }
    }
    for (const mgt::Block* b : doc.all("*WALLMARK"))
        for (const mgt::Record& rec : b->records)
            if (!rec.fields.empty()) r.wallMarks.push_back(rec.fields[0]);
    // Only the presence of a *REBAR-WALL block is recorded.
    r.wallRebar = !doc.all("*REBAR-WALL").empty();
    for (const mgt::Block* b : doc.all("*REBAR-BEAM")) {
        ModelBeamRebar* open = nullptr;
        for (const mgt::Record& rec : b->records) {
            const auto& f = rec.fields;
            if (f.size() < 13) continue;
            // A beam entry is a header record followed by up to three row records. A new header
            // starts when nothing is open, when three rows are already read, or when a record of
            // 14 or more fields has a non-integer third field (the stirrup name).
            const bool header = !open || open->rows.size() >= 3 || (f.size() >= 14 && !integer(field(f, 3)));
            if (header) {
                auto id = integer(field(f, 1));
                // A header with a non-integer id closes the open entry, so every following record
                // is tried as a header until one has a valid id.
                if (!id) {
                    open = nullptr;
                    continue;
                }
                // operator[] creates the entry, and the reset clears it, so a repeated id drops
                // the rows read earlier.
                open = &r.beamRebar[static_cast<int>(*id)];
                *open = {};
                open->stirrup = field(f, 3);
                continue;
            }
            BeamRow row;
            row.top = countText(field(f, 2), field(f, 3));
            row.top1 = intOf(field(f, 2));
            row.top2 = intOf(field(f, 3));
            row.topBar = field(f, 4);
            row.bottom = countText(field(f, 7), field(f, 8));
            row.bot1 = intOf(field(f, 7));
            row.bot2 = intOf(field(f, 8));
            row.botBar = field(f, 9);
            // Spacing in metres becomes whole millimetres: 0.15 gives 150.
            row.spacing = std::round(number(field(f, 11)) * 1000);
            row.legs = intOf(field(f, 12));
            // Each row carries the stirrup name taken from its header.
            row.stirrup = open->stirrup;
            open->rows.push_back(row);
        }
    }
    for (const mgt::Block* b : doc.all("*REBAR-COLUMN"))
        for (const mgt::Record& rec : b->records) {
            const auto& f = rec.fields;
            // At least 11 fields are needed; fields 12 and 13 may be absent, and then their leg
            // counts read as 0.
            if (f.size() <= 10) continue;
            auto id = integer(field(f, 1));
            if (!id) continue;
            ModelColRebar c;
            c.bar = field(f, 4);
            c.nq = intOf(field(f, 7));
            c.nr = intOf(field(f, 8));
            c.tie = field(f, 10);
            c.spacing = std::round(number(field(f, 11)) * 1000);
            c.legsH = intOf(field(f, 12));
            c.legsB = intOf(field(f, 13));
            r.colRebar[static_cast<int>(*id)] = c;
        }
    return r;
}

// A column changes on any of its three flags; a beam changes on any flag in any of its three rows.
bool Pair::changed() const {
    if (kind == Kind::col) return main || ties || legs;
    for (int k = 0; k < 3; ++k)
        if (top[k] || bottom[k] || stirrup[k]) return true;
    return false;
}

Linked link(const MdpbReading& d, const ModelReading& model, const std::map<std::string, std::string>& mapping) {
    Linked out;
    // taken lets each section pair with at most one member: the first to claim it wins (beams
    // before columns, each in file order), and later claimants are left out with the winner's
    // name.
    std::map<int, std::string> taken;  // section id → member that took it
    auto pairOne = [&](Kind kind, int index, const std::string& name, double b, double h) -> Pair* {
        auto mp = mapping.find(name);
        // A mapping whose value is empty counts as no mapping, so the member's own name is looked
        // up.
        const bool mapped = mp != mapping.end() && !mp->second.empty();
        const std::string target = mapped ? mp->second : name;
        auto it = model.sections.find(target);
        if (it == model.sections.end()) {
            out.left.push_back({kind, index, name, mapped ? "지정한 이름 없음" : "같은 이름 없음"});
            return nullptr;
        }
        const ModelSection& s = it->second;
        if (auto t = taken.find(s.id); t != taken.end()) {
            out.left.push_back({kind, index, name, "단면 중복 (" + t->second + ")"});
            return nullptr;
        }
        taken[s.id] = name;
        Pair p;
        p.kind = kind;
        p.index = index;
        p.name = name;
        // modelName is set only for mapped members, so generate can report the section's real
        // name.
        p.modelName = mapped ? target : std::string();
        p.iSec = s.id;
        p.D1 = s.D1;
        p.D2 = s.D2;
        // Each pair of values must agree within 1 mm, D1 against h and D2 against b: D1 0.6 and h
        // 600 gives a difference of 0.
        p.sameDims = std::abs(s.D1 * 1000 - h) < 1 && std::abs(s.D2 * 1000 - b) < 1;
        p.sectionLine = s.line;
        out.pairs.push_back(p);
        // This pointer into out.pairs is used before the next pairOne call, since a later
        // push_back may move the vector.
        return &out.pairs.back();
    };
    for (size_t i = 0; i < d.beams.size(); ++i) {
        const MdpbBeam& b = d.beams[i];
        Pair* p = pairOne(Kind::beam, static_cast<int>(i), b.name, b.b, b.h);
        if (!p) continue;
        auto ex = model.beamRebar.find(p->iSec);
        // Without existing rebar rows, hadRebar stays false and the change flags are left as
        // constructed.
        if (ex == model.beamRebar.end() || ex->second.rows.empty()) continue;
        p->hadRebar = true;
        const auto rows = designplus::seq(b);
        for (int k = 0; k < 3; ++k) {
            // When the model has fewer than three rows, each missing row counts as changed in top,
            // bottom and stirrup.
            if (static_cast<size_t>(k) >= ex->second.rows.size()) {
                p->top[k] = p->bottom[k] = p->stirrup[k] = true;
                continue;
            }
            const BeamRow& o = ex->second.rows[k];
            const BeamRow& n = rows[k];
            p->top[k] = !(o.top == n.top && o.topBar == n.topBar);
            p->bottom[k] = !(o.bottom == n.bottom && o.botBar == n.botBar);
            // The 1 mm tolerance absorbs the rounding of model spacing from metres.
            p->stirrup[k] = !(o.legs == n.legs && o.stirrup == n.stirrup && std::abs(o.spacing - n.spacing) <= 1);
        }
    }
    for (size_t i = 0; i < d.cols.size(); ++i) {
        const MdpbColumn& c = d.cols[i];
        Pair* p = pairOne(Kind::col, static_cast<int>(i), c.name, c.b, c.h);
        if (!p) continue;
        auto ex = model.colRebar.find(p->iSec);
        if (ex == model.colRebar.end()) continue;
        p->hadRebar = true;
        const ModelColRebar& o = ex->second;
        p->main = !(o.nq == c.nq && o.nr == c.nr && o.bar == c.bar);
        // Only the end tie and end spacing are compared; the middle tie is not.
        p->ties = !(o.tie == c.endTie && std::abs(o.spacing - c.endSpacing) <= 1);
        p->legs = !(o.legsH == c.legsH && o.legsB == c.legsB);
    }
    return out;
}

double cover(double coverMm, std::string_view mainBar, std::string_view stirrupBar) {
    // A cover outside (0, 200] mm falls back to 40. The result is the depth to the main bar's
    // centre: 40 + 9.53 + 19.1/2 = 59.08, rounded to 59 mm, giving 0.059 m.
    const double c = (coverMm > 0 && coverMm <= 200) ? coverMm : 40;
    return std::round(c + barDiameter(stirrupBar, 9.53) + barDiameter(mainBar, 19.1) / 2) / 1000;
}

std::vector<std::string> checkBeam(const MdpbBeam& b) {
    std::set<std::string> seen;
    std::vector<std::string> out;
    auto add = [&](const char* r) {
        // Each reason is added once, in the order it is first found.
        if (seen.insert(r).second) out.push_back(r);
    };
    for (const BeamRow& r : designplus::seq(b)) {
        // The count range is checked only when both bar names are valid, because of the else.
        if (!validBarName(r.topBar) || !validBarName(r.botBar)) add("철근 규격");
        else if (r.top1 < 2 || r.top1 > 24 || r.bot1 < 2 || r.bot1 > 24) add("철근 본수");
        if (!validBarName(r.stirrup) || r.legs < 2 || r.legs > 8 || r.spacing < 50 || r.spacing > 600) add("스터럽");
    }
    return out;
}

std::vector<std::string> checkColumn(const MdpbColumn& c) {
    std::vector<std::string> out;
    if (!validBarName(c.bar)) out.push_back("주근 규격");
    if (!validBarName(c.endTie) || c.endSpacing < 50 || c.endSpacing > 600) out.push_back("띠철근");
    return out;
}

namespace {

// The model's own section line with D1 and D2 replaced: fields split at the comma, each replaced by a
// blank and the value in metres, trailing blanks removed.
std::string sectionLine(const std::string& line, double h, double b) {
    // Splits at every comma and keeps empty pieces, so the field positions stay aligned.
    std::vector<std::string> parts;
    for (size_t a = 0;;) {
        size_t c = line.find(',', a);
        parts.push_back(line.substr(a, c == std::string::npos ? std::string::npos : c - a));
        if (c == std::string::npos) break;
        a = c + 1;
    }
    // A line with fewer than 16 fields gives an empty string, which generate skips.
    if (parts.size() < 16) return {};
    // Indexes 14 and 15 are fields 15 and 16: h goes to D1 and b to D2, the same pairing that
    // sameDims uses.
    parts[14] = " " + m(h);
    parts[15] = " " + m(b);
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out;
}

std::string right5(int id) {
    std::string s = std::to_string(id);
    // Right-aligns to width 5: id 4 gives "    4", and ids of five or more digits stay as they
    // are.
    return s.size() < 5 ? std::string(5 - s.size(), ' ') + s : s;
}

}  // namespace

Generated generate(const MdpbReading& d, const std::vector<Pair>& pairs, bool mgtx) {
    Generated g;
    mgt::Writer head;
    head.comment("Design+ rebar to Gen - partial MGT (overwrites the existing model)");
    head.blank();
    if (mgtx) head.solverTypeBlock();
    head.unitBlock();
    std::string text = head.text();
    // With no pairs the text is only the comment, the solver-type block for mgtx, and the unit
    // block, with no *ENDDATA.
    if (pairs.empty()) {
        g.text = std::move(text);
        return g;
    }

    // Sections whose dimensions changed, columns first. The model's own line keeps its name as it is:
    // a Korean name makes the file CP949, like the program's own files.
    std::vector<std::string> sec;
    // Columns come first and then beams; only pairs whose dimensions changed get a section line.
    for (Kind kind : {Kind::col, Kind::beam})
        for (const Pair& p : pairs) {
            if (p.kind != kind || p.sameDims) continue;
            const double b = kind == Kind::col ? d.cols[p.index].b : d.beams[p.index].b;
            const double h = kind == Kind::col ? d.cols[p.index].h : d.beams[p.index].h;
            std::string l = sectionLine(p.sectionLine, h, b);
            if (l.empty()) continue;
            const std::string& name = p.modelName.empty() ? p.name : p.modelName;
            // A non-ASCII line must encode to CP949. If it can't, the member goes to leftOutNames
            // and its line is dropped; otherwise cp949 makes fileBytes encode the whole text.
            if (!mgt::isPureAscii(l)) {
                if (!mgt::encodeCp949(l)) {
                    g.leftOutNames.push_back(name);
                    continue;
                }
                g.koreanNames.push_back(name);
                g.cp949 = true;
            }
            sec.push_back(std::move(l));
        }
    if (!sec.empty()) {
        mgt::Writer w;
        w.header("*SECTION", "Section", {"iSEC, TYPE, SNAME, [OFFSET], bSD, bWE, SHAPE, BLT, D1, ..., D8, iCEL"});
        text += w.text();
        for (const std::string& l : sec) text += l + "\n";
        text += "\n";
    }
    mgt::Writer w;
    bool anyCol = false, anyBeam = false;
    // A block is written only for a kind that has at least one pair.
    for (const Pair& p : pairs) (p.kind == Kind::col ? anyCol : anyBeam) = true;
    if (anyCol) {
        w.header("*REBAR-COLUMN", "Modify Column Rebar Data",
                 {"iSEC, iSUBSEC, HOOP, RBNAME, bUseCornerRB, CornerRBNAME, iNQRB, iNROW, DO, SRBNAME, SPACE, iSRBN1, "
                  "iSRBN2, iBHJRN, SRBNAME_C, SPACE_C, iSRBN1_C, iSRBN2_C, bSameRebar"});
        for (const Pair& p : pairs) {
            if (p.kind != Kind::col) continue;
            const MdpbColumn& c = d.cols[p.index];
            // A middle spacing of 0 or less falls back to the end spacing.
            const double mid = c.midSpacing > 0 ? c.midSpacing : c.endSpacing;
            // The corner bar repeats the main bar with corner use "NO", and the middle-zone legs
            // repeat the end legs.
            w.data({right5(p.iSec), "0", "TIED", c.bar, "NO", c.bar, std::to_string(c.nq), std::to_string(c.nr), m(c.dO),
                    c.endTie, m(c.endSpacing), std::to_string(c.legsH), std::to_string(c.legsB), "0", c.midTie, m(mid),
                    std::to_string(c.legsH), std::to_string(c.legsB), "YES"},
                   mgt::Writer::Lead::Right5);
        }
        w.blank();
    }
    if (anyBeam) {
        w.header("*REBAR-BEAM", "Beam Rebar Data",
                 {"iSEC, iSUBSEC, SBARNAME, DT, DB, CRACK, iDEFLEC, SIDEBAR, iSIDENUM, STIRNAME, SKINNAME, bSAMETOPBOT, "
                  "bSAMEIMJ, bSAMELAYER",
                  "iTIARR, iTIRB1, iTIRB2, TINAME1, TINAME2, iBIARR, iBIRB1, iBIRB2, BINAME1, BINAME2, ISPACE, iISRBN, "
                  "nISkin"});
        for (const Pair& p : pairs) {
            if (p.kind != Kind::beam) continue;
            const MdpbBeam& b = d.beams[p.index];
            const auto rows = designplus::seq(b);
            // The header's stirrup and both covers come from the first row; then one data line
            // follows for each row from seq.
            const BeamRow& r0 = rows[0];
            w.data({right5(p.iSec), "0", r0.stirrup, fixed3(cover(b.coverTop, r0.topBar, r0.stirrup)),
                    fixed3(cover(b.coverBot, r0.botBar, r0.stirrup)), "0", "0", "", "0", "", "", "YES", "YES", "YES"},
                   mgt::Writer::Lead::Right5);
            for (const BeamRow& r : rows)
                w.data({"0", std::to_string(r.top1), std::to_string(r.top2), r.topBar, r.topBar, "0", std::to_string(r.bot1),
                        std::to_string(r.bot2), r.botBar, r.botBar, m(r.spacing), std::to_string(r.legs), "0"});
        }
        w.blank();
    }
    // *ENDDATA is written only on this path, the one with pairs.
    w.endData();
    text += w.text();
    g.text = std::move(text);
    return g;
}

std::string fileBytes(const Generated& g) {
    // Text that is not marked cp949 is returned as is; if encoding the whole text fails, the
    // unencoded text is returned.
    if (!g.cp949) return g.text;
    return mgt::encodeCp949(g.text).value_or(g.text);
}

std::string outputName(std::string_view modelFileName, bool mgtx) {
    std::string base(modelFileName);
    // Drops the last extension, so "model.mgt" becomes "model_배근.mgt"; a name that safeName
    // empties falls back to "model".
    if (size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
    base = state::safeName(base);
    if (base.empty()) base = "model";
    return base + "_배근" + (mgtx ? ".mgtx" : ".mgt");
}

// ------------------------------------------------------------------------- mapping list

bool naturalLess(std::string_view a, std::string_view b) {
    // Runs of digits compare as numbers with leading zeros dropped, so "B9" < "B10" and "B07" ties
    // "B7" on that run; other bytes compare case-insensitively.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])), db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
            std::string_view na = a.substr(i, ie - i), nb = b.substr(j, je - j);
            while (na.size() > 1 && na[0] == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb[0] == '0') nb.remove_prefix(1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ie;
            j = je;
            continue;
        }
        const int ca = std::toupper(static_cast<unsigned char>(a[i])), cb = std::toupper(static_cast<unsigned char>(b[j]));
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // When one string is a prefix of the other, the shorter sorts first; equal remainders give
    // false.
    return a.size() - i < b.size() - j;
}

namespace {
// Treats as a separator "null" in any case, a name with no letters, digits or non-ASCII bytes, and
// a name wrapped in two copies of the same ASCII symbol at each end.
bool separator(const std::string& s) {
    std::string lower = s;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "null") return true;
    const bool alnum = std::any_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    });
    if (!alnum) return true;
    // Wrapped in runs of one repeated symbol: "==G1==", "---".
    if (s.size() >= 4) {
        const char c = s.front();
        if (!std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80 && c != ' ' &&
            s.back() == c && s[1] == c && s[s.size() - 2] == c)
            return true;
    }
    return false;
}
size_t sharedPrefix(std::string_view a, std::string_view b) {
    size_t n = 0;
    // Compares byte by byte ignoring ASCII case, so multibyte names match only on identical bytes.
    while (n < a.size() && n < b.size() &&
           std::toupper(static_cast<unsigned char>(a[n])) == std::toupper(static_cast<unsigned char>(b[n])))
        ++n;
    return n;
}
}  // namespace

Offer offer(std::string_view member, const std::vector<std::string>& freeSections) {
    Offer o;
    std::vector<std::pair<size_t, std::string>> sim;
    for (const std::string& s : freeSections) {
        // Separators are set apart, whatever prefix they share with the member.
        if (separator(s)) {
            o.separators.push_back(s);
            continue;
        }
        const size_t n = sharedPrefix(member, s);
        // Sections sharing at least two leading bytes with the member are ranked by longest shared
        // prefix, then in natural order.
        if (n >= 2) sim.emplace_back(n, s);
        else o.others.push_back(s);
    }
    std::sort(sim.begin(), sim.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : naturalLess(a.second, b.second);
    });
    // Only the first 8 ranked go to similar: with 10 candidates, 2 join others, which are then
    // sorted naturally together with the rest.
    for (size_t i = 0; i < sim.size(); ++i) (i < 8 ? o.similar : o.others).push_back(sim[i].second);
    std::sort(o.others.begin(), o.others.end(), [](const auto& a, const auto& b) { return naturalLess(a, b); });
    std::sort(o.separators.begin(), o.separators.end(), [](const auto& a, const auto& b) { return naturalLess(a, b); });
    return o;
}

}  // namespace kesto::sync
