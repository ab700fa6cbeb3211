/*
 * Turns pasted reaction text into force totals per load case and then into the factor Cm = k·Vs/Vd
 * for each direction. parseReaction splits each line with tokens and takes the first token that is
 * neither a number nor a summation word as the case name, followed by up to three numbers. A
 * summation row for a case replaces the node rows added up for it. autoPair and refreshPick choose
 * the static and dynamic case for each direction, and factorOf does the arithmetic. runStage
 * collects what is missing or risky, and calculate returns the first blocking message in a fixed
 * order, or else the result with its notes.
 */
#include "modules/cm/engine/scaleengine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>
#include <utility>
#include <unordered_map>

#include "base/numfmt.h"

namespace kesto::cm {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Maps only ASCII letters, so the bytes of UTF-8 words such as the Korean summation and header
// words pass through unchanged and still compare equal.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}
std::string lower(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return u;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Expects a token that lower has already mapped, so "SUMMATION" and "Total" both match.
bool isSumWord(const std::string& l) { return l == "summation" || l == "sum" || l == "합계" || l == "소계" || l == "total"; }

bool isHeaderWord(const std::string& l) {
    static const char* words[] = {"node", "nodes", "elem", "load", "case", "fx", "fy", "fz", "mx", "my", "mz",
                                  "절점", "요소", "하중", "하중case", "반력"};
    for (const char* w : words)
        if (l == w) return true;
    return false;
}

// Joins direction letters with " · ", so {'X','Y'} gives "X · Y" and an empty list gives "".
std::string joinDirs(const std::vector<char>& dirs) {
    std::string s;
    for (char d : dirs) s += (s.empty() ? "" : " · ") + std::string(1, d);
    return s;
}

}  // namespace

// If the trimmed line holds any tab, it is split on tabs only, so a cell with spaces such as "FX
// (kN)" or "EQ-RS Y" stays one token and empty cells are dropped. Otherwise it is split on runs of
// whitespace.
std::vector<std::string> tokens(std::string_view line) {
    std::string s;
    s.reserve(line.size());
    // A no-break space (U+00A0) is a space.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0xA0) {
            s += ' ';
            ++i;
        } else {
            s += line[i];
        }
    }
    const std::string_view t = trim(s);
    std::vector<std::string> out;
    if (t.find('\t') != std::string_view::npos) {
        std::size_t a = 0;
        // a runs up to and including size(), so the cell after the last tab is read; b clamps a
        // missing tab (npos) to size().
        while (a <= t.size()) {
            const std::size_t b = std::min(t.find('\t', a), t.size());
            const std::string_view tok = trim(t.substr(a, b - a));
            if (!tok.empty()) out.emplace_back(tok);
            a = b + 1;
        }
    } else {
        std::size_t i = 0;
        while (i < t.size()) {
            while (i < t.size() && isSpace(t[i])) ++i;
            const std::size_t a = i;
            while (i < t.size() && !isSpace(t[i])) ++i;
            if (i > a) out.emplace_back(t.substr(a, i - a));
        }
    }
    return out;
}

// Commas are dropped wherever they stand before checking. The rest must be an optional sign,
// digits with an optional fraction, at least one digit in total, and an optional exponent with at
// least one digit, with nothing left over. So "-.5" and "+3e-2" pass, while "." and "1e" fail.
bool isNum(std::string_view tok) {
    std::size_t i = 0;
    std::string s;
    s.reserve(tok.size());
    for (char c : tok)
        if (c != ',') s += c;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == s.size();
}

// The '+' is stripped as well as the commas because std::from_chars does not accept a leading
// plus. The isNum check ensures that what remains is a plain decimal, which from_chars reads
// without regard to locale.
double numOf(std::string_view tok) {
    if (!isNum(tok)) return NAN;
    std::string s;
    for (char c : tok)
        if (c != ',' && c != '+') s += c;
    double v = NAN;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return NAN;
    return v;
}

