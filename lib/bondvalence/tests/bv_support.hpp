// Small builders shared by the bond-valence tests: a configuration from (symbol, charge) atoms, a
// hand-filled coordination table, and the cubic P 1 set-up of the map tests in a folder of their own.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atoms/coordination.hpp"
#include "bondvalence/bv_configuration.hpp"
#include "cell/crystal_cell.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"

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

struct Placed {
    A atom;
    TSML_Atoms::Vec3 x;
};

// A 4 A cubic cell in P 1 holding the placed atoms; the map files go to a temporary folder of this
// test process, the working folder while the case lives.
struct Map_Case {
    std::filesystem::path old = std::filesystem::current_path();
    Test_Support::Scratch_Dir dir;
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Bond_Valence::Bv_Conf_Type conf;
    Map_Case(const std::string& folder, const std::vector<Placed>& atoms)
        : dir(folder) {
        std::filesystem::current_path(dir.path());
        TSML_Bond_Valence::Bv_State.reset();
        TSML_Crystal_Metrics::Set_Cell({4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f}, cell);
        TSML_Symmetry::Set_SpaceGroup("P 1", group);
        std::vector<A> plain;
        for (const Placed& p : atoms) plain.push_back(p.atom);
        conf = bv_test::conf(plain);
        for (std::size_t i = 0; i < atoms.size(); ++i) conf.Atom[i].X = atoms[i].x;
    }
    Map_Case(const Map_Case&) = delete;
    Map_Case& operator=(const Map_Case&) = delete;
    ~Map_Case() { std::filesystem::current_path(old); }
};

inline std::string text(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace bv_test
