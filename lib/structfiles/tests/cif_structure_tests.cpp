// CIF reader: real files against gemmi's reading of them, legal reformattings that must read the same,
// the value and suffix rules, and bad input.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "cell/displacement_parameters.hpp"
#include "structfiles/cif_structure.hpp"
#include "structfiles/phase_locators.hpp"
#include "symmetry/spacegroup.hpp"
#include "test_support.hpp"

using namespace sf_test;

namespace {

// One atom as the fixture lists it; occ is the site's own occupancy, not yet scaled by
// multiplicity the way the reader stores it.
struct Expected_Site {
    std::string label;
    double x, y, z, occ, uiso;
};
// One CIF block and what gemmi read from it. The cell holds the three lengths and then the three
// angles, and sites keep the fixture's order, because the test pairs them with the reader's atoms
// by index.
struct Expected_Block {
    std::string file;
    int block = 1;
    std::array<double, 6> cell{};
    std::vector<Op12> ops;
    std::vector<Expected_Site> sites;
};

// Parses the fixture as whitespace-separated records: a keyword, then its values, with counts in
// front of the operators and atoms. A fixture that cannot be opened yields an empty list, which
// the caller's check on the number of blocks turns into a failure.
std::vector<Expected_Block> load_gemmi_expectations() {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/cif_fixtures_gemmi.txt");
    std::vector<Expected_Block> out;
    std::string key;
    while (in >> key) {
        // A token that starts with # makes the rest of its line a comment; key serves as scratch
        // space for the discarded text.
        if (key[0] == '#') {
            std::getline(in, key);
            continue;
        }
        if (key == "file") {
            // A "file" record opens a new block, and the other keywords write into out.back(), so
            // "file" has to come first in each group of records.
            out.emplace_back();
            in >> out.back().file >> out.back().block;
        } else if (key == "cell") {
            for (auto& c : out.back().cell) in >> c;
        } else if (key == "ops") {
            int n = 0;
            in >> n;
            for (int i = 0; i < n; ++i) {
                // Twelve numbers per operator: the nine rotation elements row by row, then the
                // three translations.
                Op12 o{};
                for (auto& x : o) in >> x;
                out.back().ops.push_back(o);
            }
        } else if (key == "atoms") {
            int n = 0;
            in >> n;
            for (int i = 0; i < n; ++i) {
                Expected_Site s;
                in >> s.label >> s.x >> s.y >> s.z >> s.occ >> s.uiso;
                out.back().sites.push_back(s);
            }
        }
    }
    return out;
}

} // namespace

TEST(CifStructure, RealFilesGiveGemmiCellGroupAndSites) {
    auto blocks = load_gemmi_expectations();
    // Guards against a fixture that is missing or cut short, where the loop below would run over
    // too few blocks and still pass.
    ASSERT_EQ(blocks.size(), 4u);
    for (const auto& e : blocks) {
        SCOPED_TRACE(e.file + " block " + std::to_string(e.block));
        // The format is given as "CIF" here and as "cif" in the other tests, so both spellings
        // have to be accepted. The block number picks the phase within the file.
        Read_Result r = read_file(std::string(TESSERA_TEST_DATA) + "/" + e.file, "CIF", e.block);
        ASSERT_FALSE(r.error) << r.message;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(r.cell.Lengths[static_cast<std::size_t>(i)], e.cell[static_cast<std::size_t>(i)], 1e-4);
            EXPECT_NEAR(r.cell.Angles[static_cast<std::size_t>(i)], e.cell[static_cast<std::size_t>(3 + i)], 1e-4);
        }
        EXPECT_EQ(r.group.Multiplicity, static_cast<int>(e.ops.size()));
        // The operators are compared as sets, since the reader and gemmi may list the same group
        // in a different order.
        EXPECT_TRUE(same_op_set(full_ops(r.group), e.ops));
        // Has to stop the test on a mismatch, because the loop below indexes the reader's atoms by
        // the position of the expected ones.
        ASSERT_EQ(r.atoms.N_Atoms, static_cast<int>(e.sites.size()));
        for (std::size_t i = 0; i < e.sites.size(); ++i) {
            const auto& a = r.atoms.Atoms[i];
            const auto& s = e.sites[i];
            EXPECT_EQ(a.Label.trimmed(), s.label);
            EXPECT_NEAR(a.X[0], s.x, 1e-5);
            EXPECT_NEAR(a.X[1], s.y, 1e-5);
            EXPECT_NEAR(a.X[2], s.z, 1e-5);
            // The reader scales the occupancy by site / general multiplicity.
            ASSERT_GT(a.Mult, 0);
            // Undoes that scaling before comparing. For a full site of multiplicity 8 in a group
            // of 192 operators the reader stores 8/192 = 0.041667, and 0.041667 * 192 / 8 gives
            // back 1.
            EXPECT_NEAR(a.Occ * r.group.Multiplicity / a.Mult, s.occ, 1e-5);
            EXPECT_NEAR(a.U_Equiv, s.uiso, 1e-6);
        }
    }
}

