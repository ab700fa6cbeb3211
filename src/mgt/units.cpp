/*
 * Turns the force and length words of a *UNIT line into upper-case text and factors to kilonewtons
 * and metres. An unknown word keeps its text but leaves its factor empty, so a reader can report
 * it instead of assuming a unit.
 */
#include "mgt/units.h"

#include "mgt/lexical.h"

namespace kesto::mgt {

std::optional<double> lengthFactor(std::string_view unit) {
    std::string u = upper(trimView(unit));
    if (u == "M") return 1.0;
    if (u == "MM") return 0.001;
    if (u == "CM") return 0.01;
    if (u == "IN") return 0.0254;
    if (u == "FT") return 0.3048;
    return std::nullopt;
}

std::optional<double> forceFactor(std::string_view unit) {
    std::string u = upper(trimView(unit));
    if (u == "KN") return 1.0;
    if (u == "N") return 0.001;
    if (u == "KGF") return 0.00980665;
    if (u == "TONF") return 9.80665;
    if (u == "LBF") return 0.0044482216152605;
    if (u == "KIPS") return 4.4482216152605;
    return std::nullopt;
}

// Example: " tonf " and " cm " give force "TONF" at 9.80665 kN and length "CM" at 0.01 m.
Units unitsFromFields(const std::string& force, const std::string& length) {
    Units u;
    u.force = upper(trimView(force));
    u.length = upper(trimView(length));
    u.forceToKN = forceFactor(u.force);
    u.lengthToM = lengthFactor(u.length);
    return u;
}

Units writtenUnits() { return unitsFromFields("KN", "M"); }

}  // namespace kesto::mgt