// The dynamic tests run first, so "EX(RS)" is dynamic even though it starts with EX. A name that
// matches neither list is None, and autoPair never picks it.
CaseKind kindOf(const std::string& name) {
    const std::string u = upper(name);
    auto starts = [&](const char* p) { return u.rfind(p, 0) == 0; };
    bool rsAlone = false;
    // "RS" counts on its own only when there is no ASCII letter on either side. "EQ-RS Y"
    // qualifies, while "FIRST", which has R and S between letters, does not.
    for (std::size_t at = u.find("RS"); at != std::string::npos; at = u.find("RS", at + 1)) {
        const bool before = at > 0 && isLetter(u[at - 1]);
        const bool after = at + 2 < u.size() && isLetter(u[at + 2]);
        if (!before && !after) rsAlone = true;
    }
    if (u.find("(RS)") != std::string::npos || u.find("SPEC") != std::string::npos || u.find("RSP") != std::string::npos ||
        u.find("RSA") != std::string::npos || starts("RSX") || starts("RSY") || rsAlone || starts("RX") || starts("RY"))
        return CaseKind::Dyn;
    if (starts("EX") || starts("EY") || starts("SX") || starts("SY")) return CaseKind::Static;
    return CaseKind::None;
}

// Returns the first X or Y anywhere in the upper-cased name, so "SY+" gives 'Y' and "SPECX" gives
// 'X'. A name with neither, such as "RS", gives 0 and needs a manual pick.
char dirOf(const std::string& name) {
    for (char c : upper(name))
        if (c == 'X' || c == 'Y') return c;
    return 0;
}

Parsed parseReaction(std::string_view text) {
    Parsed p;
    // Keeps the running node-row totals t apart from the last summation row s, so a summation row
    // wins whether it comes before or after the node rows.
    struct Acc {
        double t[3] = {0, 0, 0};
        double s[3] = {0, 0, 0};
        bool sum = false;
        int rows = 0;
    };
    std::vector<Acc> acc;
    std::unordered_map<std::string, std::size_t> index;
    std::size_t a = 0;
    while (a < text.size()) {
        std::size_t b = text.find('\n', a);
        if (b == std::string_view::npos) b = text.size();
        const std::vector<std::string> tok = tokens(text.substr(a, b - a));
        a = b + 1;
        // Blank lines and single-word lines such as "nonsense" are skipped and are not counted in
        // lines.
        if (tok.size() < 2) continue;
        bool sum = false;
        std::size_t i = 0;
        std::string name;
        // Leading numbers (node ids) and summation words are passed over. The first other token is
        // the case name, and i is left pointing at it.
        for (; i < tok.size(); ++i) {
            if (isNum(tok[i])) continue;
            if (isSumWord(lower(tok[i]))) {
                sum = true;
                continue;
            }
            name = tok[i];
            break;
        }
        // A header line such as "Node Load FX" stops at "Node", which is a header word, so the
        // whole line is skipped.
        if (name.empty() || isHeaderWord(lower(name))) continue;
        double v[3] = {0, 0, 0};
        int n = 0;
        // Non-numbers between the name and the first value are skipped. A non-number after a value
        // ends the row. In the quoted "-600" row of the test table only 1.0 is read, so n is 1 and
        // the row is dropped.
        for (++i; i < tok.size() && n < 3; ++i) {
            const double x = numOf(tok[i]);
            if (std::isnan(x)) {
                if (n == 0) continue;
                break;
            }
            v[n++] = x;
        }
        // At least two numbers are needed; a row with only two leaves fz at 0.
        if (n < 2) continue;
        ++p.lines;
        std::string key = upper(name);
        // Keys are upper-case, so "ex" and "EX" merge into one case that keeps the name it was
        // first seen with. Cases keep the order in which they first appear.
        auto [it, fresh] = index.try_emplace(key, p.cases.size());
        if (fresh) {
            Case c;
            c.name = name;
            c.key = std::move(key);
            p.cases.push_back(std::move(c));
            acc.emplace_back();
        }
        Acc& A = acc[it->second];
        if (sum) {
            A.sum = true;
            // A later summation row for the same case overwrites an earlier one instead of adding
            // to it.
            for (int k = 0; k < 3; ++k) A.s[k] = v[k];
        } else {
            for (int k = 0; k < 3; ++k) A.t[k] += v[k];
            ++A.rows;
            ++p.cases[it->second].rows;
        }
    }
    for (std::size_t i = 0; i < p.cases.size(); ++i) {
        Case& c = p.cases[i];
        const Acc& A = acc[i];
        // Once any summation row has been seen for a case, its values are used even if node rows
        // were also read. The rows count still records the node rows.
        const double* src = A.sum ? A.s : A.t;
        c.fx = src[0];
        c.fy = src[1];
        c.fz = src[2];
        c.fromSum = A.sum;
        c.kind = kindOf(c.name);
        c.dir = dirOf(c.name);
    }
    // The error is set only when no case was found at all; a table with cases but unusable picks
    // is handled by calculate.
    if (p.cases.empty()) p.error = "하중케이스를 찾지 못했습니다. 젠 Results › Result Tables › Reaction 표를 복사해 붙여 넣으십시오";
    return p;
}

