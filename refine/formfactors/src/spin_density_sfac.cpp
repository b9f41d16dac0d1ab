// Spin-density structure factors from the modelled atoms of a phase.
#include "refine/formfactors/spin_density.hpp"

#include <algorithm>
#include <cmath>

#include "refine/formfactors/orbital_selectors.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/hkl_tests.hpp"

namespace refine {

namespace {

constexpr double Two_Pi = 6.283185307179586;

bool orbital_class(std::string_view t) {
    return t == "DIPO" || t == "QUAD" || t == "HXAP" || t == "OCTU" || t == "DISP" || t == "MULT";
}

} // namespace

void Mpol_Form_Factor(const Engine_State& st, int pattern, int species, int atom, float s2, float& f_re, float& f_im) {
    Jn_Magnetic_Form_Factor(st, pattern, species, atom, s2, f_re, f_im, nullptr, nullptr);
}

// Sums the atoms over the symmetry operators and returns the modulus in f_mod[0] and the phase in
// radians in f_mod[1]. f_mod[1] is also read on input, since a vanishing acentric reflection
// reuses it. f_cplx may be null.
void Spin_Density_Sfac(Engine_State& st, int pattern, int phase, int n_ops, int n_atoms, int first_atom, int centric,
                       const std::array<float, 3>& hkl, float s2, std::array<float, 2>& f_mod,
                       std::array<float, 2>* f_cplx) {
    const auto& cell = st.Ph.Phase_Metrics(phase);
    const auto& C = cell.Cr_Orth_cel;
    const auto& Ci = cell.Orth_Cr_cel;
    const int nops = std::clamp(n_ops, 0, Sfac_Operator_Count(st, phase));
    const bool acentric = centric == 1;
    // The reflection 000 has no direction, so a zero vector replaces the unit vector.
    const bool null_h = hkl[0] == 0.0f && hkl[1] == 0.0f && hkl[2] == 0.0f;
    const auto u = null_h ? TSML_Symmetry::Vec3f{0, 0, 0} : TSML_Hkl_Tools::Refl_Cartesian_Unit({hkl[0], hkl[1], hkl[2]}, cell);
    double Re = 0.0, Im = 0.0;
    const auto& P = st.At.Atom_Par;
    // first_atom is an offset: 4 with n_atoms = 2 visits atoms 5 and 6.
    for (int a = first_atom + 1; a <= first_atom + n_atoms; ++a) {
        const double dw = std::exp(-double(P(a, Atom::Biso)) * s2);
        const int n1 = st.PP.Atom_Scat(a, 1, pattern);
        if (n1 >= 1) continue;
        const auto typ = st.At.Atom_Typ(a).view();
        // K + iL is the part of the form factor common to all operators, fa + i fb the part that
        // may change with each. MPOL puts its value in the first and sets fa to 1; orbital models
        // depend on direction and use the second.
        double K = 1.0, L = 0.0;
        double fa = 0.0, fb = 0.0;
        const bool orbital = orbital_class(typ);
        if (typ == "MPOL") {
            float k = 0.0f, l = 0.0f;
            Mpol_Form_Factor(st, pattern, std::abs(st.PP.Atom_Scat(a, 2, pattern)), a, s2, k, l);
            K = k;
            L = l;
            fa = 1.0;
        } else if (!orbital) {
            continue;
        }
        K *= dw * P(a, Atom::Occ);
        L *= dw * P(a, Atom::Occ);
        std::array<std::array<float, 3>, 3> rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        const int fr = st.At.Spc(a);
        // Turns the scattering direction into the atom's orbital frame. Without a valid frame
        // number the identity stays.
        if (orbital && fr >= 1 && fr <= std::min(st.Rec.NORB_FRAME, Max_Orbital_Frames)) rot = st.Rec.Orbital_Frame[std::size_t(fr - 1)].Rot;
        std::array<double, 3> ru{};
        for (std::size_t r = 0; r < 3; ++r) ru[r] = rot[r][0] * u[0] + rot[r][1] * u[1] + rot[r][2] * u[2];
        double Ac = 0, Bc = 0, As = 0, Bs = 0;
        for (int k = 1; k <= nops; ++k) {
            TSML_Symmetry::Rot3 R{};
            std::array<float, 3> t{};
            Sfac_Operator(st, phase, k, R, t);
            std::array<double, 3> h{};
            // The operator is applied to hkl from the right, so the atom's coordinates and B
            // tensor can be used unrotated.
            for (std::size_t j = 0; j < 3; ++j) h[j] = hkl[0] * R[0][j] + hkl[1] * R[1][j] + hkl[2] * R[2][j];
            const double phi = Two_Pi * (hkl[0] * t[0] + hkl[1] * t[1] + hkl[2] * t[2] +
                                         h[0] * P(a, Atom::X) + h[1] * P(a, Atom::Y) + h[2] * P(a, Atom::Z));
            const double T =
                std::exp(-(P(a, Atom::B11) * h[0] * h[0] + P(a, Atom::B22) * h[1] * h[1] +
                           P(a, Atom::B33) * h[2] * h[2] + 2 * P(a, Atom::B12) * h[0] * h[1] +
                           2 * P(a, Atom::B13) * h[0] * h[2] + 2 * P(a, Atom::B23) * h[1] * h[2]));
            // The direction differs for each operator, so the model is run again every time. An
            // orbital atom with n1 = 0 keeps fa = fb = 0 and adds nothing.
            if (orbital && n1 < 0) {
                // v = C R C^-1 rot u
                std::array<double, 3> w{}, x{};
                Dir3 v{};
                // R acts on crystal axes, so the Cartesian vector is converted with Ci, rotated,
                // and converted back with C.
                for (std::size_t r = 0; r < 3; ++r) w[r] = Ci[r][0] * ru[0] + Ci[r][1] * ru[1] + Ci[r][2] * ru[2];
                for (std::size_t r = 0; r < 3; ++r) x[r] = R[r][0] * w[0] + R[r][1] * w[1] + R[r][2] * w[2];
                for (std::size_t r = 0; r < 3; ++r) v[r] = float(C[r][0] * x[0] + C[r][1] * x[1] + C[r][2] * x[2]);
                float re = 0.0f, im = 0.0f;
                Orbital_Form_Factor(st, pattern, a, s2, v, re, im);
                fa = re;
                fb = im;
            }
            Ac += T * fa * std::cos(phi);
            Bc += T * fb * std::cos(phi);
            // With a centre of symmetry the sine terms of an atom and its inverse cancel, so they
            // are left out.
            if (acentric) {
                As += T * fa * std::sin(phi);
                Bs += T * fb * std::sin(phi);
            }
        }
        // Real and imaginary parts of (K + iL) * ((Ac - Bs) + i(As + Bc)).
        Re += K * (Ac - Bs) - L * (As + Bc);
        Im += K * (As + Bc) + L * (Ac - Bs);
    }
    const int lat = std::max(1, st.Ph.Phase_SpaceGroup(phase).Lattice_Count);
    const double divisor = st.Ph.Occ_Scale(phase) > 0.0f ? st.Ph.Occ_Scale(phase) : 1.0;
    // Restores the lattice translations and the centre left out of the operator loop: 2 lattice
    // points and centric = 2 give a factor of 4.
    const double G = double(lat) * centric;
    const double FR = G * Re / divisor, FI = G * Im / divisor;
    const double F2 = FR * FR + FI * FI;
    f_mod[0] = float(std::sqrt(F2));
    if (acentric) {
        double s = F2 >= 1.0e-5 ? FI / std::sqrt(F2) : 0.0;
        // Rounding could push the ratio just past 1, where asin returns NaN.
        s = std::clamp(s, -1.0, 1.0);
        double phase_v = f_mod[1];
        if (F2 >= 1.0e-6) phase_v = std::asin(s);
        // asin covers only -pi/2 to pi/2, so the sign of FR picks the half plane. FR = FI = -1
        // gives asin = -0.785, then 3.142 + 0.785 = 3.927, or 225 degrees.
        if (FR < 0.0) phase_v = 3.141592653589793 - phase_v;
        if (phase_v < 0.0) phase_v += 2.0 * 3.141592653589793;
        f_mod[1] = float(phase_v);
    } else {
        f_mod[1] = FR < 0.0 ? 3.1415927f : 0.0f;
    }
    if (f_cplx) *f_cplx = {float(FR), float(FI)};
}

} // namespace refine
