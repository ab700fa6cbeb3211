/*
 * Reads one beam record as JSON from the input stream, then either designs the bars or, with
 * --verify, checks a given arrangement, and prints the result as JSON. An optional service-moment
 * block adds a deflection check of the resulting bars. The read functions share one Reader, whose
 * single failure flag makes every later read return at once, so at most one error line is written.
 * Misspelt members are collected rather than failing and turn the status to input. Exit codes: 0
 * for a complete result, 1 for unreadable input with nothing printed, 2 for a printed result that
 * is incomplete.
 */
#include "modules/beam/engine/beamcli.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "modules/beam/engine/beamengine.h"

namespace kesto::beam {
namespace {

// Reads the input record field by field. The first unreadable field stops the reading with one
// Korean line naming it by its full path (beam.zones.M.Mpos), so the user knows what to fix.
class Reader {
public:
    // Every message goes to this stream; the Reader keeps only a reference, so the stream must
    // outlive it.
    explicit Reader(std::ostream& err) : m_err(err) {}

    bool ok() const { return m_ok; }

    // Absent and JSON null are treated alike: null return, and a failure only when required. A
    // present member that is not an object always fails. After any earlier failure it returns null
    // without looking.
    const Json* object(const Json& parent, const std::string& key, const std::string& path, bool required) {
        if (!m_ok) return nullptr;
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null()) {
            if (required) fail("필수 입력 '" + path + "'이(가) 없습니다.");
            return nullptr;
        }
        if (!it->is_object()) {
            fail("입력 '" + path + "'은(는) JSON 객체여야 합니다.");
            return nullptr;
        }
        return &*it;
    }

    // Leaves out untouched when the field is absent and not required.
    void number(const Json& obj, const std::string& key, const std::string& path, bool required, double& out) {
        // Checked first so that after one failure no further field is read and no second message
        // can be written.
        if (!m_ok) return;
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            if (required) fail("필수 입력 '" + path + "'이(가) 없습니다.");
            return;
        }
        if (!it->is_number()) {
            fail("입력 '" + path + "'은(는) 숫자여야 합니다.");
            return;
        }
        double v = it->get<double>();
        // Only finite values reach the output; a non-finite number fails with its own message
        // rather than the not-a-number one.
        if (!std::isfinite(v)) {
            fail("입력 '" + path + "'의 값이 올바르지 않습니다.");
            return;
        }
        out = v;
    }

    // Reads into a local and assigns only on success, so the optional stays empty both when the
    // field is absent and when reading it failed.
    void optNumber(const Json& obj, const std::string& key, const std::string& path, std::optional<double>& out) {
        if (!m_ok || !has(obj, key)) return;
        double v = 0;
        number(obj, key, path, true, v);
        if (m_ok) out = v;
    }

    // Presence is recorded before number() because number leaves v at 0 for an absent optional
    // field; without the check, a missing legs would overwrite its default with 0. Only whole
    // values with magnitude up to 1e6 pass, which keeps the cast within int: 2.5 fails, 2.0 gives
    // 2.
    void integer(const Json& obj, const std::string& key, const std::string& path, bool required, int& out) {
        if (!m_ok) return;
        double v = 0;
        bool present = has(obj, key);
        number(obj, key, path, required, v);
        if (!m_ok || !present) return;
        if (v != std::floor(v) || std::abs(v) > 1e6) {
            fail("입력 '" + path + "'은(는) 정수여야 합니다.");
            return;
        }
        out = static_cast<int>(v);
    }

    // Like optNumber: the optional is set only when the field is present and passes the integer
    // check.
    void optInteger(const Json& obj, const std::string& key, const std::string& path, std::optional<int>& out) {
        if (!m_ok || !has(obj, key)) return;
        int v = 0;
        integer(obj, key, path, true, v);
        if (m_ok) out = v;
    }

