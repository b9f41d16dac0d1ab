// The parameter vector applied to atoms, magnetic atoms and domains, molecules, molecular crystals and
// the non-atomic list. One field rule for all of them, and the coordinate rule that keeps offsets.
#include "codes/apply_vector.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/atom_records.hpp"

#include "atom_fields.hpp"

namespace TSML_Code_Parser {

using namespace detail;
using TSML_Atoms::Vec3;

namespace {

// Copies the refinable values, shifts or sigmas held in the parser state into the fields that
// carry their codes, scaled by each field's multiplier. Every entry point resets
// Code_Parser_Error, turns the mode word into a Mode and walks its records; a bad code sets the
// error and ends the walk, and fields already written keep their new contents. The atom list has
// its own loop, Atoms_In_Mode, while the other records go through Applier. Both make coordinates
// that share a parameter keep their offset in value mode, so a change to that rule concerns both.
enum class Mode { Values, Shifts, Sigmas };

// Only the first character counts, in either case. Anything but v or s, an empty word or a leading
// blank included, selects Sigmas, and a word beginning with s means shifts.
Mode Mode_Of(std::string_view m) {
    const char c = m.empty() ? ' ' : m[0];
    if (c == 'v' || c == 'V') return Mode::Values;
    if (c == 's' || c == 'S') return Mode::Shifts;
    return Mode::Sigmas;
}

// Lives for one call of an entry point and writes straight into the caller's records. Its bool
// methods return false at the first bad code and their callers pass that on at once, so no later
// field is touched after an error.
struct Applier {
    const Code_Parser_State& s;
    Mode mode;

