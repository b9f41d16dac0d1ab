// Object form factors. The closed forms are evaluated in their regular shapes (sinc, the sphere and
// disc functions with their series near 0), so a zero radius, Q = 0 or a direction along an axis
// take the limits and never divide by zero; every derivative is that of the value as computed.
#include "refine/sfac/object_form_factor.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "reflections/cubic_harmonics.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/spherical_harmonics.hpp"
#include "refine/host/run_files.hpp"
#include "refine/sfac/form_factor.hpp"

namespace refine {

namespace {

constexpr double Four_Pi = 12.566370614359172;
constexpr double Sqrt_Four_Pi = 3.544907701811032;
constexpr double Pi = 3.141592653589793;
constexpr double Four_Pi_Third = 4.1887903;
// At x = 0.5 the numerator of Sphere2_Form is about x^5/60 = 0.0005, left over from terms near 1.
// A much lower switch would lose digits to cancellation, and a higher one would leave the six-term
// series short.
constexpr double Series_Below = 0.5; // the series below this argument, the closed forms above

// The ph < 1 test comes first, so Fixed_Phase is not looked up with a phase number below 1.
bool wanted(const Engine_State& st, int ph) {
    return st.Ctl.MAXS != 0 && std::abs(st.Ctl.ICRYG) < 2 && (ph < 1 || st.Ph.Fixed_Phase(ph) == 0);
}

// A null pointer means that part was not asked for. The form-factor functions clear both sets
// before their first early return, so a kind without derivatives reads as zeros and not as the
// values of the previous atom.
void clear(Object_Derivs* d) {
    if (d) d->fill(0.0f);
}

// f (with f' and the Mott-Bethe form for electrons) and f'' of species m of pattern p.
struct Species_Values {
    // These defaults are the answer for a species or pattern out of range: the object then
    // scatters with its shape alone.
    double f = 1.0, fpp = 0.0;
};
// m is a one-based species number. Callers pass -n, so n = -3 reads record 3, while n = 0 or a
// positive n falls through to the defaults. The phase matters only through its Jtyp value.
Species_Values species(Engine_State& st, int p, int ph, int m, float s2) {
    const auto& P = st.Pat;
    if (m < 1 || m > P.Scat_Coef.extent(2) || p < 1 || p > P.Scat_Coef.extent(3)) return {};
    // The operators of one reflection ask for the same species at the same s2: the last one is kept.
    auto& c = st.Sfac_Work.Obj_Species;
    const int jtyp = st.PP.Jtyp(ph, p);
    const int nrec = std::min(11, P.Scat_Coef.extent(1));
    const auto rec = std::span<const float>(&P.Scat_Coef(1, m, p), std::size_t(nrec));
    // The key holds the coefficients and both corrections as well as the indices, so a change of
    // their values forces a new evaluation even when the species is the same. s2 is compared
    // exactly; a near miss costs one more evaluation and nothing else.
    const bool same = c.valid && c.p == p && c.m == m && c.jtyp == jtyp && c.s2 == s2 &&
                      c.fp == P.Scat_Val1(m, p) && c.fpp == P.Scat_Val2(m, p) &&
                      std::equal(rec.begin(), rec.end(), c.rec.begin());
    if (!same) {
        c.valid = true;
        c.p = p, c.m = m, c.jtyp = jtyp, c.s2 = s2, c.fp = P.Scat_Val1(m, p), c.fpp = P.Scat_Val2(m, p);
        c.rec.fill(0.0f);
        std::copy(rec.begin(), rec.end(), c.rec.begin());
        c.f = Analytic_Form_Factor(rec, c.fp, s2, jtyp);
    }
    return {c.f, c.fpp};
}

// c is the one-based parameter number used throughout the object code. A zero code counts as not
// refined where the branches below test it.
int code(const Engine_State& st, int ia, int c) { return st.At.Atom_Code(ia, c); }
float par(const Engine_State& st, int ia, int c) { return st.At.Atom_Par(ia, c); }

// Taylor coefficients in x^2 of the forms below Series_Below (truncated below 1e-13 there).
using Series = std::array<double, 6>;
constexpr Series Sinc_Series{1.0, -0.16666666666666666, 0.008333333333333333, -0.0001984126984126984,
                             2.7557319223985893e-06, -2.505210838544172e-08};
constexpr Series Sphere_Series{1.0, -0.1, 0.0035714285714285713, -6.613756613756614e-05, 7.515632515632515e-07,
                               -5.7812557812557815e-09};
constexpr Series Sphere2_Series{1.0, -0.047619047619047616, 0.000992063492063492, -1.2025012025012024e-05,
                                9.635426302092969e-08, -5.505957886910268e-10};
constexpr Series Disc_Series{1.0, -0.125, 0.005208333333333333, -0.00010850694444444444, 1.3563368055555556e-06,
                             -1.1302806712962962e-08};
// j'(x)/x of the disc function.
constexpr Series Disc_Slope_Series{-0.25, 0.020833333333333332, -0.0006510416666666666, 1.0850694444444445e-05,
                                   -1.1302806712962963e-07, 8.073433366402117e-10};

double poly(const Series& c, double y) {
    double v = 0.0;
    // Horner's rule from the highest power down. The decrement sits in the condition so that the
    // unsigned index reaches 0 without wrapping inside the body.
    for (std::size_t k = c.size(); k-- > 0;) v = v * y + c[k];
    return v;
}

Shape_Value series(const Series& c, double x) {
    const double y = x * x;
    double d = 0.0;
    // The value is the sum of c_k x^(2k), so its slope is x times the sum of 2k c_k x^(2k-2).
    // Taking the x out last makes the slope exactly 0 at x = 0; for the sinc it starts as -x/3.
    for (std::size_t k = c.size() - 1; k >= 1; --k) d = d * y + 2.0 * double(k) * c[k];
    return {poly(c, y), x * d};
}

// j'(x)/x of the disc function j = 2 J1(x)/x: 2 (J0 - j)/x^2, -1/4 at 0.
double disc_slope_over_x(double x) {
    // The cylinder needs this ratio, not the plain slope: at x = 0 the slope itself is 0 and
    // dividing it by x afterwards would give 0/0.
    if (std::abs(x) < Series_Below) return poly(Disc_Slope_Series, x * x);
    return 2.0 * (std::cyl_bessel_j(0.0, x) - 2.0 * std::cyl_bessel_j(1.0, x) / x) / (x * x);
}

bool is_shaped(std::string_view c) { return c == "CYLI" || c == "PARA" || c == "ELLI"; }

// Called while object_row builds a row, so an object is listed once per cycle. The three item
// lists put 27 before 26, so the printed angle columns do not follow the parameter numbers.
void list_object(Engine_State& st, int ia, std::string_view c) {
    using Tessera::fmt_F;
    Tessera::write_record(Run_Unit::Listing, "Form factor option");
    Tessera::write_record(Run_Unit::Listing, std::string(52, '='));
    if (!is_shaped(c)) return;
    static constexpr int elli[] = {19, 20, 21, 22, 27, 26, 28, 29, 30, 31};
    static constexpr int cyli[] = {19, 20, 21, 27, 26, 28, 29, 30};
    static constexpr int para[] = {19, 20, 21, 22, 23, 24, 27, 26, 28, 29, 30};
    std::span<const int> items = c == "ELLI" ? std::span<const int>(elli) : c == "CYLI" ? std::span<const int>(cyli)
                                                                                       : std::span<const int>(para);
    std::string line = " " + std::string(st.At.Atom_Label(ia).view());
    for (int k = 1; k <= 3; ++k) line += fmt_F(par(st, ia, k), 10, 5);
    for (int k : items) line += fmt_F(par(st, ia, k), 10, 4);
    Tessera::write_record(Run_Unit::Listing, line);
}

Engine_State::Sfac_Work_Type::Object_Row& object_row(Engine_State& st, int ia, std::string_view c) {
    auto& w = st.Sfac_Work;
    // The first call of a new cycle marks the rows as stale. Within a cycle the rotation and the
    // values stay as first read, so a parameter changed in mid-cycle is not seen here until
    // Cycle_Now moves on.
    if (w.Obj_Cycle != st.Ctl.Cycle_Now) {
        for (auto& r : w.Obj_Cache) r.built = false;
        w.Obj_Cycle = st.Ctl.Cycle_Now;
    }
    // One row per atom row of the store, so any atom may be an object.
    const std::size_t need = std::size_t(std::max(st.At.Atom_Par.extent(1), ia));
    // Growing the vector may move its rows, so a reference returned earlier is good only until the
    // next growth.
    if (w.Obj_Cache.size() < need) w.Obj_Cache.resize(need);
    auto& row = w.Obj_Cache[std::size_t(ia - 1)];
    if (row.built) return row;
    list_object(st, ia, c);
    row.rot = Object_Rotation(par(st, ia, 26), par(st, ia, 27), par(st, ia, 28));
    // Parameters 19 to 31 land in slots 0 to 12. Shape_Form_Factor and the rotation derivatives
    // subtract the same 19, so the offset must change in all of them together.
    for (int k = 19; k <= 31; ++k) row.par[std::size_t(k - 19)] = par(st, ia, k);
    row.built = true;
    return row;
}

std::array<double, 3> times(const Mat3d& M, const std::array<double, 3>& v) {
    std::array<double, 3> r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = M[i][0] * v[0] + M[i][1] * v[1] + M[i][2] * v[2];
    return r;
}

std::array<double, 3> unit_direction(const Engine_State& st, int ph, const std::array<float, 3>& hr) {
    const auto u = TSML_Hkl_Tools::Refl_Cartesian_Unit(hr, st.Ph.Phase_Metrics(ph));
    return {u[0], u[1], u[2]};
}

} // namespace

Shape_Value Sinc_Form(double x) {
    if (std::abs(x) < Series_Below) return series(Sinc_Series, x);
    const double s = std::sin(x) / x;
    return {s, (std::cos(x) - s) / x};
}

Shape_Value Sphere_Form(double x) {
    if (std::abs(x) < Series_Below) return series(Sphere_Series, x);
    const double s = std::sin(x), c = std::cos(x), x3 = x * x * x;
    return {3.0 * (s - x * c) / x3, 3.0 * s / (x * x) - 9.0 * (s - x * c) / (x3 * x)};
}

Shape_Value Sphere2_Form(double x) {
    if (std::abs(x) < Series_Below) return series(Sphere2_Series, x);
    const double s = std::sin(x), c = std::cos(x), x5 = x * x * x * x * x;
    const double num = 2.0 * x + x * c - 3.0 * s;
    // Quotient rule with one x divided out; the numerator's own slope is 2 - 2 cos x - x sin x.
    // The numerator starts as x^5/60, hence the factor 60 that makes the form 1 at x = 0.
    return {60.0 * num / x5, 60.0 * ((2.0 - 2.0 * c - x * s) - 5.0 * num / x) / x5};
}

Shape_Value Disc_Form(double x) {
    if (std::abs(x) < Series_Below) return series(Disc_Series, x);
    // Double precision (the library's single-precision J0 and J1 would leave the slope to rounding).
    const double j = 2.0 * std::cyl_bessel_j(1.0, x) / x;
    // Follows from J1' = J0 - J1/x, which turns the slope of 2 J1/x into 2 (J0 - j)/x and reuses
    // the value just computed.
    return {j, 2.0 * (std::cyl_bessel_j(0.0, x) - j) / x};
}

// Angles are in radians. The third row, (cos A sin B, sin A sin B, cos B), is the object's own
// axis: B tilts it from z, A turns it about z, and C spins the object about it. At B = 0 the
// matrix depends on A + C alone, so the derivatives to A and C coincide there.
Mat3d Object_Rotation(double A, double B, double C) {
    const double cA = std::cos(A), sA = std::sin(A), cB = std::cos(B), sB = std::sin(B), cC = std::cos(C),
                 sC = std::sin(C);
    return {{{cA * cB * cC - sA * sC, sA * cB * cC + cA * sC, -sB * cC},
             {-cA * cB * sC - sA * cC, cA * cC - sA * cB * sC, sB * sC},
             {cA * sB, sA * sB, cB}}};
}

// Each matrix is the element-by-element derivative of Object_Rotation and must be changed along
// with it. The order A, B, C is that of parameters 26, 27, 28, on which the loop in
// Object_Form_Factor relies.
std::array<Mat3d, 3> Object_Rotation_Derivs(double A, double B, double C) {
    const double cA = std::cos(A), sA = std::sin(A), cB = std::cos(B), sB = std::sin(B), cC = std::cos(C),
                 sC = std::sin(C);
    const Mat3d dA{{{-sA * cB * cC - cA * sC, cA * cB * cC - sA * sC, 0.0},
                    {sA * cB * sC - cA * cC, -sA * cC - cA * cB * sC, 0.0},
                    {-sA * sB, cA * sB, 0.0}}};
    const Mat3d dB{{{-cA * sB * cC, -sA * sB * cC, -cB * cC},
                    {cA * sB * sC, sA * sB * sC, cB * sC},
                    {cA * cB, sA * cB, -sB}}};
    const Mat3d dC{{{-cA * cB * sC - sA * cC, -sA * cB * sC + cA * cC, sB * sC},
                    {-cA * cB * cC + sA * sC, -cA * sC - sA * cB * cC, sB * cC},
                    {0.0, 0.0, 0.0}}};
    return {dA, dB, dC};
}

// n is the unit direction in the object's frame and p holds parameters 19 to 31. The derivatives
// are packed differently from p: dp slots 0 to 5 are parameters 19 to 24 and slots 6 to 8 are the
// weights 29 to 31. The angles have no slot; the caller forms them from dn. PARA and ELLI fill the
// derivatives whatever derivs says.
Shape_Result Shape_Form_Factor(std::string_view c, double Q, const std::array<double, 3>& n,
                               const std::array<float, 13>& p, bool derivs) {
    Shape_Result r;
    const auto P = [&](int k) { return double(p[std::size_t(k - 19)]); };
    if (c == "CYLI") {
        // Two weighted radii share one L. With radii 10 and 6 and weights 1 and -1, S at Q = 0 is
        // 100 - 36 = 64, a hollow section.
        const double R[2] = {P(19), P(20)}, w[2] = {P(29), P(30)}, L = P(21);
        // Rounding can push u * u slightly above 1; without the max the square root would then be
        // NaN.
        const double u = n[2], s = std::sqrt(std::max(0.0, 1.0 - u * u));
        const Shape_Value sc = Sinc_Form(L * Q * u);
        double S = 0.0, dSu = 0.0;
        Shape_Value d[2];
        for (int k = 0; k < 2; ++k) {
            d[k] = Disc_Form(Q * R[k] * s);
            S += w[k] * R[k] * R[k] * d[k].f;
            // s depends on u with ds/du = -u/s. Written with j'(x)/x, the s in the argument
            // cancels that denominator, so a direction along the axis, where s = 0, causes no
            // division by zero.
            if (derivs) dSu -= w[k] * R[k] * R[k] * disc_slope_over_x(Q * R[k] * s) * Q * Q * R[k] * R[k] * u;
        }
        r.f = Pi * L * sc.f * S;
        if (!derivs) return r;
        // The total slope with u, through the sinc and through s. Since s is derived from n[2],
        // the other two components need no slope of their own, provided n has unit length.
        r.dn[2] = Pi * L * (sc.df * L * Q * S + sc.f * dSu);
        for (int k = 0; k < 2; ++k) {
            r.dp[std::size_t(k)] = Pi * L * sc.f * w[k] * (2.0 * R[k] * d[k].f + R[k] * R[k] * d[k].df * Q * s);
            r.dp[std::size_t(6 + k)] = Pi * L * sc.f * R[k] * R[k] * d[k].f;
        }
        r.dp[2] = Pi * sc.f * S + Pi * L * sc.df * Q * u * S;
        return r;
    }
    if (c == "PARA") {
        r.f = 0.0;
        for (int b = 0; b < 2; ++b) {
            const double e[3] = {P(19 + 3 * b), P(20 + 3 * b), P(21 + 3 * b)}, w = P(29 + b);
            // The size derivatives below divide by each half-edge, so a vanishing one has to be
            // caught first. The box then counts as the constant 1 and gets no size or direction
            // slopes: a second box of zeros with weight 0 adds nothing, with weight 0.5 it adds
            // 0.5.
            if (std::abs(e[0]) < 1.0e-8 || std::abs(e[1]) < 1.0e-8 || std::abs(e[2]) < 1.0e-8) {
                r.f += w; // a flat box counts with its weight
                r.dp[std::size_t(6 + b)] = 1.0;
                continue;
            }
            Shape_Value t[3];
            for (int i = 0; i < 3; ++i) t[i] = Sinc_Form(Q * e[i] * n[std::size_t(i)]);
            // The three sizes are half-edges: 1, 2 and 3 give edges 2, 4 and 6 and a volume of 48.
            const double V = 8.0 * e[0] * e[1] * e[2];
            const double B = V * t[0].f * t[1].f * t[2].f;
            r.f += w * B;
            r.dp[std::size_t(6 + b)] = B;
            for (int i = 0; i < 3; ++i) {
                const double others = t[(i + 1) % 3].f * t[(i + 2) % 3].f;
                // Both boxes share one orientation, so their direction slopes are summed, while
                // the size slopes go to separate slots for each box.
                r.dn[std::size_t(i)] += w * V * Q * e[i] * t[i].df * others;
                r.dp[std::size_t(3 * b + i)] =
                    w * (V / e[i]) * others * (t[i].f + e[i] * Q * n[std::size_t(i)] * t[i].df);
            }
        }
        return r;
    }
    if (c == "ELLI") {
        const double e = P(22), u = n[2];
        // v is the factor by which the direction scales the radius. With e = 2 it is 2 along the
        // axis (u = 1) and 1 across it (u = 0), so the axial semi-axis is e R. With e = 1 it is 1
        // in all directions and dv_du vanishes.
        const double v2 = std::max(0.0, 1.0 - u * u + e * e * u * u), v = std::sqrt(v2);
        // v reaches 0 when e = 0 and the direction lies along the axis. The slopes are set to 0
        // there in place of 0/0.
        const double dv_de = v > 1.0e-12 ? e * u * u / v : 0.0, dv_du = v > 1.0e-12 ? (e * e - 1.0) * u / v : 0.0;
        double S = 0.0, dS_dv = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double R = P(19 + k), w = P(29 + k);
            const Shape_Value f = Sphere_Form(R * Q * v);
            S += w * R * R * R * f.f;
            dS_dv += w * R * R * R * f.df * R * Q;
            r.dp[std::size_t(k)] = Four_Pi_Third * e * w * (3.0 * R * R * f.f + R * R * R * f.df * Q * v);
            r.dp[std::size_t(6 + k)] = Four_Pi_Third * e * R * R * R * f.f;
        }
        r.f = Four_Pi_Third * e * S;
        r.dp[3] = Four_Pi_Third * S + Four_Pi_Third * e * dS_dv * dv_de;
        r.dn[2] = Four_Pi_Third * e * dS_dv * dv_du;
        return r;
    }
    return r;
}