    // Only a JSON string is accepted; a number where text is expected fails rather than being
    // converted.
    void text(const Json& obj, const std::string& key, const std::string& path, bool required, std::string& out) {
        if (!m_ok) return;
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            if (required) fail("필수 입력 '" + path + "'이(가) 없습니다.");
            return;
        }
        if (!it->is_string()) {
            fail("입력 '" + path + "'은(는) 문자열이어야 합니다.");
            return;
        }
        out = it->get<std::string>();
    }

    // The first call clears the flag and writes its line; every later call returns early, which is
    // what keeps the error output to a single line.
    void fail(const std::string& message) {
        if (!m_ok) return;
        m_ok = false;
        m_err << message << "\n";
    }

    // A member set to null counts as absent, matching how every read function treats it.
    static bool has(const Json& obj, const std::string& key) {
        auto it = obj.find(key);
        return it != obj.end() && !it->is_null();
    }

    // Filled by unknownMembers as each level is read; it never clears the ok flag, so reading
    // carries on and run() decides what the warnings mean.
    std::vector<Warning> unknown;  // misspelt members, collected while reading

private:
    std::ostream& m_err;
    bool m_ok = true;
};

// b and h are required; L, cond and the zones are optional, and anything absent keeps the Beam
// default. Each name in ZONES selects the JSON zone, and its index i is also the index into
// beam.zones, so the two must stay in the same order.
void readBeam(Reader& rd, const Json& in, Beam& beam) {
    const Json* b = rd.object(in, "beam", "beam", true);
    if (!b) return;
    unknownMembers(*b, {"b", "h", "L", "cond", "zones"}, "beam.", rd.unknown);
    rd.number(*b, "b", "beam.b", true, beam.b);
    rd.number(*b, "h", "beam.h", true, beam.h);
    rd.number(*b, "L", "beam.L", false, beam.L);
    rd.text(*b, "cond", "beam.cond", false, beam.cond);
    const Json* zones = rd.object(*b, "zones", "beam.zones", false);
    if (!zones) return;
    unknownMembers(*zones, {"I", "M", "J"}, "beam.zones.", rd.unknown);
    for (size_t i = 0; i < ZONES.size(); ++i) {
        const std::string k(ZONES[i]);
        const std::string path = "beam.zones." + k;
        const Json* z = rd.object(*zones, k, path, false);
        if (!z) continue;
        unknownMembers(*z, {"Mpos", "Mneg", "V"}, path + ".", rd.unknown);
        rd.number(*z, "Mpos", path + ".Mpos", false, beam.zones[i].Mpos);
        rd.number(*z, "Mneg", path + ".Mneg", false, beam.zones[i].Mneg);
        rd.number(*z, "V", path + ".V", false, beam.zones[i].V);
    }
}

// fck, fy and cover are required; every other option keeps its Options default when absent.
void readOptions(Reader& rd, const Json& in, Options& opt) {
    const Json* o = rd.object(in, "opt", "opt", true);
    if (!o) return;
    unknownMembers(*o, {"fck", "fy", "fyt", "cover", "tie", "legs", "diaMin", "diaMax", "phi", "maxLayers", "lambda",
                        "xi", "susL", "limit"},
                   "opt.", rd.unknown);
    rd.number(*o, "fck", "opt.fck", true, opt.fck);
    rd.number(*o, "fy", "opt.fy", true, opt.fy);
    rd.optNumber(*o, "fyt", "opt.fyt", opt.fyt);
    rd.number(*o, "cover", "opt.cover", true, opt.cover);
    rd.text(*o, "tie", "opt.tie", false, opt.tie);
    rd.integer(*o, "legs", "opt.legs", false, opt.legs);
    rd.text(*o, "diaMin", "opt.diaMin", false, opt.diaMin);
    rd.text(*o, "diaMax", "opt.diaMax", false, opt.diaMax);
    // phi takes three forms: "new" or "exist" select a preset pair, while an object overrides F
    // and/or V on top of the current opt.phi, so {"V": 0.7} changes only V. Any other string or
    // type fails with one message listing the accepted forms.
    if (rd.ok() && Reader::has(*o, "phi")) {
        const Json& p = (*o)["phi"];
        if (p.is_string()) {
            const auto key = p.get<std::string>();
            if (key == "new")
                opt.phi = PHI_NEW;
            else if (key == "exist")
                opt.phi = PHI_EXIST;
            else
                rd.fail("입력 'opt.phi'는 \"new\", \"exist\" 또는 {\"F\": …, \"V\": …} 이어야 합니다.");
        } else if (p.is_object()) {
            unknownMembers(p, {"F", "V"}, "opt.phi.", rd.unknown);
            rd.number(p, "F", "opt.phi.F", false, opt.phi.F);
            rd.number(p, "V", "opt.phi.V", false, opt.phi.V);
        } else {
            rd.fail("입력 'opt.phi'는 \"new\", \"exist\" 또는 {\"F\": …, \"V\": …} 이어야 합니다.");
        }
    }
    rd.integer(*o, "maxLayers", "opt.maxLayers", false, opt.maxLayers);
    rd.number(*o, "lambda", "opt.lambda", false, opt.lambda);
    rd.text(*o, "xi", "opt.xi", false, opt.xi);
    rd.number(*o, "susL", "opt.susL", false, opt.susL);
    rd.text(*o, "limit", "opt.limit", false, opt.limit);
}

