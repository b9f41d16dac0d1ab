// The magnetic CIF reader: hand-made files in the three generations of item names checked against
// pymatgen's mCIF parser and spglib, the item and loop rules, malformed files, and files written by
// the magnetic CIF writer read back.
#include <gtest/gtest.h>

#include "peer_skip.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "magnetic/magnetic_cif.hpp"
#include "magnetic/magnetic_cif_reader.hpp"
#include "magnetic/magsym_from_db.hpp"
#include "magnetic/mcif_atoms.hpp"
#include "math/fixed_text.hpp"
#include "symmetry/operator_texts.hpp"
#include "synthetic_db.hpp"

using namespace TSML_Mag_Structures;

namespace {

using Cell = TSML_Crystal_Metrics::Cell_Type;
using Atoms = TSML_Atoms::Mag_Atom_List_Type;

// Rotation row by row, translation in twelfths, time inversion.
using Op_Row = std::tuple<std::array<int, 9>, std::array<int, 3>, int>;

// Turns the operators into whole-number rows and sorts them, so that two groups compare equal
// whatever order their operators come in.
std::vector<Op_Row> Op_Set(const Magnetic_Space_Group_Type& g) {
    std::vector<Op_Row> v;
    for (int i = 0; i < g.multiplicity; ++i) {
        std::array<int, 9> r{};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) r[3 * a + b] = g.ops[i].Rotation[a][b];
        std::array<int, 3> t{};
        for (int a = 0; a < 3; ++a) {
            const float x = g.ops[i].Translation[a];
            // The fraction is taken first, so -1/3 becomes 2/3 and then 8 twelfths. The final
            // remainder turns 12, reached by rounding 0.999, back to 0.
            t[a] = static_cast<int>(std::lround(12.0f * (x - std::floor(x)))) % 12;
        }
        // Only the sign of the phase enters the row, not its size.
        v.emplace_back(r, t, g.mag_ops[i].phase < 0 ? -1 : 1);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// Moment matrices are det(R) theta R for every operator.
void Expect_Moment_Rule(const Magnetic_Space_Group_Type& g) {
    for (int i = 0; i < g.multiplicity; ++i) {
        const auto& r = g.ops[i].Rotation;
        // For the primed inversion det and theta are both -1, their product is 1, and the moment
        // matrix is -I: the moment is reversed.
        const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                        r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                        r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        const int th = g.mag_ops[i].phase < 0 ? -1 : 1;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) ASSERT_EQ(g.mag_ops[i].moment_rot[a][b], det * th * r[a][b]) << i;
    }
}

// The directory comes from the build through a macro, so the tests do not depend on the working
// directory.
std::string Fixture(const char* name) { return std::string(TESSERA_TEST_DATA) + "/" + name; }

// A scratch directory under the system's temporary path. The process number in its name keeps test
// programs that run side by side apart, and the destructor removes it with everything in it.
// Objects of one process share the path, so two should not be alive together.
class TempDir {
public:
    TempDir() : dir_(std::filesystem::temp_directory_path() / ("tessera_mcif_reader_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~TempDir() { std::filesystem::remove_all(dir_); }
    // Replaces a file of the same name. The stream is a temporary that closes at the end of its
    // statement, so the text is on disk before the path is returned.
    std::string write(const std::string& name, const std::string& text) const {
        const auto p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // Just forms the name; no file is created, which the test of an absent file relies on.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// Bundles the three outputs of the reader, so that a test can hold them in one constant.
struct Read_Result {
    Cell cell;
    Magnetic_Space_Group_Type group;
    Atoms atoms;
};

// The outcome is left in the global Err_Mag_Structures, so a test has to look at the flag before
// it reads another file.
Read_Result Read(const std::string& file) {
    Read_Result r;
    Read_Magnetic_Cif(file, r.cell, r.group, r.atoms);
    return r;
}

// Returns a pointer into the given list, valid as long as that list lives, or null when no label
// matches. Tests that look for an atom whose presence is in doubt assert on it first.
const TSML_Atoms::Mag_Atom_Type* Atom(const Atoms& a, const char* label) {
    for (const auto& x : a.Atoms)
        if (x.Label.trimmed() == label) return &x;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Operator sets of the fixtures: pymatgen 2022.11.7 (python3-pymatgen), CifParser.get_magsymops on
// mcif_current_lamno3.mcif and mcif_intermediate_mno.mcif; MagneticSpaceGroup("R-3'c'").symmetry_ops
// for mcif_early_cr2o3.mcif, whose early item names pymatgen does not read. spglib 2.0.2 identifies
// the structures pymatgen expands as UNI 546 = BNS 62.448 (type 3) and UNI 97 = BNS 15.90 (type 4),
// and the expanded Cr2O3 structure as BNS 167.106.
const std::vector<Op_Row> LaMnO3_Ops = {
    {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}, 1},  {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {6, 0, 6}, -1},
    {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 6, 0}, 1},   {{-1, 0, 0, 0, 1, 0, 0, 0, 1}, {6, 6, 6}, -1},
    {{1, 0, 0, 0, -1, 0, 0, 0, -1}, {6, 6, 6}, -1},  {{1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 6, 0}, 1},
    {{1, 0, 0, 0, 1, 0, 0, 0, -1}, {6, 0, 6}, -1},   {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, 1},
};
// Rows have to stand in ascending order, as Op_Set sorts its result and the vectors are compared
// directly. The identity rotation with translation {0, 0, 6} and -1 is the translation by c/2
// joined with time inversion, which makes the group type 4.
const std::vector<Op_Row> MnO_Ops = {
    {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}, 1},  {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 6}, -1},
    {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {6, 6, 0}, 1},  {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {6, 6, 6}, -1},
    {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 0}, -1},  {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 6}, 1},
    {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {6, 6, 0}, -1},  {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {6, 6, 6}, 1},
    {{1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0}, -1},   {{1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 6}, 1},
    {{1, 0, 0, 0, -1, 0, 0, 0, 1}, {6, 6, 0}, -1},   {{1, 0, 0, 0, -1, 0, 0, 0, 1}, {6, 6, 6}, 1},
    {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, 1},     {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 6}, -1},
    {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {6, 6, 0}, 1},     {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {6, 6, 6}, -1},
};
// The included rows obey the same ascending order as the tables above.
const std::vector<Op_Row> Cr2O3_Ops = {
#include "data/mcif_early_cr2o3_ops.inc"
};

// What one fixture is expected to give. ops points to one of the tables above, k is the single
// propagation vector, and moment and mult belong to the atom named by magnetic_label.
struct Fixture_Case {
    const char* file;
    const std::vector<Op_Row>* ops;
    const char* bns_number;
    int magnetic_type;
    // 2 for the two fixtures whose tables hold the unprimed inversion at the origin, 0 for R-3'c',
    // where the inversion comes with time inversion.
    int centred;
    float a;
    Vec3f k;
    int num_atoms;
    const char* magnetic_label;
    TSML_Atoms::Vec3 moment;
    // The number of positions of the atom in the magnetic cell.
    int mult;
};