TEST(CifStructure, AnisotropicValuesBecomeBeta) {
    Read_Result r = read_file(std::string(TESSERA_TEST_DATA) + "/thpp.cif", "cif");
    ASSERT_FALSE(r.error);
    const auto& f1 = r.atoms.Atoms[0]; // F1 0.036554 0.030705 0.021215 -0.000878 -0.002582 -0.007459
    EXPECT_EQ(f1.Th_Type.trimmed(), "aniso");
    EXPECT_EQ(f1.U_Type.trimmed(), "beta");
    // The expected betas come from the same conversion, fed with the U values of the file and the
    // cell just read. What is tested is therefore that the reader picks the right six columns in
    // the right order and converts them once, not the conversion formula itself.
    auto beta = TSML_Crystal_Metrics::Uij_to_Beta({0.036554f, 0.030705f, 0.021215f, -0.000878f, -0.002582f, -0.007459f},
                                                  r.cell);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(f1.U[k], beta[k]);
    const auto& n3 = r.atoms.Atoms[3]; // Uiso atom
    EXPECT_EQ(n3.Th_Type.trimmed(), "isotr");
    // B = 8 pi^2 U, with 8 pi^2 = 78.95683, so U = 0.020782 gives B = 1.64088.
    EXPECT_NEAR(n3.Biso, 78.95683 * 0.020782, 1e-5);
}

namespace {

const char* Base_Cif = R"(data_test
_cell_length_a 5.4309(3)
_cell_length_b 5.4309(3)
_cell_length_c 5.4309(3)
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'F d -3 m'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_U_iso_or_equiv
_atom_site_occupancy
Si1 Si 0.125 0.125 0.125 0.0127 1
O1 O2- 0.5 0.25 0.0 0.02(1) ?
)";

// Takes a as the reference, already known to have read without error, and checks b against it. A
// failed ASSERT leaves only this helper, so the caller's loop still goes on to its next case.
void expect_same_structure(const Read_Result& a, const Read_Result& b) {
    ASSERT_FALSE(b.error) << b.message;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(a.cell.Lengths[i], b.cell.Lengths[i]);
        EXPECT_FLOAT_EQ(a.cell.Lengths_Sigma[i], b.cell.Lengths_Sigma[i]);
    }
    EXPECT_EQ(a.group.Multiplicity, b.group.Multiplicity);
    EXPECT_TRUE(same_op_set(full_ops(a.group), full_ops(b.group)));
    ASSERT_EQ(a.atoms.N_Atoms, b.atoms.N_Atoms);
    for (std::size_t i = 0; i < a.atoms.Atoms.size(); ++i) {
        EXPECT_EQ(a.atoms.Atoms[i].Label.trimmed(), b.atoms.Atoms[i].Label.trimmed());
        // Exact equality is meant: the same decimal text has to give the same floats however the
        // file is laid out.
        EXPECT_EQ(a.atoms.Atoms[i].X, b.atoms.Atoms[i].X);
        EXPECT_FLOAT_EQ(a.atoms.Atoms[i].Occ, b.atoms.Atoms[i].Occ);
        EXPECT_FLOAT_EQ(a.atoms.Atoms[i].Biso, b.atoms.Atoms[i].Biso);
    }
}

// Changes only the first occurrence of from, so a text that occurs several times needs some
// context with it: 5.4309(3) stands on three lines, and "_cell_length_b 5.4309(3)" picks one of
// them. A text that is not found fails the test, since the case would otherwise run on unedited
// input. EXPECT is used because gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::string replace(std::string s, const std::string& from, const std::string& to) {
    auto p = s.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

} // namespace

