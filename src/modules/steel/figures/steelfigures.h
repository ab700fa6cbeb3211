#pragma once
// The member plan of one storey: beams and braces as lines, columns as their H by B at plan scale,
// coloured by the member decision. Drawn from the calculation's record, so the screen and the report
// draw the same. Pure SVG.
#include <string>
#include <vector>

#include "base/json.h"

namespace kesto::steel {

// Colour of a status on the plan and in the tables.
std::string statusColour(const std::string& status);
// Storeys that hold members of the result, in the order they first appear (lowest first).
std::vector<std::string> planStories(const Json& result);
std::string planSvg(const Json& result, const std::string& story, double width, double height);

}  // namespace kesto::steel
