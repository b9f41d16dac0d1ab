// Allocation and release of a bond-valence configuration, the species set-up (charges to species
// symbols, radii by option, species number and site occupation of every atom) and two small helpers.
#include "bondvalence/bv_configuration.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/coordination.hpp"
#include "bondvalence/bv_tables.hpp"
#include "math/fixed_text.hpp"
#include "math/sorting.hpp"
#include "math/text_basics.hpp"
#include "structfiles/ion_charge.hpp"
#include "tables/element_lookups.hpp"

namespace TSML_Bond_Valence {

using Tessera::fixed;

// Clears the error of Bv_State, the state behind the overloads that take none. A caller passing
// its own state resets that one itself.
void Reset_Bond_Valence_Error() { Bv_State.Err.reset(); }

// Prepares the configuration for n atoms. The species counts start at zero because Set_Bv_Species
// fills them later. Tol is a percentage: 20 lets cost_pass accept bonds up to 1.2 times the sum of
// the two radii.
void Allocate_Bv_Conf(int n, Bv_Conf_Type& a) {
    a.N_Atoms = n;
    a.N_Species = a.N_Anions = a.N_Cations = 0;
    a.Tol = 20.0f;
    a.Tot_Atoms = 0.0f;
    // A negative n must not reach the unsigned cast, where it would become a huge size. N_Atoms
    // still keeps the value as given, and Atom_Count clamps it for the loops.
    const std::size_t want = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (!a.Atom_Allocated) {
        a.Atom.assign(want, Atom_Type{});
        a.Atom_Allocated = true;
    } else if (a.Atom.size() < want) {
        a.Atom.resize(want); // an array kept from before must still hold n atoms
    }
    // Atoms kept from an earlier configuration are initialised again too, since a reused array
    // still holds their old values.
    for (std::size_t i = 0; i < want; ++i) TSML_Atoms::Init_Atom(a.Atom[i]);
}

// Clearing the flag makes the next Allocate_Bv_Conf assign a new array. Species and Radius keep
// their contents, but with N_Species at zero Atom_Species answers -1 for any atom.
void Free_Bv_Conf(Bv_Conf_Type& a) {
    a.Atom.clear();
    a.Atom.shrink_to_fit();
    a.Atom_Allocated = false;
    a.N_Atoms = a.N_Species = a.N_Anions = a.N_Cations = 0;
}

namespace Bv_Detail {

// Cuts at the first '+', or at the first '-' when there is no plus, so "FE+3" gives "FE". With
// neither sign p stays npos and substr returns the whole symbol.
std::string Species_Element(std::string_view species) {
    std::size_t p = species.find('+');
    if (p == std::string_view::npos) p = species.find('-');
    return std::string(species.substr(0, p));
}

int Species_Charge(std::string_view species) {
    // The one species rule of every structure reader, on the configuration's symbol ("FE+3", "N +2").
    float q = 0.0f;
    std::string packed = TSML_Text_Tools::Remove_Blanks(species); // blanks moved to the end
    // For an all-blank symbol the search gives npos, and npos + 1 wraps to 0, so the whole string
    // is erased and nothing is thrown.
    packed.erase(packed.find_last_not_of(' ') + 1);
    TSML_Structure_Files::Type_Symbol_Charge(packed, q);
    return static_cast<int>(std::lround(q));
}

// Turns the one-based species number in Ind[0] into an index valid for both Species and Radius. An
// unset number 0 gives p = -1 and so -1, which callers must test before indexing.
int Atom_Species(const Bv_Conf_Type& a, const Atom_Type& atom) {
    const int p = atom.Ind[0] - 1;
    if (p < 0 || p >= a.N_Species || p >= static_cast<int>(a.Species.size()) ||
        p >= static_cast<int>(a.Radius.size()))
        return -1;
    return p;
}

// The array may be longer than N_Atoms after a reuse, or N_Atoms may be negative. The smaller of
// the two, at least 0, is the bound for loops over the atoms.
int Atom_Count(const Bv_Conf_Type& a) {
    return std::max(0, std::min(a.N_Atoms, static_cast<int>(a.Atom.size())));
}

// Number of neighbour entries of atom i (zero-based) that can be read from both rows. A count of
// 12 with only 10 stored distances gives 10; an atom outside the table gives 0.
int Neighbour_Slots(const TSML_Geometry::Coordination_Type& ct, int i) {
    const auto rows = static_cast<std::size_t>(i);
    if (i < 0 || rows >= ct.Neighbour_Count.size() || rows >= ct.Neighbour_Atom.size() ||
        rows >= ct.Neighbour_Dist.size())
        return 0;
    const int n = std::min({ct.Neighbour_Count[rows], static_cast<int>(ct.Neighbour_Atom[rows].size()),
                            static_cast<int>(ct.Neighbour_Dist[rows].size())});
    return std::max(n, 0);
}

int Neighbour_Slots(int i) { return Neighbour_Slots(TSML_Geometry::Coord_Table, i); }

} // namespace Bv_Detail

namespace {

std::string atom_fail(const Atom_Type& atom, std::string_view what) {
    return " The Atom " + atom.Label.str() + std::string(what);
}

// Element of an atom as species symbols carry it: upper case, blanks removed.
std::string atom_element(const Atom_Type& atom) {
    return TSML_Text_Tools::Remove_Blanks(TSML_Text_Tools::Upper_Case(atom.Chem_Symbol.str()));
}

} // namespace

// Works in a fixed order: occupations into Var[0] and their sigmas into Var[1], species lists from
// the rounded charges, one radius per species, then the species number of the atoms. Charges and
// multiplicities must be set beforehand. A charge error returns before the species lists change,
// but the occupations are already written by then.
void Set_Bv_Species(Bond_Valence_State& st, Bv_Conf_Type& a, const Bv_Species_Options& opt) {
    const int n = Bv_Detail::Atom_Count(a);
    if (a.N_Atoms == 0 || n == 0) return;
    if (opt.Tolerance) a.Tol = *opt.Tolerance;

    // Site occupations. With the general multiplicity the refined occupancies (which carry Mult/G)
    // become site occupations, each from its own multiplicity: the sums do not depend on the atom order.
    if (opt.Gen_Multiplicity) {
        const float g = static_cast<float>(*opt.Gen_Multiplicity);
        // All atoms are checked before one is changed, so a failure here leaves the occupations as
        // they were. Mult is a divisor in the next loop.
        for (int i = 0; i < n; ++i) {
            if (a.Atom[i].Mult <= 0 || !(g > 0.0f)) {
                st.Err.set(atom_fail(a.Atom[i], "has zero occupancy or multiplicity"));
                return;
            }
        }
        for (int i = 0; i < n; ++i) {
            // With G = 8, Mult = 4 and Occ = 0.5 the factor is 2 and the site occupation 1.0. The
            // sigma scales by the same factor.
            const float f = g / static_cast<float>(a.Atom[i].Mult);
            a.Atom[i].Var[0] = a.Atom[i].Occ * f;
            a.Atom[i].Var[1] = a.Atom[i].Occ_Sigma * f;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            a.Atom[i].Var[0] = a.Atom[i].Occ;
            a.Atom[i].Var[1] = a.Atom[i].Occ_Sigma;
        }
    }
    a.Tot_Atoms = 0.0f;
    // Occupation times multiplicity: a full site of multiplicity 4 adds 4. The cost functions
    // divide by this sum, and cost_pass weights its deviations in the same way.
    for (int i = 0; i < n; ++i) a.Tot_Atoms += a.Atom[i].Var[0] * static_cast<float>(a.Atom[i].Mult);

    if (opt.Table_Option && !TSML_Bv_Tables::Ion_Table) TSML_Bv_Tables::Load_Ion_Table();

    // Species discovery, in atom order.
    std::vector<std::string> cations, anions;
    for (int i = 0; i < n; ++i) {
        const Atom_Type& at = a.Atom[i];
        // The symbol has room for one digit, and 9.5 would round to 10. NaN and infinity are
        // stopped here because lround has no defined result for them.
        if (!std::isfinite(at.Charge) || std::fabs(at.Charge) >= 9.5f) {
            st.Err.set(atom_fail(at, "has a charge out of range"));
            return;
        }
        const int q = static_cast<int>(std::lround(at.Charge));
        // A charge such as 0.4 also rounds to 0 and is refused, as a species needs a sign to count
        // as cation or anion.
        if (q == 0) {
            st.Err.set(atom_fail(at, "has not charge"));
            return;
        }
        // For q = -2 the character is '0' + 2, so oxygen becomes "O-2" and is then padded to four
        // characters.
        std::string ch = q > 0 ? std::string("+") + char('0' + q) : std::string("-") + char('0' - q);
        const std::string sym = fixed(atom_element(at) + ch, 4);
        auto& list = q > 0 ? cations : anions;
        // One element with two charges gives two species, while atoms with equal element and
        // rounded charge share one.
        if (std::find(list.begin(), list.end(), sym) == list.end()) list.push_back(sym);
    }
    // Sorting makes the species numbers independent of the atom order. The two lists are sorted
    // apart so that the cations can stay in front.
    TSML_Maths::Sort_Strings(cations);
    TSML_Maths::Sort_Strings(anions);

    a.N_Cations = static_cast<int>(cations.size());
    a.N_Anions = static_cast<int>(anions.size());
    a.N_Species = a.N_Cations + a.N_Anions;
    // Cations take the indices 0 to N_Cations - 1 and anions the rest. The pair tables, the
    // listing and the user lines all rely on this order.
    a.Species = cations;
    a.Species.insert(a.Species.end(), anions.begin(), anions.end());
    a.Radius.assign(static_cast<std::size_t>(a.N_Species), 0.0f);

    for (int c = 0; c < a.N_Cations; ++c) {
        const std::string& s = a.Species[c];
        const std::string el = Bv_Detail::Species_Element(s);
        const int v = Bv_Detail::Species_Charge(s);
        float r = 0.0f;
        // Without Radius_Option the ionic radius serves; with it, Table_Option chooses between the
        // covalent radius and the ion table.
        if (!opt.Radius_Option)
            r = TSML_Element_Tables::Elem_Ionic_Radius(el, v);
        else if (!opt.Table_Option)
            r = TSML_Element_Tables::Elem_Covalent_Radius(el);
        else
            Get_Ion_Radius(s, r);
        // A cation without a usable radius gets 0.8, since a radius near zero would shrink the
        // bond limit in cost_pass and drop real bonds.
        if (r < 0.01f) r = 0.8f;
        a.Radius[c] = r;
    }
    for (int an = a.N_Cations; an < a.N_Species; ++an) {
        const std::string& s = a.Species[an];
        const int k = TSML_Bv_Tables::Bv_Anion_Column(s);
        if (k < 0) continue; // stays 0.0; the parameter set-up rejects such an anion
        float r = 0.0f;
        if (!opt.Radius_Option)
            r = Bv_Anion_Radii[k];
        else if (!opt.Table_Option)
            r = TSML_Element_Tables::Elem_Covalent_Radius(s);
        else
            Get_Ion_Radius(s, r);
        a.Radius[an] = r;
    }

    // Species number of every atom.
    for (int i = 0; i < n; ++i) {
        Atom_Type& at = a.Atom[i];
        const std::string el = atom_element(at);
        const int q = static_cast<int>(std::lround(at.Charge));
        for (int l = 0; l < a.N_Species; ++l) {
            // Element and charge are both read back from the symbol and compared with the atom's
            // own, so FE+2 and FE+3 stay apart. The number stored is one-based.
            if (Bv_Detail::Species_Element(a.Species[l]) == el && Bv_Detail::Species_Charge(a.Species[l]) == q) {
                at.Ind[0] = l + 1;
                break;
            }
        }
    }
}

void Set_Bv_Species(Bv_Conf_Type& a, const Bv_Species_Options& opt) { Set_Bv_Species(Bv_State, a, opt); }

// Valence s = exp((d0 - d) / b0), with sigma_s from its derivative, whose size is s / b0. For d0 =
// 1.80, b0 = 0.37, d = 2.17 and sigma_d = 0.01, s is 0.368 and sigma_s about 0.0099. A b0 that is
// not positive gives zero for both and avoids the division.
void Bv_Of_Distance(float d0, float b0, float d, float sigma_d, float& s, float& sigma_s) {
    if (!(b0 > 0.0f)) {
        s = 0.0f;
        sigma_s = 0.0f;
        return;
    }
    s = std::exp((d0 - d) / b0);
    sigma_s = s * sigma_d / b0;
}

// An ion that is not in the table, or whose radius is below 0.01, gets 1.0. The 0.8 fallback for
// cations in Set_Bv_Species therefore does not act on radii from here.
void Get_Ion_Radius(std::string_view symbol, float& r) {
    if (!TSML_Bv_Tables::Ion_Table) TSML_Bv_Tables::Load_Ion_Table();
    r = 1.0f;
    const auto& ions = TSML_Bv_Tables::Ion_Table_Rows();
    const int row = TSML_Bv_Tables::Find_Ion_Padded(ions, symbol);
    if (row < 0) return;
    const float v = ions[static_cast<std::size_t>(row)].Radius;
    if (v >= 0.01f) r = v;
}

} // namespace TSML_Bond_Valence
