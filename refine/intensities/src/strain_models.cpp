// Strain broadening: the older models chosen by number, the quartic form in h, k, l by Laue class,
// symmetry-adapted spherical harmonics and the propagated distribution of cell parameters. The
// harmonics and the reciprocal direction defined here serve the size models too.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "cell/crystal_cell.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Cell angles and correlation angles are stored in degrees. Derivatives with respect to such an
// angle carry this factor once more.
constexpr float Deg_To_Rad = 0.017453292f;

// Filled by the harmonic branch of STRAIN alone and kept per thread, so other strain models leave
// the earlier values in place.
thread_local Harmonic_Values last_strain;

// The cell's Cartesian reciprocal frame (the cell module's frame C: z along c, x along a*), cached
// on the six cell values because the cell changes at most once a cycle.
struct Direction_Cache {
    // The six values as read from the phase, before any angle is replaced; Reciprocal_Direction
    // compares against these.
    float cell[6] = {0, 0, 0, 0, 0, 0};
    int frame = 0;
    // False until the first build, so that an all-zero cell is not mistaken for a cached one.
    bool valid = false;
    // Rows: Cartesian components of the reciprocal vector (h, k, l) are m * (h, k, l).
    float m[3][3] = {};
};
// There is one entry per thread, so calls that alternate between phases with different cells
// rebuild the matrix at each change.
thread_local Direction_Cache direction_cache;

// The frame the trigonal harmonic sets are invariant in: polar axis z along the threefold axis, x along
// a normal of the mirrors of -3m (sin 3phi, the functions Y43-, Y63-, keeps its sign under a mirror
// whose normal is x). By the Laue class: 6, 7 (rhombohedral axes) z along a+b+c, x along a-b; 8, 9
// (hexagonal axes, -3m1 and the rhombohedral groups) z along c, x along a; 10 (-31m) and every other
// class z along c, x along a* (the cell's Cartesian frame).
void trigonal_frame(int laue, const TSML_Math3D::Mat3& d, double (&r)[3][3]) {
    // The columns of d are the cell axes a, b and c in Cartesian components.
    auto col = [&d](int j) { return std::array<double, 3>{d[0][j], d[1][j], d[2][j]}; };
    auto unit = [](std::array<double, 3> v) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A zero vector stays zero instead of turning into NaN.
        for (double& e : v) e = n > 0.0 ? e / n : 0.0;
        return v;
    };
    const auto a = col(0), b = col(1), c = col(2);
    // With these defaults r comes out as the identity, which leaves the cell's own Cartesian frame
    // unchanged for class 10 and for the classes outside 6 to 10.
    std::array<double, 3> z{0, 0, 1}, x{1, 0, 0};
    if (laue == 6 || laue == 7) {
        z = unit({a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]});
        x = unit({a[0] - b[0], a[1] - b[1], a[2] - b[2]});
    } else if (laue == 8 || laue == 9) {
        z = unit(c);
        x = unit(a);
    }
    // x made normal to z (the cell's own deviation from the ideal angles), y = z x x.
    const double p = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
    // Removes the part of x along z and normalises again. Without this step a cell slightly off
    // its ideal angles would give axes that are not orthogonal, and the harmonics would lose their
    // meaning.
    x = unit({x[0] - p * z[0], x[1] - p * z[1], x[2] - p * z[2]});
    const std::array<double, 3> y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    // The new axes are the rows of r, so r times a vector gives its components in the new frame.
    for (int j = 0; j < 3; ++j) r[0][j] = x[std::size_t(j)], r[1][j] = y[std::size_t(j)], r[2][j] = z[std::size_t(j)];
}

// Builds m so that m times (h, k, l) is the reciprocal vector in the harmonic frame: the inverse
// transpose of the cell matrix takes indices to Cartesian components, then the rotation R from
// trigonal_frame is applied.
void build_reciprocal_frame(const float (&c)[6], int laue, float (&m)[3][3]) {
    TSML_Math3D::Mat3 d{};
    TSML_Crystal_Metrics::Set_Orth_Matrix({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, d);
    // The reciprocal basis vectors are the rows of d^-1, so x = (d^-1)^T h.
    const double a = d[0][0], b = d[0][1], e = d[0][2], f = d[1][0], g = d[1][1], hh = d[1][2], i = d[2][0],
                 j = d[2][1], k = d[2][2];
    const double det = a * (g * k - hh * j) - b * (f * k - hh * i) + e * (f * j - g * i);
    for (auto& r : m)
        for (float& v : r) v = 0.0f;
    // A degenerate cell, or a NaN determinant, leaves m at zero. Reciprocal_Direction then returns
    // the zero vector and no division by det takes place.
    if (!(std::fabs(det) > 1.0e-30)) return;
    const double inv[3][3] = {{(g * k - hh * j) / det, (e * j - b * k) / det, (b * hh - e * g) / det},
                              {(hh * i - f * k) / det, (a * k - e * i) / det, (e * f - a * hh) / det},
                              {(f * j - g * i) / det, (b * i - a * j) / det, (a * g - b * f) / det}};
    double R[3][3];
    trigonal_frame(laue, d, R);
    // The second index of inv runs over the Cartesian components, which is where the transpose
    // enters: m[r][s] is the dot product of row r of R with row s of inv.
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) m[r][s] = float(R[r][0] * inv[s][0] + R[r][1] * inv[s][1] + R[r][2] * inv[s][2]);
}

