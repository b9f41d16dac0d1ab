// Magnetic atoms from magnetic CIF rows: site fields by column, orbits for missing multiplicities,
// moments on every atom of a label, constraints, atom types, form-factor entries and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "magnetic/mcif_atoms.hpp"
#include "math/fixed_text.hpp"
#include "symmetry/operator_texts.hpp"
#include "tables/magnetic_form_tables.hpp"

using namespace TSML_Mag_Structures;

namespace {

// Only multiplicity and the operators are read by the atom builder.
Magnetic_Space_Group_Type Group_Of(const std::vector<std::pair<const char*, int>>& ops) {
    Magnetic_Space_Group_Type g;
    g.multiplicity = static_cast<int>(ops.size());
    for (const auto& [text, theta] : ops) {
        Sym_Oper_Type op;
        TSML_Symmetry::Xyz_to_Op(text, 1, op.Rotation, op.Translation);
        g.ops.push_back(op);
        g.mag_ops.push_back({op.Rotation, static_cast<float>(theta)});
    }
    return g;
}

// mmm with its eight operators at the origin.
Magnetic_Space_Group_Type Mmm() {
    return Group_Of({{"x,y,z", 1}, {"-x,-y,z", 1}, {"-x,y,-z", 1}, {"x,-y,-z", 1},
                     {"-x,-y,-z", 1}, {"x,y,-z", 1}, {"x,-y,z", 1}, {"-x,y,z", 1}});
}

Mcif_Atom_Rows Full_Columns() {
    Mcif_Atom_Rows r;
    // Each slot gives the word number in the row for one field, in the order label, type, x, y, z,
    // U, B, occupancy, multiplicity, Wyckoff letter. A 0 marks a missing column, here B.
    r.columns = {1, 2, 3, 4, 5, 6, 0, 7, 8, 9};
    return r;
}

// Translates a table index back to its key, so tests need not depend on row numbers. An index for
// which the table returns no row gives an empty string.
std::string Key_Of(int index) {
    const auto* row = TSML_Element_Tables::Magnetic_J0_Table.row(index);
    return row ? row->Key.trimmed() : std::string();
}

class McifAtoms : public ::testing::Test {
protected:
    // The error record is global and would otherwise carry a failure over from an earlier test.
    void SetUp() override { Reset_Mag_Structures_Error(); }
    TSML_Atoms::Mag_Atom_List_Type atoms;
};

TEST_F(McifAtoms, SiteWithEveryColumn) {
    auto rows = Full_Columns();
    rows.atom_site = {"Fe1 Fe3+ 0.125 0.25(2) 0.5 0.0063 1.0 4 c"};
    Build_Mcif_Atoms(rows, Mmm(), atoms);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    ASSERT_EQ(atoms.N_Atoms, 1);
    const auto& a = atoms.Atoms[0];
    EXPECT_EQ(a.Label.trimmed(), "Fe1");
    EXPECT_EQ(a.Chem_Symbol.trimmed(), "Fe");
    EXPECT_EQ(a.Sfac_Symbol.trimmed(), "Fe3+");
    EXPECT_FLOAT_EQ(a.X[0], 0.125f);
    EXPECT_FLOAT_EQ(a.X[1], 0.25f);
    // The bracketed digit counts in the last decimal place: 0.25(2) means 0.25 with a deviation of
    // 0.02.
    EXPECT_FLOAT_EQ(a.X_Sigma[1], 0.02f);
    // B is 8 pi squared times U: 78.957 x 0.0063 = 0.4974.
    EXPECT_NEAR(a.Biso, 0.4974f, 1e-4f);
    EXPECT_FLOAT_EQ(TSML_Atoms::Uiso(a), 0.0063f);
    EXPECT_EQ(a.Mult, 4);
    // The occupancy is stored relative to the general position: site occupancy 1.0 x multiplicity
    // 4 / 8 operators = 0.5.
    EXPECT_FLOAT_EQ(a.Occ, 0.5f);
    EXPECT_EQ(a.Wyckoff.str(), "c");
    EXPECT_EQ(a.U_Type.str(), "u_ij");
    EXPECT_EQ(Key_Of(TSML_Atoms::Mag_Form_Index(a)), "MFE3");
}

TEST_F(McifAtoms, SymbolsFromTheLabelWithoutTypeColumn) {
    Mcif_Atom_Rows rows;
    // With a 0 in the type slot both symbols come from the letters of the label, so the digit of
    // "Mn2" is a site number and not a charge.
    rows.columns = {1, 0, 2, 3, 4, 0, 0, 0, 0, 0};
    rows.atom_site = {"O1 0.1 0.2 0.3", "Mn2 0 0 0", "Ho3 0.5 0.5 0.5"};
    Build_Mcif_Atoms(rows, Mmm(), atoms);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
    EXPECT_EQ(atoms.Atoms[0].Chem_Symbol.trimmed(), "O");
    EXPECT_EQ(atoms.Atoms[0].Sfac_Symbol.trimmed(), "O");
    EXPECT_EQ(atoms.Atoms[1].Chem_Symbol.trimmed(), "Mn");
    EXPECT_EQ(atoms.Atoms[1].Sfac_Symbol.trimmed(), "Mn");
    EXPECT_EQ(atoms.Atoms[2].Chem_Symbol.trimmed(), "Ho");
    // Without U or B columns both are 0; the occupancy is 1 in site units.
    EXPECT_EQ(atoms.Atoms[0].Biso, 0.0f);
    EXPECT_EQ(TSML_Atoms::Uiso(atoms.Atoms[0]), 0.0f);
    EXPECT_EQ(atoms.Atoms[0].Mult, 8);
    EXPECT_FLOAT_EQ(atoms.Atoms[0].Occ, 1.0f);
    // All eight operators of mmm leave the origin in place, so the computed multiplicity is 1 and
    // the occupancy below is 1/8. The first atom is in a general position and keeps all 8 images.
    EXPECT_EQ(atoms.Atoms[1].Mult, 1);
    EXPECT_FLOAT_EQ(atoms.Atoms[1].Occ, 0.125f);
    // O (key MO2) has no entry; Mn gives MMN2, Ho (no charge) JHO3.
    EXPECT_EQ(TSML_Atoms::Mag_Form_Index(atoms.Atoms[0]), 0);
    EXPECT_EQ(Key_Of(TSML_Atoms::Mag_Form_Index(atoms.Atoms[1])), "MMN2");
    EXPECT_EQ(Key_Of(TSML_Atoms::Mag_Form_Index(atoms.Atoms[2])), "JHO3");
}

TEST_F(McifAtoms, OrbitWhenTheMultiplicityIsMissingOrUnreadable) {
    // 1 and -1' only: the origin is its own image.
    const auto g = Group_Of({{"x,y,z", 1}, {"-x,-y,-z", -1}});
    Mcif_Atom_Rows rows = Full_Columns();
    // Three unusable multiplicities, a question mark, the fraction 2.5 and zero, must each lead to
    // counting the orbit instead of an error.
    rows.atom_site = {"Fe1 Fe 0 0 0 0.01 1.0 ? a", "Fe2 Fe 0.1 0.2 0.3 0.01 1.0 2.5 b",
                      "Fe3 Fe 0.5 0.5 1.0 0.01 1.0 0 c"};
    Build_Mcif_Atoms(rows, g, atoms);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
    EXPECT_EQ(atoms.Atoms[0].Mult, 1);
    // One image out of two operators gives 1/2, while the general position of the second atom
    // gives 2/2 = 1.
    EXPECT_FLOAT_EQ(atoms.Atoms[0].Occ, 0.5f);
    EXPECT_EQ(atoms.Atoms[1].Mult, 2);
    EXPECT_FLOAT_EQ(atoms.Atoms[1].Occ, 1.0f);
    EXPECT_EQ(atoms.Atoms[2].Mult, 1); // z = 1 folds onto z = 0
}

TEST_F(McifAtoms, BisoColumnOnly) {
    Mcif_Atom_Rows rows;
    rows.columns = {1, 0, 2, 3, 4, 0, 5, 0, 0, 0};
    rows.atom_site = {"Ni1 0 0 0 0.789(12)"};
    Build_Mcif_Atoms(rows, Mmm(), atoms);
    EXPECT_FLOAT_EQ(atoms.Atoms[0].Biso, 0.789f);
    // With three decimals in the value, (12) stands for 0.012.
    EXPECT_FLOAT_EQ(atoms.Atoms[0].Biso_Sigma, 0.012f);
    // Only B was read, so U is derived from it by dividing by 8 pi squared, about 78.957.
    EXPECT_FLOAT_EQ(TSML_Atoms::Uiso(atoms.Atoms[0]), 0.789f / 78.95683f);
}

TEST_F(McifAtoms, MomentsConstraintsAndAtomTypes) {
    Mcif_Atom_Rows rows;
    rows.columns = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
    rows.atom_site = {"Fe1 Fe3+ 0.1 0.2 0.3", "Fe1 Fe3+ 0.6 0.7 0.8", "Mn1 Mn 0 0 0", "Co1 Co 0 0 0.5",
                      "Ni1 Ni 0.5 0 0"};
    // This announces a symmetry-form column, so each moment row must have five words: the label,
    // three components and the form.
    rows.moment_symmform = true;
    rows.moments = {"Fe1 1.0(1) 2.0 3.0 mx,my,mz", "Mn1 1 2 3 mx,my,mz", "Co1 1 2 3 \"mx, my, mz\""};
    // The first row ties my to mx, the second uses blanks instead of commas and fixes mz at 0. The
    // third names no atom and is passed over without an error, unlike a moment row with an unknown
    // label.
    rows.constraints = {"Fe1 mx,mx,mz", "Mn1  mx my 0", "Zz9 mx,my,mz"};
    // These rows are matched by chemical symbol and not by site label, and their second word
    // replaces the scattering symbol.
    rows.atom_types = {"Co .", "Ni Ni2+"};
    Build_Mcif_Atoms(rows, Mmm(), atoms);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    const auto& f1 = atoms.Atoms[0];
    const auto& f2 = atoms.Atoms[1];
    // Both atoms of the label get the moment; the constraint acts on the first only.
    EXPECT_EQ(f1.SkR[0], (TSML_Atoms::Vec3{1.0f, 1.0f, 3.0f}));
    EXPECT_EQ(f1.Info.trimmed(), "Fe1 mx,mx,mz");
    EXPECT_FLOAT_EQ(f1.SkR_Sigma[0][0], 0.1f);
    EXPECT_EQ(f1.Moment, 99.0f);
    EXPECT_EQ(f2.SkR[0], (TSML_Atoms::Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(f2.Moment, 99.0f);
    EXPECT_TRUE(f2.Info.blank());
    EXPECT_EQ(atoms.Atoms[2].SkR[0], (TSML_Atoms::Vec3{1.0f, 2.0f, 0.0f}));
    // A quoted symmetry form is one word.
    EXPECT_EQ(atoms.Atoms[3].SkR[0], (TSML_Atoms::Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(atoms.Atoms[3].Sfac_Symbol.trimmed(), ".");
    EXPECT_EQ(atoms.Atoms[3].Moment, 99.0f); // from its moment row, not from the "." type
    EXPECT_EQ(atoms.Atoms[4].Sfac_Symbol.trimmed(), "Ni2+");
    // This atom has no moment row. Its mark of 99 comes from the atom-type row that gave it the
    // symbol Ni2+.
    EXPECT_EQ(atoms.Atoms[4].Moment, 99.0f);
    // The site row says plain Ni, so this key shows that the atom types are applied before the
    // form factor is looked up.
    EXPECT_EQ(Key_Of(TSML_Atoms::Mag_Form_Index(atoms.Atoms[4])), "MNI2");
    EXPECT_EQ(TSML_Atoms::Mag_Form_Index(atoms.Atoms[3]), 0);
}

// A moment row of a label no site has, or a component that does not read, is refused with its row: the
// atom meant would keep no moment, or a component 0.
TEST_F(McifAtoms, MomentRowsThatDoNotReadAreRefused) {
    // A null message marks the row that must be accepted. The others are matched as part of the
    // error text.
    const std::pair<const char*, const char*> cases[] = {
        {"Zz9 5 5 5", "the label Zz9 names no atom of the atom-site loop"},
        {"Fe1 1 abc 3", "\"abc\" is not a number (a moment component of Fe1)"},
        {"Fe1 1 2 1e39", "\"1e39\" is beyond single precision (a moment component of Fe1)"},
        {"Fe1 1 2.0.0 3", "\"2.0.0\" is not a number (a moment component of Fe1)"},
        {"Fe1 ? . 3", nullptr}, // undetermined components read as 0, as before
    };
    for (const auto& [row, message] : cases) {
        Mcif_Atom_Rows rows;
        rows.columns = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
        rows.atom_site = {"Fe1 Fe3+ 0.1 0.2 0.3"};
        rows.moments = {row};
        Build_Mcif_Atoms(rows, Mmm(), atoms);
        // The flag must be set exactly when a message is expected, so an accepted row that raised
        // an error would fail here too.
        EXPECT_EQ(Err_Mag_Structures.Err_Flag, message != nullptr) << row;
        if (message) EXPECT_NE(Err_Mag_Structures.message().find(message), std::string::npos) << Err_Mag_Structures.message();
        // Without clearing the record, a refused row would make the accepted row after it appear
        // to fail.
        Reset_Mag_Structures_Error();
    }
    Mcif_Atom_Rows rows;
    rows.columns = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
    // A coordinate that does not read is refused in the same way as a moment component, and the
    // text names the coordinate and the atom.
    rows.atom_site = {"Fe1 Fe3+ 0.1 0.2 abc"};
    Build_Mcif_Atoms(rows, Mmm(), atoms);
    ASSERT_TRUE(Err_Mag_Structures.Err_Flag);
    EXPECT_NE(Err_Mag_Structures.message().find("\"abc\" is not a number (z of Fe1)"), std::string::npos)
        << Err_Mag_Structures.message();
    Reset_Mag_Structures_Error();
}

TEST_F(McifAtoms, AtomTypeDotLeavesTheMomentMarkAlone) {
    Mcif_Atom_Rows rows;
    rows.columns = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
    rows.atom_site = {"O1 O2- 0.1 0.2 0.3"};
    rows.atom_types = {"O ."};
    Build_Mcif_Atoms(rows, Mmm(), atoms);
    EXPECT_EQ(atoms.Atoms[0].Sfac_Symbol.trimmed(), ".");
    // The "." replaces the symbol but sets no mark, whereas a real type such as Ni2+ sets 99 even
    // without a moment row.
    EXPECT_EQ(atoms.Atoms[0].Moment, 0.0f);
}

TEST_F(McifAtoms, FormFactorKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"Fe3+", "MFE3"}, {"Mn", "MMN2"}, {"Ho3+", "JHO3"}, {"Dy", "JDY3"}, {"Cr3+", "MCR3"}, {"Nd3+", "JND3"}};
    for (const auto& [symbol, key] : cases) {
        Mcif_Atom_Rows rows;
        rows.columns = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
        // The label A1 is the same for every case, so the key can only follow from the type
        // column.
        rows.atom_site = {std::string("A1 ") + symbol + " 0 0 0"};
        Build_Mcif_Atoms(rows, Mmm(), atoms);
        EXPECT_EQ(Key_Of(TSML_Atoms::Mag_Form_Index(atoms.Atoms[0])), key) << symbol;
    }
}

TEST_F(McifAtoms, Failures) {
    struct Case {
        std::vector<std::string> moments;
        bool symmform;
        std::vector<std::string> constraints;
        std::vector<std::string> sites;
        const char* message;
    };
    // Without a symmetry form a moment row must have exactly four words, so the second row of the
    // first case fails with five; with the form announced, four are too few. The constraint cases
    // fail on a missing third component and on the unknown name mq, and the last site row lacks
    // its z value.
    const Case cases[] = {
        {{"Fe1 1 2 3", "Fe1 1 2 3 mx,my,mz"}, false, {}, {"Fe1 Fe 0 0 0"},
         " Error reading magnetic moment #   2 -> 4-5 items expected in this line: 'Label mx my mz', read: "
         "Fe1 1 2 3 mx,my,mz"},
        {{"Fe1 1 2 3"}, true, {}, {"Fe1 Fe 0 0 0"},
         " Error reading magnetic moment #   1 -> 4-5 items expected in this line: 'Label mx my mz', read: "
         "Fe1 1 2 3"},
        {{"Fe1 1 2 3"}, false, {"Fe1 mx,my"}, {"Fe1 Fe 0 0 0"},
         " Error reading the moment constraint of atom: Fe1 mx,my"},
        {{"Fe1 1 2 3"}, false, {"Fe1 mx,mq,mz"}, {"Fe1 Fe 0 0 0"},
         " Error reading the moment constraint of atom: Fe1 mx,mq,mz"},
        {{}, false, {}, {"Fe1 Fe 0 0"},
         " Error reading the asymmetric unit of magnetic atoms, too few items in line: Fe1 Fe 0 0"},
    };
    for (const auto& c : cases) {
        Reset_Mag_Structures_Error();
        Mcif_Atom_Rows rows;
        rows.columns = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
        rows.atom_site = c.sites;
        rows.moments = c.moments;
        rows.moment_symmform = c.symmform;
        rows.constraints = c.constraints;
        // If the builder went on after a failure, this row would change the symbol to Fe3+.
        // Finding plain Fe afterwards shows that it stopped.
        rows.atom_types = {"Fe Fe3+"};
        Build_Mcif_Atoms(rows, Mmm(), atoms);
        ASSERT_TRUE(Err_Mag_Structures.Err_Flag) << c.message;
        EXPECT_EQ(Tessera::trim(Err_Mag_Structures.message()), c.message);
        // Nothing after the failing step: no atom types, no form factors.
        if (atoms.N_Atoms > 0 && !c.moments.empty()) {
            EXPECT_EQ(atoms.Atoms[0].Sfac_Symbol.trimmed(), "Fe") << c.message;
            // An index of 0 means that no form factor was assigned.
            EXPECT_EQ(TSML_Atoms::Mag_Form_Index(atoms.Atoms[0]), 0) << c.message;
        }
    }
}

} // namespace
