// Element counts of a structure turned into its formula text and weight. Molecule atoms are counted
// by the element their species names ("C1", "O2-" count as C and O), free atoms by their symbol.
#include "molecules/molecule_formula.hpp"

#include <array>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "tables/element_lookups.hpp"
#include "tables/element_table.hpp"

namespace TSML_Molecules {

namespace {

using TSML_Element_Tables::Element_Table;

// The buffer starts as two blanks, so the returned text has the two-character form that
// Make_Formula compares with the table.
std::string Species_Symbol(std::string_view species) {
    std::string s(2, ' ');
    TSML_Element_Tables::Elem_Symbol_From_Label(species, s);
    return s;
}

// symbols: 2-character chemical symbols in any case.
void Make_Formula(const std::vector<std::string>& symbols, std::string& formula, float* weight) {
    // Both results are reset before the empty-list return, so no symbols at all gives a blank
    // formula and a weight of 0.
    Tessera::assign_fixed(formula, "");
    if (weight) *weight = 0.0f;
    if (symbols.empty()) return;
    // A loaded table (perhaps changed by its owner) counts; otherwise the read-only rows, so that
    // nothing is loaded or released here.
    const std::span<const TSML_Element_Tables::Element_Type> rows =
        Element_Table.loaded() ? std::span<const TSML_Element_Tables::Element_Type>(Element_Table.rows())
                               : std::span<const TSML_Element_Tables::Element_Type>(TSML_Element_Tables::Element_Table_Rows());
    // Element k runs from 1 and sits at index k - 1, the same shift used for count below; rows
    // must therefore hold at least 108 entries.
    const auto row = [&](int k) -> const TSML_Element_Tables::Element_Type& { return rows[static_cast<std::size_t>(k - 1)]; };
    std::array<int, 108> count{};
    for (const auto& s : symbols) {
        // The comparison is exact, so each symbol is brought to two upper-case characters first:
        // "c" becomes "C ". A symbol that matches no row adds nothing to the text or the weight.
        const std::string up = TSML_Text_Tools::Upper_Case(Tessera::fixed(s, 2));
        for (int k = 1; k <= 108; ++k)
            if (row(k).Symbol.str() == up) {
                ++count[static_cast<std::size_t>(k - 1)];
                break;
            }
    }
    float w = 0.0f;
    std::string text;
    for (int k = 1; k <= 108; ++k) {
        const int c = count[static_cast<std::size_t>(k - 1)];
        if (c <= 0) continue;
        std::string sym = row(k).Symbol.str();
        // Only the second character is lowered: "CL" becomes "Cl", while the blank in "C " stays
        // and is trimmed off below.
        sym[1] = TSML_Text_Tools::Lower_Case(sym.substr(1))[0];
        // The left-adjusted count keeps trailing blanks, which the trim on the next round removes:
        // "C6" followed by six H gives "C6H6". Elements follow table order, not input order, and a
        // count of 1 is written out.
        text = Tessera::trim(text) + Tessera::trim(sym) + Tessera::adjustl(Tessera::fmt_I(c, 5));
        w += static_cast<float>(c) * row(k).Atomic_Weight;
    }
    Tessera::assign_fixed(formula, text);
    if (weight) *weight = w;
}

} // namespace

void Formula_Atom_List(const TSML_Atoms::Atom_List_Type& list, std::string& formula, float* weight) {
    std::vector<std::string> symbols;
    for (int i = 0; i < TSML_Atoms::Atom_Count(list); ++i)
        symbols.push_back(list.Atoms[static_cast<std::size_t>(i)].Chem_Symbol.str());
    Make_Formula(symbols, formula, weight);
}

void Formula_Mol_Crystal(const Molecular_Crystal_Type& crystal, std::string& formula, float* weight) {
    std::vector<std::string> symbols;
    // The stated count is capped by the vector size, so a larger N_Free_Atoms cannot index past
    // the end. Each listed atom counts once; occupancy and symmetry copies play no part.
    const int n_free = std::min(crystal.N_Free_Atoms, static_cast<int>(crystal.Free_Atoms.size()));
    for (int i = 0; i < n_free; ++i) symbols.push_back(crystal.Free_Atoms[static_cast<std::size_t>(i)].Chem_Symbol.str());
    const int n_mol = std::min(crystal.N_Molecules, static_cast<int>(crystal.Molecules.size()));
    for (int k = 0; k < n_mol; ++k) {
        const Molecule_Type& m = crystal.Molecules[static_cast<std::size_t>(k)];
        for (int i = 0; i < m.N_Atoms; ++i) symbols.push_back(Species_Symbol(m.Atom_Species[static_cast<std::size_t>(i)].view()));
    }
    Make_Formula(symbols, formula, weight);
}

void Formula_Molecule(const Molecule_Type& molecule, std::string& formula, float* weight) {
    std::vector<std::string> symbols;
    // N_Atoms is used as it stands, so Atom_Species must hold at least that many entries.
    for (int i = 0; i < molecule.N_Atoms; ++i)
        symbols.push_back(Species_Symbol(molecule.Atom_Species[static_cast<std::size_t>(i)].view()));
    Make_Formula(symbols, formula, weight);
}

} // namespace TSML_Molecules