// P2, P4 and P6 are Legendre polynomials in the cosine to the polar axis. Each is 1 at z = 1; at z
// = 0 they are -0.5, 0.375 and -0.3125.
float P2(float z) { return 0.5f * (3.0f * z * z - 1.0f); }
float P4(float z) {
    const float z2 = z * z;
    return (35.0f * z2 * z2 - 30.0f * z2 + 3.0f) / 8.0f;
}
float P6(float z) {
    const float z2 = z * z;
    return (((231.0f * z2 - 315.0f) * z2 + 105.0f) * z2 - 5.0f) / 16.0f;
}

// The harmonic functions by name.
enum class Yf { Y00, Y20, Y21p, Y21m, Y22p, Y22m, Y40, Y42p, Y42m, Y43p, Y43m, Y44p, Y44m, Y60, Y63m, Y64p, Y64m,
                Y66p, Y66m, K41, K61, K62, K81 };

// Evaluates one function at the direction cosines x, y, z. The polynomials assume a unit vector:
// several use z alone where the full form would need the length. The zero vector is not rejected;
// it gives 1 for Y00 and -0.5 for Y20.
float harmonic(Yf f, float x, float y, float z) {
    // In polar angles c is sin^2(theta) cos(2 phi) and s is sin^2(theta) sin(2 phi); y44p and y44m
    // are the same pair for sin^4(theta) and 4 phi.
    const float c = x * x - y * y, s = 2.0f * x * y;
    const float y44p = x * x * x * x - 6.0f * x * x * y * y + y * y * y * y;
    const float y44m = 4.0f * x * y * (x * x - y * y);
    switch (f) {
    case Yf::Y00: return 1.0f;
    case Yf::Y20: return P2(z);
    case Yf::Y21p: return 2.0f * x * z;
    case Yf::Y21m: return 2.0f * y * z;
    case Yf::Y22p: return c;
    case Yf::Y22m: return s;
    case Yf::Y40: return P4(z);
    case Yf::Y42p: return 0.77778f * c * (7.0f * z * z - 1.0f);
    case Yf::Y42m: return 0.77778f * s * (7.0f * z * z - 1.0f);
    case Yf::Y43p: return 3.0792f * z * x * (x * x - 3.0f * y * y);
    case Yf::Y43m: return 3.0792f * z * y * (3.0f * x * x - y * y);
    case Yf::Y44p: return y44p;
    case Yf::Y44m: return y44m;
    case Yf::Y60: return P6(z);
    case Yf::Y63m: return 1.41685f * z * (11.0f * z * z - 3.0f) * y * (3.0f * x * x - y * y);
    case Yf::Y64p: return 0.81675f * y44p * (11.0f * z * z - 1.0f);
    case Yf::Y64m: return 0.81675f * y44m * (11.0f * z * z - 1.0f);
    case Yf::Y66p: return c * (x * x * x * x - 14.0f * x * x * y * y + y * y * y * y);
    case Yf::Y66m: return s * (3.0f * x * x * x * x - 10.0f * x * x * y * y + 3.0f * y * y * y * y);
    // The K functions are unchanged by a cyclic exchange of x, y, z, as cubic symmetry requires.
    // K41 is 1 along (0, 0, 1) and 2.5/3 - 1.5 = -0.667 along (1, 1, 1).
    case Yf::K41: {
        const float q4 = x * x * x * x + y * y * y * y + z * z * z * z;
        return 2.5f * q4 - 1.5f;
    }
    case Yf::K61: {
        const float x2 = x * x, y2 = y * y, z2 = z * z;
        const float q4 = x2 * x2 + y2 * y2 + z2 * z2, q6 = x2 * x2 * x2 + y2 * y2 * y2 + z2 * z2 * z2;
        return 21.65625f * q6 + 8.4375f - 29.53125f * q4;
    }
    // K62 changes sign when two axes are exchanged, so it belongs to class 13 and is absent from
    // class 14, whose symmetry includes that exchange.
    case Yf::K62: {
        const float x2 = x * x, y2 = y * y, z2 = z * z;
        return 10.3923044f * ((x2 * x2 - z2 * z2) * y2 + (y2 * y2 - x2 * x2) * z2 + (z2 * z2 - y2 * y2) * x2);
    }
    case Yf::K81: {
        const float x2 = x * x, y2 = y * y, z2 = z * z;
        const float q4 = x2 * x2 + y2 * y2 + z2 * z2, q6 = x2 * x2 * x2 + y2 * y2 * y2 + z2 * z2 * z2;
        const float q8 = x2 * x2 * x2 * x2 + y2 * y2 * y2 * y2 + z2 * z2 * z2 * z2;
        return (97.5f * q8 - 17.5f - 182.0f * q6 + 105.0f * q4) / 3.0f;
    }
    }
    return 0.0f;
}

