/*
 * Reads one JSON object from standard input and runs, by its "op" member, a two-way panel design,
 * a one-way strip design or the rectangle of a polygon. Reader collects a warning for each wrong
 * member and keeps reading, so one run reports every problem; members no operation reads are
 * warned about too. The design's own warnings are merged behind the reader's, the result JSON goes
 * to the output stream and the warnings to the error stream. The exit code is 1 for arguments or
 * unreadable input, 0 for a complete answer without warnings, and 2 otherwise.
 */
#include "modules/slab/design/slabcli.h"

#include <cmath>
#include <initializer_list>
#include <istream>
#include <ostream>

#include "modules/slab/design/slabdesign.h"
#include "modules/slab/engine/slabengine.h"

namespace kesto::slab {
namespace {

// Reads the members of the input object, collecting one warning per wrong member instead of
// stopping at the first, so that a script sees every problem in one run.
class Reader {
public:
    Reader(const Json& obj, std::vector<Warning>& w) : m_obj(obj), m_w(w) {}

    // The key doubles as the label in the warning.
    double number(const std::string& key, std::optional<double> def = std::nullopt) {
        return numberIn(m_obj, key, key, def);
    }
    // The label may differ from the key, as in "spans[0].ln" for a member of a nested object. A
    // missing or null member takes the default without a warning; only a member with no default is
    // an error.
    double numberIn(const Json& obj, const std::string& key, const std::string& label,
                    std::optional<double> def) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            if (def) return *def;
            warn(label, "필수 입력 '" + label + "' 이(가) 없다");
            // NaN instead of a throw lets reading go on and leaves the gap for the design to see.
            return kNaN;
        }
        if (!it->is_number()) {
            warn(label, "'" + label + "' 은(는) 숫자여야 한다");
            return kNaN;
        }
        return it->get<double>();
    }
    // Missing or null gives nullopt without a warning. A non-number is turned into NaN so that it
    // warns. 3.0 is taken as 3, while 3.5 and anything beyond ±1e6 are refused, so the cast to int
    // cannot overflow.
    std::optional<int> integer(const Json& obj, const std::string& key, const std::string& label) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return std::nullopt;
        const double v = it->is_number() ? it->get<double>() : kNaN;
        if (!std::isfinite(v) || v != std::floor(v) || std::abs(v) > 1e6) {
            warn(label, "'" + label + "' 은(는) 정수여야 한다");
            return std::nullopt;
        }
        return int(v);
    }
    bool boolean(const std::string& key, bool def) {
        auto it = m_obj.find(key);
        if (it == m_obj.end() || it->is_null()) return def;
        // A wrong type warns and falls back to the default, so the run goes on.
        if (!it->is_boolean()) {
            warn(key, "'" + key + "' 은(는) true 또는 false 여야 한다");
            return def;
        }
        return it->get<bool>();
    }
    std::string text(const std::string& key, const std::string& def) {
        auto it = m_obj.find(key);
        if (it == m_obj.end() || it->is_null()) return def;
        if (!it->is_string()) {
            warn(key, "'" + key + "' 은(는) 문자열이어야 한다");
            return def;
        }
        return it->get<std::string>();
    }
    // The strength reduction factors: a named set, then explicit values over it.
    void phi(double& phiF, double& phiV) {
        phiF = SlabDesign::K.phiF;
        phiV = SlabDesign::K.phiV;
        auto it = m_obj.find("phi");
        if (it != m_obj.end() && !it->is_null()) {
            // A non-string or an unknown name warns and keeps the engine's default factors.
            auto set = it->is_string() ? SlabDesign::phiSet(it->get<std::string>()) : std::nullopt;
            if (set) {
                phiF = set->flexure;
                phiV = set->shear;
            } else {
                warn("phi", "'phi' 는 \"new\" 또는 \"exist\" 여야 한다");
            }
        }
        // Explicit values win over the named set: with "phi" "new" and phiF 0.8, phiF is 0.8 and
        // phiV comes from the set.
        phiF = number("phiF", phiF);
        phiV = number("phiV", phiV);
    }
    void warn(const std::string& key, std::string message) { m_w.push_back({key, std::move(message)}); }

private:
    const Json& m_obj;
    std::vector<Warning>& m_w;
};

// Missing or null "cont" is nullopt without a warning. Otherwise both L and S must be arrays of
// exactly two booleans; any other shape gives a single warning and nullopt.
std::optional<Cont> readCont(const Json& obj, Reader& rd) {
    auto it = obj.find("cont");
    if (it == obj.end() || it->is_null()) return std::nullopt;
    auto pair = [&](const char* k, std::array<bool, 2>& out) {
        auto p = it->find(k);
        if (p == it->end() || !p->is_array() || p->size() != 2 || !(*p)[0].is_boolean() || !(*p)[1].is_boolean())
            return false;
        out = {(*p)[0].get<bool>(), (*p)[1].get<bool>()};
        return true;
    };
    Cont c;
    if (!it->is_object() || !pair("L", c.L) || !pair("S", c.S)) {
        rd.warn("cont", "'cont' 는 {\"L\": [참/거짓 2개], \"S\": [참/거짓 2개]} 형식이어야 한다");
        return std::nullopt;
    }
    return c;
}