// Only read under --verify, where the fix block itself is required and dia must be given. The
// allowed-member list includes zones as well as I, M and J because the zones may be nested or
// written flat.
void readFixed(Reader& rd, const Json& in, Fixed& fix) {
    const Json* f = rd.object(in, "fix", "fix", true);
    if (!f) return;
    unknownMembers(*f, {"dia", "tie", "legs", "sEnd", "sMid", "zones", "I", "M", "J"}, "fix.", rd.unknown);
    rd.text(*f, "dia", "fix.dia", true, fix.dia);
    // The tie is read into a local and assigned only when present, so fix.tie stays unset
    // otherwise.
    if (rd.ok() && Reader::has(*f, "tie")) {
        std::string t;
        rd.text(*f, "tie", "fix.tie", true, t);
        fix.tie = t;
    }
    rd.optInteger(*f, "legs", "fix.legs", fix.legs);
    rd.optNumber(*f, "sEnd", "fix.sEnd", fix.sEnd);
    rd.optNumber(*f, "sMid", "fix.sMid", fix.sMid);
    // The zones may sit under "zones" or directly in the arrangement.
    const Json* zones = rd.object(*f, "zones", "fix.zones", false);
    // The path prefix follows where the zones were found, so an error names fix.zones.M.top.n or
    // fix.M.top.n as the user wrote it.
    std::string base = zones ? "fix.zones." : "fix.";
    if (zones) unknownMembers(*zones, {"I", "M", "J"}, base, rd.unknown);
    if (!zones) zones = f;
    // Stops at the first failure, so no further zone is read.
    for (size_t i = 0; i < ZONES.size() && rd.ok(); ++i) {
        const std::string k(ZONES[i]);
        const Json* z = rd.object(*zones, k, base + k, false);
        if (!z) continue;
        unknownMembers(*z, {"top", "bot"}, base + k + ".", rd.unknown);
        for (int t = 0; t < 2; ++t) {
            const std::string side = t == 0 ? "top" : "bot";
            const std::string path = base + k + "." + side;
            const Json* face = rd.object(*z, side, path, false);
            if (!face) continue;
            unknownMembers(*face, {"n", "n1", "n2"}, path + ".", rd.unknown);
            FixedFace ff;
            // n is required on each face that is given; n1 and n2 are optional. The whole
            // FixedFace is assigned, so a face left out keeps the Fixed default.
            rd.integer(*face, "n", path + ".n", true, ff.n);
            rd.optInteger(*face, "n1", path + ".n1", ff.n1);
            rd.optInteger(*face, "n2", path + ".n2", ff.n2);
            (t == 0 ? fix.zones[i].top : fix.zones[i].bot) = ff;
        }
    }
}

