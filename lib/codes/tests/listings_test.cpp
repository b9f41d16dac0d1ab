// The listings against golden files checked by hand: the parameter, constraint and restraint tables of
// an atom list, the observed and calculated restraints with their costs, and the non-atomic table.
// TESSERA_UPDATE_GOLDEN=1 rewrites the files (review the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;

struct Job {
    Atom_List_Type atoms = Atoms({{"Fe1", {0.1f, 0.2f, 0.3f}}, {"O2", {0.4f, 0.15f, 0.35f}},
                                  {"O3", {0.0f, 0.5f, 0.5f}}, {"O12345678901", {0.7f, 0.8f, 0.9f}}});
    Code_Parser_State s = Store(44);
    Job() {
        Alloc_Restraints(s, Lines({}));
        EXPECT_EQ(Read(s,
                       {"VARY XYZ Fe1 O12345678901 0 1 0.01 1 OCC O2 BANI O3", "EQUAL X_Fe1 X_O2 -1 Occ_O2 0.5",
                        "VARY B_Fe1 0 2", "EQUAL B_Fe1 B_O2", "DFIX 2.0 0.05 Fe1 O2 Fe1 O3_2.556",
                        "AFIX 109.5 Fe1 O2_3.665 O12345678901_4", "TFIX 60 Fe1 O2 O3_2 O12345678901_3.655"},
                       atoms, Hall("-P 2ybc")),
                  "");
        s.Restraints.Distances[0].Dcalc = 1.9f;
        s.Restraints.Angles[0].Ang_calc = 111.0f;
    }
};

TEST(Listings, AtomTables) {
    Job j;
    std::ostringstream out;
    Write_Refinable_Table(j.s, j.atoms, Hall("-P 2ybc"), out);
    Golden("refinable_table.txt", out.str());
    // Restraint rows carry the labels they were read with, whatever list is given.
    std::ostringstream other;
    Write_Refinable_Table(j.s, Atoms({{"Zn9", {0, 0, 0}}}), Hall("-P 2ybc"), other);
    EXPECT_NE(other.str().find("O12345678901"), std::string::npos);
}

TEST(Listings, ObsCalc) {
    Job j;
    std::ostringstream out;
    Write_Restraints_ObsCalc(j.s, j.atoms, out);
    Golden("restraints_obscalc.txt", out.str());
    // Only the angle list: its table alone.
    auto s = Store(1);
    Alloc_Restraints(s, Lines({}));
    s.Restraints.Angles = j.s.Restraints.Angles;
    std::ostringstream angles;
    Write_Restraints_ObsCalc(s, j.atoms, angles);
    EXPECT_EQ(angles.str().find("Distance"), std::string::npos);
    EXPECT_NE(angles.str().find("   Angle Restraints Cost"), std::string::npos);
    auto none = Store(1);
    std::ostringstream empty;
    Write_Restraints_ObsCalc(none, j.atoms, empty);
    Write_Refinable_Table(none, j.atoms, Hall("-P 2ybc"), empty);
    EXPECT_EQ(empty.str(), "");
}

TEST(Listings, NonAtomicTable) {
    NonAtomic_Param_List list;
    list.Count = 3;
    list.Params.resize(3);
    list.Params[0].Name = "Scalef_01";
    list.Params[1].Name = "Qdamp_01";
    list.Params[1].Value = 0.025f;
    list.Params[2].Name = "Cell-alpha_01";
    auto s = Store(5);
    Change_NonAtomic_Codes(s, 0, "gvar", "Qdamp_01", {0.01f, 0.05f, 0.001f, 1}, list);
    std::ostringstream out;
    Write_NonAtomic_Table(s, list, out);
    Golden("nonatomic_table.txt", out.str());
}

} // namespace
