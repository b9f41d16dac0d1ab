// The selectors of the magnetic form-factor models, reading the engine's atom and species tables.
#include "refine/formfactors/orbital_selectors.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "refine/formfactors/flipping_ratio.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr const char* Zero_Norm_Text = "Zero norm of an orbital, nothing is calculated";

// Zero-norm occurrences per run and atom: the first one is shown, the later ones only counted.
thread_local std::map<std::pair<const Engine_State*, int>, int> Zero_Norms;

// Counts are keyed by the address of the state, so a new state built where an earlier one lived
// inherits its counts until Reset_Orbital_Warnings is called.
void zero_norm_warning(Engine_State& st, int atom) {
    if (Zero_Norms[{&st, atom}]++ == 0) Stop_Warning_Message(st.Msg, Zero_Norm_Text, 0);
}

// Last 1-based parameter column to copy. Reading and storing back share this bound, so both cover
// the same columns.
int columns(const Engine_State& st) { return std::min(64, st.At.Atom_Par.extent(2)); }

// The model works on a copy of the atom's row, so whatever it leaves in a.P reaches the atom table
// only through this loop.
void store_back(Engine_State& st, int atom, const Orbital_Atom& a) {
    for (int c = Atom::Form_First; c <= columns(st); ++c) st.At.Atom_Par(atom, c) = a.P[std::size_t(c)];
}

// Runs the model; false when the code has none.
bool run_model(Engine_State& st, int pattern, int atom, float s2, const Dir3& dir, float& f_re, float& f_im,
               Column_Derivs* d_re, Column_Derivs* d_im) {
    std::array<float, 28> sp{};
    Orbital_Atom a = Read_Orbital_Atom(st, pattern, atom, sp);
    // Leaves before f_re and f_im are written, so the caller's values stay in them. Callers should
    // set both first, as Spin_Density_Sfac does with zeros.
    if (Orbital_Model_Of(a.typ) == Orbital_Code::None) return false;
    Orbital_Result r;
    try {
        Orbital_Model(a, s2, dir, d_re, d_im, r);
    } catch (const Orbital_Model_Stop& e) {
        // A stop inside the model is reported and then rethrown as Fatal_Stop. store_back is not
        // reached, so Atom_Par keeps its earlier values.
        Stop_Warning_Message(st.Msg, e.what(), 1);
        throw Fatal_Stop(e.what());
    }
    store_back(st, atom, a);
    if (r.zero_norm) zero_norm_warning(st, atom);
    f_re = r.re;
    f_im = r.im;
    return true;
}

} // namespace

Orbital_Atom Read_Orbital_Atom(const Engine_State& st, int pattern, int atom, std::array<float, 28>& species) {
    Orbital_Atom a;
    a.typ = st.At.Atom_Typ(atom).view();
    for (int c = Atom::Form_First; c <= columns(st); ++c)
        a.P[std::size_t(c)] = st.At.Atom_Par(atom, c); // the models read 19 on
    const int f = st.At.Spc(atom);
    // Spc serves here as a 1-based frame number. A value outside the defined frames skips the copy
    // and leaves a.radial as constructed.
    if (f >= 1 && f <= st.Rec.NORB_FRAME && f <= Max_Orbital_Frames)
        for (std::size_t i = 0; i < 6; ++i) a.radial[i] = st.Rec.Orbital_Frame[std::size_t(f - 1)].Exponents[i];
    species.fill(0.0f);
    const auto& C = st.Pat.Scat_Coef;
    // The pattern is checked before it indexes Atom_Scat. Only the size of the second scattering
    // index counts: -1 selects coefficient set 1.
    const int n = pattern >= 1 && pattern <= st.PP.Atom_Scat.extent(3) ? std::abs(st.PP.Atom_Scat(atom, 2, pattern)) : 0;
    if (n >= 1 && n <= C.extent(2) && pattern <= C.extent(3)) {
        // Coefficients come in blocks of seven. With 21 rows in the table, species[21] to
        // species[27] stay 0 and a fourth block evaluates to 0.
        for (int m = 1; m <= std::min(28, C.extent(1)); ++m) species[std::size_t(m - 1)] = C(m, n, pattern);
        a.species = species;
    }
    return a;
}