// The first case in table order for each kind and direction fills that slot. Cases of kind None,
// or with no direction, are never picked automatically.
Pick autoPair(const std::vector<Case>& cases) {
    Pick p;
    for (const auto& c : cases) {
        std::string* slot = nullptr;
        if (c.kind == CaseKind::Static) slot = c.dir == 'X' ? &p.sx : c.dir == 'Y' ? &p.sy : nullptr;
        if (c.kind == CaseKind::Dyn) slot = c.dir == 'X' ? &p.dx : c.dir == 'Y' ? &p.dy : nullptr;
        if (slot && slot->empty()) *slot = c.key;
    }
    return p;
}

Pick refreshPick(const Pick& old, const std::vector<Case>& cases) {
    const Pick a = autoPair(cases);
    // A previous pick survives only while its key still names a parsed case; an empty or stale key
    // is replaced by the automatic choice, which may itself be empty.
    auto keep = [&](const std::string& o, const std::string& auto_) { return !o.empty() && caseOf(cases, o) ? o : auto_; };
    return {keep(old.sx, a.sx), keep(old.sy, a.sy), keep(old.dx, a.dx), keep(old.dy, a.dy)};
}

const Case* caseOf(const std::vector<Case>& cases, const std::string& key) {
    if (key.empty()) return nullptr;
    for (const auto& c : cases)
        if (c.key == key) return &c;
    return nullptr;
}

// A dynamic case with a single node row is its own total, and a case taken from a summation row is
// not at risk.
bool summedRows(const Case& c) { return c.kind == CaseKind::Dyn && !c.fromSum && c.rows > 1; }

// For each side, a typed value is used when it is positive and finite. Otherwise the absolute
// along-direction component of the picked case is used (fx for X, fy for Y). For example, Vs 1000,
// Vd 800 and k 0.85 give sf = 1000/800·0.85 = 1.0625, need true and apply 1.0625. With Vd 900, sf
// ≈ 0.944 and apply is 1.0. If either V is zero, ok is false and sf and apply are 0.
DirResult factorOf(char dir, const std::vector<Case>& cases, const Pick& pick, const Manual& man, double k) {
    DirResult r;
    r.dir = dir;
    r.k = k;
    const bool x = dir == 'X';
    const Case* s = caseOf(cases, x ? pick.sx : pick.sy);
    const Case* d = caseOf(cases, x ? pick.dx : pick.dy);
    const double ms = x ? man.sx : man.sy, md = x ? man.dx : man.dy;
    auto along = [&](const Case* c) { return c ? std::abs(x ? c->fx : c->fy) : 0.0; };
    auto across = [&](const Case* c) { return c ? std::abs(x ? c->fy : c->fx) : 0.0; };
    r.sMan = ms > 0 && std::isfinite(ms);
    r.dMan = md > 0 && std::isfinite(md);
    r.Vs = r.sMan ? ms : along(s);
    r.Vd = r.dMan ? md : along(d);
    r.sName = r.sMan ? MAN_NAME : s ? s->name : "";
    r.dName = r.dMan ? MAN_NAME : d ? d->name : "";
    r.Vmin = k * r.Vs;
    r.ratio = r.Vs > 0 ? r.Vd / r.Vs : 0;
    r.sf = r.Vd > 0 ? (r.Vs / r.Vd) * k : 0;
    // The cross ratio is the off-direction component over Vd, and only for a case read from the
    // table. For example, RX(RS) with 800 along and 100 across gives 0.125.
    r.cross = !r.dMan && r.Vd > 0 ? across(d) / r.Vd : 0;
    r.crossS = !r.sMan && r.Vs > 0 ? across(s) / r.Vs : 0;
    r.ok = r.Vs > 0 && r.Vd > 0;
    r.need = r.ok && r.sf > 1;
    r.apply = r.ok ? std::max(1.0, r.sf) : 0;
    return r;
}

