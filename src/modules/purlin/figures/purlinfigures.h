#pragma once
// The purlin drawings through the shared figure kit: "단면" (the section with its axes) and
// "골조 · 모멘트도" (the spans, supports, loads and the moment diagram of the governing combination).
// Pure.
#include <string>

#include "base/json.h"

namespace kesto::purlin {

// res: the engine's result (toJson); null before a run.
std::string sectionSvg(const Json& S, const Json& res);
std::string spanSvg(const Json& S, const Json& res);

}  // namespace kesto::purlin
