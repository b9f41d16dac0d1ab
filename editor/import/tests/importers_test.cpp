// The structure importers on the PbSO4 CIF of the example job (the reference data's file), on small SHELX, CIF and plain-text
// files, and on their failures. Expected values: cell, group and sites as python3-gemmi
// (read_small_structure) reads the CIF; site multiplicities from python3-cctbx (site_symmetry);
// betas = 2 pi^2 u_star from cctbx adptbx.u_cif_as_u_star; space groups of the SHELX operators from
// python3-spglib (get_spacegroup_type_from_symmetry of the expanded operators).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "orvex/importers.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

using namespace orvex;

namespace {

// Written out again here, so that a wrong factor in the importer does not also shift the expected
// values.
constexpr float Eight_Pi2 = 78.956835f;

// A final newline adds no empty line, while empty lines inside the text are kept. Line numbers in
// the messages thus match what a reader counts in the literals.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> v;
    std::string l;
    for (char c : text) {
        if (c == '\n') {
            v.push_back(l);
            l.clear();
        } else {
            l += c;
        }
    }
    if (!l.empty()) v.push_back(l);
    return v;
}

// Cuts trailing blanks only; a wrongly indented value would still fail its comparison.
std::string trimmed(const std::string& s) {
    auto e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// Binary mode writes the newlines as given on each platform, and trunc replaces an earlier file of
// that name.
void spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A monoclinic cell with one anisotropic atom at the origin, a special position, and one isotropic
// atom in the general position. The charges in the type symbols exercise their removal. The
// failure tests edit this text by searching for pieces of it, so a change of spelling or spacing
// here has to be carried over to them.
const char* Aniso_Cif = R"(data_test
_cell_length_a 5.1
_cell_length_b 6.2
_cell_length_c 7.3
_cell_angle_alpha 90
_cell_angle_beta 101.5
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'P 1 21/c 1'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_occupancy
_atom_site_U_iso_or_equiv
_atom_site_adp_type
Fe1 Fe3+ 0 0 0 1 0.02 Uani
O1 O2- 0.21 0.33 0.12 1 0.015 Uiso
loop_
_atom_site_aniso_label
_atom_site_aniso_U_11
_atom_site_aniso_U_22
_atom_site_aniso_U_33
_atom_site_aniso_U_12
_atom_site_aniso_U_13
_atom_site_aniso_U_23
Fe1 0.011 0.022 0.033 0.001 0.004 -0.002
)";

// One set of operators with a variable lattice line. A negative LATT means no inversion centre, so
// the sign alone decides between two groups. Passing false leaves the CELL line out and moves the
// lines after it up by one.
std::string shelx(int latt, bool cell = true) {
    std::string s = "TITL ZnS test\n";
    if (cell) s += "CELL 1.54056 5.41 5.41 5.41 90 90 90\n";
    s += "LATT " + std::to_string(latt) + "\nSYMM -X,-Y,Z\nSYMM -X,Y,-Z\nSYMM Z,X,Y\nSYMM Y,X,Z\n"
         "SFAC ZN S\nUNIT 4 4\nFVAR 1.0 0.8\n"
         "ZN1 1 0.0 0.0 0.0 10.04167 0.0127\n"
         "S1 2 0.25 0.25 0.25 20.5 0.0150\n"
         "HKLF 4\nEND\n";
    return s;
}

} // namespace