    // Codes are 1-based: code 1 reads element 0. The count and the vector's size both limit them,
    // so a Refinable_Count of 12 over 10 stored values accepts codes up to 10.
    bool valid(int code) const {
        if (code >= 1 && code <= s.Refinable_Count && code <= static_cast<int>(s.Refinable_Values.size())) return true;
        Code_Parser_Error.set("Number of Refinable parameters is wrong");
        return false;
    }
    // value by mode; sigma (when given) in every mode unless values_only_sigma says otherwise.
    bool field(float& value, float* sigma, float mult, int code, bool sigma_in_every_mode = true) {
        // Code 0 marks a field that is not refined; it counts as success and leaves value and
        // sigma as they were.
        if (code == 0) return true;
        if (!valid(code)) return false;
        const std::size_t i = static_cast<std::size_t>(code - 1);
        // A value replaces the field and a shift is added to it: parameter value 0.3 with
        // multiplier 2 gives 0.6, and a shift of 0.01 then moves it to 0.62.
        if (mode == Mode::Values) value = s.Refinable_Values[i] * mult;
        else if (mode == Mode::Shifts) value += s.Refinable_Shifts[i] * mult;
        // A sigma cannot be negative, hence the absolute multiplier: -0.5 with a parameter sigma
        // of 0.02 gives 0.01.
        if (sigma && (sigma_in_every_mode || mode != Mode::Sigmas)) *sigma = std::fabs(mult) * s.Refinable_Sigmas[i];
        return true;
    }
    // The three coordinates of one atom: in value mode a later coordinate on the parameter of an earlier
    // one moves by its share of that one's change.
    bool position(std::array<float, 3>& x, std::array<float, 3>* sigma, const std::array<float, 3>& mult,
                  const std::array<int, 3>& code) {
        // The starting coordinates are kept because x is overwritten as the loop goes, and a
        // follower needs its leader's change, new minus old.
        const std::array<float, 3> old = x;
        for (int k = 0; k < 3; ++k) {
            float* sk = sigma ? &(*sigma)[static_cast<std::size_t>(k)] : nullptr;
            int lead = -1;
            // Shifts need no leader, since adding shift times multiplier keeps an offset by
            // itself. A coordinate with multiplier 0 cannot lead, because the leader's multiplier
            // is a divisor below.
            if (mode == Mode::Values)
                for (int j = 0; j < k && lead < 0; ++j)
                    if (code[j] == code[k] && mult[j] != 0.0f) lead = j;
            if (lead < 0) {
                if (!field(x[k], sk, mult[k], code[k])) return false;
                continue;
            }
            if (!valid(code[k])) return false;
            // With x 0.10 and y 0.60 on one parameter, both with multiplier 1, a new value of 0.12
            // gives x 0.12 and y 0.60 + 0.02 = 0.62. Writing value times multiplier would give y
            // 0.12 and lose the half.
            x[k] += mult[k] / mult[lead] * (x[lead] - old[lead]);
            if (sk) *sk = std::fabs(mult[k]) * s.Refinable_Sigmas[static_cast<std::size_t>(code[k] - 1)];
        }
        return true;
    }
    // Fields 0 to 2 are the coordinates, which position handles together, so the loop over
    // Atom_Field starts at 3.
    template <class A> bool atom(A& a, bool sigmas) {
        if (!position(a.X, sigmas ? &a.X_Sigma : nullptr, a.X_Mult, a.X_Code)) return false;
        for (int f = 3; f < Atom_Field_Count; ++f) {
            auto r = Atom_Field(a, f);
            if (!field(*r.value, sigmas ? r.sigma : nullptr, *r.mult, *r.code)) return false;
        }
        return true;
    }
    // No sigma is passed for any molecule field, so Sigmas mode checks the codes here but changes
    // no number.
    bool molecule(TSML_Molecules::Molecule_Type& m) {
        // N_Atoms may exceed the arrays, so the shortest of them sets the limit, and a negative
        // count becomes 0 before the unsigned cast. Centre, orientation and tensors are applied
        // even when n is 0.
        const std::size_t n = std::min({static_cast<std::size_t>(std::max(m.N_Atoms, 0)), m.Atom_Coord.size(),
                                        m.Atom_Coord_Mult.size(), m.Atom_Coord_Code.size(), m.Atom_Biso.size(),
                                        m.Atom_Biso_Mult.size(), m.Atom_Biso_Code.size(), m.Atom_Occ.size(),
                                        m.Atom_Occ_Mult.size(), m.Atom_Occ_Code.size()});
        for (std::size_t i = 0; i < n; ++i) {
            if (!position(m.Atom_Coord[i], nullptr, m.Atom_Coord_Mult[i], m.Atom_Coord_Code[i])) return false;
            if (!field(m.Atom_Biso[i], nullptr, m.Atom_Biso_Mult[i], m.Atom_Biso_Code[i])) return false;
            if (!field(m.Atom_Occ[i], nullptr, m.Atom_Occ_Mult[i], m.Atom_Occ_Code[i])) return false;
        }
        for (int k = 0; k < 3; ++k)
            if (!field(m.Centre[k], nullptr, m.Centre_Mult[k], m.Centre_Code[k])) return false;
        for (int k = 0; k < 3; ++k)
            if (!field(m.Orient_Angles[k], nullptr, m.Orient_Mult[k], m.Orient_Code[k])) return false;
        for (int k = 0; k < 6; ++k)
            if (!field(m.T_Tensor[k], nullptr, m.T_Mult[k], m.T_Code[k])) return false;
        for (int k = 0; k < 6; ++k)
            if (!field(m.L_Tensor[k], nullptr, m.L_Mult[k], m.L_Code[k])) return false;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (!field(m.S_Tensor[i][j], nullptr, m.S_Mult[i][j], m.S_Code[i][j])) return false;
        return true;
    }
};

} // namespace

namespace {

// The atom list's loop with the mode fixed at compile time: this runs once per cost evaluation of a
// global optimisation, over every field of every atom.
template <Mode M> void Atoms_In_Mode(const Code_Parser_State& s, TSML_Atoms::Atom_List_Type& atoms) {
    const int n = TSML_Atoms::Atom_Count(atoms);
    const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(
        static_cast<std::size_t>(std::max(s.Refinable_Count, 0)), s.Refinable_Values.size()));
    const float* values = s.Refinable_Values.data();
    const float* shifts = s.Refinable_Shifts.data();
    const float* sigmas = s.Refinable_Sigmas.data();
    const auto one = [&](float& value, float& sigma, float mult, int code) {
        // Code 0 or a negative code wraps to a huge unsigned number, so the single test against
        // limit covers both ends of the range.
        const unsigned i = static_cast<unsigned>(code - 1);
        if (i >= limit) {
            Code_Parser_Error.set("Number of Refinable parameters is wrong");
            return false;
        }
        if constexpr (M == Mode::Values) value = values[i] * mult;
        else if constexpr (M == Mode::Shifts) value += shifts[i] * mult;
        sigma = std::fabs(mult) * sigmas[i];
        return true;
    };
    for (int k = 0; k < n; ++k) {
        auto& a = atoms.Atoms[static_cast<std::size_t>(k)];
        const Vec3 old = a.X;
        for (int j = 0; j < 3; ++j) {
            const int c = a.X_Code[j];
            // Uncoded coordinates must be skipped here, since the lambda treats code 0 as an
            // error.
            if (c == 0) continue;
            int lead = -1;
            if constexpr (M == Mode::Values)
                for (int l = 0; l < j && lead < 0; ++l)
                    if (a.X_Code[l] == c && a.X_Mult[l] != 0.0f) lead = l;
            if (lead < 0) {
                if (!one(a.X[j], a.X_Sigma[j], a.X_Mult[j], c)) return;
            } else {
                // Worked out before the lambda runs, because that overwrites a.X[j] with value
                // times multiplier. The call is still needed for the range check and the sigma,
                // and the moved coordinate is put back after it.
                float moved = a.X[j] + a.X_Mult[j] / a.X_Mult[lead] * (a.X[lead] - old[lead]);
                if (!one(a.X[j], a.X_Sigma[j], a.X_Mult[j], c)) return;
                a.X[j] = moved;
            }
        }
        if (a.Biso_Code != 0 && !one(a.Biso, a.Biso_Sigma, a.Biso_Mult, a.Biso_Code)) return;
        if (a.Occ_Code != 0 && !one(a.Occ, a.Occ_Sigma, a.Occ_Mult, a.Occ_Code)) return;
        for (int j = 0; j < 6; ++j)
            if (a.U_Code[j] != 0 && !one(a.U[j], a.U_Sigma[j], a.U_Mult[j], a.U_Code[j])) return;
    }
}

} // namespace

