/*
 * Builds the text that imports wind loads into the target structural program: load cases,
 * floor-load types with their pressures, optional wind-direction groups, and a commented header
 * with assignment help, geometry and reaction-sum checks. There are three exporters, for enclosed
 * buildings, free roofs and open frames. Each one checks the WindResult and fills a result with
 * case names, per-type value columns, type names and header lines, then appends the state line
 * from the export context and the block text from MGT::generate. MGT::generate is the only place
 * where block syntax is written. The exporters pass it ordered (type key, per-case value) columns
 * and an MgtOptions holding the prefix, block choice, names and descriptions. exportSteps and
 * exportFooter turn a finished result into window instructions, keyed on its structure, blocks and
 * prefix.
 */
#include "modules/wind/mgt/windmgt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/state/statedoc.h"
#include "mgt/writer.h"

namespace kesto::wind {

namespace {

// Used only to turn the roof angle from degrees into radians for cos and sin.
constexpr double kPi = 3.14159265358979323846;

// Only appends spaces and never truncates, so a string longer than width keeps its length and
// pushes later columns right.
std::string padRight(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Fixed-point text with the given number of decimals; NaN and infinity become "0", so they never
// reach the file. Example: fixed(-0.04, 1) prints "-0.0", and the check below turns it into "0.0".
std::string fixed(double v, int decimals) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // "-0.0" reads as a sign that is not there.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// Shortest form up to three decimals, for lengths and coefficients shown in comments.
std::string num(double v) {
    // Falls back to "0" when formatNumber yields no text.
    auto s = mgt::formatNumber(v, 3);
    return s ? *s : std::string("0");
}

// One decimal with an explicit sign: 12.34 gives "+12.3", -5 gives "-5.0", and -0.04 gives "+0.0"
// because fixed has already dropped the minus.
std::string signed1(double v) {
    std::string s = fixed(v, 1);
    return s.front() == '-' ? s : "+" + s;
}

// Fallback type name when opt.names has no entry for a key. Only the first underscore is replaced:
// "ROOF_DN" becomes "ROOF-DN", while "A_B_C" becomes "A-B_C".
std::string defaultTypeName(const std::string& key) {
    std::string n = key;
    if (auto p = n.find('_'); p != std::string::npos) n[p] = '-';
    return n;
}

// Returns a pointer to the mapped value or nullptr, so callers can test and read in one step
// without inserting a key the way operator[] would.
template <class M>
const std::string* lookup(const M& m, const std::string& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
}

// First header line of every export, made from the module version and the date carried in the
// context.
std::string versionLine(const ExportContext& ctx) {
    return "; ==== KESTO WindLoad Ver " + ctx.moduleVersion + " | KDS 41 12 00:2022 | " + ctx.date + " ====";
}

// The header is read in editors set to the CP949 code page, so a name they would garble is not shown.
std::string projectText(const ExportContext& ctx) {
    // A pure-ASCII project name is passed through asciiName; any other name is replaced by a
    // pointer to the state line, which keeps the full inputs.
    return mgt::isPureAscii(ctx.project) ? mgt::asciiName(ctx.project) : "(see state line)";
}

// Header lines shared by the building and free-roof exporters.
constexpr const char* kReopenLine = "; Re-open this file with KESTO 'Load' to restore all inputs (state line below).";
constexpr const char* kFactorLine =
    ";   Wind factor: strength level (500-yr Vo) - use 1.0W in combinations (5.1.3), x0.65 for ASD.";
constexpr const char* kReimportLine =
    ";   Re-import overwrites same-name cases/types (warnings are normal), floor-load assignments are kept.";

// The options of the module state's `mgt`, read leniently: a missing or mistyped key is its default.
struct OptReader {
    // Holds the options object, or an empty object when the input is not one, so find() is never
    // called on an array or a scalar.
    Json m;
    explicit OptReader(const Json& j) : m(j.is_object() ? j : Json::object()) {}
    // Returns the stored value only when the key exists and holds a JSON boolean; a string such as
    // "false" yields def.
    bool flag(const char* k, bool def) const {
        auto it = m.find(k);
        return it != m.end() && it->is_boolean() ? it->get<bool>() : def;
    }
    std::string str(const char* k, const std::string& def) const {
        auto it = m.find(k);
        return it != m.end() && it->is_string() ? it->get<std::string>() : def;
    }
    // Normalises the block choice to "case", "ftype" or "both"; a missing key or any other value
    // gives "both".
    std::string blocks() const {
        std::string b = str("blocks", "both");
        return b == "case" || b == "ftype" ? b : "both";
    }
};

// Every line gets a trailing newline, including the last, so joined parts can be concatenated
// directly.
std::string joinLines(const std::vector<std::string>& L) {
    std::string out;
    for (const auto& l : L) out += l + "\n";
    return out;
}

// Result with input status, one warning under the "mgt" key, and empty text, cases and values.
// freeExport and openExport return it when their input is not usable.
WindMgt refused() {
    WindMgt out;
    out.status = Status::input;
    out.warnings.push_back({"mgt", "해석(F5)을 먼저 실행하세요"});
    return out;
}

}  // namespace

// Keeps only ASCII letters, digits, '_' and '-', and stops after ten kept characters. Example: "W
// 1.a" becomes "W1a", and "ABCDEFGHIJKL" becomes "ABCDEFGHIJ". Empty or fully filtered input gives
// an empty prefix.
std::string cleanPrefix(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (keep) out.push_back(c);
        if (out.size() == 10) break;
    }
    return out;
}

// Value text with up to three decimals; non-finite input and a formatter failure both give "0".
// generate compares against that "0" to drop loads that round away.
std::string mgtValue(double v) {
    if (!std::isfinite(v)) return "0";
    auto s = mgt::formatNumber(v, 3);
    return s ? *s : std::string("0");
}

// The length limit goes to asciiName; generate passes 80 for the floor-load DESC field.
std::string mgtDesc(std::string_view text, size_t maxLength) { return mgt::asciiName(text, maxLength); }

// File-name suffix for a partial export; "both" and anything else add nothing.
std::string blockSuffix(std::string_view blocks) {
    if (blocks == "case") return "_LC";
    if (blocks == "ftype") return "_FLT";
    return "";
}

// Fixed preamble with version, solver type and a kN/m unit line, matching the units generate
// writes in its *UNIT block.
std::string mgtxHead() {
    return ";  MIDAS GEN NX Text(MGTX) File.\n"
           "*VERSION\n"
           "   9.7.5\n"
           "*PRODUCT-SOLVER-TYPE\n"
           "   NX-FES\n"
           "*UNIT ; FORCE, LENGTH, HEAT, TEMPER\n"
           "   KN   , M, KCAL, C\n"
           "\n";
}

// Uses fileBase only when it is non-empty pure ASCII, otherwise a fixed name plus the date.
// Characters not allowed in file names are dropped and whitespace becomes '_'. Example: base "My
// Tower:A", blocks "case", extension ".mgt" gives "My_TowerA_wind_LC.mgt".
std::string exportFileName(std::string_view fileBase, std::string_view dateYmd, std::string_view blocks,
                           std::string_view extension) {
    std::string base = mgt::isPureAscii(fileBase) && !fileBase.empty() ? std::string(fileBase)
                                                                        : "KESTO_" + std::string(dateYmd);
    std::string out;
    for (char c : base) {
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) continue;
        out.push_back(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' ? '_' : c);
    }
    // The 80-character cut applies to the base only, so the suffix and extension can take the full
    // name past 80.
    if (out.size() > 80) out.resize(80);
    return out + "_wind" + blockSuffix(blocks) + std::string(extension);
}

// Writes the blocks in a fixed order: *UNIT, then *STLDCASE unless blocks is "ftype", then
// *FLOADTYPE unless it is "case", then *WINDDIRCT-LC when windDir is set and load cases are
// present. Every case and type name carries opt.prefix, so the floor-load lines refer to the cases
// exactly as they are declared.
std::string MGT::generate(const TypeValues& vals, const MgtOptions& opt) {
    // Normalised here again because MgtOptions may come straight from a caller without the
    // OptReader check.
    const std::string blocks = opt.blocks == "case" || opt.blocks == "ftype" ? opt.blocks : "both";
    const std::string& pf = opt.prefix;
    std::vector<std::string> L;
    L.emplace_back("*UNIT    ; Unit System");
    L.emplace_back("; FORCE, LENGTH, HEAT, TEMPER");
    L.emplace_back("   KN   , M, KCAL, C");
    L.emplace_back();

    if (blocks != "ftype") {
        L.emplace_back("*STLDCASE    ; Static Load Cases");
        L.emplace_back("; LCNAME, LCTYPE, DESC");
        // A comment line is written only for cases whose description still has text after ASCII
        // filtering.
        for (const auto& c : opt.cases)
            if (const auto* d = lookup(opt.caseDescs, c); d && !mgtDesc(*d).empty())
                L.push_back("; " + pf + c + ": " + mgtDesc(*d) + " (KDS 41 12 00:2022)");
        // The program rejected text in DESC, so it stays empty.
        for (const auto& c : opt.cases) L.push_back("   " + padRight(pf + c, 5) + ", W , ");
        // The blank separator is written only when a floor-load block follows.
        if (blocks != "case") L.emplace_back();
    }

    if (blocks != "case") {
        L.emplace_back("*FLOADTYPE    ; Define Floor Load Type");
        L.emplace_back("; NAME, DESC                                           ; 1st line");
        L.emplace_back("; LCNAME1, FLOAD1, bSBU1, ..., LCNAME8, FLOAD8, bSBU8  ; 2nd line");
        // Types are written in the order of vals; the building export lists walls, then the roof
        // types, then ROOF_DN.
        for (const auto& [key, byCase] : vals) {
            std::vector<std::string> entries;
            // Entries follow opt.cases rather than the map's key order, so each type lists its
            // cases in the same order as *STLDCASE.
            for (const auto& c : opt.cases) {
                auto it = byCase.find(c);
                // The program refuses a zero FLOAD, so the test is on the value as written (a value
                // that rounds to 0 would be refused too); an absent case carries no load.
                if (it == byCase.end() || !(std::abs(it->second) > 1e-9)) continue;
                // The test on the raw value is not enough: 0.0004 passes it but formats to "0",
                // and the check below drops it.
                const std::string v = mgtValue(it->second);
                if (v == "0") continue;
                entries.push_back(pf + c + ", " + v + ", NO");
            }
            // A type with no non-zero case is left out completely, with its comment and name line.
            if (entries.empty()) continue;
            const std::string* given = lookup(opt.names, key);
            // Name is the prefix plus the ASCII-filtered given name, or the derived default when
            // the key has no name.
            const std::string name = pf + mgtDesc(given ? *given : defaultTypeName(key));
            if (const auto* d = lookup(opt.descs, key); d && !mgtDesc(*d).empty())
                L.push_back("; " + name + ": " + mgtDesc(*d));
            const auto* fd = lookup(opt.fdescs, key);
            // The DESC field is cut to 80 characters; a type with no entry in fdescs ends in a
            // bare comma.
            L.push_back("   " + name + ", " + (fd ? mgtDesc(*fd, 80) : std::string()));
            // At most eight (case, value, NO) triples per line, matching the eight LCNAME slots in
            // the header comment. Example: ten entries give one line of eight and one of two.
            for (size_t i = 0; i < entries.size(); i += 8) {
                std::string line = "   ";
                for (size_t j = i; j < std::min(entries.size(), i + 8); ++j) line += (j > i ? ", " : "") + entries[j];
                L.push_back(line);
            }
        }
    }

    // One along-wind group per case; the block is skipped when blocks is "ftype", because the
    // cases it names are not declared in that file.
    if (opt.windDir && blocks != "ftype") {
        L.emplace_back();
        L.emplace_back(
            "*WINDDIRCT-LC    ; Load cases for Wind Direction (auto-combination groups: Along = each wind case, no "
            "across/torsion)");
        L.emplace_back("; TYPE, WIND_DIRECT");
        L.emplace_back(
            "; AUTO, BUILDINGTYPE, LC_ALONG, LC_ACROSS, LC_TORSION, FACTOR_GD, FACTOR_K   ; one group per line");
        L.emplace_back("    0, 0");
        for (const auto& c : opt.cases) L.push_back("   NO, 0, " + pf + c + ", None, None, 2.2, 0.8");
    }

    std::string out;
    for (const auto& l : L) out += l + "\n";
    return out;
}

// ---------------------------------------------------------------------------------------------

Json WindMgt::toJson() const {
    // Warnings become {key, message} objects, and vals become an object keyed by type and then by
    // case, with each number passed through jsonNumber.
    Json w = Json::array();
    for (const auto& x : warnings) w.push_back(Json{{"key", x.key}, {"message", x.message}});
    Json v = Json::object();
    for (const auto& [k, m] : vals) {
        Json col = Json::object();
        for (const auto& [c, x] : m) col[c] = jsonNumber(x);
        v[k] = col;
    }
    Json n = Json::object();
    for (const auto& [k, x] : names) n[k] = x;
    // Serialises every field of the result, including the assembled text and the member-load
    // lines.
    return Json{{"status", statusName(status)},
                {"warnings", w},
                {"structure", structure},
                {"cases", cases},
                {"vals", v},
                {"names", n},
                {"prefix", prefix},
                {"blocks", blocks},
                {"separate", separate},
                {"split", split},
                {"sloped", sloped},
                {"cpiSepForced", cpiSepForced},
                {"zoneSep", zoneSep},
                {"freeShape", freeShape},
                {"memberLoads", memberLoads},
                {"text", text}};
}

// Refuses unusable input, then fixes the flags and the load matrix, fills one value column per
// wall, roof half, whole roof or downward roof, and sets the descriptions. It then writes the
// header (assignment table, geometry with areas, reaction sums per case, notes), the state line
// and the generated blocks into out.text.
BuildingMgt buildingExport(const WindResult& r, const Json& mgtOpt, const ExportContext& ctx) {
    BuildingMgt out;
    out.structure = "building";
    const Json m = mgtOpt.is_object() ? mgtOpt : Json::object();
    // Same lenient reading as OptReader: a missing key or a wrong JSON type falls back to the
    // default.
    const auto flag = [&](const char* k, bool def) {
        auto it = m.find(k);
        return it != m.end() && it->is_boolean() ? it->get<bool>() : def;
    };
    const auto str = [&](const char* k, const std::string& def) {
        auto it = m.find(k);
        return it != m.end() && it->is_string() ? it->get<std::string>() : def;
    };

    // Free roofs and open structures have their own exporters, so they are refused here, as are
    // failed results and results with no wind directions.
    if (!r.ok() || r.roofType == "free" || r.open || r.dirs.empty()) {
        out.status = Status::input;
        out.warnings.push_back({"mgt", "해석(F5)을 먼저 실행하세요"});
        return out;
    }

    out.prefix = cleanPrefix(str("prefix", ""));
    out.blocks = str("blocks", "both");
    if (out.blocks != "case" && out.blocks != "ftype") out.blocks = "both";
    // Across-wind option, on by default; whether it was actually applied is read later from
    // mat.wlc.
    const bool wlc = flag("wlc", true);

    const Direction* dx = r.dir("X");
    // A gable whose X-direction roof mode is "slope" is exported as two roof halves with their own
    // values.
    out.split = r.roofType == "gable" && dx && dx->roof.mode == "slope";
    // Gables of 10 degrees or more always keep the two internal-pressure sets apart.
    out.cpiSepForced = r.roofType == "gable" && r.theta >= 10;
    // separate selects the 8-case P/N export; it is forced by split or cpiSepForced and otherwise
    // follows the cpiSep option, which defaults to on. Off gives the 4-case envelope.
    out.separate = out.split || out.cpiSepForced || flag("cpiSep", true);
    // Any roof other than flat with an angle above 0.01 degrees is treated as sloped, which
    // switches the roof direction text from Global Z to Local Z.
    out.sloped = r.roofType != "flat" && r.theta > 0.01;
    const bool flat = r.roofType == "flat";
    const bool mono = r.roofType == "mono";

    // In separate mode the face loads are used as they are; otherwise the envelope replaces them
    // and raw goes unused.
    const LoadMatrix raw = WindLoadCases::faceLoads(r, LoadOptions{wlc, out.separate});
    const LoadMatrix mat = out.separate ? raw : WindLoadCases::envLoads(r, wlc);
    const FaceAreas fa = WindLoadCases::faceAreas(r);

    std::vector<const LoadCase*> cases;
    // The "WZ-" case is never exported.
    for (const auto& c : mat.cases)
        if (c.name != "WZ-") cases.push_back(&c);
    for (const auto* c : cases) out.cases.push_back(c->name);

    // ROOF_DN is added only in envelope mode, and only when at least one case has a downward roof
    // value below -1e-9.
    bool hasDn = false;
    if (!out.separate)
        for (const auto* c : cases)
            if (auto it = mat.roofDn.find(c->name); it != mat.roofDn.end() && it->second < -1e-9) hasDn = true;

    // Walls, then the roof types.
    for (Face f : {FRONT, REAR, LEFT, RIGHT}) {
        // One column per wall face, mapping case name to that face's value; the type key and name
        // are both the face key.
        std::map<std::string, double> col;
        for (const auto* c : cases) col[c->name] = c->v[f];
        out.vals.emplace_back(std::string(FACE_KEY[f]), std::move(col));
        out.names[std::string(FACE_KEY[f])] = std::string(FACE_KEY[f]);
    }
    if (out.split) {
        for (int h = 0; h < 2; ++h) {
            std::map<std::string, double> col;
            // A case without roofHalf gives both halves its whole-roof value.
            for (const auto* c : cases) col[c->name] = c->roofHalf ? (*c->roofHalf)[size_t(h)] : c->v[ROOF];
            const std::string key = h == 0 ? "ROOF_1" : "ROOF_2";
            out.vals.emplace_back(key, std::move(col));
            out.names[key] = h == 0 ? "RW_1" : "RW_2";
        }
    } else {
        std::map<std::string, double> col;
        for (const auto* c : cases) col[c->name] = c->v[ROOF];
        out.vals.emplace_back("ROOF", std::move(col));
        out.names["ROOF"] = "RW";
    }
    if (hasDn) {
        std::map<std::string, double> col;
        for (const auto* c : cases) {
            auto it = mat.roofDn.find(c->name);
            // A case missing from roofDn gets 0, and generate then writes no entry for it.
            col[c->name] = it != mat.roofDn.end() ? it->second : 0.0;
        }
        out.vals.emplace_back("ROOF_DN", std::move(col));
        out.names["ROOF_DN"] = "RW_DN";
    }

    // s is the span axis, along which D runs and the ridge sits at D/2; t is the other axis, along
    // which B runs. axisSwap exchanges them.
    const std::string s = r.axisSwap ? "Y" : "X";
    const std::string t = r.axisSwap ? "X" : "Y";

    MgtOptions opt;
    opt.cases = out.cases;
    opt.prefix = out.prefix;
    opt.blocks = out.blocks;
    opt.names = out.names;
    // Case descriptions come from the load cases and appear as comment lines above *STLDCASE.
    for (const auto* c : cases) opt.caseDescs[c->name] = c->desc;
    opt.descs = {{"LEFT", "Wind -X wall"}, {"RIGHT", "Wind +X wall"}, {"FRONT", "Wind -Y wall"}, {"REAR", "Wind +Y wall"}};
    opt.fdescs = {{"LEFT", "Wall LEFT (-X face) : Dir Global X : Proj No"},
                  {"RIGHT", "Wall RIGHT (+X face) : Dir Global X : Proj No"},
                  {"FRONT", "Wall FRONT (-Y face) : Dir Global Y : Proj No"},
                  {"REAR", "Wall REAR (+Y face) : Dir Global Y : Proj No"}};
    // ROOF_DN texts are set even when no ROOF_DN column exists; generate looks up only the keys
    // present in vals, so unused entries are never written.
    if (out.sloped) {
        opt.descs["ROOF"] = "Wind roof net normal pressure (+ = uplift) - Direction Local Z";
        opt.fdescs["ROOF"] = std::string(out.separate ? "Roof (P uplift / N downward)" : "Roof uplift") +
                             " normal pressure : Dir Local Z : Proj No";
        opt.descs["ROOF_DN"] =
            "Wind roof downward normal pressure (4-case only) - assign INSTEAD of RW, never both - Direction Local Z";
        opt.fdescs["ROOF_DN"] = "Roof downward : assign instead of RW (never both) : Dir Local Z : Proj No";
    } else {
        opt.descs["ROOF"] = out.separate ? "Wind roof (P set uplift / N set downward)" : "Wind roof (uplift envelope)";
        opt.fdescs["ROOF"] = out.separate ? "Roof (P uplift / N downward) : Dir Global Z : Proj No"
                                          : "Roof uplift envelope : Dir Global Z : Proj No";
        opt.descs["ROOF_DN"] =
            "Wind roof downward envelope (4-case only) - assign INSTEAD of RW for the gravity check, never both";
        opt.fdescs["ROOF_DN"] = "Roof downward : assign instead of RW (never both) : Global Z : Proj No";
    }
    // The half descriptions are always set but are read only when split produced ROOF_1 and
    // ROOF_2.
    opt.descs["ROOF_1"] = "Roof half 1 (0 <= " + s + " <= D/2) net normal pressure (+ = uplift) - Direction Local Z";
    opt.fdescs["ROOF_1"] = "Roof half 1 (" + s + " 0 to D/2) : Dir Local Z : Proj No";
    opt.descs["ROOF_2"] = "Roof half 2 (D/2 <= " + s + " <= D) net normal pressure (+ = uplift) - Direction Local Z";
    opt.fdescs["ROOF_2"] = "Roof half 2 (" + s + " D/2 to D) : Dir Local Z : Proj No";

    // ---- header
    const double B = r.B, D = r.D, z = r.zEave, h = flat ? 0.0 : r.rise, th = r.theta;
    // Example: theta 10 degrees gives cosT 0.9848 and sinT 0.1736.
    const double cosT = std::cos(th * kPi / 180), sinT = std::sin(th * kPi / 180);
    // An end wall is the D by z rectangle plus, for a non-flat roof, the triangle D*h/2. Example:
    // D 12, z 6, h 2 gives 72 + 12 = 84 m².
    const double endWall = flat ? D * z : D * z + D * h / 2;
    // Eave walls are B*z; the high eave of a mono roof is B*(z + h). Example: B 30, z 6, h 2 gives
    // 180 and 240 m².
    const double eaveLow = B * z, eaveHigh = mono ? B * (z + h) : eaveLow;
    // True sloped area. Example: B 30, D 12, theta 10 degrees gives 360 / 0.9848, about 365.6 m².
    const double roofArea = flat ? B * D : B * D / cosT;
    // Walls across the span axis are the eave walls; the high one of a mono roof is at s = D.
    std::map<Face, double> wallArea;
    // Without a swap the span runs along X, so LEFT and RIGHT are the eave walls and RIGHT is the
    // high one of a mono roof.
    if (!r.axisSwap) wallArea = {{LEFT, eaveLow}, {RIGHT, eaveHigh}, {FRONT, endWall}, {REAR, endWall}};
    else wallArea = {{FRONT, eaveLow}, {REAR, eaveHigh}, {LEFT, endWall}, {RIGHT, endWall}};

    std::vector<std::string> H;
    H.push_back(versionLine(ctx));
    const std::string project = projectText(ctx);
    // The gust factors come from the engine's X+ and Y+ directions; a missing direction prints
    // 0.000.
    const Direction* gx = WindLoadCases::engineDir(r, "X+");
    const Direction* gy = WindLoadCases::engineDir(r, "Y+");
    H.push_back("; Project: " + project + " | Vo " + num(r.Vo) + " m/s | Roughness " + r.R + " | H " + fixed(r.H, 2) +
                " m | qH " + fixed(r.qH, 1) + " N/m2 | GD X/Y " + fixed(gx ? gx->GD.GD : 0, 3) + "/" +
                fixed(gy ? gy->GD.GD : 0, 3));
    H.push_back(kReopenLine);
    H.push_back(";");

    // Prefixes a type or case name the same way generate does, so the header names match the
    // blocks.
    const auto P = [&](const std::string& n) { return out.prefix + n; };
    const std::string roofDirText = out.sloped ? "Local Z" : "Global Z";
    if (out.blocks == "case") {
        H.push_back(
            "; ---- LOAD CASES ONLY - no floor load types in this file. Import the _FLT file next, or apply the "
            "pressures yourself.");
    } else {
        H.push_back("; ---- HOW TO ASSIGN  (Gen > Load > Floor Loads)   values already carry their sign - enter as-is");
        // Columns as wide as their longest entry, so a long face text or prefix never shifts the table.
        std::vector<std::array<std::string, 3>> rows;
        // Collects rows first, so the column widths can be measured before anything is printed.
        const auto row = [&](const std::string& name, const std::string& face, const std::string& dir) {
            rows.push_back({P(name), face, dir});
        };
        row("LEFT", "wall x = 0", "Global X");
        // The opposite wall's position comes from the face-area lengths, not from B or D.
        row("RIGHT", "wall x = " + fixed(fa.LX, 2), "Global X");
        row("FRONT", "wall y = 0", "Global Y");
        row("REAR", "wall y = " + fixed(fa.LY, 2), "Global Y");
        if (out.split) {
            row("RW_1", "roof half 1, " + s + " 0 to " + fixed(D / 2, 2) + " (ridge line needs a beam)", roofDirText);
            row("RW_2", "roof half 2, " + s + " " + fixed(D / 2, 2) + " to " + fixed(D, 2), roofDirText);
        } else {
            row("RW", "roof", roofDirText);
        }
        if (hasDn) row("RW_DN", "roof - INSTEAD of RW (gravity check)", roofDirText);
        // Minimum widths are 9 and 38, each widened to its longest entry plus one. Example: a
        // ten-character prefix on "RIGHT" is 15 characters, which makes the name column 16 wide.
        std::size_t wName = 9, wFace = 38;
        for (const auto& r : rows) {
            wName = std::max(wName, r[0].size() + 1);
            wFace = std::max(wFace, r[1].size() + 1);
        }
        H.push_back(";   " + padRight("type", wName) + "| " + padRight("face", wFace) + "| Direction | Projection");
        for (const auto& r : rows)
            H.push_back(";   " + padRight(r[0], wName) + "| " + padRight(r[1], wFace) + "| " + padRight(r[2], 9) + "| No");
        H.push_back(";   Walls: Global only - never Local Z.");
        if (out.sloped)
            H.push_back(
                ";   Roof: + = uplift. Value = net pressure NORMAL to the roof (do NOT multiply by cos theta) - Local Z "
                "lets Gen split it into vertical and horizontal.");
        else
            H.push_back(";   Roof: + = uplift.");
        if (hasDn) H.push_back(";   RW and RW_DN never together on one roof.");
    }
    H.push_back(";");

    // The ridge text names the axis the slope rises along for mono roofs and where the ridge sits
    // for gables.
    std::string ridge = "flat roof";
    if (mono) ridge = "mono-slope rising along " + s + " (low eave " + s + "=0 -> high eave " + s + "=" + num(D) + ")";
    else if (!flat) ridge = "ridge along " + t + " at " + s + "=" + num(D / 2);
    H.push_back("; ---- GEOMETRY  B " + num(B) + " m along " + t + " | D " + num(D) + " m along " + s + " | eave z " +
                num(z) + " m | " + ridge + (flat ? std::string() : " | theta " + fixed(th, 1) + " deg"));
    const std::string endPair = r.axisSwap ? "LEFT/RIGHT" : "FRONT/REAR";
    const std::string eavePair = r.axisSwap ? "FRONT/REAR" : "LEFT/RIGHT";
    H.push_back(";   end walls " + endPair + " " + fixed(endWall, 1) + " m2 each | eave walls " + eavePair + " " +
                fixed(eaveLow, 1) + (mono ? " / " + fixed(eaveHigh, 1) : std::string()) + " m2 | roof " +
                fixed(roofArea, 1) + " m2 (true area)");
    if (!flat)
        H.push_back(";   Ridge runs the other way in Gen?  Switch \"B axis\" in KESTO - do not rename faces.");
    H.push_back(";");

    H.push_back(
        "; ---- CHECK  after assigning, Gen Reaction Summation per case = these with the OPPOSITE sign (kN, RW "
        "assigned)");
    // The sums use the values as written, so they match what the program will report.
    const auto written = [](double v) { return std::isfinite(v) ? std::round(v * 1000) / 1000 : 0.0; };
    // Each case's sum is pressure times the face areas above, in kN, with the signs the values
    // already carry.
    for (const auto* c : cases) {
        double F[3] = {0, 0, 0};  // global X, Y, Z
        // LEFT and RIGHT both push along X, FRONT and REAR along Y; each value is added as
        // written, because the sign already gives the direction.
        F[0] += written(c->v[LEFT]) * wallArea[LEFT] + written(c->v[RIGHT]) * wallArea[RIGHT];
        F[1] += written(c->v[FRONT]) * wallArea[FRONT] + written(c->v[REAR]) * wallArea[REAR];
        // The horizontal roof component acts along the span axis, which is Y when the axes are
        // swapped.
        double& Fs = F[r.axisSwap ? 1 : 0];
        // Each half carries half the true area. The two halves slope opposite ways, so their
        // horizontal parts have opposite signs. Example: 0.5 kN/m² on both halves of a 365.6 m²
        // roof at 10 degrees gives Fz about 180.0, and the horizontal parts cancel.
        if (out.split) {
            for (int hh = 0; hh < 2; ++hh) {
                const double v = written(c->roofHalf ? (*c->roofHalf)[size_t(hh)] : c->v[ROOF]);
                const double sign = hh == 0 ? 1 : -1;
                F[2] += v * (roofArea / 2) * cosT;
                Fs += -sign * v * (roofArea / 2) * sinT;
            }
        } else {
            const double v = written(c->v[ROOF]);
            F[2] += v * roofArea * cosT;
            // A mono roof is one plane, so uplift has a net horizontal part; an unsplit gable with
            // one value cancels, so only Fz is added.
            if (mono) Fs += -v * roofArea * sinT;
        }
        H.push_back(";   " + padRight(P(c->name), 7) + " Fx " + padRight(signed1(F[0]), 8) + " Fy " +
                    padRight(signed1(F[1]), 8) + " Fz " + signed1(F[2]));
    }
    H.push_back(";");

    H.push_back("; ---- NOTES");
    // The two internal-pressure coefficients of the roof are printed as "a/b".
    const std::string cpi = num(r.cpiRoof[0]) + "/" + num(r.cpiRoof[1]);
    std::string caseNote;
    if (out.separate)
        caseNote = "WX+/- WY+/- x Cpi set P/N (Cpi " + cpi +
                   ") = 8 cases. One Cpi on every face within a case (5.2.1). P = roof uplift, N = roof downward - " +
                   (out.split ? "RW_1/RW_2 carry both (windward/leeward faces differ per case)" : "RW carries both") +
                   ", no RW_DN.";
    else
        caseNote = "WX+/- WY+/- = per-face worst of two Cpi (Cpi " + cpi + "). Roof = uplift envelope" +
                   (hasDn ? ", RW_DN = downward envelope (4-case mode only)" : "") + ".";
    std::string acrossNote;
    // The note follows what the matrix actually applied; the option alone only tells whether
    // across-wind was switched off.
    if (mat.wlc)
        acrossNote =
            "Side walls include across-wind gamma*WD (5.13.1) - asymmetric. Its sign follows the along-wind sign (+X "
            "with +Y, -X with -Y); the mirrored pairs are not exported - equivalent for a doubly symmetric frame, check "
            "the mirror otherwise.";
    else if (wlc)
        acrossNote = "No across-wind - 5.13.1 applies to enclosed buildings only.";
    else
        acrossNote = "No across-wind - option off.";
    H.push_back(";   Cases: " + caseNote + " " + acrossNote);
    H.push_back(kFactorLine);
    H.push_back(
        ";   Combos: one W case per combination, never add cases. Delete Gen auto-combos with factor -1.0. Across = "
        "None, Torsion = None, Middle-Low Rise.");
    // The 4/8-case remark is added only when the roof is a single RW type.
    H.push_back(std::string(kReimportLine) +
                (out.split ? "" : " 4 <-> 8 cases keeps RW - only add/remove RW_DN."));

    std::string text;
    for (const auto& l : H) text += l + "\n";
    // The state line comes after the header and before the blocks, followed by one blank line.
    text += state::stateLine(ctx.stateDoc) + "\n\n";
    text += MGT::generate(out.vals, opt);
    out.text = std::move(text);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Free roofs

std::vector<double> bayBounds(double B, double pitch) {
    // Bay boundaries always start at 0 and end at B, with interior lines every pitch only when
    // pitch is finite, positive and below B. Example: B 10, pitch 3 gives 0, 3, 6, 9, 10. The 1e-6
    // margin keeps B 9, pitch 3 at 0, 3, 6, 9 without a repeated 9.
    std::vector<double> b{0.0};
    if (std::isfinite(pitch) && pitch > 0 && pitch < B)
        for (double x = pitch; x < B - 1e-6; x += pitch) b.push_back(x);
    b.push_back(B);
    return b;
}

// Among zones overlapping [from, to] by more than 1e-6, returns the value of largest magnitude; on
// a tie the earlier zone wins. With no overlap it returns the last zone's value, and with empty or
// mismatched inputs it returns 0. Example: zones 0-5 and 5-10 with P 1.2 and -2.0, bay 4-6, gives
// -2.0.
double governingZoneValue(const std::vector<FreeZone>& zones, const std::vector<double>& P, double from, double to) {
    if (zones.empty() || P.size() != zones.size()) return 0;
    std::optional<size_t> best;
    for (size_t i = 0; i < zones.size(); ++i) {
        const double overlap = std::min(to, zones[i].to) - std::max(from, zones[i].from);
        if (!(overlap > 1e-6)) continue;
        if (!best || std::abs(P[i]) > std::abs(P[*best])) best = i;
    }
    return P[best.value_or(zones.size() - 1)];
}

// Exports a free roof as two position halves over eight cases, plus optional beta-90 bay types. It
// writes the header with a per-type area table and per-case vertical and span-axis sums, then the
// state line and the blocks, and finally the member line loads that the file itself does not
// carry.
WindMgt freeExport(const WindResult& r, const Json& mgtOpt, const ExportContext& ctx) {
    // Refused unless the result is valid, the roof type is "free" and free-roof data is present.
    if (!r.ok() || r.roofType != "free" || !r.free) return refused();
    const FreeRoof& fr = *r.free;
    const OptReader m(mgtOpt);

    WindMgt out;
    out.structure = "free";
    out.prefix = cleanPrefix(m.str("prefix", ""));
    out.blocks = m.blocks();
    out.zoneSep = m.flag("freeZoneSep", false);
    // Free roofs always use halves, the Local Z direction and separate coefficient states.
    out.split = true;
    out.sloped = true;
    out.separate = true;
    // Any shape other than gable or trough is treated as mono.
    out.freeShape = fr.freeShape == "gable" || fr.freeShape == "trough" ? fr.freeShape : "mono";
    const bool mono = out.freeShape == "mono";
    const bool trough = out.freeShape == "trough";

    const std::string s = r.axisSwap ? "Y" : "X";
    const std::string p = r.axisSwap ? "X" : "Y";
    // Example without a swap: WX+A, WX+B, WX-A, WX-B, WY+A, WY+B, WY-A, WY-B; s cases are the beta
    // 0/180 winds and p cases the beta 90 winds.
    const std::string sp = "W" + s + "+", sm = "W" + s + "-", pp = "W" + p + "+", pm = "W" + p + "-";
    out.cases = {sp + "A", sp + "B", sm + "A", sm + "B", pp + "A", pp + "B", pm + "A", pm + "B"};

    // + = uplift, kN/m²; the engine's PR presses the roof down when positive.
    const auto up = [](double P) { return -P / 1000; };
    const double B = r.B, D = r.D, z = r.zEave, h = r.rise;
    // The magnitude keeps cos and sin positive for a trough; the horizontal direction comes from
    // each type's sign instead.
    const double th = std::abs(r.theta);
    const double cosT = std::cos(th * kPi / 180), sinT = std::sin(th * kPi / 180);

    // β = 90°: per state the zone pressures, their length-weighted mean over the width.
    std::vector<double> P90[2];
    double mean90[2] = {0, 0};
    // State 0 reads Pga and fills case A; state 1 reads Pna and fills case B.
    for (int st = 0; st < 2; ++st) {
        double sum = 0, len = 0;
        for (const auto& zn : fr.beta90) {
            const double v = st == 0 ? zn.Pga : zn.Pna;
            P90[st].push_back(v);
            sum += v * zn.len;
            len += zn.len;
        }
        // Mean weighted by zone length; zero total length gives 0. Example: lengths 2 and 8 with P
        // 1000 and -500 give -200 N/m², which up turns into 0.2 kN/m².
        mean90[st] = len > 0 ? sum / len : 0;
    }

    // The two halves by position: half 1 from the span origin to D/2.
    std::map<std::string, double> half[2];
    // Index k selects coefficient state A or B from each wind angle.
    const FreeState* b0[2] = {&fr.beta0.ga, &fr.beta0.na};
    const FreeState* b180[2] = {&fr.beta180.ga, &fr.beta180.na};
    const char* st[2] = {"A", "B"};
    for (int k = 0; k < 2; ++k) {
        // Wind toward +s enters at s = 0, so half 1 takes P[0]; wind toward -s enters at s = D, so
        // half 1 takes P[1] and half 2 takes P[0].
        half[0][sp + st[k]] = up(b0[k]->P[0]);    // windward half at the entry
        half[1][sp + st[k]] = up(b0[k]->P[1]);
        half[0][sm + st[k]] = up(b180[k]->P[1]);  // wind from s = D: half 1 is leeward
        half[1][sm + st[k]] = up(b180[k]->P[0]);
        // Without bay separation, both halves carry the width mean for the beta-90 cases. With it,
        // the half columns have no beta-90 cases and only the bay types below carry them.
        if (!out.zoneSep)
            for (int hh = 0; hh < 2; ++hh) half[hh][pp + st[k]] = half[hh][pm + st[k]] = up(mean90[k]);
    }

    // area is the true area of the type; sign sets the direction of its horizontal component in
    // the check sums; from and to give a bay's range along p.
    struct TypeInfo {
        std::string key, name, comment, fdesc;
        double area = 0, sign = 0, from = 0, to = 0;
    };
    std::vector<TypeInfo> types;
    const std::string ridge = trough ? "valley" : "ridge";
    const std::string h1 = mono ? "low-eave half" : "half 1", h2 = mono ? "high-eave half" : "half 2";
    // Example: B 20, D 10, theta 5 degrees gives 100 / 0.9962, about 100.4 m² per half.
    const double halfArea = (B * D / 2) / cosT;
    // Mono halves share one plane (sign +1 each); gable halves slope apart (+1 then -1); trough
    // halves slope toward each other (-1 then +1).
    types.push_back({"T1", mono ? "RW_LO" : "RW_1",
                     "Free roof " + h1 + ", 0 <= " + s + " <= D/2 - net normal pressure PR (uplift +). Gen Floor Load: "
                     "Direction = Local Z, Projection = No",
                     "Free roof " + h1 + " (" + s + " 0 to D/2) : Dir Local Z : Proj No", halfArea,
                     mono ? 1.0 : trough ? -1.0 : 1.0});
    types.push_back({"T2", mono ? "RW_HI" : "RW_2",
                     "Free roof " + h2 + ", D/2 <= " + s + " <= D - net normal pressure PR (uplift +). Gen Floor Load: "
                     "Direction = Local Z, Projection = No",
                     "Free roof " + h2 + " (" + s + " D/2 to D) : Dir Local Z : Proj No", halfArea,
                     mono ? 1.0 : trough ? 1.0 : -1.0});
    // T1 and T2 become the first two vals entries, in the same order as types; the check sums rely
    // on vals[i] matching types[i].
    for (int hh = 0; hh < 2; ++hh) out.vals.emplace_back(types[size_t(hh)].key, half[hh]);

    double pitch = 0;
    if (out.zoneSep) {
        // The bay pitch is the girder spacing b when girders run along D, otherwise the span l.
        pitch = r.girderDir == "D" ? fr.roofBeam.b : fr.roofBeam.l;
        const std::vector<double> bounds = bayBounds(B, pitch);
        // One floor-load type per bay, with key and name both "RW_B<n>".
        for (size_t i = 0; i + 1 < bounds.size(); ++i) {
            const double from = bounds[i], to = bounds[i + 1];
            const std::string n = std::to_string(i + 1);
            TypeInfo t{"RW_B" + n, "RW_B" + n,
                       "Free roof net normal pressure (beta 90 bay " + n + ", " + p + " " + fixed(from, 1) + " to " +
                           fixed(to, 1) + " m, both halves, governing strip value) - Direction Local Z",
                       "Free roof beta90 bay " + n + " (" + p + " " + fixed(from, 1) + "-" + fixed(to, 1) +
                           " m) : Local Z : Proj No",
                       ((to - from) * D) / cosT, mono ? 1.0 : 0.0, from, to};
            std::map<std::string, double> col;
            for (int k = 0; k < 2; ++k) {
                // Wind toward +p enters at p = 0; toward −p at p = B, so its zones run from the other edge.
                col[pp + st[k]] = up(governingZoneValue(fr.beta90, P90[k], from, to));
                // Wind toward -p measures its zones from p = B, so the bay range is mirrored.
                // Example: B 10, bay 0 to 3 reads zones over 7 to 10.
                col[pm + st[k]] = up(governingZoneValue(fr.beta90, P90[k], B - to, B - from));
            }
            // vals and types grow together, which keeps their indices aligned.
            out.vals.emplace_back(t.key, std::move(col));
            types.push_back(std::move(t));
        }
    }

    MgtOptions opt;
    opt.cases = out.cases;
    opt.prefix = out.prefix;
    opt.blocks = out.blocks;
    // Names and descriptions for every type go to both the result and the options used by
    // generate.
    for (const auto& t : types) {
        out.names[t.key] = t.name;
        opt.names[t.key] = t.name;
        opt.descs[t.key] = t.comment;
        opt.fdescs[t.key] = t.fdesc;
    }
    // Only a mono roof tells the low eave from the high eave, so only its case descriptions name
    // them.
    const std::string entry0 = mono ? "enters at the low eave (" + s + " = 0)" : "enters at " + s + " = 0";
    const std::string entryD = mono ? "enters at the high eave (" + s + " = D)" : "enters at " + s + " = D";
    opt.caseDescs = {{sp + "A", "wind toward +" + s + " (" + entry0 + "), CN case A"},
                     {sp + "B", "wind toward +" + s + " (" + entry0 + "), CN case B"},
                     {sm + "A", "wind toward -" + s + " (" + entryD + "), CN case A"},
                     {sm + "B", "wind toward -" + s + " (" + entryD + "), CN case B"},
                     {pp + "A", "wind toward +" + p + " (beta 90, zones from " + p + " = 0), CN case A"},
                     {pp + "B", "wind toward +" + p + " (beta 90), CN case B"},
                     {pm + "A", "wind toward -" + p + " (beta 90, zones from " + p + " = B), CN case A - roof same as +" +
                                    p + ", column loads reversed"},
                     {pm + "B", "wind toward -" + p + " (beta 90), CN case B"}};

    // ---- header
    const auto P = [&](const std::string& n) { return out.prefix + n; };
    std::vector<std::string> H;
    H.push_back(versionLine(ctx));
    H.push_back("; Project: " + projectText(ctx) + " | Free roof (" +
                (mono ? std::string("mono-slope") : out.freeShape) + ") half-split 8 cases | Vo " + num(r.Vo) +
                " m/s | Roughness " + r.R + " | H " + fixed(r.H, 2) + " m | qH " + fixed(r.qH, 1) + " N/m2");
    H.push_back(kReopenLine);
    H.push_back(";");
    if (out.blocks == "case") {
        H.push_back(
            "; ---- LOAD CASES ONLY - no floor load types in this file. Import the _FLT file next, or apply the "
            "pressures yourself.");
    } else {
        H.push_back(
            "; ---- HOW TO ASSIGN  (Gen > Load > Floor Loads)   ALL types: Direction = Local Z, Projection = No");
        H.push_back(";   type     | roof area                                | true area");
        for (const auto& t : types) {
            // The area text is the fdesc between the leading "Free roof " and " : ". Every fdesc
            // built above starts that way; for example, the first half gives "half 1 (X 0 to
            // D/2)".
            std::string area = t.fdesc.substr(std::string("Free roof ").size());
            area = area.substr(0, area.find(" : "));
            H.push_back(";   " + padRight(P(t.name), 9) + "| " + padRight(area, 42) + "| " + fixed(t.area, 1) + " m2");
        }
        H.push_back(
            ";   Value = net pressure NORMAL to the roof, + = uplift. Do NOT multiply by cos theta - Local Z lets Gen "
            "split vertical and horizontal.");
        if (mono)
            H.push_back(";   Split the roof at " + s +
                        " = D/2 and put a beam element on the split line - Floor Load transfers only to boundary beams.");
        else
            H.push_back(";   The " + ridge +
                        " line needs a beam element (purlin or dummy) - Floor Load transfers only to boundary beams.");
        if (out.zoneSep)
            H.push_back(";   beta90 bays follow the frame lines along " + p + " (" +
                        (r.girderDir == "D" ? "girder spacing b " : "girder span l ") + num(pitch) +
                        " m) - no dummy beams. Each bay carries the governing (largest) KDS strip value it overlaps, so "
                        "CHECK sums are >= the code strip integral." +
                        (mono ? std::string()
                              : " Split each bay at the " + ridge + " - one Floor Load polygon must lie in one plane."));
        H.push_back(
            ";   Columns / bracing: NOT in this file - apply the kN/m of report section 08 as Beam Loads in Gen (W" + s +
            "+- along G" + s + ", W" + p + "+- along G" + p + ", same sign as the case name).");
    }
    H.push_back(";");
    if (mono) {
        H.push_back("; ---- GEOMETRY  span " + s + " " + num(D) + " m | width " + p + " " + num(B) + " m | eave z " +
                    num(z) + " at " + s + "=0 -> " + num(z + h) + " at " + s + "=" + num(D) + " | theta " + fixed(th, 1) +
                    " deg");
        H.push_back(";   Compare with your Gen model before assigning.");
    } else {
        H.push_back("; ---- GEOMETRY  span " + s + " " + num(D) + " m | width " + p + " " + num(B) + " m | eaves z " +
                    num(z) + " at " + s + "=0 and " + num(D) + " | " + ridge + " z " + num(trough ? z - h : z + h) +
                    " at " + s + "=" + num(D / 2) + " | theta " + fixed(th, 1) + " deg");
    }
    H.push_back(";");
    H.push_back(
        "; ---- CHECK  after assigning (roof only, no column loads), Gen Reaction Summation per case = these with the "
        "OPPOSITE sign (kN)");
    // The sums use the values as written, so they match what the program will report.
    const auto written = [](double v) { return std::isfinite(v) ? std::round(v * 1000) / 1000 : 0.0; };
    // The single-letter axis is lower-cased for the force label, giving "Fx" or "Fy".
    std::string sLower = s;
    sLower[0] = char(sLower[0] - 'A' + 'a');
    for (const auto& c : out.cases) {
        double Fz = 0, Fs = 0;
        // A case missing from a type's column adds nothing; with bays on, the halves skip the
        // beta-90 cases and the bays skip the beta 0/180 ones.
        for (size_t i = 0; i < types.size(); ++i) {
            auto it = out.vals[i].second.find(c);
            if (it == out.vals[i].second.end()) continue;
            const double v = written(it->second);
            Fz += v * types[i].area * cosT;
            // Bay types of a gable or trough have sign 0, so they add no horizontal force.
            Fs += -types[i].sign * v * types[i].area * sinT;
        }
        H.push_back(";   " + padRight(P(c), 7) + " Fz " + padRight(signed1(Fz), 8) + " F" + sLower + " " + signed1(Fs));
    }
    H.push_back(";");
    H.push_back("; ---- NOTES");
    H.push_back(";   W" + s + "+- = wind along the slope axis " + s + " (beta 0/180), W" + p + "+- = wind along " + p +
                " (beta 90). \"+\" = wind blowing toward +axis. CN case A/B = both coefficient states of Table " +
                (mono ? "5.7-6" : "5.7-7") + " - check both.");
    H.push_back(kFactorLine);
    H.push_back(
        ";   Combos: one W case per combination, never add cases. Delete Gen auto-combos with factor -1.0. Across = "
        "None (not applicable to a free roof).");
    H.push_back(kReimportLine);

    // The text is the header lines, the state line, a blank line and the generated blocks.
    out.text = joinLines(H) + state::stateLine(ctx.stateDoc) + "\n\n" + MGT::generate(out.vals, opt);

    // One line per member row: its name, count, and line loads along the span axis and the other
    // axis, taken from wY and wX when the axes are swapped.
    if (r.members)
        for (const auto& row : r.members->rows) {
            const double ws = r.axisSwap ? row.wY : row.wX, wp = r.axisSwap ? row.wX : row.wY;
            out.memberLoads.push_back(row.name + (row.n > 0 ? " " + std::to_string(row.n) + "개" : std::string()) +
                                      " W" + s + "± " + mgtValue(ws) + " kN/m · W" + p + "± " + mgtValue(wp) + " kN/m");
        }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Open structures

WindMgt openExport(const WindResult& r, const ExportContext& ctx) {
    // Open frames get load cases only, with no prefix; member loads are listed separately for
    // manual assignment.
    if (!r.ok() || !r.open) return refused();
    WindMgt out;
    out.structure = "open";
    out.blocks = "case";
    out.cases = {"WX+", "WX-", "WY+", "WY-"};

    std::vector<std::string> H;
    H.push_back(versionLine(ctx));
    H.push_back("; Project: " + projectText(ctx) + " | Vo " + num(r.Vo) + " m/s | Roughness " + r.R + " | H " +
                fixed(r.H, 2) + " m | qH " + fixed(r.qH, 1) + " N/m2");
    H.push_back("; Wind factor: strength level (500-yr Vo) - use 1.0W in combinations (5.1.3), x0.65 for ASD.");
    H.push_back(kReopenLine);

    MgtOptions opt;
    opt.cases = out.cases;
    opt.blocks = "case";
    // With no values and blocks "case", generate writes only the unit block and the four
    // unprefixed cases, with no per-case comments because caseDescs is empty.
    std::string blocks = MGT::generate({}, opt);
    // One comment for the four cases in place of one per case.
    const std::string head = "; LCNAME, LCTYPE, DESC\n";
    // generate always writes this column header for blocks "case", so the shared comment lands
    // right below it.
    blocks.insert(blocks.find(head) + head.size(),
                  "; WX+/- WY+/- : wind on open frame members (KDS 41 12 00:2022)\n");
    out.text = joinLines(H) + state::stateLine(ctx.stateDoc) + "\n\n" + blocks;

    if (r.members)
        for (const auto& row : r.members->rows) {
            // Rows with neither Lx nor Ly positive are skipped; a NaN length also fails both
            // tests.
            if (!(row.Lx > 0) && !(row.Ly > 0)) continue;
            out.memberLoads.push_back(row.name + (row.n > 0 ? " " + std::to_string(row.n) + "개" : std::string()) +
                                      " WX± " + mgtValue(row.wX) + " kN/m · WY± " + mgtValue(row.wY) + " kN/m");
        }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The window's instructions

std::string windFactorLine() {
    // Fixed text for the window with the same factor rule as kFactorLine.
    return "풍하중계수 1.0: 재현기간 500년 기본풍속의 강도설계용 값(KDS 41 12 00 : 2022 5.1.3). 허용응력설계는 0.65를 "
           "곱한다.";
}

// The first step is always pasting, with an extra note when the file holds only floor-load types.
// The middle steps depend on structure and the block choice. The last step, on combinations, adds
// a note for buildings.
std::vector<ExportStep> exportSteps(const WindMgt& m) {
    std::vector<ExportStep> out;
    std::string paste =
        "「클립보드 복사」 후 Gen에서 Ctrl+F12로 MGT Command Shell을 열어 붙여넣고 Run을 누릅니다 (저장한 파일은 "
        "Import).";
    if (m.blocks == "ftype")
        paste += " 바닥하중 유형만 담은 파일이므로 접두어를 포함한 하중케이스가 먼저 있어야 합니다. 없으면 Gen이 "
                 "\"지정된 하중 이름이 존재하지 않습니다\"라고 답합니다.";
    out.push_back({"① MGT 붙여넣기", paste});

    const std::string pre = m.prefix;
    if (m.structure == "building") {
        std::string t;
        if (m.blocks == "case") {
            t = "이 파일에는 값이 없습니다: 바닥하중 유형은 _FLT 파일로 넣거나 직접 입력합니다.";
        } else {
            t = "Load > Floor Loads: 벽 " + pre + "LEFT·" + pre + "RIGHT는 Global X, " + pre + "FRONT·" + pre +
                "REAR는 Global Y, 지붕 타입은 " + (m.sloped ? "Local Z" : "Global Z") + ", Projection No.";
            if (m.split)
                t += " 용마루 선에 보 요소가 있어야 합니다 (없으면 더미 보).";
            // The RW_DN note appears only when a ROOF_DN column exists, which happens only in
            // envelope mode with downward roof values.
            if (std::any_of(m.vals.begin(), m.vals.end(), [](const auto& kv) { return kv.first == "ROOF_DN"; }))
                t += " " + pre + "RW_DN은 " + pre + "RW 대신 할당하며 둘을 함께 쓰지 않습니다.";
        }
        out.push_back({"② 모델링 적용", t});
    } else if (m.structure == "free") {
        std::string t;
        if (m.blocks == "case") {
            t = "이 파일에는 값이 없습니다: 바닥하중 유형은 _FLT 파일로 넣거나 직접 입력합니다.";
        } else {
            t = "Load > Floor Loads: 모든 지붕 타입 Local Z, Projection No. ";
            t += m.freeShape == "mono" ? "지붕을 D/2에서 나누고 분할선에 보 요소를 둡니다 (없으면 더미 보)."
                                       : std::string(m.freeShape == "trough" ? "골" : "용마루") +
                                             " 선에 보 요소가 있어야 합니다 (없으면 더미 보).";
        }
        out.push_back({"② 지붕 하중", t});
        // Free roofs get a third step, because column and bracing loads are listed as line loads
        // and not written into the file.
        out.push_back({"③ 기둥·가새",
                       "이 파일에 없습니다. 아래 부재별 선하중(kN/m)을 Gen에서 Beam Loads로 재하합니다 (케이스 이름과 "
                       "같은 부호)."});
    } else {
        out.push_back({"② 모델링 적용",
                       "부재 번호는 사용자 모델에만 있으므로 하중케이스만 담았습니다. 아래 부재별 선하중(kN/m)을 Beam "
                       "Loads로 재하합니다 (WX±는 GX, WY±는 GY)."});
    }
    out.push_back({"하중조합",
                   "자동생성 하중조합에서 풍하중 계수 −1.0 항목이 든 조합을 지웁니다 (± 케이스가 따로 있음)." +
                       std::string(m.structure == "building" ? " 「LC 정리」가 이 일을 합니다." : "")});
    return out;
}

// One summary sentence chosen by the block choice; "both" and any other value share the last text.
std::string exportFooter(const WindMgt& m) {
    if (m.blocks == "case") return "파일 내용: 하중케이스만.";
    if (m.blocks == "ftype")
        return "파일 내용: 바닥하중 유형만: 참조 하중케이스(접두어 포함) 선행 필요. 없으면 Gen이 Run Error로 거부함.";
    return "파일 내용: 하중케이스 + 바닥하중 유형(Floor Load Type) 값. 재하 위치는 Gen에서 지정.";
}

}  // namespace kesto::wind