// The same checks run on one file of each generation of item names, so a name the reader misses
// shows up as a missing value in that file alone.
TEST(MagneticCifReader, FixturesOfTheThreeGenerationsMatchPymatgen) {
    const Fixture_Case cases[] = {
        {"mcif_current_lamno3.mcif", &LaMnO3_Ops, "62.448", 3, 2, 5.7473f, {0, 0, 0}, 4, "Mn1", {3.87f, 0, 0}, 4},
        {"mcif_intermediate_mno.mcif", &MnO_Ops, "15.90", 4, 2, 5.4336f, {0.5f, 0.5f, 0.5f}, 2, "Mn1",
         {4.21f, 0, 0.55f}, 4},
        {"mcif_early_cr2o3.mcif", &Cr2O3_Ops, "167.106", 3, 0, 4.9570f, {0, 0, 0}, 2, "Cr1", {0, 0, 2.76f}, 12},
    };
    for (const auto& c : cases) {
        // Adds the file name to the failures of this pass.
        SCOPED_TRACE(c.file);
        Cell cell;
        Magnetic_Space_Group_Type g;
        Atoms atoms;
        Read_Magnetic_Cif(Fixture(c.file), cell, g, atoms);
        // Stops here on a read error, since the comparisons below would then only repeat it in
        // many forms.
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
        EXPECT_EQ(g.bns_number.trimmed(), c.bns_number);
        EXPECT_EQ(g.multiplicity, static_cast<int>(c.ops->size()));
        // Comparing the whole set also catches a wrong translation or time sign that leaves the
        // count unchanged.
        EXPECT_EQ(Op_Set(g), *c.ops);
        Expect_Moment_Rule(g);
        EXPECT_EQ(g.magnetic_type, c.magnetic_type);
        EXPECT_EQ(g.centred, c.centred);
        EXPECT_TRUE(g.has_magnetic_cell);
        EXPECT_FLOAT_EQ(cell.Lengths[0], c.a);
        // Asserted before the first vector is used, so that a wrong count ends the test instead of
        // an index out of range.
        ASSERT_EQ(g.num_kvectors, 1);
        EXPECT_EQ(g.kvectors[0], c.k);
        ASSERT_EQ(atoms.N_Atoms, c.num_atoms);
        const auto* m = Atom(atoms, c.magnetic_label);
        ASSERT_NE(m, nullptr);
        // Exact equality works because a decimal read to the nearest float equals the same literal
        // in the table.
        EXPECT_EQ(m->SkR[0], c.moment);
        EXPECT_EQ(m->Moment, 99.0f);
        EXPECT_EQ(m->Mult, c.mult);
        EXPECT_GT(TSML_Atoms::Mag_Form_Index(*m), 0);
    }
}

// Looks at the fields that differ between the generations, one block for each fixture.
TEST(MagneticCifReader, FixtureFieldsByGeneration) {
    {
        const auto r = Read(Fixture("mcif_current_lamno3.mcif"));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
        EXPECT_EQ(r.group.parent_symbol.trimmed(), "P n m a");
        EXPECT_EQ(r.group.parent_number, 62);
        EXPECT_EQ(r.group.bns_symbol.trimmed(), "Pn'ma'");
        EXPECT_EQ(r.group.point_group_symbol.trimmed(), "m'mm'");
        EXPECT_EQ(r.group.transform_from_parent.trimmed(), "a,b,c;0,0,0");
        EXPECT_EQ(r.group.transform_to_standard.trimmed(), "a,b,c;0,0,0");
        EXPECT_EQ(r.group.kvector_label[0].trimmed(), "k1");
        // An uncertainty in brackets counts in units of the last digit given, hence a value this
        // small.
        EXPECT_NEAR(r.cell.Lengths_Sigma[1], 0.0003f, 1e-7f);
        EXPECT_FLOAT_EQ(r.cell.Angles[2], 90.0f);
        const auto* o2 = Atom(r.atoms, "O2");
        ASSERT_NE(o2, nullptr);
        EXPECT_EQ(o2->Mult, 8);
        EXPECT_FLOAT_EQ(o2->Occ, 1.0f);
        EXPECT_EQ(o2->Wyckoff.str(), "d");
        // The factor is 8 pi squared, which turns an isotropic U into B: 0.0082 gives about 0.647.
        EXPECT_NEAR(o2->Biso, 0.0082f * 78.95683f, 1e-6f);
        const auto* mn = Atom(r.atoms, "Mn1");
        EXPECT_FLOAT_EQ(mn->SkR_Sigma[0][0], 0.03f);
        // Occupancy is scaled by the orbit: Mn1 has 4 positions among 8 operators, so full
        // occupation reads 0.5, while O2 with 8 positions reads 1.
        EXPECT_FLOAT_EQ(mn->Occ, 0.5f);
    }
    {
        const auto r = Read(Fixture("mcif_intermediate_mno.mcif"));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
        EXPECT_TRUE(r.group.standard_setting);
        EXPECT_EQ(r.group.parent_symbol.trimmed(), "F m -3 m");
        EXPECT_EQ(r.group.bns_symbol.trimmed(), "C_c2/c");
        EXPECT_EQ(r.group.point_group_symbol.trimmed(), "2/m1'");
        EXPECT_EQ(r.group.transform_from_parent.trimmed(), "-1/2a+1/2b,-1/2a-1/2b+c,a+b+c;0,0,0");
        EXPECT_EQ(r.group.transform_to_standard.trimmed(), "a,b,c;0,0,0");
        // Asserted because the lines below use the first entry of each irrep list.
        ASSERT_EQ(r.group.num_irreps, 1);
        EXPECT_EQ(r.group.irrep_id[0].trimmed(), "mL3+");
        EXPECT_EQ(r.group.irrep_dimension[0], 8);
        EXPECT_EQ(r.group.small_irrep_dimension[0], 2);
        EXPECT_EQ(r.group.irrep_direction[0].trimmed(), "special");
        EXPECT_EQ(r.group.irrep_action[0].trimmed(), "primary");
        EXPECT_EQ(r.group.irrep_modes_number[0], 1);
        EXPECT_FLOAT_EQ(r.cell.Angles[1], 125.26f);
        // Without multiplicity and occupancy columns: orbits in the 16 operators of the cell.
        const auto* mn = Atom(r.atoms, "Mn1");
        const auto* o = Atom(r.atoms, "O1");
        // Mn1 has 4 positions among the 16 operators, so 4/16 = 0.25; O1 with 8 gives 0.5.
        EXPECT_FLOAT_EQ(mn->Occ, 0.25f);
        EXPECT_EQ(o->Mult, 8);
        EXPECT_FLOAT_EQ(o->Occ, 0.5f);
        EXPECT_FLOAT_EQ(mn->Biso, 0.45f);
        EXPECT_FLOAT_EQ(mn->Biso_Sigma, 0.02f);
    }
    {
        const auto r = Read(Fixture("mcif_early_cr2o3.mcif"));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
        EXPECT_TRUE(r.group.standard_setting);
        EXPECT_TRUE(r.group.has_moment_constraints);
        EXPECT_EQ(r.group.parent_symbol.trimmed(), "R -3 c");
        EXPECT_EQ(r.group.parent_number, 167);
        EXPECT_EQ(r.group.bns_symbol.trimmed(), "R-3'c'");
        // The identity counts as one of the three centring translations of the R lattice on
        // hexagonal axes.
        EXPECT_EQ(r.group.num_centring, 3);
        EXPECT_FLOAT_EQ(r.cell.Angles[2], 120.0f);
        EXPECT_FLOAT_EQ(r.cell.Lengths[2], 13.5923f);
        // The constraint 0,0,mz removes the in-plane parts of the file's moment.
        const auto* cr = Atom(r.atoms, "Cr1");
        EXPECT_EQ(cr->Info.trimmed(), "Cr1 0,0,mz");
        EXPECT_NEAR(cr->SkR_Sigma[0][2], 0.04f, 1e-7f);
        // The group has 36 operators, so O1 on 18 positions sits on a special site.
        EXPECT_EQ(Atom(r.atoms, "O1")->Mult, 18);
        // The 12 positions of Cr1 over the 36 operators give one third.
        EXPECT_FLOAT_EQ(cr->Occ, 12.0f / 36.0f);
    }
}

