// The ionic charges a CIF gives its sites, which the structure reader leaves out: the oxidation number of
// the site's type in the _atom_type loop (_atom_type_oxidation_number), or else the charge its type symbol
// carries (TSML_Structure_Files::Type_Symbol_Charge: Mg2+, O2-, Mg+2, O-2). Bond-valence sums need one
// for every atom.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_records.hpp"

namespace kovalent {

struct Cif_Charges {
    int given = 0;                    // atoms that got a charge
    std::vector<std::string> missing; // labels of the atoms without one
    std::string error;                // a charge that does not read, with its line; empty when none
};

// Sets the charge of each atom of the list (in the order the reader took the sites of the first data
// block) from the CIF's lines; an atom without a charge keeps 0.
Cif_Charges Set_Cif_Charges(const std::vector<std::string>& lines, TSML_Atoms::Atom_List_Type& atoms);

} // namespace kovalent
