/*
 * Turns a module's flat input state into a versioned document that separates the nine common keys
 * from the module's own data. It writes that document as pure-ASCII JSON or as a comment line, and
 * reads either form back. Reading checks in stages before anything is kept: UTF-8, nesting depth,
 * JSON syntax, module-entry shapes, and only then cuts long texts. Project export files reuse the
 * same common/modules layout and the same checks. The helpers at the end turn a project or module
 * name into a file name.
 */
#include "core/state/statedoc.h"

#include "base/jsonlimits.h"


namespace kesto::state {

// A function-local static, so the list is built once on first use and every caller shares one
// order.
const std::vector<std::string>& commonKeys() {
    static const std::vector<std::string> k{"projName", "sido", "sigun", "R", "IwGrade", "B", "D", "zEave", "GL"};
    return k;
}

bool isCommonKey(const std::string& key) {
    for (const auto& k : commonKeys())
        if (k == key) return true;
    return false;
}

Json pickCommon(const Json& record) {
    Json out = Json::object();
    if (!record.is_object()) return out;
    for (const auto& k : commonKeys()) {
        auto it = record.find(k);
        if (it != record.end() && !it->is_null()) out[k] = *it;
    }
    return out;
}

Json dataOf(const Json& state) {
    Json out = Json::object();
    if (!state.is_object()) return out;
    for (const auto& [k, v] : state.items())
        if (!isCommonKey(k) && !(k.size() && k[0] == '_')) out[k] = v;
    return out;
}

Json buildDoc(const std::string& moduleId, const std::string& moduleVersion, const Json& state,
              const std::string& savedAt, const std::string& suiteVersion) {
    // Unlike dataOf, this removes only the common keys. A common key holding null therefore
    // vanishes from the document: pickCommon skips it and this loop excludes it.
    Json data = Json::object();
    if (state.is_object())
        for (const auto& [k, v] : state.items())
            if (!isCommonKey(k)) data[k] = v;  // derived "_" keys travel with the file
    Json doc = Json::object();
    doc["schema"] = kSchema;
    doc["schemaVersion"] = 1;
    doc["savedAt"] = savedAt;
    doc["suite"] = Json{{"version", suiteVersion}};
    doc["common"] = pickCommon(state);
    doc["modules"] = Json::object();
    // Only one module entry is written here; buildProjectExport carries several.
    doc["modules"][moduleId] = Json{{"version", moduleVersion}, {"data", data}};
    return doc;
}

std::string asciiJson(const Json& doc) {
    // ensure_ascii writes \uXXXX in lower case for everything from U+0080; DEL is escaped by hand.
    std::string s = doc.dump(-1, ' ', true, Json::error_handler_t::replace);
    std::string out;
    out.reserve(s.size());
    // After ensure_ascii every byte is below 0x80 and control characters are already escaped, so
    // DEL is the one byte left outside printable ASCII.
    for (char c : s) {
        if (c == '\x7f')
            out += "\\u007f";
        else
            out += c;
    }
    return out;
}

// Example: {"a":1} gives "; CALC-STATE {"a":1}", which parseStateText finds again by its ';' and
// marker.
std::string stateLine(const Json& doc) { return std::string("; ") + kMarker + " " + asciiJson(doc); }

Json flatFromDoc(const Json& doc, const std::string& moduleId) {
    if (!doc.is_object()) return doc;
    auto schema = doc.find("schema");
    if (schema == doc.end() || *schema != kSchema) return doc;
    Json flat = Json::object();
    if (auto c = doc.find("common"); c != doc.end() && c->is_object())
        for (const auto& [k, v] : c->items()) flat[k] = v;
    // Module data is copied after the common record, so a module key with a common key's name
    // overrides the common value.
    auto mods = doc.find("modules");
    if (mods != doc.end() && mods->is_object()) {
        auto m = mods->find(moduleId);
        if (m != mods->end() && m->is_object()) {
            auto d = m->find("data");
            if (d != m->end() && d->is_object())
                for (const auto& [k, v] : d->items()) flat[k] = v;
        }
    }
    return flat;
}

bool validUtf8(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
        // 4. A stray continuation byte, or 0xF8 and above, gives 0 and fails.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > n) return false;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return false;
            // Example: "가" is EA B0 80. The lead gives 0xA, then (0xA<<6)|0x30 = 0x2B0, then
            // (0x2B0<<6)|0x00 = 0xAC00.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

namespace {

// Each check runs before the parser and can refuse on its own. The depth test in particular keeps
// deep nesting away from the parse.
Parsed parseObject(std::string_view text) {
    Parsed p;
    if (!validUtf8(text)) {
        p.kind = Parsed::Kind::Unreadable;
        p.message = "UTF-8 텍스트가 아닙니다.";
        return p;
    }
    if (!jsonDepthOk(text)) {
        p.kind = Parsed::Kind::Unreadable;
        p.message = kJsonTooDeepMessage;
        return p;
    }
    try {
        p.doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        p.kind = Parsed::Kind::Unreadable;
        // e.byte counts from the start of the text passed in, so for a state line it counts from
        // the line's '{', not from the start of the file.
        p.message = std::string("JSON 문법 오류 (") + std::to_string(e.byte) + "번째 바이트 부근): " + e.what();
        return p;
    } catch (const Json::exception& e) {
        // A number too large for a double, and the like (found by fuzzing).
        p.kind = Parsed::Kind::Unreadable;
        p.message = std::string("JSON 값을 읽을 수 없습니다: ") + e.what();
        return p;
    }
    // Valid JSON that is not an object, such as an array or a number, is NotOurs rather than
    // Unreadable, and its doc is cleared.
    p.kind = p.doc.is_object() ? Parsed::Kind::Ok : Parsed::Kind::NotOurs;
    if (p.kind != Parsed::Kind::Ok) {
        p.doc = Json();
        return p;
    }
    // Module entries are checked only under the calc-state schema, so a legacy flat state may hold
    // an input named "modules" of any shape.
    if (auto schema = p.doc.find("schema"); schema != p.doc.end() && *schema == kSchema) {
        if (auto mods = p.doc.find("modules"); mods != p.doc.end() && mods->is_object()) {
            std::string problem = modulesProblem(*mods);
            if (!problem.empty()) {
                p.kind = Parsed::Kind::Unreadable;
                p.message = problem;
                p.doc = Json();
                return p;
            }
        }
    }
    // Texts are cut only after every check has passed, so a refused file reports a count of 0.
    p.shortened = capTexts(p.doc);
    return p;
}

}  // namespace

Parsed parseStateText(std::string_view text) {
    // Leading blanks are skipped, so an indented JSON file still reads as an object. An empty or
    // all-blank text returns the default Parsed, which is NotOurs.
    size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    if (text.size() - first >= 3 && static_cast<unsigned char>(text[first]) == 0xEF &&
        static_cast<unsigned char>(text[first + 1]) == 0xBB && static_cast<unsigned char>(text[first + 2]) == 0xBF)
        first = text.find_first_not_of(" \t\r\n\f\v", first + 3);  // a byte-order mark is not content
    if (first == std::string_view::npos) return {};
    // Only a text whose first content is '{' is parsed whole. Anything else, a JSON array
    // included, is searched for a state line.
    if (text[first] == '{') return parseObject(text.substr(first));

    // The first ";" followed by optional blanks, a marker and optional blanks.
    static const char* const markers[] = {"CALC-STATE", "HOLTE-STATE", "VARLOCK-STATE"};
    std::string_view s = text;
    size_t start = std::string_view::npos;
    // The loop stops at the first ';' followed by a marker, and passes over every other ';'.
    // Example: in "*X\n;VARLOCK-STATE   {…}" it matches at the second line's ';', with start at
    // the '{'.
    for (size_t semi = s.find(';'); semi != std::string_view::npos && start == std::string_view::npos;
         semi = s.find(';', semi + 1)) {
        size_t i = s.find_first_not_of(" \t", semi + 1);
        if (i == std::string_view::npos) break;
        for (const char* m : markers) {
            std::string_view mv(m);
            if (s.substr(i, mv.size()) == mv) {
                size_t after = s.find_first_not_of(" \t", i + mv.size());
                // A marker at the very end leaves start at the end of the text; the empty line
                // that results is refused as cut off.
                start = after == std::string_view::npos ? s.size() : after;
                break;
            }
        }
    }
    if (start == std::string_view::npos) return {};
    size_t eol = s.find_first_of("\r\n", start);
    // Only the rest of the marker's line is taken, so a document split across lines is refused
    // rather than joined.
    std::string_view line = s.substr(start, eol == std::string_view::npos ? std::string_view::npos : eol - start);
    size_t open = line.find('{');
    // The last '}' is taken, so anything after it on the line is dropped. A cut-off line that
    // still holds an inner '}' reaches the parser and fails there as a syntax error.
    size_t close = line.rfind('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        Parsed p;
        p.kind = Parsed::Kind::Unreadable;
        p.message = "상태 줄이 잘려 있습니다.";
        return p;
    }
    return parseObject(line.substr(open, close - open + 1));
}

std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n\f\v");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(a, b - a + 1));
}

namespace {

// Common values must be text, numbers or null; booleans, arrays and objects refuse the project
// file.
bool commonValuesOk(const Json& common) {
    for (const auto& [k, v] : common.items())
        if (!(v.is_string() || v.is_number() || v.is_null())) return false;
    return true;
}

}  // namespace

std::string modulesProblem(const Json& modules) {
    // The first problem met in iteration order is returned, so a file with several bad modules
    // names only one of them.
    for (const auto& [id, entry] : modules.items()) {
        const std::string where = "modules." + id;
        if (!entry.is_object()) return "모듈 「" + id + "」의 항목(" + where + ")이 객체가 아닙니다.";
        auto d = entry.find("data");
        if (d == entry.end()) return "모듈 「" + id + "」의 항목에 입력값(" + where + ".data)이 없습니다.";
        if (!d->is_object()) return "모듈 「" + id + "」의 입력값(" + where + ".data)이 객체가 아닙니다.";
        auto v = entry.find("version");
        // A missing version is accepted; only a version that is present and not text fails.
        if (v != entry.end() && !v->is_string()) return "모듈 「" + id + "」의 버전(" + where + ".version)이 글이 아닙니다.";
    }
    return {};
}

std::string cutChars(std::string_view text, size_t maxChars) {
    // Each pass takes one byte plus every continuation byte after it, so i always stops on a
    // character boundary. Example: "가나다" with maxChars 2 stops at byte 6, giving "가나".
    size_t chars = 0, i = 0;
    while (i < text.size() && chars < maxChars) {
        ++i;
        // Continuation bytes belong to the character before them.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return std::string(text.substr(0, i));
}

size_t capTexts(Json& value, size_t maxChars) {
    size_t n = 0;
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        // Bytes bound characters from above: only a text of more bytes can hold too many characters.
        if (s.size() > maxChars) {
            std::string cut = cutChars(s, maxChars);
            // Example: 10001 one-byte characters are cut to 10000 and counted. A text with more
            // bytes than maxChars but few enough characters comes back whole and is not counted.
            if (cut.size() < s.size()) {
                value = std::move(cut);
                ++n;
            }
        }
    } else if (value.is_structured()) {
        // Only values are visited, in both arrays and objects; keys are never cut.
        for (auto& v : value) n += capTexts(v, maxChars);
    }
    return n;
}

ProjectFile parseProjectFile(std::string_view text) {
    ProjectFile out;
    // The depth test runs before the parse, so deep nesting returns its own message rather than
    // the empty error below.
    if (!jsonDepthOk(text)) {
        out.error = kJsonTooDeepMessage;
        return out;
    }
    // The non-throwing parse returns a discarded value on a syntax error. That value is not an
    // object, so broken JSON refuses the file with an empty error.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_object()) return out;
    auto c = j.find("common");
    // Without an object common record the file is not ours: ok stays false and error stays empty,
    // unlike the module problems below.
    if (c == j.end() || !c->is_object() || !commonValuesOk(*c)) return out;
    Json modules = Json::object();
    // modules is optional; without it the project carries only its common record.
    if (auto m = j.find("modules"); m != j.end() && m->is_object()) {
        out.error = modulesProblem(*m);
        if (!out.error.empty()) return out;
        modules = *m;
    }
    std::string name;
    // A top-level name wins over common.projName. A state document has no name key, so it imports
    // under its projName.
    if (auto n = j.find("name"); n != j.end() && n->is_string())
        name = n->get<std::string>();
    else if (auto p = c->find("projName"); p != c->end() && p->is_string())
        name = p->get<std::string>();
    out.ok = true;
    out.name = trim(name);
    out.common = *c;
    out.modules = modules;
    // The name is cut separately and is not counted in shortened.
    out.shortened = capTexts(out.common) + capTexts(out.modules);
    out.name = cutChars(out.name, kMaxTextChars);
    return out;
}

Json buildProjectExport(const std::string& name, const Json& common, const Json& modules, const std::string& savedAt,
                        const std::string& suiteVersion) {
    Json doc = Json::object();
    doc["schema"] = kSchema;
    doc["kind"] = "project";
    doc["schemaVersion"] = 1;
    doc["savedAt"] = savedAt;
    doc["suite"] = Json{{"version", suiteVersion}};
    doc["name"] = name;
    doc["common"] = common;
    doc["modules"] = modules;
    return doc;
}

std::string safeName(std::string_view text) {
    std::string out;
    bool inSpace = false;
    size_t chars = 0;
    // chars counts output characters, so the limit is 80 characters with each UTF-8 sequence
    // counting once. A run of blanks counts once, as its single '_'.
    for (size_t i = 0; i < text.size() && chars < 80;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A broken sequence is one byte at a time, so it can never swallow a forbidden character.
        if (i + len > text.size()) len = 1;
        // Example: in "a\xED\"b/c", 0xED announces 3 bytes but '"' is not a continuation byte. So
        // 0xED is copied alone, and '"' and '/' are then dropped, giving "a\xED" "bc".
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) len = 1;
        // Only single bytes are tested. A valid multibyte sequence holds no byte below 0x80, so it
        // cannot carry a forbidden character.
        if (len == 1 && std::string_view("\\/:*?\"<>|").find(char(c)) != std::string_view::npos) {
            ++i;
            continue;
        }
        // Leading and trailing blanks also become '_'. Example: "  two   spaces\t" gives
        // "_two_spaces_".
        bool space = len == 1 && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v');
        if (space) {
            if (!inSpace) {
                out += '_';
                ++chars;
            }
            inSpace = true;
            ++i;
            continue;
        }
        inSpace = false;
        out.append(text.substr(i, len));
        ++chars;
        i += len;
    }
    return out;
}

std::string fileBase(const std::string& projName, const std::string& moduleName, const std::string& utcDateYmd) {
    // A non-empty project name is returned as given; safeName is not applied here.
    if (!projName.empty()) return projName;
    std::string raw = "KESTO_" + moduleName + "_" + utcDateYmd;
    std::string out;
    // Only runs of '_' are merged. Example: an empty module name gives "KESTO_20261213" rather
    // than a double underscore.
    for (char c : raw)
        if (!(c == '_' && !out.empty() && out.back() == '_')) out += c;
    return out;
}

}  // namespace kesto::state