// A minimal file around the given text: the identity as its only operator.
std::string With_Identity(const std::string& text) {
    // The operator loop goes last and after a line end, so that a loop in the given text is closed
    // by it. Without an operator the reader would stop with an error and the items could not be
    // looked at.
    return text + "\nloop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n1 x,y,z,+1\n";
}

// Single items outside loops: how names, values, comments and quotes are told apart, and what is
// kept when an item is absent or repeated.
TEST(MagneticCifReader, ItemRules) {
    TempDir dir;
    {
        // Item names are compared lower-cased; values keep their uncertainty.
        const auto r = Read(dir.write("caps.mcif", With_Identity("_CELL_LENGTH_A 5.4321(3)\n_cell_length_b\t6\n"
                                                                 "_cell_length_c 7\n  # an indented comment is an item line\n"
                                                                 "_magnetic_space_group_standard_setting yes\n"
                                                                 "_parent_space_group.name_H-M P4/mmm  # bare\n"
                                                                 "_space_group_magn.name_BNS 'P#1' # quoted\n")));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
        // The item was written in capitals, so this also shows that the name was recognised.
        EXPECT_FLOAT_EQ(r.cell.Lengths[0], 5.4321f);
        // The 3 in 5.4321(3) refers to the fourth decimal, hence 0.0003.
        EXPECT_NEAR(r.cell.Lengths_Sigma[0], 0.0003f, 1e-7f);
        // The file gives no angles; they come out as right angles.
        EXPECT_EQ(r.cell.Angles, (TSML_Atoms::Vec3{90.0f, 90.0f, 90.0f}));
        EXPECT_TRUE(r.group.has_magnetic_cell);
        EXPECT_FALSE(r.group.standard_setting); // a bare yes does not count
        // A bare value ends at the blank before the comment sign.
        EXPECT_EQ(r.group.parent_symbol.trimmed(), "P4/mmm");
        // Inside quotes the # belongs to the value, while the one after the closing quote starts a
        // comment.
        EXPECT_EQ(r.group.bns_symbol.trimmed(), "P#1");
        EXPECT_EQ(r.group.multiplicity, 1);
        EXPECT_EQ(r.atoms.N_Atoms, 0);
    }
    {
        // b and c without a leave the caller's cell as it was.
        Cell cell;
        // Three different values, none equal to the 6 and 7 in the file, so an overwritten length
        // cannot go unnoticed.
        cell.Lengths = {1.0f, 2.0f, 3.0f};
        Magnetic_Space_Group_Type g;
        Atoms atoms;
        // Called directly and not through Read, because Read starts from a cell of its own and
        // could not show that the caller's values survive.
        Read_Magnetic_Cif(dir.write("bc.mcif", With_Identity("_cell_length_b 6\n_cell_length_c 7\n")), cell, g, atoms);
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
        EXPECT_FALSE(g.has_magnetic_cell);
        EXPECT_EQ(cell.Lengths, (TSML_Atoms::Vec3{1.0f, 2.0f, 3.0f}));
    }
    {
        // A later item replaces an earlier one; a line that only mentions an item is no item.
        const auto r = Read(dir.write("again.mcif", With_Identity("_space_group_magn.number_BNS 1.1\n"
                                                                  "_space_group_magn.number_BNS 2.4\n"
                                                                  "x _space_group_magn.name_BNS \"P1\"\n")));
        EXPECT_EQ(r.group.bns_number.trimmed(), "2.4");
        // The line starts with x, so the item name in its middle is not taken up and the symbol
        // stays blank.
        EXPECT_TRUE(r.group.bns_symbol.blank());
    }
}

