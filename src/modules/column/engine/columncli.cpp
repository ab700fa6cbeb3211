/*
 * Implements the `column` engine command. run rejects any argument but --verify, parses standard
 * input into a Json document, and uses a Reader to fill Column, Options and, in verify mode,
 * Layout from the col, opt and lay objects. Every read error is written to err rather than
 * stopping at the first one. Members outside each object's known set are collected by
 * unknownMembers into the Reader's list. Once all reads succeed, design or verify builds a
 * DesignResult, which is printed as indented JSON; collected unknown members are added to its
 * warnings and force the input status. The exit code is 1 for unreadable input, 2 for a result
 * that is not ok, and 0 otherwise.
 */
#include "modules/column/engine/columncli.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "modules/column/engine/columnengine.h"

namespace kesto::column {
namespace {

// Readers for one member of an object; each writes a Korean message naming the full path of the
// member and returns false when the member is present but unusable (or missing and required).
struct Reader {
    // Every reader method writes its messages here and returns; none throws or stops, so the
    // caller decides when to give up.
    std::ostream& err;
    std::vector<Warning> unknown;  // misspelt members, collected while reading

    // Absent and JSON null count alike as missing, and only a required member produces a message.
    // The returned pointer points into obj and stays valid only while obj does.
    const Json* member(const Json& obj, const std::string& name, const std::string& path, bool required) {
        auto it = obj.find(name);
        if (it == obj.end() || it->is_null()) {
            if (required) err << "필수 입력 '" << path << "'이(가) 없습니다.\n";
            return nullptr;
        }
        return &*it;
    }
    // An optional missing member returns true and leaves out untouched, so a default already in
    // out survives. A present member of the wrong type fails even when it is optional.
    bool number(const Json& obj, const std::string& name, const std::string& path, bool required, double& out) {
        const Json* v = member(obj, name, path, required);
        if (!v) return !required;
        if (!v->is_number()) {
            err << "입력 '" << path << "'은(는) 숫자여야 합니다.\n";
            return false;
        }
        out = v->get<double>();
        return true;
    }
    // Always required. The double value must be whole and at most 1e6 in magnitude before
    // conversion to int, so 5.0 reads as 5 while 5.5 or 2e6 is rejected.
    bool integer(const Json& obj, const std::string& name, const std::string& path, int& out) {
        const Json* v = member(obj, name, path, true);
        if (!v) return false;
        if (!v->is_number() || std::floor(v->get<double>()) != v->get<double>() || std::abs(v->get<double>()) > 1e6) {
            err << "입력 '" << path << "'은(는) 정수여야 합니다.\n";
            return false;
        }
        out = v->get<int>();
        return true;
    }
    bool text(const Json& obj, const std::string& name, const std::string& path, bool required, std::string& out) {
        const Json* v = member(obj, name, path, required);
        if (!v) return !required;
        if (!v->is_string()) {
            err << "입력 '" << path << "'은(는) 문자열이어야 합니다.\n";
            return false;
        }
        out = v->get<std::string>();
        return true;
    }
    // Always optional: when the member is missing, out keeps its prior value and the read
    // succeeds.
    bool flag(const Json& obj, const std::string& name, const std::string& path, bool& out) {
        const Json* v = member(obj, name, path, false);
        if (!v) return true;
        if (!v->is_boolean()) {
            err << "입력 '" << path << "'은(는) true 또는 false여야 합니다.\n";
            return false;
        }
        out = v->get<bool>();
        return true;
    }
    // A present member that is not an object returns nullptr after its message, so callers treat a
    // wrong type the same as a missing member.
    const Json* object(const Json& obj, const std::string& name, const std::string& path) {
        const Json* v = member(obj, name, path, true);
        if (v && !v->is_object()) {
            err << "입력 '" << path << "'은(는) JSON 객체여야 합니다.\n";
            return nullptr;
        }
        return v;
    }
};

bool readOptions(Reader& rd, const Json& o, Options& opt) {
    unknownMembers(o, {"fck", "fy", "cover", "tie", "diaMin", "diaMax", "rhoMin", "rhoMax", "squareSym", "slender", "k",
                       "bdns", "ratioMax", "phi"},
                   "opt.", rd.unknown);
    // Each later read is evaluated before `&& ok`, so every member is tried and every error
    // reported even after a failure; with the operands swapped, short-circuiting would hide later
    // messages.
    bool ok = rd.number(o, "fck", "opt.fck", true, opt.fck);
    ok = rd.number(o, "fy", "opt.fy", true, opt.fy) && ok;
    ok = rd.number(o, "cover", "opt.cover", true, opt.cover) && ok;
    ok = rd.text(o, "tie", "opt.tie", false, opt.tie) && ok;
    // "auto" becomes an empty name, which the engine takes as choosing the tie from the main bar
    // size.
    if (opt.tie == "auto") opt.tie.clear();
    ok = rd.text(o, "diaMin", "opt.diaMin", false, opt.diaMin) && ok;
    ok = rd.text(o, "diaMax", "opt.diaMax", false, opt.diaMax) && ok;
    ok = rd.number(o, "rhoMin", "opt.rhoMin", false, opt.rhoMin) && ok;
    ok = rd.number(o, "rhoMax", "opt.rhoMax", false, opt.rhoMax) && ok;
    ok = rd.flag(o, "squareSym", "opt.squareSym", opt.squareSym) && ok;
    ok = rd.flag(o, "slender", "opt.slender", opt.slender) && ok;
    ok = rd.number(o, "k", "opt.k", false, opt.k) && ok;
    ok = rd.number(o, "bdns", "opt.bdns", false, opt.bdns) && ok;
    ok = rd.number(o, "ratioMax", "opt.ratioMax", false, opt.ratioMax) && ok;
    // φ is either a set name ("new", "exist") or the pair {"C": …, "T": …}.
    if (const Json* p = rd.member(o, "phi", "opt.phi", false)) {
        if (p->is_string()) {
            const std::string name = p->get<std::string>();
            if (name == "new")
                opt.phi = PHI.new_;
            else if (name == "exist")
                opt.phi = PHI.exist;
            else {
                rd.err << "입력 'opt.phi'는 \"new\", \"exist\" 또는 {\"C\": …, \"T\": …}여야 합니다.\n";
                ok = false;
            }
        } else if (p->is_object()) {
            // Inside the pair form only C and T are known, and both are required.
            unknownMembers(*p, {"C", "T"}, "opt.phi.", rd.unknown);
            ok = rd.number(*p, "C", "opt.phi.C", true, opt.phi.C) && ok;
            ok = rd.number(*p, "T", "opt.phi.T", true, opt.phi.T) && ok;
        } else {
            rd.err << "입력 'opt.phi'는 \"new\", \"exist\" 또는 {\"C\": …, \"T\": …}여야 합니다.\n";
            ok = false;
        }
    }
    return ok;
}

// lu is required only when needLu is set; run passes opt.slender, because only the slenderness
// step reads col.lu.
bool readColumn(Reader& rd, const Json& c, bool needLu, Column& col) {
    unknownMembers(c, {"B", "H", "lu", "cases"}, "col.", rd.unknown);
    bool ok = rd.number(c, "B", "col.B", true, col.B);
    ok = rd.number(c, "H", "col.H", true, col.H) && ok;
    ok = rd.number(c, "lu", "col.lu", needLu, col.lu) && ok;
    const Json* cases = rd.member(c, "cases", "col.cases", true);
    // Without a usable cases array there is nothing more to read, so this returns at once, unlike
    // the member reads above.
    if (!cases) return false;
    if (!cases->is_array()) {
        rd.err << "입력 'col.cases'는 하중조합의 배열이어야 합니다.\n";
        return false;
    }
    for (std::size_t i = 0; i < cases->size(); ++i) {
        const Json& e = (*cases)[i];
        // For example, the third entry is reported as col.cases[2].
        const std::string p = "col.cases[" + std::to_string(i) + "]";
        // A non-object entry is reported and skipped. An object entry is appended even if some of
        // its members failed, because ok already records the failure and run then exits before
        // using col.
        if (!e.is_object()) {
            rd.err << "입력 '" << p << "'은(는) JSON 객체여야 합니다.\n";
            ok = false;
            continue;
        }
        unknownMembers(e, {"name", "end", "Pu", "Mxx", "Myy"}, p + ".", rd.unknown);
        LoadCase lc;
        ok = rd.text(e, "name", p + ".name", true, lc.name) && ok;
        ok = rd.text(e, "end", p + ".end", true, lc.end) && ok;
        ok = rd.number(e, "Pu", p + ".Pu", true, lc.Pu) && ok;
        ok = rd.number(e, "Mxx", p + ".Mxx", true, lc.Mxx) && ok;
        ok = rd.number(e, "Myy", p + ".Myy", true, lc.Myy) && ok;
        col.cases.push_back(std::move(lc));
    }
    return ok;
}

// Arguments are checked before any input is read, so a bad flag exits 1 without consuming standard
// input.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    bool verifyMode = false;
    for (const auto& a : args) {
        if (a == "--verify")
            verifyMode = true;
        else {
            err << "알 수 없는 인수입니다: " << a << " (kesto engine column [--verify])\n";
            return 1;
        }
    }
    Json doc;
    if (!readJsonInput(in, err, doc)) return 1;
    Reader rd{err, {}};
    // lay is accepted at the top level in both modes; outside verify mode it is never read.
    unknownMembers(doc, {"col", "opt", "lay"}, "", rd.unknown);
    const Json* c = rd.object(doc, "col", "col");
    const Json* o = rd.object(doc, "opt", "opt");
    // col and opt are both required; if either is missing or has the wrong type, nothing further
    // is read.
    if (!c || !o) return 1;
    Options opt;
    Column col;
    bool ok = readOptions(rd, *o, opt);
    // readOptions must run first, because opt.slender decides whether col.lu is required.
    ok = readColumn(rd, *c, opt.slender, col) && ok;
    Layout lay;
    if (verifyMode) {
        // lay is read, and required, only in verify mode.
        const Json* l = rd.object(doc, "lay", "lay");
        if (!l) return 1;
        unknownMembers(*l, {"dia", "nB", "nH", "tie"}, "lay.", rd.unknown);
        ok = rd.text(*l, "dia", "lay.dia", true, lay.dia) && ok;
        ok = rd.integer(*l, "nB", "lay.nB", lay.nB) && ok;
        ok = rd.integer(*l, "nH", "lay.nH", lay.nH) && ok;
        ok = rd.text(*l, "tie", "lay.tie", false, lay.tie) && ok;
        if (lay.tie == "auto") lay.tie.clear();
    }
    // Any failed read ends the run here with exit 1, before design or verify, so standard output
    // stays empty.
    if (!ok) return 1;

    DesignResult r = verifyMode ? verify(col, lay, opt) : design(col, opt);
    // A misspelt member left out an input the user meant: the run is incomplete.
    if (!rd.unknown.empty()) {
        // Unknown members are inserted ahead of the engine's own warnings.
        r.warnings.insert(r.warnings.begin(), rd.unknown.begin(), rd.unknown.end());
        r.status = Status::input;
    }
    // The result is printed before the exit code is chosen, so standard output carries JSON for
    // exit 0 and for exit 2 alike.
    out << r.toJson().dump(2) << "\n";
    if (r.status != Status::ok) {
        // For a result that is not ok, each warning is also written to err as "key: message".
        for (const auto& w : r.warnings) err << w.key << ": " << w.message << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

// Registers the handler under the name "column", together with its description.
EngineCommand engineCommand() {
    return {"column", "RC 기둥 설계: 축력과 2축 휨의 P-M 상관도로 배근을 정하거나 검토한다", &run};
}

}  // namespace kesto::column
