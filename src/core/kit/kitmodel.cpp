/*
 * Implements the kit's window-free rules. One reader turns text and JSON values into finite
 * numbers, and loadState merges a stored record over the schema defaults before coercing each
 * field by its kind. signature serialises the result-affecting fields in schema order, so
 * comparing two signatures tells whether inputs changed. runCalculation turns an engine call,
 * including one that throws, into an Outcome whose status picks warnings or notes. placeHelp
 * computes popup geometry from button, panel and window sizes alone.
 */
#include "core/kit/kitmodel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>

namespace kesto::kit {

namespace {

// Whitespace-only or empty input gives an empty string rather than a substring.
std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n";
    auto a = s.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    auto b = s.find_last_not_of(ws);
    return s.substr(a, b - a + 1);
}

// A whole text that reads as one finite number ("24", " 2.5 ", "1e3"); thousands separators as the
// screen prints them are accepted.
std::optional<double> readNumber(std::string text) {
    text = trimmed(text);
    // Commas are removed after trimming, so "1,250.5" is read as 1250.5.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    if (text.empty()) return std::nullopt;
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars refuses a leading plus sign, so it is skipped here; a lone "+" leaves an empty
    // range that from_chars then rejects.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // A partial read such as "12abc" stops before e and fails; "nan" and "inf" parse but are
    // refused by isfinite.
    if (ec != std::errc() || p != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

Json numberJson(double v) {
    double r = std::round(v);
    // Whole values below 9e15 are stored as integers, so 350.0 is kept as 350 and compares equal
    // to an integer option, while 2.5 stays a double.
    if (r == v && std::abs(v) < 9e15) return Json(static_cast<long long>(r));
    return Json(v);
}

// Numbers must be finite, strings go through readNumber, and booleans, null, arrays and objects
// give nothing.
std::optional<double> asNumber(const Json& v) {
    if (v.is_number()) {
        double d = v.get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v.is_string()) return readNumber(v.get<std::string>());
    return std::nullopt;
}

}  // namespace

const FieldSpec* Schema::field(const std::string& key) const {
    for (const auto& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

Json Schema::defaults() const {
    Json d = Json::object();
    for (const auto& f : fields) d[f.key] = f.def;
    d["ver"] = ver;
    return d;
}

bool sameOption(const Json& a, const Json& b) {
    // Numeric comparison only starts when at least one side is a number, so 2 matches "2", but "2"
    // and "2.0" compare as different texts.
    if (a.is_number() || b.is_number()) {
        auto x = asNumber(a), y = asNumber(b);
        return x && y && *x == *y;
    }
    return a == b;
}

Json loadState(const Schema& schema, const Json& stored, const Json& keepUi) {
    Json S = schema.defaults();
    // Stored `ver` and `ui` are skipped here: `ver` is always reset to the schema's, and `ui` is
    // rebuilt below. Unknown keys are copied through.
    if (stored.is_object())
        for (const auto& [k, v] : stored.items())
            if (k != "ui" && k != "ver") S[k] = v;
    for (const auto& f : schema.fields) {
        Json& v = S[f.key];
        switch (f.kind) {
        case FieldKind::Choice: {
            auto it = std::find_if(f.options.begin(), f.options.end(), [&](const Option& o) { return sameOption(o.value, v); });
            // The option's own value, so "2" loaded for the option 2 is stored as the option is.
            v = it == f.options.end() ? f.def : it->value;
            break;
        }
        case FieldKind::Number:
            // A null in a field that allows blanks stays null; in any other number field it fails
            // asNumber below.
            if (v.is_null() && f.allowBlank) break;
            if (auto n = asNumber(v))
                v = numberJson(*n);
            else
                v = f.allowBlank ? Json() : schema.numbersToDefault ? f.def : Json(0);
            break;
        case FieldKind::Check:
            if (v.is_boolean()) break;
            // Any non-zero number is true. Only the strings "true" and "1" are true, so "yes"
            // becomes false. Null, arrays and objects take a boolean default, otherwise false.
            if (v.is_number())
                v = v.get<double>() != 0;
            else if (v.is_string())
                v = v.get<std::string>() == "true" || v.get<std::string>() == "1";
            else
                v = f.def.is_boolean() ? f.def : Json(false);
            break;
        case FieldKind::Text:
            if (v.is_string()) break;
            // A number becomes its JSON text (12 becomes "12"); any other non-string value takes a
            // string default, else "".
            v = v.is_number() ? Json(v.dump()) : (f.def.is_string() ? f.def : Json(""));
            break;
        }
    }
    S["ver"] = schema.ver;
    // keepUi wins over the stored `ui`, so the screen's own view choices survive a reload; a
    // non-object from either source becomes an empty object.
    Json ui = keepUi.is_object() ? keepUi : (stored.is_object() && stored.contains("ui") ? stored["ui"] : Json());
    if (!ui.is_object()) ui = Json::object();
    if (!ui.contains("sec") || !ui["sec"].is_object()) ui["sec"] = Json::object();
    S["ui"] = ui;
    return S;
}

Json withoutUi(const Json& S) {
    Json out = S;
    if (out.is_object()) out.erase("ui");
    return out;
}

std::string signature(const Schema& schema, const Json& S, const std::vector<std::string>& extra) {
    Json sig = Json::array();
    for (const auto& f : schema.fields)
        if (f.affectsResult) sig.push_back(S.contains(f.key) ? S[f.key] : Json());
    for (const auto& e : extra) sig.push_back(e);
    return sig.dump();
}

Json numberFromText(const std::string& text, bool allowBlank) {
    if (auto n = readNumber(text)) return numberJson(*n);
    // An empty result needs allowBlank and whitespace-only text; unreadable non-blank text such as
    // "x" gives 0 even when blanks are allowed.
    return allowBlank && trimmed(text).empty() ? Json() : Json(0);
}

Json choiceValue(const std::string& text, bool keepText) {
    if (!keepText)
        if (auto n = readNumber(text)) return numberJson(*n);
    return text;
}

std::vector<std::string> Outcome::keys() const {
    std::vector<std::string> out;
    // Input outcomes report the warnings' keys and every other status the notes'. Empty keys are
    // skipped, and the order of first appearance is kept.
    for (const auto& w : status == Status::Input ? warnings : notes)
        if (!w.key.empty() && std::find(out.begin(), out.end(), w.key) == out.end()) out.push_back(w.key);
    return out;
}

std::string Outcome::statusText() const {
    switch (status) {
    case Status::Ok: return "정상";
    case Status::Input: return "입력미완";
    default: return {};
    }
}

Outcome runCalculation(const std::function<EngineAnswer()>& engine) {
    Outcome o;
    EngineAnswer a;
    try {
        a = engine();
    } catch (const std::exception& e) {
        o.status = Status::Input;
        o.warnings.push_back({"", std::string("계산 오류. ") + e.what()});
        return o;
    } catch (...) {
        o.status = Status::Input;
        o.warnings.push_back({"", "계산 오류. 알 수 없는 오류"});
        return o;
    }
    // The result is kept even when the engine refuses.
    o.result = std::move(a.result);
    if (!a.ok) {
        o.status = Status::Input;
        o.warnings = std::move(a.warnings);
        // An engine that refuses without saying why must still tell the user something.
        if (o.warnings.empty()) o.warnings.push_back({"", "입력값을 확인하십시오."});
        return o;
    }
    o.status = Status::Ok;
    o.notes = std::move(a.notes);
    return o;
}

Placement placeHelp(const Rect& button, int panelLeft, int windowW, int windowH, int height, int belowWidth) {
    Placement p;
    const int m = kHelpMargin;
    // When the window is shorter than h plus both margins, the outer max wins and the popup sits m
    // from the top.
    auto clampY = [&](int y, int h) { return std::max(m, std::min(y, windowH - m - h)); };
    if (panelLeft >= kHelpBesideMin) {
        p.beside = true;
        // With panelLeft 900 the width is 540 and x is 350, so the right edge sits 10 px left of
        // the panel; a button at y 300 puts the top at 290.
        p.width = std::min(kHelpMaxWidth, panelLeft - 2 * m);
        p.x = panelLeft - m - p.width;
        p.y = clampY(button.y - m, height);
        return p;
    }
    p.width = std::min(belowWidth, windowW - 2 * m);
    // The popup's right edge lines up with the button's, clamped inside the window: in a 300-wide
    // window with the button at x 10, the width is 280 and x is 10.
    p.x = std::max(m, std::min(button.x + button.w - p.width, windowW - m - p.width));
    const int gap = 4;
    int below = button.y + button.h + gap;
    // Button at y 700, 18 tall, popup 200 tall, window 800: below would start at 722 and end at
    // 922, past 790, so the popup goes above at 496.
    if (below + height <= windowH - m)
        p.y = below;
    else
        p.y = clampY(button.y - gap - height, height);
    return p;
}

}  // namespace kesto::kit