// Every name of every text item, each in a file of its own.
TEST(MagneticCifReader, EveryItemName) {
    // One directory serves all the cases; item.mcif is overwritten for each of them.
    TempDir dir;
    using Field = std::string (*)(const Magnetic_Space_Group_Type&);
    // Lambdas without captures convert to plain function pointers, which lets each table row carry
    // the way to read its own field.
    const Field bns_number = [](const Magnetic_Space_Group_Type& g) { return g.bns_number.trimmed(); };
    const Field bns_symbol = [](const Magnetic_Space_Group_Type& g) { return g.bns_symbol.trimmed(); };
    const Field og_number = [](const Magnetic_Space_Group_Type& g) { return g.og_number.trimmed(); };
    const Field og_symbol = [](const Magnetic_Space_Group_Type& g) { return g.og_symbol.trimmed(); };
    const Field point_group = [](const Magnetic_Space_Group_Type& g) { return g.point_group_symbol.trimmed(); };
    const Field parent = [](const Magnetic_Space_Group_Type& g) { return g.parent_symbol.trimmed(); };
    const Field from_parent = [](const Magnetic_Space_Group_Type& g) { return g.transform_from_parent.trimmed(); };
    const Field to_standard = [](const Magnetic_Space_Group_Type& g) { return g.transform_to_standard.trimmed(); };
    // The number is turned into text so that all rows can share one type of expected value.
    const Field number = [](const Magnetic_Space_Group_Type& g) { return std::to_string(g.parent_number); };
    const Field setting = [](const Magnetic_Space_Group_Type& g) { return std::string(g.standard_setting ? "y" : "n"); };
    // Each row holds the item name, the value as it stands in the file, the field it should fill
    // and the expected text. The quotes of the file do not belong to the value, and +14 after
    // extra blanks still reads as 14. A new spelling of an item needs just one more row.
    const std::tuple<const char*, const char*, Field, const char*> cases[] = {
        {"_magnetic_space_group_standard_setting", "'yes'", setting, "y"},
        {"_magnetic_space_group.standard_setting", "'yes'", setting, "y"},
        {"_magnetic_space_group.standard_setting", "'no'", setting, "n"},
        {"_parent_space_group.name_H-M", "'P 21/c'", parent, "P 21/c"},
        {"_parent_space_group_name_H-M", "\"P 21/c\"", parent, "P 21/c"},
        {"_parent_space_group.name_H-M_alt", "'P 21/c'", parent, "P 21/c"},
        {"_parent_space_group.IT_number", "14", number, "14"},
        {"_parent_space_group_IT_number", "  +14", number, "14"},
        {"_magnetic_space_group_BNS_number", "14.80", bns_number, "14.80"},
        {"_space_group.magn_number_BNS", "14.80", bns_number, "14.80"},
        {"_space_group_magn.number_BNS", "14.80", bns_number, "14.80"},
        {"_magnetic_space_group_BNS_name", "\"P_a2_1/c\"", bns_symbol, "P_a2_1/c"},
        {"_space_group_magn.name_BNS", "\"P_a2_1/c\"", bns_symbol, "P_a2_1/c"},
        {"_space_group.magn_name_BNS", "\"P_a2_1/c\"", bns_symbol, "P_a2_1/c"},
        {"_magnetic_space_group_OG_number", "14.4.98", og_number, "14.4.98"},
        {"_space_group_magn.number_OG", "14.4.98", og_number, "14.4.98"},
        {"_space_group.magn_number_OG", "14.4.98", og_number, "14.4.98"},
        {"_magnetic_space_group_OG_name", "\"P_2a2_1'/c\"", og_symbol, "P_2a2_1'/c"},
        {"_space_group_magn.name_OG", "\"P_2a2_1'/c\"", og_symbol, "P_2a2_1'/c"},
        {"_space_group.magn_name_OG", "\"P_2a2_1'/c\"", og_symbol, "P_2a2_1'/c"},
        {"_magnetic_space_group_point_group", "\"2/m1'\"", point_group, "2/m1'"},
        {"_space_group_magn.point_group", "\"2/m1'\"", point_group, "2/m1'"},
        {"_space_group.magn_point_group", "\"2/m1'\"", point_group, "2/m1'"},
        {"_space_group_magn.point_group_name", "\"2/m1'\"", point_group, "2/m1'"},
        {"_magnetic_space_group.transform_from_parent_Pp_abc", "'2a,b,c;0,0,0'", from_parent, "2a,b,c;0,0,0"},
        {"_magnetic_space_group_transform_from_parent_Pp_abc", "'2a,b,c;0,0,0'", from_parent, "2a,b,c;0,0,0"},
        {"_parent_space_group.transform_Pp_abc", "'2a,b,c;0,0,0'", from_parent, "2a,b,c;0,0,0"},
        {"_parent_space_group.child_transform_Pp_abc", "'2a,b,c;0,0,0'", from_parent, "2a,b,c;0,0,0"},
        {"_magnetic_space_group.transform_to_standard_Pp_abc", "'c,a,b;0,0,0'", to_standard, "c,a,b;0,0,0"},
        {"_magnetic_space_group_transform_to_standard_Pp_abc", "'c,a,b;0,0,0'", to_standard, "c,a,b;0,0,0"},
        {"_space_group_magn.transform_BNS_Pp_abc", "'c,a,b;0,0,0'", to_standard, "c,a,b;0,0,0"},
    };
    // Reading each name in its own file ensures that a neighbouring synonym cannot have filled the
    // field.
    for (const auto& [name, value, field, expected] : cases) {
        const auto r = Read(dir.write("item.mcif", With_Identity(std::string(name) + "  " + value + "\n")));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << name << Err_Mag_Structures.message();
        EXPECT_EQ(field(r.group), expected) << name;
    }
    // A current file gives the parent's own transform and the parent-to-magnetic-cell one: the latter
    // stands, whichever comes first.
    const std::string own = "_parent_space_group.transform_Pp_abc  'a,b,c;0,0,0'\n";
    const std::string child = "_parent_space_group.child_transform_Pp_abc  'a,b,2c;0,0,1/2'\n";
    // Both orders are read, so that the result cannot depend on a later item simply replacing an
    // earlier one.
    for (const std::string& text : {own + child, child + own}) {
        const auto r = Read(dir.write("both.mcif", With_Identity(text)));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
        EXPECT_EQ(r.group.transform_from_parent.trimmed(), "a,b,2c;0,0,1/2");
    }
    // The cell items of both generations.
    const char* early[6] = {"_magnetic_cell_length_a", "_magnetic_cell_length_b", "_magnetic_cell_length_c",
                            "_magnetic_cell_angle_alpha", "_magnetic_cell_angle_beta", "_magnetic_cell_angle_gamma"};
    // The order matches early: three lengths, then three angles, so one list of values serves
    // both.
    const char* plain[6] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                            "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    // Each array decays to a pointer to its six names, so the same body runs for both generations.
    for (const auto* names : {early, plain}) {
        std::string text;
        // Six different values reveal exchanged axes or angles. The uncertainties differ too:
        // 6.3(3) means 0.3 and 95(3) means 3.
        const char* values[6] = {"4.1(1)", "5.2(2)", "6.3(3)", "80(1)", "85(2)", "95(3)"};
        for (int i = 0; i < 6; ++i) text += std::string(names[i]) + " " + values[i] + "\n";
        const auto r = Read(dir.write("cell.mcif", With_Identity(text)));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << names[0] << Err_Mag_Structures.message();
        EXPECT_EQ(r.cell.Lengths, (TSML_Atoms::Vec3{4.1f, 5.2f, 6.3f}));
        EXPECT_EQ(r.cell.Angles, (TSML_Atoms::Vec3{80.0f, 85.0f, 95.0f}));
        EXPECT_NEAR(r.cell.Lengths_Sigma[2], 0.3f, 1e-6f);
        EXPECT_NEAR(r.cell.Angles_Sigma[2], 3.0f, 1e-6f);
    }
}

// One file with many loops, several of them without a blank line between, so that each has to end
// at the right line for the next one to be read.
TEST(MagneticCifReader, LoopRules) {
    TempDir dir;
    // The text mixes the cases on purpose: an item straight after rows, a comment between rows,
    // unknown values, quoted and bare vectors, loops of unknown names, and a last row without a
    // line end. The checks below take them in turn, so a change here shifts what they prove.
    const std::string text =
        "loop_\n_space_group_magn_transforms.id\n_space_group_magn_transforms.Pp_abc\n"
        "_space_group_magn_transforms.source\n1 a,b,c;0,0,0 \"parent\"\n2 c,a,b;0,0,1/2 \"BNS (standard)\"\n"
        "_space_group_magn.number_BNS 2.4\n"
        "loop_\n_irrep_id\n_irrep_dimension\n_small_irrep_dimension\n_irrep_direction_type\n_irrep_action\n"
        "_irrep_modes_number\n_irrep_presence\nmGM1+ 1 1 (a) primary 3 yes\n# a comment row\nmY2 2 ? (a,0) secondary ? no\n"
        "loop_\n_magnetic_propagation_vector_seq_id\n_magnetic_propagation_vector_kxkykz\n"
        "k1 0,0,1/2\nk2 '1/2, 0 ,0'\n"
        "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n"
        "1 x,y,z,+1 # the identity\n2 -x,-y,-z,-1\n"
        "loop_\n_unknown_loop_item\n_other\n_cell_length_a 4.5\n_cell_length_b 4.5\n_cell_length_c 4.5\n"
        "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nFe 3\nO -2\n" // a plain atom-type loop: passed over
        "loop_\n_atom_site_label\n_atom_site_adp_type\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_occupancy\nFe1 Uiso 0.1 0.2 0.3 0.5";
    const auto r = Read(dir.write("loops.mcif", text)); // no final line end: the last row counts
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    // Taken from the second row, whose source is marked as the BNS standard; the first row
    // describes the parent.
    EXPECT_EQ(r.group.transform_to_standard.trimmed(), "c,a,b;0,0,1/2");
    EXPECT_EQ(r.group.bns_number.trimmed(), "2.4"); // the line after the rows is an item
    // The comment line between the two rows neither counts as an irrep nor ends the loop.
    ASSERT_EQ(r.group.num_irreps, 2);
    EXPECT_EQ(r.group.irrep_id[1].trimmed(), "mY2");
    EXPECT_EQ(r.group.irrep_dimension[1], 2);
    EXPECT_EQ(r.group.small_irrep_dimension[0], 1);
    // A question mark for a whole number is read as 0.
    EXPECT_EQ(r.group.small_irrep_dimension[1], 0);
    EXPECT_EQ(r.group.irrep_modes_number[0], 3);
    EXPECT_EQ(r.group.irrep_direction[1].trimmed(), "(a,0)");
    ASSERT_EQ(r.group.num_kvectors, 2);
    EXPECT_EQ(r.group.kvectors[0], (Vec3f{0.0f, 0.0f, 0.5f}));
    // The quoted vector contains blanks around its commas and still yields three components.
    EXPECT_EQ(r.group.kvectors[1], (Vec3f{0.5f, 0.0f, 0.0f}));
    // The comment behind the first operator does not disturb the row.
    EXPECT_EQ(r.group.multiplicity, 2);
    // The inversion carries time inversion and no translation does, which makes the group type 3.
    EXPECT_EQ(r.group.magnetic_type, 3);
    EXPECT_FLOAT_EQ(r.cell.Lengths[0], 4.5f); // items of an unknown loop's header are read as items
    ASSERT_EQ(r.atoms.N_Atoms, 1);
    EXPECT_FLOAT_EQ(r.atoms.Atoms[0].X[2], 0.3f); // an unknown header item still takes its column
    // Fe1 lies on a general position, so its orbit of 2 equals the number of operators and the 0.5
    // of the file stays as it is.
    EXPECT_FLOAT_EQ(r.atoms.Atoms[0].Occ, 0.5f);
}

