// Configuration and species set-up: species order and numbers, charges, radii by option, site
// occupations, the failures, and the two helpers.
#include "bondvalence/bv_configuration.hpp"

#include <gtest/gtest.h>

#include "bondvalence/bv_tables.hpp"
#include "bv_support.hpp"
#include "tables/element_lookups.hpp"

#include <cmath>

using namespace TSML_Bond_Valence;
using bv_test::conf;

TEST(BvSpecies, OrderNumbersAndRadii) {
    Bv_State.reset();
    // Fe1 and Fe2 differ in the case of their symbol and must still share one species.
    auto c = conf({{"Fe1", "Fe", 3.0f}, {"Fe2", "fe", 3.0f}, {"O1", "O", -2.0f}});
    Set_Bv_Species(c);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    EXPECT_EQ(c.N_Cations, 1);
    EXPECT_EQ(c.N_Anions, 1);
    EXPECT_EQ(c.N_Species, 2);
    EXPECT_EQ(c.Species, (std::vector<std::string>{"FE+3", "O-2 "}));
    // Species numbers count from 1, so the symbol of an atom is Species[Ind[0] - 1].
    EXPECT_EQ(c.Atom[0].Ind[0], 1);
    EXPECT_EQ(c.Atom[1].Ind[0], 1);
    EXPECT_EQ(c.Atom[2].Ind[0], 2);
    EXPECT_FLOAT_EQ(c.Radius[1], 1.40f);
    EXPECT_GT(c.Radius[0], 0.01f);

    // Input order is mixed on purpose: cations must come first, with the symbols in alphabetical
    // order inside both groups. Charges 2.6 and 3.4 both round to 3, so X and Y join AL+3 instead
    // of making new species.
    auto s = conf({{"N", "Na", 1.0f}, {"C", "Ca", 2.0f}, {"A", "Al", 3.0f}, {"O", "O", -2.0f}, {"F", "F", -1.0f},
                   {"X", "Al", 2.6f}, {"Y", "AL", 3.4f}});
    Set_Bv_Species(s);
    EXPECT_EQ(s.Species, (std::vector<std::string>{"AL+3", "CA+2", "NA+1", "F-1 ", "O-2 "}));
    EXPECT_EQ(s.Atom[5].Ind[0], 1);
    EXPECT_EQ(s.Atom[6].Ind[0], 1);
}

TEST(BvSpecies, RadiusOptions) {
    Bv_State.reset();
    // Fe+7 is no oxidation state of iron: 0 becomes the floor 0.8.
    auto c = conf({{"Fe1", "Fe", 7.0f}, {"O1", "O", -2.0f}, {"C1", "C", -4.0f}});
    Set_Bv_Species(c);
    EXPECT_FLOAT_EQ(c.Radius[0], 0.8f);
    // The species are FE+7, C-4, O-2, so oxygen is at index 2 and carbon at index 1, not in the
    // order of the atoms.
    EXPECT_FLOAT_EQ(c.Radius[2], 1.40f);
    EXPECT_EQ(c.Radius[1], 0.0f); // C-4 is none of the 14 anions: no radius
    Bv_Species_Options both;
    both.Radius_Option = both.Table_Option = true;
    // Frees the ion table so that the check after the call shows that Set_Bv_Species loaded it for
    // this option.
    TSML_Bv_Tables::Free_Ion_Table();
    auto d = conf({{"Li", "Li", 1.0f}, {"O1", "O", -2.0f}});
    Set_Bv_Species(d, both);
    EXPECT_TRUE(TSML_Bv_Tables::Ion_Table);
    EXPECT_FLOAT_EQ(d.Radius[0], 1.31f);
    EXPECT_FLOAT_EQ(d.Radius[1], 1.33f);
    Bv_Species_Options cov;
    cov.Radius_Option = true;
    // Runs again on the same configuration: the radii must be replaced by those of the new option,
    // here the covalent ones.
    Set_Bv_Species(d, cov);
    EXPECT_FLOAT_EQ(d.Radius[1], TSML_Element_Tables::Elem_Covalent_Radius("O"));
}