// Only the first n entries of f count. The remaining ones are value-initialised, which makes them
// Y00, so a loop has to stop at n and cannot look for an end mark.
struct Harmonic_Set {
    int n = 0;
    Yf f[9]{};
    bool polar_y = false; // 2/m with b unique: the polar axis is y
};

// The sets by Laue class of the strain model (the size models name theirs through Size_Model_Laue).
Harmonic_Set harmonic_set(int laue) {
    using enum Yf;
    // The position in a list ties a function to its refined coefficient, so reordering a list
    // would reassign existing parameters. Classes 7, 9 and 10 share one list and differ only in
    // the frame of the direction. An unlisted class yields an empty set and hence no broadening.
    switch (laue) {
    case 1: return {6, {Y00, Y20, Y21p, Y21m, Y22p, Y22m}};
    case 2: return {9, {Y00, Y20, Y22p, Y22m, Y40, Y42p, Y42m, Y44p, Y44m}, true};
    case -2: return {9, {Y00, Y20, Y22p, Y22m, Y40, Y42p, Y42m, Y44p, Y44m}};
    case 3: return {6, {Y00, Y20, Y22p, Y40, Y42p, Y44p}};
    case 4: return {8, {Y00, Y20, Y40, Y44p, Y44m, Y60, Y64p, Y64m}};
    case 5: return {6, {Y00, Y20, Y40, Y44p, Y60, Y64p}};
    case 6: case 8: return {5, {Y00, Y20, Y40, Y43p, Y43m}};
    case 7: case 9: case 10: return {7, {Y00, Y20, Y40, Y43m, Y60, Y63m, Y66p}};
    case 11: return {6, {Y00, Y20, Y40, Y60, Y66p, Y66m}};
    case 12: return {5, {Y00, Y20, Y40, Y60, Y66p}};
    case 13: return {5, {Y00, K41, K61, K62, K81}};
    case 14: return {4, {Y00, K41, K61, K81}};
    default: return {};
    }
}

int eval_set(const Harmonic_Set& set, const Micro_Vec3& u, std::span<float, 9> y) {
    // With b unique the functions are taken in the frame (z, x, y): polar axis y, c = z^2 - x^2, s = 2xz.
    const float x = set.polar_y ? u[2] : u[0], yy = set.polar_y ? u[0] : u[1], z = set.polar_y ? u[1] : u[2];
    for (int j = 0; j < set.n; ++j) y[std::size_t(j)] = harmonic(set.f[j], x, yy, z);
    // The buffer is reused between calls, so the tail is cleared; otherwise values of a longer set
    // would remain visible after a shorter one.
    for (int j = set.n; j < 9; ++j) y[std::size_t(j)] = 0.0f;
    return set.n;
}

// Coefficients whose slot lies past the profile table read as 0, so a short table is equivalent to
// unused parameters.
float coef(const Engine_State& st, int ph, int n, int j) {
    const int slot = Strain_Slot(j);
    return slot <= st.PP.Prof_Par.upper(2) ? st.PP.Prof_Par(ph, slot, n) : 0.0f;
}

