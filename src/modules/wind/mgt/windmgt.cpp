#include "modules/wind/mgt/windmgt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/state/statedoc.h"
#include "mgt/writer.h"

namespace kesto::wind {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string padRight(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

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
    auto s = mgt::formatNumber(v, 3);
    return s ? *s : std::string("0");
}

std::string signed1(double v) {
    std::string s = fixed(v, 1);
    return s.front() == '-' ? s : "+" + s;
}

std::string defaultTypeName(const std::string& key) {
    std::string n = key;
    if (auto p = n.find('_'); p != std::string::npos) n[p] = '-';
    return n;
}

template <class M>
const std::string* lookup(const M& m, const std::string& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
}

}  // namespace

std::string cleanPrefix(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (keep) out.push_back(c);
        if (out.size() == 10) break;
    }
    return out;
}

std::string mgtValue(double v) {
    if (!std::isfinite(v)) return "0";
    auto s = mgt::formatNumber(v, 3);
    return s ? *s : std::string("0");
}

std::string mgtDesc(std::string_view text, size_t maxLength) { return mgt::asciiName(text, maxLength); }

std::string blockSuffix(std::string_view blocks) {
    if (blocks == "case") return "_LC";
    if (blocks == "ftype") return "_FLT";
    return "";
}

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

std::string exportFileName(std::string_view fileBase, std::string_view dateYmd, std::string_view blocks,
                           std::string_view extension) {
    std::string base = mgt::isPureAscii(fileBase) && !fileBase.empty() ? std::string(fileBase)
                                                                        : "KESTO_" + std::string(dateYmd);
    std::string out;
    for (char c : base) {
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) continue;
        out.push_back(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' ? '_' : c);
    }
    if (out.size() > 80) out.resize(80);
    return out + "_wind" + blockSuffix(blocks) + std::string(extension);
}

std::string MGT::generate(const TypeValues& vals, const MgtOptions& opt) {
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
        for (const auto& c : opt.cases)
            if (const auto* d = lookup(opt.caseDescs, c); d && !mgtDesc(*d).empty())
                L.push_back("; " + pf + c + ": " + mgtDesc(*d) + " (KDS 41 12 00:2022)");
        // The program rejected text in DESC, so it stays empty.
        for (const auto& c : opt.cases) L.push_back("   " + padRight(pf + c, 5) + ", W , ");
        if (blocks != "case") L.emplace_back();
    }

    if (blocks != "case") {
        L.emplace_back("*FLOADTYPE    ; Define Floor Load Type");
        L.emplace_back("; NAME, DESC                                           ; 1st line");
        L.emplace_back("; LCNAME1, FLOAD1, bSBU1, ..., LCNAME8, FLOAD8, bSBU8  ; 2nd line");
        for (const auto& [key, byCase] : vals) {
            std::vector<std::string> entries;
            for (const auto& c : opt.cases) {
                auto it = byCase.find(c);
                // The program refuses a zero FLOAD, so the test is on the value as written (a value
                // that rounds to 0 would be refused too); an absent case carries no load.
                if (it == byCase.end() || !(std::abs(it->second) > 1e-9)) continue;
                const std::string v = mgtValue(it->second);
                if (v == "0") continue;
                entries.push_back(pf + c + ", " + v + ", NO");
            }
            if (entries.empty()) continue;
            const std::string* given = lookup(opt.names, key);
            const std::string name = pf + mgtDesc(given ? *given : defaultTypeName(key));
            if (const auto* d = lookup(opt.descs, key); d && !mgtDesc(*d).empty())
                L.push_back("; " + name + ": " + mgtDesc(*d));
            const auto* fd = lookup(opt.fdescs, key);
            L.push_back("   " + name + ", " + (fd ? mgtDesc(*fd, 80) : std::string()));
            for (size_t i = 0; i < entries.size(); i += 8) {
                std::string line = "   ";
                for (size_t j = i; j < std::min(entries.size(), i + 8); ++j) line += (j > i ? ", " : "") + entries[j];
                L.push_back(line);
            }
        }
    }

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

Json BuildingMgt::toJson() const {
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
    return Json{{"status", statusName(status)}, {"warnings", w},   {"cases", cases},   {"vals", v},
                {"names", n},                   {"prefix", prefix}, {"blocks", blocks}, {"separate", separate},
                {"split", split},               {"sloped", sloped}, {"cpiSepForced", cpiSepForced}, {"text", text}};
}

