// Two-fold axes search over small direct and reciprocal indices, in the enumeration order that decides
// which twelve axes are kept and which plane normal each keeps.
#include "cell/twofold_axes.hpp"

#include <cmath>
#include <cstdlib>

#include "cell/vector3.hpp"
#include "math/integer_arith.hpp"
#include "math/sorting.hpp"
#include "trig_detail.hpp"

namespace TSML_Crystal_Metrics {

namespace {

using TSML_Math3D::Cross_Product_R;

// Returns u*a + v*b + w*c in Cartesian components. The search passes the direct basis to get an
// axis and the reciprocal basis to get a plane normal.
Vec3 combine(int u, int v, int w, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 r{};
    for (int i = 0; i < 3; ++i)
        r[i] = static_cast<float>(u) * a[i] + static_cast<float>(v) * b[i] + static_cast<float>(w) * c[i];
    return r;
}

} // namespace

// Pairs each direct direction [uvw] with plane normals (hkl) and keeps the direction once a normal
// lies within tol degrees of it. The first plane accepted in loop order stays with the axis, even
// if a later one deviates less.
void Twofold_Axes_Search(const Cell_Type& cell, float tol, Twofold_Axes_Type& twofold) {
    twofold = Twofold_Axes_Type{};
    Vec3 a{}, b{}, c{};
    for (int i = 0; i < 3; ++i) {
        // The cell vectors are the columns of Cr_Orth_cel, so i runs over Cartesian components.
        a[i] = cell.Cr_Orth_cel[i][0];
        b[i] = cell.Cr_Orth_cel[i][1];
        c[i] = cell.Cr_Orth_cel[i][2];
    }
    twofold.Cart_A = a;
    twofold.Cart_B = b;
    twofold.Cart_C = c;
    twofold.Angle_Tol = tol;
    const float volume = cell.Volume;
    // The negated test rejects a NaN volume along with zero, and the second rejects infinity,
    // because the volume is a divisor below. The result then holds just the Cartesian axes and the
    // tolerance on top of its defaults.
    if (!(std::abs(volume) > 0.0f) || !std::isfinite(volume)) return;

    // Reciprocal vectors without a factor of 2 pi, so that a* . a = 1 and a* . b = 0. This makes t
    // . s equal to the integer u*h + v*k + w*l.
    Vec3 as = Cross_Product_R(b, c), bs = Cross_Product_R(c, a), cs = Cross_Product_R(a, b);
    for (int i = 0; i < 3; ++i) {
        as[i] /= volume;
        bs[i] /= volume;
        cs[i] /= volume;
    }

    struct Found {
        Vec3 t;
        Vec3i d, r;
        int n;
        float dev, len;
    };
    std::array<Found, Max_Twofold_Axes> found{};
    int count = 0;
    const Vec3i fixed_vector{17, 41, 71};

    // Negative u is not needed because [uvw] and its opposite are the same axis. Every loop also
    // tests count, so a full table ends the whole search.
    for (int u = 2; u >= 0 && count < Max_Twofold_Axes; --u)
        for (int v = 2; v >= -2 && count < Max_Twofold_Axes; --v)
            for (int w = 2; w >= -2 && count < Max_Twofold_Axes; --w) {
                const Vec3i d{u, v, w};
                if (!TSML_Maths::Is_Coprime_Vector(d, 2)) continue;
                const Vec3 t = combine(u, v, w, a, b, c);
                for (int h = 2; h >= 0 && count < Max_Twofold_Axes; --h)
                    for (int k = 2; k >= -2 && count < Max_Twofold_Axes; --k)
                        for (int l = 2; l >= -2 && count < Max_Twofold_Axes; --l) {
                            const Vec3i r{h, k, l};
                            if (!TSML_Maths::Is_Coprime_Vector(r, 2)) continue;
                            const int n = std::abs(u * h + v * k + w * l);
                            // A product of 0 means the direction lies in the plane, and it would
                            // also be a zero divisor in the angle below.
                            if (n != 1 && n != 2) continue;
                            const Vec3 s = combine(h, k, l, as, bs, cs);
                            const Vec3 ts = Cross_Product_R(t, s);
                            // |t x s| / |t . s| is the tangent of the angle between axis and
                            // normal, which stays accurate for the small angles of interest.
                            const float theta =
                                TSML_Cell_Detail::Atan_Deg(TSML_Cell_Detail::Euclidean_Norm(ts) / static_cast<float>(n));
                            // Written as a negation so that a NaN angle is rejected too.
                            if (!(theta <= tol)) continue;
                            bool collinear = false;
                            // For indices within -2 to 2, the triple product with (17, 41, 71)
                            // vanishes only if d is parallel to the stored axis. This drops
                            // further planes for the same d, and opposites such as [0 -1 0] after
                            // [0 1 0].
                            for (int m = 0; m < count; ++m)
                                if (TSML_Math3D::Triple_Product_I(fixed_vector, d, found[m].d) == 0) {
                                    collinear = true;
                                    break;
                                }
                            if (collinear) continue;
                            found[count++] = Found{t, d, r, n, theta, TSML_Cell_Detail::Euclidean_Norm(t)};
                        }
            }

    std::array<float, Max_Twofold_Axes> keys{};
    std::array<int, Max_Twofold_Axes> order{};
    for (int m = 0; m < count; ++m) keys[m] = found[m].len;
    if (count > 0) TSML_Maths::SORT(keys, count, order);
    for (int m = 0; m < count; ++m) {
        // SORT fills order with positions counted from 1, hence the subtraction. The keys are the
        // axis lengths.
        const Found& f = found[order[m] - 1];
        twofold.Cart_Axes[m] = f.t;
        twofold.Direct_Axes[m] = f.d;
        twofold.Recip_Normals[m] = f.r;
        twofold.Index_Dot[m] = f.n;
        twofold.Deviation[m] = f.dev;
        twofold.Axis_Length[m] = f.len;
    }
    twofold.Axis_Count = count;
}

} // namespace TSML_Crystal_Metrics
