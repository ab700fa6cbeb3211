/*
 * Builds the rebar window's output from a stored JSON state. normaliseState merges that state over
 * defaultState and resets invalid fields. rebarSheet then turns the slab or beam tab into
 * SheetBlocks of strength tables, with tones, marks and framed choices checked against the
 * required Mu or Vu, and blockHtml, sheetHtml and sheetText render those blocks. resultOf
 * separately serialises the raw engine tables for both tabs, and rebarCalculation combines both
 * outputs. slabSheet, beamSheet and resultOf read fields with unchecked typed get calls, so they
 * must only receive a normalised state.
 */
#include "modules/rebar/engine/rebarsheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "base/numfmt.h"
#include "core/report/model/symbols.h"

namespace kesto::rebar {

namespace {

using report::escapeHtml;

// These are the default selections: slab sizes D10 to D22 and beam main bars D22 and D25.
const std::vector<std::string> kSlabBars{"D10", "D13", "D16", "D19", "D22"};
const std::vector<std::string> kMains{"D22", "D25"};

Json thickRow(double t, double cc) { return Json{{"t", t}, {"cc", cc}}; }
Json secRow(double b, double h, double cc) { return Json{{"b", b}, {"h", h}, {"cc", cc}}; }

// Non-string values never match, so a number or null in a choice field falls back to its default
// in normaliseState.
bool isOneOf(const Json& v, std::initializer_list<const char*> options) {
    if (!v.is_string()) return false;
    for (const char* o : options)
        if (v.get<std::string>() == o) return true;
    return false;
}

// Known sizes of a list in table order; anything else is dropped.
std::vector<std::string> sizesOf(const Json& list, bool dropD10 = false) {
    // The set removes duplicates, and the output order comes from barNames rather than from the
    // list: ["D16","D10","D16"] gives D10, D16. dropD10 is used for beam main bars.
    std::set<std::string> chosen;
    if (list.is_array())
        for (const auto& x : list)
            if (x.is_string()) chosen.insert(x.get<std::string>());
    std::vector<std::string> out;
    for (const auto& n : barNames())
        if (chosen.count(n) && !(dropD10 && n == "D10")) out.push_back(n);
    return out;
}

// Numbers go through plainNumber, so 24.0 shows as "24"; any other JSON type gives an empty
// string.
std::string textOf(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return plainNumber(v.get<double>());
    return {};
}

// Missing keys, non-objects and values that positive rejects all yield def. With def 0, callers
// then skip rows whose t, b or h is missing.
double numOr(const Json& obj, const char* key, double def) {
    if (!obj.is_object() || !obj.contains(key)) return def;
    auto p = positive(obj[key]);
    return p ? *p : def;
}

// Non-finite values print as "-" instead of nan or inf.
std::string fixed(double v, int decimals) { return std::isfinite(v) ? fmt(v, decimals) : "-"; }

// head marks a header-styled cell; plain leaves every other SheetCell field at its default.
SheetCell head(std::string t) {
    SheetCell c;
    c.text = std::move(t);
    c.head = true;
    return c;
}
SheetCell plain(std::string t) {
    SheetCell c;
    c.text = std::move(t);
    return c;
}

}  // namespace

// Accepts a JSON number or a numeric string; any other JSON type leaves d at NaN and fails. A
// string first loses every comma and is trimmed, then the whole rest must parse: " 1,200 " gives
// 1200, while "12x" and a blank string give nothing. Only finite values above zero pass.
std::optional<double> positive(const Json& v) {
    double d = NAN;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        std::string s;
        for (char ch : v.get<std::string>())
            if (ch != ',') s += ch;
        const auto a = s.find_first_not_of(" \t\r\n");
        if (a == std::string::npos) return std::nullopt;
        s = s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
        char* end = nullptr;
        d = std::strtod(s.c_str(), &end);
        if (end != s.c_str() + s.size()) return std::nullopt;
    }
    if (std::isfinite(d) && d > 0) return d;
    return std::nullopt;
}