BuildingMgt buildingExport(const WindResult& r, const Json& mgtOpt, const ExportContext& ctx) {
    BuildingMgt out;
    const Json m = mgtOpt.is_object() ? mgtOpt : Json::object();
    const auto flag = [&](const char* k, bool def) {
        auto it = m.find(k);
        return it != m.end() && it->is_boolean() ? it->get<bool>() : def;
    };
    const auto str = [&](const char* k, const std::string& def) {
        auto it = m.find(k);
        return it != m.end() && it->is_string() ? it->get<std::string>() : def;
    };

    if (!r.ok() || r.roofType == "free" || r.dirs.empty()) {
        out.status = Status::input;
        out.warnings.push_back({"mgt", "해석(F5)을 먼저 실행하세요"});
        return out;
    }

    out.prefix = cleanPrefix(str("prefix", ""));
    out.blocks = str("blocks", "both");
    if (out.blocks != "case" && out.blocks != "ftype") out.blocks = "both";
    const bool wlc = flag("wlc", true);

    const Direction* dx = r.dir("X");
    out.split = r.roofType == "gable" && dx && dx->roof.mode == "slope";
    out.cpiSepForced = r.roofType == "gable" && r.theta >= 10;
    out.separate = out.split || out.cpiSepForced || flag("cpiSep", true);
    out.sloped = r.roofType != "flat" && r.theta > 0.01;
    const bool flat = r.roofType == "flat";
    const bool mono = r.roofType == "mono";

    const LoadMatrix raw = WindLoadCases::faceLoads(r, LoadOptions{wlc, out.separate});
    const LoadMatrix mat = out.separate ? raw : WindLoadCases::envLoads(r, wlc);
    const FaceAreas fa = WindLoadCases::faceAreas(r);

    std::vector<const LoadCase*> cases;
    for (const auto& c : mat.cases)
        if (c.name != "WZ-") cases.push_back(&c);
    for (const auto* c : cases) out.cases.push_back(c->name);

    bool hasDn = false;
    if (!out.separate)
        for (const auto* c : cases)
            if (auto it = mat.roofDn.find(c->name); it != mat.roofDn.end() && it->second < -1e-9) hasDn = true;

    // Walls, then the roof types.
    for (Face f : {FRONT, REAR, LEFT, RIGHT}) {
        std::map<std::string, double> col;
        for (const auto* c : cases) col[c->name] = c->v[f];
        out.vals.emplace_back(std::string(FACE_KEY[f]), std::move(col));
        out.names[std::string(FACE_KEY[f])] = std::string(FACE_KEY[f]);
    }
    if (out.split) {
        for (int h = 0; h < 2; ++h) {
            std::map<std::string, double> col;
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
            col[c->name] = it != mat.roofDn.end() ? it->second : 0.0;
        }
        out.vals.emplace_back("ROOF_DN", std::move(col));
        out.names["ROOF_DN"] = "RW_DN";
    }

    const std::string s = r.axisSwap ? "Y" : "X";
    const std::string t = r.axisSwap ? "X" : "Y";

    MgtOptions opt;
    opt.cases = out.cases;
    opt.prefix = out.prefix;
    opt.blocks = out.blocks;
    opt.names = out.names;
    for (const auto* c : cases) opt.caseDescs[c->name] = c->desc;
    opt.descs = {{"LEFT", "Wind -X wall"}, {"RIGHT", "Wind +X wall"}, {"FRONT", "Wind -Y wall"}, {"REAR", "Wind +Y wall"}};
    opt.fdescs = {{"LEFT", "Wall LEFT (-X face) : Dir Global X : Proj No"},
                  {"RIGHT", "Wall RIGHT (+X face) : Dir Global X : Proj No"},
                  {"FRONT", "Wall FRONT (-Y face) : Dir Global Y : Proj No"},
                  {"REAR", "Wall REAR (+Y face) : Dir Global Y : Proj No"}};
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
    opt.descs["ROOF_1"] = "Roof half 1 (0 <= " + s + " <= D/2) net normal pressure (+ = uplift) - Direction Local Z";
    opt.fdescs["ROOF_1"] = "Roof half 1 (" + s + " 0 to D/2) : Dir Local Z : Proj No";
    opt.descs["ROOF_2"] = "Roof half 2 (D/2 <= " + s + " <= D) net normal pressure (+ = uplift) - Direction Local Z";
    opt.fdescs["ROOF_2"] = "Roof half 2 (" + s + " D/2 to D) : Dir Local Z : Proj No";

    // ---- header
    const double B = r.B, D = r.D, z = r.zEave, h = flat ? 0.0 : r.rise, th = r.theta;
    const double cosT = std::cos(th * kPi / 180), sinT = std::sin(th * kPi / 180);
    const double endWall = flat ? D * z : D * z + D * h / 2;
    const double eaveLow = B * z, eaveHigh = mono ? B * (z + h) : eaveLow;
    const double roofArea = flat ? B * D : B * D / cosT;
    // Walls across the span axis are the eave walls; the high one of a mono roof is at s = D.
    std::map<Face, double> wallArea;
    if (!r.axisSwap) wallArea = {{LEFT, eaveLow}, {RIGHT, eaveHigh}, {FRONT, endWall}, {REAR, endWall}};
    else wallArea = {{FRONT, eaveLow}, {REAR, eaveHigh}, {LEFT, endWall}, {RIGHT, endWall}};

    std::vector<std::string> H;
    H.push_back("; ==== KESTO WindLoad Ver " + ctx.moduleVersion + " | KDS 41 12 00:2022 | " + ctx.date + " ====");
    const std::string project = mgt::isPureAscii(ctx.project) ? mgtDesc(ctx.project) : "(see state line)";
    const Direction* gx = WindLoadCases::engineDir(r, "X+");
    const Direction* gy = WindLoadCases::engineDir(r, "Y+");
    H.push_back("; Project: " + project + " | Vo " + num(r.Vo) + " m/s | Roughness " + r.R + " | H " + fixed(r.H, 2) +
                " m | qH " + fixed(r.qH, 1) + " N/m2 | GD X/Y " + fixed(gx ? gx->GD.GD : 0, 3) + "/" +
                fixed(gy ? gy->GD.GD : 0, 3));
    H.push_back("; Re-open this file with KESTO 'Load' to restore all inputs (state line below).");
    H.push_back(";");

    const auto P = [&](const std::string& n) { return out.prefix + n; };
    const std::string roofDirText = out.sloped ? "Local Z" : "Global Z";
    if (out.blocks == "case") {
        H.push_back(
            "; ---- LOAD CASES ONLY - no floor load types in this file. Import the _FLT file next, or apply the "
            "pressures yourself.");
    } else {
        H.push_back("; ---- HOW TO ASSIGN  (Gen > Load > Floor Loads)   values already carry their sign - enter as-is");
        H.push_back(";   type     | face                                 | Direction | Projection");
        const auto row = [&](const std::string& name, const std::string& face, const std::string& dir) {
            H.push_back(";   " + padRight(P(name), 9) + "| " + padRight(face, 38) + "| " + padRight(dir, 9) + "| No");
        };
        row("LEFT", "wall x = 0", "Global X");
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
    for (const auto* c : cases) {
        double F[3] = {0, 0, 0};  // global X, Y, Z
        F[0] += written(c->v[LEFT]) * wallArea[LEFT] + written(c->v[RIGHT]) * wallArea[RIGHT];
        F[1] += written(c->v[FRONT]) * wallArea[FRONT] + written(c->v[REAR]) * wallArea[REAR];
        double& Fs = F[r.axisSwap ? 1 : 0];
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
            if (mono) Fs += -v * roofArea * sinT;
        }
        H.push_back(";   " + padRight(P(c->name), 7) + " Fx " + padRight(signed1(F[0]), 8) + " Fy " +
                    padRight(signed1(F[1]), 8) + " Fz " + signed1(F[2]));
    }
    H.push_back(";");

    H.push_back("; ---- NOTES");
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
    H.push_back(";   Wind factor: strength level (500-yr Vo) - use 1.0W in combinations (5.1.3), x0.65 for ASD.");
    H.push_back(
        ";   Combos: one W case per combination, never add cases. Delete Gen auto-combos with factor -1.0. Across = "
        "None, Torsion = None, Middle-Low Rise.");
    H.push_back(std::string(";   Re-import overwrites same-name cases/types (warnings are normal), floor-load "
                            "assignments are kept.") +
                (out.split ? "" : " 4 <-> 8 cases keeps RW - only add/remove RW_DN."));

    std::string text;
    for (const auto& l : H) text += l + "\n";
    text += state::stateLine(ctx.stateDoc) + "\n\n";
    text += MGT::generate(out.vals, opt);
    out.text = std::move(text);
    return out;
}

}  // namespace kesto::wind
