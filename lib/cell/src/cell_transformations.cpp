// Cell setting changes, primitive cells, the transformation search and zone and plane vectors.
#include "cell/cell_transformations.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/checked.hpp"
#include "math/tolerance.hpp"
#include "trig_detail.hpp"

namespace TSML_Crystal_Metrics {

using TSML_Math3D::Matrix_Product;
using TSML_Math3D::Matrix_Times_Vector;
using TSML_Math3D::Transpose;

namespace {

// The diagonal of a metric matrix holds squared lengths and the other elements dot products. With
// g00 = 9, g11 = 16 and g01 = 0 the result is a = 3, b = 4, gamma = 90. Diagonal elements must be
// positive, as their roots are divisors.
void parameters_from_metric(const Mat3& g, Vec3& l, Vec3& ang) {
    using TSML_Cell_Detail::Acos_Deg;
    l = {std::sqrt(g[0][0]), std::sqrt(g[1][1]), std::sqrt(g[2][2])};
    ang = {Acos_Deg(g[1][2] / (l[1] * l[2])), Acos_Deg(g[0][2] / (l[0] * l[2])), Acos_Deg(g[0][1] / (l[0] * l[1]))};
}

void cell_from_metric(const Mat3& g, Cell_Type& out) {
    Vec3 l, ang;
    parameters_from_metric(g, l, ang);
    Set_Cell(l, ang, out);
}

} // namespace

void Cell_Setting_Change(const Cell_Type& cell, const Mat3& m, Cell_Type& new_cell, std::string_view convention) {
    const std::string_view head = convention.substr(0, 2);
    // Only "it" and "IT" select the form with the new axes in the columns of m; other text, "It"
    // included, takes them from the rows. A first row (1, 1, 0) then means a' = a + b.
    const bool it = head == "it" || head == "IT";
    const Mat3 g = it ? Matrix_Product(Matrix_Product(Transpose(m), cell.GD), m)
                      : Matrix_Product(Matrix_Product(m, cell.GD), Transpose(m));
    cell_from_metric(g, new_cell);
}

// Rows of transf are the primitive vectors in fractions of the centred axes, and its determinant
// is the volume ratio: 1/2 for A, B, C and I, 1/3 for R, 1/4 for F.
void Get_Primitive_Cell(std::string_view lattice, const Cell_Type& centred, Cell_Type& primitive, Mat3& transf) {
    const std::size_t first = lattice.find_first_not_of(' ');
    const char letter = first == std::string_view::npos ? ' ' : lattice[first];
    constexpr float t1 = 0.33333334f, t2 = 0.6666667f;
    switch (letter) {
    case 'A': case 'a': transf = {{{1, 0, 0}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}}}; break;
    case 'B': case 'b': transf = {{{0.5f, 0, 0.5f}, {0, 1, 0}, {-0.5f, 0, 0.5f}}}; break;
    case 'C': case 'c': transf = {{{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}}}; break;
    case 'I': case 'i': transf = {{{1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}}}; break;
    case 'R': case 'r': transf = {{{t2, t1, t1}, {-t1, t1, t1}, {-t1, -t2, t1}}}; break;
    case 'F': case 'f': transf = {{{0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}}}; break;
    default:
        primitive = centred;
        transf = TSML_Math3D::Identity3;
        return;
    }
    Vec3 v[3];
    float len[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = Matrix_Times_Vector(centred.Cr_Orth_cel, transf[i]);
        len[i] = TSML_Cell_Detail::Euclidean_Norm(v[i]);
    }
    auto angle = [&](int i, int j) {
        return TSML_Cell_Detail::Acos_Deg(TSML_Math3D::Dot_Product(v[i], v[j]) / (len[i] * len[j]));
    };
    Set_Cell({len[0], len[1], len[2]}, {angle(1, 2), angle(0, 2), angle(0, 1)}, primitive);
}

