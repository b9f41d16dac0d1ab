// Defaults and range checks of the calculation conditions.
#include "difrin/pattern_conditions.hpp"

#include <algorithm>
#include <cmath>

namespace Difrin {

// Precondition for the reflection lists: stlmax must be recomputed after lambda or thmax changes,
// since Build_Supercell takes it as its limit.
void Update_Max_Sin_Theta_Over_Lambda(Powder_Pattern_Conditions& c) {
    // Peaks centred up to 10 degrees past thmax still count: thmax 140 gives theta 75, and 170 or
    // more stays at 90.
    const double angle = std::min((10.0 + double(c.thmax)) / 2.0, 90.0);
    c.stlmax = float(std::sin(angle * M_PI / 180.0) / double(c.lambda));
}

long long Pattern_Point_Count(float thmin, float step, float thmax) {
    // The 1 counts the starting point and 0.02 absorbs rounding before truncation: 20 to 80 by
    // 0.0125 gives 4801.
    const double n = double((thmax - thmin) / step + 1.02f);
    if (!std::isfinite(n) || n < 0.0) return 0;
    // One above the limit stands for any larger count, which Two_Theta_Range_Is_Valid then
    // refuses.
    if (n > double(Max_Difrin_Points) + 1.0) return Max_Difrin_Points + 1;
    return static_cast<long long>(n);
}

bool Two_Theta_Range_Is_Valid(float thmin, float step, float thmax) {
    if (!std::isfinite(thmin) || !std::isfinite(thmax) || !std::isfinite(step)) return false;
    if (!(step > 0.0f) || !(thmax > thmin)) return false;
    const long long n = Pattern_Point_Count(thmin, step, thmax);
    return n >= 1 && n <= Max_Difrin_Points;
}

} // namespace Difrin