// The outputs start as the neutral factor 1 + 0i with cleared derivatives, so every early return
// leaves a complete answer. Only the shaped kinds look at hr; the others depend on s2 alone.
void Object_Form_Factor(Engine_State& st, int p, int ph, int n, int ia, float s2, const std::array<float, 3>& hr,
                        float& o_re, float& o_im, Object_Derivs* Dre, Object_Derivs* Dim) {
    o_re = 1.0f;
    o_im = 0.0f;
    clear(Dre);
    clear(Dim);
    if (ia < 1 || ia > st.At.Atom_Par.extent(1)) return;
    const std::string_view c = st.At.Atom_Typ(ia).view();
    const double Q = Four_Pi * std::sqrt(std::max(0.0f, s2));
    const bool want = wanted(st, ph);
    const auto D = [](Object_Derivs* d, int k, double v) {
        if (d) (*d)[std::size_t(k - 1)] = float(v);
    };
    if (c == "SPHS") {
        const Species_Values f = species(st, p, ph, -n, s2);
        const double R = par(st, ia, 19), s0 = par(st, ia, 20);
        const Shape_Value S = Sinc_Form(Q * R);
        o_re = float(f.f * s0 * S.f);
        o_im = float(f.fpp);
        if (want && Dre) {
            if (code(st, ia, 19) != 0) D(Dre, 19, f.f * s0 * S.df * Q);
            if (code(st, ia, 20) != 0) D(Dre, 20, f.f * S.f);
        }
        return;
    }
    if (c == "ANOM") {
        const auto& P = st.Pat;
        const int m = -n;
        if (m >= 1 && m <= P.Scat_Coef.extent(2) && p >= 1 && p <= P.Scat_Coef.extent(3)) {
            const auto rec = std::span<const float>(&P.Scat_Coef(1, m, p), std::size_t(std::min(11, P.Scat_Coef.extent(1))));
            // Parameter 19 takes the place of the pattern's f' and 20 that of f'', and the type
            // argument is fixed at 0. These inputs differ from those of species(), so its cache is
            // bypassed.
            o_re = Analytic_Form_Factor(rec, par(st, ia, 19), s2, 0);
        } else {
            o_re = par(st, ia, 19);
        }
        o_im = par(st, ia, 20);
        if (want && Dre && code(st, ia, 19) != 0) D(Dre, 19, 1.0);
        if (want && Dim && code(st, ia, 20) != 0) D(Dim, 20, 1.0);
        return;
    }
    if (c == "SPHE") {
        const double R = par(st, ia, 19), s0 = par(st, ia, 20);
        // The stored float is truncated, so 1.9 still selects profile 1. Values that give neither
        // 1 nor 2 leave the factor at 1.
        const int profile = int(std::trunc(par(st, ia, 21)));
        if (profile != 1 && profile != 2) return;
        const Shape_Value g = profile == 1 ? Sphere_Form(Q * R) : Sphere2_Form(Q * R);
        o_re = float(s0 * g.f);
        if (Dre) {
            if (code(st, ia, 20) != 0) D(Dre, 20, g.f);
            if (code(st, ia, 19) != 0) D(Dre, 19, s0 * Q * g.df);
        }
        return;
    }
    if (!is_shaped(c)) return; // SASH, TORE, the magnetic kinds and unknown codes: 1
    const auto& row = object_row(st, ia, c);
    const auto h = unit_direction(st, ph, hr);
    const auto nv = times(row.rot, h);
    const Shape_Result r = Shape_Form_Factor(c, Q, nv, row.par, want && Dre);
    o_re = float(r.f);
    if (!(want && Dre)) return;
    const auto dR = Object_Rotation_Derivs(row.par[26 - 19], row.par[27 - 19], row.par[28 - 19]);
    for (int a = 0; a < 3; ++a) {
        // Chain rule: the angle moves the direction in the object's frame by dR h, and dn turns
        // that into a change of the factor. CYLI and ELLI use n[2] alone, which does not contain
        // angle 28, so that derivative is 0 for them.
        const auto dn = times(dR[std::size_t(a)], h);
        D(Dre, 26 + a, r.dn[0] * dn[0] + r.dn[1] * dn[1] + r.dn[2] * dn[2]);
    }
    for (int k = 0; k < 6; ++k) D(Dre, 19 + k, r.dp[std::size_t(k)]);
    // The weights jump over the angles: dp slots 6 to 8 go to parameters 29 to 31. Number 25 is
    // not written and keeps its cleared zero.
    for (int k = 0; k < 3; ++k) D(Dre, 29 + k, r.dp[std::size_t(6 + k)]);
}