void State_To_Atoms(const Code_Parser_State& s, TSML_Atoms::Atom_List_Type& atoms, std::string_view mode) {
    Reset_Code_Parser_Error();
    switch (Mode_Of(mode)) {
    case Mode::Values: Atoms_In_Mode<Mode::Values>(s, atoms); break;
    case Mode::Shifts: Atoms_In_Mode<Mode::Shifts>(s, atoms); break;
    default: Atoms_In_Mode<Mode::Sigmas>(s, atoms); break;
    }
}

void State_To_Mag_Atoms(const Code_Parser_State& s, TSML_Atoms::Mag_Atom_List_Type& atoms, std::string_view mode,
                        const TSML_Mag_Structures::Magnetic_Structure_Type& structure,
                        TSML_Mag_Structures::Magnetic_Domain_Set_Type& domains) {
    Reset_Code_Parser_Error();
    Applier a{s, Mode_Of(mode)};
    // The frame name must match exactly, capitals included. It picks which arrays of coefficients
    // are written; those of the other frame are not recalculated here.
    const bool spherical = structure.coeff_frame.trimmed() == "Spherical_Frame";
    const int n = std::max(0, std::min(atoms.N_Atoms, static_cast<int>(atoms.Atoms.size())));
    for (int i = 0; i < n; ++i) {
        auto& m = atoms.Atoms[static_cast<std::size_t>(i)];
        // An atom without a set is passed over whole, its phase and basis coefficients included.
        // The range test that follows must come before N_Vk is turned into an index.
        if (m.N_Vk == 0) continue;
        if (m.N_Vk < 0 || m.N_Vk > TSML_Atoms::Max_Mag_Sets) {
            Code_Parser_Error.set("Fourier coefficient sets out of range for magnetic atom " + m.Label.trimmed());
            return;
        }
        const std::size_t k = static_cast<std::size_t>(m.N_Vk - 1);
        for (std::size_t j = 0; j < 3; ++j) {
            float& v = spherical ? m.SkR_Spher[k][j] : m.SkR[k][j];
            float& e = spherical ? m.SkR_Spher_Sigma[k][j] : m.SkR_Sigma[k][j];
            if (!a.field(v, &e, m.SkR_Mult[k][j], m.SkR_Code[k][j], false)) return;
        }
        for (std::size_t j = 0; j < 3; ++j) {
            float& v = spherical ? m.SkI_Spher[k][j] : m.SkI[k][j];
            float& e = spherical ? m.SkI_Spher_Sigma[k][j] : m.SkI_Sigma[k][j];
            if (!a.field(v, &e, m.SkI_Mult[k][j], m.SkI_Code[k][j], false)) return;
        }
        if (!a.field(m.Mag_Phase[k], &m.Mag_Phase_Sigma[k], m.Mag_Phase_Mult[k], m.Mag_Phase_Code[k])) return;
        for (std::size_t j = 0; j < 12; ++j)
            if (!a.field(m.Basis_Coef[k][j], &m.Basis_Coef_Sigma[k][j], m.Basis_Coef_Mult[k][j],
                         m.Basis_Coef_Code[k][j]))
                return;
    }
    // The second population of a domain is used only with chirality, and pop_extra receives the
    // sigma of its population.
    const int nd = std::max(0, std::min(domains.num_domains, TSML_Mag_Structures::Max_Mag_Domains));
    for (int i = 0; i < nd; ++i)
        for (int j = 0; j < (domains.chirality ? 2 : 1); ++j) {
            const std::size_t ii = static_cast<std::size_t>(i), jj = static_cast<std::size_t>(j);
            if (!a.field(domains.populations[ii][jj], &domains.pop_extra[ii][jj], domains.pop_mult[ii][jj],
                         domains.pop_codes[ii][jj]))
                return;
        }
}