// The older models by number; C the coefficients C1..C8.
float older_model(const Engine_State& st, int ph, int n, int model, const Micro_Vec3& hv, float M, float K,
                  const Metric_Coefficients& g, const float* C, float* d) {
    const float h = hv[0], k = hv[1], l = hv[2];
    const auto& cell = st.PP.Phase_Cell;
    const float a = cell(ph, 1, n), b = cell(ph, 2, n), c = cell(ph, 3, n), gam = cell(ph, 6, n);
    const float M2 = M * M;
    // In these models d holds the derivatives of the returned value with respect to C, so any
    // change to a formula needs the same change in its d lines. Cases that return early leave d at
    // the zeros set by the caller.
    switch (model) {
    case 1: case 2: {
        // For model 1 with h = 2, k = 1, a = 10 and M = 0.05, u is 2 * 3 / 5 = 1.2. Reflections
        // with |h| = |k| get no broadening from it, and model 2 gives none for h = 0.
        const float u = model == 1 ? 2.0f * std::fabs(h * h - k * k) / (a * a * M) : 2.0f * h * h / (a * a * M);
        d[0] = 2.0f * K * C[0] * u * u;
        return K * (C[0] * u) * (C[0] * u);
    }
    case 3: {
        const float u = std::fabs(h + k) / (a * std::cos(0.5f * gam * Deg_To_Rad));
        const float v = u * u / (2.0f * M);
        d[0] = 2.0f * K * C[0] * v * v;
        return K * (C[0] * v) * (C[0] * v);
    }
    case 4: {
        const float u = std::fabs(h + k) / (a * std::cos(0.5f * gam * Deg_To_Rad));
        const float v = std::fabs(h - k) / (b * std::sin(0.5f * gam * Deg_To_Rad));
        // The two directions add as independent squares; no coefficient couples C[0] and C[1], so
        // each derivative contains only its own coefficient.
        const float u4 = u * u * u * u, v4 = v * v * v * v, q = K / (16.0f * M2);
        d[0] = 2.0f * q * C[0] * u4;
        d[1] = 2.0f * q * C[1] * v4;
        return q * (C[0] * C[0] * u4 + C[1] * C[1] * v4);
    }
    case 5: {
        // C[2] is the correlation between the a and b terms. At 1 the sum becomes the perfect
        // square (C[0] p2 + C[1] q2)^2, at 0 the two squares add independently, and at -1 the
        // terms oppose each other.
        const float p2 = (h / a) * (h / a), q2 = (k / b) * (k / b), f = 4.0f * K / M2;
        d[0] = f * (2.0f * C[0] * p2 * p2 + 2.0f * C[1] * C[2] * p2 * q2);
        d[1] = f * (2.0f * C[0] * C[2] * p2 * q2 + 2.0f * C[1] * q2 * q2);
        d[2] = f * 2.0f * C[0] * C[1] * p2 * q2;
        return f * (C[0] * C[0] * p2 * p2 + 2.0f * C[0] * C[1] * C[2] * p2 * q2 + C[1] * C[1] * q2 * q2);
    }
    case 6: {
        // No coefficient is a correlation here. The signs are fixed: the a term opposes the b
        // term, goes with the c term, and b and c have no product.
        const float p2 = (h / a) * (h / a), q2 = (k / b) * (k / b), r2 = (l / c) * (l / c), f = 4.0f * K / M2;
        d[0] = f * (2.0f * C[0] * p2 * p2 + 2.0f * p2 * (C[2] * r2 - C[1] * q2));
        d[1] = f * (-2.0f * C[0] * p2 * q2 + 2.0f * C[1] * q2 * q2);
        d[2] = f * (2.0f * C[0] * p2 * r2 + 2.0f * C[2] * r2 * r2);
        return f * (C[0] * C[0] * p2 * p2 + 2.0f * C[0] * p2 * (C[2] * r2 - C[1] * q2) + C[2] * C[2] * r2 * r2 +
                    C[1] * C[1] * q2 * q2);
    }
    case 7: {
        const Micro_Vec3 u{st.Ph.Strain_Axis(ph, 1), st.Ph.Strain_Axis(ph, 2), st.Ph.Strain_Axis(ph, 3)};
        const float L = st.Ph.Strain_Axis(ph, 4);
        // L is used as the squared length of the axis, so an axis left at zero gives no broadening
        // instead of a division by zero.
        if (!(M * L > 0.0f)) return 0.0f;
        const float p = Reciprocal_Dot(g, hv, u);
        // w is the squared cosine of the angle between the reflection and the axis, so the result
        // falls off as the fourth power of the cosine.
        const float w = p * p / (M * L);
        d[0] = 2.0f * K * C[0] * w * w;
        return K * (C[0] * w) * (C[0] * w);
    }
    case 8: {
        // The structure of model 5 on hexagonal axes: s stands for the basal-plane part, l2 for
        // the part along c, and C[2] correlates them.
        const float s = h * h + h * k + k * k, l2 = l * l, f = K / M2;
        d[0] = f * (2.0f * C[0] * s * s + 2.0f * C[1] * C[2] * s * l2);
        d[1] = f * (2.0f * C[0] * C[2] * s * l2 + 2.0f * C[1] * l2 * l2);
        d[2] = f * 2.0f * C[0] * C[1] * s * l2;
        return f * (C[0] * C[0] * s * s + 2.0f * C[0] * C[1] * C[2] * s * l2 + C[1] * C[1] * l2 * l2);
    }
    case 9: {
        // This model is linear in its coefficients and does not use K, so each derivative is the
        // monomial itself. Dividing by t^2 makes the monomials depend on direction only.
        const float t = h * h + k * k + l * l;
        if (!(t > 0.0f)) return 0.0f;
        const float t2 = t * t;
        // The third monomial: (h^2 k^2 + k^2 l^2)/t^2, as the model's printed formula has it.
        const float m[4] = {1.0f, l * l * l * l / t2, (h * h * k * k + k * k * l * l) / t2, h * h * k * k / t2};
        float r = 0.0f;
        for (int j = 0; j < 4; ++j) {
            d[j] = m[j];
            r += C[j] * m[j];
        }
        return r;
    }
    case 10: {
        // C[0] to C[2] are the terms along the three axes and C[3], C[4], C[5] correlate the pairs
        // hk, hl and kl in that order.
        const float h2 = h * h, k2 = k * k, l2 = l * l, f = K / M2;
        d[0] = f * (2.0f * C[0] * h2 * h2 + 2.0f * C[3] * C[1] * h2 * k2 + 2.0f * C[4] * C[2] * h2 * l2);
        d[1] = f * (2.0f * C[1] * k2 * k2 + 2.0f * C[0] * C[3] * h2 * k2 + 2.0f * C[5] * C[2] * k2 * l2);
        d[2] = f * (2.0f * C[2] * l2 * l2 + 2.0f * C[0] * C[4] * h2 * l2 + 2.0f * C[1] * C[5] * k2 * l2);
        d[3] = f * 2.0f * C[0] * C[1] * h2 * k2;
        d[4] = f * 2.0f * C[0] * C[2] * h2 * l2;
        d[5] = f * 2.0f * C[1] * C[2] * k2 * l2;
        return f * (C[0] * C[0] * h2 * h2 + C[1] * C[1] * k2 * k2 + C[2] * C[2] * l2 * l2 +
                    2.0f * C[0] * C[3] * C[1] * h2 * k2 + 2.0f * C[0] * C[4] * C[2] * h2 * l2 +
                    2.0f * C[1] * C[5] * C[2] * k2 * l2);
    }
    case 11: {
        // Model 10 with a fourth term C[3] in the product hk. The correlations move up by one, to
        // C[4], C[5] and C[6], and C[7] couples the new term to the l term, which gives the
        // monomial h k l^2.
        const float h2 = h * h, k2 = k * k, l2 = l * l, hkl2 = h * k * l2, f = K / M2;
        d[0] = f * (2.0f * C[0] * h2 * h2 + 2.0f * C[4] * C[1] * h2 * k2 + 2.0f * C[5] * C[2] * h2 * l2);
        d[1] = f * (2.0f * C[1] * k2 * k2 + 2.0f * C[0] * C[4] * h2 * k2 + 2.0f * C[6] * C[2] * k2 * l2);
        d[2] = f * (2.0f * C[2] * l2 * l2 + 2.0f * C[0] * C[5] * h2 * l2 + 2.0f * C[1] * C[6] * k2 * l2 +
                    2.0f * C[7] * C[3] * hkl2);
        d[3] = f * (2.0f * C[3] * h2 * k2 + 2.0f * C[2] * C[7] * hkl2);
        d[4] = f * 2.0f * C[0] * C[1] * h2 * k2;
        d[5] = f * 2.0f * C[0] * C[2] * h2 * l2;
        d[6] = f * 2.0f * C[1] * C[2] * k2 * l2;
        d[7] = f * 2.0f * C[2] * C[3] * hkl2;
        return f * (C[0] * C[0] * h2 * h2 + C[1] * C[1] * k2 * k2 + C[2] * C[2] * l2 * l2 + C[3] * C[3] * h2 * k2 +
                    2.0f * C[0] * C[4] * C[1] * h2 * k2 + 2.0f * C[0] * C[5] * C[2] * h2 * l2 +
                    2.0f * C[1] * C[6] * C[2] * k2 * l2 + 2.0f * C[2] * C[7] * C[3] * hkl2);
    }
    default:
        return 0.0f;
    }
}