// Covers an irrep table that starts with question marks, and the propagation vector written in
// brackets, or as three separate columns.
TEST(MagneticCifReader, UnknownIrrepsAndPropagationVectorForms) {
    TempDir dir;
    const auto r = Read(dir.write(
        "k.mcif", With_Identity("loop_\n_irrep_id\n_irrep_dimension\n?  ?\nmX1 2\n\n"
                                "loop_\n_parent_propagation_vector.id\n_parent_propagation_vector.kxkykz\n"
                                "k1 [1/2 1/2 0]\nk2 [0  0   -1/3]\n\n"
                                "loop_\n_magnetic_propagation_vector_seq_id\n_magnetic_propagation_vector_kx\n"
                                "_magnetic_propagation_vector_ky\n_magnetic_propagation_vector_kz\n"
                                "1 0.5   0.25 0\n")));
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    // The first row holds nothing but question marks, and the count stays at 0 although a named
    // row follows it.
    EXPECT_EQ(r.group.num_irreps, 0);
    // The later loop replaces the earlier one.
    ASSERT_EQ(r.group.num_kvectors, 1);
    // This vector comes from three columns of its own, not from one combined value.
    EXPECT_EQ(r.group.kvectors[0], (Vec3f{0.5f, 0.25f, 0.0f}));
    // The bracketed loop again, this time without a later one to replace it, so that its own
    // vectors can be checked.
    const auto p = Read(dir.write("kp.mcif", With_Identity("loop_\n_parent_propagation_vector.id\n"
                                                            "_parent_propagation_vector.kxkykz\n"
                                                            "k1 [1/2 1/2 0]\nk2 [0  0   -1/3]\n")));
    ASSERT_EQ(p.group.num_kvectors, 2);
    EXPECT_EQ(p.group.kvectors[0], (Vec3f{0.5f, 0.5f, 0.0f}));
    // The third component is given as a fraction with a sign, and the blanks before it vary in
    // number.
    EXPECT_FLOAT_EQ(p.group.kvectors[1][2], -1.0f / 3.0f);
    EXPECT_EQ(p.group.kvector_label[1].trimmed(), "k2");
}

// Three layouts of the operator loop, one for each generation of names. They differ in where the
// moment part and the time inversion are found.
TEST(MagneticCifReader, OperatorLayouts) {
    TempDir dir;
    {
        // Current names with a centring loop: moments from det(R) theta R, the copies shifted and
        // their time inversions multiplied by the centring's.
        const auto r = Read(dir.write("cur.mcif",
                                      "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n"
                                      "1 x,y,z,+1\n2 -x,y,-z,-1\n\n"
                                      "loop_\n_space_group_symop_magn_centering.id\n_space_group_symop_magn_centering.xyz\n"
                                      "1 x,y,z,+1\n2 x+1/2,y+1/2,z,-1\n"));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
        // Two operators times two centring rows.
        EXPECT_EQ(r.group.multiplicity, 4);
        // The centring row carries -1. It turns the shifted identity to -1 and the shifted axis,
        // itself -1, back to +1, as the second and fourth rows show.
        const std::vector<Op_Row> expected = {
            {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 0}, -1},
            {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {6, 6, 0}, 1},
            {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, 1},
            {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {6, 6, 0}, -1},
        };
        EXPECT_EQ(Op_Set(r.group), expected);
        Expect_Moment_Rule(r.group);
        // A translation joined with time inversion makes the group type 4.
        EXPECT_EQ(r.group.magnetic_type, 4);
        // The operator is looked up by its text because its place in the list is not part of what
        // is tested.
        for (int i = 0; i < 4; ++i)
            if (r.group.op_texts[i].trimmed() == "-x,y,-z") {
                // The axis has determinant +1 and theta -1, so the signs of -x, y, -z are turned
                // round.
                EXPECT_EQ(r.group.mag_op_texts[i].trimmed(), "mx,-my,mz");
            }
    }
    {
        // Intermediate names: the moment part comes from the moment text as written.
        const auto r = Read(dir.write("mid.mcif", "loop_\n_space_group_symop.magn_id\n_space_group_symop.magn_operation_xyz\n"
                                                  "_space_group_symop.magn_operation_mxmymz\n"
                                                  "1 x,y,z,+1 mx,my,mz\n2 -x,-y,z,+1 mx,my,mz\n"));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
        ASSERT_EQ(r.group.multiplicity, 2);
        // The rule det(R) theta R would give -mx,-my,mz for this operator. The identity shows that
        // the written text mx,my,mz was used, which is why Expect_Moment_Rule is not called in
        // this block.
        EXPECT_EQ(r.group.mag_ops[1].moment_rot, TSML_Symmetry::Identity_Rotation);
    }
    {
        // Early names, time inversion in a column of its own (either order), and an intermediate
        // centring loop without its moment item; the identity need not be the first centring row.
        const auto r = Read(dir.write(
            "early.mcif", "loop_\n_magnetic_space_group_symop_id\n_magnetic_space_group_symop_operation_xyz\n"
                          "_magnetic_space_group_symop_operation_mxmymz\n_magnetic_space_group_symop_operation_timereversal\n"
                          "1 x,y,z mx,my,mz 1\n2 -x,-y,-z -mx,-my,-mz -1\n3 x,y,-z -1 mx,my,-mz\n4 -x,-y,z +1 -mx,-my,mz\n"
                          "loop_\n_space_group_symop.magn_centering_id\n_space_group_symop.magn_centering_xyz\n"
                          "1 x+1/2,y+1/2,z+1/2,+1\n2 x,y,z,+1\n"));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
        // Four operators times two centring translations.
        EXPECT_EQ(r.group.multiplicity, 8);
        // The pure identity is the second centring row here, and the count covers both rows.
        EXPECT_EQ(r.group.num_centring, 2);
        EXPECT_EQ(r.group.centred, 0); // only the primed inversion
        // The file gives both a moment text and a time inversion, so this checks that they were
        // paired correctly, also in the rows where the two columns are exchanged.
        Expect_Moment_Rule(r.group);
    }
}

