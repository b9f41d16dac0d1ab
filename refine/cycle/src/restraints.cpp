// Soft restraints: distances and angles in the direct metric of the phase's current cell, moment
// magnitudes along the cell axes, each an observation of weight chi2 / sigma^2. Angles and their
// gradients are both in degrees; the arc cosine is guarded at 0 and 180 degrees.
#include "refine/cycle/restraints.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "math/fortran_format.hpp"
#include "refine/state/atom_slots.hpp"
#include "refine/state/messages.hpp"
#include "symmetry/reference_tables.hpp"

namespace refine {

namespace {

using V3 = std::array<double, 3>;
using M3 = std::array<V3, 3>;

constexpr double Deg = 57.29577951308232;

// The direct metric tensor of the phase's cell, in the first pattern the phase contributes to.
M3 phase_metric(const Engine_State& st, int p) {
    // Pattern 1 serves when no pattern has a contribution flag of 1.
    int t = 1;
    for (int k = 1; k <= std::min(st.Ctl.Num_Patterns, st.PP.Contrib.extent(2)); ++k)
        if (st.PP.Contrib(p, k) == 1) {
            t = k;
            break;
        }
    std::array<double, 6> c{};
    for (int j = 0; j < 6; ++j) c[std::size_t(j)] = st.PP.Phase_Cell(p, j + 1, t);
    for (int j = 3; j < 6; ++j)
        if (c[std::size_t(j)] == 0.0) c[std::size_t(j)] = 90.0; // an angle not given is a right angle
    const double ca = std::cos(c[3] / Deg), cb = std::cos(c[4] / Deg), cg = std::cos(c[5] / Deg);
    const double a = c[0], b = c[1], cc = c[2];
    // With this matrix the squared length of a fractional vector v is v·Gv. For a = 4, b = 5 and a
    // gamma of 120 degrees, the a-b element is 4 * 5 * -0.5 = -10.
    return {{{a * a, a * b * cg, a * cc * cb}, {a * b * cg, b * b, b * cc * ca}, {a * cc * cb, b * cc * ca, cc * cc}}};
}

V3 times(const M3& g, const V3& v) {
    V3 o{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) o[std::size_t(i)] += g[std::size_t(i)][std::size_t(j)] * v[std::size_t(j)];
    return o;
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// x' = s R x + T.
V3 operated(const TSML_Symmetry::Rot3& r, int s, const std::array<float, 3>& x, const V3& t) {
    V3 o{};
    for (int i = 0; i < 3; ++i) {
        double v = 0.0;
        for (int j = 0; j < 3; ++j) v += r[std::size_t(i)][std::size_t(j)] * double(x[std::size_t(j)]);
        // The sign acts on the rotated vector and not on the translation: with the identity, s =
        // -1, x = 0.2 and t = 1 the result is 0.8.
        o[std::size_t(i)] = s * v + t[std::size_t(i)];
    }
    return o;
}
// A gradient with respect to operated coordinates, taken back to the stored ones: s R^T g.
std::array<float, 3> back(const TSML_Symmetry::Rot3& r, int s, const V3& g) {
    std::array<float, 3> o{};
    for (int j = 0; j < 3; ++j) {
        double v = 0.0;
        // The sum runs over the first index of r, which is what makes this the transpose of
        // operated(). The translation is constant and drops out of the gradient.
        for (int i = 0; i < 3; ++i) v += r[std::size_t(i)][std::size_t(j)] * g[std::size_t(i)];
        o[std::size_t(j)] = float(s * v);
    }
    return o;
}
// A negative operator number means the rotation combined with inversion. Restraint_Operator looks
// up the rotation by absolute value, so the sign has to be applied separately through this.
int sign_of(int itnum) { return itnum < 0 ? -1 : 1; }

// Running totals for one kind of restraint in one phase. mean() is the weighted squared misfit per
// restraint and rms() ignores the weights: misfits of 0.03 and 0.04 give an rms of about 0.035. A
// restraint of zero weight still counts in n and in the rms. Both return 0 when nothing was added.
struct Sums {
    int n = 0;
    double w = 0.0, plain = 0.0;
    void add(double weight, double delta) {
        ++n;
        w += weight * delta * delta;
        plain += delta * delta;
    }
    float mean() const { return n ? float(w / n) : 0.0f; }
    float rms() const { return n ? float(std::sqrt(plain / n)) : 0.0f; }
};

// One atom's part of a restraint: its slots first..first+count-1, each with its gradient component.
struct Restraint_Term {
    int atom, first, count;
    const float* grad;
};

// VX and the upper triangle of RJAC for one restraint: its gradient by every refined item of every atom
// it names, and the products of every pair of them, within an atom and across atoms (a distance pulls
// both of its atoms together: leaving out the cross terms makes the su too small).
void accumulate(Engine_State& st, std::initializer_list<Restraint_Term> terms, double w, double delta) {
    auto& D = st.Dyn;
    // Parameter numbers beyond this limit have no place in VX or RJAC and are passed over, as are
    // numbers below 1, which mark items that are not refined.
    const int npar = std::min({st.Ctl.MAXS, D.VX.extent(1), D.RJAC.extent(1)});
    std::vector<std::pair<int, double>> g; // parameter number, multiplier times gradient
    for (const Restraint_Term& t : terms)
        for (int q = 0; q < t.count; ++q) {
            const int i = st.At.Atom_Code(t.atom, t.first + q);
            if (i < 1 || i > npar) continue;
            g.emplace_back(i, double(st.At.Atom_Mult(t.atom, t.first + q)) * t.grad[q]);
        }
    for (const auto& [i, mi] : g) {
        // delta is observed minus calculated and mi is the derivative of the calculated value, so
        // VX receives the right-hand side of the normal equations.
        D.VX(i) += float(w * delta * mi);
        // Different parameters are added once, in the upper triangle. Two items sharing one number
        // meet in all four orders, which gives the square of their sum: two entries of 0.5 add 4 *
        // 0.25 = 1, the same as (0.5 + 0.5) squared.
        for (const auto& [j, mj] : g)
            if (j >= i) D.RJAC(i, j) += float(w * mi * mj);
    }
}

std::array<float, 3> coords(const Engine_State& st, int atom) {
    return {st.At.Atom_Par(atom, Atom::X), st.At.Atom_Par(atom, Atom::Y), st.At.Atom_Par(atom, Atom::Z)};
}

// Atom numbers start at 1. This has to be checked before coords() reads the atom.
bool atom_ok(const Engine_State& st, int atom) { return atom >= 1 && atom <= st.At.Atom_Par.extent(1); }

// chi2 / sigma^2; a restraint without a positive sigma weighs nothing.
double weight(float chi2, float sigma) { return sigma > 0.0f ? double(chi2) / (double(sigma) * sigma) : 0.0; }

void warn(Engine_State& st, const char* kind, int k) {
    Write_Message_Line(st.Msg, std::string(" => Warning ") + kind + " constraint: " + Tessera::fmt_I(k, 3) + " not applied!");
}

} // namespace

// Numbers run from 1 to the size of the reference table, with either sign. For zero or a number
// beyond the table, r still receives a usable matrix, the identity, and the result is false.
bool Restraint_Operator(int itnum, TSML_Symmetry::Rot3& r) {
    const int n = std::abs(itnum);
    if (n < 1 || n > int(TSML_Symmetry::Reference_Rotations.size())) {
        r = TSML_Symmetry::Identity_Rotation;
        return false;
    }
    r = TSML_Symmetry::Reference_Rotations[std::size_t(n - 1)];
    return true;
}

// Only the second atom is moved by the symmetry operator; the first stays as stored. The validity
// of the operator is not reported here, so Distance_Angle_Restraints checks it before calling.
Distance_Derivs Restraint_Distance_Derivs(const Engine_State& st, const std::array<float, 3>& x1,
                                          const std::array<float, 3>& x2, int p, int k) {
    const auto& ph = st.Ph;
    TSML_Symmetry::Rot3 r{};
    const int op = ph.Dis_Symop(p, k);
    Restraint_Operator(op, r);
    const int s = sign_of(op);
    const V3 t{ph.Dis_Trans(1, p, k), ph.Dis_Trans(2, p, k), ph.Dis_Trans(3, p, k)};
    const V3 y = operated(r, s, x2, t);
    const V3 dx{x1[0] - y[0], x1[1] - y[1], x1[2] - y[2]};
    const M3 g = phase_metric(st, p);
    const V3 gdx = times(g, dx);
    // Rounding could leave a tiny negative square, so it is raised to zero before the root.
    const double d = std::sqrt(std::max(0.0, dot(dx, gdx)));
    Distance_Derivs out;
    out.distance = float(d);
    if (d < 1.0e-8) return out; // coinciding atoms: no direction to move them apart
    V3 g1{};
    // The derivative of the distance by fractional coordinates is G dx / d. In a cubic cell of
    // edge 10 with dx = 0.15 along one axis, d is 1.5 and the component is 100 * 0.15 / 1.5 = 10.
    for (int i = 0; i < 3; ++i) g1[std::size_t(i)] = gdx[std::size_t(i)] / d;
    out.g1 = {float(g1[0]), float(g1[1]), float(g1[2])};
    const auto b = back(r, s, g1);
    // Moving the operated second atom changes the distance by the opposite of g1. The result is
    // taken back through the operator because the refined parameters are the stored coordinates.
    out.g2 = {-b[0], -b[1], -b[2]};
    return out;
}

Angle_Derivs Restraint_Angle_Derivs(const Engine_State& st, const std::array<float, 3>& x1,
                                    const std::array<float, 3>& x2, const std::array<float, 3>& x3, int p, int k) {
    const auto& ph = st.Ph;
    TSML_Symmetry::Rot3 r2{}, r3{};
    const int op2 = ph.Ang_Symop(1, p, k), op3 = ph.Ang_Symop(2, p, k);
    Restraint_Operator(op2, r2);
    Restraint_Operator(op3, r3);
    const int s2 = sign_of(op2), s3 = sign_of(op3);
    const V3 t2{ph.Ang_Trans(1, p, k), ph.Ang_Trans(2, p, k), ph.Ang_Trans(3, p, k)};
    const V3 t3{ph.Ang_Trans(4, p, k), ph.Ang_Trans(5, p, k), ph.Ang_Trans(6, p, k)};
    const V3 y2 = operated(r2, s2, x2, t2), y3 = operated(r3, s3, x3, t3);
    // The second atom, after its operator, is the apex: e runs from it to the first atom and f to
    // the operated third.
    const V3 e{x1[0] - y2[0], x1[1] - y2[1], x1[2] - y2[2]};
    const V3 f{y3[0] - y2[0], y3[1] - y2[1], y3[2] - y2[2]};
    const M3 g = phase_metric(st, p);
    const V3 ge = times(g, e), gf = times(g, f);
    const double ee = dot(e, ge), ff = dot(f, gf);
    Angle_Derivs out;
    if (ee < 1.0e-16 || ff < 1.0e-16) return out; // a bond of no length has no angle
    const double le = std::sqrt(ee), lf = std::sqrt(ff);
    double c = dot(e, gf) / (le * lf);
    // Rounding can push the cosine just past 1 for collinear atoms, and acos would then return
    // NaN.
    c = std::clamp(c, -1.0, 1.0);
    out.angle = float(Deg * std::acos(c));
    // d(theta) = -Deg dc / sqrt(1 - c^2), bounded where the angle is 0 or 180 degrees.
    const double cc = std::min(std::abs(c), 1.0 - 1.0e-7);
    // With the bound, the factor reaches at most about 128000 in size. At exactly 0 or 180 degrees
    // the cosine gradients below vanish apart from rounding, so the products stay finite.
    const double k_ = -Deg / std::sqrt(1.0 - cc * cc);
    V3 dce{}, dcf{};
    for (int i = 0; i < 3; ++i) {
        // Derivative of the cosine by e: the first part comes from the dot product and the second
        // removes the change in the length of e, so stretching a bond leaves the angle alone.
        dce[std::size_t(i)] = gf[std::size_t(i)] / (le * lf) - c * ge[std::size_t(i)] / ee;
        dcf[std::size_t(i)] = ge[std::size_t(i)] / (le * lf) - c * gf[std::size_t(i)] / ff;
    }
    V3 g1{}, g2{}, g3{};
    for (int i = 0; i < 3; ++i) {
        g1[std::size_t(i)] = k_ * dce[std::size_t(i)];
        g3[std::size_t(i)] = k_ * dcf[std::size_t(i)];
        // Shifting all three operated positions together leaves the angle unchanged, so the three
        // gradients sum to zero. This holds only in operated coordinates, so it has to be done
        // before g2 and g3 are taken back.
        g2[std::size_t(i)] = -(g1[std::size_t(i)] + g3[std::size_t(i)]);
    }
    out.g1 = {float(g1[0]), float(g1[1]), float(g1[2])};
    out.g2 = back(r2, s2, g2);
    out.g3 = back(r3, s3, g3);
    return out;
}

void Distance_Angle_Restraints(Engine_State& st, const float& chi2) {
    auto& ph = st.Ph;
    const int phases = std::min(st.Ctl.NPHASE, ph.Dis.extent(1));
    // The extent of the distance table limits the loops over angles and moments as well.
    const int slots = ph.Dis_Value.extent(2);
    // Scratch for the operator checks below; the derivative functions look up their own rotations.
    TSML_Symmetry::Rot3 r{};
    for (int p = 1; p <= phases; ++p) {
        Sums dis, ang, mom;
        for (int k = 1; k <= std::min(ph.Dis(p), slots); ++k) {
            const int a1 = ph.Dis_Atoms(1, p, k), a2 = ph.Dis_Atoms(2, p, k);
            // A restraint that fails here is left out of the counts and sums, and its calculated
            // value is not updated.
            if (!atom_ok(st, a1) || !atom_ok(st, a2) || !Restraint_Operator(ph.Dis_Symop(p, k), r)) {
                warn(st, "distance", k);
                continue;
            }
            const auto d = Restraint_Distance_Derivs(st, coords(st, a1), coords(st, a2), p, k);
            ph.Dis_Calc(p, k) = d.distance;
            const double w = weight(chi2, ph.Dis_Sigma(p, k));
            const double delta = double(ph.Dis_Value(p, k)) - d.distance;
            dis.add(w, delta);
            // The gradients go to slots 1 to 3 of each atom, in x, y, z order. Passing both atoms
            // in one call is what produces the cross terms between them.
            accumulate(st, {{a1, 1, 3, d.g1.data()}, {a2, 1, 3, d.g2.data()}}, w, delta);
        }
        for (int k = 1; k <= std::min(ph.Ang(p), slots); ++k) {
            const int a1 = ph.Ang_Atoms(1, p, k), a2 = ph.Ang_Atoms(2, p, k), a3 = ph.Ang_Atoms(3, p, k);
            if (!atom_ok(st, a1) || !atom_ok(st, a2) || !atom_ok(st, a3) || !Restraint_Operator(ph.Ang_Symop(1, p, k), r) ||
                !Restraint_Operator(ph.Ang_Symop(2, p, k), r)) {
                warn(st, "angle", k);
                continue;
            }
            const auto a = Restraint_Angle_Derivs(st, coords(st, a1), coords(st, a2), coords(st, a3), p, k);
            ph.Ang_Calc(p, k) = a.angle;
            const double w = weight(chi2, ph.Ang_Sigma(p, k));
            const double delta = double(ph.Ang_Value(p, k)) - a.angle;
            ang.add(w, delta);
            accumulate(st, {{a1, 1, 3, a.g1.data()}, {a2, 1, 3, a.g2.data()}, {a3, 1, 3, a.g3.data()}}, w, delta);
        }
        if (ph.Mom(p) != 0) {
            const int first = Atom_Offset(ph, p) + 1;
            const int last = std::min(first - 1 + ph.Nat(p), st.At.Atom_Par.extent(1));
            const int jbt = ph.Jbt(p);
            // For these Jbt values the restraint is on the length of the three-component moment.
            // Otherwise it is on the first component alone, sign included, whose derivative is 1.
            const bool magnitude = jbt == 1 || jbt == 10 || jbt == 15;
            const M3 g = phase_metric(st, p);
            for (int u = first; u <= last; ++u) {
                const int mag = st.At.Mag(u);
                if (mag == 0 || mag == 2) continue;
                for (int k = 1; k <= std::min(ph.Mom(p), slots); ++k) {
                    // Restraints are matched by label, so every matching atom in the phase adds
                    // its own observation, and the applied count can exceed the number of moment
                    // restraints.
                    if (!(ph.Mom_Labels(p, k) == st.At.Atom_Label(u))) continue;
                    const auto r = Moment_View(st.At.Atom_Par, u);
                    const V3 m{r[Moment::Rx], r[Moment::Ry], r[Moment::Rz]};
                    double calc = m[0];
                    std::array<float, 3> grad{1.0f, 0.0f, 0.0f};
                    int count = 1;
                    if (magnitude) {
                        // Moments along the cell axes in units of Bohr magnetons: the metric of unit axes.
                        M3 n{};
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j)
                                n[std::size_t(i)][std::size_t(j)] =
                                    g[std::size_t(i)][std::size_t(j)] / std::sqrt(g[std::size_t(i)][std::size_t(i)] * g[std::size_t(j)][std::size_t(j)]);
                        // The normalised metric has ones on its diagonal and the cosines of the
                        // cell angles elsewhere. For a gamma of 120 degrees and m = (1, 1, 0), nm
                        // is (0.5, 0.5, 0), the moment is 1 and the gradient is (0.5, 0.5, 0).
                        const V3 nm = times(n, m);
                        calc = std::sqrt(std::max(0.0, dot(m, nm)));
                        count = 3;
                        grad = {0.0f, 0.0f, 0.0f};
                        // A vanishing moment has no direction, so its gradient stays zero; the
                        // misfit still enters the sums.
                        if (calc > 1.0e-8)
                            for (int i = 0; i < 3; ++i) grad[std::size_t(i)] = float(nm[std::size_t(i)] / calc);
                    }
                    const double w = weight(chi2, ph.Mom_Sigma(p, k));
                    const double delta = double(ph.Mom_Value(p, k)) - calc;
                    mom.add(w, delta);
                    // Moment components begin at slot 6. A count of 1 passes only the first of
                    // them, a count of 3 all of them.
                    accumulate(st, {{u, 6, count, grad.data()}}, w, delta);
                }
            }
        }
        // The results are written for every phase visited, so a phase without restraints gets
        // zeros in place of the values from an earlier call.
        ph.Dis_Applied(p) = dis.n;
        ph.Dis_SumW(p) = dis.mean();
        ph.Dis_Rms(p) = dis.rms();
        ph.Ang_Applied(p) = ang.n;
        ph.Ang_SumW(p) = ang.mean();
        ph.Ang_Rms(p) = ang.rms();
        ph.Mom_Applied(p) = mom.n;
        ph.Mom_SumW(p) = mom.mean();
        ph.Mom_Rms(p) = mom.rms();
    }
}

} // namespace refine
