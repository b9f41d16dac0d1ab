// The least-squares plane: an eigenvector start from the scatter matrix, inverse iteration with
// weights from the deviations along the normal, and 200 perturbed refits for the deviations.
#include "cell/lsq_plane.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "trig_detail.hpp"

namespace TSML_Math3D {

namespace {

// Get_Plane_From_Points checks its input, converts fractional points and deviations to orthogonal
// axes, and stores them in a Work record. It calls fit once on the true coordinates, which gives
// the plane, and then on 200 shifted copies, whose spread gives the deviations. fit takes
// coordinates from w and deviations from sxc, so w must be refilled before each call. The
// generator is not reseeded between calls, so the deviations depend on how many draws came before.
// Failures are reported through Err_Math3D with the outputs left at zero.
constexpr float Tiny = 1.1754944E-38f;

// Three-value additive generator; its state lives for the whole run.
struct Sign_Generator {
    float x1 = 32007780.0f, x2 = 23717810.0f, x3 = 52636368.0f;
    float draw() {
        float t = x1 + x2 + x3;
        if (x2 < 5.0E7f) t += 1357.0f;
        // Three state values below 1E8 sum to less than 3E8, so two conditional subtractions are
        // enough to bring t back under 1E8.
        if (t >= 1.0E8f) t -= 1.0E8f;
        if (t >= 1.0E8f) t -= 1.0E8f;
        x1 = x2;
        x2 = x3;
        x3 = t;
        return t;
    }
};
Sign_Generator generator;

// xc and sxc stay fixed once loaded, while w is the copy that is shifted for each refit.
struct Work {
    int n = 0;
    std::vector<float> xc, sxc, w; // n x 3 each, row-major
    float& at(std::vector<float>& v, int i, int j) { return v[std::size_t(i) * 3 + j]; }
};

// Divides without testing the length, so a zero vector gives non-finite components; fit checks for
// that before its first use.
Vec3 normalised(const Vec3& v) {
    const float l = TSML_Cell_Detail::Euclidean_Norm(v);
    return {v[0] / l, v[1] / l, v[2] / l};
}

// One fit of W: unit normal u and constant e with u . x = e on the plane. False on failure.
bool fit(Work& k, Vec3& normal, float& e) {
    const int n = k.n;
    const float tau = Tolerance_3D;
    auto W = [&](int i, int j) { return k.w[std::size_t(i) * 3 + j]; };
    // Three points define the plane exactly, so the deviations play no part and the normal is the
    // cross product of two edges.
    if (n == 3) {
        const Vec3 p1{W(0, 0), W(0, 1), W(0, 2)};
        const Vec3 N = Cross_Product_R(Vec3{W(1, 0) - p1[0], W(1, 1) - p1[1], W(1, 2) - p1[2]},
                                       Vec3{W(2, 0) - p1[0], W(2, 1) - p1[1], W(2, 2) - p1[2]});
        const float l = TSML_Cell_Detail::Euclidean_Norm(N);
        if (!(l > 0.0f)) return false; // collinear points
        normal = {N[0] / l, N[1] / l, N[2] / l};
        e = Dot_Product(N, p1) / l;
        return true;
    }
    Vec3 c{};
    Barycentre_Of_Points(n, Tessera::row_major(k.w.data(), n, 3), c);
    float sxx = 0, sxy = 0, sxz = 0, syy = 0, syz = 0, szz = 0;
    for (int i = 0; i < n; ++i) {
        const float dx = W(i, 0) - c[0], dy = W(i, 1) - c[1], dz = W(i, 2) - c[2];
        sxx += dx * dx;
        sxy += dx * dy;
        sxz += dx * dz;
        syy += dy * dy;
        syz += dy * dz;
        szz += dz * dz;
    }
    Vec3 u;
    // A coordinate whose scatter terms all vanish is constant over the points, so its axis is the
    // normal: points that all have x = 2 give u = (1, 0, 0).
    auto small = [](float a, float b, float d) {
        return std::abs(a) <= Tiny && std::abs(b) <= Tiny && std::abs(d) <= Tiny;
    };
    if (small(sxx, sxy, sxz)) {
        u = {1, 0, 0};
    } else if (small(sxy, syy, syz)) {
        u = {0, 1, 0};
    } else if (small(sxz, syz, szz)) {
        u = {0, 0, 1};
    } else {
        // t1, t2 and t3 are the coefficients of the characteristic polynomial -L^3 + t1 L^2 - t2 L
        // + t3 of the scatter matrix. Its smallest root is the scatter along the normal.
        const float t1 = sxx + syy + szz;
        const float t2 = sxx * syy - sxy * sxy + sxx * szz - sxz * sxz + syy * szz - syz * syz;
        const float t3 = Determinant_R3(Mat3{{{sxx, sxy, sxz}, {sxy, syy, syz}, {sxz, syz, szz}}});
        float lambda = 0.0f;
        // The determinant is the product of the eigenvalues, so a value near zero means the points
        // are already planar and lambda can stay 0.
        if (!(std::abs(t3) < tau)) {
            const float disc = t2 * t2 - 4.0f * t1 * t3;
            if (!(disc >= 0.0f)) return false; // too far from any plane
            // Dropping the cubic term leaves a quadratic whose smaller root is a good start for
            // Newton's method when the points are close to a plane.
            const float lambda0 = (t2 - std::sqrt(disc)) / (2.0f * t1);
            lambda = lambda0;
            if (!(std::abs(lambda0) < tau)) {
                bool reached = false;
                for (int step = 0; step < 100 && !reached; ++step) {
                    const float p = ((-lambda + t1) * lambda - t2) * lambda + t3;
                    const float dp = (-3.0f * lambda + 2.0f * t1) * lambda - t2;
                    // The test uses the value before the update, so one more Newton step is still
                    // applied after the tolerance is met.
                    reached = std::abs(p) <= tau;
                    lambda -= p / dp;
                }
                if (!reached || !std::isfinite(lambda)) lambda = lambda0;
            }
        }
        // Up to sign this is the cross product of the first two rows of the scatter matrix minus
        // lambda on its diagonal, hence perpendicular to both rows.
        u = {sxz * (syy - lambda) - sxy * syz, syz * (sxx - lambda) - sxy * sxz, sxy * sxy - (sxx - lambda) * (syy - lambda)};
    }
    if (!(TSML_Cell_Detail::Euclidean_Norm(u) > 0.0f)) return false; // collinear points
    u = normalised(u);

    std::vector<float> wt(static_cast<std::size_t>(n));
    for (int step = 0; step < 201; ++step) {
        bool infinite = false;
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float a = u[0] * k.sxc[i * 3], b = u[1] * k.sxc[i * 3 + 1], d = u[2] * k.sxc[i * 3 + 2];
            // Variance of the point along u. With u = (0, 0, 1) and a z deviation of 0.02 it is
            // 0.0004, which gives a raw weight of 2500.
            const float var = a * a + b * b + d * d;
            if (!(var > 0.0f)) infinite = true;
            wt[i] = 1.0f / var;
            sum += wt[i];
        }
        if (infinite || !std::isfinite(sum)) {
            // A point without deviation along the normal would take all the weight: fit unweighted.
            std::fill(wt.begin(), wt.end(), 1.0f);
        } else {
            // Scaling to a mean weight of 1 keeps V on the scale of the unweighted scatter, so the
            // determinant test below does not depend on the size of the deviations.
            const float mean = sum / static_cast<float>(n);
            for (float& x : wt) x /= mean;
        }
        float sw = 0, swx = 0, swy = 0, swz = 0, swxx = 0, swyy = 0, swzz = 0, swxy = 0, swxz = 0, swyz = 0;
        for (int i = 0; i < n; ++i) {
            const float x = W(i, 0), y = W(i, 1), z = W(i, 2), q = wt[i];
            sw += q;
            swx += q * x;
            swy += q * y;
            swz += q * z;
            swxx += q * x * x;
            swyy += q * y * y;
            swzz += q * z * z;
            swxy += q * x * y;
            swxz += q * x * z;
            swyz += q * y * z;
        }
        const Mat3 V{{{swxx - swx * swx / sw, swxy - swx * swy / sw, swxz - swx * swz / sw},
                      {swxy - swx * swy / sw, swyy - swy * swy / sw, swyz - swy * swz / sw},
                      {swxz - swx * swz / sw, swyz - swy * swz / sw, swzz - swz * swz / sw}}};
        const float det = Determinant_R3(V);
        // A nearly singular V cannot be inverted reliably; the points then fit a plane closely,
        // and the current u is kept with the unweighted barycentre.
        if (std::abs(det) <= 0.1f * tau) {
            normal = u;
            e = Dot_Product(u, c);
            return true;
        }
        // Multiplying by the inverse enlarges the component with the smallest eigenvalue most:
        // with eigenvalues 0.1 and 10 it gains a factor of 100 per step.
        const Vec3 un = normalised(Matrix_Times_Vector(Inverse_Matrix3(V), u));
        const Vec3 cw{swx / sw, swy / sw, swz / sw};
        // Magnitudes are compared, so u and -u count as the same normal.
        bool converged = true;
        for (int j = 0; j < 3; ++j)
            if (!(std::abs(std::abs(un[j]) - std::abs(u[j])) < tau)) converged = false;
        u = un;
        // The last step accepts its result even without convergence, so the loop cannot run out
        // without returning.
        if (converged || step == 200) {
            normal = un;
            e = Dot_Product(un, cw);
            return true;
        }
    }
    return true; // not reached
}

} // namespace