TEST(Structure_Importers, PbSO4_Cif_Gives_The_Cell_Group_And_Sites_Of_The_Peers) {
    // The importer adds ".cif" itself, so the job is given without an extension.
    const std::string job = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/PbSO4-Wyckoff";
    Import_Result r = Import_Cif_File(job);
    ASSERT_TRUE(r.ok) << r.message;
    const auto& st = *r.st;
    // These six checks pin the defaults of the fresh state as they look after a whole import, when
    // none of them may have been overwritten.
    EXPECT_EQ(st.Ctl.NPHASE, 1);
    EXPECT_EQ(st.Ctl.Num_Patterns, 1);
    EXPECT_TRUE(st.Ctl.SINGLE_FORM);
    EXPECT_TRUE(st.Ctl.AUT_FLAG);
    EXPECT_EQ(st.Ctl.NXT, 1);
    EXPECT_EQ(st.PP.Contrib(1, 1), 1);
    const float cell[6] = {8.48f, 5.398f, 6.958f, 90, 90, 90};
    for (int k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(st.PP.Phase_Cell(1, k, 1), cell[k - 1]);
    EXPECT_EQ(st.Ph.Phase_SpG(1).trimmed(), "P n m a");
    // Checks the prefix alone, so the wording of the title in the example file is left open.
    EXPECT_EQ(st.Ctl.TITLE.trimmed().rfind("COMM", 0), 0u);
    struct Site {
        const char* label;
        const char* typ;
        float x, y, z;
        // The expected occupancy is this over 8: Pb on a fourfold site gives 4 / 8 = 0.5, O3 in
        // the general position 8 / 8 = 1.
        int mult; // cctbx site_symmetry; order_z 8
    };
    const Site sites[] = {{"Pb", "Pb", 0.1882f, 0.25f, 0.167f, 4},
                          {"S", "S", 0.063f, 0.25f, 0.686f, 4},
                          {"O1", "O", -0.095f, 0.25f, 0.6f, 4},
                          {"O2", "O", 0.181f, 0.25f, 0.543f, 4},
                          {"O3", "O", 0.085f, 0.026f, 0.806f, 8}};
    ASSERT_EQ(st.Ph.Nat(1), 5);
    for (int i = 1; i <= 5; ++i) {
        const Site& s = sites[i - 1];
        SCOPED_TRACE(s.label);
        EXPECT_EQ(st.At.Atom_Label(i).trimmed(), s.label);
        EXPECT_EQ(st.At.Atom_Typ(i).trimmed(), s.typ);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(i, 1), s.x);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(i, 2), s.y);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(i, 3), s.z);
        // U 0.01 becomes B 0.7896, stored in parameter 4.
        EXPECT_NEAR(st.At.Atom_Par(i, 4), Eight_Pi2 * 0.01f, 1e-5f); // gemmi u_iso 0.01
        EXPECT_NEAR(st.At.Atom_Par(i, 5), s.mult * 1.0f / 8.0f, 1e-6f);
        // No anisotropic values are expected, so each atom must be marked isotropic.
        EXPECT_EQ(st.At.N_t(i), 0);
    }
}

TEST(Structure_Importers, Anisotropic_Cif_Gives_Betas_Types_Without_Charges_And_Scaled_Occupancy) {
    Import_Result r = Import_Cif_Lines(split(Aniso_Cif), "aniso.cif");
    ASSERT_TRUE(r.ok) << r.message;
    const auto& st = *r.st;
    ASSERT_EQ(st.Ph.Nat(1), 2);
    EXPECT_EQ(st.At.Atom_Typ(1).trimmed(), "Fe");
    EXPECT_EQ(st.At.Atom_Typ(2).trimmed(), "O");
    EXPECT_EQ(st.At.N_t(1), 2);
    EXPECT_EQ(st.At.N_t(2), 0);
    // The file gives Fe1 an equivalent U of 0.02, yet its B has to be 0, because its displacement
    // is stored as betas.
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 4), 0.0f);
    EXPECT_NEAR(st.At.Atom_Par(2, 4), Eight_Pi2 * 0.015f, 1e-5f);
    // cctbx: multiplicity 2 of 4 at the origin of P 1 21/c 1, 4 of 4 in the general position.
    EXPECT_NEAR(st.At.Atom_Par(1, 5), 0.5f, 1e-6f);
    EXPECT_NEAR(st.At.Atom_Par(2, 5), 1.0f, 1e-6f);
    // In the order 11, 22, 33, 12, 13, 23. The first by hand: a* is 1 / (5.1 sin 101.5), about
    // 0.2001, and 2 pi^2 * 0.011 * a*^2 gives 0.00869.
    const float beta[6] = {0.0086935401f, 0.011297154f, 0.012729535f, 0.00063705242f, 0.0022085706f, -0.00089012804f};
    // The betas fill parameters 13 to 18. The tolerance is tight because the smallest of them is
    // below 0.001.
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(st.At.Atom_Par(1, 13 + c), beta[c], 2e-7f) << c;
}