TEST(CifStructure, BaseFileValues) {
    Read_Result r = read_text(Base_Cif, "cif");
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_FLOAT_EQ(r.cell.Lengths[0], 5.4309f);
    // The digits in parentheses count in units of the last decimal place: 5.4309(3) means 5.4309
    // with a standard uncertainty of 0.0003.
    EXPECT_NEAR(r.cell.Lengths_Sigma[0], 0.0003f, 1e-7);
    EXPECT_EQ(r.group.Multiplicity, 192);
    ASSERT_EQ(r.atoms.N_Atoms, 2);
    const auto& si = r.atoms.Atoms[0];
    EXPECT_EQ(si.Chem_Symbol.trimmed(), "Si");
    EXPECT_EQ(si.Mult, 8);
    // Occupancy 1 on a site of multiplicity 8 in a group of 192 operators.
    EXPECT_FLOAT_EQ(si.Occ, 8.0f / 192.0f);
    // 78.95683 * 0.0127 = 1.00275.
    EXPECT_NEAR(si.Biso, 1.0028, 1e-4);
    const auto& o = r.atoms.Atoms[1];
    EXPECT_EQ(o.Chem_Symbol.trimmed(), "O");
    // The type symbol O2- is kept with its charge for the scattering factor, while the chemical
    // symbol is cut down to the element.
    EXPECT_EQ(o.Sfac_Symbol.trimmed(), "O2-");
    // The uncertainty is converted by the same factor as the value: 0.02(1) has a sigma of 0.01 in
    // U, which is 0.78957 in B.
    EXPECT_NEAR(o.Biso_Sigma, 78.95683 * 0.01, 1e-4);
    // "?" occupancy: the site fraction.
    EXPECT_FLOAT_EQ(o.Occ, static_cast<float>(o.Mult) / 192.0f);
}