void Sph_Harmonic_Form_Factor(Engine_State& st, int p, int ph, int n, int ia, float s2,
                              const std::array<float, 3>& hr, float& o_re, float& o_im, Object_Derivs* Dre,
                              Object_Derivs* Dim) {
    o_re = 1.0f;
    o_im = 0.0f;
    clear(Dre);
    clear(Dim);
    if (ia < 1 || ia > st.At.Atom_Par.extent(1)) return;
    const int k_rec = st.At.Spc(ia);
    // Spc holds a one-based index into Sash_Object for this kind. Without a valid record the
    // factor stays 1.
    if (k_rec < 1 || std::size_t(k_rec) > st.Rec.Sash_Object.size()) return;
    const auto& obj = st.Rec.Sash_Object[std::size_t(k_rec - 1)];
    // Twelve is the size of Y, and it makes 32 the highest parameter number written below.
    const int nh = std::clamp(obj.N_Terms, 0, 12);
    const double Q = Four_Pi * std::sqrt(std::max(0.0f, s2));
    const Species_Values f = species(st, p, ph, -n, s2);
    const double s0 = par(st, ia, 20), a = Sqrt_Four_Pi * s0;
    const double x = double(par(st, ia, 19)) * Q;

    const auto u = unit_direction(st, ph, hr);
    std::array<float, 3> v{};
    for (std::size_t c = 0; c < 3; ++c)
        v[c] = float(obj.Rot[c][0] * u[0] + obj.Rot[c][1] * u[1] + obj.Rot[c][2] * u[2]);
    const bool ylmp = obj.Kind.trimmed() == "ylmp";

    int lmax = 0;
    for (int k = 0; k < nh; ++k) lmax = std::max(lmax, obj.Terms[std::size_t(k)][0]);
    lmax = std::clamp(lmax, 0, 20);
    auto& bc = st.Sfac_Work.Sash_Bessel;
    // x is the radius times Q, so calls that differ only in direction share the Bessel values.
    // lmax belongs to the key because orders above it were not filled.
    if (!(bc.valid && bc.x == x && bc.lmax == lmax)) {
        bc.sj.fill(0.0);
        bc.dj.fill(0.0);
        if (std::abs(x) < 1.0e-12) {
            // Limits at x = 0: j0 is 1, the slope of j1 is 1/3, and the other values and slopes up
            // to lmax are 0.
            bc.sj[0] = 1.0;
            bc.dj[1] = 1.0 / 3.0;
        } else {
            int nm = -1;
            TSML_Harmonics::Sph_Bessel_Array(lmax, x, nm, std::span<double>(bc.sj), std::span<double>(bc.dj));
            // Orders above the nm reported back are set to zero, so the sums below do not pick up
            // unfinished values.
            for (int l = std::max(nm + 1, 0); l <= lmax; ++l) bc.sj[std::size_t(l)] = bc.dj[std::size_t(l)] = 0.0;
        }
        bc.valid = true;
        bc.x = x;
        bc.lmax = lmax;
    }
    const auto& sj = bc.sj;
    const auto& dj = bc.dj;

    // i^l as (re, im).
    const auto il = [](int l) -> std::array<double, 2> {
        // Even orders feed the real sum and odd orders the imaginary one: l = 2 gives -1 and l = 3
        // gives -i.
        switch (((l % 4) + 4) % 4) {
        case 0: return {1.0, 0.0};
        case 1: return {0.0, 1.0};
        case 2: return {-1.0, 0.0};
        default: return {0.0, -1.0};
        }
    };
    std::array<double, 12> Y{};
    double Sr = 0.0, Si = 0.0, Pr = 0.0, Pi_ = 0.0;
    for (int k = 0; k < nh; ++k) {
        const auto& t = obj.Terms[std::size_t(k)];
        const int l = std::clamp(t[0], 0, 20);
        Y[std::size_t(k)] = ylmp ? TSML_Harmonics::Real_Harmonic(t[0], t[1], t[2], v)
                                 : TSML_Harmonics::Cubic_Harmonic(t[0], t[1], v);
        const double ck = par(st, ia, 21 + k);
        const auto i = il(l);
        Sr += i[0] * ck * sj[std::size_t(l)] * Y[std::size_t(k)];
        Si += i[1] * ck * sj[std::size_t(l)] * Y[std::size_t(k)];
        Pr += i[0] * ck * dj[std::size_t(l)] * Y[std::size_t(k)];
        Pi_ += i[1] * ck * dj[std::size_t(l)] * Y[std::size_t(k)];
    }
    // The result is the complex product of a (f + i f'') with Sr + i Si. Pr and Pi_ are the same
    // sums with Bessel slopes, so the radius derivative is that product times Q, from x = R Q.
    const double wr = a * f.f, wi = a * f.fpp;
    o_re = float(wr * Sr - wi * Si);
    o_im = float(wi * Sr + wr * Si);
    if (!(wanted(st, ph) && Dre && Dim)) return;
    const auto put = [&](int k, double re, double im) {
        (*Dre)[std::size_t(k - 1)] = float(re);
        (*Dim)[std::size_t(k - 1)] = float(im);
    };
    if (code(st, ia, 19) != 0) put(19, (wr * Pr - wi * Pi_) * Q, (wi * Pr + wr * Pi_) * Q);
    if (code(st, ia, 20) != 0)
        put(20, Sqrt_Four_Pi * (f.f * Sr - f.fpp * Si), Sqrt_Four_Pi * (f.fpp * Sr + f.f * Si));
    for (int k = 0; k < nh; ++k) {
        if (code(st, ia, 21 + k) == 0) continue;
        const int l = std::clamp(obj.Terms[std::size_t(k)][0], 0, 20);
        const auto i = il(l);
        // The factor is linear in each coefficient, so the slope is the term without ck; a
        // coefficient that starts at 0 still gets a derivative.
        const double tr = i[0] * sj[std::size_t(l)] * Y[std::size_t(k)], ti = i[1] * sj[std::size_t(l)] * Y[std::size_t(k)];
        put(21 + k, wr * tr - wi * ti, wi * tr + wr * ti);
    }
}

