// Chemical formulas and molecules turned into atom lists.
#include <string>

#include <gtest/gtest.h>

#include "cell/crystal_cell.hpp"
#include "molecule_fixtures.hpp"
#include "molecules/molecule_conversions.hpp"
#include "molecules/molecule_formula.hpp"
#include "tables/element_table.hpp"

using namespace molecule_test;

namespace {

Molecule_Type With_Species(std::vector<const char*> species) {
    std::vector<Vec3> x(species.size(), Vec3{0, 0, 0});
    Molecule_Type m = Make_Molecule('C', x);
    for (std::size_t i = 0; i < species.size(); ++i) m.Atom_Species[i] = species[i];
    return m;
}

} // namespace

// Expected weights: python3-periodictable (2 H + O = 18.01528, 6 H + 6 C = 78.11184).
TEST(Formula, MoleculesAndCrystals) {
    std::string f(20, ' ');
    float w = -1.0f;
    Formula_Molecule(With_Species({"O1", "H1", "H2"}), f, &w);
    EXPECT_EQ(f, Tessera::fixed("H2O1", 20));
    EXPECT_NEAR(w, 18.01528f, 0.01f);
    Formula_Molecule(Ethanol(), f);
    EXPECT_EQ(Tessera::trim(f), "H6C2O1");
    Formula_Molecule(With_Species({"C", "C", "C", "C", "C", "C", "H", "H", "H", "H", "H", "H"}), f, &w);
    EXPECT_EQ(Tessera::trim(f), "H6C6");
    EXPECT_NEAR(w, 78.11184f, 0.02f);
    Formula_Molecule(With_Species({"Xx", "**"}), f, &w);
    EXPECT_EQ(Tessera::trim(f), "");
    EXPECT_EQ(w, 0.0f);
    std::string short_text(3, ' ');
    Formula_Molecule(With_Species({"O", "H", "H"}), short_text);
    EXPECT_EQ(short_text, "H2O");

    Molecular_Crystal_Type c;
    Init_Molecular_Crystal(c, 1, 2);
    c.Free_Atoms[0].Chem_Symbol = "fe";
    c.Molecules[1] = With_Species({"C1", "O2-", "FE"});
    Formula_Mol_Crystal(c, f);
    EXPECT_EQ(Tessera::trim(f), "C1O1Fe2"); // species as molecule atoms name them
}

TEST(Formula, ElementTableLoadedByOthersStays) {
    TSML_Element_Tables::Load_Element_Table();
    std::string f(10, ' ');
    Formula_Molecule(With_Species({"N"}), f);
    EXPECT_EQ(Tessera::trim(f), "N1");
    EXPECT_TRUE(TSML_Element_Tables::Element_Table.loaded());
    TSML_Element_Tables::Free_Element_Table();
    Formula_Molecule(With_Species({"N"}), f);
    EXPECT_FALSE(TSML_Element_Tables::Element_Table.loaded());
}

TEST(AtomListDispatch, RequestedTypes) {
    Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, cell);
    Molecule_Type m = Make_Molecule('C', {{1, 2, 3}, {0, 0, 2}});
    m.In_Crystal = true;
    m.Centre = {0.5f, 0.5f, 0.5f};
    m.Atom_Species[0] = "Fe3+";
    m.Atom_Z[0] = 26;
    m.Atom_Coord_Mult[0] = {1, 0, 0};
    const Molecule_Type before = m;
    TSML_Atoms::Atom_List_Type list;

    ASSERT_TRUE(Molecule_to_Atom_List(m, list, std::nullopt, &cell));
    ASSERT_EQ(list.N_Atoms, 2);
    Expect_Vec(list.Atoms[0].X, {0.6f, 0.7f, 0.8f}, 1e-6f);
    EXPECT_EQ(list.Atoms[0].Chem_Symbol.str(), "Fe");
    EXPECT_EQ(list.Atoms[0].Sfac_Symbol.trimmed(), "Fe3+");
    EXPECT_EQ(list.Atoms[0].Z, 26);
    EXPECT_EQ(list.Atoms[0].Mult, 1);
    EXPECT_EQ(list.Atoms[0].X_Mult, (Vec3{1, 0, 0}));
    EXPECT_EQ(list.Atoms[1].Th_Type.str(), "isotr");
    EXPECT_EQ(m.Atom_Coord, before.Atom_Coord);

    ASSERT_TRUE(Molecule_to_Atom_List(m, list, " S"));
    Expect_Vec(list.Atoms[1].X, {2, 0, 0});
    for (const char* code : {"C", "f", "   ", "Q"}) {
        ASSERT_TRUE(Molecule_to_Atom_List(m, list, code));
        EXPECT_EQ(list.Atoms[0].X, (Vec3{1, 2, 3})) << code;
    }
    Reset_Molecule_Error();
    EXPECT_FALSE(Molecule_to_Atom_List(m, list, "F"));
    EXPECT_EQ(Err_Molecule.message(), "You need the Cell_Type on this routine");
    EXPECT_EQ(list.N_Atoms, 0);
    EXPECT_FALSE(Molecule_to_Atom_List(m, list, "Z"));
    EXPECT_EQ(Err_Molecule.message(), "Error in Cartesian_to_Zmatrix: You need at least three atoms");

    Molecular_Crystal_Type c;
    Init_Molecular_Crystal(c, 1, 3);
    c.Cell = cell;
    c.Free_Atoms[0].Label = "Free";
    c.Molecules[0] = m;
    c.Molecules[1] = Make_Molecule('C', {{0, 0, 0}}); // not placed: left out
    c.Molecules[2] = m;
    ASSERT_TRUE(Mol_Crystal_to_Atom_List(c, list));
    ASSERT_EQ(list.N_Atoms, 5);
    EXPECT_EQ(list.Atoms[0].Label.trimmed(), "Free");
    Expect_Vec(list.Atoms[4].X, {0.5f, 0.5f, 0.7f}, 1e-6f);
    c.Molecules[2].Coordinates_Type = 'c'; // converts to nothing: kept as it is
    c.Molecules[0].Coordinates_Type = 'S';
    c.Molecules[0].Atom_Coord[0] = {1, 90, 0};
    ASSERT_TRUE(Mol_Crystal_to_Atom_List(c, list));
    Expect_Vec(list.Atoms[1].X, {0.6f, 0.5f, 0.5f}, 1e-6f);
}
