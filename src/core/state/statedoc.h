#pragma once
// State documents: how a module's inputs leave the program (a JSON file, or one ASCII comment line
// inside an MGT file) and how they come back. Pure: no Qt, so the readers can be fuzzed.
#include <string>
#include <string_view>

#include "base/json.h"

namespace kesto::state {

inline constexpr const char* kSchema = "calc-state";
inline constexpr const char* kMarker = "CALC-STATE";
// Files larger than this are refused before they are read.
inline constexpr size_t kMaxFileBytes = 20u * 1024u * 1024u;
// No input box takes more; a longer text read from outside is cut to this many characters, so one
// pasted blob cannot swell the settings store that is rewritten on every keystroke.
inline constexpr size_t kMaxTextChars = 10000;

// The nine common keys, in their fixed order.
const std::vector<std::string>& commonKeys();
bool isCommonKey(const std::string& key);

// Those of the nine common keys the record holds (a key holding null is skipped).
Json pickCommon(const Json& record);
// The module's own data: the state minus the nine common keys and minus derived "_" keys.
Json dataOf(const Json& state);

// The state document of one module.
Json buildDoc(const std::string& moduleId, const std::string& moduleVersion, const Json& state,
              const std::string& savedAt, const std::string& suiteVersion);
// "; CALC-STATE " and the compact document, every character from U+007F up escaped as \uXXXX with
// lower-case digits, so the line is pure ASCII.
std::string stateLine(const Json& doc);
std::string asciiJson(const Json& doc);

// For a state document, its common record overlaid with the module's data (only the common record
// when it has no entry for the module); any other object unchanged.
Json flatFromDoc(const Json& doc, const std::string& moduleId);

struct Parsed {
    enum class Kind { Ok, NotOurs, Unreadable } kind = Kind::NotOurs;
    Json doc;               // Ok: the object found, its texts cut to kMaxTextChars
    std::string message;    // Unreadable: what the parser said
    size_t shortened = 0;   // Ok: how many texts were cut
};
// A state file's text: a JSON document, or any text with a state line (older markers included).
// Nesting deeper than kMaxJsonDepth, and a state document with a module entry that is not an object
// of `version` and `data`, are unreadable.
Parsed parseStateText(std::string_view text);

// Why a state document's or project's `modules` record cannot be used, naming the module and the
// entry; empty when every entry is an object with an object `data` and a text `version` (if any).
std::string modulesProblem(const Json& modules);

// Cuts every text in the value (keys aside) to at most maxChars characters, never inside a UTF-8
// sequence; returns how many were cut.
size_t capTexts(Json& value, size_t maxChars = kMaxTextChars);
// The text cut to at most maxChars characters.
std::string cutChars(std::string_view text, size_t maxChars);

bool validUtf8(std::string_view text);

// Project export files and state files both carry a common record; either can be imported.
struct ProjectFile {
    bool ok = false;
    std::string error;     // not ok: why the file cannot be read, when it is ours but broken
    size_t shortened = 0;  // ok: texts cut to kMaxTextChars
    std::string name;
    Json common = Json::object();
    Json modules = Json::object();
};
ProjectFile parseProjectFile(std::string_view text);
Json buildProjectExport(const std::string& name, const Json& common, const Json& modules, const std::string& savedAt,
                        const std::string& suiteVersion);

// File names: no characters file systems refuse, white space as "_", at most 80 characters.
std::string safeName(std::string_view text);
// The project name when set; otherwise "KESTO_<module name>_<YYYYMMDD>", runs of "_" collapsed.
std::string fileBase(const std::string& projName, const std::string& moduleName, const std::string& utcDateYmd);

std::string trim(std::string_view s);

}  // namespace kesto::state