// True for the kinds whose factor changes with hr. A new kind that reads the direction has to be
// added here as well.
bool Object_Factor_Oriented(const Engine_State& st, int ia) {
    if (ia < 1 || ia > st.At.Atom_Typ.extent(1)) return false;
    const std::string_view c = st.At.Atom_Typ(ia).view();
    return is_shaped(c) || c == "SASH";
}

// Highest parameter number that can carry a derivative for the atom's kind. A SASH record of 3
// terms gives 23, and one of 15 is cut to 12 terms and gives 32. For SPHE it is 20, since 21
// merely selects the profile.
int Object_Last_Parameter(const Engine_State& st, int ia) {
    if (ia < 1 || ia > st.At.Atom_Typ.extent(1)) return 20;
    const std::string_view c = st.At.Atom_Typ(ia).view();
    if (is_shaped(c)) return 31;
    if (c == "SASH") {
        const int k = st.At.Spc(ia);
        const int n = k >= 1 && std::size_t(k) <= st.Rec.Sash_Object.size() ? st.Rec.Sash_Object[std::size_t(k - 1)].N_Terms : 0;
        return 20 + std::clamp(n, 0, 12);
    }
    return 20;
}

// The range test precedes the label lookup. An atom number out of range goes to
// Object_Form_Factor, which answers with the neutral factor.
void Atom_Object_Factor(Engine_State& st, int p, int ph, int n, int ia, float s2, const std::array<float, 3>& hr,
                        float& o_re, float& o_im, Object_Derivs* Dre, Object_Derivs* Dim) {
    if (ia >= 1 && ia <= st.At.Atom_Typ.extent(1) && st.At.Atom_Typ(ia).str() == "SASH")
        Sph_Harmonic_Form_Factor(st, p, ph, n, ia, s2, hr, o_re, o_im, Dre, Dim);
    else
        Object_Form_Factor(st, p, ph, n, ia, s2, hr, o_re, o_im, Dre, Dim);
}

} // namespace refine
