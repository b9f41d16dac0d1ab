// Niggli reduction by Krivy-Gruber steps in single precision. The integer matrix of every step is
// accumulated so that a transformation is always available, even when the small-index search that
// picks the preferred matrix finds none that reproduces the reduced metric.
#include "cell/niggli.hpp"

#include <cmath>
#include <cstdlib>

#include "cell/vector3.hpp"
#include "math/sorting.hpp"
#include "trig_detail.hpp"

namespace TSML_Crystal_Metrics {

namespace {

using TSML_Cell_Detail::Acos_Deg;
using TSML_Cell_Detail::Cos_Deg;
using TSML_Math3D::Mat3i;

// Reduces a cell to its Niggli form and can return the integer matrix that leads there. The entry
// points turn parameters, scalars, a cell or three vectors into a Niggli_Matrix and hand it to
// Niggli_Cell_NiggliMat, which runs the reduction loop. Each step changes the six metric values
// and multiplies its own matrix into t, and the two must stay in step. The result is then checked
// against the starting metric, and a matrix with small entries is preferred when one fits. Errors
// travel through Err_Cell, which the callers test before they copy results out.
constexpr Mat3i Identity_I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The newest step belongs on the left: the rows of the product are then the new axes expressed in
// the starting ones.
Mat3i times(const Mat3i& s, const Mat3i& t) { return TSML_Math3D::Matrix_Product(s, t); }

// Integer arithmetic keeps the determinant exact, so callers can compare it with 1 without a
// tolerance.
int det_i(const Mat3i& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[1][0] * (m[0][1] * m[2][2] - m[0][2] * m[2][1]) +
           m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
}

// Factors f (+-1) to apply to xi, eta, zeta as a sign change diag(i, j, k): xi' = jk xi, eta' = ik eta,
// zeta' = ij zeta; free factors (value within eps of 0) are chosen to keep the system solvable.
Mat3i sign_change(int f1, int f2, int f3, bool free1, bool free2, bool free3) {
    // The products jk, ik and ij multiply to (ijk)^2 = 1, so a negative product has no solution
    // until a free factor is flipped. For signs (+, -, 0) the wanted factors are (-1, 1, 1);
    // flipping the third gives diag(1, -1, 1), which makes xi negative and leaves eta negative.
    if (f1 * f2 * f3 < 0) {
        if (free1) f1 = -f1;
        else if (free2) f2 = -f2;
        else if (free3) f3 = -f3;
    }
    // With f1 f2 f3 = 1: i = f2, j = f1, k = 1.
    return Mat3i{{{f2, 0, 0}, {0, f1, 0}, {0, 0, 1}}};
}

Vec3 lengths_of(const Mat3& g) { return {std::sqrt(g[0][0]), std::sqrt(g[1][1]), std::sqrt(g[2][2])}; }

// l must hold the lengths from the same metric, since each cosine is an off-diagonal term divided
// by two of them.
Vec3 angles_of(const Mat3& g, const Vec3& l) {
    return {Acos_Deg(g[1][2] / (l[1] * l[2])), Acos_Deg(g[0][2] / (l[0] * l[2])), Acos_Deg(g[0][1] / (l[0] * l[1]))};
}

// Row 0 of a Niggli_Matrix holds the squared lengths and row 1 the products bc, ac, ab, so n[1][0]
// belongs at g[1][2], not at g[0][1].
Mat3 metric_of(const Niggli_Matrix& n) {
    return Mat3{{{n[0][0], n[1][2], n[1][1]}, {n[1][2], n[0][1], n[1][0]}, {n[1][1], n[1][0], n[0][2]}}};
}

// Computes T G T^T, which treats the rows of t as the new axes.
Mat3 transformed_metric(const Mat3i& t, const Mat3& g) {
    Mat3 tf{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) tf[i][j] = static_cast<float>(t[i][j]);
    return TSML_Math3D::Matrix_Product(TSML_Math3D::Matrix_Product(tf, g), TSML_Math3D::Transpose(tf));
}

// The first matrix of entries -2..2 (column-major enumeration, each entry ascending) of determinant 1
// whose cell is within 0.3 of the reduced parameters and whose metric matches the reduced one.
bool search_small_matrix(const Mat3& g0, const Vec3& rl, const Vec3& ra, const Mat3& g_red, float mtol, Mat3i& out) {
    Mat3i t{};
    // The matrix entries themselves are the loop counters, giving 5^9 = 1953125 candidates. The
    // nesting order decides which of several valid matrices is returned, so changing it changes
    // results.
    for (t[0][0] = -2; t[0][0] <= 2; ++t[0][0])
        for (t[1][0] = -2; t[1][0] <= 2; ++t[1][0])
            for (t[2][0] = -2; t[2][0] <= 2; ++t[2][0])
                for (t[0][1] = -2; t[0][1] <= 2; ++t[0][1])
                    for (t[1][1] = -2; t[1][1] <= 2; ++t[1][1])
                        for (t[2][1] = -2; t[2][1] <= 2; ++t[2][1])
                            for (t[0][2] = -2; t[0][2] <= 2; ++t[0][2])
                                for (t[1][2] = -2; t[1][2] <= 2; ++t[1][2])
                                    for (t[2][2] = -2; t[2][2] <= 2; ++t[2][2]) {
                                        // This cheap integer test comes first and spares most
                                        // candidates the floating-point work; it also keeps the
                                        // handedness of the axes.
                                        if (det_i(t) != 1) continue;
                                        const Mat3 g = transformed_metric(t, g0);
                                        const Vec3 l = lengths_of(g);
                                        const Vec3 a = angles_of(g, l);
                                        float diff = 0.0f;
                                        for (int i = 0; i < 3; ++i) diff += std::abs(l[i] - rl[i]);
                                        for (int i = 0; i < 3; ++i) diff += std::abs(a[i] - ra[i]);
                                        // The sum mixes length and angle differences in degrees.
                                        // The negated comparison also rejects a NaN, which can
                                        // arise from a degenerate candidate.
                                        if (!(diff < 0.3f)) continue;
                                        bool same = true;
                                        for (int i = 0; i < 3 && same; ++i)
                                            for (int j = 0; j < 3; ++j)
                                                if (!(std::abs(g[i][j] - g_red[i][j]) <= mtol)) {
                                                    same = false;
                                                    break;
                                                }
                                        if (!same) continue;
                                        out = t;
                                        return true;
                                    }
    return false;
}

// For a = 3, b = 4 and gamma = 60 degrees this gives A = 9, B = 16 and ab = 3 * 4 * 0.5 = 6.
Niggli_Matrix matrix_from_parameters(const Cell_Parameters& p) {
    Niggli_Matrix n{};
    n[0] = {p[0] * p[0], p[1] * p[1], p[2] * p[2]};
    n[1] = {p[1] * p[2] * Cos_Deg(p[3]), p[0] * p[2] * Cos_Deg(p[4]), p[0] * p[1] * Cos_Deg(p[5])};
    return n;
}

Niggli_Matrix matrix_from_metric(const Mat3& gd) {
    Niggli_Matrix n{};
    n[0] = {gd[0][0], gd[1][1], gd[2][2]};
    n[1] = {gd[1][2], gd[0][2], gd[0][1]};
    return n;
}

// Inverse of matrix_from_parameters; it needs a positive first row for the roots and divisions.
Cell_Parameters parameters_of(const Niggli_Matrix& n) {
    const float a = std::sqrt(n[0][0]), b = std::sqrt(n[0][1]), c = std::sqrt(n[0][2]);
    return {a, b, c, Acos_Deg(n[1][0] / (b * c)), Acos_Deg(n[1][1] / (a * c)), Acos_Deg(n[1][2] / (a * b))};
}

} // namespace

// n_mat is both input and output. It is untouched when the diagonal is rejected, but holds the
// last values reached when the pass limit is hit. point, cell and trans may be null, and trans is
// filled only if cell is given as well.
void Niggli_Cell_NiggliMat(Niggli_Matrix& n_mat, Niggli_Point* point, Cell_Type* cell, Mat3* trans) {
    Reset_Cell_Error();
    float A = n_mat[0][0], B = n_mat[0][1], C = n_mat[0][2];
    // The loop works with doubled products, xi = 2 bc, eta = 2 ac and zeta = 2 ab; they are halved
    // again when n_mat is written back.
    float xi = 2.0f * n_mat[1][0], eta = 2.0f * n_mat[1][1], zeta = 2.0f * n_mat[1][2];
    if (!(A > 0.0f) || !(B > 0.0f) || !(C > 0.0f)) {
        Err_Cell.set(" Niggli_Cell_NiggliMat: non-positive metric diagonal");
        return;
    }
    const Mat3 g0 = metric_of(n_mat);
    // ABC is a length to the sixth power, so its sixth root is a mean edge: with A = B = C = 16 it
    // is 4 and eps is 0.0004. The value stays fixed for the whole loop.
    const float eps = 1.0E-4f * std::pow(A * B * C, 1.0f / 6.0f);
    auto approx = [eps](float x, float y) { return !(x - eps > y) && !(y - eps > x); };
    // Unlike sgn, this has no zero case: a value within eps of zero counts as positive.
    auto sigma = [eps](float x) { return x < -eps ? -1.0f : 1.0f; };
    auto sgn = [eps](float x) { return std::abs(x) < eps ? 0 : (x < -eps ? -1 : 1); };

    Mat3i t = Identity_I;
    bool reduced = false;
    int pass = 0;
    while (true) {
        // Every step that restarts the loop uses up a pass, so steps that keep undoing each other
        // through rounding still end here.
        if (++pass > 100) break;
        // A1
        if (A - eps > B || (approx(A, B) && std::abs(xi) - eps > std::abs(eta))) {
            TSML_Maths::Swap_Values(A, B);
            TSML_Maths::Swap_Values(xi, eta);
            t = times(Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, t);
        }
        // A2
        if (B - eps > C || (approx(B, C) && std::abs(zeta) < std::abs(eta) - eps)) {
            TSML_Maths::Swap_Values(B, C);
            TSML_Maths::Swap_Values(eta, zeta);
            t = times(Mat3i{{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}, t);
            // The swapped-in B may now be shorter than A, so the ordering has to start again.
            continue;
        }
        // A3 / A4
        {
            const int s1 = sgn(xi), s2 = sgn(eta), s3 = sgn(zeta);
            // A positive product lets all three terms become positive. Otherwise they are all made
            // negative or zero, using a zero term as the free factor where needed.
            if (s1 * s2 * s3 > 0) {
                t = times(sign_change(s1, s2, s3, false, false, false), t);
                xi = std::abs(xi);
                eta = std::abs(eta);
                zeta = std::abs(zeta);
            } else {
                t = times(sign_change(s1 == 0 ? 1 : -s1, s2 == 0 ? 1 : -s2, s3 == 0 ? 1 : -s3, s1 == 0, s2 == 0,
                                      s3 == 0),
                          t);
                xi = -std::abs(xi);
                eta = -std::abs(eta);
                zeta = -std::abs(zeta);
            }
        }
        // A5
        if (B < std::abs(xi) - eps || (approx(xi, B) && zeta - eps > 2.0f * eta) || (approx(xi, -B) && zeta < -eps)) {
            const float s = sigma(xi);
            // Replaces c by c - s b. C goes first because it needs the old xi: B = 16, C = 25 and
            // xi = 20 give C = 21 and then xi = 20 - 32 = -12.
            C = B + C - s * xi;
            eta = eta - s * zeta;
            xi = xi - 2.0f * s * B;
            const int si = static_cast<int>(s);
            t = times(Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, -si, 1}}}, t);
            continue;
        }
        // A6
        if (A < std::abs(eta) - eps || (approx(eta, A) && zeta - eps > 2.0f * xi) ||
            (approx(eta, -A) && zeta < -eps)) {
            const float s = sigma(eta);
            // The same shift along a: c becomes c - s a, so xi loses s zeta and eta loses 2 s A.
            C = A + C - s * eta;
            xi = xi - s * zeta;
            eta = eta - 2.0f * s * A;
            const int si = static_cast<int>(s);
            t = times(Mat3i{{{1, 0, 0}, {0, 1, 0}, {-si, 0, 1}}}, t);
            continue;
        }
        // A7
        if (A < std::abs(zeta) - eps || (approx(zeta, A) && eta - eps > 2.0f * xi) ||
            (approx(zeta, -A) && eta < -eps)) {
            const float s = sigma(zeta);
            // Here b becomes b - s a. B must be computed before zeta changes.
            B = A + B - s * zeta;
            xi = xi - s * eta;
            zeta = zeta - 2.0f * s * A;
            const int si = static_cast<int>(s);
            t = times(Mat3i{{{1, 0, 0}, {-si, 1, 0}, {0, 0, 1}}}, t);
            continue;
        }
        // A8
        const float S = xi + eta + zeta + A + B;
        if (S < -eps || (std::abs(S) < eps && 2.0f * (A + eta) + zeta > eps)) {
            // Replaces c by a + b + c, with C computed from the old products. A = B = C = 10 and
            // xi = eta = zeta = -8 give S = -4, C = 6 and xi = eta = 4.
            C = A + B + C + xi + eta + zeta;
            xi = 2.0f * B + xi + zeta;
            eta = 2.0f * A + eta + zeta;
            t = times(Mat3i{{{1, 0, 0}, {0, 1, 0}, {1, 1, 1}}}, t);
            continue;
        }
        reduced = true;
        break;
    }

    n_mat[0] = {A, B, C};
    n_mat[1] = {xi / 2.0f, eta / 2.0f, zeta / 2.0f};
    if (!reduced) {
        Err_Cell.set(" The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
        return;
    }
    // Dividing by C removes the scale, so cells that differ only in size give the same point.
    if (point) *point = {A / C, B / C, xi / C, eta / C, zeta / C};
    if (!cell) return;

    const Cell_Parameters p = parameters_of(n_mat);
    Set_Cell({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, *cell, "C");
    if (!trans || Err_Cell.Err_Flag) return;

    // The swaps can leave a determinant of -1. Negating all nine entries turns it into 1 and
    // leaves T G T^T unchanged.
    if (det_i(t) < 0)
        for (auto& row : t)
            for (int& e : row) e = -e;
    const Mat3 g_red = metric_of(n_mat);
    // The tolerance follows the largest squared length: 25 gives 0.0025, and the fallback check
    // below allows ten times as much.
    const float mtol = 1.0E-4f * std::max(A, std::max(B, C));
    Mat3i chosen = t;
    Mat3i found{};
    if (search_small_matrix(g0, {p[0], p[1], p[2]}, {p[3], p[4], p[5]}, g_red, mtol, found)) {
        chosen = found;
    } else {
        // The accumulated steps reproduce the metric up to rounding; anything else is reported.
        const Mat3 g = transformed_metric(t, g0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (!(std::abs(g[i][j] - g_red[i][j]) <= 10.0f * mtol)) {
                    // At this point n_mat, point and cell already hold the reduced result; only
                    // trans is left unset.
                    Err_Cell.set(" Niggli_Cell_NiggliMat: no transformation reproduces the reduced cell");
                    return;
                }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) (*trans)[i][j] = static_cast<float>(chosen[i][j]);
}

// Works on a local matrix and cell, so params and cell keep their values on failure. Passing
// &reduced in every case makes trans available even when the caller gives no cell.
void Niggli_From_Parameters(Cell_Parameters& params, Niggli_Point* point, Cell_Type* cell, Mat3* trans) {
    Niggli_Matrix n = matrix_from_parameters(params);
    Cell_Type reduced;
    Niggli_Cell_NiggliMat(n, point, &reduced, trans);
    if (Err_Cell.Err_Flag) return;
    if (cell) *cell = reduced;
    params = parameters_of(n);
}

// This overload returns the reduced matrix in place of the point, and writes it only after
// success.
void Niggli_From_Parameters(Cell_Parameters& params, Niggli_Matrix& n_mat, Cell_Type* cell, Mat3* trans) {
    Niggli_Matrix n = matrix_from_parameters(params);
    Cell_Type reduced;
    Niggli_Cell_NiggliMat(n, nullptr, &reduced, trans);
    if (Err_Cell.Err_Flag) return;
    n_mat = n;
    if (cell) *cell = reduced;
    params = parameters_of(n);
}

void Niggli_From_Scalars(float& a, float& b, float& c, float& alpha, float& beta, float& gamma, Niggli_Point* point,
                         Cell_Type* cell, Mat3* trans) {
    Reset_Cell_Error();
    // Each angle must stay at least one degree below the sum of the other two: 60, 60, 119 passes
    // and 60, 60, 119.5 is refused.
    if (gamma + 1.0f > alpha + beta || beta + 1.0f > alpha + gamma || alpha + 1.0f > beta + gamma) {
        Err_Cell.set(" The provided angles cannot set a unit cell!");
        return;
    }
    Cell_Type work;
    Set_Cell({a, b, c}, {alpha, beta, gamma}, work, "C");
    if (Err_Cell.Err_Flag) return;
    Niggli_Matrix n = matrix_from_metric(work.GD);
    Niggli_Cell_NiggliMat(n, point, &work, trans);
    if (Err_Cell.Err_Flag) return;
    // The result goes to one place only: with a cell given, the six scalars keep their input
    // values.
    if (cell) {
        *cell = work;
        return;
    }
    a = work.Lengths[0];
    b = work.Lengths[1];
    c = work.Lengths[2];
    alpha = work.Angles[0];
    beta = work.Angles[1];
    gamma = work.Angles[2];
}

void Niggli_From_Cell(Cell_Type& cell, Niggli_Point* point, Cell_Type* cell2, Mat3* trans) {
    Reset_Cell_Error();
    // The reduction runs on a copy, so an error leaves the caller's cell as it was. Without cell2
    // the reduced cell replaces the input.
    Cell_Type work = cell;
    Niggli_Matrix n = matrix_from_metric(work.GD);
    Niggli_Cell_NiggliMat(n, point, &work, trans);
    if (Err_Cell.Err_Flag) return;
    if (cell2) *cell2 = work;
    else cell = work;
}

void Niggli_From_Vectors(const Vec3& a, const Vec3& b, const Vec3& c, Niggli_Point* point, Cell_Type* cell,
                         Mat3* trans) {
    using TSML_Math3D::Dot_Product;
    // The triple product is the signed cell volume; its magnitude is tested, so left-handed
    // vectors are accepted too.
    if (std::abs(TSML_Math3D::Triple_Product_R(a, b, c)) < 1.0E-4f) {
        Err_Cell.set(" The three input vectors are nor linearly independent!");
        return;
    }
    Niggli_Matrix n{};
    n[0] = {Dot_Product(a, a), Dot_Product(b, b), Dot_Product(c, c)};
    n[1] = {Dot_Product(b, c), Dot_Product(a, c), Dot_Product(a, b)};
    Cell_Type work;
    Niggli_Cell_NiggliMat(n, point, &work, trans);
    if (Err_Cell.Err_Flag || !cell) return;
    *cell = work;
}

// Applies t without any reduction; the rows of t are the new axes in terms of the old ones.
void Transformed_Cell(const Cell_Type& cell, const Mat3& t, Cell_Type& out) {
    const Mat3 g = TSML_Math3D::Matrix_Product(TSML_Math3D::Matrix_Product(t, cell.GD), TSML_Math3D::Transpose(t));
    const Vec3 l = lengths_of(g);
    Set_Cell(l, angles_of(g, l), out, "C");
}

} // namespace TSML_Crystal_Metrics
