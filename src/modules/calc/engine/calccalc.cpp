/*
 * Runs the "calc" calculation: a record with optional "lines" and "keys" arrays becomes numbered
 * line results and a keypad display. runLines threads one Scope through the lines, so each result
 * goes into the history for "#n" and, when the line names it, into the variables for later lines.
 * calcCalculation wraps runLines and pressKeys into a kit entry and reports each failed line as
 * blocking input.
 */
#include "modules/calc/engine/calccalc.h"

namespace kesto::calc {

namespace {

// Anything other than "min" or "mean", including a missing or non-string value, selects Max.
RangePick pickOf(const Json& v) {
    const std::string s = v.is_string() ? v.get<std::string>() : "";
    return s == "min" ? RangePick::Min : s == "mean" ? RangePick::Mean : RangePick::Max;
}

// A non-array gives an empty list and non-string elements are dropped, so the line numbers count
// only the kept strings.
std::vector<std::string> textList(const Json& v) {
    std::vector<std::string> out;
    if (v.is_array())
        for (const auto& x : v)
            if (x.is_string()) out.push_back(x.get<std::string>());
    return out;
}

}  // namespace

std::vector<LineResult> runLines(const std::vector<std::string>& lines, RangePick pick) {
    Scope sc;
    sc.pick = pick;
    std::vector<LineResult> out;
    for (const auto& l : lines) {
        LineResult r;
        r.input = l;
        r.ev = evaluate(l, sc);
        r.shown = format(r.ev);
        if (r.ev.ok) {
            sc.history.push_back(r.ev.q);
            if (!r.ev.name.empty()) sc.vars[r.ev.name] = r.ev.q;
        } else {
            // A failed line still takes an empty history slot, so "#3" means the third line even
            // when an earlier one failed.
            sc.history.push_back(std::nullopt);
        }
        out.push_back(std::move(r));
    }
    return out;
}

KeyState pressKeys(const std::vector<std::string>& keys, KeyState st) {
    for (const auto& k : keys) st = stdKey(st, k);
    return st;
}

kit::CalcEntry calcCalculation() {
    return {"calc", [](const Json& flat, const kit::CalcContext&) {
                kit::Calculation c;
                c.verdict = kit::Verdict::Ok;
                const std::vector<std::string> lines = textList(flat.value("lines", Json::array()));
                const std::vector<std::string> keys = textList(flat.value("keys", Json::array()));
                Json out{{"lines", Json::array()}};
                const auto res = runLines(lines, pickOf(flat.value("range", Json("max"))));
                for (size_t i = 0; i < res.size(); ++i) {
                    const auto& r = res[i];
                    // "n" is 1-based to match the "#n" references used inside the lines.
                    Json j{{"n", i + 1}, {"input", r.input}, {"ok", r.ev.ok}};
                    if (r.ev.ok) {
                        if (!r.ev.name.empty()) j["name"] = r.ev.name;
                        j["value"] = jsonNumber(r.ev.q.v);
                        // The three exponents of the quantity's dimension, under the keys M, F and
                        // L.
                        j["dim"] = {{"M", r.ev.q.dim.m}, {"F", r.ev.q.dim.f}, {"L", r.ev.q.dim.l}};
                        j["dimName"] = r.shown.dimName;
                        j["text"] = r.shown.text;
                        j["equiv"] = r.shown.equiv;
                        if (!r.shown.weight.empty()) j["weight"] = r.shown.weight;
                    } else {
                        j["error"] = r.ev.err;
                        // One failed line turns the whole verdict to Input; the later lines are
                        // still evaluated and reported.
                        c.verdict = kit::Verdict::Input;
                        c.blocking.push_back({"lines." + std::to_string(i + 1), r.ev.err});
                    }
                    out["lines"].push_back(j);
                }
                // The keypad part appears whenever "keys" is present, even as an empty array,
                // which gives a display of "0".
                if (flat.contains("keys")) {
                    const KeyState st = pressKeys(keys);
                    out["keypad"] = {{"display", stdText(st)}, {"line", stdLine(st)}, {"error", !st.err.empty()}};
                }
                // A record with neither lines nor keys is rejected; an empty "lines" array next to
                // "keys" is accepted.
                if (lines.empty() && !flat.contains("keys")) {
                    c.verdict = kit::Verdict::Input;
                    c.blocking.push_back({"lines", "식이 비어 있습니다"});
                }
                c.result = out;
                return c;
            }};
}

}  // namespace kesto::calc