// Each kind of damage has a message of its own, and the test compares the full text. A change of
// wording in the reader therefore has to be made here as well.
TEST(MagneticCifReader, MalformedFilesGiveTheirMessages) {
    TempDir dir;
    const std::string ops = "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n";
    // Five header lines; together with the operators above they determine the line numbers of the
    // later cases.
    const std::string sites = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    // text is the whole content of the file, message the full expected error, leading blank
    // included.
    struct Case {
        std::string text;
        std::string message;
    };
    // The place in this table gives the file name, and some messages contain it: bad8.mcif is the
    // eighth case and bad29.mcif the twenty-ninth. A new case therefore belongs at the end, or
    // those names have to be renumbered. In the case of the missing operator, the product of
    // -x,-y,z and -x,y,-z is x,-y,-z, which the file lacks.
    const Case cases[] = {
        {"", " No symmetry operators have been provided in the MCIF file "},
        {"_cell_length_b 5\n", " No symmetry operators have been provided in the MCIF file "},
        {ops + "1 x,y,z,+1\n2 -x,-y,-z,a\n", " Error reading the time inversion in line: 2 -x,-y,-z,a"},
        {ops + "1 x,y,z,+1\n2 -x,-y,-z,2\n", " Error reading the time inversion in line: 2 -x,-y,-z,2"},
        {ops + "1 x,y,z,+1\n2 -x,-q,-z,-1\n", " Error reading the symmetry operator in line: 2 -x,-q,-z,-1"},
        {ops + "1 x,y,z,+1\n2 -x,-y,-1\n", " Error reading the time inversion in line: 2 -x,-y,-1"},
        {ops + "1 x,y,z,+1\n2 -x,-y,-z,w,-1\n",
         " Error reading the symmetry operator in line: 2 -x,-y,-z,w,-1"},
        // A moment text after the time inversion is a third value in a loop of two names.
        {ops + "1 x,y,z,+1\n2 -x,-y,-z,-1 mx,mq,mz\n",
         " The last row of the loop _space_group_symop_magn_operation.id lacks values: line 5 of bad8.mcif"},
        {ops + "1 x,y,z,+1\n2 x,y,2z,+1\n", " Error reading the symmetry operator in line: 2 x,y,2z,+1"},
        {ops + "1 "
               "x,y,z,+1\n\nloop_\n_space_group_symop_magn_centering.id\n_space_group_symop_magn_centering."
               "xyz\n"
               "1 x,y,z,+1\n2 x+1/2,y+1/2,z\n",
         " Error reading the time inversion in line: 2 x+1/2,y+1/2,z"},
        {ops + "1 -x,-y,-z,+1\n2 -x,y,z,-1\n", "The identity operator is not provided in the mCIF file"},
        {ops + "1 x,y,z,+1\n2 -x,-y,z,+1\n3 -x,y,-z,+1\n",
         " The operators of the MCIF file do not form a group, missing: x,-y,-z,+1"},
        {ops + "1 x,y,z,+1\n2 -x,-y,z,+1\n3 -x,-y,z,-1\n", " Warning! Multip=   3 Calculated Multip:    2"},
        {ops + "1 x,y,z,+1\n2 -x,-y,z,-1\n3 x,y,z+1/2,+1\n", " Warning! Multip=   3 Calculated Multip:    4"},
        {"_parent_space_group.IT_number abc\n" + ops + "1 x,y,z,+1\n",
         " Error reading the number of the parent space group"},
        {"_cell_length_a 5.4x\n" + ops + "1 x,y,z,+1\n",
         " Error reading the magnetic unit cell parameter 'a' -> Bad format"},
        {"_cell_angle_gamma ?\n" + ops + "1 x,y,z,+1\n",
         " Error reading the magnetic unit cell parameter 'gamma' -> Bad format"},
        {"_cell_length_a 5\n" + ops + "1 x,y,z,+1\n",
         " Error in the magnetic unit cell parameters -> Bad cell parameters"},
        {"loop_\n_space_group_symop_magn_operation.id\n1 x,y,z,+1\n",
         " Error reading the _space_group_symop_magn_operation loop"},
        {"loop_\n_space_group_symop_magn_centering.id\n_space_group_symop_magn_centering.mxmymz\n1 "
         "x,y,z,+1\n",
         " Error reading the _space_group_symop_magn_centering.xyz loop"},
        {"loop_\n_magnetic_propagation_vector_seq_id\nk1 0 0 0\n",
         " Error reading the propagation vector loop"},
        {ops + "1 "
               "x,y,z,+1\nloop_\n_magnetic_propagation_vector_seq_id\n_magnetic_propagation_vector_"
               "kxkykz\nk1 '0,1/2'\n",
         " Error reading the propagation vector in line: k1 '0,1/2'"},
        {ops + "1 "
               "x,y,z,+1\nloop_\n_magnetic_propagation_vector_seq_id\n_magnetic_propagation_vector_"
               "kxkykz\nk1 'a,0,0'\n",
         " Error reading the propagation vector in line: k1 'a,0,0'"},
        {"loop_\n_atom_type_symbol\n_atom_type_symbol_magnetic\n" + ops + "1 x,y,z,+1\n",
         " Error reading the _atom_type_symbol in loop"},
        {"loop_\n_magnetic_atom_site_moment_symmetry_constraints_label\n_other\nFe1 mx,my,mz\n",
         " Error reading the magnetic_atom_site_moment_symmetry_constraints loop"},
        {"loop_\n_space_group_magn_transforms.id\n_space_group_magn_transforms.Pp_abc\n1 a,b,c;0,0,0\n",
         " Error reading _space_group_magn_transforms in loop"},
        {"loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\nFe1 0 0\n",
         " Error reading the asymmetric unit of magnetic atoms"},
        {"loop_\n_atom_site_moment.label\n_atom_site_moment.crystalaxis_x\n_atom_site_moment.crystalaxis_"
         "y\nFe1 1 2\n",
         " Error reading the magnetic_atom_site_moment loop"},
        {ops + "1 x,y,z,+1\n" + sites +
             "Fe1 0 0 0\nloop_\n_atom_site_moment.label\n_atom_site_moment.crystalaxis_x\n"
             "_atom_site_moment.crystalaxis_y\n_atom_site_moment.crystalaxis_z\nFe1 1 2 3 mx,my,mz\n",
         " The last row of the loop _atom_site_moment.label lacks values: line 16 of bad29.mcif"},
        {ops + "1 x,y,z,+1\n" + sites +
             "Fe1 0 0 0\nloop_\n_magnetic_atom_site_moment_symmetry_constraints_label\n"
             "_atom_site_magnetic_moment_symmetry_constraints_mxmymz\nFe1 mx,my\n",
         " Error reading the moment constraint of atom: Fe1 mx,my"},
    };
    // Raised before use, so the files are numbered from 1 in the order of the table.
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = dir.write("bad" + std::to_string(++n) + ".mcif", c.text);
        SCOPED_TRACE(c.text);
        const auto r = Read(file);
        // Asserted, so a file that reads without an error ends the whole test, and the cases after
        // it are not run.
        ASSERT_TRUE(Err_Mag_Structures.Err_Flag);
        std::string expected = c.message;
        // This message ends with the full path of the file, which depends on the process number
        // and so cannot stand in the table.
        if (expected.ends_with("MCIF file ")) expected += file;
        // trim takes off trailing blanks; the blank at the start stays, as the expected texts
        // begin with it.
        EXPECT_EQ(Tessera::trim(Err_Mag_Structures.message()), expected);
    }
    // A missing file ends in the same message, naming it.
    const std::string missing = dir.path("absent.mcif");
    Read(missing);
    EXPECT_EQ(Tessera::trim(Err_Mag_Structures.message()),
              " No symmetry operators have been provided in the MCIF file " + missing);
}

