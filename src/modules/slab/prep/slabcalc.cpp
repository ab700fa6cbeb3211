/*
 * Runs the slab calculation for one storey and also for every storey. calculateStorey loads the
 * record, drops the corrections that loading makes, runs the pre-checks, then calls runStorey and
 * storeyJson. runStorey asks SlabBridge for the floor's panels, turns each panel and its override
 * into a SetPanel and assigns classes through the shared CheckCache. It then tallies the counts
 * and the notes. storeyRunner and allStoreys repeat runStorey per storey name for the storey
 * table, and slabCalculation wraps all of this as a kit entry that reads the model from the
 * record.
 */
#include "modules/slab/prep/slabcalc.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "base/numfmt.h"

namespace kesto::slab {

namespace {

// The panel's design as the class check takes it.
SetPanel setPanelOf(const Panel& p, const PanelOverride* ov, const Json& S, const std::vector<SlabSet>& sets) {
    // Copies the panel's identity, thickness, cover and loads, then applies the override's suffix
    // and skip flag. A skipped panel returns before any design is attached, so its designed flag
    // stays false.
    SetPanel sp;
    sp.name = p.name;
    sp.key = p.key;
    sp.storey = p.story;
    sp.t = p.t;
    sp.cover = p.cover;
    sp.DL = p.DL;
    sp.LL = p.LL;
    sp.selfWeight = S.value("selfWeight", false);
    if (ov) {
        sp.suffix = ov->v;
        sp.skipped = ov->skip;
        // The forced class is set only when the override's letter maps to an index inside sets. An
        // unknown letter or an index past the end leaves forced unset.
        if (!ov->set.empty())
            if (auto i = setIndexOf(ov->set); i && *i < static_cast<int>(sets.size())) sp.forced = *i;
    }
    // A panel excluded or skipped by the floor run stays skipped even when its override does not
    // skip it.
    if (p.excluded || p.skipped) sp.skipped = true;
    if (sp.skipped) return sp;
    // The one-way result is tried first, so a panel that has both usable results gets the one-way
    // design. The two-way result is used only when it is ok with an ok status.
    if (p.one && p.oneIn && p.one->status == "ok") {
        sp.designed = true;
        sp.input = *p.oneIn;
        sp.design = std::make_shared<const PanelDesign>(*p.one);
    } else if (p.two && p.twoIn && p.two->ok && p.two->status == TwoWayStatus::ok) {
        sp.designed = true;
        sp.input = *p.twoIn;
        sp.design = std::make_shared<const PanelDesign>(*p.two);
    }
    return sp;
}

// Returns null when the key has no override.
const PanelOverride* findOv(const Overrides& ov, const std::string& key) {
    auto it = ov.find(key);
    return it == ov.end() ? nullptr : &it->second;
}


}  // namespace

// The loop stops at the shorter of panels and states, and it indexes setPanels with the same i.
// This relies on the three vectors being parallel.
std::vector<PanelRow> StoreyRun::rows() const {
    std::vector<PanelRow> out;
    for (size_t i = 0; i < floor.panels.size() && i < states.size(); ++i) {
        PanelRow r;
        r.panel = &floor.panels[i];
        r.state = &states[i];
        r.skipped = setPanels[i].skipped;
        const int s = states[i].set;
        // A panel with a class (set >= 0) gets the class label with its suffix. An unassigned
        // panel keeps its plain name.
        r.label = s >= 0 ? panelLabel(s, options.scope, level.name, setPanels[i].suffix) : floor.panels[i].name;
        r.forcedCase = floor.panels[i].caseForced;
        out.push_back(r);
    }
    return out;
}

std::vector<StoreyLevel> storeysOf(const SlabModel& m, std::vector<std::string>* notes) {
    // An unloaded model returns an empty list without calling the bridge, so notes is left
    // untouched.
    if (!m.loaded()) return {};
    return SlabBridge::storeys(m.db, notes);
}

std::optional<StoreyLevel> chosenStorey(const Json& S, const SlabModel& m) {
    const auto list = storeysOf(m);
    if (list.empty()) return std::nullopt;
    const std::string want = S.value("story", std::string());
    // With no storey named, the first offered one is used. A name that matches nothing gives
    // nullopt, which runChecks reports under "story".
    if (want.empty()) return list.front();
    for (const auto& l : list)
        if (l.name == want) return l;
    return std::nullopt;
}

std::vector<kit::Warning> runChecks(const Json& S, const SlabModel& m) {
    std::vector<kit::Warning> out;
    // Without a model only the connection message is returned. The other checks are collected
    // together.
    if (!m.loaded()) {
        out.push_back({"", "1 젠 연결: 젠 모델을 먼저 읽으십시오."});
        return out;
    }
    if (!chosenStorey(S, m)) out.push_back({"story", "2 범위: 층을 선택하십시오."});
    // A missing t reads as 0 and is flagged. Because the test is !(t > 0), a NaN thickness is
    // flagged as well.
    if (!(S.value("t", 0.0) > 0)) out.push_back({"t", "3 슬래브: 두께를 입력하십시오."});
    for (auto& w : inputErrors(S)) out.push_back(w);
    return out;
}

StoreyRun runStorey(const Json& S, const SlabModel& m, const StoreyLevel& level, CheckCache& cache) {
    StoreyRun r;
    r.level = level;
    r.sets = setsOf(S);
    r.options = setOptionsOf(S);
    FloorOptions opt = floorOptionsOf(S, level.name);
    opt.extra = extrasOf(S, level.name);
    r.floor = SlabBridge::runFloor(m.db, level, opt);
    // Either a bridge error or a floor with zero panels stops the run. ok stays false and
    // setPanels stays empty.
    if (!r.floor.error.empty() || r.floor.panels.empty()) {
        r.error = !r.floor.error.empty()
                      ? r.floor.error
                      : "2 범위: " + level.name + " 층 높이(EL. " + fmt(level.z, 3) +
                            ")에서 보·벽으로 닫힌 판을 찾지 못했습니다. 층 레벨과 절점 높이가 같은지 확인하거나, 젠에서 판의 절점을 선택해 「+ 선택 추가」로 더하십시오.";
        return r;
    }
    // Overrides of renumbered panels have moved to their new keys.
    const Overrides& ov = r.floor.ov;
    // setPanels is built in panel order, so it stays parallel to floor.panels, which rows() and
    // storeyJson index by.
    for (const Panel& p : r.floor.panels) r.setPanels.push_back(setPanelOf(p, findOv(ov, p.key), S, r.sets));
    // The cache lets a rerun reuse class checks whose inputs have not changed.
    r.states = assignSets(r.setPanels, r.sets, r.options, cache);
    r.ok = true;

    // Counts and notes.
    std::set<int> used;
    std::set<std::string> keys;
    for (size_t i = 0; i < r.floor.panels.size(); ++i) {
        const Panel& p = r.floor.panels[i];
        const SetPanel& sp = r.setPanels[i];
        const PanelSetState& st = r.states[i];
        keys.insert(p.key);
        if (st.set >= 0) used.insert(st.set);
        // Skipped panels still record their key and class but add nothing to the counts.
        if (sp.skipped) continue;
        if (sp.designed) {
            ++r.designed;
            // A designed panel without a one-way result is counted as two-way.
            if (p.one) ++r.oneWay; else ++r.twoWay;
            r.maxRatio = std::max(r.maxRatio, st.ratio);
        }
        if (st.fail) ++r.failed;
        if (st.failSet) ++r.failSet;
        if (st.failThick) ++r.failThick;
        if (st.failShear) ++r.failShear;
        if (st.needsInput) ++r.needInput;
        if (st.unset) ++r.unset;
        // Exceptions are counted only when a class check exists and that check passed.
        if (st.setChk && st.setOk && st.setChk->exception) ++r.exception;
        if (p.irregular) r.facts.enclosing.push_back(p.name);
        const bool caseGiven = p.caseForced;
        // A panel with no forced Case goes to wallFree when any side is a wall without continuity.
        if (!caseGiven && std::any_of(p.sides.begin(), p.sides.end(), [](const PanelSide& s) { return s.wall && !s.cont; }))
            r.facts.wallFree.push_back(p.name);
    }
    r.used.assign(used.begin(), used.end());
    // An override belongs to this storey by its story name. If its key matches no panel found
    // here, its name (or the key when the name is empty) is reported as an orphan.
    for (const auto& [k, o] : ov)
        if (!keys.count(k) && o.story == level.name) r.facts.orphanOv.push_back(o.name.empty() ? k : o.name);
    for (const Note& n : notesOf(r.setPanels, r.states, r.facts)) r.notes.push_back(n.text);
    // The count of panels outside every load area is already the "지정 필요" note.
    for (const auto& n : r.floor.notes)
        if (n.rfind("하중 영역 밖의 판", 0) != 0) r.storeyNotes.push_back(n);
    // The storey's own notes follow the class notes in the note list.
    r.notes.insert(r.notes.end(), r.storeyNotes.begin(), r.storeyNotes.end());
    return r;
}

Json storeyJson(const StoreyRun& r, const Json& S) {
    Json j = Json::object();
    j["story"] = r.level.name;
    j["z"] = r.level.z;
    j["panels"] = static_cast<int>(r.floor.panels.size());
    j["designed"] = r.designed;
    j["oneWay"] = r.oneWay;
    j["twoWay"] = r.twoWay;
    j["failed"] = r.failed;
    j["needInput"] = r.needInput;
    j["unset"] = r.unset;
    j["exception"] = r.exception;
    j["maxRatio"] = jsonNumber(r.maxRatio);
    Json sets = Json::array();
    for (size_t i = 0; i < r.sets.size(); ++i) {
        const int idx = static_cast<int>(i);
        Json s = toJson(r.sets[i]);
        s["name"] = setName(idx, r.options.scope, r.level.name);
        // Each class's text is made relative to the first class.
        s["text"] = setText(r.sets[i], r.sets.front());
        s["asIndex"] = jsonNumber(setAs(r.sets[i]));
        Json members = Json::array();
        double worst = 0;
        for (size_t k = 0; k < r.states.size(); ++k)
            if (r.states[k].set == idx) {
                members.push_back(r.floor.panels[k].name);
                // Panels marked setOnly are listed as members but left out of the class's worst
                // ratio. A class with no members reports 0.
                if (!r.states[k].setOnly) worst = std::max(worst, r.states[k].ratio);
            }
        s["panels"] = members;
        s["maxRatio"] = jsonNumber(worst);
        sets.push_back(s);
    }
    j["sets"] = sets;
    Json panels = Json::array();
    for (const PanelRow& row : r.rows()) {
        const Panel& p = *row.panel;
        const PanelSetState& st = *row.state;
        Json q = Json::object();
        q["name"] = p.name;
        q["label"] = row.label;
        q["key"] = p.key;
        q["region"] = p.region;
        q["skipped"] = row.skipped;
        q["designed"] = !row.skipped && st.design != nullptr;
        q["way"] = p.one ? "one" : (p.two ? "two" : "");
        if (p.span) q["span"] = {{"l1", p.span->l1}, {"l2", p.span->l2}, {"l1c", p.span->l1c}, {"l2c", p.span->l2c}};
        q["DL"] = p.DL;
        q["LL"] = p.LL;
        q["t"] = jsonNumber(st.tUse);
        q["cover"] = jsonNumber(st.cvUse);
        // An unassigned panel writes null rather than a class name.
        q["set"] = st.set >= 0 ? Json(setName(st.set, r.options.scope, r.level.name)) : Json();
        q["setForced"] = st.setForced;
        q["setOnly"] = st.setOnly;
        q["unset"] = st.unset;
        q["ratio"] = jsonNumber(st.ratio);
        q["fail"] = st.fail;
        if (st.setChk) {
            q["setRatio"] = jsonNumber(st.setChk->ratio);
            q["setOk"] = st.setChk->ok;
            q["reason"] = st.setChk->reason;
            q["exception"] = st.setChk->exception;
        }
        if (st.hasReq) q["req"] = {{"bottom", ladderText(st.reqBottom)}, {"top", ladderText(st.reqTop)}};
        q["notes"] = p.notes;
        panels.push_back(q);
    }
    j["panelList"] = panels;
    j["notes"] = r.notes;
    (void)S;
    return j;
}

std::vector<std::string> storeyNames(const SlabModel& m) {
    std::vector<std::string> out;
    for (const StoreyLevel& l : storeysOf(m)) out.push_back(l.name);
    return out;
}

StoreyRunner storeyRunner(const Json& S, const SlabModel& m, CheckCache& cache) {
    const std::vector<StoreyLevel> levels = storeysOf(m);
    // S and the storey list are captured by value, while the model and cache are captured by
    // reference. The model and cache must therefore outlive the runner.
    return [S, &m, &cache, levels](const std::string& name) {
        for (const StoreyLevel& l : levels)
            if (l.name == name) {
                StoreyRun r = runStorey(S, m, l, cache);
                // A storey without closed panels is "판 없음"; any other failure is its error.
                if (!r.ok && !r.floor.panels.empty()) throw std::runtime_error(r.error);
                return r.setPanels;
            }
        // A name not among the levels gives an empty vector.
        return std::vector<SetPanel>{};
    };
}

StoreyTable allStoreys(const Json& S, const SlabModel& m, CheckCache& cache) {
    return storeyTable(storeyNames(m), storeyRunner(S, m, cache), setsOf(S), setOptionsOf(S), cache);
}

SlabOutcome calculateStorey(const Json& flat, const SlabModel& m, CheckCache& cache) {
    SlabOutcome out;
    kit::Calculation& c = out.calc;
    std::vector<kit::Warning> errors;
    const Json S = kit::withoutUi(loadSlabState(flat, &errors));
    out.S = S;
    c.corrections = kit::correctionsOf(flat, S);
    // The class list and the override map are rewritten whole by loading; they are not corrections.
    std::erase_if(c.corrections, [](const kit::Correction& x) {
        // Keys starting with "_" are dropped as well.
        return x.key == "sets" || x.key == "ov" || x.key == "extra" || x.key == "model" || x.key.starts_with("_");
    });
    c.blocking = errors;
    for (auto& w : runChecks(S, m)) c.blocking.push_back(w);
    // A blocked run returns with no result and no run attached.
    if (!c.blocking.empty()) return out;
    // Dereferencing is guarded by runChecks, which would already have blocked on a missing storey.
    StoreyRun r = runStorey(S, m, *chosenStorey(S, m), cache);
    if (!r.ok) {
        c.blocking.push_back({"story", r.error});
        return out;
    }
    c.verdict = kit::Verdict::Ok;
    c.result = storeyJson(r, S);
    for (const auto& n : r.notes) c.notes.push_back({"", n});
    // The run is moved in only after storeyJson has read it.
    out.run = std::move(r);
    return out;
}

kit::Calculation slabCalculate(const Json& flat, const SlabModel& m) {
    // Each call gets a fresh cache, so nothing is reused between calls.
    CheckCache cache;
    return calculateStorey(flat, m, cache).calc;
}

kit::CalcEntry slabCalculation() {
    return {"slab", [](const Json& flat, const kit::CalcContext&) {
                std::string error;
                auto m = std::make_shared<const SlabModel>(modelOfRecord(flat, &error));
                // The model and cache are held by shared pointers so the lazy storeys closure in
                // the detail keeps them alive after this returns.
                auto cache = std::make_shared<CheckCache>();
                SlabOutcome out = calculateStorey(flat, *m, *cache);
                kit::Calculation c = std::move(out.calc);
                // A model-reading error is placed ahead of every other blocking message.
                if (!error.empty()) c.blocking.insert(c.blocking.begin(), {"model", error});
                if (out.run)
                    kit::setDetail(c, SlabDetail{out.S, std::make_shared<const StoreyRun>(std::move(*out.run)), m->source,
                                                 [m, cache, S = out.S] { return allStoreys(S, *m, *cache); }});
                return c;
            }};
}

}  // namespace kesto::slab
