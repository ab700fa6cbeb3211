// Feeds arbitrary bytes to every reader of outside state text and checks the invariants the program
// relies on: no crash, a document that reads comes back identical through the state line, and the
// state line is always pure ASCII.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/state/statedoc.h"

using namespace kesto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    state::Parsed p = state::parseStateText(text);
    if (p.kind == state::Parsed::Kind::Ok) {
        if (!p.doc.is_object()) std::abort();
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
    std::string safe = state::safeName(text);
    if (safe.find_first_of("\\/:*?\"<>|") != std::string::npos) std::abort();
    (void)state::validUtf8(text);
    return 0;
}