TEST(Structure_Importers, Cif_Failures_Name_The_File) {
    std::string text = Aniso_Cif;
    // Removes the whole line with its newline, so the loops after it stay valid and the missing
    // angle is the one fault.
    text.erase(text.find("_cell_angle_beta"), std::string("_cell_angle_beta 101.5\n").size());
    Import_Result r = Import_Cif_Lines(split(text), "nocell.cif");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("nocell.cif"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("_cell_angle_beta"), std::string::npos) << r.message;
    // A refusal must not carry a model, the same rule the fuzz targets enforce.
    EXPECT_FALSE(r.st);

    // A number the reader passes through as an infinity.
    text = Aniso_Cif;
    // Replaces the four characters of O1's x. The message has to name that atom and not the sound
    // Fe1 before it.
    text.replace(text.find("0.21 0.33"), 4, "1e3900");
    r = Import_Cif_Lines(split(text), "inf.cif");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("inf.cif"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("O1"), std::string::npos) << r.message;

    // Two labels that are one in the control file's six characters.
    text = Aniso_Cif;
    // find stops at the first hit, which lies in the atom loop; the row of the anisotropic loop
    // keeps the label Fe1. The newline in the search text ties the match to the start of a row.
    for (const char* from : {"\nFe1 ", "\nO1 "}) text.replace(text.find(from), std::string(from).size(), from[1] == 'F' ? "\nSite_long1 " : "\nSite_long2 ");
    r = Import_Cif_Lines(split(text), "long.cif");
    EXPECT_FALSE(r.ok);
    // The full labels must appear along with the common one: both are cut to "Site_l".
    EXPECT_NE(r.message.find("The atom labels Site_long1 and Site_long2 of long.cif are one label, Site_l"), std::string::npos)
        << r.message;

    r = Import_Cif_File("/nonexistent/folder/job");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("The required input file wasn't found"), std::string::npos);
    // An empty span is refused before the reader is called.
    r = Import_Cif_Lines({}, "empty.cif");
    EXPECT_NE(r.message.find("No lines could be read"), std::string::npos);
}

TEST(Structure_Importers, Shelx_Latt_Gives_The_Group_Spglib_Finds) {
    struct Case {
        int latt;
        const char* symbol; // spglib: 216 F-43m, 225 Fm-3m (the library writes the tabulated symbol in capitals)
    };
    // Both cases use the same SYMM lines. With -4 the group has no inversion centre and is number
    // 216; with 4 the centre is added and it becomes 225.
    for (const Case c : {Case{-4, "F -4 3 M"}, Case{4, "F M -3 M"}}) {
        SCOPED_TRACE(c.latt);
        Import_Result r = Import_Shelx_Lines(split(shelx(c.latt)), "zns.res");
        ASSERT_TRUE(r.ok) << r.message;
        const auto& st = *r.st;
        EXPECT_EQ(st.Ph.Phase_SpG(1).trimmed(), c.symbol);
        // The phase name is the bare TITL text, while the title below has the prefix in front.
        EXPECT_EQ(trimmed(st.Ph.Phase_Name(1).str()), "ZnS test");
        EXPECT_EQ(st.Ctl.TITLE.trimmed(), "COMM ZnS test");
        EXPECT_FLOAT_EQ(st.Pat.Lambda1_2(1, 1), 1.54056f);
        // The single wavelength of CELL must fill the second slot too.
        EXPECT_FLOAT_EQ(st.Pat.Lambda1_2(2, 1), 1.54056f);
        EXPECT_FLOAT_EQ(st.Pat.Ratio(2, 1), 1.0f);
        EXPECT_FLOAT_EQ(st.PP.Phase_Cell(1, 1, 1), 5.41f);
        ASSERT_EQ(st.Ph.Nat(1), 2);
        EXPECT_EQ(st.At.Atom_Label(1).trimmed(), "ZN1");
        // Tests the length alone and leaves the case of the element symbol to the library.
        EXPECT_EQ(st.At.Atom_Typ(1).trimmed().size(), 2u);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 1), 0.25f);
        // Fixed site-occupation factor 10.04167 and free variable 2 (0.8) times 0.5.
        EXPECT_NEAR(st.At.Atom_Par(1, 5), 0.04167f, 1e-5f);
        EXPECT_NEAR(st.At.Atom_Par(2, 5), 0.4f, 1e-6f);
        // 78.956835 * 0.0127 is about 1.0027, and 0.0150 gives about 1.1844 for S1.
        EXPECT_NEAR(st.At.Atom_Par(1, 4), Eight_Pi2 * 0.0127f, 1e-4f);
        EXPECT_NEAR(st.At.Atom_Par(2, 4), Eight_Pi2 * 0.0150f, 1e-4f);
    }
}

