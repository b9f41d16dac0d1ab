// The supercell step: full-cell orbits, displaced copies labelled by subcell, and the P 1 reflections.
#include "difrin/supercell.hpp"

#include <cstdlib>

#include "cell/crystal_cell.hpp"
#include "math/fortran_format.hpp"
#include "math/tolerance.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"

namespace Difrin {

// Expands each listed atom into its copies in one unit cell, as parallel arrays that share one
// index. The site comparisons depend on the tolerance the caller has set.
Full_Cell_Positions Full_Cell_Of(const TSML_Atoms::Atom_List_Type& atoms, const TSML_Symmetry::SpaceGroup_Type& group) {
    Full_Cell_Positions f;
    std::vector<TSML_Symmetry::Vec3f> orbit;
    for (int a = 0; a < TSML_Atoms::Atom_Count(atoms); ++a) {
        const auto& at = atoms.Atoms[std::size_t(a)];
        const TSML_Symmetry::Vec3f x{at.X[0], at.X[1], at.X[2]};
        int n = 0;
        TSML_Symmetry::Orbit_Of_Point(x, group, n, orbit);
        // The smaller count keeps the loop within the n positions the orbit call reported.
        const int m = std::min(TSML_Symmetry::Site_Multiplicity(x, group), n);
        std::string sym = at.Chem_Symbol.trimmed();
        sym.resize(4, ' ');
        for (int k = 0; k < m; ++k) {
            const auto& p = orbit[std::size_t(k)];
            f.x.push_back({p[0], p[1], p[2]});
            f.symbol.push_back(sym);
            f.biso.push_back(at.Biso);
            // Turns an occupancy given as a fraction of the general multiplicity into one per
            // site: 0.125 in a group of multiplicity 16, on a site of multiplicity 2, gives 1.
            f.occ.push_back(at.Occ * float(group.Multiplicity) / float(TSML_Symmetry::Site_Multiplicity(p, group)));
        }
    }
    return f;
}

void Generate_Supercell_Atoms(const Full_Cell_Positions& full, int N1, int N2, int N3,
                              const std::array<float, 3>& half_box, std::mt19937& random,
                              TSML_Atoms::Atom_List_Type& atoms) {
    // The leading 1LL makes the product 64-bit. The cast to int below relies on Build_Supercell
    // having refused totals above its limit.
    const long long total = 1LL * N1 * N2 * N3 * full.count();
    TSML_Atoms::Allocate_Atom_List(int(total), atoms);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    std::size_t n = 0;
    for (int i = 0; i < N1; ++i)
        for (int j = 0; j < N2; ++j)
            for (int k = 0; k < N3; ++k)
                for (int p = 0; p < full.count(); ++p) {
                    // Three draws per atom, in this order and this loop nesting, tie each
                    // displacement to the seed; changing either gives another structure for the
                    // same seed.
                    const float r1 = uniform(random), r2 = uniform(random), r3 = uniform(random);
                    // Maps a draw from 0 to 1 onto -half_box to +half_box, in fractions of the
                    // original cell edge.
                    const float dx = (2.0f * r1 - 1.0f) * half_box[0], dy = (2.0f * r2 - 1.0f) * half_box[1],
                                dz = (2.0f * r3 - 1.0f) * half_box[2];
                    auto& a = atoms.Atoms[n++];
                    const std::string sym = full.symbol[std::size_t(p)];
                    const std::string trimmed = sym.substr(0, sym.find_last_not_of(' ') + 1);
                    // The label carries the subcell indices, counted from 0 with two digits each:
                    // Sr in subcell 0, 1, 2 becomes Sr000102.
                    a.Label = trimmed + Tessera::fmt_I(i, 2, 2) + Tessera::fmt_I(j, 2, 2) + Tessera::fmt_I(k, 2, 2);
                    a.Chem_Symbol = std::string_view(sym).substr(0, 2);
                    a.Sfac_Symbol = sym;
                    const auto& x = full.x[std::size_t(p)];
                    // Shifts into the subcell, then rescales to the supercell edge: x = 0.5 in
                    // subcell 1 of 2 becomes 0.75 before displacement. Nothing is wrapped, so a
                    // displaced atom can lie slightly outside 0 to 1.
                    a.X = {(float(i) + dx + x[0]) / float(N1), (float(j) + dy + x[1]) / float(N2),
                           (float(k) + dz + x[2]) / float(N3)};
                    a.Occ = full.occ[std::size_t(p)];
                    a.Biso = full.biso[std::size_t(p)];
                    a.Mult = 1;
                }
    atoms.N_Atoms = int(n);
}

// An explicit seed in the state wins over DIFRIN_SEED, and a random one is the last resort.
std::uint32_t Supercell_Seed(const Difrin_State& s) {
    if (s.seed) return *s.seed;
    if (const char* e = std::getenv("DIFRIN_SEED")) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(e, &end, 10);
        // One digit read is enough, so "12abc" gives 12; text with no leading number falls through
        // to the random seed.
        if (end != e) return std::uint32_t(v);
    }
    return std::random_device{}();
}

bool Build_Supercell(Difrin_State& s) {
    const auto& L = s.cell.Lengths;
    const float half = 0.5f * s.box_side;
    // box_side is the full edge of the displacement box, in the unit of the cell lengths: 0.2 on
    // an edge of 4 gives 0.025 either way.
    const std::array<float, 3> half_box{half / L[0], half / L[1], half / L[2]};
    // The tolerance is shared library state, so both exits below restore the default; a new early
    // return must do the same.
    TSML_Maths::Set_Tolerance(0.0011f);
    const Full_Cell_Positions full = Full_Cell_Of(s.atoms_read, s.group);
    const long long total = 1LL * s.N1 * s.N2 * s.N3 * full.count();
    // refused before anything is allocated
    if (s.N1 < 1 || s.N2 < 1 || s.N3 < 1 || total > Max_Supercell_Atoms) {
        TSML_Maths::Set_Default_Tolerance();
        Error_Message(s, "SuperCell too large: " + std::to_string(total) + " atoms");
        return false;
    }
    // Only the edges grow, the angles stay. This must come before the reflection count, which uses
    // the new volume.
    TSML_Crystal_Metrics::Set_Cell({float(s.N1) * L[0], float(s.N2) * L[1], float(s.N3) * L[2]}, s.cell.Angles,
                                   s.super_cell);
    TSML_Symmetry::Set_SpaceGroup("P 1", s.p1_group);
    // Stored so that a run with a random seed can be repeated by setting s.seed to this value.
    s.seed_used = Supercell_Seed(s);
    std::mt19937 random(s.seed_used);
    Generate_Supercell_Atoms(full, s.N1, s.N2, s.N3, half_box, random, s.calc_atoms);
    const int max_count = TSML_Hkl_Tools::Refl_Max_Count(s.conditions.stlmax, s.super_cell.Volume, std::nullopt, 1);
    TSML_Hkl_Tools::Refl_Unique_Sf_List(s.super_cell, s.p1_group, true, 0.0f, s.conditions.stlmax, "s", max_count,
                                        s.reflections);
    TSML_Maths::Set_Default_Tolerance();
    return true;
}

} // namespace Difrin