// Every prefix of a fixture, and every fixture with one line dropped, reads to success or to a
// message; the scan never runs past the lines it has (the sanitizer builds check the overruns).
TEST(MagneticCifReader, CutAndDamagedFilesEndInAMessageOrAGroup) {
    // The test does not fix which cuts succeed. It requires that each read ends in a consistent
    // result or in an error with a text.
    TempDir dir;
    for (const char* f : {"mcif_current_lamno3.mcif", "mcif_intermediate_mno.mcif", "mcif_early_cr2o3.mcif"}) {
        std::ifstream in(Fixture(f));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // With drop = 0 the file holds the first cut lines, from none up to all of them. With drop
        // = 1 it holds all lines but number cut. At the final value of cut both variants are the
        // complete fixture.
        for (std::size_t cut = 0; cut <= lines.size(); ++cut)
            for (int drop = 0; drop < 2; ++drop) {
                std::string text;
                for (std::size_t i = 0; i < (drop ? lines.size() : cut); ++i)
                    if (!drop || i != cut) text += lines[i] + "\n";
                // The name is reused, so the directory holds one file however many variants are
                // tried.
                const auto r = Read(dir.write("cut.mcif", text));
                if (Err_Mag_Structures.Err_Flag) {
                    // A raised flag with an empty message would leave the user without a reason.
                    EXPECT_FALSE(Tessera::trim(Err_Mag_Structures.message()).empty()) << f << " " << cut;
                } else {
                    // Success has to mean at least one operator, since a file without operators
                    // counts as an error.
                    EXPECT_GE(r.group.multiplicity, 1) << f << " " << cut;
                    // The counter and the list have to agree, because other code uses N_Atoms as
                    // the limit for indexing Atoms.
                    EXPECT_EQ(r.atoms.N_Atoms, static_cast<int>(r.atoms.Atoms.size())) << f << " " << cut;
                }
            }
    }
}

// Written by the writer, read back: the same operators, propagation vectors, irreps and atoms.
void Expect_Round_Trip(const Cell& cell, const Magnetic_Space_Group_Type& g, const Atoms& atoms, const TempDir& dir,
                       const std::string& name) {
    SCOPED_TRACE(name);
    const std::string file = dir.path(name);
    {
        // The inner block closes the stream before the file is read; otherwise its last part could
        // still be in the buffer.
        std::ofstream f(file);
        Write_Mcif_From_Group(f, cell, g, atoms);
    }
    const auto r = Read(file);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    // Compared as sets, so the writer is free to change the order of the operators.
    EXPECT_EQ(Op_Set(r.group), Op_Set(g));
    EXPECT_EQ(r.group.magnetic_type, g.magnetic_type);
    EXPECT_EQ(r.group.centred, g.centred);
    EXPECT_EQ(r.group.num_reduced_ops, g.num_reduced_ops);
    EXPECT_EQ(r.group.bns_number.trimmed(), g.bns_number.trimmed());
    EXPECT_EQ(r.group.bns_symbol.trimmed(), g.bns_symbol.trimmed());
    EXPECT_EQ(r.group.og_number.trimmed(), g.og_number.trimmed());
    EXPECT_EQ(r.group.parent_symbol.trimmed(), g.parent_symbol.trimmed());
    EXPECT_EQ(r.group.parent_number, g.parent_number);
    EXPECT_EQ(r.group.standard_setting, g.standard_setting);
    EXPECT_EQ(r.group.transform_from_parent.trimmed(), g.transform_from_parent.trimmed());
    // The counts are asserted before the loops, as both lists are then indexed with the same i.
    ASSERT_EQ(r.group.num_kvectors, g.num_kvectors);
    for (int i = 0; i < g.num_kvectors; ++i) {
        EXPECT_EQ(r.group.kvectors[i], g.kvectors[i]);
        EXPECT_EQ(r.group.kvector_label[i].trimmed(), g.kvector_label[i].trimmed());
    }
    ASSERT_EQ(r.group.num_irreps, g.num_irreps);
    for (int i = 0; i < g.num_irreps; ++i) {
        EXPECT_EQ(r.group.irrep_id[i].trimmed(), g.irrep_id[i].trimmed());
        EXPECT_EQ(r.group.irrep_dimension[i], g.irrep_dimension[i]);
        EXPECT_EQ(r.group.irrep_action[i].trimmed(), g.irrep_action[i].trimmed());
    }
    // The cell is compared only when the group is marked as having one. The tolerances leave room
    // for the decimals lost in writing.
    if (g.has_magnetic_cell)
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(r.cell.Lengths[i], cell.Lengths[i], 1e-4f);
            EXPECT_NEAR(r.cell.Angles[i], cell.Angles[i], 1e-3f);
        }
    // Asserted so that index i is valid in both lists. Atoms are compared by place, so the file
    // has to keep their order.
    ASSERT_EQ(r.atoms.N_Atoms, atoms.N_Atoms);
    for (int i = 0; i < atoms.N_Atoms; ++i) {
        const auto& a = atoms.Atoms[i];
        const auto& b = r.atoms.Atoms[i];
        EXPECT_EQ(b.Label.trimmed(), a.Label.trimmed());
        EXPECT_EQ(b.Sfac_Symbol.trimmed(), a.Sfac_Symbol.trimmed());
        EXPECT_EQ(b.Mult, a.Mult);
        EXPECT_EQ(b.Wyckoff.str(), a.Wyckoff.str());
        EXPECT_EQ(TSML_Atoms::Mag_Form_Index(b), TSML_Atoms::Mag_Form_Index(a));
        // Positions are held to 0.00001 and moments to 0.001, as both pass through decimal text.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.X[k], a.X[k], 1e-5f);
            EXPECT_NEAR(b.SkR[0][k], a.SkR[0][k], 1e-3f);
        }
        EXPECT_NEAR(b.Occ, a.Occ, 1e-4f);
        EXPECT_NEAR(b.Biso, a.Biso, std::max(1e-3f, a.Biso_Sigma)); // U is written to its uncertainty
        EXPECT_EQ(b.Moment, a.Moment);
    }
}

// Reads each fixture, writes it in the writer's own form and reads that again. All three
// generations of names therefore have to lead to the same content.
TEST(MagneticCifReader, WriterFilesReadBack) {
    TempDir dir;
    for (const char* f : {"mcif_current_lamno3.mcif", "mcif_intermediate_mno.mcif", "mcif_early_cr2o3.mcif"}) {
        const auto r = Read(Fixture(f));
        // A fixture that failed to read would give the writer incomplete data, so the test stops
        // first.
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << f;
        Expect_Round_Trip(r.cell, r.group, r.atoms, dir, std::string("rt_") + f);
    }
}

// Whether the generated data base is installed; the groups of the next test are set from it.
bool Data_Base_Present() { return Synthetic_Db::Installed_Data_Base_Present(); }

