#pragma once
// Number formatting shared by every screen and report: Korean-locale digit grouping, fixed decimals,
// halves rounded away from zero, and never a negative zero.
#include <optional>
#include <string>

namespace kesto {

// "-" for a missing or non-finite value.
std::string fmt(double v, int decimals = 2);
std::string fmt(std::optional<double> v, int decimals = 2);

inline std::string f0(double v) { return fmt(v, 0); }
inline std::string f1(double v) { return fmt(v, 1); }
inline std::string f2(double v) { return fmt(v, 2); }
inline std::string f3(double v) { return fmt(v, 3); }
inline std::string f4(double v) { return fmt(v, 4); }

// A force in N shown in kN with three decimals.
inline std::string kN(double newtons) { return fmt(newtons / 1000.0, 3); }

// A numeric table cell: the text, and the sign of the value as shown (so "-0.00" never gets a minus
// mark and a value that rounds to zero is neutral).
struct Cell {
    std::string text;
    int sign = 0;  // -1, 0, +1
};
Cell cell(double v, int decimals = 2);
Cell cell(std::optional<double> v, int decimals = 2);

}  // namespace kesto