// The section and material fields both designs take.
template <class Input>
void readSection(Reader& rd, Input& in) {
    // No defaults: each missing member is warned about and left as NaN. Only bar (D10) and wet
    // (false) have defaults.
    in.t = rd.number("t");
    in.cover = rd.number("cover");
    in.fck = rd.number("fck");
    in.fy = rd.number("fy");
    in.bar = rd.text("bar", "D10");
    in.wet = rd.boolean("wet", false);
    rd.phi(in.phiF, in.phiV);
}

TwoWayInput readTwoWay(const Json& obj, Reader& rd) {
    TwoWayInput in;
    in.l1 = rd.number("l1");
    in.l2 = rd.number("l2");
    in.cont = readCont(obj, rd);
    if (obj.contains("case") && !obj["case"].is_null()) {
        in.caseNo = rd.integer(obj, "case", "case");
        if (!in.caseNo) in.caseNo = 0;  // refused by the design as a bad case, never silently dropped
    }
    in.DL = rd.number("DL");
    in.LL = rd.number("LL");
    in.selfWeight = rd.boolean("selfWeight", false);
    readSection(rd, in);
    return in;
}

OneWayInput readOneWay(const Json& obj, Reader& rd) {
    OneWayInput in;
    auto it = obj.find("spans");
    // The strip needs a non-empty array; otherwise it has no spans at all.
    if (it == obj.end() || !it->is_array() || it->empty()) {
        rd.warn("spans", "'spans' 는 경간 {ln, lc, DL, LL} 의 배열이어야 한다");
    } else {
        for (size_t k = 0; k < it->size(); ++k) {
            const Json& s = (*it)[k];
            const std::string key = "spans[" + std::to_string(k) + "]";
            StripSpan span;
            // A non-object entry is still pushed as a default span below, so later spans keep
            // their index k.
            if (!s.is_object()) {
                rd.warn(key, "'" + key + "' 는 {ln, lc, DL, LL} 객체여야 한다");
            } else {
                span.ln = rd.numberIn(s, "ln", key + ".ln", std::nullopt);
                // lc defaults to 0; DL and LL default to NaN without a warning.
                span.lc = rd.numberIn(s, "lc", key + ".lc", 0.0);
                // Loads of the other spans are not used; a missing one is left to the design to judge.
                span.DL = rd.numberIn(s, "DL", key + ".DL", kNaN);
                span.LL = rd.numberIn(s, "LL", key + ".LL", kNaN);
                std::vector<Warning> w;
                // Unknown members of a span are reported under the prefix "spans[k].".
                kesto::unknownMembers(s, {"ln", "lc", "DL", "LL"}, key + ".", w);
                for (auto& x : w) rd.warn(x.key, std::move(x.message));
            }
            in.strip.spans.push_back(span);
        }
    }
    // A valid integer sets idx, a missing member warns, and a member that is null or not a proper
    // integer stores -1.
    if (auto idx = rd.integer(obj, "idx", "idx")) in.strip.idx = *idx;
    else if (!obj.contains("idx")) rd.warn("idx", "필수 입력 'idx' 이(가) 없다");
    else in.strip.idx = -1;

    auto e = obj.find("ends");
    // Exactly two recognised strings are needed. The first bad entry stops the loop after any
    // earlier entry was written, and a single warning is given.
    bool endsOk = e != obj.end() && e->is_array() && e->size() == 2;
    for (int k = 0; endsOk && k < 2; ++k) {
        auto kind = (*e)[k].is_string() ? endKindOf((*e)[k].get<std::string>()) : std::nullopt;
        if (kind) in.strip.ends[k] = *kind;
        else endsOk = false;
    }
    if (!endsOk) rd.warn("ends", "'ends' 는 \"spandrel\", \"column\", \"free\" 중 두 개의 배열이어야 한다");

    readSection(rd, in);
    return in;
}

// Each point has two or three numbers, with z 0 when omitted. The first bad point stops reading
// and gives one warning, and the points read so far are returned.
std::vector<P3> readPoints(const Json& obj, Reader& rd) {
    std::vector<P3> pts;
    auto it = obj.find("points");
    bool ok = it != obj.end() && it->is_array();
    if (ok) {
        for (const auto& p : *it) {
            if (!p.is_array() || p.size() < 2 || p.size() > 3) {
                ok = false;
                break;
            }
            for (const auto& c : p)
                if (!c.is_number()) ok = false;
            if (!ok) break;
            pts.push_back({p[0].get<double>(), p[1].get<double>(), p.size() == 3 ? p[2].get<double>() : 0.0});
        }
    }
    if (!ok) rd.warn("points", "'points' 는 좌표 [x, y, z] 의 배열이어야 한다");
    return pts;
}

