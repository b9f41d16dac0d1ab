// Barycentre, centroid and polyhedron volume of the 3D-maths module, in single precision.
#include "cell/point_sets.hpp"

#include <algorithm>
#include <cmath>

#include "trig_detail.hpp"

namespace TSML_Math3D {

namespace {
// Computes the mean of a point set, the point equidistant from a set of points, and the volume of
// a convex polyhedron. Barycentre_Of_Points reads one point per row, while the centroid and volume
// functions read one point per column, so their views cannot be exchanged. Each public function
// resets Err_Math3D, cuts n down to what the view holds, and reports an error when too few points
// remain. The centroid comes from a 3 x 3 linear system solved by cramer.
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float norm(const Vec3& v) { return TSML_Cell_Detail::Euclidean_Norm(v); }
Vec3 column(Points_View p, int i) { return {p(0, i), p(1, i), p(2, i)}; }
// A view with fewer than three rows counts as empty, so the callers' minimum checks also cover a
// wrong shape.
int columns_held(Points_View p) { return p.rows >= 3 ? std::max(p.cols, 0) : 0; }

// Cramer's rule for R c = r; false when |det R| <= 1.0E-4.
bool cramer(const Mat3& R, const Vec3& r, Vec3& c) {
    const float det = Determinant_R3(R);
    // Written as a negated comparison so that a NaN determinant is refused as well. The limit is
    // absolute and therefore depends on the scale of the coordinates.
    if (!(std::abs(det) > 1.0E-4f)) return false;
    for (int k = 0; k < 3; ++k) {
        Mat3 m = R;
        // Cramer's rule puts the right-hand side in column k of a fresh copy of R.
        for (int i = 0; i < 3; ++i) m[i][k] = r[i];
        c[k] = Determinant_R3(m) / det;
    }
    return true;
}
} // namespace

void Barycentre_Of_Points(int n, Points_View points, Vec3& bary, std::optional<Points_View> sigma, Vec3* sigma_bary) {
    Reset_Math3D_Error();
    if (sigma_bary) *sigma_bary = {0.0f, 0.0f, 0.0f};
    bary = {0.0f, 0.0f, 0.0f};
    // n is limited silently to the rows present, here and for sigma, so the mean may cover fewer
    // points than requested.
    n = std::min(n, points.cols >= 3 ? points.rows : 0);
    if (sigma) n = std::min(n, sigma->cols >= 3 ? sigma->rows : 0);
    if (n < 1) {
        Err_Math3D.set("Number of Points for Baricenter calculations was zero or negative!");
        return;
    }
    const float fn = static_cast<float>(n);
    for (int k = 0; k < 3; ++k) {
        float s = 0.0f;
        for (int i = 0; i < n; ++i) s += points(i, k);
        bary[k] = s / fn;
    }
    if (sigma && sigma_bary) {
        for (int k = 0; k < 3; ++k) {
            float s = 0.0f;
            // The deviations are averaged linearly, not in quadrature: 0.01 and 0.03 give 0.02.
            for (int i = 0; i < n; ++i) s += std::abs((*sigma)(i, k));
            (*sigma_bary)[k] = s / fn;
        }
    }
}

// For three points the result is the centre of their circle, and for more it is the centre of a
// least-squares sphere. Both outputs remain zero on failure.
void Centroid_Of_Points(int n, Points_View points, Vec3& centroid, Vec3& bary) {
    Reset_Math3D_Error();
    centroid = {0.0f, 0.0f, 0.0f};
    bary = {0.0f, 0.0f, 0.0f};
    n = std::min(n, columns_held(points));
    if (n < 3) {
        Err_Math3D.set("Centroid calculation needs 3 vertives as minimum");
        return;
    }
    if (n == 3) {
        const Vec3 p1 = column(points, 0), p2 = column(points, 1), p3 = column(points, 2);
        const Vec3 a = sub(p2, p1), b = sub(p3, p1);
        const Vec3 N = Cross_Product_R(a, b);
        const float ln = norm(N);
        if (!(ln > 1.0E-4f)) {
            Err_Math3D.set("Imposible to define a Plane with the three given points ");
            return;
        }
        const Vec3 nh{N[0] / ln, N[1] / ln, N[2] / ln};
        const float d = -Dot_Product(nh, p2);
        const float la = norm(a), lb = norm(b);
        if (!(la > 1.0E-4f) || !(lb > 1.0E-4f)) {
            Err_Math3D.set("Check your points! Seems that two of them are equal");
            return;
        }
        const Vec3 ah{a[0] / la, a[1] / la, a[2] / la}, bh{b[0] / lb, b[1] / lb, b[2] / lb};
        const Vec3 m12{p1[0] + a[0] / 2.0f, p1[1] + a[1] / 2.0f, p1[2] + a[2] / 2.0f};
        const Vec3 m13{p1[0] + b[0] / 2.0f, p1[1] + b[1] / 2.0f, p1[2] + b[2] / 2.0f};
        // The rows describe the plane of the points and the perpendicular bisector planes of two
        // edges; their intersection is equidistant from all three points. For (0,0,0), (2,0,0) and
        // (0,2,0) the right-hand side is (0, 1, 1) and the centre is (1, 1, 0).
        const Mat3 R{nh, ah, bh};
        const Vec3 r{-d, Dot_Product(ah, m12), Dot_Product(bh, m13)};
        Vec3 c{};
        if (!cramer(R, r, c)) {
            Err_Math3D.set("Determinant is singular to calculate Centroid point");
            return;
        }
        centroid = c;
        for (int k = 0; k < 3; ++k) bary[k] = (p1[k] + p2[k] + p3[k]) / 3.0f;
        return;
    }
    float sx = 0, sy = 0, sz = 0, sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0;
    float sxxx = 0, syyy = 0, szzz = 0, sxyy = 0, sxzz = 0, sxxy = 0, syzz = 0, sxxz = 0, syyz = 0;
    for (int i = 0; i < n; ++i) {
        const float x = points(0, i), y = points(1, i), z = points(2, i);
        sx += x;
        sy += y;
        sz += z;
        sxx += x * x;
        syy += y * y;
        szz += z * z;
        sxy += x * y;
        sxz += x * z;
        syz += y * z;
        sxxx += x * x * x;
        syyy += y * y * y;
        szzz += z * z * z;
        sxyy += x * y * y;
        sxzz += x * z * z;
        sxxy += x * x * y;
        syzz += y * z * z;
        sxxz += x * x * z;
        syyz += y * y * z;
    }
    const float fn = static_cast<float>(n);
    // Subtracting the products of the sums refers the second moments to the mean, which eliminates
    // the radius from the sphere equations.
    const float cxx = sxx - sx * sx / fn, cyy = syy - sy * sy / fn, czz = szz - sz * sz / fn;
    const float cxy = sxy - sx * sy / fn, cxz = sxz - sx * sz / fn, cyz = syz - sy * sz / fn;
    const float q = sxx + syy + szz;
    const Vec3 r{(sxxx + sxyy + sxzz - sx * q / fn) / 2.0f, (syyy + sxxy + syzz - sy * q / fn) / 2.0f,
                 (szzz + sxxz + syyz - sz * q / fn) / 2.0f};
    const Mat3 C{{{cxx, cxy, cxz}, {cxy, cyy, cyz}, {cxz, cyz, czz}}};
    Vec3 c{};
    // Coplanar points make this matrix singular, since the centre could then lie anywhere along
    // the normal; they end in this error.
    if (!cramer(C, r, c)) {
        Err_Math3D.set("Determinant is singular to calculate Centroid point");
        return;
    }
    centroid = c;
    bary = {sx / fn, sy / fn, sz / fn};
}

float Volume_Of_Polyhedron(int n, Points_View vertices, const Vec3& centre) {
    Reset_Math3D_Error();
    n = std::min(n, columns_held(vertices));
    if (n <= 3) {
        Err_Math3D.set("The number of vertices for polyhedron volume is less than 4");
        return 0.0f;
    }
    std::vector<Vec3> v(static_cast<std::size_t>(n));
    // Moving the origin to centre makes the distance of a face plane a plain dot product below.
    for (int l = 0; l < n; ++l) v[l] = sub(column(vertices, l), centre);
    float volume = 0.0f;
    // Tries each set of three vertices once as a possible face and adds the pyramid from the
    // centre to it.
    for (int i = 0; i < n - 2; ++i)
        for (int j = i + 1; j < n - 1; ++j)
            for (int k = j + 1; k < n; ++k) {
                const Vec3 N = Cross_Product_R(sub(v[j], v[i]), sub(v[k], v[i]));
                const float ln = norm(N);
                if (!(ln > 0.0f)) continue; // collinear triple: no area, no plane
                const float area = ln / 2.0f;
                // Signed distance of the plane from the centre; its sign depends on the vertex
                // order, so later tests multiply by h to cancel it.
                const float h = Dot_Product(v[i], N) / ln;
                // A plane through the centre gives a pyramid without height, and h would have no
                // usable sign.
                if (std::abs(h) < 1.0E-5f) continue;
                float divisor = 3.0f;
                bool face = true;
                for (int l = 0; l < n; ++l) {
                    if (l == i || l == j || l == k) continue;
                    // Positive when vertex l lies on the same side of the plane as the centre. A
                    // clearly negative value means the triple cuts through the body and is not a
                    // face.
                    const float s = (Dot_Product(sub(v[i], v[l]), N) / ln) * h;
                    if (s < -0.001f) {
                        face = false;
                        break;
                    }
                    // A fourth vertex in the plane means a four-cornered face, which its four
                    // triples cover twice, so each counts half. For a cube of edge 2 each triple
                    // adds 2 * 1 / 6, each face 4/3, and the six faces 8.
                    if (std::abs(s) < 0.001f) divisor = 6.0f;
                }
                if (face) volume += area * std::abs(h) / divisor;
            }
    return volume;
}

} // namespace TSML_Math3D