TEST(CifStructure, LegalReformattingsReadTheSame) {
    Read_Result base = read_text(Base_Cif, "cif");
    ASSERT_FALSE(base.error);
    std::string b = Base_Cif;
    // Each entry changes the form of the base text but not its meaning, so the result has to match
    // the unedited reading. The name is printed on failure, and one of them also selects a
    // separate check in the loop below.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tags in capitals", replace(replace(replace(b, "_atom_site_fract_x", "_ATOM_SITE_FRACT_X"), "_cell_length_a",
                                             "_CELL_LENGTH_A"), "loop_", "LOOP_")},
        {"symbol on the next line", replace(b, "_symmetry_space_group_name_H-M 'F d -3 m'",
                                            "_symmetry_space_group_name_H-M\n'F d -3 m'")},
        {"symbol in a text field", replace(b, "_symmetry_space_group_name_H-M 'F d -3 m'",
                                           "_symmetry_space_group_name_H-M\n;\nF d -3 m\n;")},
        {"symbol bare, one token", replace(b, "'F d -3 m'", "Fd-3m")},
        {"new-style symbol name", replace(b, "_symmetry_space_group_name_H-M", "_space_group_name_H-M_alt")},
        // the dotted names of current writers, every item and column
        {"dotted names", [&] {
             // Built in a lambda because thirteen cell and atom names and the symbol name all have
             // to change within one case.
             std::string t = replace(b, "_symmetry_space_group_name_H-M", "_space_group.name_H-M_alt");
             // Adding 6 skips the "_cell_" prefix, so _cell_length_a becomes _cell.length_a.
             for (const char* n : {"_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
                                   "_cell_angle_beta", "_cell_angle_gamma"})
                 t = replace(t, n, std::string("_cell.") + (n + 6));
             // Adding 11 skips "_atom_site_", so only the separator after the category turns into
             // a dot: _atom_site_U_iso_or_equiv becomes _atom_site.U_iso_or_equiv.
             for (const char* n : {"_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
                                   "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "_atom_site_occupancy"})
                 t = replace(t, n, std::string("_atom_site.") + (n + 11));
             return t;
         }()},
        {"double quotes", replace(b, "'F d -3 m'", "\"F d -3 m\"")},
        {"row split over lines", replace(b, "Si1 Si 0.125 0.125 0.125 0.0127 1", "Si1 Si 0.125\n 0.125 0.125\n0.0127 1")},
        {"comment and blank line between rows",
         replace(b, "Si1 Si 0.125 0.125 0.125 0.0127 1\n", "Si1 Si 0.125 0.125 0.125 0.0127 1\n# next\n\n")},
        {"indented items", replace(b, "_cell_length_a 5.4309(3)", "   _cell_length_a   5.4309(3)  # a")},
        {"columns in other order",
         replace(replace(replace(b, "_atom_site_label\n_atom_site_type_symbol", "_atom_site_type_symbol\n_atom_site_label"),
                         "Si1 Si 0.125", "Si Si1 0.125"),
                 "O1 O2-", "O2- O1")},
        {"extra unknown columns",
         replace(replace(replace(b, "_atom_site_occupancy\n", "_atom_site_occupancy\n_atom_site_adp_type\n"),
                         "0.0127 1\n", "0.0127 1 Uiso\n"),
                 "0.02(1) ?\n", "0.02(1) ? Uiso\n")},
        {"item text field before the loop holding tag-like text",
         replace(b, "loop_\n", "_publ_section_title\n;\n data_fake _cell_length_a 9.9\n;\nloop_\n")},
        {"CRLF line ends are not in memory lines; tabs separate",
         replace(b, "Si1 Si 0.125 0.125 0.125 0.0127 1", "Si1\tSi\t0.125\t0.125\t0.125\t0.0127\t1")},
        {"operators listed as well",
         replace(b, "loop_\n", "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\nloop_\n")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        Read_Result r = read_text(text, "cif");
        // Matched by the case's name, so renaming the entry in the table has to be done here too.
        // This case checks only that the file reads and that the full group is kept.
        if (name == "operators listed as well") {
            // The named group holds the listed operators (a subset of its own): it is the group.
            ASSERT_FALSE(r.error) << r.message;
            EXPECT_EQ(r.group.Multiplicity, 192);
            continue;
        }
        expect_same_structure(base, r);
    }
}

TEST(CifStructure, SymmetryFallbacksAndOperatorForms) {
    std::string b = Base_Cif;
    // Drops the whole symbol line, so that the operators appended to it are the only source of the
    // group.
    std::string no_symbol = replace(b, "_symmetry_space_group_name_H-M 'F d -3 m'\n", "");
    struct Case {
        std::string name, text;
        int multiplicity;
    };
    // The four operators of P 21/c behind an id column, so each row holds two values and the
    // reader has to take the operator from the right one. The text opens with its own loop_, which
    // ends the atom loop it is appended to.
    std::string p21c_ops = "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n1 x,y,z\n2 -x,y+1/2,-z+1/2\n"
                           "3 -x,-y,-z\n4 x,-y+1/2,z+1/2\n";
    // Each case takes away or spoils the preferred source of the symmetry and leaves another one
    // to supply the group. The P n n n Z case has to stay last, because the check after the loop
    // fetches it with cases.back().
    const std::vector<Case> cases = {
        {"Hall symbol when H-M is undetermined",
         replace(b, "_symmetry_space_group_name_H-M 'F d -3 m'",
                 "_symmetry_space_group_name_H-M ?\n"
                 "_space_group_name_Hall '-P 2ybc'"),
         4},
        {"the reference symbol when no other names the group",
         replace(b, "_symmetry_space_group_name_H-M 'F d -3 m'", "_space_group_name_H-M_ref 'F m -3 m'"), 192},
        {"unknown symbol falls to the Hall symbol",
         replace(b, "'F d -3 m'", "'Q 9 9'\n_symmetry_space_group_name_Hall '-P 1'"), 2},
        {"bare operators with an id column", no_symbol + p21c_ops, 4},
        {"operators with blanks, unquoted, one column",
         no_symbol + "loop_\n_symmetry_equiv_pos_as_xyz\nx, y, z\n-x, -y, -z\n", 2},
        {"ICSD origin suffix Z with operators of origin 2",
         replace(b, "'F d -3 m'", "'P n n n Z'") +
             "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x+1/2,-y+1/2,z'\n'-x+1/2,y,-z+1/2'\n'x,-y+1/"
             "2,-z+1/2'\n"
             "'-x,-y,-z'\n'x+1/2,y+1/2,-z'\n'x+1/2,-y,z+1/2'\n'-x,y+1/2,z+1/2'\n",
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read_Result r = read_text(c.text, "cif");
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.group.Multiplicity, c.multiplicity);
    }
    // P n n n Z with its own operators gives the operators' group (origin choice 2 has -x,-y,-z at 0).
    Read_Result r = read_text(cases.back().text, "cif");
    // Both origin choices of P n n n have eight operators, so the multiplicity checked above
    // cannot tell them apart. The inversion can: in origin choice 1 it is -x+1/2,-y+1/2,-z+1/2, in
    // origin choice 2 it is -x,-y,-z.
    bool centre_at_origin = false;
    // Elements 0, 4 and 8 are the diagonal of the rotation and 9 to 11 the translation. The
    // rotations of an orthorhombic group are diagonal, so three times -1 there identifies the
    // inversion.
    for (auto& o : full_ops(r.group))
        centre_at_origin = centre_at_origin || (o[0] == -1 && o[4] == -1 && o[8] == -1 && o[9] == 0 && o[10] == 0 && o[11] == 0);
    EXPECT_TRUE(centre_at_origin);
}

TEST(CifStructure, SettingSuffixTable) {
    // Pairs of input and expected symbol. S, Z, H and HS are dropped, R and RZ become ":R", and S1
    // becomes ":1". The entry P 1 21/c 1 guards the opposite case: its final 1 belongs to the
    // symbol and has to stay.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"F d -3 m S", "F d -3 m"}, {"F d -3 m Z", "F d -3 m"}, {"R -3 m R", "R -3 m :R"},
        {"R -3 m :H", "R -3 m"},    {"P n n n S1", "P n n n :1"}, {"P 1 21/c 1", "P 1 21/c 1"},
        {"R -3 m :R", "R -3 m :R"}, {"R -3 m HS", "R -3 m"},     {"R 3 RZ", "R 3 :R"},
        {"P 63/m m c H", "P 63/m m c"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(Cif_Setting_Suffix(in), out) << in;
}

TEST(CifStructure, BlocksAndPhases) {
    std::string b = Base_Cif;
    // Three blocks: data_global without a structure, the base block, and a copy of it named
    // data_second. The second replacement carries the start of the next line with it, so that only
    // the a length becomes 6.0.
    std::string two = "# comment\n\ndata_global\n_journal_year 2000\n" + b +
                      replace(replace(b, "data_test", "data_second"), "5.4309(3)\n_cell_length_b", "6.0\n_cell_length_b");
    // data_global is not counted, so phase 1 is the base block and phase 2 is data_second; the
    // differing a lengths show which one was read.
    Read_Result p1 = read_text(two, "cif", 1);
    Read_Result p2 = read_text(two, "cif", 2);
    ASSERT_FALSE(p1.error);
    ASSERT_FALSE(p2.error);
    EXPECT_FLOAT_EQ(p1.cell.Lengths[0], 5.4309f);
    EXPECT_FLOAT_EQ(p2.cell.Lengths[0], 6.0f);
    // Phases are numbered from 1, so 0 is an error and not a request for the first block.
    Read_Result p0 = read_text(two, "cif", 0);
    EXPECT_TRUE(p0.error);
    EXPECT_EQ(p0.message, " => Phase number out of range");
    std::string many;
    for (int i = 0; i < 250; ++i) many += "data_b" + std::to_string(i) + "\n";
    Read_Result r = read_text(many, "cif");
    EXPECT_EQ(r.message, " => Too many phases in this file");
    EXPECT_EQ(r.line, 250);
}

TEST(CifStructure, BadInputNamesTheLine) {
    std::string b = Base_Cif;
    const std::string ops = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,q,z'\n";
    const std::string no_symbol = replace(b, "_symmetry_space_group_name_H-M 'F d -3 m'\n", "");
    struct Case {
        std::string name, text, message;
        // Counted from 1; 0 means that the error belongs to no single line, as when an item is
        // absent from the file.
        int line;
    };
    // A fault in one item names that item's line, a loop without coordinates the line of its first
    // column name, and angles that cannot close the last angle's line. The two large numbers take
    // different paths: 1e39 does not fit a float and is refused when it is parsed, with its text
    // quoted as written, while 1e38 fits and only fails the test for 0 to 180 degrees, so it is
    // printed back as 1e+38.
    const std::vector<Case> cases = {
        {"no coordinate columns", replace(b, "_atom_site_fract_z\n", "_atom_site_fract_q\n"),
         " Error reading atoms: the atom-site loop lacks fractional coordinates (_atom_site_fract_x, "
         "_atom_site_fract_y, _atom_site_fract_z)",
         10},
        // The head of an mmCIF entry: dotted names (read as the underscored ones) and Cartesian sites.
        {"mmCIF names and Cartesian sites",
         "data_4INS\n_cell.length_a 82.500\n_cell.length_b 82.500\n_cell.length_c 34.000\n_cell.angle_alpha 90\n"
         "_cell.angle_beta 90\n_cell.angle_gamma 120\n_symmetry.space_group_name_H-M 'H 3'\nloop_\n"
         "_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
         "_atom_site.Cartn_z\nATOM 1 N -8.863 16.944 14.289\n",
         " Error reading atoms: the atom-site loop lacks fractional coordinates (_atom_site_fract_x, "
         "_atom_site_fract_y, _atom_site_fract_z)",
         10},
        {"truncated last row", replace(b, "0.02(1) ?\n", ""),
         " Error reading atoms: the last atom-site row lacks values", 18},
        // Nothing in the file is about the group: no line is named.
        {"no symmetry at all", replace(b, "_symmetry_space_group_name_H-M 'F d -3 m'\n", ""),
         " => No Space Group/No Symmetry information in this file", 0},
        {"unreadable symbol and nothing else", replace(b, "'F d -3 m'", "'Q 9 9'"),
         " => No Space Group/No Symmetry information in this file: the symbol 'Q 9 9' names no space group the "
         "program knows, and no symmetry operator is listed",
         0},
        {"a named group that lacks a listed operator",
         replace(b, "'F d -3 m'", "'P 1'") +
             "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n"
             "1 x,y,z\n2 -x,y+1/2,-z+1/2\n3 -x,-y,-z\n4 x,-y+1/2,z+1/2\n",
         " => The space group 'P 1' of this file lacks its listed operator '-x,y+1/2,-z+1/2'", 23},
        {"invalid operators and no symbol", no_symbol + ops,
         " => Invalid symmetry operator in this file: '-x,q,z'", 21},
        {"an invalid operator beside a symbol", b + ops,
         " => Invalid symmetry operator in this file: '-x,q,z'", 22},
        {"negative length", replace(b, "_cell_length_b 5.4309(3)", "_cell_length_b -5.4309(3)"),
         " => Bad cell parameters: b = -5.4309 is not a positive length", 3},
        {"zero length", replace(b, "_cell_length_c 5.4309(3)", "_cell_length_c 0"),
         " => Bad cell parameters: c = 0 is not a positive length", 4},
        {"length that overflows", replace(b, "_cell_length_a 5.4309(3)", "_cell_length_a 1e39"),
         " => Bad cell parameters: \"1e39\" is beyond single precision (_cell_length_a)", 2},
        {"two decimal points", replace(b, "_cell_angle_beta 90", "_cell_angle_beta 1.2.3"),
         " => Bad cell parameters: \"1.2.3\" is not a number (_cell_angle_beta)", 6},
        {"angle of 1000 degrees", replace(b, "_cell_angle_beta 90", "_cell_angle_beta 1000"),
         " => Bad cell parameters: beta = 1000 is not an angle between 0 and 180 degrees", 6},
        {"angle of 1e38", replace(b, "_cell_angle_gamma 90", "_cell_angle_gamma 1e38"),
         " => Bad cell parameters: gamma = 1e+38 is not an angle between 0 and 180 degrees", 7},
        // A cell item left out or undetermined is not taken as 1 A or 90 degrees.
        {"no cell at all",
         replace(replace(replace(replace(replace(replace(b, "_cell_length_a 5.4309(3)\n", ""), "_cell_length_b 5.4309(3)\n", ""),
                                         "_cell_length_c 5.4309(3)\n", ""),
                                 "_cell_angle_alpha 90\n", ""),
                         "_cell_angle_beta 90\n", ""),
                 "_cell_angle_gamma 90\n", ""),
         " => The cell of this file lacks _cell_length_a, _cell_length_b, _cell_length_c, _cell_angle_alpha, "
         "_cell_angle_beta, _cell_angle_gamma",
         0},
        {"an angle left out and a length undetermined",
         replace(replace(b, "_cell_angle_beta 90\n", ""), "_cell_length_c 5.4309(3)", "_cell_length_c ?"),
         " => The cell of this file lacks _cell_length_c, _cell_angle_beta", 0},
        {"angles that cannot close",
         replace(replace(replace(b, "_cell_angle_alpha 90", "_cell_angle_alpha 170"), "_cell_angle_beta 90",
                         "_cell_angle_beta 170"),
                 "_cell_angle_gamma 90", "_cell_angle_gamma 170"),
         " => Bad cell parameters: the angles 170, 170, 170 cannot close a cell", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read_Result r = read_text(c.text, "cif");
        EXPECT_TRUE(r.error);
        // Compared in full, so any change to the wording of a message has to be made in the table
        // as well.
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.line, c.line);
    }
}

TEST(CifStructure, ItemReaders) {
    auto lines = split_lines("data_x\n_chemical_formula_sum 'C6 H12 O6'\n_diffrn_ambient_pressure 101.3(2)\n"
                             "_diffrn_radiation_wavelength 0.5(1)\n_cell_formula_units_Z 4\n_publ_section_title\n;\n"
                             "A title line\n;\n");
    int first = 1, n = 0;
    std::vector<std::string> el;
    std::vector<float> num;
    // Splits the formula into two parallel lists: C6 H12 O6 gives the elements C, H, O and the
    // counts 6, 12, 6 at the same indices.
    Cif_Get_Formula(lines, first, 9, n, el, &num);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(el, (std::vector<std::string>{"C", "H", "O"}));
    EXPECT_EQ(num, (std::vector<float>{6, 12, 6}));
    float p = 0, s = 0, w = 0;
    // Set back to 1 before each further call, so that every reader searches from the top whatever
    // the call before it left in first.
    first = 1;
    Cif_Get_Pressure(lines, first, 9, p, s);
    // Value and uncertainty are both scaled by 1e-6, as from kilopascals to gigapascals: 101.3
    // becomes 1.013e-4, and the 0.2 of the parentheses becomes 2.0e-7.
    EXPECT_NEAR(p, 1.013e-4, 1e-9);
    EXPECT_NEAR(s, 2.0e-7, 1e-12);
    first = 1;
    Cif_Get_Wavelength(lines, first, 9, w);
    EXPECT_FLOAT_EQ(w, 0.71073f);
    int z = 0;
    first = 1;
    Cif_Get_Z(lines, first, 9, z);
    EXPECT_EQ(z, 4);
    std::string title;
    first = 1;
    Cif_Get_Title(lines, first, 9, title);
    // The title is a text field: its value is the line between the two semicolons, without them.
    EXPECT_EQ(title, "A title line");
}

TEST(CifStructure, CompactSymbolsWithoutQuotes) {
    std::string b = Base_Cif;
    // The multiplicities include the lattice centring: C2/c has 4 * 2 = 8, R-3m on hexagonal axes
    // 12 * 3 = 36 and Fd-3m 48 * 4 = 192. P4_2/mnm spells its screw axis with an underscore.
    const std::vector<std::pair<std::string, int>> cases = {
        {"P21/c", 4}, {"Pm", 2}, {"P212121", 4}, {"P422", 8}, {"P6222", 12}, {"P4_2/mnm", 16}, {"Fd-3m", 192},
        {"P-1", 2},   {"R-3m", 36}, {"C2/c", 8}};
    for (const auto& [sym, mult] : cases) {
        // The quotes are replaced along with the symbol, so it stands bare in the file. The cell
        // stays cubic for every symbol, so these cases also need the reader to accept a group
        // whose crystal system differs from that of the cell.
        Read_Result r = read_text(replace(b, "'F d -3 m'", sym), "cif");
        ASSERT_FALSE(r.error) << sym << ": " << r.message;
        EXPECT_EQ(r.group.Multiplicity, mult) << sym;
    }
}

// Inputs that read as a wrong success before (their failures are among the bad input above).
TEST(CifStructure, NoWrongSuccess) {
    std::string b = Base_Cif;
    {
        // A row of undetermined values holds no site; a file of such rows reads as no atoms.
        Read_Result r = read_text(replace(b, "Si1 Si", "? ? ? ? ? ? ?\nSi1 Si"), "cif");
        ASSERT_FALSE(r.error) << r.message;
        // The added row has seven question marks, one for each column, so it is a complete row and
        // leaves the following rows aligned. It has to be skipped without becoming a third atom.
        ASSERT_EQ(r.atoms.N_Atoms, 2);
        EXPECT_EQ(r.atoms.Atoms[0].Label.trimmed(), "Si1");
        Read_Result none = read_text(replace(replace(b, "Si1 Si 0.125 0.125 0.125 0.0127 1", "? ? ? ? ? ? ?"),
                                             "O1 O2- 0.5 0.25 0.0 0.02(1) ?", ". ? ? ? ? ? ?"),
                                     "cif");
        ASSERT_FALSE(none.error) << none.message;
        // One of the two rows starts with "." instead of "?", as both marks stand for a value that
        // is not given. The group still has to be read although no site is left.
        EXPECT_EQ(none.atoms.N_Atoms, 0);
        EXPECT_EQ(none.group.Multiplicity, 192);
    }
    {
        // The named group holds the four listed operators (a subset of F m -3 m): it is the group.
        Read_Result r =
            read_text(replace(b, "'F d -3 m'", "Fm-3m") +
                          "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,z'\n'x+1/2,y+1/2,z'\n"
                          "'-x,-y,-z'\n",
                      "cif");
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.group.Multiplicity, 192);
        // F m -3 m and F d -3 m both have 192 operators, so only the number, 225 against 227,
        // shows that the right group was taken.
        EXPECT_EQ(r.group.Number, 225);
    }
    {
        // All 192 operators listed: the named group, its site multiplicities as without the list.
        Read_Result r = read_file(std::string(TESSERA_TEST_DATA) + "/fd3m_192_operators.cif", "cif");
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.group.Multiplicity, 192);
        EXPECT_EQ(r.group.Number, 227);
        ASSERT_EQ(r.atoms.N_Atoms, 2);
        EXPECT_EQ(r.atoms.Atoms[0].Mult, 8);
    }
}

