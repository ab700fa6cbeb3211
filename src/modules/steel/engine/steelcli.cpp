/*
 * Reads one member, or an array of members, together with options and constraints from a JSON
 * document, checks each one through member() and prints the decisions as JSON. A Reader writes
 * every type or presence error to err and clears ok, so all bad fields are reported before the run
 * stops with exit 1 and nothing on out. Misspelt keys go to Reader::unknown instead and only
 * downgrade the result. run reads opt and cons first, then the members. The exit code is 2 when
 * any member's status is not ok or any unknown key was seen, and 0 otherwise.
 */
#include "modules/steel/engine/steelcli.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "modules/steel/engine/steelengine.h"

namespace kesto::steel {
namespace {

// Each reader names the full path of a member that is present but unusable, or missing and required.
struct Reader {
    // Receives every failure message as it is found.
    std::ostream& err;
    // Cleared by any fail and never set back. run stops before calculating when it is false.
    bool ok = true;
    std::vector<Warning> unknown;  // misspelt members, collected while reading

    // An absent key and an explicit JSON null both count as missing. Only a required member is
    // reported.
    const Json* member(const Json& obj, const char* name, const std::string& path, bool required) {
        auto it = obj.find(name);
        if (it == obj.end() || it->is_null()) {
            if (required) fail("필수 입력 '" + path + "'이(가) 없습니다.");
            return nullptr;
        }
        return &*it;
    }
    // Reading goes on after a failure, so one run lists every bad field in reading order.
    void fail(const std::string& msg) {
        err << msg << "\n";
        ok = false;
    }
    // On failure or absence out keeps its prior value, so defaults already in the destination
    // struct survive. NaN and infinite numbers are rejected too.
    void number(const Json& obj, const char* name, const std::string& path, bool required, double& out) {
        const Json* v = member(obj, name, path, required);
        if (!v) return;
        if (!v->is_number() || !std::isfinite(v->get<double>()))
            fail("입력 '" + path + "'은(는) 숫자여야 합니다.");
        else
            out = v->get<double>();
    }
    // Accepts only whole numbers within ±1e6 before converting to int: 2.5 fails and 3.0 becomes
    // 3.
    void integer(const Json& obj, const char* name, const std::string& path, int& out) {
        const Json* v = member(obj, name, path, false);
        if (!v) return;
        if (!v->is_number() || std::floor(v->get<double>()) != v->get<double>() || std::abs(v->get<double>()) > 1e6)
            fail("입력 '" + path + "'은(는) 정수여야 합니다.");
        else
            out = v->get<int>();
    }
    void text(const Json& obj, const char* name, const std::string& path, bool required, std::string& out) {
        const Json* v = member(obj, name, path, required);
        if (!v) return;
        if (!v->is_string())
            fail("입력 '" + path + "'은(는) 문자열이어야 합니다.");
        else
            out = v->get<std::string>();
    }
    void flag(const Json& obj, const char* name, const std::string& path, bool& out) {
        const Json* v = member(obj, name, path, false);
        if (!v) return;
        if (!v->is_boolean())
            fail("입력 '" + path + "'은(는) true 또는 false여야 합니다.");
        else
            out = v->get<bool>();
    }
    // Gives null both when the member is absent and when it is not an object. Callers then skip
    // that block, and their struct keeps its defaults.
    const Json* object(const Json& obj, const char* name, const std::string& path, bool required) {
        const Json* v = member(obj, name, path, required);
        if (v && !v->is_object()) {
            fail("입력 '" + path + "'은(는) JSON 객체여야 합니다.");
            return nullptr;
        }
        return v;
    }
};

// A string is matched by exact name against hRows() and copies H, B, tw, tf, r1, W and the name.
// An object supplies plates directly; optional r1, W and name keep the Dims defaults when absent.
void readSection(Reader& rd, const Json& m, const std::string& path, Dims& d) {
    const Json* s = rd.member(m, "section", path + ".section", true);
    if (!s) return;
    if (s->is_string()) {
        const std::string name = s->get<std::string>();
        for (const auto& r : hRows())
            if (r.name == name) {
                d = {r.H, r.B, r.tw, r.tf, r.r1, r.W, r.name};
                return;
            }
        rd.fail("입력 '" + path + ".section'의 단면 " + name + " 은(는) KS H형강 표에 없습니다.");
        return;
    }
    if (!s->is_object()) {
        rd.fail("입력 '" + path + ".section'은(는) 단면 이름이나 {\"H\", \"B\", \"tw\", \"tf\"} 객체여야 합니다.");
        return;
    }
    const std::string p = path + ".section.";
    // Unexpected keys inside the section object become warnings, not failures.
    unknownMembers(*s, {"H", "B", "tw", "tf", "r1", "W", "name"}, p, rd.unknown);
    rd.number(*s, "H", p + "H", true, d.H);
    rd.number(*s, "B", p + "B", true, d.B);
    rd.number(*s, "tw", p + "tw", true, d.tw);
    rd.number(*s, "tf", p + "tf", true, d.tf);
    rd.number(*s, "r1", p + "r1", false, d.r1);
    rd.number(*s, "W", p + "W", false, d.W);
    rd.text(*s, "name", p + "name", false, d.name);
}

// A non-object member is reported and left default. rd.ok is then false, so run never checks it.
void readMember(Reader& rd, const Json& m, const std::string& path, Member& mem) {
    if (!m.is_object()) {
        rd.fail("입력 '" + path + "'은(는) JSON 객체여야 합니다.");
        return;
    }
    unknownMembers(m, {"name", "kind", "section", "Lx", "Ly", "Lb", "locked", "cases"}, path + ".", rd.unknown);
    rd.text(m, "name", path + ".name", false, mem.name);
    rd.text(m, "kind", path + ".kind", false, mem.kind);
    readSection(rd, m, path, mem.sec);
    rd.number(m, "Lx", path + ".Lx", false, mem.Lx);
    rd.number(m, "Ly", path + ".Ly", false, mem.Ly);
    rd.number(m, "Lb", path + ".Lb", false, mem.Lb);
    rd.flag(m, "locked", path + ".locked", mem.locked);
    const Json* cases = rd.member(m, "cases", path + ".cases", false);
    if (!cases) return;
    if (!cases->is_array()) {
        rd.fail("입력 '" + path + ".cases'는 하중조합의 배열이어야 합니다.");
        return;
    }
    // A non-object element is reported and skipped, so errors in later cases are still listed.
    for (std::size_t i = 0; i < cases->size(); ++i) {
        const Json& e = (*cases)[i];
        const std::string p = path + ".cases[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            rd.fail("입력 '" + p + "'은(는) JSON 객체여야 합니다.");
            continue;
        }
        unknownMembers(e, {"name", "end", "P", "Mx", "My", "Vx", "Vy"}, p + ".", rd.unknown);
        // Force components absent from the case keep the ForceCase defaults.
        ForceCase fc;
        rd.text(e, "name", p + ".name", false, fc.name);
        rd.text(e, "end", p + ".end", false, fc.end);
        rd.number(e, "P", p + ".P", false, fc.P);
        rd.number(e, "Mx", p + ".Mx", false, fc.Mx);
        rd.number(e, "My", p + ".My", false, fc.My);
        rd.number(e, "Vx", p + ".Vx", false, fc.Vx);
        rd.number(e, "Vy", p + ".Vy", false, fc.Vy);
        mem.cases.push_back(std::move(fc));
    }
}

void readOptions(Reader& rd, const Json* o, MemberOptions& opt) {
    if (!o) return;
    unknownMembers(*o, {"grade", "Kx", "Ky", "Cb", "kinds"}, "opt.", rd.unknown);
    rd.text(*o, "grade", "opt.grade", false, opt.grade);
    rd.number(*o, "Kx", "opt.Kx", false, opt.Kx);
    rd.number(*o, "Ky", "opt.Ky", false, opt.Ky);
    rd.number(*o, "Cb", "opt.Cb", false, opt.Cb);
    // Stops at the first non-string item, so later items are not appended.
    if (const Json* k = rd.member(*o, "kinds", "opt.kinds", false)) {
        if (!k->is_array()) {
            rd.fail("입력 'opt.kinds'는 부재 종류의 배열이어야 합니다.");
            return;
        }
        for (const auto& x : *k) {
            if (!x.is_string()) {
                rd.fail("입력 'opt.kinds'의 항목은 문자열이어야 합니다.");
                return;
            }
            opt.kinds.push_back(x.get<std::string>());
        }
    }
}

void readConstraints(Reader& rd, const Json* c, MemberConstraints& cons) {
    if (!c) return;
    unknownMembers(*c, {"target", "keepI", "depth", "nPre", "retry"}, "cons.", rd.unknown);
    rd.number(*c, "target", "cons.target", false, cons.target);
    // keepI is optional in MemberConstraints. It is read into a NaN sentinel and assigned only
    // when a finite number was given, so an absent key leaves it unset.
    double keep = std::nan("");
    rd.number(*c, "keepI", "cons.keepI", false, keep);
    if (std::isfinite(keep)) cons.keepI = keep;
    rd.text(*c, "depth", "cons.depth", false, cons.depth);
    rd.integer(*c, "nPre", "cons.nPre", cons.nPre);
    rd.integer(*c, "retry", "cons.retry", cons.retry);
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    bool checkOnly = false;
    // Any argument other than --check is rejected before input is read.
    for (const auto& a : args) {
        if (a == "--check")
            checkOnly = true;
        else {
            err << "알 수 없는 인수입니다: " << a << " (kesto engine steel [--check])\n";
            return 1;
        }
    }
    Json doc;
    if (!readJsonInput(in, err, doc)) return 1;
    if (!doc.is_object()) {
        err << "입력은 JSON 객체여야 합니다.\n";
        return 1;
    }
    Reader rd{err};
    // Both member and members are allowed keys. When members is present it wins, and member is
    // never read.
    unknownMembers(doc, {"opt", "cons", "member", "members"}, "", rd.unknown);
    MemberOptions opt;
    MemberConstraints cons;
    readOptions(rd, rd.object(doc, "opt", "opt", false), opt);
    readConstraints(rd, rd.object(doc, "cons", "cons", false), cons);
    std::vector<Member> members;
    const Json* many = rd.member(doc, "members", "members", false);
    if (many) {
        if (!many->is_array())
            rd.fail("입력 'members'는 부재의 배열이어야 합니다.");
        else
            for (std::size_t i = 0; i < many->size(); ++i) {
                members.emplace_back();
                readMember(rd, (*many)[i], "members[" + std::to_string(i) + "]", members.back());
            }
    } else if (const Json* one = rd.member(doc, "member", "member", true)) {
        members.emplace_back();
        readMember(rd, *one, "member", members.back());
    }
    // Any read error ends the run here, before calculation, with nothing written to out.
    if (!rd.ok) return 1;

    bool allOk = true;
    Json results = Json::array();
    for (Member& m : members) {
        // Locking makes member() stop after checking the current section.
        if (checkOnly) m.locked = true;
        const Decision d = member(m, hRows(), opt, cons);
        if (d.status != Status::ok) {
            allOk = false;
            // Warnings are printed only for members whose status is not ok. An unnamed member gets
            // no prefix.
            for (const auto& w : d.warnings) err << (m.name.empty() ? "" : m.name + ": ") << w.key << ": " << w.message << "\n";
        }
        Json j = d.toJson();
        if (checkOnly) {
            // The check-only output drops the search result fields.
            j.erase("decision");
            j.erase("pick");
            j.erase("scan");
        }
        // Overrides any name the decision's JSON carries, so the output always echoes the input
        // name.
        j["name"] = m.name;
        results.push_back(std::move(j));
    }
    // A misspelt member left out an input the user meant: the run is incomplete.
    Json unknown = Json::array();
    for (const auto& w : rd.unknown) {
        unknown.push_back(Json{{"key", w.key}, {"message", w.message}});
        err << w.key << ": " << w.message << "\n";
    }
    // An unknown key makes the whole run exit 2 even when every member passed.
    allOk = allOk && rd.unknown.empty();
    if (many) {
        // With members, status and warnings apply to the whole run; each member record keeps its
        // own status.
        Json top{{"status", allOk ? "ok" : "input"}, {"members", results}};
        if (!rd.unknown.empty()) top["warnings"] = unknown;
        out << top.dump(2) << "\n";
    } else {
        // results has exactly one entry here, because a missing member already stopped the run at
        // the rd.ok test. Unknown keys turn that record's status into input and are appended to
        // its warnings.
        Json& one = results.front();
        if (!rd.unknown.empty()) {
            one["status"] = "input";
            for (const auto& w : unknown) one["warnings"].push_back(w);
        }
        out << one.dump(2) << "\n";
    }
    return allOk ? 0 : 2;
}

}  // namespace

// Registers run under the command name steel with its one-line description.
EngineCommand engineCommand() {
    return {"steel", "강구조 H형강 부재 검토: 하중조합별 검토비와 가장 가벼운 KS 단면 선정", &run};
}

}  // namespace kesto::steel
