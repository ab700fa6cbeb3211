#pragma once
// The fixed groups of the home screen, and the rows they make for the modules actually offered.
#include <string>
#include <vector>

namespace kesto {

class Suite;

struct HomeGroup {
    std::string label;
    std::vector<std::string> ids;
};
const std::vector<HomeGroup>& MOD_GROUPS();

struct HomeRow {
    std::string number;  // "01", "02" … over the rows shown
    std::string label;
    std::vector<std::string> ids;  // ready modules only, in display order
};
// Groups without a ready module are left out; a ready module no group lists is never lost: a tool
// joins the "Tools" row, anything else a last row "Other".
std::vector<HomeRow> homeRows(const Suite& suite);

// Whether a tool module opens in its own window (Modeling, Tools or no group) or as a floating box.
bool opensInToolWindow(const std::string& id);

}  // namespace kesto