TEST(BvSpecies, Occupations) {
    Bv_State.reset();
    auto c = conf({{"A", "Fe", 3.0f, 0.5f, 4}, {"B", "O", -2.0f, 0.25f, 4}});
    Bv_Species_Options o;
    o.Gen_Multiplicity = 8;
    Set_Bv_Species(c, o);
    // The site occupation is occupancy x general multiplicity / site multiplicity: 0.5 x 8 / 4 = 1
    // for A and 0.25 x 8 / 4 = 0.5 for B. The total weights them by multiplicity, 4 x 1 + 4 x 0.5
    // = 6.
    EXPECT_FLOAT_EQ(c.Atom[0].Var[0], 1.0f);
    EXPECT_FLOAT_EQ(c.Atom[1].Var[0], 0.5f);
    EXPECT_FLOAT_EQ(c.Tot_Atoms, 6.0f);
    // Each occupation comes from the atom's own multiplicity: a partly occupied or empty first atom
    // changes no other atom's.
    auto z = conf({{"A", "Fe", 3.0f, 0.0f, 4}, {"B", "O", -2.0f, 0.25f, 4}, {"C", "Fe", 3.0f, 0.125f, 2}});
    Set_Bv_Species(z, o);
    EXPECT_FALSE(Err_Bond_Valence.Err_Flag);
    EXPECT_FLOAT_EQ(z.Atom[0].Var[0], 0.0f);
    EXPECT_FLOAT_EQ(z.Atom[1].Var[0], 0.5f);
    // The third atom has multiplicity 2, so 0.125 x 8 / 2 = 0.5.
    EXPECT_FLOAT_EQ(z.Atom[2].Var[0], 0.5f);
    // Occupancy zero was accepted above, but multiplicity zero would be a divisor and is an error.
    // B comes after the bad atom and keeps occupation 0.
    auto m = conf({{"A", "Fe", 3.0f, 0.5f, 0}, {"B", "O", -2.0f, 0.25f, 4}});
    Set_Bv_Species(m, o);
    EXPECT_TRUE(Err_Bond_Valence.Err_Flag);
    EXPECT_EQ(Err_Bond_Valence.message(), " The Atom A                   has zero occupancy or multiplicity");
    EXPECT_EQ(m.Atom[1].Var[0], 0.0f);
}

TEST(BvSpecies, Failures) {
    struct Case { float charge; std::string msg; };
    // 0.4 and -0.49 round to charge 0, which counts as no charge; 12 is rounded without trouble
    // but lies outside the accepted range.
    const Case cases[] = {{0.4f, " The Atom Bad1                has not charge"},
                          {-0.49f, " The Atom Bad1                has not charge"},
                          {12.0f, " The Atom Bad1                has a charge out of range"}};
    for (const auto& k : cases) {
        Bv_State.reset();
        auto c = conf({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f}});
        // A good set-up comes first, so that the failing call has earlier results it could spoil.
        Set_Bv_Species(c);
        auto d = c;
        d.Atom.push_back(d.Atom[0]);
        d.N_Atoms = 3;
        d.Atom[2].Label = "Bad1";
        d.Atom[2].Charge = k.charge;
        // 7 is no valid number for two species; finding it again after the failure proves that no
        // atom was renumbered.
        d.Atom[0].Ind[0] = 7;
        Set_Bv_Species(d, {std::nullopt, 5.0f});
        EXPECT_TRUE(Err_Bond_Valence.Err_Flag);
        EXPECT_EQ(Err_Bond_Valence.message(), k.msg);
        EXPECT_EQ(d.Species, c.Species);
        EXPECT_EQ(d.Atom[0].Ind[0], 7);
        EXPECT_EQ(d.Tol, 5.0f); // set before the scan, as documented
    }
    // No atoms: nothing changes, the tolerance included.
    Bv_Conf_Type e;
    Allocate_Bv_Conf(0, e);
    e.Tol = 33.0f;
    Set_Bv_Species(e, {std::nullopt, 5.0f});
    EXPECT_EQ(e.Tol, 33.0f);
    EXPECT_EQ(e.N_Species, 0);
}

