// Site multiplicities and displacement-tensor constraints on groups built by Set_SpaceGroup, against
// python3-cctbx's site_symmetry (tests/data/sites_cctbx.txt: multiplicity and the number of
// independent ADP components of each site).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "atoms/atom_expansion.hpp"
#include "atoms/atom_positions.hpp"
#include "atoms/tensor_constraints.hpp"
#include "symmetry/construction.hpp"

using namespace TSML_Atoms;

// Reads one site per line, as symbol, coordinates, multiplicity and number of independent tensor
// components, and checks three separate routines against it. The group is built from the symbol,
// then a list with a single atom goes through the expansion to P1 and the list of equivalent
// positions, which must both give the reference multiplicity. The tensor constraints are then
// worked out for the same point, and their distinct non-zero codes are counted.
TEST(BuiltGroups, MultiplicitiesAndTensorConstraintsMatchCctbx) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/sites_cctbx.txt");
    std::string line;
    int n = 0;
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5, 6, 7}, {90, 90, 90}, cell);
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string symbol, xyz, mult, nadp;
        std::getline(s, symbol, '|');
        std::getline(s, xyz, '|');
        std::getline(s, mult, '|');
        std::getline(s, nadp, '|');
        SCOPED_TRACE(line);
        TSML_Symmetry::SpaceGroup_Type g;
        TSML_Symmetry::Set_SpaceGroup(symbol, g);
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << TSML_Symmetry::Err_Symmetry.message();
        Vec3 x{};
        std::istringstream(xyz) >> x[0] >> x[1] >> x[2];

        Atom_List_Type list;
        Allocate_Atom_List(1, list);
        list.Atoms[0].Label = "A";
        list.Atoms[0].X = x;
        list.Atoms[0].Occ = 1.0f;
        Atom_List_Type cellfull;
        Expand_Atom_List_P1(g, list, cellfull, true);
        EXPECT_EQ(cellfull.N_Atoms, std::stoi(mult));
        float occ = 0.0f;
        for (const auto& a : cellfull.Atoms) occ += a.Occ;
        // The occupancies must add up to the group multiplicity even on a special position: 2
        // sites in a group of multiplicity 4 total 4, not 2.
        EXPECT_FLOAT_EQ(occ, static_cast<float>(g.Multiplicity));

        Atom_Positions_List_Type pos;
        Write_Equiv_Atom_Positions(g, cell, list, pos);
        EXPECT_EQ(pos.Atoms[0].N_Pos, std::stoi(mult));

        Tensor6 t{0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
        std::array<int, 6> codes{};
        Tensor6 m{1, 1, 1, 1, 1, 1};
        int counter = 0;
        Get_Tensor_Constraints(x, t, g, counter, codes, m);
        std::set<int> independent;
        // Components tied together share a code and a fixed one has code 0, so codes 1 1 2 0 0 0
        // would count as 2 independent components.
        for (int c : codes)
            if (c != 0) independent.insert(c);
        EXPECT_EQ(static_cast<int>(independent.size()), std::stoi(nadp));
        ++n;
    }
    // A data file that fails to open gives no lines and no failed check inside the loop; this
    // count is what catches it.
    EXPECT_EQ(n, 34);
}