TEST(Structure_Importers, Shelx_Without_A_Full_Cell_Is_Refused) {
    Import_Result r = Import_Shelx_Lines(split(shelx(-4, false)), "nocell.ins");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("nocell.ins"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("CELL"), std::string::npos) << r.message;
    std::string six = shelx(-4);
    // Eight characters, the wavelength and its blank. CELL then has six numbers where seven are
    // needed, a different failure from a missing line, so only the file name is looked for.
    six.replace(six.find("1.54056 "), 8, "");
    r = Import_Shelx_Lines(split(six), "six.ins");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("six.ins"), std::string::npos) << r.message;
}

// A LATT that is no lattice type stops the import at its line; the group of LATT 1 is never built from it.
TEST(Structure_Importers, Shelx_Latt_That_Is_No_Lattice_Type_Is_Refused) {
    // A fraction, two numbers where one belongs, and a whole number out of range.
    for (const char* latt : {"-4.5", "4 1", "9"}) {
        SCOPED_TRACE(latt);
        std::string text = shelx(-4);
        text.replace(text.find("LATT -4"), 7, std::string("LATT ") + latt);
        const Import_Result r = Import_Shelx_Lines(split(text), "zns.res");
        EXPECT_FALSE(r.ok);
        // The model pointer is checked as well as ok, so a refusal cannot leave a group behind.
        EXPECT_EQ(r.st, nullptr);
        EXPECT_EQ(r.message, std::string("The file zns.res, line 3 cannot be imported: Bad LATT instruction: one whole "
                                         "number from 1 to 7 or -1 to -7 is needed, not \"") +
                                 latt + "\"");
    }
}

TEST(Structure_Importers, Shelx_File_Prefers_Ins_And_Reports_A_Missing_File) {
    Test_Support::Scratch_Dir d("orvex_import");
    // The two files differ in the sign of LATT, so the symbol shows which one was read: the .ins
    // has to give "F -4 3 M", where the .res would give "F M -3 M".
    spit(d.file("job.res"), shelx(4));
    spit(d.file("job.ins"), shelx(-4));
    Import_Result r = Import_Shelx_File(d.file("job"));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.st->Ph.Phase_SpG(1).trimmed(), "F -4 3 M");
    r = Import_Shelx_File(d.file("other"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("The required input file wasn't found"), std::string::npos);
}

TEST(Structure_Importers, Plain_Text_Keywords_Are_The_First_Word_In_Any_Case) {
    // The text mixes what the parser has to accept: an indented keyword, three spellings of atom,
    // a title containing the word cell, a commented atom that must not count, and numbers beyond
    // the fifth. The three atoms carry three, four and seven numbers, which covers the defaults
    // for B and occupancy.
    const std::string text = "  Title My sample with a cell\n"
                             "CELL 5.431 5.431 5.431 90 90 90\n"
                             "! atom X X 0 0 0\n"
                             "spgr F d -3 m\n"
                             "atom Si Si 0.125 0.125 0.125\n"
                             "Atom Si2 Si 0.1 0.2 0.3 0.7\n"
                             "ATOM O1 O 0.1 0.2 0.3 0.7 0.25 9 9\n";
    Import_Result r = Import_Text_Lines(split(text), "si.txt");
    ASSERT_TRUE(r.ok) << r.message;
    const auto& st = *r.st;
    EXPECT_EQ(st.Ctl.TITLE.trimmed(), "COMM My sample with a cell");
    // The symbol is kept as typed, unlike the capitals the SHELX test expects.
    EXPECT_EQ(st.Ph.Phase_SpG(1).trimmed(), "F d -3 m");
    EXPECT_FLOAT_EQ(st.PP.Phase_Cell(1, 1, 1), 5.431f);
    ASSERT_EQ(st.Ph.Nat(1), 3);
    struct Row {
        const char* label;
        float b, occ;
    };
    // occupancies in multiplicity units: Si on 8a of F d -3 m (8 of 192, International Tables), the
    // others on general positions
    const Row rows[] = {{"Si", 1.0f, 8.0f / 192.0f}, {"Si2", 0.7f, 1.0f}, {"O1", 0.7f, 0.25f}};
    // Si has neither B nor occupancy on its line and so gets B 1; Si2 has a B alone, and O1 has
    // both.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(st.At.Atom_Label(i).trimmed(), rows[i - 1].label);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(i, 4), rows[i - 1].b);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(i, 5), rows[i - 1].occ);
        EXPECT_EQ(st.At.N_t(i), 0);
    }
    EXPECT_EQ(st.At.Atom_Typ(3).trimmed(), "O");
}

