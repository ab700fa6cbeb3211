/*
 * Runs the steel member check from a saved record, a model and its force answers, and turns the
 * result into the JSON record and notes that the screen and reports show. calculateSteel checks
 * its preconditions in a fixed order: model loaded, length unit known, nodes and elements present,
 * inputs, scope, combinations and forces. Any failure adds a blocking warning and returns early,
 * so the first blocker is always the earliest failed step. It then runs the checks, numbers the
 * new sections, summarises, builds the swap list and notes, and writes everything out through
 * runJson. modelOfRecord and steelCalculation let a batch record name its own model file.
 */
#include "modules/steel/prep/steelcalc.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "base/jsonlimits.h"
#include "base/numfmt.h"
#include "core/gen/genmodel.h"
#include "mgt/model.h"

namespace kesto::steel {

namespace {

// Returns a reference to a static empty object when the keyword is missing or is not an object.
// Callers can then call empty() on it directly, and the reference stays valid after the call
// returns.
const Json& entries(const Json& db, const char* key) {
    static const Json empty = Json::object();
    const Json& v = gen::member(db, key);
    return v.is_object() ? v : empty;
}

// Any status not listed here, including "error", falls through to the last word.
std::string statusWord(const std::string& s) {
    if (s == "down") return "경량화";
    if (s == "up") return "증량";
    if (s == "keep") return "유지";
    if (s == "lock") return "잠금";
    if (s == "ng") return "미달";
    if (s == "noforce") return "부재력 없음";
    return "오류";
}

}  // namespace

// Keeps members by story, locks braces and members outside the chosen kinds, and collects their
// element ids. For target "sel", `wanted` is a set, possibly empty. For any other target it stays
// nullopt, which is passed to membersFrom as a different case from an empty set.
Scope scopeOf(const Json& S, const SteelModel& m) {
    Scope sc;
    const SteelInputs in = inputsOf(S);
    std::optional<std::set<long long>> wanted;
    if (in.target == "sel") {
        // Creating the set before reading the list keeps a selection with no usable ids distinct
        // from having no selection at all.
        wanted.emplace();
        const Json& list = gen::member(m.select, "ELEM_LIST");
        if (list.is_array())
            for (const auto& v : list)
                if (auto d = gen::numberOf(v); d && *d >= 1) wanted->insert(static_cast<long long>(*d));
    }
    sc.list = membersFrom(m.db, wanted, in.locks);
    for (auto& mr : sc.list.members) {
        // An empty story keeps every story; members of any other story are dropped outright rather
        // than locked.
        if (!in.story.empty() && mr.story != in.story) continue;
        // "both" means columns and beams but never braces. With kinds "beam", a column gets inKind
        // false and is locked, so it is still checked but keeps its section.
        const bool inKind = in.kinds == "both" ? mr.kind != "brace" : mr.kind == in.kinds;
        if (mr.kind == "brace" || !inKind) mr.locked = true;
        sc.members.push_back(mr);
    }
    // Element ids are flattened in member order, and only from members that passed the story
    // filter.
    for (const auto& mr : sc.members) sc.elems.insert(sc.elems.end(), mr.elems.begin(), mr.elems.end());
    return sc;
}

// Merges the per-element cases of every answer into one map and adds up the table rows. The first
// answer that fails to parse stops the loop with ok false. Gen errors and unit errors keep their
// own message; every other parse error gets the table-format prefix.
Forces forcesOf(const std::vector<Json>& answers, const Combos& c) {
    Forces f;
    for (const Json& a : answers) {
        ForceParse p = parseForces(a, c.names);
        if (!p.ok) {
            f.error = p.genError || p.error == kUnknownUnit ? p.error : "부재력 표 형식이 다릅니다. " + p.error;
            return f;
        }
        // An element that appears in several answers gets its cases appended in answer order. Move
        // iterators take the cases out of the parsed result instead of copying them.
        for (auto& [id, cs] : p.forces) {
            auto& to = f.map[id];
            to.insert(to.end(), std::make_move_iterator(cs.begin()), std::make_move_iterator(cs.end()));
        }
        f.rows += p.rows;
    }
    // ok is reached only when every answer parsed. An empty answer list also ends here, with rows
    // 0, which calculateSteel then blocks separately.
    f.ok = true;
    return f;
}

// Joins at most five labels and appends the count of the rest: seven results give five labels
// followed by " 외 2".
std::string memberNames(const std::vector<const MemberResult*>& rs) {
    std::string s;
    for (std::size_t i = 0; i < rs.size() && i < 5; ++i) s += (i ? ", " : "") + rs[i]->m.label();
    if (rs.size() > 5) s += " 외 " + std::to_string(rs.size() - 5);
    return s;
}

namespace {

// Each note call pushes a chip and a text together, so the two vectors stay parallel by index. The
// order of the checks below fixes the chip order, which the tests rely on. pick returns pointers
// into r.results, so results must not change while those pointers are in use.
void addNotes(SteelRun& r, const SteelInputs& in) {
    auto pick = [&](auto pred) {
        std::vector<const MemberResult*> out;
        for (const auto& x : r.results)
            if (pred(x)) out.push_back(&x);
        return out;
    };
    auto note = [&](const std::string& chip, const std::string& text) {
        r.chips.push_back(chip);
        r.notes.push_back(text);
    };
    const int changed = changedMemberCount(r.results);
    if (changed)
        note("재해석 필요", "단면을 " + std::to_string(changed) +
                               "개 부재에서 바꿨습니다. 강성이 바뀌므로 젠에 반영한 뒤 해석을 다시 실행하고 검토비를 확인해야 합니다");
    if (auto ng = pick([](const MemberResult& x) { return x.status == "ng"; }); !ng.empty())
        note("미달", "후보 범위에서 목표 검토비를 만족하는 단면이 없는 부재 " + std::to_string(ng.size()) + ": " + memberNames(ng));
    if (auto up = pick([](const MemberResult& x) { return x.status == "up"; }); !up.empty())
        note("증량", "원 단면이 부족해 더 큰 단면을 고른 부재 " + std::to_string(up.size()) + ": " + memberNames(up));
    if (auto nf = pick([](const MemberResult& x) { return x.status == "noforce"; }); !nf.empty())
        note("부재력 없음", "부재력 표에 행이 없어 검토하지 않은 부재 " + std::to_string(nf.size()) + ": " + memberNames(nf));
    // After the name list, up to five failed members are repeated with their own error text.
    if (auto er = pick([](const MemberResult& x) { return x.status == "error"; }); !er.empty()) {
        std::string t = "계산 오류 " + std::to_string(er.size()) + ": " + memberNames(er);
        for (std::size_t i = 0; i < er.size() && i < 5; ++i) t += " · " + er[i]->m.label() + " " + er[i]->error;
        note("오류", t);
    }
    // Braces are picked by kind whatever their status, since scopeOf locks every brace.
    const auto braces = pick([](const MemberResult& x) { return x.m.kind == "brace"; });
    if (!braces.empty())
        note("가새", "가새 " + std::to_string(braces.size()) +
                         "개는 단면을 바꾸지 않았습니다. 기둥·보를 줄이면 가새 축력이 커지므로 재해석 뒤 가새도 확인해야 합니다");
    // Braces are left out here so that locked braces are not counted in both this note and the
    // brace note.
    const auto locked = pick([](const MemberResult& x) { return x.status == "lock" && x.m.kind != "brace"; });
    if (!locked.empty()) note("잠금", "잠금·대상 밖 부재 " + std::to_string(locked.size()) + "개는 검토만 했습니다");
    // Counts members whose chosen section was judged on the all-combination recheck instead of the
    // preselected combinations.
    const auto rechecked = pick([](const MemberResult& x) { return x.d.pick && x.d.pick->recheck; });
    if (!rechecked.empty())
        note("전 조합 재검", "선별한 조합보다 전 조합 검토비가 큰 부재 " + std::to_string(rechecked.size()) +
                                 "개가 있어 그 값으로 판정했습니다");
    // Looks only at the current-section check, so members with no current check are skipped.
    const auto slender = pick([](const MemberResult& x) { return x.d.cur && !x.d.cur->slenderOk; });
    if (!slender.empty()) note("세장비", "원 단면의 세장비가 권장 한계를 넘는 부재 " + std::to_string(slender.size()) + "개");
    const Exclusions& ex = r.scope.list.ex;
    // Each excluded shape appears as "name count", comma separated, inside the note.
    if (ex.notH) {
        std::string shapes;
        for (const auto& [k, v] : ex.shapes) shapes += (shapes.empty() ? "" : ", ") + k + " " + std::to_string(v);
        note("제외", "H형강이 아닌 강재 단면 " + std::to_string(ex.notH) + "개는 제외했습니다 (" + shapes + ")");
    }
    if (ex.mixed)
        note("단면 혼재", "한 부재(Member) 안에 단면이 섞인 " + std::to_string(ex.mixed) + "건은 요소 단위로 봤습니다");
    if (r.combos.source == "GEN") note("일반 조합", "강재 설계 조합이 없어 일반 조합(활성)으로 검토했습니다");
    // keepBeam is already a fraction here. The tolerance keeps the default 100 % (1.0) silent,
    // while an input of 80 gives 0.8 and a note reading "80 %".
    if (in.keepBeam < 1.0 - 1e-9)
        note("보 강성", "보 강성 유지 하한이 " + fmt(in.keepBeam * 100, 0) +
                           " % 입니다. 처짐이 지금보다 커지므로 사용성 검토가 따로 필요합니다");
}

// Flattens one section check into JSON: the ratio, the section properties, the width-thickness
// classes, and the axial and flexural strengths. If there is a governing case, Pu keeps the sign
// of Pr for compression and negates it otherwise. Mx and My are rebuilt as w.mx and w.my times the
// matching phiMn. The governing item is indexed by w.gov. h1a flags the branch taken at Pr/Pc ≥
// 0.2.
Json checkJson(const Check& c, const MemberResult& r) {
    const Strengths& st = c.st;
    Json j;
    j["ratio"] = jsonNumber(c.ratio);
    j["ok"] = c.ok;
    j["A"] = st.sec.A;
    j["Ix"] = st.sec.Ix;
    j["Zx"] = st.sec.Zx;
    j["Fy"] = st.Fy;
    j["flange"] = Json{{"ratio", st.cls.flange.ratio}, {"class", st.cls.flange.cls}};
    j["web"] = Json{{"ratio", st.cls.web.ratio}, {"class", st.cls.web.cls}};
    j["KLr"] = st.ax.KLr;
    j["klrLimit"] = c.klrLimit;
    j["Fe"] = jsonNumber(st.ax.Fe);
    j["Fcr"] = st.ax.Fcr;
    j["Q"] = st.ax.Q;
    j["phiPn"] = st.ax.phiPn;
    j["Lb"] = st.fx.Lb;
    j["Lp"] = st.fx.Lp;
    j["Lr"] = st.fx.Lr;
    j["mode"] = st.fx.mode;
    j["phiMnx"] = st.fx.phiMn;
    j["phiMny"] = st.fy.phiMn;
    if (c.worst) {
        const CaseCheck& w = *c.worst;
        (void)r;
        j["gov"] = Json{{"name", w.name},
                        {"end", w.end},
                        {"Pu", w.compression ? w.Pr : -w.Pr},
                        {"Mx", w.mx * st.fx.phiMn},
                        {"My", w.my * st.fy.phiMn},
                        {"PrPc", w.PrPc},
                        {"item", w.items[w.gov].name},
                        {"note", w.items[w.gov].note},
                        {"h1a", w.PrPc >= 0.2}};
    }
    return j;
}

}  // namespace

// Writes the run as the printed and reported record: summary, combination source and count,
// exclusions, one entry per member, the swap list, and the parallel notes and chips. newSections
// and changed are counted from the results at write time rather than taken from the summary. A
// member gets curCheck, pickCheck, newSect and error only when those exist, so a brace never
// carries newSect.
Json runJson(const SteelRun& r, const Json& S) {
    Json j;
    const Summary& s = r.sum;
    Json st = Json::object();
    // The status and kind counts are written as JSON objects keyed by name, not as arrays.
    for (const auto& [k, v] : s.status) st[k] = v;
    Json kinds = Json::object();
    for (const auto& [k, v] : s.kinds) kinds[k] = Json{{"n", v.n}, {"kgOld", v.kgOld}, {"kgNew", v.kgNew}, {"down", v.down}};
    j["summary"] = Json{{"n", s.n},         {"kgOld", s.kgOld},   {"kgNew", s.kgNew}, {"kgSave", s.kgSave},
                        {"pct", s.pct},     {"status", st},       {"kinds", kinds},   {"maxRatio", s.maxRatio},
                        {"maxAt", s.maxAt}, {"newSections", newSectionCount(r.results)},
                        {"changed", changedMemberCount(r.results)}};
    j["combos"] = Json{{"source", r.combos.source}, {"n", r.combos.names.size()}};
    j["exclusions"] = r.scope.list.ex.toJson();
    Json ms = Json::array();
    for (const auto& x : r.results) {
        Json m;
        m["key"] = x.m.key;
        m["label"] = x.m.label();
        m["kind"] = x.m.kind;
        m["elems"] = x.m.elems;
        m["story"] = x.m.story;
        m["level"] = x.m.storyLevel;
        m["sect"] = x.m.sect;
        m["cur"] = x.m.sec.name;
        m["H"] = x.m.sec.H;
        m["B"] = x.m.sec.B;
        m["new"] = x.newName();
        m["status"] = x.status;
        m["word"] = statusWord(x.status);
        if (!x.error.empty()) m["error"] = x.error;
        m["locked"] = x.m.locked;
        m["L"] = x.m.L;
        m["Lx"] = x.len.Lx;
        m["Ly"] = x.len.Ly;
        m["Lb"] = x.len.Lb;
        m["wOld"] = x.wOld;
        m["wNew"] = x.wNew;
        m["kgOld"] = x.kgOld;
        m["kgNew"] = x.kgNew;
        m["xy"] = Json::array({x.m.x1, x.m.y1, x.m.x2, x.m.y2});
        m["scan"] = Json{{"tried", x.d.scan.tried}, {"candidates", x.d.scan.candidates}};
        if (x.d.cur) m["curCheck"] = checkJson(*x.d.cur, x);
        if (x.d.pick) m["pickCheck"] = checkJson(x.d.pick->check, x);
        if (x.newSect) m["newSect"] = Json{{"id", x.newSect->id}, {"name", x.newSect->name}, {"exist", x.newSect->exist}};
        m["changed"] = x.changed();
        ms.push_back(std::move(m));
    }
    j["members"] = std::move(ms);
    Json sw = Json::array();
    for (const auto& w : r.swapList)
        sw.push_back(Json{{"from", w.from},   {"to", w.to},         {"kind", w.kind},         {"count", w.count},
                          {"length", w.length}, {"kgOld", w.kgOld}, {"kgNew", w.kgNew},       {"maxRatio", w.maxRatio},
                          {"members", w.members}});
    j["swaps"] = std::move(sw);
    j["notes"] = r.notes;
    j["chips"] = r.chips;
    (void)S;
    return j;
}

SteelOutcome calculateSteel(const Json& flat, const SteelModel& m, const Forces* given, const kit::CalcContext* ctx) {
    SteelOutcome out;
    kit::Calculation& c = out.calc;
    // Corrections compare the raw record with the loaded state, so defaults filled in or
    // non-numbers replaced show up as corrections.
    const Json S = kit::withoutUi(loadSteelState(flat));
    c.corrections = kit::correctionsOf(flat, S);
    // Keys starting with "_" are record internals such as the model path, and are not reported as
    // corrections.
    std::erase_if(c.corrections, [](const kit::Correction& x) { return x.key.starts_with("_"); });
    if (!m.loaded()) {
        c.blocking.push_back({"model", "From Gen 으로 젠 모델을 먼저 읽으십시오"});
        return out;
    }
    if (!lenScale(m.db)) {
        c.blocking.push_back({"model", kUnknownUnit});
        return out;
    }
    // A model that loaded but has no nodes or no elements is treated as an empty model, not as a
    // unit problem.
    if (entries(m.db, "NODE").empty() || entries(m.db, "ELEM").empty()) {
        c.blocking.push_back(
            {"model", "연결은 됐으나 모델이 비어 있습니다 (절점·요소 0). 모델을 연 젠에서 Connect 를 누르십시오"});
        return out;
    }
    // This assigns rather than appends, which is possible because every earlier blocker has
    // already returned. Input, grade and scope problems are then collected together before the
    // single return below.
    c.blocking = inputErrors(S);
    if (hRows().empty()) c.blocking.push_back({"grade", "H형강 규격표를 읽지 못했습니다"});
    const SteelInputs in = inputsOf(S);
    SteelRun run;
    run.scope = scopeOf(S, m);
    // The message and field key follow the target: an empty selection and an empty story range are
    // reported differently.
    if (run.scope.members.empty())
        c.blocking.push_back({in.target == "sel" ? "target" : "story",
                              in.target == "sel" ? "젠 선택에 철골 H형강 부재가 없습니다. (젠에서 부재를 드래그 선택한 뒤 「젠 선택 읽기」)"
                                                 : "범위에 철골 H형강 부재가 없습니다. 층을 확인하십시오"});
    if (!c.blocking.empty()) return out;
    // Combinations are read only after the scope is known to be usable.
    run.combos = combosOf(m.db);
    if (run.combos.names.empty()) {
        c.blocking.push_back({"model", "활성 설계 조합이 없습니다. 젠 Results › Combinations 에서 강재 설계 조합을 만드십시오"});
        return out;
    }
    // Forces given by the caller are used as they are; the model's answers are parsed only when
    // none are given.
    Forces parsed;
    if (!given) parsed = forcesOf(m.forceAnswers, run.combos);
    const Forces& f = given ? *given : parsed;
    if (!f.ok) {
        c.blocking.push_back({"forces", f.error});
        return out;
    }
    // A table that parsed but had no rows usually means no analysis was run, so it gets its own
    // message instead of reporting every member as having no forces.
    if (f.rows == 0) {
        c.blocking.push_back({"forces", "부재력 표가 비어 있습니다. 젠에서 해석을 실행했는지, 설계 조합이 활성인지 확인하십시오"});
        return out;
    }
    // The stop callback is set only when the context supplies one; otherwise an empty function is
    // passed on.
    std::function<bool()> stop;
    if (ctx && ctx->stop) stop = [ctx] { return ctx->stopped(); };
    run.results = runAll(run.scope.members, f.map, in, hRows(), stop);
    // Sections are numbered after every member is decided. Summary, swaps and notes then all read
    // the final results, so this order has to stay.
    assignSects(run.results, m.db);
    run.sum = summary(run.results);
    run.swapList = swaps(run.results);
    addNotes(run, in);
    // The verdict is set to Ok only here. Every early return leaves it unset.
    c.verdict = kit::Verdict::Ok;
    c.result = runJson(run, S);
    // Chips and notes are zipped by index, which depends on addNotes pushing them in pairs.
    for (std::size_t i = 0; i < run.notes.size(); ++i) c.notes.push_back({run.chips[i], run.notes[i]});
    // The run is moved into the outcome only after runJson has read it.
    out.run = std::move(run);
    return out;
}

// A record without a string "_model" gives an empty model and no error, and calculateSteel then
// blocks with its not-loaded message. A read failure also returns an empty model, with the
// reader's message in *error when given.
SteelModel modelOfRecord(const Json& flat, std::string* error) {
    SteelModel m;
    if (!flat.is_object() || !flat.contains("_model") || !flat["_model"].is_string()) return m;
    mgt::SavedModel saved = mgt::readModelPath(flat["_model"].get<std::string>());
    if (!saved.ok()) {
        if (error) *error = saved.error;
        return m;
    }
    m.db = std::move(saved.db);
    if (saved.select.is_object()) m.select = std::move(saved.select);
    // A forces snapshot keeps the BeamForce answers beside the model records.
    if (gen::member(saved.saved, "forces").is_array())
        for (const auto& a : saved.saved["forces"]) m.forceAnswers.push_back(a);
    m.source = saved.source;
    return m;
}

// Registers the calculation for batch runs, where each record loads its own model file and no
// cached forces are passed.
kit::CalcEntry steelCalculation() {
    kit::CalcEntry e;
    e.id = "steel";
    // The screen runs it on its own model reading (compute()), not on a copy of the record.
    e.heavy = false;
    e.run = [](const Json& flat, const kit::CalcContext& ctx) {
        std::string error;
        const SteelModel m = modelOfRecord(flat, &error);
        kit::Calculation c = calculateSteel(flat, m, nullptr, &ctx).calc;
        // A model-file error is inserted at the front so it becomes blocking[0], ahead of the
        // not-loaded blocker that the empty model also produces.
        if (!error.empty()) c.blocking.insert(c.blocking.begin(), {"model", error});
        return c;
    };
    return e;
}

}  // namespace kesto::steel
