/*
 * Supplies the per-reflection steps of a profile calculation: setting the shape values, choosing
 * the points inside a peak's window, and running sums and additions over runs of points.
 * Prepare_Reflection_Shape fills the peak state according to the profile number Npr and can refuse
 * a reflection. The other three public functions work on plain arrays and forward to a function
 * pointer that selects either an AVX2 or a plain build of one shared body. Both builds perform the
 * same operations lane by lane, so the choice is meant to affect speed and not results.
 */
#include "refine/cycle/reflection_shape.hpp"
#include "refine/state/slot_names.hpp"
#include "vector8.hpp"

#include <cmath>
#include <sstream>
#include "math/vector_kernels.hpp"

namespace refine {

namespace {

constexpr float Rad = 57.29578f;

// These are the second index of Prof_Par. What a slot does depends on Npr: Slot_X is a weight for
// Npr 4, a slope in tt for 5, 11 and 12, and the 1/tt coefficient for 6.
enum Slot : int { Slot_X = 15, Slot_Y = 16, Shape1 = 17, LorStr = 33, S_L = 41, D_L = 42, Etar0 = 49, Xr = 50 };

} // namespace

bool Prepare_Reflection_Shape(const Engine_State& st, int ph, int n, int k, float tt, float H,
                              Peak_Profile_State& ps, Profile_Work& w, float& m) {
    const auto& D = st.Dyn;
    auto pp = [&](int slot) { return st.PP.Prof_Par(ph, slot, n); };
    const int npr = st.PP.Npr(ph, n);
    // Half of tt, converted from degrees to radians for the tangent.
    const float th = tt / (2.0f * Rad);
    const float shape1 = pp(Shape1), px = pp(Slot_X), py = pp(Slot_Y);
    ps.Phase_Now = ph;
    ps.Fwhm = H;
    switch (npr) {
    case 4: {
        const float tn = std::tan(th);
        ps.Shape_Now = shape1;
        ps.Sat_Weight_Low = px;
        ps.Sat_Weight_High = pp(D_L) * tn + py;
        ps.Sat_Offset = pp(S_L) * tn * Rad;
        break;
    }
    case 5:
    case 11:
    case 12:
        // Npr 5, 11 and 12 share this linear form in H and tt. Npr 11 adds a separate right side,
        // and Npr 12 goes on to the asymmetry block after the switch.
        ps.Shape_Now = pp(LorStr) * H + px * tt + shape1;
        if (npr == 11) {
            ps.Shape_Right_Now = pp(Xr) * tt + pp(Etar0);
            ps.Fwhm_Right = D.HALFL(k, n);
        }
        break;
    case 6: {
        // With shape1 1, px 0.5, py 0.1 and tt 50 this gives 1 + 1 + 0.4 = 2.4. The value reaches
        // the caller through m even when it is refused.
        m = shape1 + 100.0f * px / tt + 10000.0f * py / (tt * tt);
        // Writing the test as a negated comparison also catches NaN, which a tt of zero can
        // produce; the second test catches infinity. On refusal Phase_Now and Fwhm are already
        // set, but Shape_Now and the Pearson coefficients keep their previous values.
        if (!(m >= 0.6f) || !std::isfinite(m)) return false;
        ps.Shape_Now = m;
        std::ostringstream none;
        // One set of coefficients is held per phase and pattern, so it belongs to the reflection
        // prepared last. The stream only absorbs the text written along the way.
        w.Pearson(ph, n) = Pearson_VII_Coeffs(m, none, st.Msg);
        break;
    }
    case 9:
    case 10:
    case 13:
        ps.Tof_Alpha = D.REFS(k, Refs::Tof_Alpha, n);
        ps.Tof_Beta = D.REFS(k, Refs::Tof_Beta, n);
        ps.Tof_Fwhm = H;
        ps.Tof_Eta = D.GAM(k, n);
        ps.Tof_D = D.REFS(k, Refs::Sin2_Or_D, n);
        break;
    default:
        break;
    }
    if (npr == 7 || npr == 12) {
        if (npr == 7) ps.Shape_Now = D.GAM(k, n);
        ps.Peak_S_L = D.SL_I(k, n) + pp(S_L);
        ps.Peak_D_L = D.DL_I(k, n) + pp(D_L);
        ps.Asym_Option = 0;
        // A value below the threshold, negative ones included, becomes exactly zero and is flagged
        // by option -1; otherwise the option is 0.
        if (ps.Peak_D_L < 1.0e-5f) {
            ps.Peak_D_L = 0.0f;
            ps.Asym_Option = -1;
        }
    }
    return true;
}

namespace {

// Each point is stored and then kept or written over, without a branch: the points at a window's edges
// would be mispredicted. Eight points at a time where all eight are kept (inside a window), with the
// same operations lane by lane; a block with any point left out goes point by point.
[[gnu::always_inline]] inline std::size_t window_points_body(const int* kr, const float* x, int first, int last,
                                                             int maxr, float X, float H, float right, float lim,
                                                             int* at, float* xs) {
    // n counts the kept points and never exceeds the number already visited, so at and xs need
    // room for last - first + 1 entries and no more. Entries from n onwards are leftovers of
    // rejected points. An empty range returns 0.
    std::size_t n = 0;
    int i = first;
    const v8i lane = {0, 1, 2, 3, 4, 5, 6, 7};
    for (; i + 7 <= last; i += 8) {
        // Points are numbered from 1 while the arrays start at 0, hence the i - 1.
        const v8i k = load8(reinterpret_cast<const std::int32_t*>(kr + (i - 1)));
        const v8f xi = load8(x + (i - 1));
        const v8f delta = xi - X;
        const v8f zero{};
        // Points above X are measured against right, the others against H. With X 30, H 0.1, right
        // 0.2 and lim 25, a point at 30.6 gives q = 9 and stays, while one at 29.4 gives 36 and
        // goes.
        const v8f wd = delta > zero ? zero + right : zero + H;
        const v8f q = delta * delta / (wd * wd);
        // A kr of 0 marks a point without reflections and maxr an excluded one. The width needs
        // its own test because squaring hides a negative sign and a zero width makes q infinite or
        // NaN.
        const v8i keep = (k != 0) & (k != maxr) & (wd > zero) & ~(q > lim);
        bool all = true;
        for (int l = 0; l < 8; ++l) all &= keep[l] != 0;
        if (all) {
            const v8i index = lane + i;
            __builtin_memcpy(at + n, &index, sizeof index);
            store8(xs + n, xi);
            n += 8;
            continue;
        }
        for (int j = i; j < i + 8; ++j) {
            const int kj = kr[j - 1];
            const float xj = x[j - 1];
            const float d = xj - X;
            const float w = d > 0.0f ? right : H;
            const float qj = d * d / (w * w);
            at[n] = j;
            xs[n] = xj;
            n += static_cast<std::size_t>(kj != 0 && kj != maxr && w > 0.0f && !(qj > lim));
        }
    }
    for (; i <= last; ++i) {
        const int k = kr[i - 1];
        const float xi = x[i - 1];
        const float delta = xi - X;
        const float wd = delta > 0.0f ? right : H;
        const float q = delta * delta / (wd * wd);
        at[n] = i;
        xs[n] = xi;
        n += static_cast<std::size_t>(k != 0 && k != maxr && wd > 0.0f && !(q > lim));
    }
    return n;
}
std::size_t window_points_plain(const int* kr, const float* x, int first, int last, int maxr, float X, float H,
                                float right, float lim, int* at, float* xs) {
    return window_points_body(kr, x, first, last, maxr, X, H, right, lim, at, xs);
}
// The body is force-inlined so that it is compiled under this function's target; as an ordinary
// call it would keep the baseline instruction set.
[[gnu::target("avx2")]] std::size_t window_points_avx2(const int* kr, const float* x, int first, int last, int maxr,
                                                       float X, float H, float right, float lim, int* at, float* xs) {
    return window_points_body(kr, x, first, last, maxr, X, H, right, lim, at, xs);
}
using Window_Points_Fn = std::size_t (*)(const int*, const float*, int, int, int, float, float, float, float, int*,
                                         float*);
// Chosen once, during static initialisation, so Window_Points should not be called from another
// file's static initialiser, which may run earlier.
const Window_Points_Fn window_points_at = Tessera::Vector_Kernels() ? window_points_avx2 : window_points_plain;

[[gnu::always_inline]] inline void run_sums_body(const float* omega, const float* width, const float* net,
                                                const float* yc, const std::int32_t* share, std::size_t m, float& T,
                                                float& U) {
    const v8f zero{};
    v8f t = zero, u = zero;
    std::size_t j = 0;
    for (; j + 8 <= m; j += 8) {
        const v8f wi = load8(omega + j) * load8(width + j);
        // Subtracting a value from itself gives zero only when it is finite, so infinities and NaN
        // are masked out of both sums, as the scalar tail does with isfinite.
        const v8i finite = (wi - wi) == zero;
        const v8i shared = load8(share + j) != 0;
        // Both choices are computed in every lane, so a division by a zero yc in an unshared lane
        // is simply discarded. A shared point with omega 0.5, width 2, net 30 and yc 40 adds 1 to
        // T and 0.75 to U; an unshared one adds 1 to both.
        const v8f ui = shared ? wi * load8(net + j) / load8(yc + j) : wi;
        t += finite ? wi : zero;
        u += finite ? ui : zero;
    }
    // Lanes are added in a fixed order and the tail afterwards, so rounding depends on m but not
    // on which build runs.
    float st = 0.0f, su = 0.0f;
    for (int l = 0; l < 8; ++l) {
        st += t[l];
        su += u[l];
    }
    for (; j < m; ++j) {
        const float wi = omega[j] * width[j];
        if (!std::isfinite(wi)) continue;
        st += wi;
        su += share[j] ? wi * net[j] / yc[j] : wi;
    }
    // The totals are added to what T and U already hold, so the caller sets their starting values.
    T += st;
    U += su;
}
void run_sums_plain(const float* omega, const float* width, const float* net, const float* yc,
                    const std::int32_t* share, std::size_t m, float& T, float& U) {
    run_sums_body(omega, width, net, yc, share, m, T, U);
}
[[gnu::target("avx2")]] void run_sums_avx2(const float* omega, const float* width, const float* net, const float* yc,
                                           const std::int32_t* share, std::size_t m, float& T, float& U) {
    run_sums_body(omega, width, net, yc, share, m, T, U);
}
using Run_Sums_Fn = void (*)(const float*, const float*, const float*, const float*, const std::int32_t*,
                             std::size_t, float&, float&);
const Run_Sums_Fn run_sums_at = Tessera::Vector_Kernels() ? run_sums_avx2 : run_sums_plain;

// Each point's own product and sum, as the scalar loop rounds them (no fused multiply-add).
[[gnu::always_inline]] inline void run_add_body(float* y, const float* omega, float c, std::size_t m) {
    std::size_t j = 0;
    const v8f cv = {c, c, c, c, c, c, c, c};
    for (; j + 8 <= m; j += 8) store8(y + j, load8(y + j) + cv * load8(omega + j));
    for (; j < m; ++j) y[j] += c * omega[j];
}
void run_add_plain(float* y, const float* omega, float c, std::size_t m) { run_add_body(y, omega, c, m); }
// Only avx2 is named and not fma, so this target does not itself permit fusing the product with
// the sum.
[[gnu::target("avx2")]] void run_add_avx2(float* y, const float* omega, float c, std::size_t m) {
    run_add_body(y, omega, c, m);
}
using Run_Add_Fn = void (*)(float*, const float*, float, std::size_t);
const Run_Add_Fn run_add_at = Tessera::Vector_Kernels() ? run_add_avx2 : run_add_plain;

} // namespace

void Walk_Run_Sums(const float* omega, const float* width, const float* net, const float* yc,
                   const std::int32_t* share, std::size_t m, float& T, float& U) {
    run_sums_at(omega, width, net, yc, share, m, T, U);
}

// y is updated in place and must not partly overlap omega, since eight values are read before any
// is stored.
void Walk_Run_Add(float* y, const float* omega, float c, std::size_t m) { run_add_at(y, omega, c, m); }

std::size_t Window_Points(const int* kr, const float* x, int first, int last, int maxr, float X, float H,
                          float right, float lim, int* at, float* xs) {
    return window_points_at(kr, x, first, last, maxr, X, H, right, lim, at, xs);
}

} // namespace refine
