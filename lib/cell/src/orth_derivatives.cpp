// Partial derivatives of the frame-A and frame-C orthogonalisation matrices of Set_Orth_Matrix.
#include "cell/orth_derivatives.hpp"

#include <cmath>

#include "trig_detail.hpp"

namespace TSML_Crystal_Metrics {

void Orth_Matrix_Derivatives(const Cell_Type& cell, Deriv_Orth_Type& D, std::string_view frame) {
    using TSML_Cell_Detail::Cos_Deg;
    using TSML_Cell_Detail::Sin_Deg;
    for (Mat3& m : D) m = Mat3{};
    const float a = cell.Lengths[0], b = cell.Lengths[1], c = cell.Lengths[2];
    const float ca = Cos_Deg(cell.Angles[0]), cb = Cos_Deg(cell.Angles[1]), cg = Cos_Deg(cell.Angles[2]);
    const float sa = Sin_Deg(cell.Angles[0]), sb = Sin_Deg(cell.Angles[1]), sg = Sin_Deg(cell.Angles[2]);
    enum { A_, B_, C_, AL, BE, GA };
    if (!frame.empty() && (frame[0] == 'A' || frame[0] == 'a')) {
        // Third column (c cb, c f, c y).
        if (sg == 0.0f) return;
        const float f = (ca - cb * cg) / sg;
        const float y2 = sb * sb - f * f;
        if (!(y2 > 0.0f)) return;
        const float y = std::sqrt(y2);
        const float q = (cb - ca * cg) / (sg * sg); // d f / d gamma
        D[A_][0][0] = 1.0f;
        D[B_][0][1] = cg;
        D[B_][1][1] = sg;
        D[C_][0][2] = cb;
        D[C_][1][2] = f;
        D[C_][2][2] = y;
        D[AL][1][2] = -c * sa / sg;
        D[AL][2][2] = c * f * sa / (sg * y);
        D[BE][0][2] = -c * sb;
        D[BE][1][2] = c * sb * cg / sg;
        D[BE][2][2] = c * (sb * cb - f * sb * cg / sg) / y;
        D[GA][0][1] = -b * sg;
        D[GA][1][1] = b * cg;
        D[GA][1][2] = c * q;
        D[GA][2][2] = -c * f * q / y;
        return;
    }
    // Frame C: first column (a x, a g, a cb), second (0, b sa, b ca), third (0, 0, c).
    if (sa == 0.0f) return;
    const float g = (cg - ca * cb) / sa;
    const float x2 = sb * sb - g * g;
    if (!(x2 > 0.0f)) return;
    const float x = std::sqrt(x2);
    const float h = (cb - ca * cg) / (sa * sa); // d g / d alpha
    const float k = ca * sb / sa;               // d g / d beta
    D[A_][0][0] = x;
    D[A_][1][0] = g;
    D[A_][2][0] = cb;
    D[B_][1][1] = sa;
    D[B_][2][1] = ca;
    D[C_][2][2] = 1.0f;
    D[AL][0][0] = -a * g * h / x;
    D[AL][1][0] = a * h;
    D[AL][1][1] = b * ca;
    D[AL][2][1] = -b * sa;
    D[BE][0][0] = a * (sb * cb - g * k) / x;
    D[BE][1][0] = a * k;
    D[BE][2][0] = -a * sb;
    D[GA][0][0] = a * g * sg / (sa * x);
    D[GA][1][0] = -a * sg / sa;
}

} // namespace TSML_Crystal_Metrics