// Splits tokens on commas, spaces, tabs and line breaks. A token counts only if strtod consumes
// all of it and the value is finite and positive. A repeated value keeps its first place, so "100,
// 125,,100 abc" gives {100, 125}.
std::vector<double> spacingList(const std::string& text) {
    std::vector<double> out;
    std::string tok;
    auto flush = [&] {
        if (tok.empty()) return;
        char* end = nullptr;
        const double v = std::strtod(tok.c_str(), &end);
        if (end == tok.c_str() + tok.size() && std::isfinite(v) && v > 0 &&
            std::find(out.begin(), out.end(), v) == out.end())
            out.push_back(v);
        tok.clear();
    };
    for (char ch : text) {
        if (ch == ',' || ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') flush();
        else tok += ch;
    }
    flush();
    return out;
}

// Prints with four decimals, then strips trailing zeros and a bare point: 200 becomes "200" and
// 1/3 becomes "0.3333". A tiny negative value prints as "-0.0000", strips to "-0" and is then
// turned into "0". Non-finite input gives an empty string.
std::string plainNumber(double v) {
    if (!std::isfinite(v)) return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// The fields cover both tabs. thick holds two slab rows and secs one beam section, while sp and
// spB are free-text spacing lists for spacingList.
Json defaultState() {
    return Json{{"tab", "slab"},
                {"fck", 24},
                {"fy", 400},
                {"fys", 400},
                {"wet", false},
                {"rhoMin", 0.002},
                {"thick", Json::array({thickRow(200, 20), thickRow(1000, 20)})},
                {"bars", kSlabBars},
                {"custom", Json::array()},
                {"customOn", false},
                {"cbase", "D22"},
                {"cadd", "D16"},
                {"sp", "100, 125, 150, 200, 250, 300, 350, 400, 450"},
                {"axis", "main"},
                {"mu", ""},
                {"secs", Json::array({secRow(400, 600, 40)})},
                {"mains", kMains},
                {"stir", "D10"},
                {"legs", 2},
                {"splice", "half"},
                {"agg", 20},
                {"spB", "100, 125, 150, 200, 250, 300"},
                {"muB", ""},
                {"vu", ""}};
}

// Every key of stored overrides the default, including keys of the wrong type and keys not listed
// here. The checks below then reset the fields that are later read with typed get calls. A stored
// value that is not an object leaves the defaults as they are.
Json normaliseState(const Json& stored) {
    Json S = defaultState();
    if (stored.is_object())
        for (auto it = stored.begin(); it != stored.end(); ++it) S[it.key()] = it.value();
    const Json D = defaultState();
    if (!isOneOf(S["tab"], {"slab", "beam"})) S["tab"] = D["tab"];
    if (!isOneOf(S["axis"], {"main", "weak", "both"})) S["axis"] = D["axis"];
    if (!isOneOf(S["splice"], {"none", "half", "full"})) S["splice"] = D["splice"];
    if (!isOneOf(S["stir"], {"D10", "D13", "D16"})) S["stir"] = D["stir"];
    // legs must be a number equal to 2, 3 or 4, because beamSheet and resultOf read it with
    // get<int>.
    if (!(S["legs"].is_number() && (S["legs"] == 2 || S["legs"] == 3 || S["legs"] == 4))) S["legs"] = D["legs"];
    if (!S["wet"].is_boolean()) S["wet"] = D["wet"];
    if (!S["customOn"].is_boolean()) S["customOn"] = D["customOn"];
    if (!barOf(S["cbase"].is_string() ? S["cbase"].get<std::string>() : "")) S["cbase"] = D["cbase"];
    if (!barOf(S["cadd"].is_string() ? S["cadd"].get<std::string>() : "")) S["cadd"] = D["cadd"];
    // An empty or non-array list gets a single row, not the two-row default of thick.
    if (!S["thick"].is_array() || S["thick"].empty()) S["thick"] = Json::array({thickRow(200, 20)});
    if (!S["secs"].is_array() || S["secs"].empty()) S["secs"] = Json::array({secRow(400, 600, 40)});
    // These fields only need to be arrays here; their entries are filtered later by sizesOf and by
    // the custom-pair checks.
    if (!S["bars"].is_array()) S["bars"] = D["bars"];
    if (!S["mains"].is_array()) S["mains"] = D["mains"];
    if (!S["custom"].is_array()) S["custom"] = D["custom"];
    // A numeric spacing list such as 200 is kept as the text "200"; any other type falls back to
    // the default list.
    for (const char* k : {"sp", "spB"})
        if (!S[k].is_string()) S[k] = S[k].is_number() ? Json(textOf(S[k])) : D[k];
    // The required-action fields stay numbers or strings; positive later decides whether they hold
    // a usable value.
    for (const char* k : {"mu", "muB", "vu"})
        if (!S[k].is_string() && !S[k].is_number()) S[k] = "";
    return S;
}

// Counts every row of every block, header and summary rows included.
int Sheet::tableRows() const {
    int n = 0;
    for (const auto& b : blocks) n += static_cast<int>(b.rows.size());
    return n;
}

namespace {

std::string envText(bool wet) { return wet ? "기타 환경" : "건조 환경"; }

// Adds one block per valid thickness row and per chosen axis. Each block has a row of combination
// labels, one φMn row per spacing, then a d row and a φVc row. Missing fck, fy, combinations or
// spacings leave no blocks and set sh.empty.
void slabSheet(const Json& S, Sheet& sh) {
    const auto fck = positive(S["fck"]), fy = positive(S["fy"]);
    std::vector<std::vector<std::string>> combos = adjacentCombos(sizesOf(S["bars"]));
    // Custom pairs are appended after the adjacent combinations, and only when both names are
    // offered sizes. Malformed entries are skipped silently.
    if (S["customOn"].get<bool>())
        for (const auto& p : S["custom"]) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) continue;
            if (!barOf(p[0].get<std::string>()) || !barOf(p[1].get<std::string>())) continue;
            combos.push_back({p[0].get<std::string>(), p[1].get<std::string>()});
        }
    const std::vector<double> sp = spacingList(S["sp"].get<std::string>());
    const bool wet = S["wet"].get<bool>();
    const auto rho = positive(S["rhoMin"]);
    const auto mu = positive(S["mu"]);
    const std::string axis = S["axis"].get<std::string>();
    sh.pills = {"슬래브 · 매트기초", "fck " + textOf(S["fck"]) + " · fy " + textOf(S["fy"]) + " MPa", envText(wet),
                "ρmin " + plainNumber(rho.value_or(0.002)),
                axis == "main" ? "주축" : axis == "weak" ? "약축" : "주축 · 약축"};
    if (mu) sh.pills.push_back("Mu " + plainNumber(*mu) + " kN·m/m");
    sh.legend = {{"φMn kN·m/m · d mm · φVc kN/m", Tone::Plain},
                 {"<min 최소철근 미달 · >max 최소 허용변형률 미달", Tone::Red},
                 {"파랑 최대 간격 초과", Tone::Blue}};
    // The pills and legend are set before this check, so even an empty sheet carries them.
    if (combos.empty() || sp.empty() || !fck || !fy) {
        sh.empty = EMPTY_SLAB;
        return;
    }
    // axis "both" yields main and then weak, so each thickness gives two consecutive blocks.
    std::vector<bool> axes;  // true: main
    if (axis != "weak") axes.push_back(true);
    if (axis != "main") axes.push_back(false);
    for (const auto& row : S["thick"]) {
        const double t = numOr(row, "t", 0);
        // Rows with a missing or non-positive thickness are skipped; a missing cover reads as 0.
        if (!(t > 0)) continue;
        SlabInput in;
        in.t = t;
        in.cc = numOr(row, "cc", 0);
        in.fck = *fck;
        in.fy = *fy;
        in.wet = wet;
        in.rhoMin = rho.value_or(0.002);
        in.combos = combos;
        in.spacings = sp;
        const SlabTable tab = slabTable(in);
        for (bool mainAxis : axes) {
            SheetBlock b;
            // The maximum spacing is floored after adding 1e-9, so a computed 314.99999… still
            // shows as 315.
            b.head = {"두께 " + plainNumber(t) + (axes.size() == 2 ? (mainAxis ? " · 주축" : " · 약축") : ""),
                      "피복 " + plainNumber(in.cc), "As,min " + num4(tab.AsMin) + " mm²/m",
                      "최대 간격 " + plainNumber(std::floor(tab.sMax + 1e-9))};
            std::vector<SheetCell> hr{head("간격")};
            for (const auto& c : tab.cols) hr.push_back(head(c.label));
            b.rows.push_back(hr);
            for (size_t i = 0; i < sp.size(); ++i) {
                std::vector<SheetCell> r{head("@" + plainNumber(sp[i]))};
                for (const auto& col : tab.cols) {
                    // cells[i] pairs with sp[i], which relies on slabTable giving each column one
                    // cell per spacing, in input order.
                    const SlabCell& cell = col.cells[i];
                    const Flex* f = mainAxis ? &cell.main : (cell.weak ? &*cell.weak : nullptr);
                    SheetCell c;
                    if (!f) {
                        c.text = "-";
                    } else {
                        c.text = num4(f->phiMn);
                        // The tone follows a priority: steel below the minimum first, then εt
                        // below the limit, then spacing above the maximum. Only plain cells can be
                        // ok, so a blue over-spacing cell never counts as carrying Mu.
                        if (cell.min) c.mark = "<min", c.tone = Tone::Red;
                        else if (f->lt) c.mark = ">max", c.tone = Tone::Red;
                        else if (cell.smax) c.tone = Tone::Blue;
                        c.ok = mu && c.tone == Tone::Plain && f->phiMn >= *mu;
                    }
                    r.push_back(c);
                }
                b.rows.push_back(r);
            }
            // The widest spacing that still carries Mu, per column.
            for (size_t j = 1; j <= tab.cols.size(); ++j)
                for (size_t i = b.rows.size() - 1; i >= 1; --i)
                    if (b.rows[i][j].ok) {
                        // Rows are scanned from the last spacing row upward, and the first ok cell
                        // found in each column is framed. i stops at 1, which skips the label row.
                        // The d and φVc rows are appended only afterwards, so the scan never
                        // reaches them.
                        b.rows[i][j].framed = true;
                        break;
                    }
            std::vector<SheetCell> dr{head("d")}, vr{head("φVc")};
            for (const auto& col : tab.cols) {
                // A weak-axis depth of zero or less, as in a slab too thin for the crossing layer,
                // prints "-".
                const double d = mainAxis ? col.dM : col.dW;
                dr.push_back(plain(d > 0 ? num4(d) : "-"));
                const std::optional<double> v = mainAxis ? std::optional<double>(col.phiVcM) : col.phiVcW;
                vr.push_back(plain(v ? num4(*v) : "-"));
            }
            b.rows.push_back(dr);
            b.rows.push_back(vr);
            sh.blocks.push_back(std::move(b));
        }
    }
}

// Any text other than "none" or "full" maps to Half, the default.
Splice spliceOf(const std::string& s) { return s == "none" ? Splice::None : s == "full" ? Splice::Full : Splice::Half; }

// For each valid section, adds one flexure block per main size, with one row per bar count. When
// spacings are given and the first main size has layer depths, a stirrup block follows whose
// columns are those depths. All blocks of one section share a group number.
void beamSheet(const Json& S, Sheet& sh) {
    const auto fck = positive(S["fck"]), fy = positive(S["fy"]);
    // D10 is never offered as a beam main bar.
    const std::vector<std::string> mains = sizesOf(S["mains"], true);
    const bool wet = S["wet"].get<bool>();
    const std::string splice = S["splice"].get<std::string>();
    const std::string spliceKo = splice == "none" ? "없음" : splice == "full" ? "전수" : "반수";
    const double agg = positive(S["agg"]).value_or(20);
    const auto mu = positive(S["muB"]), vu = positive(S["vu"]);
    const auto fysIn = positive(S["fys"]);
    const std::string stir = S["stir"].get<std::string>();
    const int legs = S["legs"].get<int>();
    const std::vector<double> spB = spacingList(S["spB"].get<std::string>());
    sh.pills = {"보", "fck " + textOf(S["fck"]) + " · fy " + textOf(S["fy"]) + " · fys " + textOf(S["fys"]) + " MPa",
                envText(wet), "이음 " + spliceKo, "골재 " + plainNumber(agg)};
    if (mu) sh.pills.push_back("Mu " + plainNumber(*mu) + " kN·m");
    if (vu) sh.pills.push_back("Vu " + plainNumber(*vu) + " kN");
    sh.legend = {{"φMn kN·m · φVn kN · d mm", Tone::Plain},
                 {"<min 최소철근 미달 · >max 최소 허용변형률(εt) 미달", Tone::Red},
                 {"파랑 간격 상한 초과", Tone::Blue}};
    if (mains.empty() || !fck || !fy) {
        sh.empty = EMPTY_BEAM;
        return;
    }
    // group advances only after a section with positive b and h, so skipped sections leave no gap
    // in the numbering.
    int group = 0;
    for (const auto& sec : S["secs"]) {
        const double bw = numOr(sec, "b", 0), h = numOr(sec, "h", 0);
        if (!(bw > 0 && h > 0)) continue;
        const double cc = numOr(sec, "cc", 0);
        const std::string dim = plainNumber(bw) + "×" + plainNumber(h);
        std::vector<DLayer> firstLayers;
        for (size_t k = 0; k < mains.size(); ++k) {
            BeamInput in;
            in.b = bw;
            in.h = h;
            in.cc = cc;
            in.fck = *fck;
            in.fy = *fy;
            in.main = mains[k];
            in.stir = stir;
            in.splice = spliceOf(splice);
            in.agg = agg;
            in.wet = wet;
            const BeamTable t = beamTable(in);
            // Stirrup depths come from the first main size only. A NARROW table there has no
            // dLayers and so suppresses the stirrup block.
            if (k == 0) firstLayers = t.dLayers;
            SheetBlock b;
            b.group = group;
            // The cap is floored the same way as the slab maximum spacing, and it also forms the
            // ">cap" mark of over-spaced rows.
            const std::string cap = plainNumber(std::floor(t.sMaxCr + 1e-9));
            b.head = {dim + " · " + mains[k], "피복 " + plainNumber(cc), "한 단 " + std::to_string(t.nL) + "개"};
            // sc and the spacing cap are left out of the header when the section is too narrow.
            if (t.err.empty()) {
                b.head.push_back("순간격 ≥ " + num4(t.sc));
                b.head.push_back("간격 ≤ " + cap);
            }
            b.err = t.err;
            b.rows.push_back({head("철근"), head("단"), head("d"), head("εt"), head("φ"), head("φMn"), head("ρ"), head("간격")});
            bool framed = false;
            for (const auto& r : t.rows) {
                std::string lay;
                for (size_t i = 0; i < r.layers.size(); ++i) lay += (i ? "+" : "") + std::to_string(r.layers[i]);
                std::vector<SheetCell> row{head(std::to_string(r.n) + "-" + mains[k]), plain(lay), plain(num4(r.d)),
                                           plain(fixed(r.et, 5)), plain(fixed(r.phi, 3)), plain(num4(r.phiMn)),
                                           plain(fixed(r.rho, 5)), plain(r.s ? num4(*r.s) : "-")};
                // εt below the limit turns the εt cell red; in the φMn cell, <min takes precedence
                // over >max.
                if (r.lt) row[3].tone = Tone::Red;
                if (r.min) row[5].mark = "<min", row[5].tone = Tone::Red;
                else if (r.lt) row[5].mark = ">max", row[5].tone = Tone::Red;
                if (r.sGt) row[7].mark = ">" + cap, row[7].tone = Tone::Blue;
                // Too wide a spacing alone does not rule a row out.
                const bool ok = mu && !r.min && !r.lt && r.phiMn >= *mu;
                // A row is ok or not as a whole. Since rows run by bar count, framing only the
                // first ok row marks the fewest bars that carry Mu.
                for (auto& c : row) {
                    c.ok = ok;
                    c.framed = ok && !framed;
                }
                if (ok) framed = true;
                b.rows.push_back(row);
            }
            sh.blocks.push_back(std::move(b));
        }
        // Without spacings or first-size depths no stirrup block is drawn, but group still
        // advances for the section.
        if (!spB.empty() && !firstLayers.empty()) {
            ShearInput si;
            si.b = bw;
            si.fck = *fck;
            // fys falls back to 400 when it is missing or not positive; shearTable applies its own
            // limit on top (600 came back as 500 in its test).
            si.fys = fysIn.value_or(400);
            si.stir = stir;
            si.legs = legs;
            for (const auto& l : firstLayers) si.dList.push_back(l.d);
            si.spacings = spB;
            const ShearTable st = shearTable(si);
            SheetBlock b;
            b.group = group;
            const std::string name = std::to_string(legs) + "-" + stir;
            b.head = {dim + " · 띠철근 " + name, "d 는 " + mains[0] + " 기준"};
            std::vector<SheetCell> hr{head(name)};
            for (const auto& l : firstLayers) hr.push_back(head(std::to_string(l.L) + "단 · d " + num4(l.d)));
            b.rows.push_back(hr);
            for (size_t i = 0; i < spB.size(); ++i) {
                std::vector<SheetCell> r{head("@" + plainNumber(spB[i]))};
                for (const auto& e : st.list) {
                    // e.rows[i] pairs with spB[i]: one row per spacing for each depth.
                    const ShearRow& sr = e.rows[i];
                    SheetCell c = plain(num4(sr.phiVn));
                    // Insufficient Av turns the cell red ahead of an over-spacing; the
                    // over-spacing mark carries that depth's spacing limit.
                    if (sr.avMin) c.mark = "<min", c.tone = Tone::Red;
                    else if (sr.sGt) c.mark = ">" + plainNumber(sr.sMax), c.tone = Tone::Blue;
                    c.ok = vu && c.tone == Tone::Plain && sr.phiVn >= *vu;
                    r.push_back(c);
                }
                b.rows.push_back(r);
            }
            // Framing works as in the slab table: in each depth column the last ok spacing row is
            // framed, before the φVc and φVn,max rows are added.
            for (size_t j = 1; j <= st.list.size(); ++j)
                for (size_t i = b.rows.size() - 1; i >= 1; --i)
                    if (b.rows[i][j].ok) {
                        b.rows[i][j].framed = true;
                        break;
                    }
            std::vector<SheetCell> vc{head("φVc")}, vm{head("φVn,max")};
            for (const auto& e : st.list) {
                vc.push_back(plain(num4(e.phiVc)));
                vm.push_back(plain(num4(e.phiVmax)));
            }
            b.rows.push_back(vc);
            b.rows.push_back(vm);
            sh.blocks.push_back(std::move(b));
        }
        ++group;
    }
}

// Plain yields nullptr, so blockHtml writes no colour style for it.
const char* toneColour(Tone t) { return t == Tone::Red ? "#dc2626" : t == Tone::Blue ? "#2563eb" : nullptr; }

// Tabs and line breaks inside a cell would break the rows of a spreadsheet.
std::string flat(std::string s) {
    for (char& ch : s)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    return s;
}

// Joins the head parts with " · " and appends the error, with no leading separator when head is
// empty.
std::string headLine(const SheetBlock& b) {
    std::string s;
    for (size_t i = 0; i < b.head.size(); ++i) s += (i ? " · " : "") + b.head[i];
    if (!b.err.empty()) s += (s.empty() ? "" : " · ") + b.err;
    return s;
}

}  // namespace