// The structure's block is chosen once for every reader of a CIF: a global block before it (crvk's own
// CIF opens with data_global) and between phases is passed over, by the reader and the phase locator
// alike. Expected: python3-gemmi on doc["anatase"] (cell 3.7845 3.7845 9.5143, I 41/a m d :2, Ti1 0 0.75
// 0.125, O1 0 0.25 0.0833); order 32 of "141:2" from cctbx.
TEST(CifStructure, GlobalBlocksArePassedOverByEveryReader) {
    const std::string path = std::string(TESSERA_TEST_DATA) + "/global_block_first.cif";
    Read_Result r = read_file(path, "cif");
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_FLOAT_EQ(r.cell.Lengths[2], 9.5143f);
    EXPECT_EQ(r.group.Number, 141);
    EXPECT_EQ(r.group.Multiplicity, 32);
    ASSERT_EQ(r.atoms.N_Atoms, 2);
    EXPECT_EQ(r.atoms.Atoms[1].Label.trimmed(), "O1");
    EXPECT_FLOAT_EQ(r.atoms.Atoms[1].X[2], 0.0833f);
    int n = 0;
    std::vector<std::string> names;
    std::vector<Line_Range> ranges;
    Locate_Phases(path, n, names, ranges);
    // Has to stop the test when no phase was found, since names.front() needs a non-empty list.
    ASSERT_GE(n, 1);
    EXPECT_EQ(names.front(), "anatase");
    // A global block between two phases: phase 2 is the block after it, for the reader as for the locator.
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cuts out the anatase block, from its header up to data_pattern_1. The slices here and below
    // rely on the file holding data_global, data_anatase and data_pattern_1 in that order.
    const std::string second = text.substr(text.find("data_anatase"), text.find("data_pattern_1") - text.find("data_anatase"));
    std::string two = second + text.substr(text.find("data_global"), text.find("data_anatase") - text.find("data_global")) +
                      second;
    // rfind reaches the last copy, so the first phase keeps its name and atoms. The lengths 12 and
    // 6 are those of "data_anatase" and "Ti1 Ti".
    two.replace(two.rfind("data_anatase"), 12, "data_second");
    two.replace(two.rfind("Ti1 Ti"), 6, "Zr1 Zr");
    Read_Result p2 = read_text(two, "cif", 2);
    ASSERT_FALSE(p2.error) << p2.message;
    // The two anatase copies differ only in their name and in this atom, so the label Zr1 proves
    // that phase 2 is the block after the global one, not the global block or the first copy.
    EXPECT_EQ(p2.atoms.Atoms[0].Label.trimmed(), "Zr1");
}