// Every part is optional: zones, the D and L load cases within them, and the pos and neg moments;
// anything missing keeps the ZoneService default.
void readService(Reader& rd, const Json& svc, std::array<ZoneService, 3>& out) {
    unknownMembers(svc, {"I", "M", "J"}, "service.", rd.unknown);
    for (size_t i = 0; i < ZONES.size(); ++i) {
        const std::string k(ZONES[i]);
        const Json* z = rd.object(svc, k, "service." + k, false);
        if (!z) continue;
        unknownMembers(*z, {"D", "L"}, "service." + k + ".", rd.unknown);
        for (int c = 0; c < 2; ++c) {
            const std::string lc = c == 0 ? "D" : "L";
            const std::string path = "service." + k + "." + lc;
            const Json* m = rd.object(*z, lc, path, false);
            if (!m) continue;
            unknownMembers(*m, {"pos", "neg"}, path + ".", rd.unknown);
            ServiceMoments& sm = c == 0 ? out[i].D : out[i].L;
            rd.number(*m, "pos", path + ".pos", false, sm.pos);
            rd.number(*m, "neg", path + ".neg", false, sm.neg);
        }
    }
}

// The bars of a design as the deflection reads them.
std::array<ZoneSteel, 3> steelOf(const DesignResult& r) {
    // Zones or faces without chosen bars stay value-initialised.
    std::array<ZoneSteel, 3> s{};
    for (size_t i = 0; i < 3; ++i) {
        const auto& z = r.zones[i];
        if (z.top.bars) s[i].top = FaceSteel{z.top.bars->As, z.top.d, z.top.dp};
        if (z.bot.bars) s[i].bot = FaceSteel{z.bot.bars->As, z.bot.d, z.bot.dp};
    }
    return s;
}

// The only accepted argument is --verify; any other is named in the error and ends the run with
// exit 1 before any input is read.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    bool verifying = false;
    for (const auto& a : args) {
        if (a == "--verify") {
            verifying = true;
        } else {
            err << "알 수 없는 옵션입니다: " << a << " (보 엔진은 --verify 만 받습니다)\n";
            return 1;
        }
    }
    Json input;
    // Unreadable input ends with exit 1 and nothing written to out.
    if (!readJsonInput(in, err, input)) return 1;

    Reader rd(err);
    // Top-level names are checked with an empty prefix, so a misspelt block is reported by its
    // bare name, such as opts.
    unknownMembers(input, {"beam", "opt", "fix", "service"}, "", rd.unknown);
    Beam beam;
    Options opt;
    Fixed fix;
    std::optional<std::array<ZoneService, 3>> service;
    readBeam(rd, input, beam);
    readOptions(rd, input, opt);
    // Without --verify a fix member is allowed but never read.
    if (verifying) readFixed(rd, input, fix);
    // Any service object, even an empty one, engages the deflection check.
    if (const Json* svc = rd.object(input, "service", "service", false)) {
        service.emplace();
        readService(rd, *svc, *service);
    }
    // Any read failure exits here, before anything is printed, which is why a code-1 run leaves
    // stdout empty.
    if (!rd.ok()) return 1;

    DesignResult r = verifying ? BeamEngine::verify(beam, fix, opt) : BeamEngine::design(beam, opt);
    // A misspelt member left out an input the user meant: the run is incomplete.
    if (!rd.unknown.empty()) {
        r.warnings.insert(r.warnings.begin(), rd.unknown.begin(), rd.unknown.end());
        r.status = Status::input;
    }
    // The JSON is taken before the deflection's warnings are appended to r, so those warnings are
    // not added to the top-level warnings of the printed result, while the error listing below
    // still prints them.
    Json j = r.toJson();
    bool incomplete = r.status != Status::ok;
    // Deflection runs only on a design whose status is ok, because it reads the chosen bars
    // through steelOf.
    if (service && r.status == Status::ok) {
        DeflectResult d = BeamEngine::deflect(beam, steelOf(r), *service, opt);
        for (const auto& w : d.warnings) r.warnings.push_back(w);
        incomplete = incomplete || d.status != Status::ok;
        j["deflection"] = d.toJson();
    }
    out << j.dump(2) << "\n";
    // An incomplete run still prints its JSON, then lists each warning as key: message on the
    // error stream and returns 2.
    if (incomplete) {
        for (const auto& w : r.warnings) err << w.key << ": " << w.message << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

// Registers the name beam, the one-line description, and run as the entry point.
EngineCommand engineCommand() {
    return {"beam", "철근콘크리트 보 설계 (휨 · 전단 · 처짐), --verify 로 주어진 배근 검토", &run};
}

}  // namespace kesto::beam
