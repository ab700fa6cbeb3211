#pragma once
// Outside JSON (state and project files, state lines, the analysis program's answers, stored tables,
// the settings store) is kept only when its arrays and objects nest no deeper than a fixed limit:
// the JSON type copies, compares, writes and frees itself recursively, so a small file of nothing but
// "[" would otherwise exhaust the stack. Every reader of such text goes through here.
#include <string_view>

#include "base/json.h"

namespace kesto {

inline constexpr int kMaxJsonDepth = 64;
// What a reader tells the user when the limit refuses a text.
inline constexpr const char* kJsonTooDeepMessage = "JSON 의 괄호가 64단계보다 깊게 겹쳐 있어 읽지 않습니다.";

// True when no array or object in the text lies deeper than kMaxJsonDepth. The text need not be
// valid JSON: brackets inside strings do not count, and for any text the parser would take, the
// depth found here is the depth it would build.
bool jsonDepthOk(std::string_view text);

// The text parsed, or a discarded value when it is not JSON or nests too deep. Never throws.
Json parseOutsideJson(std::string_view text);

}  // namespace kesto