// Members nobody reads are most likely misspelt; ignoring them would silently drop an input.
void unknownMembers(const Json& obj, std::initializer_list<std::string_view> known, Reader& rd) {
    std::vector<Warning> w;
    kesto::unknownMembers(obj, known, "", w);
    // "op" is read by run but is in no list of known members, so it is never reported.
    for (auto& x : w)
        if (x.key != "op") rd.warn(x.key, std::move(x.message));
}

// Warnings of the reader first; the design's own warning on a member the reader already named
// would only repeat it.
void merge(std::vector<Warning>& readerW, const std::vector<Warning>& engineW) {
    // n is fixed before the loop, so engine warnings are checked only against the reader's. If the
    // reader warned on "t", the engine's "t" warning is dropped, but two engine warnings on one
    // key are both kept.
    const size_t n = readerW.size();
    for (const auto& w : engineW) {
        bool dup = false;
        for (size_t k = 0; k < n; ++k)
            if (readerW[k].key == w.key) dup = true;
        if (!dup) readerW.push_back(w);
    }
}

int finish(const Json& result, const std::vector<Warning>& warnings, bool complete, std::ostream& out,
           std::ostream& err) {
    out << result.dump(2) << "\n";
    for (const auto& w : warnings) err << w.key << ": " << w.message << "\n";
    // Even a complete answer exits with 2 when any warning is left.
    return complete && warnings.empty() ? 0 : 2;
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "알 수 없는 인수입니다: " << args.front() << " (slab 엔진은 인수 없이 표준 입력의 JSON 만 읽습니다)\n";
        return 1;
    }
    Json obj;
    if (!readJsonInput(in, err, obj)) return 1;

    std::vector<Warning> w;
    Reader rd(obj, w);
    const std::string op = rd.text("op", "design");
    if (op == "design") {
        const TwoWayInput input = readTwoWay(obj, rd);
        unknownMembers(obj, {"l1", "l2", "cont", "case", "DL", "LL", "selfWeight", "t", "cover", "fck", "fy", "bar",
                             "wet", "phi", "phiF", "phiV"}, rd);
        TwoWayResult r = SlabDesign::design(input);
        merge(w, r.warnings);
        // Any warning turns an ok result into an input fault; a result that is already not ok
        // keeps its own status.
        if (!w.empty() && r.status == TwoWayStatus::ok) {
            r.ok = false;
            r.status = TwoWayStatus::input;
        }
        r.warnings = w;
        // A panel that must be designed one way is an answer, not an input fault; so is a panel that
        // fails (ok false, with its reason).
        const bool complete = r.status == TwoWayStatus::ok || r.status == TwoWayStatus::oneWay;
        return finish(r.toJson(), w, complete, out, err);
    }
    if (op == "designOneWay") {
        const OneWayInput input = readOneWay(obj, rd);
        unknownMembers(obj, {"spans", "idx", "ends", "t", "cover", "fck", "fy", "bar", "wet", "phi", "phiF", "phiV"},
                       rd);
        OneWayResult r = SlabDesign::designOneWay(input);
        merge(w, r.warnings);
        // For one-way designs any warning, from the reader or the design, sets the status to
        // "input".
        if (!w.empty()) {
            r.ok = false;
            r.status = "input";
        }
        r.warnings = w;
        return finish(r.toJson(), w, r.status == "ok", out, err);
    }
    if (op == "spans") {
        const auto pts = readPoints(obj, rd);
        unknownMembers(obj, {"points"}, rd);
        SpanResult r;
        // The spans are computed only when the input read without warnings; otherwise r stays
        // default-constructed.
        if (w.empty()) {
            r = SlabEngine::spans(pts);
            if (!r.ok) rd.warn("points", "넓이가 있는 다각형이 아니다 (서로 다른 점이 3개 미만이거나 한 직선 위에 있다)");
        }
        Json j = r.toJson();
        j["warnings"] = toJson(w);
        return finish(j, w, r.ok, out, err);
    }
    // An unknown op gives ok false and status input, and exits with 2.
    w.push_back({"op", "'op' 는 \"design\", \"designOneWay\", \"spans\" 중 하나여야 한다"});
    Json j{{"ok", false}, {"status", "input"}, {"warnings", toJson(w)}};
    return finish(j, w, false, out, err);
}

}  // namespace

EngineCommand engineCommand() {
    // Registers run as the "slab" command with its one-line description.
    return {"slab", "2방향 슬래브 계수법·1방향 슬래브 설계, 다각형 패널의 최소 폭 직사각형", &run};
}

}  // namespace kesto::slab