// The propagated distribution of cell parameters: sigma^2(M) from the deviations and correlation
// angles (degrees) of the cell parameters, K sigma^2 / M^2.
float cell_distribution(const Engine_State& st, int ph, int n, const Micro_Vec3& hv, float M, float K,
                        const float* C, float* d) {
    const float h = hv[0], k = hv[1], l = hv[2];
    const auto& cell = st.PP.Phase_Cell;
    const float a = cell(ph, 1, n), b = cell(ph, 2, n), c = cell(ph, 3, n);
    const float f = K / (M * M);
    const int laue = st.Ph.LAUE_CLASS(ph);
    if (laue >= 6 && laue <= 12) {
        const float s = h * h + h * k + k * k;
        // ga and gc are the derivatives of M = 4 s / (3 a^2) + l^2 / c^2 by a and c. For (1, 0, 1)
        // with a = c = 2 they are -1/3 and -0.25.
        const float ga = -8.0f * s / (3.0f * a * a * a), gc = -2.0f * l * l / (c * c * c);
        const float sa = C[0], sc = C[1], rho = C[2] * Deg_To_Rad;
        // The correlation coefficient is the sine of the refined angle, so it stays between -1 and
        // 1 whatever value the refinement reaches. An angle of 0 means uncorrelated parameters.
        const float sr = std::sin(rho), cr = std::cos(rho);
        const float var = sa * ga * sa * ga + 2.0f * sa * sc * sr * ga * gc + sc * gc * sc * gc;
        d[0] = f * (2.0f * sa * ga * ga + 2.0f * sc * sr * ga * gc);
        d[1] = f * (2.0f * sc * gc * gc + 2.0f * sa * sr * ga * gc);
        d[2] = f * 2.0f * sa * sc * cr * ga * gc * Deg_To_Rad;
        return f * var;
    }
    // The classes outside 6 to 12 use the monoclinic metric with b unique. With beta = 90 degrees
    // it becomes that of orthogonal axes, since cb is 0 and sb is 1.
    const float beta = cell(ph, 5, n) * Deg_To_Rad;
    const float sb = std::sin(beta), cb = std::cos(beta), sb2 = sb * sb;
    // g_i = dM/dp_i of M = (h^2/a^2 + l^2/c^2 - 2hl cos(beta)/(ac))/sin^2(beta) + k^2/b^2 (beta per degree).
    float g[4];
    g[0] = (-2.0f * h * h / (a * a * a) + 2.0f * h * l * cb / (a * a * c)) / sb2;
    g[1] = -2.0f * k * k / (b * b * b);
    g[2] = (-2.0f * l * l / (c * c * c) + 2.0f * h * l * cb / (a * c * c)) / sb2;
    // The first part comes from the cosine in M and the second from 1/sin^2(beta), where M -
    // k^2/b^2 stands for the whole part that beta affects. The factor at the end makes C[3] a
    // deviation in degrees.
    g[3] = (2.0f * h * l / (a * c * sb) - 2.0f * (M - k * k / (b * b)) * cb / sb) * Deg_To_Rad;
    // Pair p is governed by the correlation angle C[4 + p]. The parameter order is a, b, c, beta,
    // so p = 2 couples a with beta and p = 5 couples c with beta.
    static constexpr int pair[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    float var = 0.0f;
    float ds[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        var += C[i] * g[i] * C[i] * g[i];
        ds[i] = 2.0f * C[i] * g[i] * g[i];
    }
    for (int p = 0; p < 6; ++p) {
        const int i = pair[p][0], j = pair[p][1];
        const float rho = C[4 + p] * Deg_To_Rad, sr = std::sin(rho), cr = std::cos(rho);
        var += 2.0f * C[i] * C[j] * sr * g[i] * g[j];
        // Each pair is visited once with its factor 2, so its product has to be added to the
        // derivatives of both deviations.
        ds[i] += 2.0f * C[j] * sr * g[i] * g[j];
        ds[j] += 2.0f * C[i] * sr * g[i] * g[j];
        d[4 + p] = f * 2.0f * C[i] * C[j] * cr * g[i] * g[j] * Deg_To_Rad;
    }
    // These can be scaled only after the pair loop has added all cross terms to ds; the angle
    // derivatives d[4] to d[9] were already complete inside it.
    for (int i = 0; i < 4; ++i) d[i] = f * ds[i];
    return f * var;
}

} // namespace

