// sin and cos of 2 pi t for t in turns, the phase factors of every structure-factor kernel: one
// branch-free reduction and two short series instead of the library's sin and cos.
#pragma once

namespace refine {

namespace sincos_detail {
// Nearest integer of |t| < 2^51 without a branch: adding and removing 1.5 x 2^52 rounds to an integer.
inline double nearest(double t) {
    constexpr double shift = 6755399441055744.0;
    return (t + shift) - shift;
}
} // namespace sincos_detail

// sin and cos of 2 pi t, t in turns: reduced to an eighth of a turn, then the Taylor series to x^10
// and x^11 (error below 1e-10 there, far below what a 4-byte result keeps).
inline void Sincos_Turns(double t, double& s, double& c) {
    using sincos_detail::nearest;
    const double u = t - nearest(t);
    const double q = nearest(4.0 * u);
    const double x = 6.283185307179586 * (u - 0.25 * q), x2 = x * x;
    constexpr double c2 = -1.0 / 2, c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320, c10 = -1.0 / 3628800;
    constexpr double s3 = -1.0 / 6, s5 = 1.0 / 120, s7 = -1.0 / 5040, s9 = 1.0 / 362880, s11 = -1.0 / 39916800;
    const double cx = 1.0 + x2 * (c2 + x2 * (c4 + x2 * (c6 + x2 * (c8 + x2 * c10))));
    const double sx = x * (1.0 + x2 * (s3 + x2 * (s5 + x2 * (s7 + x2 * (s9 + x2 * s11)))));
    // Quadrant k: (s, c) = (sx, cx), (cx, -sx), (-sx, -cx), (-cx, sx); by table, as the quadrants of
    // successive terms follow no pattern a branch could learn.
    static constexpr double sign_s[4] = {1.0, 1.0, -1.0, -1.0}, sign_c[4] = {1.0, -1.0, -1.0, 1.0};
    const int k = static_cast<int>(q) & 3;
    const double v[2] = {sx, cx};
    s = sign_s[k] * v[k & 1];
    c = sign_c[k] * v[(k & 1) ^ 1];
}

} // namespace refine