// Unlike the fixtures, these groups start from a symbol, so the writer and the reader are tried on
// groups for which no sample file exists.
TEST(MagneticCifReader, DataBaseGroupsReadBack) {
    if (!Data_Base_Present()) TESSERA_PEER_SKIP() << "the generated magnetic data base is absent";
    TempDir dir;
    Cell cell;
    // Three different lengths, so that exchanged axes would be seen. The cubic and triclinic
    // symbols use this cell too, since the test is about operators and not about the metric.
    TSML_Crystal_Metrics::Set_Cell({5.1f, 6.2f, 7.3f}, {90.0f, 90.0f, 90.0f}, cell);
    Cell hex;
    TSML_Crystal_Metrics::Set_Cell({4.9f, 4.9f, 13.6f}, {90.0f, 90.0f, 120.0f}, hex);
    // A type-1, a grey, a black-white lattice, a hexagonal and a cubic face-centred group.
    for (const char* symbol : {"Pnma", "P-11'", "C_c2/c", "R-3'c'", "Fm-3m'", "P6_3'/m'm'c"}) {
        Magnetic_Space_Group_Type g;
        // The transformation is the identity, which leaves the axes and the origin of the group
        // unchanged.
        Set_Magnetic_Space_Group(symbol, "a,b,c;0,0,0", g);
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << symbol << Err_Mag_Structures.message();
        g.has_magnetic_cell = true;
        Atoms atoms;
        TSML_Atoms::Allocate_Mag_Atom_List(1, atoms);
        auto& a = atoms.Atoms[0];
        a.Label = "Fe1";
        a.Sfac_Symbol = "Fe3+";
        a.Chem_Symbol = "Fe";
        // A general position: no operator but the identity keeps it, so the multiplicity equals
        // the number of operators and the occupancy is 1.
        a.X = {0.1234f, 0.2345f, 0.3456f};
        a.Mult = g.multiplicity;
        a.Occ = 1.0f;
        a.Biso = 0.5f;
        a.Moment = 99.0f;
        // The three values are exact in binary and short in decimal, which allows the exact
        // comparison after reading.
        a.SkR[0] = {1.5f, -2.0f, 0.25f};
        a.Wyckoff = "x";
        // Set to 0 here, while the atom read back has to show a positive index. The reader must
        // therefore find it itself.
        TSML_Atoms::Mag_Form_Index(a) = 0;
        // Looks at the first two characters, which is enough for the symbols in this list: R-3'c'
        // and P6_3'/m'm'c get the hexagonal cell.
        const bool hexagonal = symbol[0] == 'R' || symbol[1] == '6';
        std::string name = std::string("db_") + symbol + ".mcif";
        // A slash in a symbol such as C_c2/c would be taken for a directory, so the file becomes
        // db_C_c2_c.mcif.
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string file = dir.path(name);
        {
            // The block ends the stream's life, so the whole text is written before Read opens the
            // file.
            std::ofstream f(file);
            Write_Mcif_From_Group(f, hexagonal ? hex : cell, g, atoms);
        }
        const auto r = Read(file);
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << symbol << Err_Mag_Structures.message();
        EXPECT_EQ(Op_Set(r.group), Op_Set(g)) << symbol;
        EXPECT_EQ(r.group.magnetic_type, g.magnetic_type) << symbol;
        EXPECT_EQ(r.group.centred, g.centred) << symbol;
        EXPECT_EQ(r.group.num_reduced_ops, g.num_reduced_ops) << symbol;
        EXPECT_EQ(r.group.num_centring, g.num_centring) << symbol;
        // Counted apart from the plain centring translations, so that a lost time inversion on a
        // translation shows here as well as in the operator set.
        EXPECT_EQ(r.group.num_anticentring, g.num_anticentring) << symbol;
        EXPECT_EQ(r.group.bns_number.trimmed(), g.bns_number.trimmed()) << symbol;
        ASSERT_EQ(r.atoms.N_Atoms, 1);
        EXPECT_EQ(r.atoms.Atoms[0].Mult, g.multiplicity) << symbol;
        EXPECT_NEAR(r.atoms.Atoms[0].Occ, 1.0f, 1e-5f) << symbol;
        // Exact, in contrast to the tolerance of Expect_Round_Trip, because the values were chosen
        // to survive the text.
        EXPECT_EQ(r.atoms.Atoms[0].SkR[0], a.SkR[0]) << symbol;
        EXPECT_GT(TSML_Atoms::Mag_Form_Index(r.atoms.Atoms[0]), 0) << symbol;
    }
}

} // namespace

namespace {

// Rows read as the CIF grammar groups values: a quoted label with a blank is one value, and a row may
// run over lines (gemmi 0.5.7 reads the fixture's rows the same way).
TEST(MagneticCifReader, RowsFollowTheCifGrammar) {
    const auto r = Read(Fixture("mcif_quoted_labels.mcif"));
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    ASSERT_EQ(r.atoms.N_Atoms, 4);
    // The blank belongs to the label. Splitting the row at blanks would shift each later value by
    // one column.
    const auto* la = Atom(r.atoms, "La 1");
    ASSERT_NE(la, nullptr);
    // Expected positions of two atoms, one with a quoted label and one with a bare label.
    const TSML_Atoms::Vec3 la_x{0.549f, 0.25f, 0.0078f}, o2_x{0.3066f, 0.0384f, 0.7256f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(la->X[i], la_x[i], 1e-6f) << i;
    const auto* o2 = Atom(r.atoms, "O2");
    ASSERT_NE(o2, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(o2->X[i], o2_x[i], 1e-6f) << i;
    EXPECT_EQ(o2->Mult, 8);
    const auto* mn = Atom(r.atoms, "Mn 1");
    ASSERT_NE(mn, nullptr);
    // The moment reaches the atom through its label, so the quoted form has to be read alike in
    // the site loop and in the moment loop.
    EXPECT_FLOAT_EQ(mn->SkR[0][0], 3.87f);

    TempDir dir;
    const std::string ops =
        "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n";
    {
        // Names are case-blind; quoted operators may hold blanks; an operator row may be wrapped.
        const auto c =
            Read(dir.write("caps.mcif", ops + "1 'x, y, z, +1'\n2\n-x,-y,-z,+1\nloop_\n_atom_site_label\n"
                                              "_ATOM_SITE_FRACT_X\n_atom_site_fract_y\n_Atom_Site_Fract_Z\n"
                                              "Fe1 0.1 0.2 0.3\n"));
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
        // Both operators count: the first is quoted with blanks after its commas, the second has
        // its number on one line and its text on the next.
        EXPECT_EQ(c.group.multiplicity, 2);
        ASSERT_EQ(c.atoms.N_Atoms, 1);
        // The header of this column mixes capitals and small letters, and its values still arrive
        // as z.
        EXPECT_FLOAT_EQ(c.atoms.Atoms[0].X[2], 0.3f);
    }
    // Operators that are none, and rows that lack values: the message and the line of the row.
    struct Case {
        std::string text, message;
        int line;
    };
    // The last message contains row5.mcif, so that case has to stay fifth. In the first case the
    // operator and the time inversion are both unreadable, and the operator is the one reported.
    // In the last, 'La 1' is one value, which leaves three values for four names.
    const Case cases[] = {
        {ops + "1 x,y,z,+1\n2 xx,yy,zz,+1/2\n",
         " Error reading the symmetry operator in line: 2 xx,yy,zz,+1/2", 5},
        {ops + "1 x,y,z,+1\n2 -x,-y,z,+1/2\n", " Error reading the time inversion in line: 2 -x,-y,z,+1/2",
         5},
        {ops + "1 x,y,z,+1\n2 -x,-y,z,3\n", " Error reading the time inversion in line: 2 -x,-y,z,3", 5},
        {ops + "1 x,y,z,+1\n2 x,y,zz,+1\n", " Error reading the symmetry operator in line: 2 x,y,zz,+1", 5},
        {ops +
             "1 "
             "x,y,z,+1\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
             "'La 1' 0.5 0.5\n",
         " The last row of the loop _atom_site_label lacks values: line 10 of row5.mcif", 10},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The full path is kept because it is compared with the stored place of the error below.
        const std::string file = dir.write("row" + std::to_string(++n) + ".mcif", c.text);
        const auto b = Read(file);
        ASSERT_TRUE(Err_Mag_Structures.Err_Flag);
        std::string expected = c.message;
        EXPECT_EQ(Tessera::trim(Err_Mag_Structures.message()), expected);
        // The place is held in a global object beside the message, and it has to be read before
        // another file is opened.
        EXPECT_EQ(Err_Mcif_Place.Line, c.line);
        EXPECT_EQ(Err_Mcif_Place.File, file);
        // After an error the atom list is empty, so that a caller cannot go on with part of a
        // structure.
        EXPECT_EQ(b.atoms.N_Atoms, 0);
    }
}

} // namespace
