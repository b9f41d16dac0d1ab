// CIF reader paths that hold values as views into the file and search item names only on lines that
// can carry them: text-field values inside loops, names written inside text fields, the first atom of a
// repeated label, and files read from disk with CRLF ends and no final newline.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "scratch_dir.hpp"
#include "test_support.hpp"

using namespace sf_test;

namespace {

const char* Paths_Cif = R"(data_paths
_publ_section_title
;
 _cell_length_a 99.0 is quoted in the title, not read
 data_inside
;
  _cell_length_a 5.1(1)
_cell_length_b 6.2
_cell_length_c
;
7.25
;
_cell_angle_alpha 90 _cell_angle_beta 95.5 _cell_angle_gamma 90
_symmetry_space_group_name_H-M 'P -1'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Fe1
;
O
 second line of the field
;
0.1 0.2 0.3
Fe1 Fe 0.25(5) -.5 1.5E-1
Fe11 Fe 0.4 0.4 0.4
loop_
_atom_site_aniso_label
_atom_site_aniso_U_11 _atom_site_aniso_U_22 _atom_site_aniso_U_33
_atom_site_aniso_U_12 _atom_site_aniso_U_13 _atom_site_aniso_U_23
Fe1 0.01 0.02 0.03 0 0 0
Fe11X 0.04(1) 0.05 0.06 0 0 0
)";

} // namespace

TEST(CifReadingPaths, TextFieldsAndTagsInsideThem) {
    Read_Result r = read_text(Paths_Cif, "cif");
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_FLOAT_EQ(r.cell.Lengths[0], 5.1f); // the indented item, not the one in the title
    EXPECT_FLOAT_EQ(r.cell.Lengths_Sigma[0], 0.1f);
    EXPECT_FLOAT_EQ(r.cell.Lengths[2], 7.25f); // value in a text field of its own
    ASSERT_EQ(r.atoms.N_Atoms, 3);
    const auto& a = r.atoms.Atoms;
    // A text field is one loop value: its first two characters give the chemical symbol.
    EXPECT_EQ(a[0].Sfac_Symbol.view().substr(0, 1), "O");
    EXPECT_FLOAT_EQ(a[0].X[2], 0.3f);
    EXPECT_FLOAT_EQ(a[1].X[0], 0.25f);
    EXPECT_FLOAT_EQ(a[1].X_Sigma[0], 0.05f);
    EXPECT_FLOAT_EQ(a[1].X[1], -0.5f);
    EXPECT_FLOAT_EQ(a[1].X[2], 0.15f);
}

TEST(CifReadingPaths, AnisotropicRowsFindTheFirstAtomOfALabel) {
    Read_Result r = read_text(Paths_Cif, "cif");
    ASSERT_FALSE(r.error) << r.message;
    const auto& a = r.atoms.Atoms;
    // "Fe1" names the first of the two Fe1 sites; "Fe11X" has no exact match and takes the first atom
    // whose label shares its four characters ("Fe11").
    EXPECT_EQ(a[0].Th_Type.trimmed(), "aniso");
    EXPECT_EQ(a[1].Th_Type.trimmed(), "isotr");
    EXPECT_EQ(a[2].Th_Type.trimmed(), "aniso");
    EXPECT_GT(a[2].U[0], a[0].U[0]);
    EXPECT_GT(a[2].U_Sigma[0], 0.0f);
}

TEST(CifReadingPaths, FileWithCrlfAndNoFinalNewline) {
    std::string text = Paths_Cif;
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    crlf.resize(crlf.size() - 2); // the last line ends the file without a newline
    const std::string path =
        Test_Support::Scratch_File("cif_reading_paths_crlf.cif");
    {
        std::ofstream out(path, std::ios::binary);
        out << crlf;
    }
    Read_Result from_file = read_file(path, "cif");
    Read_Result from_memory = read_text(Paths_Cif, "cif");
    std::remove(path.c_str());
    ASSERT_FALSE(from_file.error) << from_file.message;
    ASSERT_EQ(from_file.atoms.N_Atoms, from_memory.atoms.N_Atoms);
    for (std::size_t i = 0; i < from_file.atoms.Atoms.size(); ++i) {
        EXPECT_EQ(from_file.atoms.Atoms[i].Label.str(), from_memory.atoms.Atoms[i].Label.str());
        EXPECT_EQ(from_file.atoms.Atoms[i].X, from_memory.atoms.Atoms[i].X);
        EXPECT_EQ(from_file.atoms.Atoms[i].U, from_memory.atoms.Atoms[i].U);
    }
    File_Lines_Type lines;
    Read_File_Lines(path + "-missing", lines);
    EXPECT_TRUE(Err_Structfile.Err_Flag);
    EXPECT_EQ(lines.Line_Count, 0);
}