void Get_Plane_From_Points(int n, Points_View points, Points_View sigma, std::array<float, 4>& plane,
                           std::array<float, 4>* plane_sigma, std::string_view coord_type, const Mat3* g) {
    Reset_Math3D_Error();
    plane = {0, 0, 0, 0};
    if (plane_sigma) *plane_sigma = {0, 0, 0, 0};
    if (n < 3) {
        Err_Math3D.set("The number of Points is less than 3!");
        return;
    }
    // Never read beyond the arrays.
    if (points.cols < 3 || sigma.cols < 3 || points.rows < n || sigma.rows < n) {
        Err_Math3D.set("Get_Plane_From_Points: the arrays hold fewer points than requested");
        return;
    }
    // Only the first non-blank character counts, in either case; a blank or empty type means
    // orthogonal coordinates.
    const std::size_t first = coord_type.find_first_not_of(' ');
    const char type = first == std::string_view::npos ? ' ' : coord_type[first];
    const bool fractional = type == 'F' || type == 'f';
    if (fractional && !g) {
        Err_Math3D.set("You need pass the Metric array to convert Fractional to Orthogonal coordinates!");
        return;
    }
    Work k;
    k.n = n;
    k.xc.assign(std::size_t(n) * 3, 0.0f);
    k.sxc.assign(std::size_t(n) * 3, 0.0f);
    for (int i = 0; i < n; ++i) {
        const Vec3 x{points(i, 0), points(i, 1), points(i, 2)}, s{sigma(i, 0), sigma(i, 1), sigma(i, 2)};
        Vec3 xc = x, sc = s;
        if (fractional) {
            // Deviations go through the absolute matrix, so contributions from different axes add
            // up and cannot cancel.
            Mat3 ga{};
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col) ga[r][col] = std::abs((*g)[r][col]);
            xc = Matrix_Times_Vector(*g, x);
            sc = Matrix_Times_Vector(ga, s);
        }
        for (int j = 0; j < 3; ++j) {
            k.at(k.xc, i, j) = xc[j];
            k.at(k.sxc, i, j) = sc[j];
        }
    }
    k.w = k.xc;
    float q[4] = {0, 0, 0, 0}, ref[4] = {0, 0, 0, 0};
    for (int pass = 0; pass <= 200; ++pass) {
        Vec3 normal{};
        float e = 0.0f;
        if (!fit(k, normal, e)) {
            Err_Math3D.set("Error in Get_Plane_From_Points Procedure!");
            return;
        }
        const float val[4] = {normal[0], normal[1], normal[2], e};
        if (pass == 0) std::copy(val, val + 4, ref);
        for (int j = 0; j < 4; ++j) {
            const float delta = std::abs(val[j] - ref[j]);
            // Changes up to a tenth of the tolerance are dropped as noise. Pass 0 is compared with
            // itself and adds nothing.
            if (delta > 0.1f * Tolerance_3D) q[j] += delta * delta;
        }
        // Leaving here avoids a shift that no fit would use: 201 fits need only 200 shifts.
        if (pass == 200) break;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < 3; ++j) {
                const float v = generator.draw();
                const float shift = 0.001f * k.at(k.sxc, i, j);
                // Half of the generator's range selects the sign. The shift starts from xc, not
                // from w, so shifts do not accumulate over the passes.
                k.at(k.w, i, j) = v >= 5.0E7f ? k.at(k.xc, i, j) + shift : k.at(k.xc, i, j) - shift;
            }
    }
    // fit returns e with u . x = e, so the sign changes to give the form n . x + d = 0.
    plane = {ref[0], ref[1], ref[2], -ref[3]};
    // The factor is 1000 / sqrt(200): it undoes the 0.001 shift scale and averages over the
    // refits. If all 200 differ by 2E-5, q is 8E-8 and the result is 0.02.
    if (plane_sigma)
        for (int j = 0; j < 4; ++j) (*plane_sigma)[j] = q[j] > 1.0E-8f ? 70.71068f * std::sqrt(q[j]) : 0.0f;
}

} // namespace TSML_Math3D
