/*
 * Builds a per-storey summary of slab checks and its tab-separated text, caches that summary under
 * a key over its inputs, and composes warning notes for one storey. storeyTable runs each storey
 * through the caller's runner, assigns classes with assignSets and counts the resulting states;
 * storeyTableText renders the rows with a sum line. StoreyTableCache wraps storeyTable and
 * recomputes only when the key changes, and notesOf turns panel states plus caller-supplied facts
 * into counted notes.
 */
#include "modules/slab/classes/storeytable.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

#include "base/numfmt.h"

namespace kesto::slab {
namespace {

// Integer-to-text helper for the many concatenations below.
std::string n(int v) { return std::to_string(v); }

}  // namespace

StoreyTable storeyTable(const std::vector<std::string>& storeys, const StoreyRunner& run,
                        const std::vector<SlabSet>& sets, const SetOptions& o, CheckCache& cache) {
    StoreyTable t;
    for (const auto& name : storeys) {
        StoreyRow row;
        row.storey = name;
        std::vector<SetPanel> panels;
        // A runner exception turns only that storey into an error row carrying the message; the
        // remaining storeys still run.
        try {
            panels = run(name);
        } catch (const std::exception& e) {
            row.error = true;
            row.state = std::string("오류. ") + e.what();
            t.rows.push_back(std::move(row));
            continue;
        }
        // states is read at the same index as panels, so assignSets is expected to return one
        // state per panel.
        const auto states = assignSets(panels, sets, o, cache);
        std::set<int> used;
        row.panels = int(panels.size());
        for (size_t i = 0; i < panels.size(); ++i) {
            const SetPanel& p = panels[i];
            const PanelSetState& st = states[i];
            if (st.set >= 0) used.insert(st.set);
            // Counted for every panel, designed or not.
            if (st.needsInput) ++row.needInput;
            // Only designed panels that have a design reach the OK/NG and failure counters.
            if (!p.designed || !p.design) continue;
            ++row.designed;
            if (st.fail)
                ++row.ng;
            else
                ++row.ok;
            if (st.failSet) ++row.failSet;
            if (st.failThick) ++row.failThick;
            if (st.failShear) ++row.failShear;
            if (st.unset) ++row.unassigned;
            // An exception counts only when the class check exists and passed.
            if (st.setChk && st.setOk && st.setChk->exception) ++row.exception;
            row.maxRatio = std::max(row.maxRatio, st.ratio);
        }
        for (int s : used) row.setsUsed.push_back(setName(s, o.scope, name));
        // A storey with no panels is never complete, even with zero faults.
        row.complete = row.panels > 0 && row.needInput == 0 && row.ng == 0 && row.unassigned == 0;
        // Earlier branches win: with both NG and unassigned panels the state is "미완", not the
        // unassigned count.
        if (row.panels == 0)
            row.state = "판 없음";
        else if (row.ng > 0 || row.needInput > 0)
            row.state = "미완";
        else if (row.unassigned > 0)
            row.state = "미지정 " + n(row.unassigned);
        else
            row.state = "완료";
        t.rows.push_back(std::move(row));
    }
    for (const auto& r : t.rows)
        if (!r.complete) ++t.incomplete;
    // The total text is set only when there is more than one row, and storeyTableText prints its
    // sum line only then.
    if (t.rows.size() > 1) t.total = t.incomplete == 0 ? std::string("전 층 완료") : "남은 층 " + n(t.incomplete);
    return t;
}

std::string storeyTableText(const StoreyTable& t) {
    std::string o = "층\t판\t설계\tOK\tNG\t분류 미달\t두께 미달\t전단 미달\t지정 필요\t1/3 예외\t미지정\t사용 분류\t최대 검토비\t상태\n";
    StoreyRow sum;
    double maxR = 0;
    for (const auto& r : t.rows) {
        std::string sets;
        for (size_t i = 0; i < r.setsUsed.size(); ++i) sets += (i ? " " : "") + r.setsUsed[i];
        if (r.error) {
            // Error rows keep the column layout by leaving every counter cell empty, and they are
            // left out of the sums.
            o += r.storey + "\t\t\t\t\t\t\t\t\t\t\t\t\t" + r.state + "\n";
            continue;
        }
        // The max ratio shows "-" when no panel of the storey was designed.
        o += r.storey + "\t" + n(r.panels) + "\t" + n(r.designed) + "\t" + n(r.ok) + "\t" + n(r.ng) + "\t" + n(r.failSet) +
             "\t" + n(r.failThick) + "\t" + n(r.failShear) + "\t" + n(r.needInput) + "\t" + n(r.exception) + "\t" +
             n(r.unassigned) + "\t" + sets + "\t" + (r.designed ? fmt(r.maxRatio, 2) : std::string("-")) + "\t" + r.state +
             "\n";
        sum.panels += r.panels;
        sum.designed += r.designed;
        sum.ok += r.ok;
        sum.ng += r.ng;
        sum.failSet += r.failSet;
        sum.failThick += r.failThick;
        sum.failShear += r.failShear;
        sum.needInput += r.needInput;
        sum.exception += r.exception;
        sum.unassigned += r.unassigned;
        // Error rows' ratios never enter, since those rows are skipped above.
        maxR = std::max(maxR, r.maxRatio);
    }
    if (t.total)
        o += "합계\t" + n(sum.panels) + "\t" + n(sum.designed) + "\t" + n(sum.ok) + "\t" + n(sum.ng) + "\t" + n(sum.failSet) +
             "\t" + n(sum.failThick) + "\t" + n(sum.failShear) + "\t" + n(sum.needInput) + "\t" + n(sum.exception) + "\t" +
             n(sum.unassigned) + "\t\t" + (sum.designed ? fmt(maxR, 2) : std::string("-")) + "\t" + *t.total + "\n";
    return o;
}

const StoreyTable& StoreyTableCache::get(const std::string& inputsKey, const std::vector<std::string>& storeys,
                                         const StoreyRunner& run, const std::vector<SlabSet>& sets,
                                         const SetOptions& o, CheckCache& cache) {
    // The classes and options are part of the key whatever the caller put in it.
    std::string key = inputsKey;
    // Separator characters between the inputs key, the class JSON, the storeys and the options
    // keep these parts apart within the key.
    key += '\x1e';
    key += toJson(sets).dump();
    for (const auto& s : storeys) key += '\x1f' + s;
    // Yield strength enters only through its values at D10 and D25, so options that differ only at
    // other bars share a key.
    key += '\x1e' + o.defaultBar + '|' + std::to_string(o.fy.of("D10")) + '|' + std::to_string(o.fy.of("D25")) + '|' +
           (o.wet ? "w" : "d") + (o.minExc ? "e" : "n") + std::string(toString(o.scope));
    // hit_ records whether this call reused the table; the returned reference stays valid until a
    // later call with a different key replaces table_.
    hit_ = key_ && *key_ == key;
    if (!hit_) {
        table_ = storeyTable(storeys, run, sets, o, cache);
        key_ = std::move(key);
    }
    return table_;
}

std::string nameList(const std::vector<std::string>& names) {
    std::string o;
    // At most five names, then the count of the rest: seven names give five names and " 외 2".
    const size_t shown = std::min<size_t>(names.size(), 5);
    for (size_t i = 0; i < shown; ++i) {
        if (i) o += ", ";
        o += names[i];
    }
    if (names.size() > shown) o += " 외 " + std::to_string(names.size() - shown);
    return o;
}

std::vector<Note> notesOf(const std::vector<SetPanel>& panels, const std::vector<PanelSetState>& states,
                          const NoteFacts& facts) {
    std::vector<std::string> needInput, selfWeight, exception, unassigned, minThick;
    int oneWay = 0;
    double hMin = 0;
    // Stops at the shorter of the two lists.
    for (size_t i = 0; i < panels.size() && i < states.size(); ++i) {
        const SetPanel& p = panels[i];
        const PanelSetState& st = states[i];
        if (st.needsInput) needInput.push_back(p.name);
        if (!p.designed || !st.design) continue;
        // Counts one-way results that passed but whose moments came from the fallback method.
        if (const auto* one = std::get_if<OneWayResult>(&*st.design); one && one->ok && one->mom.method == "fallback")
            ++oneWay;
        // Flags a dead load below the slab's own weight (thickness in mm over 1000 times gammaRC)
        // less a 0.05 margin; panels whose load already includes self-weight, or whose DL is not
        // finite, are skipped.
        if (!p.selfWeight && std::isfinite(p.DL) && p.DL < st.tUse / 1000.0 * SlabDesign::K.gammaRC - 0.05)
            selfWeight.push_back(p.name);
        if (st.setChk && st.setOk && st.setChk->exception) exception.push_back(p.name);
        if (st.unset) unassigned.push_back(p.name);
        if (st.failThick) {
            minThick.push_back(p.name);
            // The note shows the largest required thickness among the failing panels.
            hMin = std::max(hMin, figuresOf(*st.design).hMin);
        }
    }
    std::vector<Note> out;
    auto add = [&](NoteKind k, int count, std::string text) {
        // Notes with a zero count are dropped, so only present issues appear, in the fixed order
        // below.
        if (count > 0) out.push_back({k, count, std::move(text)});
    };
    auto sz = [](const std::vector<std::string>& v) { return int(v.size()); };
    add(NoteKind::needInput, sz(needInput),
        "지정 필요 " + n(sz(needInput)) + ": " + nameList(needInput) + " (하중 영역 밖 · 판을 눌러 DL·LL 또는 분류 지정)");
    add(NoteKind::enclosing, sz(facts.enclosing),
        "외접 사각형 · 단순지지로 설계 " + n(sz(facts.enclosing)) + ": " + nameList(facts.enclosing) +
            " (변 4개 아님 · 모멘트가 크게 나오는 쪽)");
    add(NoteKind::wallFree, sz(facts.wallFree),
        "벽 위 불연속 변 " + n(sz(facts.wallFree)) + ": " + nameList(facts.wallFree) + " (일체면 Case 지정)");
    add(NoteKind::oneWay, oneWay, "1방향 근사해법 조건 미달 " + n(oneWay) + " (wu·ℓn²/8 · /9 로 산정)");
    add(NoteKind::orphanOv, sz(facts.orphanOv), "붙지 않은 판 지정 " + n(sz(facts.orphanOv)) + ": " + nameList(facts.orphanOv));
    add(NoteKind::selfWeight, sz(selfWeight),
        "고정하중 < 자중 " + n(sz(selfWeight)) + ": " + nameList(selfWeight) + " (상세 설정 · 자중 미포함)");
    add(NoteKind::exception, sz(exception),
        "1/3 예외 " + n(sz(exception)) + ": " + nameList(exception) +
            " (최소철근 미달 배근 · 전 단면 As,req/As,prov ≤ 0.75 · KDS 14 20 20 4.2.2(2))");
    add(NoteKind::unassigned, sz(unassigned),
        "미지정 " + n(sz(unassigned)) + ": " + nameList(unassigned) + " (자동 분류 또는 Space · 숫자 키로 분류)");
    add(NoteKind::minThick, sz(minThick),
        "최소두께 미달 " + n(sz(minThick)) + ": " + nameList(minThick) + " (필요 " + fmt(std::ceil(hMin - 1e-9), 0) + " mm)");
    add(NoteKind::spans, sz(facts.spansChanged),
        "순경간 바뀜 " + n(sz(facts.spansChanged)) + ": " + nameList(facts.spansChanged) + " (보 폭·벽 두께)");
    add(NoteKind::setChanged, sz(facts.setChanged),
        "세트 바뀜 " + n(sz(facts.setChanged)) + ": " + nameList(facts.setChanged));
    return out;
}

}  // namespace kesto::slab
