#pragma once
// Drawings of free-standing roofs and open frames as SVG text: the canopy overview, the net pressure
// of each wind direction and load state on a section of the roof, and the frame of an open structure
// with its member line loads. Pure, like the building drawings: 640 px wide, no caption, the program's
// typeface, and a complete SVG without a non-finite number whatever the input.
//
// Signs as the engine gives them: a net pressure PR is normal to the roof, + presses it down, − lifts
// it. Pressures are printed in kN/m², line loads in kN/m.
#include <string>

#include "modules/wind/engine/windengine.h"
#include "modules/wind/figures/windfigures.h"
#include "modules/wind/layout/windlayout.h"

namespace kesto::wind {

// freeOverviewSvg and freeOverviewPreviewSvg, the canopy overview, are declared in windfigures.h beside
// the building overview that hands free roofs to them.

// Net pressure of one wind direction and state on the roof. beta 0 or 180: the section across the
// ridge with the windward and leeward halves' PR as arrows normal to the roof and their CN; beta 90:
// the roof seen along B with the zones from the windward edge and their PR. state 0 = Case A, 1 = Case
// B. A direction the roof does not have (180 for a duopitch or trough roof) or a result without free
// roof values gives a drawing that says so.
std::string freePressureSvg(const WindResult& r, int beta, int state);

// "개방 구조물 골조": the frame of the layout in 3D (columns, beam lines by tier, brace diagonals in
// the braced bays), the global axes and the dimensions. Works for a free roof's columns as well.
std::string frameOverviewSvg(const Layout& layout, const ViewAngle& view = {});

// Member line loads for wind along global 'X' or 'Y': the loaded members drawn strong with their
// wX / wY (kN/m) from the engine's member rows, members without load faint, braced bays marked, and
// the wind arrow. A result without member rows gives a drawing that says so.
std::string frameLoadSvg(const WindResult& r, const Layout& layout, char axis, const ViewAngle& view = {});

}  // namespace kesto::wind