TEST(BvSpecies, ManySpeciesAndBlankSymbols) {
    // More than 50 species: every atom still gets its number (no cut-off of the list).
    std::vector<bv_test::A> atoms;
    const char* els[] = {"Li", "Na", "K",  "Rb", "Cs", "Be", "Mg", "Ca", "Sr", "Ba", "Sc", "Y",  "La",
                         "Ti", "Zr", "Hf", "V",  "Nb", "Ta", "Cr", "Mo", "W",  "Mn", "Tc", "Re", "Fe",
                         "Ru", "Os", "Co", "Rh", "Ir", "Ni", "Pd", "Pt", "Cu", "Ag", "Au", "Zn", "Cd",
                         "Hg", "B",  "Al", "Ga", "In", "Tl", "C",  "Si", "Ge", "Sn", "Pb", "N",  "P"};
    for (const char* e : els) atoms.push_back({e, e, 1.0f});
    atoms.push_back({"O", "O", -2.0f});
    // The 52 elements with charge +1 and O-2 make 53 species. This symbol has a leading blank and
    // charge +2, so it is N+2, apart from the N+1 in the list, and brings the count to 54.
    atoms.push_back({"X", " N", 2.0f});
    auto c = conf(atoms);
    Set_Bv_Species(c);
    EXPECT_EQ(c.N_Species, 54);
    for (const auto& at : c.Atom) {
        // Must stop the test on failure, because the next check uses the number minus 1 as an
        // index.
        ASSERT_GE(at.Ind[0], 1) << at.Label.str();
        EXPECT_EQ(TSML_Bond_Valence::Bv_Detail::Species_Charge(c.Species[at.Ind[0] - 1]),
                  static_cast<int>(std::lround(at.Charge)));
    }
}

TEST(BvConf, AllocateAndFree) {
    Bv_Conf_Type c;
    // Freeing a configuration that was not allocated must do no harm.
    Free_Bv_Conf(c);
    EXPECT_EQ(c.N_Atoms, 0);
    Allocate_Bv_Conf(3, c);
    EXPECT_EQ(c.Atom.size(), 3u);
    EXPECT_EQ(c.Tol, 20.0f);
    c.Atom[0].Charge = 2.0f;
    Allocate_Bv_Conf(5, c); // kept array grows to the new count
    EXPECT_EQ(c.Atom.size(), 5u);
    // Allocating again resets the atoms too: the charge of 2 set above is gone.
    EXPECT_EQ(c.Atom[0].Charge, 0.0f);
    c.Species = {"FE+3"};
    Free_Bv_Conf(c);
    EXPECT_TRUE(c.Atom.empty());
    // Freeing drops the atoms but leaves the species list in place.
    EXPECT_EQ(c.Species.size(), 1u);
}

TEST(BvHelpers, BondValenceAndIonRadius) {
    float s = 0, ss = 0;
    Bv_Of_Distance(1.759f, 0.37f, 1.759f, 0.01f, s, ss);
    // At a distance equal to d0 the exponent is 0 and the valence exactly 1; its deviation is then
    // 0.01 / 0.37. A b of zero, tried next, must give 0 for both and not a division by zero.
    EXPECT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(ss, 0.01f / 0.37f);
    Bv_Of_Distance(1.759f, 0.0f, 1.5f, 0.01f, s, ss);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(ss, 0.0f);
    TSML_Bv_Tables::Free_Ion_Table();
    float r = 0;
    Get_Ion_Radius("H+1", r); // builds the table when absent
    EXPECT_FLOAT_EQ(r, 0.37f);
    // Symbols that are not found fall back to a radius of 1. "li+1" is among them because the
    // lookup does not change case.
    for (const char* k : {"AR-0", "KR-0", "DU-1", "XX+1", "li+1"}) {
        Get_Ion_Radius(k, r);
        EXPECT_EQ(r, 1.0f) << k;
    }
}
