// Small builders shared by the bond-valence tests: a configuration from (symbol, charge) atoms and a
// hand-filled coordination table.
#pragma once

#include <string>
#include <vector>

#include "atoms/coordination.hpp"
#include "bondvalence/bv_configuration.hpp"

namespace bv_test {

struct A {
    std::string label, chem;
    float charge;
    float occ = 1.0f;
    int mult = 1;
};

inline TSML_Bond_Valence::Bv_Conf_Type conf(const std::vector<A>& atoms) {
    TSML_Bond_Valence::Bv_Conf_Type c;
    TSML_Bond_Valence::Allocate_Bv_Conf(static_cast<int>(atoms.size()), c);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        c.Atom[i].Label = atoms[i].label;
        c.Atom[i].Chem_Symbol = atoms[i].chem;
        c.Atom[i].Charge = atoms[i].charge;
        c.Atom[i].Occ = atoms[i].occ;
        c.Atom[i].Mult = atoms[i].mult;
    }
    return c;
}

struct Slot {
    int atom; // 1-based
    float d, sd = 0.0f;
};

inline void coord(const std::vector<std::vector<Slot>>& rows) {
    auto& t = TSML_Geometry::Coord_Table;
    t = TSML_Geometry::Coordination_Type{};
    t.Atom_Count = static_cast<int>(rows.size());
    for (const auto& r : rows) {
        t.Neighbour_Count.push_back(static_cast<int>(r.size()));
        t.Neighbour_Atom.emplace_back();
        t.Neighbour_Dist.emplace_back();
        t.Neighbour_Dist_Sigma.emplace_back();
        for (const auto& s : r) {
            t.Neighbour_Atom.back().push_back(s.atom);
            t.Neighbour_Dist.back().push_back(s.d);
            t.Neighbour_Dist_Sigma.back().push_back(s.sd);
        }
        t.Max_Neighbours = std::max<int>(t.Max_Neighbours, static_cast<int>(r.size()));
    }
}

} // namespace bv_test
