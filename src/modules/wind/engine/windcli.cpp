/*
 * Runs the wind engine as a command. It reads one JSON object from standard input and copies each
 * known member into a WindInput through Reader, which records a warning for each mistyped member
 * instead of stopping; unknown keys are warned about too. refuse then adds missing required inputs
 * and out-of-range values, and if it added any, only the warnings are printed, with status
 * "input". Otherwise the engine runs, load cases are built for walled buildings, and reader and
 * engine warnings are merged into the printed result. The exit code is 1 for arguments or
 * unreadable input, 2 when any warning remains, and 0 otherwise.
 */
#include "modules/wind/engine/windcli.h"

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

#include "modules/wind/engine/windengine.h"
#include "modules/wind/engine/windloadcases.h"

namespace kesto::wind {
namespace {

// Marks a number that was present but not numeric, so later checks can tell it apart from a valid
// value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Collects one warning per wrong member so that a script sees every problem in one run.
class Reader {
public:
    // The reader holds references, so the JSON object and the warning list must outlive it.
    Reader(const Json& obj, std::vector<Warning>& w) : m_obj(obj), m_w(w) {}

    // An absent or null key keeps the field's default; a non-number adds a warning and leaves NaN
    // in the field.
    void number(const char* key, double& out) {
        auto it = m_obj.find(key);
        if (it == m_obj.end() || it->is_null()) return;  // the record's default stands
        if (!it->is_number()) {
            warn(key, std::string("'") + key + "' 은(는) 숫자여야 합니다");
            out = kNaN;
            return;
        }
        out = it->get<double>();
    }
    // Reads through number into a double copy, and stores it only when it is finite, whole and
    // under 1e6 in size: 4 is stored as 4, while 2.5 warns and keeps the old value. NaN means
    // number has already warned, so no second warning is added for the same key.
    void integer(const char* key, int& out) {
        double v = out;
        number(key, v);
        if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e6) out = int(v);
        else if (!std::isnan(v)) warn(key, std::string("'") + key + "' 은(는) 정수여야 합니다");
    }
    // Takes the object as a parameter so it can also read the members nested in "mgt"; a value of
    // the wrong type warns and keeps the default.
    void boolean(const Json& obj, const char* key, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return;
        if (!it->is_boolean()) warn(key, std::string("'") + key + "' 은(는) true 또는 false 여야 합니다");
        else out = it->get<bool>();
    }
    // Strings follow the same rule: absent or null keeps the default, and any other type warns.
    void text(const char* key, std::string& out) {
        auto it = m_obj.find(key);
        if (it == m_obj.end() || it->is_null()) return;
        if (!it->is_string()) warn(key, std::string("'") + key + "' 은(는) 문자열이어야 합니다");
        else out = it->get<std::string>();
    }
    void warn(const std::string& key, std::string message) { m_w.push_back({key, std::move(message)}); }

private:
    const Json& m_obj;
    std::vector<Warning>& m_w;
};

// A key counts as given only when it is present and not null, matching the reader, which treats
// null as absent.
bool given(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && !it->is_null();
}

// Required inputs that are missing, and values outside the screen's ranges.
void refuse(const Json& obj, const WindInput& in, std::vector<Warning>& w) {
    const bool free = in.roofType == "free";
    std::vector<std::pair<const char*, const char*>> need = {
        {"Vo", "기본풍속 Vo"}, {"R", "지표면조도구분"}, {"B", "폭 B"}, {"D", "깊이 D"}, {"zEave", "처마높이 z"},
        {"roofType", "지붕 형식"}};
    // A rise is needed for gable and mono roofs, and for free roofs of any shape except "mono".
    const bool pitched = in.roofType == "gable" || in.roofType == "mono" || (free && in.freeShape != "mono");
    if (pitched) need.push_back({"rise", "물매 높이 h"});
    if (free) need.push_back({"freeShape", "독립지붕 형식"});
    // An open frame has no roof girder; its members carry the load.
    if (in.open) {
        need.push_back({"members", "부재 목록"});
    } else {
        need.push_back({"l", "지붕보 경간 ℓ"});
        need.push_back({"b", "하중분담폭 b"});
    }
    // Adds one warning per missing key, in the order of the need list.
    for (const auto& [key, name] : need)
        if (!given(obj, key))
            w.push_back({key, std::string("'") + key + "' (" + name + ") 가 없습니다. 필수 입력입니다."});

    // Numbers the reader already refused are not judged again.
    auto judged = [&](const char* key) {
        // Only present, numeric and finite values are range-checked; a string or a NaN has already
        // been warned about by the reader.
        return given(obj, key) && obj.at(key).is_number() && std::isfinite(obj.at(key).get<double>());
    };
    // factorChecks runs once if either factor is judged, with 1 passed for whichever factor is
    // not; its warnings are moved into the list.
    if (judged("Kzt") || judged("KD"))
        for (auto& x : WindEngine::factorChecks(judged("Kzt") ? in.Kzt : 1, judged("KD") ? in.KD : 1)) w.push_back(std::move(x));
    // The accepted span is the map range widened by the margin on both sides. For example, a map
    // of 28 ~ 50 m/s with a 10 m/s margin accepts 18 ~ 60 and refuses 17.5.
    const double voLo = kVoMapMin - kVoMargin, voHi = kVoMapMax + kVoMargin;
    if (judged("Vo") && !(in.Vo >= voLo && in.Vo <= voHi))
        w.push_back({"Vo", "기본풍속 Vo = " + shortNum(in.Vo, 3) + " m/s: 지역별 기본풍속(KDS 41 12 00 그림 5.5-1) " +
                               shortNum(kVoMapMin, 0) + " ~ " + shortNum(kVoMapMax, 0) + " m/s에서 " + shortNum(kVoMargin, 0) +
                               " m/s를 넘게 벗어납니다. " + shortNum(voLo, 0) + " ~ " + shortNum(voHi, 0) +
                               " m/s 범위로 입력하십시오."});
    // The 1e-9 slack keeps the end values 0.90 and 1.05 accepted despite how floating point
    // represents them.
    if (judged("Iw") && !(in.Iw >= kIwMin - 1e-9 && in.Iw <= kIwMax + 1e-9))
        w.push_back({"Iw", "중요도계수 Iw = " + shortNum(in.Iw, 3) + ": 표 5.5-5의 0.90 ~ 1.05 범위로 입력하십시오."});
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // Any argument at all is refused with exit 1, because the engine reads only standard input.
    if (!args.empty()) {
        err << "알 수 없는 인수입니다: " << args.front() << " (wind 엔진은 인수 없이 표준 입력의 JSON 만 읽습니다)\n";
        return 1;
    }
    Json obj;
    // Unreadable JSON exits with 1; so does a value that parses but is not an object, such as an
    // array.
    if (!readJsonInput(in, err, obj)) return 1;
    if (!obj.is_object()) {
        err << "입력은 JSON 객체여야 합니다 ({\"B\": 40, \"D\": 20, …})\n";
        return 1;
    }

    std::vector<Warning> w;
    Reader rd(obj, w);
    WindInput input;
    // The order of these reads sets the order of the reader's warnings in the output.
    rd.number("Vo", input.Vo);
    rd.text("R", input.R);
    rd.number("Kzt", input.Kzt);
    rd.number("KD", input.KD);
    rd.number("Iw", input.Iw);
    rd.number("B", input.B);
    rd.number("D", input.D);
    rd.number("zEave", input.zEave);
    rd.number("GL", input.GL);
    rd.text("roofType", input.roofType);
    rd.text("freeShape", input.freeShape);
    rd.text("flow", input.flow);
    rd.boolean(obj, "open", input.open);
    // Members are parsed by memberInputs, which appends its own warnings to w under member paths
    // such as members[0].wx.
    if (auto m = obj.find("members"); m != obj.end()) input.members = memberInputs(*m, &w);
    rd.text("girderDir", input.girderDir);
    rd.boolean(obj, "axisSwap", input.axisSwap);
    rd.number("rise", input.rise);
    rd.number("angle", input.angle);
    rd.number("l", input.l);
    rd.number("b", input.b);
    rd.number("Aeff", input.Aeff);
    rd.integer("enclosure", input.enclosure);
    rd.number("nD", input.nD);
    rd.text("nDsource", input.nDsource);
    rd.number("nR0", input.nR0);
    rd.number("zetaR", input.zetaR);
    LoadOptions opt;
    // The load-case options come from the nested "mgt" object; anything other than an object warns
    // once and leaves both options at their defaults.
    if (auto m = obj.find("mgt"); m != obj.end() && !m->is_null()) {
        if (!m->is_object()) {
            rd.warn("mgt", "'mgt' 는 {\"wlc\": 참/거짓, \"sym\": 참/거짓} 형식이어야 합니다");
        } else {
            rd.boolean(*m, "wlc", opt.wlc);
            rd.boolean(*m, "sym", opt.sym);
        }
    }
    static const char* known[] = {"Vo", "R", "Kzt", "KD", "Iw", "B", "D", "zEave", "GL", "roofType", "girderDir",
                                  "axisSwap", "rise", "angle", "l", "b", "Aeff", "enclosure", "nD", "nDsource", "nR0",
                                  "zetaR", "mgt", "freeShape", "flow", "open", "members"};
    // Every key not in known gets its own warning, so any new input field must be added to the
    // list or it will be reported as unknown.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) rd.warn(it.key(), "알 수 없는 입력 '" + it.key() + "' (철자를 확인하십시오)");
    }

