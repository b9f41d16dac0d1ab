// The atom command lines: keywords, option groups, names with bounds, FIX renumbering, EQUAL ties and
// the messages of bad lines; the mended faults each have their case (full store, long labels, one
// anisotropic code-name, EQUAL targets with site partners, removals across objects).
#include <gtest/gtest.h>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;

const SpaceGroup_Type& P1() { return Hall("P 1"); }

Atom_List_Type Three() {
    return Atoms({{"Fe1", {0.1f, 0.2f, 0.3f}}, {"O2", {0.4f, 0.15f, 0.35f}}, {"O123456", {0.7f, 0.8f, 0.9f}}});
}

TEST(AtomLines, SplitCodeOptions) {
    struct Case {
        const char* text;
        std::vector<std::string> groups;
    } cases[] = {
        {"XYZ Fe1 O2 OCC Fe1", {"XYZ Fe1 O2", "OCC Fe1"}},
        {"XYZ OCC Fe1", {"XYZ", "OCC Fe1"}},
        {"X_Fe1 Occ_O1 0.0 1.0", {"X_Fe1 Occ_O1 0.0 1.0"}},
        {"Fe1 biso O2", {"Fe1", "biso O2"}},
        {"XYZ Fe1 XYZ O2", {"XYZ Fe1 XYZ O2"}},         // the second XYZ is a name
        {"Ball1 Theta_M1 Occ_Ball1", {"Ball1 Theta_M1 Occ_Ball1"}}, // no option word inside a label
        {"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split_Code_Options(c.text), c.groups) << c.text;
}

TEST(AtomLines, KeywordsOptionsAndBounds) {
    auto atoms = Three();
    auto s = Store(40);
    EXPECT_EQ(Read(s,
                   {"  vary xyz Fe1 O2 OCC Fe1 ! comment Occ_O2", "", "! VARY BISO", "Varying X_O123456 0.1 0.4 0.01 1 9",
                    "VARY Occ_O2 0.2", "dequ ignored", "VARY B_Fe1 0 1 0 2 B_O2"},
                   atoms, P1()),
              "");
    const std::vector<std::string> names{"X_Fe1", "Y_Fe1", "Z_Fe1",    "X_O2", "Y_O2",
                                         "Z_O2",  "Occ_Fe1", "X_O123456", "Occ_O2", "B_Fe1", "B_O2"};
    ASSERT_EQ(s.Refinable_Count, static_cast<int>(names.size()));
    for (int p = 1; p <= s.Refinable_Count; ++p) EXPECT_EQ(Name(s, p), names[static_cast<std::size_t>(p - 1)]);
    EXPECT_EQ(s.Refinable_Bounds[7], (std::array<float, 3>{0.1f, 0.4f, 0.01f}));
    EXPECT_EQ(s.Refinable_Bcond[7], 1);
    EXPECT_EQ(s.Refinable_Owner[7], 3);
    EXPECT_EQ(s.Refinable_Bounds[8], (std::array<float, 3>{0.2f, 0.2f, 0.0f}));
    EXPECT_EQ(s.Refinable_Bcond[9], 2);
    EXPECT_EQ(s.Refinable_Bounds[10], (std::array<float, 3>{0, 0, 0}));
    EXPECT_FLOAT_EQ(s.Refinable_Values[0], 0.1f);
    EXPECT_TRUE(Store_Holds(s, atoms));

    // VARY of a coded field changes nothing, not even its bounds; FIX of parameter 3 of 11 renumbers.
    EXPECT_EQ(Read(s, {"VARY X_Fe1 5 6", "FIX Z_Fe1", "FIX B_O123456"}, atoms, P1()), "");
    EXPECT_EQ(s.Refinable_Count, 10);
    EXPECT_EQ(s.Refinable_Bounds[0], (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(atoms.Atoms[0].X_Code, (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(atoms.Atoms[1].X_Code, (std::array<int, 3>{3, 4, 5}));
    EXPECT_EQ(Name(s, 3), "X_O2");
    EXPECT_TRUE(s.Refinable_Names[10].blank());
    EXPECT_TRUE(Store_Holds(s, atoms));

    // FIX ALL on one atom, then VARY ALL with numbers alone on every atom (bounds for all).
    EXPECT_EQ(Read(s, {"FIXED ALL Fe1 O2 O123456", "VARY ALL 0 1"}, atoms, P1()), "");
    EXPECT_EQ(s.Refinable_Count, 33);
    EXPECT_EQ(Name(s, 4), "Occ_Fe1");
    EXPECT_EQ(Name(s, 5), "B_Fe1");
    EXPECT_EQ(Name(s, 11), "B23_Fe1");
    EXPECT_EQ(s.Refinable_Bounds[32], (std::array<float, 3>{0, 1, 0}));
    EXPECT_TRUE(Store_Holds(s, atoms));
}

TEST(AtomLines, FailuresOfVaryAndFixLines) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"VARY Fe1", "Option not defined"},
        {"VARY", "Option not defined"},
        {"VARY Fe_1", "Code-name not found for Fe_1"},
        {"VARY Xc_Fe1", "Option Not defined by this type of variables"},
        {"FIX Xc_Fe1", "Option not defined for this type of variable"},
        {"VARY CENT", "Option Not defined by this type of variables"},
        {"FIX ORIE Fe1", "Incompatible information for this type of variable"},
        {"VARY 1 2 3 4 5", "Only numbers in 1 2 3 4 5"},
        {"VARY X_Fe9 0 1", " Atom label not found for X_Fe9 0 1"},
        {"VARY X_O12345", " Atom label not found for X_O12345"}, // never the prefix of O123456
        {"VARY XYZ Fe1 XYZ", " Atom label not found for Fe1 XYZ"},
    };
    for (const auto& c : cases) {
        auto atoms = Three();
        auto s = Store(40);
        EXPECT_EQ(Read(s, {c.line, "VARY OCC"}, atoms, P1()), c.message) << c.line;
        // The failing line ends the reading: the VARY OCC after it is not read.
        EXPECT_EQ(atoms.Atoms[1].Occ_Code, 0) << c.line;
    }
    // A whole seven-character label is found; five numbers after a name keep the first four.
    auto atoms = Three();
    auto s = Store(40);
    EXPECT_EQ(Read(s, {"VARY occ_o123456 0 1 0.1 2 7"}, atoms, P1()), "");
    EXPECT_EQ(atoms.Atoms[2].Occ_Code, 1);
    EXPECT_EQ(s.Refinable_Bcond[0], 2);
}

TEST(AtomLines, FullStoreRefusesWithAMessage) {
    auto atoms = Three();
    auto s = Store(4);
    EXPECT_EQ(Read(s, {"VARY XYZ", "VARY OCC"}, atoms, P1()),
              "Refinable parameters exceed the capacity of the store: Y_O2");
    EXPECT_EQ(s.Refinable_Count, 4);
    EXPECT_EQ(atoms.Atoms[1].X_Code, (std::array<int, 3>{4, 0, 0}));
    EXPECT_EQ(atoms.Atoms[2].X_Code, (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(Store_Holds(s, atoms));
    // All six anisotropic parameters at once: the ones registered keep their codes, the rest none.
    auto s2 = Store(3);
    EXPECT_EQ(Read(s2, {"VARY BANI Fe1"}, atoms, P1()), "Refinable parameters exceed the capacity of the store: B12_Fe1");
    EXPECT_EQ(atoms.Atoms[0].U_Code, (std::array<int, 6>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(atoms.Atoms[0].U_Mult, (Tensor6{1, 1, 1, 0, 0, 0}));
}

TEST(AtomLines, OneAnisotropicCodeNameAsksForOneNumber) {
    // General position: B22 then B13 give two parameters and nothing else.
    auto atoms = Three();
    auto s = Store(40);
    EXPECT_EQ(Read(s, {"VARY B22_Fe1 B13_Fe1"}, atoms, P1()), "");
    EXPECT_EQ(s.Refinable_Count, 2);
    EXPECT_EQ(atoms.Atoms[0].U_Code, (std::array<int, 6>{0, 1, 0, 0, 2, 0}));
    EXPECT_EQ(atoms.Atoms[0].U_Mult, (Tensor6{0, 1, 0, 0, 1, 0}));
    EXPECT_TRUE(Store_Holds(s, atoms));
    // On a fourfold axis (P 4/m m m, 0 0 z) B11 brings B22 along, B22 alone stays fixed (it follows B11).
    const SpaceGroup_Type& g = Hall("-P 4 2");
    auto on_axis = Atoms({{"Cu1", {0, 0, 0.2f}}, {"Cu2", {0, 0, 0.3f}}});
    auto s2 = Store(20);
    EXPECT_EQ(Read(s2, {"VARY B11_Cu1 B12_Cu1 B33_Cu1 B22_Cu2"}, on_axis, g), "");
    EXPECT_EQ(s2.Refinable_Count, 2);
    EXPECT_EQ(on_axis.Atoms[0].U_Code, (std::array<int, 6>{1, 1, 2, 0, 0, 0}));
    EXPECT_EQ(on_axis.Atoms[1].U_Code, (std::array<int, 6>{}));
    EXPECT_TRUE(Store_Holds(s2, on_axis));
}

TEST(AtomLines, EqualTies) {
    auto atoms = Three();
    auto s = Store(40);
    // The first EQUAL comes before the VARY that refines its reference: it ties nothing, and the reading
    // says so although later lines were read.
    EXPECT_EQ(Read(s, {"EQUAL X_Fe1 Y_Fe1", "VARY X_Fe1 Occ_O2 X_O2", "EQUAL X_Fe1 Y_Fe1 -1 Z_Fe1"}, atoms, P1()),
              "No refinable parameter was selected for X_Fe1");
    EXPECT_EQ(atoms.Atoms[0].X_Code, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(atoms.Atoms[0].X_Mult, (Vec3{1, -1, 1}));
    EXPECT_EQ(s.Constraint_Count, 2);
    // A target with a parameter of its own gives it up; the reference keeps its parameter renumbered.
    EXPECT_EQ(Read(s, {"EQUAL X_O2 Occ_O2 0.5"}, atoms, P1()), "");
    EXPECT_EQ(s.Refinable_Count, 2);
    EXPECT_EQ(atoms.Atoms[1].Occ_Code, 2);
    EXPECT_FLOAT_EQ(atoms.Atoms[1].Occ_Mult, 0.5f);
    EXPECT_EQ(Name(s, 2), "X_O2");
    EXPECT_EQ(s.Constraint_Count, 3);
    EXPECT_TRUE(Store_Holds(s, atoms));

    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"EQUAL X_Fe1", "EQUAL keyword needs two labels: X_Fe1"},
        {"EQUAL Fe1 X_O2", "The name Fe1 does not fit any known code-name of Tessera"},
        {"EQUAL X_Fe7 X_O2", " Atom label not found for X_Fe7 X_O2"},
        {"EQUAL Q_Fe1 X_O2", "Code-name not found for parameter name: Q_Fe1"},
        {"EQUAL B_Fe1 X_O2", "No refinable parameter was selected for B_Fe1"},
        {"EQUAL Bns_Fe1 Bns_O2", "No refinable parameter was selected for Bns_Fe1"},
        {"EQUAL Xc_Fe1 X_O2", "Incompatible Code-name for parameter name: Xc_Fe1"},
        {"EQUAL X_Fe1 O2", "No Tessera code-name was found for O2"},
        {"EQUAL X_Fe1 X_O9", " Atom label not found for X_O9"},
        {"EQUAL X_Fe1 W_O2", "Code-name not found for W_O2"},
        {"EQUAL X_Fe1 Phi_O2", "Incompatible Code-name for parameter name: Phi_O2"},
    };
    for (const auto& c : cases) {
        auto copy = atoms;
        auto sc = s;
        // A failing EQUAL ends only its line: the VARY after it is read, and the failure is still the
        // reading's (a later line does not hide it).
        EXPECT_EQ(Read(sc, {c.line}, copy, P1()), c.message) << c.line;
        EXPECT_EQ(Read(sc, {c.line, "VARY B_O2"}, copy, P1()), c.message) << c.line;
        EXPECT_NE(copy.Atoms[1].Biso_Code, 0) << c.line;
    }
}

TEST(AtomLines, EqualTargetBringsItsSitePartners) {
    // O1 on x, x, x of P m -3 m: EQUAL X_Fe1 X_O1 puts y and z of O1 on Fe1's parameter too.
    const SpaceGroup_Type& g = Hall("-P 4 2 3");
    auto atoms = Atoms({{"Fe1", {0.1f, 0.2f, 0.0f}}, {"O1", {0.3f, 0.3f, 0.3f}}});
    auto s = Store(22);
    EXPECT_EQ(Read(s, {"VARY X_Fe1 X_O1", "EQUAL X_Fe1 X_O1 2"}, atoms, g), "");
    EXPECT_EQ(s.Refinable_Count, 1);
    EXPECT_EQ(atoms.Atoms[1].X_Code, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(atoms.Atoms[1].X_Mult, (Vec3{2, 2, 2}));
    EXPECT_TRUE(Store_Holds(s, atoms));
    s.Refinable_Values[0] = 0.12f;
    State_To_Atoms(s, atoms, "V");
    EXPECT_FLOAT_EQ(atoms.Atoms[1].X[1], atoms.Atoms[1].X[0]);
    EXPECT_FLOAT_EQ(atoms.Atoms[1].X[2], atoms.Atoms[1].X[0]);
}

TEST(AtomLines, RemovalsKeepOtherObjectsNumbers) {
    // A non-atomic parameter registered after the atoms' own: a FIX that would shift it is refused.
    auto atoms = Three();
    auto s = Store(40);
    EXPECT_EQ(Read(s, {"VARY OCC"}, atoms, P1()), "");
    NonAtomic_Param_List list;
    list.Count = 1;
    list.Params.resize(1);
    list.Params[0].Name = "Scalef_01";
    ASSERT_TRUE(New_NonAtomic_Code(s, list, 1, {}));
    EXPECT_EQ(Read(s, {"FIX Occ_Fe1"}, atoms, P1()),
              "Parameter cannot be removed, later parameters belong to another object: Occ_Fe1");
    EXPECT_EQ(s.Refinable_Count, 4);
    EXPECT_EQ(atoms.Atoms[0].Occ_Code, 1);
    // So is an EQUAL whose target would give up its parameter, twice in one reading.
    EXPECT_EQ(Read(s, {"EQUAL Occ_Fe1 Occ_O2", "EQUAL Occ_Fe1 Occ_O123456"}, atoms, P1()),
              "Parameter cannot be removed, later parameters belong to another object: Occ_O123456");
    EXPECT_EQ(atoms.Atoms[1].Occ_Code, 2);
    EXPECT_EQ(s.Constraint_Count, 0);
    // A removal of a code no field carries does nothing.
    EXPECT_EQ(Read(s, {"FIX Occ_O2"}, atoms, P1()), "Parameter cannot be removed, later parameters belong to another object: Occ_O2");
    EXPECT_TRUE(Delete_Atom_Code(s, 4, atoms));
    EXPECT_EQ(s.Refinable_Count, 4);
    EXPECT_EQ(list.Params[0].Code, 4);
}

TEST(AtomLines, RestraintLinesBeforeSizingAreSkipped) {
    auto atoms = Three();
    auto s = Store(40);
    EXPECT_EQ(Read(s, {"DFIX 1.9 Fe1 O2"}, atoms, P1()), "");
    EXPECT_TRUE(s.Restraints.Distances.empty());
    Alloc_Restraints(s, Lines({"! nothing"}));
    EXPECT_EQ(Read(s, {"dfix 1.9 Fe1 O2_2.556", "TFIX 60 Fe1 O2 O123456 Fe1_3", "DFIX 1.9 Fe1 O7"}, atoms, P1()),
              "  Some atom names in1.9 Fe1 O7 not found in the asymmetric unit");
    ASSERT_EQ(s.Restraints.Distances.size(), 1u);
    EXPECT_EQ(s.Restraints.Distances[0].Sym_Code.trimmed(), "_2.556");
    EXPECT_EQ(s.Restraints.Torsions.size(), 1u);
}

} // namespace

namespace {

TEST(AtomLines, LinesGroupsAndWordsHaveNoLimit) {
    // 40 atoms named on one line of more than 132 characters, and a line of six groups.
    std::string line = "VARY";
    std::vector<codes_test::Site> sites;
    std::vector<std::string> labels;
    for (int i = 1; i <= 40; ++i) labels.push_back("Atom" + std::to_string(i));
    auto atoms = codes_test::Atoms({});
    TSML_Atoms::Allocate_Atom_List(40, atoms);
    for (int i = 0; i < 40; ++i) {
        atoms.Atoms[static_cast<std::size_t>(i)].Label = labels[static_cast<std::size_t>(i)];
        line += " Occ_" + labels[static_cast<std::size_t>(i)];
    }
    ASSERT_GT(line.size(), 132u);
    auto s = codes_test::Store(440);
    EXPECT_EQ(codes_test::Read(s, {line, "VARY X_Atom1 XYZ Atom2 OCC Atom3 BISO Atom3 BANI Atom4 ALL Atom5"}, atoms,
                               codes_test::Hall("P 1")),
              "");
    EXPECT_EQ(s.Refinable_Count, 40 + 1 + 3 + 1 + 6 + 11 - 1); // Occ_Atom5 was coded by the first line
    EXPECT_EQ(atoms.Atoms[39].Occ_Code, 40);
    EXPECT_EQ(atoms.Atoms[3].U_Code[5], 51);
    EXPECT_TRUE(codes_test::Store_Holds(s, atoms));

    // Seven GVARY pieces on one line.
    TSML_Code_Parser::NonAtomic_Param_List list;
    for (const char* n : {"Scalef_01", "Qdamp_01", "Qbroad_01", "delta1_01", "delta2_01", "Size_01", "Sharpf_01"}) {
        TSML_Code_Parser::NonAtomic_Param p;
        p.Name = n;
        list.Params.push_back(p);
    }
    list.Count = 7;
    auto s2 = codes_test::Store(7);
    const auto f = codes_test::Lines({"GVARY Scalef    Qdamp     Qbroad    delta1    delta2    Size      Sharpf"});
    TSML_Code_Parser::Read_NonAtomic_Codes(s2, f, 1, 1, list, std::nullopt, 1);
    EXPECT_FALSE(TSML_Code_Parser::Code_Parser_Error.Err_Flag) << TSML_Code_Parser::Code_Parser_Error.message();
    EXPECT_EQ(s2.Refinable_Count, 7);
}

} // namespace