// Normalises again, so a raw stored state can be passed in directly. Any tab other than "beam"
// draws the slab sheet.
Sheet rebarSheet(const Json& state) {
    const Json S = normaliseState(state);
    Sheet sh;
    sh.tab = S["tab"].get<std::string>();
    if (sh.tab == "beam") beamSheet(S, sh);
    else slabSheet(S, sh);
    return sh;
}

// head[0] is bold, the remaining parts become grey chips, and an error follows in red. A block
// with no rows, or with only its label row and an error, renders just this paragraph. screen adds
// a bold tag and a bgcolor attribute to framed cells on top of their inline border.
std::string blockHtml(const SheetBlock& b, bool screen) {
    std::string h = "<p><b>" + escapeHtml(b.head.empty() ? std::string() : b.head[0]) + "</b>";
    for (size_t i = 1; i < b.head.size(); ++i) h += " &nbsp;<span style=\"background:#eef2f7;color:#334155\">&nbsp;" + escapeHtml(b.head[i]) + "&nbsp;</span>";
    if (!b.err.empty()) h += " &nbsp;<span style=\"color:#dc2626\">" + escapeHtml(b.err) + "</span>";
    h += "</p>";
    if (b.rows.empty() || (b.rows.size() == 1 && !b.err.empty())) return h;
    h += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse:collapse\">";
    for (size_t i = 0; i < b.rows.size(); ++i) {
        h += "<tr>";
        for (const auto& c : b.rows[i]) {
            // Row 0 is the column-label row and uses th. Head cells in later rows stay td but keep
            // the grey background.
            const bool th = i == 0;
            std::string style = "text-align:right;";
            if (c.head) style += "background:#e5e7eb;";
            else if (c.ok) style += "background:#dcfce7;";
            if (const char* col = toneColour(c.tone)) style += std::string("color:") + col + ";";
            if (c.framed) style += "border:2px solid #15803d;font-weight:bold;";
            const char* tag = th ? "th" : "td";
            // The mark is appended before escaping, so "<min" shows literally.
            std::string text = escapeHtml(c.text + c.mark);
            if (c.framed && screen) text = "<b>" + text + "</b>";
            h += std::string("<") + tag + " style=\"" + style + "\"" + (c.framed && screen ? " bgcolor=\"#bbf7d0\"" : "") +
                 ">" + text + "</" + tag + ">";
        }
        h += "</tr>";
    }
    h += "</table>";
    return h;
}