Metric_Coefficients Metric_Coefficients_Of(const Engine_State& st, int phase, int pattern) {
    const auto& pp = st.PP.Prof_Par;
    return {pp(phase, Prof::Metric_A, pattern), pp(phase, Prof::Metric_B, pattern),
            pp(phase, Prof::Metric_C, pattern), pp(phase, Prof::Metric_D, pattern),
            pp(phase, Prof::Metric_E, pattern), pp(phase, Prof::Metric_F, pattern)};
}

// D, E and F multiply each cross product once, so they already contain the factor 2 of the metric
// tensor. With A = 0.04 the reflection (2, 0, 0) gives 0.16, that is d = 2.5.
float Inverse_D2(const Metric_Coefficients& g, const Micro_Vec3& h) {
    return g.A * h[0] * h[0] + g.B * h[1] * h[1] + g.C * h[2] * h[2] + g.D * h[1] * h[2] + g.E * h[0] * h[2] +
           g.F * h[0] * h[1];
}

// Vectors are numbered from 1, so kv = 0 stands for a reflection without one. Both the phase's
// count and the size of the array must admit the number.
bool Names_Propagation_Vector(const Engine_State& st, int ph, int kv) {
    return kv > 0 && kv <= st.Ph.Nvk(ph) && kv <= st.Ph.Prop_Vec.extent(2);
}

Micro_Vec3 Scattering_Vector(const Engine_State& st, int ph, int h, int k, int l, int kv) {
    Micro_Vec3 x{float(h), float(k), float(l)};
    // The vector is added to the indices: (1, 0, 0) with (0.5, 0, 0) becomes (1.5, 0, 0). A number
    // that names no vector leaves the integer indices.
    if (Names_Propagation_Vector(st, ph, kv))
        for (int c = 0; c < 3; ++c) x[std::size_t(c)] += st.Ph.Prop_Vec(ph, kv, c + 1);
    return x;
}

// Bilinear form belonging to Inverse_D2. The factor 0.5 splits the doubled cross terms between the
// two orders, so that passing the same vector twice gives 1/d^2 again.
float Reciprocal_Dot(const Metric_Coefficients& g, const Micro_Vec3& h, const Micro_Vec3& u) {
    return g.A * h[0] * u[0] + g.B * h[1] * u[1] + g.C * h[2] * u[2] +
           0.5f * (g.D * (h[1] * u[2] + h[2] * u[1]) + g.E * (h[0] * u[2] + h[2] * u[0]) +
                   g.F * (h[0] * u[1] + h[1] * u[0]));
}

// Cosine (along = 1) or sine (any other value) of the angle between the reflection and a phase's
// axis. The fourth column of the axis array is taken as its squared length and must be in the same
// metric as M. The size and shift models use it too.
float Axis_Factor(const Array<float, 2>& axis, int ph, int along, const Metric_Coefficients& g, const Micro_Vec3& h,
                  float M) {
    const Micro_Vec3 u{axis(ph, 1), axis(ph, 2), axis(ph, 3)};
    const float L = axis(ph, 4);
    if (!(M * L > 0.0f)) return 0.0f;
    const float c = Reciprocal_Dot(g, h, u) / std::sqrt(M * L);
    // Rounding can push c slightly past 1 for a parallel axis; the absolute value keeps the root
    // from becoming NaN. For c = 0.6 the two results are 0.6 and 0.8.
    return along == 1 ? std::fabs(c) : std::sqrt(std::fabs(1.0f - c * c));
}