StageResult runStage(const Stage& st, double k) {
    StageResult r;
    r.name = st.name;
    r.cases = st.cases;
    r.lines = st.lines;
    r.error = st.error;
    r.pick = st.pick;
    r.manual = st.manual;
    r.k = k;
    r.mpX = st.mpX;
    r.mpY = st.mpY;
    r.periodX = st.periodX;
    r.periodY = st.periodY;
    r.modeX = st.modeX;
    r.modeY = st.modeY;
    const std::pair<const std::string*, double> four[] = {{&st.pick.sx, st.manual.sx}, {&st.pick.sy, st.manual.sy},
                                                          {&st.pick.dx, st.manual.dx}, {&st.pick.dy, st.manual.dy}};
    const char* names[] = {"정적 X", "정적 Y", "동적 X", "동적 Y"};
    // A slot counts as missing only when it has neither a positive typed value nor a key that
    // names a case. Writing !(x > 0) also treats NaN as not typed.
    for (int i = 0; i < 4; ++i)
        if (!(four[i].second > 0) && !caseOf(st.cases, *four[i].first)) r.miss.push_back(names[i]);
    // Only the dynamic slots can carry the node-row risk, and a positive typed Vd clears it for
    // that direction.
    for (auto [dir, key, man] : {std::tuple{'X', &st.pick.dx, st.manual.dx}, {'Y', &st.pick.dy, st.manual.dy}}) {
        const Case* d = caseOf(st.cases, *key);
        if (d && !(man > 0) && summedRows(*d)) r.sumRisk.push_back(dir);
    }
    r.X = factorOf('X', st.cases, st.pick, st.manual, k);
    r.Y = factorOf('Y', st.cases, st.pick, st.manual, k);
    r.ok = r.X.ok && r.Y.ok;
    return r;
}

std::vector<StageResult> runAll(const std::vector<Stage>& stages, double k) {
    std::vector<StageResult> out;
    for (const auto& s : stages) out.push_back(runStage(s, k));
    return out;
}

std::vector<std::string> notesOf(const StageResult& s) {
    std::vector<std::string> out;
    auto dirs = [&](auto pred) {
        std::vector<char> d;
        for (const DirResult* r : {&s.X, &s.Y})
            if (pred(*r)) d.push_back(r->dir);
        return d;
    };
    if (auto d = dirs([](const DirResult& r) { return r.sf > 1; }); !d.empty())
        out.push_back("Cm 이 1 을 넘는 방향 " + joinDirs(d) + ". 그 비율로 하중조합의 응답스펙트럼 케이스를 보정합니다.");
    if (auto d = dirs([](const DirResult& r) { return r.sMan || r.dMan; }); !d.empty())
        out.push_back("직접 입력한 값을 쓴 방향 " + joinDirs(d) +
                      ". 정적과 동적을 같은 단면(기초 반력끼리 또는 같은 층의 층전단력끼리)에서 잡았는지 확인하십시오.");
    if (auto d = dirs([](const DirResult& r) { return r.sf > 1.5; }); !d.empty())
        out.push_back("Cm 이 1.5 를 넘는 방향 " + joinDirs(d) + ". 동적해석 모델 · 모드 수 · 스펙트럼을 확인하십시오.");
    if (auto d = dirs([](const DirResult& r) { return r.cross > 0.15; }); !d.empty())
        out.push_back("동적 반력의 직교 성분이 15 % 를 넘는 방향 " + joinDirs(d) + ". 방향 커플링 · 비틀림을 확인하십시오.");
    if (auto d = dirs([](const DirResult& r) { return r.crossS > 0.02; }); !d.empty())
        out.push_back("정적 지진 케이스에 직교 성분이 있는 방향 " + joinDirs(d) + ". 케이스 방향을 확인하십시오.");
    return out;
}