void Orbital_Form_Factor(Engine_State& st, int pattern, int atom, float s2, const Dir3& direction, float& f_re,
                         float& f_im) {
    run_model(st, pattern, atom, s2, direction, f_re, f_im, nullptr, nullptr);
    f_re *= Magnetic_Amplitude;
    f_im *= Magnetic_Amplitude;
}

void Orbital_Form_Factor_Deriv(Engine_State& st, int pattern, int atom, float s2, const Dir3& direction,
                               float& f_re, float& f_im, Column_Derivs* d_re, Column_Derivs* d_im) {
    if (d_re) d_re->fill(0.0f);
    if (d_im) d_im->fill(0.0f);
    if (run_model(st, pattern, atom, s2, direction, f_re, f_im, d_re, d_im)) {
        // Derivatives of columns whose Atom_Code is 0 are dropped here, because the model fills
        // the arrays without seeing the codes.
        for (int c = Atom::Form_First; c <= std::min(32, columns(st)); ++c)
            if (st.At.Atom_Code(atom, c) == 0) {
                if (d_re) (*d_re)[std::size_t(c)] = 0.0f;
                if (d_im) (*d_im)[std::size_t(c)] = 0.0f;
            }
    }
    f_re *= Magnetic_Amplitude;
    f_im *= Magnetic_Amplitude;
    for (Column_Derivs* d : {d_re, d_im})
        if (d)
            for (float& v : *d) v *= Magnetic_Amplitude;
}

// The form factor is linear in four consecutive parameters starting at Form_First, so each
// derivative is simply the matching J times the amplitude. The result is purely real.
void Jn_Magnetic_Form_Factor(const Engine_State& st, int pattern, int species, int atom, float s2, float& f_re,
                             float& f_im, Column_Derivs* d_re, Column_Derivs* d_im) {
    const auto& C = st.Pat.Scat_Coef;
    std::array<float, 4> J{};
    if (species >= 1 && species <= C.extent(2) && pattern >= 1 && pattern <= C.extent(3))
        for (int l = 0; l < 4; ++l) {
            // Block l needs rows 7l+1 to 7l+7. With 21 rows, J[0] to J[2] are computed and J[3]
            // stays 0.
            if (7 * (l + 1) > C.extent(1)) break;
            const auto c = [&](int k) { return C(7 * l + k, species, pattern); };
            float v = c(1) * std::exp(-c(2) * s2) + c(3) * std::exp(-c(4) * s2) + c(5) * std::exp(-c(6) * s2) + c(7);
            // The integrals above the first vanish at s2 = 0, which this factor enforces.
            if (l >= 1) v *= s2;
            J[std::size_t(l)] = v;
        }
    const auto& P = st.At.Atom_Par;
    f_re = Magnetic_Amplitude * (P(atom, Atom::Form_First) * J[0] + P(atom, Atom::Form_First + 1) * J[1] +
                                 P(atom, Atom::Form_First + 2) * J[2] + P(atom, Atom::Form_First + 3) * J[3]);
    f_im = 0.0f;
    if (d_re) {
        d_re->fill(0.0f);
        for (int l = 0; l < 4; ++l)
            if (st.At.Atom_Code(atom, Atom::Form_First + l) != 0)
                (*d_re)[std::size_t(Atom::Form_First + l)] = Magnetic_Amplitude * J[std::size_t(l)];
    }
    if (d_im) d_im->fill(0.0f);
}

int Orbital_Zero_Norm_Count(const Engine_State& st, int atom) {
    // find is used rather than operator[], so that a query adds no entry to the map.
    const auto it = Zero_Norms.find({&st, atom});
    return it == Zero_Norms.end() ? 0 : it->second;
}

// The counts are thread_local, so clearing them affects the calling thread only.
void Reset_Orbital_Warnings() {
    Zero_Norms.clear();
    Reset_Flipping_Warnings();
}

} // namespace refine