// Tries up to 5^9 = 1953125 integer matrices and stops at the first match in loop order, which
// need not be the closest. Each candidate of determinant 1 overwrites transf, so use it only when
// found is true.
void Find_Cell_Transformation(const Cell_Type& cell, const std::array<float, 6>& target, Mat3& transf, bool& found,
                              float tol) {
    found = false;
    Reset_Cell_Error();
    // Entries in loop order: T(1,1) outermost, then down each column, T(3,3) innermost.
    static constexpr int Row[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    static constexpr int Col[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    int idx[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (;;) {
        TSML_Math3D::Mat3i t{};
        for (int e = 0; e < 9; ++e) t[Row[e]][Col[e]] = idx[e] - 2;
        if (TSML_Math3D::Determinant_I3(t) == 1) {
            Mat3 m{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(t[i][j]);
            transf = m;
            Vec3 l, ang;
            parameters_from_metric(Matrix_Product(Matrix_Product(m, cell.GD), Transpose(m)), l, ang);
            for (float& x : ang)
                if (x < 1.0E-5f) x = 90.0f; // as the cell record stores them
            // Angstroms and degrees go into one sum: lengths each off by 0.01 and angles each off
            // by 0.1 give 0.33 to compare with tol.
            const float diff = std::abs(l[0] - target[0]) + std::abs(l[1] - target[1]) + std::abs(l[2] - target[2]) +
                               std::abs(ang[0] - target[3]) + std::abs(ang[1] - target[4]) +
                               std::abs(ang[2] - target[5]);
            if (diff < tol) {
                found = true;
                return;
            }
        }
        // Counts like a nine-digit number in base 5: trailing 4s return to 0 and the next digit to
        // the left goes up. e falls to -1 once all nine digits are 4.
        int e = 8;
        while (e >= 0 && idx[e] == 4) idx[e--] = 0;
        if (e < 0) return;
        ++idx[e];
    }
}

void Zone_Plane_Vectors(float limit, const Vec3i& vector, const Cell_Type& cell, Zone_Plane_Type& zone, bool& found,
                        bool reciprocal_vector) {
    zone.Spare = 0;
    zone.Axis = vector;
    zone.Vec1 = {71, 121, 113};
    zone.Vec2 = {117, 91, -111};
    found = false;
    // The zone law is solved for the component of largest magnitude, which is zero only when the
    // whole vector is. Widening before abs keeps the most negative int in range.
    int m = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(std::int64_t(vector[i])) > std::abs(std::int64_t(vector[m]))) m = i;
    const int r = m == 0 ? 1 : 0, t = m == 2 ? 1 : 2;
    std::int64_t n[3] = {vector[0], vector[1], vector[2]};
    if (n[m] < 0)
        for (auto& x : n) x = -x;
    if (n[m] == 0) return;
    if (!(limit > 0.0f) || !std::isfinite(limit)) return;
    for (float x : cell.Lengths)
        if (!(x > 0.0f)) return;

    // Each range is also capped, so that absurd input cannot make the search endless.
    constexpr std::int64_t Cap = 2000;
    const std::int64_t N = std::min<std::int64_t>(3 * n[m], Cap);
    const float lr = cell.Lengths[r], lt = cell.Lengths[t];
    std::int64_t jr, kt;
    float bound;
    // With a reciprocal-space vector the results are direct vectors and limit is their greatest
    // length; otherwise they are reciprocal vectors no longer than 1/limit. In that second case an
    // axis of 10 with limit 2 gives an index range of 10/2 + 1 = 6 before the caps.
    if (reciprocal_vector) {
        jr = std::min<std::int64_t>(N, Tessera::nint32(limit / lr + 1.0f));
        kt = std::min<std::int64_t>(N, Tessera::nint32(limit / lt + 1.0f));
        bound = limit * limit;
    } else {
        jr = std::min<std::int64_t>(N, Tessera::nint32(lr / limit + 1.0f));
        kt = std::min<std::int64_t>(N, Tessera::nint32(lt / limit + 1.0f));
        bound = 1.0f / (limit * limit);
    }
    const Mat3& g = reciprocal_vector ? cell.GD : cell.GR;
    Vec3i v1 = zone.Vec1, v2 = zone.Vec2;
    float q1 = 1.0E5f, q2 = 1.0E5f;
    int nfound = 0, npair = 0;
    for (std::int64_t j = jr; j >= -jr; --j)
        for (std::int64_t k = kt; k >= -kt; --k) {
            if (j == 0 && k == 0) continue;
            // For the vector (1, 2, 3), j = 1 and k = 1 give p = -3 and v = (1, 1, -1), whose
            // product with the vector is 0. A remainder means there is no integer solution.
            const std::int64_t p = -(j * n[r] + k * n[t]);
            if (p % n[m] != 0) continue;
            Vec3i v{};
            v[m] = static_cast<int>(p / n[m]);
            v[r] = static_cast<int>(j);
            v[t] = static_cast<int>(k);
            const Vec3 fv{float(v[0]), float(v[1]), float(v[2])};
            const float q = TSML_Math3D::Dot_Product(fv, Matrix_Times_Vector(g, fv));
            if (q > bound || q < 1.0E-20f) continue;
            // A new shortest vector pushes the old one to second place unless the two are
            // collinear, so v1 and v2 keep spanning a plane. The pair is counted only if the old
            // v1 was itself found and is not a starting value.
            if (q < q1) {
                if (!TSML_Maths::Is_Collinear(v, v1, 3)) {
                    v2 = v1;
                    q2 = q1;
                    if (nfound > 0) ++npair;
                }
                v1 = v;
                q1 = q;
                ++nfound;
            } else if (q < q2 && !TSML_Maths::Is_Collinear(v, v1, 3)) {
                v2 = v;
                q2 = q;
                ++npair;
            }
        }
    auto conventional_sign = [](Vec3i& v) {
        const int neg = (v[0] < 0) + (v[1] < 0) + (v[2] < 0);
        const int zero = (v[0] == 0) + (v[1] == 0) + (v[2] == 0);
        // (-1, -1, 0) becomes (1, 1, 0) and (0, 0, -1) becomes (0, 0, 1), while (1, -1, 0) stays.
        if (neg >= 2 || (neg == 1 && zero == 2))
            for (int& x : v) x = -x;
    };
    conventional_sign(v1);
    conventional_sign(v2);
    zone.Vec1 = v1;
    zone.Vec2 = v2;
    found = nfound >= 1 && npair >= 1;
}

} // namespace TSML_Crystal_Metrics
