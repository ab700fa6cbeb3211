#pragma once
// Drawings of the wind module as SVG text: the building overview, sections with pressure arrows per
// wind direction, plans with side-wall and roof zones, windward height profiles and the 3D face
// load cases. Pure: they read the engine's records and return SVG; the screen and the report show it.
//
// Every figure is drawn at a report-friendly size (640 px wide, about 170 mm on an A4 page) in
// the program's typeface; symbols such as PF or Cpe are written plainly and typeset where the SVG is shown.
// Whatever the numbers (zero, negative, huge, non-finite), the output is a complete SVG without a
// non-finite number in it.
#include <string>
#include <string_view>

#include "modules/wind/engine/windengine.h"
#include "modules/wind/engine/windloadcases.h"

namespace kesto::wind {

struct Layout;  // layout/windlayout.h: where a free roof's columns stand

// Where the 3D drawings are seen from: azimuth is the plan angle (degrees, counter-clockwise from
// global +X) of the direction from the building towards the viewer; elevation is the viewer's angle
// above the ground (clamped to 0 … 89°). The default looks at LEFT, FRONT and the roof.
struct ViewAngle {
    double azimuth = -120;
    double elevation = 24;
};

// The global-axis name of an engine direction: "X 방향" / "Y 방향" by axisSwap, and for `Xr`
// "{X 방향} (높은쪽→낮은쪽)". Unknown keys come back unchanged.
std::string dirAxisLabel(const WindResult& r, std::string_view dirKey);

// "건물 개요도" after a run: the building in 3D with LEFT, RIGHT, FRONT, REAR and ROOF, the global
// axes, its dimensions and, when encFig, the enclosure class as a plan schematic. A free roof gets the
// canopy overview of freefigures.h instead.
std::string overviewSvg(const WindResult& r, bool encFig, const ViewAngle& view = {});

// The same drawing before any run, from the engine input alone (the screen's preview). enclosure is
// the class row to draw, or nullptr for none.
std::string overviewPreviewSvg(const WindInput& in, const Enclosure* enclosure, const ViewAngle& view = {});

// Building section along the wind of one direction ("X", "Y", "Xr"): windward wall arrows by height,
// leeward wall and roof arrows with their values (N/m²), each face at the internal-pressure set that
// governs it. An unknown direction gives a drawing that says so.
std::string sectionSvg(const WindResult& r, std::string_view dirKey);

// Plan of one direction: side-wall zones along both side walls and the roof zones (flat treatment) or
// faces (sloped), with a legend of coefficients and pressures (N/m²).
std::string planSvg(const WindResult& r, std::string_view dirKey);

// Windward wall profile of one direction: z against kz and z against PF for both Cpi sets.
std::string heightProfileSvg(const WindResult& r, std::string_view dirKey);

// "독립지붕 개요도": the roof (mono, duopitch or trough) on its columns in 3D, the wind directions
// β = 0°, 180° (mono) and 90° on the roof, the global axes and the dimensions. With a layout the
// columns stand where it puts them; without one, at the four corners. overviewSvg draws this by itself
// for a free roof.
std::string freeOverviewSvg(const WindResult& r, const Layout* layout = nullptr, const ViewAngle& view = {});
// The same before any run, from the engine input alone (overviewPreviewSvg switches here for "free").
std::string freeOverviewPreviewSvg(const WindInput& in, const Layout* layout = nullptr,
                                   const ViewAngle& view = {});

// One face load case in 3D (envelope WX+, WX-, WY+, WY-, WZ- or a raw case): each face tinted by
// pressure or suction with its value (kN/m², global-axis sign for walls, + = uplift for the roof) and
// an arrow in the direction the load acts.
std::string faceCaseSvg(const WindResult& r, const LoadCase& c, const ViewAngle& view = {});

}  // namespace kesto::wind