    // A script states the site and the shape: a default standing in for a forgotten input would
    // compute some other building without a word. Values outside the ranges the screen holds its
    // entries to are refused, not computed.
    const std::size_t readerItems = w.size();
    refuse(obj, input, w);
    // Only refuse's warnings stop the run before the engine. Mistyped or unknown members alone
    // still let it compute, and the result then leaves below with status "input" and exit 2. This
    // early output lists the reader's warnings too.
    if (w.size() > readerItems) {
        Json wl = Json::array();
        for (const auto& x : w) wl.push_back(Json{{"key", x.key}, {"message", x.message}});
        out << Json{{"status", "input"}, {"warnings", wl}}.dump(2) << "\n";
        for (const auto& x : w) err << x.key << ": " << x.message << "\n";
        return 2;
    }

    WindResult r = WindEngine::calc(input);
    Json j;
    // Face load cases exist for walled buildings only: a free roof or an open frame has no faces.
    if (r.ok() && !r.free && !r.open) {
        const LoadCaseResult lc = WindLoadCases::build(r, opt);
        r.warnings.insert(r.warnings.end(), lc.warnings.begin(), lc.warnings.end());
        if (!r.warnings.empty()) r.status = Status::input;
        j = r.toJson();
        j["loadCases"] = lc.toJson();
    } else {
        j = r.toJson();
    }
    // Reader warnings first: the engine's view of a member the reader already refused only repeats it.
    std::vector<Warning> all = w;
    for (const auto& x : r.warnings) {
        bool dup = false;
        for (const auto& y : w) dup = dup || y.key == x.key;
        if (!dup) all.push_back(x);
    }
    Json wl = Json::array();
    for (const auto& x : all) wl.push_back(Json{{"key", x.key}, {"message", x.message}});
    // The merged list replaces the warnings written by toJson, and any warning sets the status to
    // "input" whatever the engine reported.
    j["warnings"] = wl;
    if (!all.empty()) j["status"] = "input";
    out << j.dump(2) << "\n";
    // Each warning also goes to standard error as "key: message".
    for (const auto& x : all) err << x.key << ": " << x.message << "\n";
    return all.empty() ? 0 : 2;
}

}  // namespace

// Registers run under the name "wind" with its description.
EngineCommand engineCommand() {
    return {"wind", "풍하중: 건축물 벽·지붕 설계풍압과 면별 하중케이스, 독립지붕 순압력, 개방 구조물 부재 풍하중", &run};
}

}  // namespace kesto::wind