// Scale of the strain models by pattern kind: constant for 0, quadratic in Dtt1_Eff for 1 and
// linear for 2. Other kinds give 0, on which STRAIN returns no broadening.
float Strain_Factor(const Engine_State& st, int n) {
    switch (st.Pat.Uni(n)) {
    case 0: return 0.000182037431f;
    case 1: {
        const float D = st.Pat.Dtt1_Eff(n);
        return 2.5E-9f * D * D;
    }
    case 2: return 1.0E-8f * st.Pat.Dtt1_Eff(n);
    default: return 0.0f;
    }
}

// Fourth-degree terms allowed by the Laue class, in the order of their coefficients, with the
// unused places zeroed and the count returned. STRAIN and the class models of Hkl_Shift both
// depend on this order.
int Quartic_Monomials(int laue, const Micro_Vec3& hv, std::span<float, 15> m) {
    const float h = hv[0], k = hv[1], l = hv[2];
    const float h2 = h * h, k2 = k * k, l2 = l * l;
    auto put = [&m](std::initializer_list<float> v) {
        int i = 0;
        for (float x : v) m[std::size_t(i++)] = x;
        for (int j = i; j < 15; ++j) m[std::size_t(j)] = 0.0f;
        return i;
    };
    switch (laue) {
    case 1:
        return put({h2 * h2, k2 * k2, l2 * l2, h2 * k2, h2 * l2, k2 * l2, h2 * k * l, h * k2 * l, h * k * l2,
                    h2 * h * k, h2 * h * l, h * k2 * k, h * l2 * l, k * l2 * l, k2 * k * l});
    // With b unique only even powers of k survive; class -2 has c unique, so its list keeps even
    // powers of l instead.
    case 2: return put({h2 * h2, k2 * k2, l2 * l2, h2 * k2, h2 * l2, k2 * l2, h * k2 * l, h2 * h * l, h * l2 * l});
    case -2: return put({h2 * h2, k2 * k2, l2 * l2, h2 * k2, h2 * l2, k2 * l2, h * k * l2, h2 * h * k, h * k2 * k});
    case 3: return put({h2 * h2, k2 * k2, l2 * l2, h2 * k2, h2 * l2, k2 * l2});
    case 4: case 5: return put({h2 * h2 + k2 * k2, l2 * l2, h2 * k2, (h2 + k2) * l2});
    case 6: case 7: {
        const float s = h2 + h * k + k2;
        // The fourth term exists for classes 6 and 7 only. For (1, 0, 1) the four values are 1, 1,
        // 1 and 0.667.
        return put({s * s, l2 * l2, s * l2, h2 * k * l - h * k2 * l + h2 * h * l / 1.5f});
    }
    case 8: case 9: case 10: case 11: case 12: {
        const float s = h2 + h * k + k2;
        // For (1, 1, 2) s is 3 and the values are 9, 16 and 12.
        return put({s * s, l2 * l2, s * l2});
    }
    case 13: case 14: return put({h2 * h2 + k2 * k2 + l2 * l2, h2 * k2 + h2 * l2 + k2 * l2});
    default: return put({});
    }
}

int Strain_Harmonics(int laue, const Micro_Vec3& u, std::span<float, 9> y) {
    return eval_set(harmonic_set(laue), u, y);
}

// Translates a size model into the class whose function list it uses. A number outside 15 to 22
// gives 0, for which harmonic_set is empty.
int Size_Model_Laue(int size_model) {
    switch (size_model) {
    case 15: return 2;
    case 16: return 7;
    case 17: return 13;
    case 18: return 3;
    case 19: return 11;
    case 20: return 6;
    case 21: return 4;
    case 22: return 1;
    default: return 0;
    }
}

int Size_Harmonics(int size_model, const Micro_Vec3& u, std::span<float, 9> y) {
    return eval_set(harmonic_set(Size_Model_Laue(size_model)), u, y);
}

// A phase of class 6 to 10 decides the frame by itself, since its axes are what the cell
// describes. Otherwise the set decides: phase 12 with set 9 gives 9, phase 12 with set 3 gives 0,
// the cell's own frame.
int Harmonic_Frame(int phase_laue, int set_laue) {
    if (phase_laue >= 6 && phase_laue <= 10) return phase_laue;
    return set_laue >= 6 && set_laue <= 10 ? set_laue : 0;
}

