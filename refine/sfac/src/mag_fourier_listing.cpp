// The crystal-axis components of the Fourier coefficients of spherical moments, listed after a
// global search, with the moment store the result files read.
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Lists the real and imaginary Fourier coefficients of moments held as modulus and two angles,
// converted to components along the crystal axes. For each atom Write_Mag_Fourier_Coeffs builds a
// Cartesian vector with direction, converts it with axes and prints the line. For the atoms that
// qualify it also propagates standard deviations and passes the real part to Store_Moment_Row,
// which enlarges the shared store when needed.
constexpr double Deg = 0.017453292519943295;
using V3 = std::array<double, 3>;

// L o (O v): components along the unit axes of a Cartesian vector, L the lengths of pattern p.
V3 axes(const Engine_State& st, int p, int ph, const V3& v) {
    V3 r{};
    for (int i = 0; i < 3; ++i) {
        // The 3 x 3 matrix is kept flat by columns: row i = 0 and column k = 2 is element 7.
        for (int k = 0; k < 3; ++k) r[std::size_t(i)] += double(st.Ph.Phase_Orth_Cr(1 + i + 3 * k, ph)) * v[std::size_t(k)];
        // The cell length turns a component counted in cell vectors into one along the unit axis,
        // in the units of the moment.
        r[std::size_t(i)] *= st.PP.Phase_Cell(ph, i + 1, p);
    }
    return r;
}

// Takes radians, with theta measured from z and phi from x in the xy plane: phi = 0 and theta = 90
// degrees give (1, 0, 0).
V3 direction(double phi, double theta) {
    return {std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta)};
}

} // namespace

// The store grows to hold every magnetic atom of a phase.
void Store_Moment_Row(Engine_State& st, int ph, int m, const std::array<double, 3>& x, const std::array<double, 3>& s) {
    auto& A = st.Rec.Mag_Moment_Cryst;
    auto& S = st.Rec.Mag_Moment_Sigma;
    if (m > A.extent(2)) {
        // At least doubling the rows keeps the copying rare when atoms are added one by one: a
        // store of 10 rows asked for row 11 grows to 20.
        const int rows = std::max(m, 2 * A.extent(2));
        Array<float, 3> A2, S2;
        A2.allocate({3, rows, A.extent(3)});
        S2.allocate({3, rows, A.extent(3)});
        for (int p = 1; p <= A.extent(3); ++p)
            for (int r = 1; r <= A.extent(2); ++r)
                for (int i = 1; i <= 3; ++i) {
                    A2(i, r, p) = A(i, r, p);
                    S2(i, r, p) = S(i, r, p);
                }
        // Values and deviations are replaced together, so one size test on the first array serves
        // both.
        A = std::move(A2);
        S = std::move(S2);
    }
    // An unknown phase drops the row, but only after any growth.
    if (ph < 1 || ph > A.extent(3)) return;
    for (int i = 0; i < 3; ++i) {
        A(i + 1, m, ph) = float(x[std::size_t(i)]);
        S(i + 1, m, ph) = float(s[std::size_t(i)]);
    }
}

void Write_Mag_Fourier_Coeffs(Engine_State& st, int p, int ph, int offset) {
    const auto out = [](const std::string& s) { Tessera::write_record(Run_Unit::Listing, s); };
    out("");
    out(" => Crystallographic components of Fourier Coefficients of Magnetic Moments");
    out("");
    out("    Atom        Rx        Ry        Rz        Ix        Iy        Iz    Phase(mod 2pi)");
    out("");
    const auto& a = st.At.Atom_Par;
    const int jbt = st.Ph.Jbt(ph);
    int m = 0;
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int i = offset + j;
        const auto mo = Moment_View(a, i);
        const V3 R = axes(st, p, ph, [&] {
            const V3 d = direction(Deg * mo[Moment::Rphi], Deg * mo[Moment::Rtheta]);
            return V3{mo[Moment::Rm] * d[0], mo[Moment::Rm] * d[1], mo[Moment::Rm] * d[2]};
        }());
        const V3 I = axes(st, p, ph, [&] {
            const V3 d = direction(Deg * mo[Moment::Iphi], Deg * mo[Moment::Itheta]);
            return V3{mo[Moment::Im] * d[0], mo[Moment::Im] * d[1], mo[Moment::Im] * d[2]};
        }());
        out(Tessera::format("(5x,a6,7f10.4)", {st.At.Atom_Label(i).view(), R[0], R[1], R[2], I[0], I[1], I[2],
                                               mo[Moment::MagPh]}));
        const int nt = st.At.N_t(i);
        // Atoms that fail this test are printed but not stored. Because m advances only for stored
        // atoms, the rows are packed: if the second of three atoms fails, the third takes row 2.
        if (!(nt == 1 || (nt == 3 && (jbt == -1 || jbt == -10)))) continue;
        ++m;
        // Standard deviations from the derivatives per unit of each slot (degrees for the angles).
        const auto sd = [&](int slot) {
            const int k = st.At.Atom_Code(i, slot);
            // A slot without a refined parameter counts as exact and adds nothing to the
            // deviations.
            return k > 0 && k <= st.Dyn.SVALX.extent(1) ? double(st.Dyn.SVALX(k)) : 0.0;
        };
        const double phi = Deg * a(i, Moment::Rphi), th = Deg * a(i, Moment::Rtheta), rm = a(i, Moment::Rm);
        // The vector is linear in the modulus, so its derivative by Rm is just the converted unit
        // direction.
        const V3 dm = axes(st, p, ph, direction(phi, th));
        // The factor Deg makes this a derivative per degree, the unit of the stored angle and its
        // deviation. The z component is cos(theta) times the modulus and does not depend on phi.
        const V3 dphi = axes(st, p, ph, {-Deg * rm * std::sin(th) * std::sin(phi), Deg * rm * std::sin(th) * std::cos(phi), 0.0});
        const V3 dth = axes(st, p, ph, {Deg * rm * std::cos(th) * std::cos(phi), Deg * rm * std::cos(th) * std::sin(phi), -Deg * rm * std::sin(th)});
        // The three contributions add as squares, with no correlation terms: parts of 0.03, 0.04
        // and 0 give 0.05.
        V3 sig{};
        for (int r = 0; r < 3; ++r)
            sig[std::size_t(r)] =
                std::hypot(dm[std::size_t(r)] * sd(Moment::Rm), dphi[std::size_t(r)] * sd(Moment::Rphi),
                           dth[std::size_t(r)] * sd(Moment::Rtheta));
        // Only the real part reaches the store; the imaginary part and the phase appear in the
        // listing alone.
        Store_Moment_Row(st, ph, m, R, sig);
    }
}

} // namespace refine
