/*
 * Guards the parsing of outside JSON. A single pass counts open brackets that lie outside strings,
 * and the text is parsed only when that count stays within kMaxJsonDepth.
 */
#include "base/jsonlimits.h"

namespace kesto {

bool jsonDepthOk(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character is never a quote that ends the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

Json parseOutsideJson(std::string_view text) {
    if (!jsonDepthOk(text)) return Json(Json::value_t::discarded);
    // With exceptions turned off, a parse error gives a discarded value instead of throwing.
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace kesto