// Special positions of CaTiO3 in P b n m (Wyckoff multiplicities of International Tables: 4c, 4b, 4c of
// 8, and 8d): a line's occupancy (1 when none) times site / general multiplicity, as the CIF importer.
TEST(Structure_Importers, Plain_Text_Occupancies_Are_In_Multiplicity_Units) {
    const std::string text = "title CaTiO3 perovskite\ncell 5.3796 5.4423 7.6401 90 90 90\nspgr P b n m\n"
                             "atom Ca Ca -0.0065 0.0349 0.25 0.5\natom Ti Ti 0.0 0.5 0.0 0.3 1.0\n"
                             "atom O1 O 0.0714 0.4838 0.25 0.6\natom O2 O -0.2888 0.2888 0.0371 0.6 0.9\n";
    Import_Result r = Import_Text_Lines(split(text), "cto.txt");
    ASSERT_TRUE(r.ok) << r.message;
    // Ca and O1 end their lines at B, so 0.5 and 0.6 are not occupancies and both atoms get 1 * 4
    // / 8. Ti states 1.0 and comes to the same; O2 keeps its 0.9 because the fraction of the
    // general position is 1.
    const float occ[] = {0.5f, 0.5f, 0.5f, 0.9f};
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(r.st->At.Atom_Par(i, 5), occ[i - 1]) << r.st->At.Atom_Label(i).trimmed();
}

TEST(Structure_Importers, Plain_Text_Failures_Name_File_And_Line) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Each text has one fault for the importer to stop at: too few cell numbers, no cell, too few
    // coordinates, an unknown group, no group, a zero cell length, and clashing labels. Where a
    // line is at fault, its number is part of the expected text.
    const Case cases[] = {
        {"title t\ncell 1 2 3 90 90\nspgr P 1\n", "Cannot read Cell parameters! (bad.txt, line 2"},
        {"title t\nspgr P 1\n", "Cannot read Cell parameters!"},
        {"cell 5 5 5 90 90 90\nspgr P 1\natom A B 0.1 0.2\n", "bad.txt, line 3"},
        {"cell 5 5 5 90 90 90\nspgr Q 9 z\natom A B 0.1 0.2 0.3\n", "bad.txt, line 2"},
        {"cell 5 5 5 90 90 90\natom A B 0.1 0.2 0.3\n", "no spgr"},
        {"cell 5 5 0 90 90 90\nspgr P 1\n", "line 1"},
        // two labels that are one in the control file's six characters
        {"cell 5 5 5 90 90 90\nspgr P 1\natom Fe_oct1 Fe 0.1 0.2 0.3\natom Fe_oct2 Fe 0.2 0.2 0.3\n",
         "The atom labels Fe_oct1 and Fe_oct2 of bad.txt are one label, Fe_oct"},
    };
    for (const Case& c : cases) {
        Import_Result r = Import_Text_Lines(split(c.text), "bad.txt");
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.message.find(c.expect), std::string::npos) << r.message;
    }
    // A path that does not exist gets the wording for unreadable lines, because the text importer
    // takes a path and looks for no job files.
    Import_Result r = Import_Text_File("/nonexistent.txt");
    EXPECT_NE(r.message.find("No lines could be read"), std::string::npos);
}

