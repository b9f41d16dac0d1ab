// Bond distributions and coordination-polyhedra distortion: the grouping of distances, the ideal volume
// factors, and rutile's blocks against python3-gemmi / scipy values (tests/rutile_gemmi_bvs.py).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "kovalent/distortion.hpp"
#include "run_fixture.hpp"

TEST(Distortion, IdealVolumeFactors) {
    EXPECT_NEAR(kovalent::Ideal_Volume_Factor(6), 4.0f / 3.0f, 1e-6f);            // octahedron V / r^3
    EXPECT_NEAR(kovalent::Ideal_Volume_Factor(4), 8.0f / (9.0f * std::sqrt(3.0f)), 1e-4f); // tetrahedron
    EXPECT_EQ(kovalent::Ideal_Volume_Factor(3), 0.0f);
    EXPECT_EQ(kovalent::Ideal_Volume_Factor(13), 0.0f);
}

TEST(Distortion, DistanceGroupsFromTheirFirstDistance) {
    TSML_Atoms::Atom_List_Type atoms;
    atoms.N_Atoms = 2;
    atoms.Atoms.resize(2);
    atoms.Atoms[0].Chem_Symbol = "Si";
    atoms.Atoms[1].Chem_Symbol = "O";
    TSML_Geometry::Coordination_Type t;
    t.Atom_Count = 2;
    t.Neighbour_Count = {3, 0};
    t.Neighbour_Atom = {{2, 2, 2}, {}};
    t.Neighbour_Dist = {{2.1016f, 2.1000f, 2.1008f}, {}};
    std::ostringstream out;
    kovalent::Bond_Distributions(atoms, 3.0f, out, t);
    const std::string s = out.str();
    EXPECT_NE(s.find("  {--- BONDS DISTRIBUTIONS (UP TO  3.000 ) ---}\n"), std::string::npos);
    EXPECT_NE(s.find(" Bond type: SI - O       Num:    3\n  Num. Bonds         Distance\n"
                     "     2                  2.1000\n     1                  2.1016\n"),
              std::string::npos)
        << s;
    // Seen from O the table holds no distances, but the pair is counted both ways.
    EXPECT_NE(s.find(" Bond type: O  - SI      Num:    0\n"), std::string::npos) << s;

    std::ostringstream none;
    kovalent::Bond_Distributions(TSML_Atoms::Atom_List_Type{}, 3.0f, none, t);
    EXPECT_TRUE(none.str().empty());
}

TEST(Distortion, RutileBlocks) {
    std::string screen, s;
    {
        kovalent_test::Scratch scratch("vdist");
        scratch.copy("rutile_vdist.tsl", "rv.tsl");
        ASSERT_EQ(kovalent_test::run({"rv"}, screen), 0) << screen;
        s = kovalent_test::slurp("rv.bvs");
    }
    // Pair counts within 3.2 A: Ti-O 6, O-Ti 3, O-O 11, Ti-Ti 2 (gemmi site expansion, every image).
    for (const char* block : {" Bond type: TI - O       Num:    6\n", " Bond type: O  - TI      Num:    3\n",
                              " Bond type: O  - O       Num:   11\n", " Bond type: TI - TI      Num:    2\n"})
        EXPECT_NE(s.find(block), std::string::npos) << block;
    // TiO6: ConvexHull volume 9.9062 A^3; regular-octahedron ideal volume 4/3 r^3 with r = 1.959.
    EXPECT_NE(s.find(" Coordination number:   6\n Polyhedron volume:    9.906\n"), std::string::npos);
    EXPECT_NE(s.find(" Distance of the central atom to Centroid:      0.000\n"), std::string::npos);
    EXPECT_NE(s.find(" Volume of the idealized Polyhedron:     10.025\n"), std::string::npos);
    // OTi3: three ligands, both volumes 0 and no division by zero.
    EXPECT_NE(s.find(" Coordination number:   3\n Polyhedron volume:    0.000\n"), std::string::npos);
    EXPECT_NE(s.find(" Volume   discrepancy factor (v%)  :      0.000\n"), std::string::npos);
    EXPECT_EQ(s.find("NaN"), std::string::npos);
    EXPECT_EQ(s.find("nan"), std::string::npos);
}