// The checks run in a fixed order: missing picks, then the range of k, then the node-row risk,
// then zero components. So with nothing pasted and nothing typed, the message about k never shows
// even if k is out of range.
ToolOutcome calculate(const ToolInput& in) {
    ToolOutcome o;
    const Parsed p = parseReaction(in.text);
    // The refreshed pick is returned even when no result is shown, so the caller can show the
    // automatically filled selectors.
    o.pick = refreshPick(in.pick, p.cases);
    Stage st;
    st.cases = p.cases;
    st.lines = p.lines;
    st.error = p.error;
    st.pick = o.pick;
    st.manual = in.manual;
    const StageResult probe = runStage(st, in.k);
    if (!probe.miss.empty()) {
        // No cases at all means nothing was pasted or nothing could be read, so the text field is
        // marked rather than naming slots.
        if (p.cases.empty()) {
            o.markText = true;
            o.message = "젠 반력 표를 붙여 넣거나 V 값을 직접 입력하십시오";
        } else {
            std::string names;
            for (const auto& m : probe.miss) names += (names.empty() ? "" : " · ") + m;
            o.message = "하중케이스를 지정하십시오. " + names;
        }
        return o;
    }
    // The 1e-12 margin accepts 0.5 and 1.0 despite rounding in the spin box. NaN fails the
    // isfinite test.
    if (!std::isfinite(in.k) || in.k < 0.5 - 1e-12 || in.k > 1.0 + 1e-12) {
        o.message = "하한 비율은 0.50 ~ 1.00 입니다";
        return o;
    }
    // The stage is stored before the risk check, so a blocked outcome still carries the figures
    // while shown stays false.
    o.stage = probe;
    if (!probe.sumRisk.empty()) {
        o.block = "응답스펙트럼 케이스 " + joinDirs(probe.sumRisk) +
                  " 를 절점 행 합산으로 잡았습니다. 모드조합된 절점 반력을 더하면 밑면전단이 커지고 Cm 은 작게 나옵니다. 젠 표의 합계행(SUMMATION)을 함께 복사하거나, 아래 「직접 입력」에 V 동적을 넣으십시오.";
        o.message = "합계행이 없어 산정하지 않았습니다";
        return o;
    }
    if (!probe.ok) {
        o.message = "해당 방향 반력 성분이 0 입니다. 케이스 짝을 확인하십시오";
        return o;
    }
    o.shown = true;
    o.notes = notesOf(probe);
    return o;
}

// Summation cases take precedence in the summary. Four summation cases give "… · 합계행 4", and only
// when there are none are cases counted that were added up from more than one row.
std::string readingLine(const Parsed& p) {
    if (!p.error.empty()) return p.error;
    int sums = 0, summed = 0;
    for (const auto& c : p.cases) {
        if (c.fromSum) ++sums;
        else if (c.rows > 1) ++summed;
    }
    std::string s = "케이스 " + std::to_string(p.cases.size()) + " · 줄 " + std::to_string(p.lines) + " · ";
    if (sums) return s + "합계행 " + std::to_string(sums);
    if (summed) return s + "절점 행 합산 " + std::to_string(summed);
    return s + "한 줄 = 한 케이스";
}

std::string kindLabel(CaseKind k) { return k == CaseKind::Dyn ? "(동적)" : k == CaseKind::Static ? "(정적)" : "(구분 없음)"; }

}  // namespace kesto::cm
