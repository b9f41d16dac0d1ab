/*
 * Builds the fault texts for lines and points of abscissa data, an empty string meaning that no
 * fault was found.
 */
#include "math/xysigma_points.hpp"

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"

namespace TSML_Maths {

std::string XYSigma_Line_Fault(std::string_view line) {
    return XYSigma_Words(line) < 2 ? "Point without its count" : "";
}

// With a null before there is nothing to compare and x passes. An abscissa equal to the previous
// one is a fault, as is NaN.
std::string Abscissa_Order_Fault(const float* before, float x) {
    if (!before || x > *before) return {};
    return "Abscissa not increasing (" + Tessera::trim_both(Tessera::fmt_G(x, 14, 6)) + " after " +
           Tessera::trim_both(Tessera::fmt_G(*before, 14, 6)) + ")";
}

std::string Two_Theta_Fault(float x) {
    if (x >= 0.0f && x <= 180.0f) return {};
    return "2theta " + Tessera::trim_both(Tessera::fmt_G(x, 14, 6)) + " outside 0 to 180 degrees";
}

} // namespace TSML_Maths