TEST(Structure_Importers, Adopted_Import_Is_A_New_Unsaved_Job_That_Writes) {
    Editor_Session s;
    // One number in the cell line, so this import is refused.
    Import_Result bad = Import_Text_Lines(split("cell 1\n"), "bad.txt");
    Adopt_Import(s, std::move(bad), "/tmp/bad");
    // The session must look as it did before: no phase and no job name.
    EXPECT_EQ(s.st->Ctl.NPHASE, 0);
    EXPECT_TRUE(s.job.empty());
    Import_Result r = Import_Cif_File(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/PbSO4-Wyckoff");
    ASSERT_TRUE(r.ok);
    // The job name differs from the path the file was read from, which shows that the argument
    // decides and not the import.
    Adopt_Import(s, std::move(r), "/tmp/PbSO4-Wyckoff");
    EXPECT_EQ(s.job, "/tmp/PbSO4-Wyckoff");
    EXPECT_TRUE(s.New_File_Flag);
    EXPECT_FALSE(s.File_Saved);
    std::string text;
    // An adopted model has to be complete enough for the control file writer; the symbol and the
    // last atom's label show that group and atoms reached the text.
    File_Result w = Write_Sequence_Text(s, text);
    ASSERT_TRUE(w.ok) << w.message;
    EXPECT_NE(text.find("P n m a"), std::string::npos);
    EXPECT_NE(text.find("O3"), std::string::npos);
}

// crvk's own CIF opens with data_global: the import reads the structure's block, as the structure reader
// chooses it, and no longer refuses the file for a cell missing in the global block. Expected:
// python3-gemmi on doc["anatase"] (cell, I 41/a m d :2, sites and U_iso); multiplicities 4 and 8 of 32
// from cctbx's site_symmetry on "141:2".
TEST(Structure_Importers, Cif_With_A_Global_Block_First_Imports_The_Structure_Block) {
    std::ifstream in(std::string(TESSERA_SOURCE_DIR) + "/lib/structfiles/tests/data/global_block_first.cif");
    std::vector<std::string> lines;
    // Read directly instead of through Import_Cif_File, so that the name in the messages is the
    // short one.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    Import_Result r = Import_Cif_Lines(lines, "global_block_first.cif");
    ASSERT_TRUE(r.ok) << r.message;
    const auto& st = *r.st;
    const float cell[6] = {3.7845f, 3.7845f, 9.5143f, 90, 90, 90};
    for (int k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(st.PP.Phase_Cell(1, k, 1), cell[k - 1]);
    // The symbol is expected without the origin choice.
    EXPECT_EQ(st.Ph.Phase_SpG(1).trimmed(), "I 41/a m d");
    ASSERT_EQ(st.Ph.Nat(1), 2);
    // Occupancies again as site over general multiplicity: 4 / 32 = 0.125 for Ti1 and 8 / 32 =
    // 0.25 for O1.
    const struct { const char* label; float x, y, z, u, occ; } sites[] = {{"Ti1", 0, 0.75f, 0.125f, 0.006f, 0.125f},
                                                                        {"O1", 0, 0.25f, 0.0833f, 0.008f, 0.25f}};
    for (int i = 1; i <= 2; ++i) {
        const auto& s = sites[i - 1];
        EXPECT_EQ(st.At.Atom_Label(i).trimmed(), s.label);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(i, 1), s.x);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(i, 2), s.y);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(i, 3), s.z);
        EXPECT_NEAR(st.At.Atom_Par(i, 4), Eight_Pi2 * s.u, 1e-5f);
        EXPECT_NEAR(st.At.Atom_Par(i, 5), s.occ, 1e-6f);
    }
}

// A folder, a named pipe or /dev/zero where the structure file should be is named as what it is, and
// never read: the pipe would hold the editor and /dev/zero never end.
TEST(Structure_Importers, No_Regular_File_In_The_Place_Of_A_Structure_File) {
    Test_Support::Scratch_Dir d("orvex_import_odd");
    for (const auto& c : Test_Support::No_Regular_Files) {
        ASSERT_TRUE(Test_Support::Put_In_Place(d.file("job.cif"), c)) << c.kind;
        Import_Result r = Import_Cif_File(d.file("job"));
        EXPECT_FALSE(r.ok);
        // The whole message is compared, so the reason has to follow the usual words for a missing
        // file.
        EXPECT_EQ(r.message, "The required input file wasn't found (" + d.file("job.cif") + "): " +
                                 Test_Support::Reason_For(d.file("job.cif"), c));

        ASSERT_TRUE(Test_Support::Put_In_Place(d.file("job.ins"), c)) << c.kind;
        r = Import_Shelx_File(d.file("job"));
        EXPECT_FALSE(r.ok);
        // Only the reason is looked for, since the words before it name both the .ins and the
        // .res. No job.res exists here, so the importer cannot fall back to one.
        EXPECT_NE(r.message.find(Test_Support::Reason_For(d.file("job.ins"), c)), std::string::npos) << r.message;

        ASSERT_TRUE(Test_Support::Put_In_Place(d.file("job.txt"), c)) << c.kind;
        r = Import_Text_File(d.file("job.txt"));
        EXPECT_FALSE(r.ok);
        // The text importer reaches the same reason through read_lines, which refuses the path
        // without reading it, hence the other opening words.
        EXPECT_EQ(r.message, "No lines could be read (" + d.file("job.txt") + "): " +
                                 Test_Support::Reason_For(d.file("job.txt"), c));
    }
    // a missing file keeps its words alone
    EXPECT_EQ(Import_Text_File(d.file("none.txt")).message, "No lines could be read (" + d.file("none.txt") + ")");
}
