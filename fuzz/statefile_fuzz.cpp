// Feeds arbitrary bytes to every reader of outside state text and checks the invariants the program
// relies on: no crash, a document that reads comes back identical through the state line, the state
// line is always pure ASCII, nothing read nests deeper than the limit, no text read is longer than
// the cap, and module entries that read are objects with object data. The dictionary
// (statefile.dict) and the seed deep.json bring bracket runs, so deep nesting is reached at once.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "base/jsonlimits.h"
#include "core/state/statedoc.h"

using namespace kesto;

namespace {
// Without recursion, so a document deeper than the limit is reported rather than crashing here.
int depthOf(const Json& root) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> todo{{&root, 0}};
    while (!todo.empty()) {
        auto [j, d] = todo.back();
        todo.pop_back();
        if (!j->is_structured()) continue;
        deepest = std::max(deepest, d + 1);
        for (const auto& v : *j) todo.emplace_back(&v, d + 1);
    }
    return deepest;
}

size_t longestText(const Json& root) {
    size_t longest = 0;
    std::vector<const Json*> todo{&root};
    while (!todo.empty()) {
        const Json* j = todo.back();
        todo.pop_back();
        if (j->is_string()) longest = std::max(longest, j->get_ref<const std::string&>().size());
        if (j->is_structured())
            for (const auto& v : *j) todo.push_back(&v);
    }
    return longest;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    state::Parsed p = state::parseStateText(text);
    if (p.kind == state::Parsed::Kind::Ok) {
        if (!p.doc.is_object()) std::abort();
        if (depthOf(p.doc) > kMaxJsonDepth) std::abort();
        // Bytes: at most four per character.
        if (longestText(p.doc) > 4 * state::kMaxTextChars) std::abort();
        if (p.doc.value("schema", Json()) == state::kSchema && p.doc.contains("modules") && p.doc["modules"].is_object() &&
            !state::modulesProblem(p.doc["modules"]).empty())
            std::abort();
        Json flat = state::flatFromDoc(p.doc, "wind");
        (void)state::dataOf(flat);
        (void)state::pickCommon(flat);
        std::string line = state::stateLine(p.doc);
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) std::abort();
        state::Parsed back = state::parseStateText(line);
        if (back.kind != state::Parsed::Kind::Ok || back.doc != p.doc) std::abort();
    }
    state::ProjectFile pf = state::parseProjectFile(text);
    if (pf.ok && (!pf.common.is_object() || !pf.modules.is_object())) std::abort();
    if (pf.ok && (depthOf(pf.common) > kMaxJsonDepth || depthOf(pf.modules) > kMaxJsonDepth)) std::abort();
    if (pf.ok && !state::modulesProblem(pf.modules).empty()) std::abort();
    Json outside = parseOutsideJson(text);
    if (!outside.is_discarded() && depthOf(outside) > kMaxJsonDepth) std::abort();
    std::string safe = state::safeName(text);
    if (safe.find_first_of("\\/:*?\"<>|") != std::string::npos) std::abort();
    (void)state::validUtf8(text);
    return 0;
}
