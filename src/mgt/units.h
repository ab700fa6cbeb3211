#pragma once
// The *UNIT block: the force and length unit of every value that follows it in a file.
#include <optional>
#include <string>
#include <string_view>

namespace kesto::mgt {

struct Units {
    std::string force;   // as written, upper case ("KN", "TONF")
    std::string length;  // as written, upper case ("M", "MM")
    // Nothing where the unit is not one we know: a reader that needs it reports it, never guesses.
    std::optional<double> forceToKN;
    std::optional<double> lengthToM;
};

// Metres per unit: M 1, MM 0.001, CM 0.01, IN 0.0254, FT 0.3048 (case ignored).
std::optional<double> lengthFactor(std::string_view unit);
// Kilonewtons per unit: KN, N, KGF, TONF, LBF, KIPS (case ignored).
std::optional<double> forceFactor(std::string_view unit);

// The first data line of *UNIT: "KN   , M, KCAL, C".
Units unitsFromFields(const std::string& force, const std::string& length);

// What every file the program writes declares.
Units writtenUnits();

}  // namespace kesto::mgt