void State_To_Molecule(const Code_Parser_State& s, TSML_Molecules::Molecule_Type& molecule, std::string_view mode) {
    Reset_Code_Parser_Error();
    Applier a{s, Mode_Of(mode)};
    a.molecule(molecule);
}

// Free atoms are sent without sigmas, like the molecules, so Sigmas mode writes nothing to the
// crystal.
void State_To_Molecular_Crystal(const Code_Parser_State& s, TSML_Molecules::Molecular_Crystal_Type& crystal,
                                std::string_view mode) {
    Reset_Code_Parser_Error();
    Applier a{s, Mode_Of(mode)};
    const int nf = std::max(0, std::min(crystal.N_Free_Atoms, static_cast<int>(crystal.Free_Atoms.size())));
    for (int i = 0; i < nf; ++i)
        if (!a.atom(crystal.Free_Atoms[static_cast<std::size_t>(i)], false)) return;
    const int nm = std::max(0, std::min(crystal.N_Molecules, static_cast<int>(crystal.Molecules.size())));
    for (int i = 0; i < nm; ++i) {
        auto& m = crystal.Molecules[static_cast<std::size_t>(i)];
        // A molecule without atoms is passed over here, coded centre and orientation included,
        // whereas State_To_Molecule would apply them.
        if (m.N_Atoms > 0 && !a.molecule(m)) return;
    }
}

void State_To_NonAtomic(const Code_Parser_State& s, NonAtomic_Param_List& list, std::string_view mode) {
    Reset_Code_Parser_Error();
    Applier a{s, Mode_Of(mode)};
    const int n = NonAtomic_Count(list);
    for (int i = 0; i < n; ++i) {
        // The code alone links an entry to its parameter; the name plays no part.
        NonAtomic_Param& p = list.Params[static_cast<std::size_t>(i)];
        if (!a.field(p.Value, &p.Sigma, p.Multiplier, p.Code)) return;
    }
}

} // namespace TSML_Code_Parser