// Unit vector along the reflection in the frame the harmonics expect. The matrix is rebuilt only
// when the cell or the frame differs from the cached one.
Micro_Vec3 Reciprocal_Direction(const Engine_State& st, int phase, int pattern, const Micro_Vec3& h, int set_laue) {
    const auto& pc = st.PP.Phase_Cell;
    float cell[6];
    for (int i = 0; i < 6; ++i) cell[i] = pc(phase, i + 1, pattern);
    const int frame = Harmonic_Frame(st.Ph.LAUE_CLASS(phase), set_laue);
    Direction_Cache& dc = direction_cache;
    if (!dc.valid || dc.frame != frame || !std::equal(cell, cell + 6, dc.cell)) {
        // The values are stored before the angles are replaced below. Storing the replaced ones
        // would make a cell with unset angles miss the cache on every call.
        std::copy(cell, cell + 6, dc.cell);
        dc.frame = frame;
        // An angle that is practically zero is treated as not set and taken as 90 degrees; a true
        // zero would make the cell matrix singular.
        for (int i = 3; i < 6; ++i)
            if (cell[i] < 1.0E-5f) cell[i] = 90.0f;
        build_reciprocal_frame(cell, frame, dc.m);
        dc.valid = true;
    }
    Micro_Vec3 x{};
    for (int r = 0; r < 3; ++r) x[std::size_t(r)] = dc.m[r][0] * h[0] + dc.m[r][1] * h[1] + dc.m[r][2] * h[2];
    const float len = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    // The zero vector, from zero indices or a degenerate cell, is returned as it is.
    if (len > 0.0f)
        for (float& e : x) e /= len;
    return x;
}

// Refers to the calling thread's buffer and changes with its next harmonic strain evaluation.
const Harmonic_Values& Last_Strain_Harmonics() { return last_strain; }

float STRAIN(const Engine_State& st, int n, int nref, const Micro_Vec3& h, int ph, float M, const Metric_Coefficients& g,
             Micro_Derivatives* deriv) {
    if (deriv) deriv->fill(0.0f);
    // nref serves only this limit check. The message is issued first, then the exception leaves
    // the function with the derivatives already cleared.
    if (nref > st.Dims.MaxREFLX) {
        const std::string text = "  Too many reflections passed to STRAIN!";
        Stop_Warning_Message(st.Msg, text, 1);
        throw Fatal_Stop(text);
    }
    const int str = st.Ph.Str(ph), model = st.Ph.Strain_Model(ph);
    if (str == 0 && model == 0) return 0.0f;
    const float K = Strain_Factor(st, n);
    if (K == 0.0f || !(M > 0.0f)) return 0.0f;
    // Fifteen is the longest list, the quartic form of class 1; shorter models ignore the rest.
    float C[15];
    for (int j = 0; j < 15; ++j) C[j] = coef(st, ph, n, j + 1);
    float scratch[21] = {};
    float* d = deriv ? deriv->data() : scratch;

    // Str -1 carries the quartic form's S_HKL lines (with the quadratic size): the quartic form.
    if (str == 1 || str == -1) {
        float m[15];
        // In this branch the strain model number is read as the Laue class, so an unlisted number
        // yields no terms and zero broadening.
        const int nm = Quartic_Monomials(model, h, m);
        const float f = K / (M * M);
        float sum = 0.0f;
        for (int j = 0; j < nm; ++j) {
            sum += C[j] * m[j];
            d[j] = f * m[j];
        }
        return f * sum;
    }
    if (str == 4) {
        Harmonic_Values& hv = last_strain;
        hv.Direction = Reciprocal_Direction(st, ph, n, h, model);
        hv.Count = Strain_Harmonics(model, hv.Direction, hv.Y);
        float sum = 0.0f;
        for (int j = 0; j < hv.Count; ++j) sum += C[j] * hv.Y[std::size_t(j)];
        // The result is the square of the sum, so every derivative needs the finished sum; this is
        // why the loop is separate from the one above. With two coefficients 0.1 and 0.2 and both
        // functions at 1 the sum is 0.3 and each derivative is 0.6 K.
        for (int j = 0; j < hv.Count; ++j) d[j] = 2.0f * K * sum * hv.Y[std::size_t(j)];
        return K * sum * sum;
    }
    // Str 0 with a model number selects the older formulas. Values other than -1, 0, 1 and 4 go on
    // to the distribution of cell parameters.
    if (str == 0) return older_model(st, ph, n, model, h, M, K, g, C, d);
    return cell_distribution(st, ph, n, h, M, K, C, d);
}

// Propagates the covariance V of six coefficients through the gradient g and returns the root of p
// times the variance. Only the upper triangle of V is read, with off-diagonal terms doubled, so V
// must be symmetric.
float Size_Quadratic_Sigma(const std::array<std::array<float, 6>, 6>& V, const std::array<float, 6>& g, float p) {
    double q = 0.0;
    for (int i = 0; i < 6; ++i) {
        q += double(V[std::size_t(i)][std::size_t(i)]) * g[std::size_t(i)] * g[std::size_t(i)];
        for (int j = i + 1; j < 6; ++j)
            q += 2.0 * double(V[std::size_t(i)][std::size_t(j)]) * g[std::size_t(i)] * g[std::size_t(j)];
    }
    // Strong correlations can leave a tiny negative sum after cancellation, which is cut to 0
    // before the root. A single variance 0.04 with gradient 1 and p = 4 gives 0.4.
    return float(std::sqrt(std::max(0.0, q) * p));
}

} // namespace refine