// Renders with screen false, so framed cells rely on their inline style alone.
std::string sheetHtml(const Sheet& sheet) {
    std::string h = "<html><body>";
    for (const auto& b : sheet.blocks) h += blockHtml(b, false);
    h += "</body></html>";
    return h;
}

// Produces tab-separated text: a flattened head line, one line per row with each mark appended,
// and a blank line after every block.
std::string sheetText(const Sheet& sheet) {
    std::string t;
    for (const auto& b : sheet.blocks) {
        t += flat(headLine(b)) + "\n";
        for (const auto& row : b.rows) {
            for (size_t i = 0; i < row.size(); ++i) t += (i ? "\t" : "") + flat(row[i].text + row[i].mark);
            t += "\n";
        }
        t += "\n";
    }
    return t;
}

namespace {

// phi is written as is; the other numbers pass through jsonNumber.
Json flexJson(const Flex& f) {
    return Json{{"a", jsonNumber(f.a)}, {"c", jsonNumber(f.c)}, {"et", jsonNumber(f.et)}, {"phi", f.phi},
                {"phiMn", jsonNumber(f.phiMn)}, {"lt", f.lt}};
}

// Without fck and fy the result holds only the tab and three empty arrays. Otherwise slab, beam
// and stirrup tables are all computed, whichever tab is active.
Json resultOf(const Json& S) {
    Json out{{"tab", S["tab"]}, {"slab", Json::array()}, {"beam", Json::array()}, {"shear", Json::array()}};
    const auto fck = positive(S["fck"]), fy = positive(S["fy"]);
    if (!fck || !fy) return out;
    // Numbers for each table the window draws, slab and beam tabs alike.
    std::vector<std::vector<std::string>> combos = adjacentCombos(sizesOf(S["bars"]));
    if (S["customOn"].get<bool>())
        for (const auto& p : S["custom"])
            if (p.is_array() && p.size() == 2 && p[0].is_string() && p[1].is_string() && barOf(p[0].get<std::string>()) &&
                barOf(p[1].get<std::string>()))
                combos.push_back({p[0].get<std::string>(), p[1].get<std::string>()});
    const auto sp = spacingList(S["sp"].get<std::string>());
    for (const auto& row : S["thick"]) {
        const double t = numOr(row, "t", 0);
        // Missing combinations or spacings simply leave slab empty here; no empty message is set.
        if (!(t > 0) || combos.empty() || sp.empty()) continue;
        // Aggregate initialisation follows SlabInput's field order: t, cc, fck, fy, wet, rhoMin,
        // combos, spacings. Reordering those fields would mix up the values without a compile
        // error where types match.
        SlabInput in{t, numOr(row, "cc", 0), *fck, *fy, S["wet"].get<bool>(), positive(S["rhoMin"]).value_or(0.002), combos, sp};
        const SlabTable tab = slabTable(in);
        Json cols = Json::array();
        for (const auto& c : tab.cols) {
            Json cells = Json::array();
            for (const auto& cell : c.cells) {
                Json j{{"s", cell.s}, {"As", cell.As}, {"main", flexJson(cell.main)}, {"min", cell.min}, {"smax", cell.smax}};
                if (cell.weak) j["weak"] = flexJson(*cell.weak);
                cells.push_back(j);
            }
            Json cj{{"label", c.label}, {"bars", c.bars}, {"dM", c.dM}, {"dW", c.dW}, {"cells", cells}, {"phiVcM", c.phiVcM}};
            if (c.phiVcW) cj["phiVcW"] = *c.phiVcW;
            cols.push_back(cj);
        }
        out["slab"].push_back({{"t", tab.t}, {"cc", tab.cc}, {"AsMin", tab.AsMin}, {"rhoMin", tab.rhoMin}, {"sMax", tab.sMax},
                               {"cols", cols}});
    }
    const std::vector<std::string> mains = sizesOf(S["mains"], true);
    const auto spB = spacingList(S["spB"].get<std::string>());
    for (const auto& sec : S["secs"]) {
        const double bw = numOr(sec, "b", 0), h = numOr(sec, "h", 0);
        if (!(bw > 0 && h > 0)) continue;
        std::vector<DLayer> first;
        for (size_t k = 0; k < mains.size(); ++k) {
            BeamInput in;
            in.b = bw;
            in.h = h;
            in.cc = numOr(sec, "cc", 0);
            in.fck = *fck;
            in.fy = *fy;
            in.main = mains[k];
            in.stir = S["stir"].get<std::string>();
            in.splice = spliceOf(S["splice"].get<std::string>());
            in.agg = positive(S["agg"]).value_or(20);
            in.wet = S["wet"].get<bool>();
            const BeamTable t = beamTable(in);
            if (k == 0) first = t.dLayers;
            Json rows = Json::array();
            for (const auto& r : t.rows)
                rows.push_back({{"n", r.n}, {"As", r.As}, {"layers", r.layers}, {"d", r.d}, {"et", jsonNumber(r.et)},
                                {"phi", r.phi}, {"phiMn", r.phiMn}, {"rho", r.rho}, {"s", jsonNumber(r.s)},
                                {"clr", jsonNumber(r.clr)}, {"min", r.min}, {"lt", r.lt}, {"sGt", r.sGt}});
            Json dl = Json::array();
            for (const auto& l : t.dLayers) dl.push_back({{"L", l.L}, {"d", l.d}});
            Json bj{{"b", t.b}, {"h", t.h}, {"cc", t.cc}, {"main", t.main}, {"stir", t.stir}, {"nL", t.nL}, {"rows", rows}};
            // Layout values and dLayers are written only for a table without err; a too-narrow
            // section carries err instead.
            if (t.err.empty()) {
                bj["sc"] = t.sc;
                bj["d1"] = t.d1;
                bj["pitch"] = t.pitch;
                bj["sMaxCr"] = t.sMaxCr;
                bj["dLayers"] = dl;
            } else {
                bj["err"] = t.err;
            }
            out["beam"].push_back(bj);
        }
        // As in beamSheet, there is no stirrup table without spacings or first-size depths.
        if (spB.empty() || first.empty()) continue;
        ShearInput si;
        si.b = bw;
        si.fck = *fck;
        si.fys = positive(S["fys"]).value_or(400);
        si.stir = S["stir"].get<std::string>();
        si.legs = S["legs"].get<int>();
        for (const auto& l : first) si.dList.push_back(l.d);
        si.spacings = spB;
        const ShearTable st = shearTable(si);
        Json list = Json::array();
        for (const auto& e : st.list) {
            Json rows = Json::array();
            for (const auto& r : e.rows)
                rows.push_back({{"s", r.s}, {"phiVs", r.phiVs}, {"phiVn", r.phiVn}, {"sMax", r.sMax}, {"sGt", r.sGt},
                                {"avMin", r.avMin}, {"capped", r.capped}});
            list.push_back({{"d", e.d}, {"phiVc", e.phiVc}, {"phiVmax", e.phiVmax}, {"rows", rows}});
        }
        out["shear"].push_back({{"b", st.b}, {"fyt", st.fyt}, {"stir", st.stir}, {"legs", st.legs}, {"Av", st.Av}, {"list", list}});
    }
    return out;
}

}  // namespace

kit::CalcEntry rebarCalculation() {
    return {"rebar", [](const Json& flat, const kit::CalcContext&) {
                const Json S = normaliseState(flat);
                kit::Calculation c;
                c.result = resultOf(S);
                const Sheet sh = rebarSheet(S);
                c.result["sheet"] = sheetText(sh);
                if (sh.blocks.empty()) {
                    c.verdict = kit::Verdict::Input;
                    c.blocking.push_back({sh.tab == "beam" ? "mains" : "bars", sh.empty});
                } else {
                    c.verdict = kit::Verdict::Ok;
                }
                c.corrections = kit::correctionsOf(flat, S);
                return c;
            }};
}

}  // namespace kesto::rebar
