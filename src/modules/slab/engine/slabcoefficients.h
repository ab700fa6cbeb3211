#pragma once
// The moment-coefficient tables of two-way slabs supported on four edges. Rows run m = l1/l2 = 1.00,
// 0.95, … 0.50; columns are Cases 1 to 9 (which edges are continuous). A negative-moment cell is NaN
// where that case has no continuous edge across the direction.
#include <array>

namespace kesto::slab {

inline constexpr int kRows = 11;
inline constexpr int kCases = 9;
using CoefTable = std::array<std::array<double, kCases>, kRows>;

extern const std::array<double, kRows> M_ROWS;
extern const CoefTable NEG_A;  // negative moment at the long edges (direction A)
extern const CoefTable NEG_B;  // negative moment at the short edges (direction B)
extern const CoefTable DL_A;   // positive moment from dead load
extern const CoefTable DL_B;
extern const CoefTable LL_A;   // positive moment from live load
extern const CoefTable LL_B;
extern const CoefTable W_A;    // share of the load carried in each direction, for shear
extern const CoefTable W_B;

}  // namespace kesto::slab
