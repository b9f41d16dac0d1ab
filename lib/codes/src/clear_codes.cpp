// Clearing the codes and multipliers of atoms, magnetic atoms, domains, molecules, molecular crystals
// and the non-atomic list.
#include "codes/clear_codes.hpp"

#include <algorithm>

#include "atom_fields.hpp"

namespace TSML_Code_Parser {

namespace {

// Works on any atom type that has the members Atom_Field takes addresses of, so list atoms and the
// free atoms of a crystal share it. The value and sigma pointers in the returned Ref are left
// alone: clearing stops a field being refined but keeps its number.
template <class A> void Clear_Atom(A& a) {
    for (int f = 0; f < detail::Atom_Field_Count; ++f) {
        auto r = detail::Atom_Field(a, f);
        *r.mult = 0.0f;
        *r.code = 0;
    }
}

void Clear_Molecule(TSML_Molecules::Molecule_Type& m) {
    m.Centre_Mult = {};
    m.Centre_Code = {};
    m.Orient_Mult = {};
    m.Orient_Code = {};
    m.T_Mult = {};
    m.T_Code = {};
    m.L_Mult = {};
    m.L_Code = {};
    m.S_Mult = {};
    m.S_Code = {};
    // The members above belong to the molecule as a whole and are cleared even when it has no
    // atoms; only the per-atom containers below depend on the count. They are filled over their
    // full size, not just the first N_Atoms entries.
    if (m.N_Atoms <= 0) return;
    std::fill(m.Atom_Coord_Mult.begin(), m.Atom_Coord_Mult.end(), TSML_Molecules::Vec3{});
    std::fill(m.Atom_Coord_Code.begin(), m.Atom_Coord_Code.end(), TSML_Molecules::Int3{});
    std::fill(m.Atom_Biso_Mult.begin(), m.Atom_Biso_Mult.end(), 0.0f);
    std::fill(m.Atom_Biso_Code.begin(), m.Atom_Biso_Code.end(), 0);
    std::fill(m.Atom_Occ_Mult.begin(), m.Atom_Occ_Mult.end(), 0.0f);
    std::fill(m.Atom_Occ_Code.begin(), m.Atom_Occ_Code.end(), 0);
}

} // namespace

// Each pointer in the argument may be null, and its section is then skipped. The parameter store
// is not touched: Refinable_Count keeps its value although no cleared field refers to a parameter
// any more.
void Clear_Refine_Codes(const Coded_Objects& o) {
    if (o.atoms) {
        const int n = TSML_Atoms::Atom_Count(*o.atoms);
        for (int i = 0; i < n; ++i) Clear_Atom(o.atoms->Atoms[static_cast<std::size_t>(i)]);
    }
    if (o.mag_atoms) {
        // The stated count is held to the elements present: N_Atoms 5 with 3 stored atoms clears
        // 3, and a negative count clears none.
        const int n = std::max(0, std::min(o.mag_atoms->N_Atoms, static_cast<int>(o.mag_atoms->Atoms.size())));
        for (int i = 0; i < n; ++i) {
            auto& m = o.mag_atoms->Atoms[static_cast<std::size_t>(i)];
            m.SkR_Mult = {};
            m.SkR_Code = {};
            m.SkI_Mult = {};
            m.SkI_Code = {};
            m.Mag_Phase_Mult = {};
            m.Mag_Phase_Code = {};
            m.Basis_Coef_Mult = {};
            m.Basis_Coef_Code = {};
        }
    }
    if (o.domains) {
        const int n = std::max(0, std::min(o.domains->num_domains, TSML_Mag_Structures::Max_Mag_Domains));
        for (int i = 0; i < n; ++i) {
            o.domains->pop_mult[static_cast<std::size_t>(i)] = {};
            o.domains->pop_codes[static_cast<std::size_t>(i)] = {};
        }
    }
    if (o.crystal) {
        auto& c = *o.crystal;
        // Free atoms and molecules are counted separately, as a crystal may hold either without
        // the other.
        const int nf = std::max(0, std::min(c.N_Free_Atoms, static_cast<int>(c.Free_Atoms.size())));
        for (int i = 0; i < nf; ++i) Clear_Atom(c.Free_Atoms[static_cast<std::size_t>(i)]);
        const int nm = std::max(0, std::min(c.N_Molecules, static_cast<int>(c.Molecules.size())));
        for (int i = 0; i < nm; ++i) Clear_Molecule(c.Molecules[static_cast<std::size_t>(i)]);
    }
    if (o.molecule) Clear_Molecule(*o.molecule);
    if (o.nonatomic) {
        const int n = NonAtomic_Count(*o.nonatomic);
        for (int i = 0; i < n; ++i) {
            o.nonatomic->Params[static_cast<std::size_t>(i)].Code = 0;
            o.nonatomic->Params[static_cast<std::size_t>(i)].Multiplier = 0.0f;
        }
    }
}

} // namespace TSML_Code_Parser
