// Writers: layout of the TSL atom block and round trips of written files through the readers.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "scratch_dir.hpp"
#include "structfiles/tsl_writers.hpp"
#include "symmetry/construction.hpp"
#include "test_support.hpp"

using namespace sf_test;

TEST(TslWriters, LabelFieldAndAnisotropicLines) {
    // The two atoms differ in what shapes their lines: a two-letter label with isotropic
    // displacement, and a four-letter label followed by a BETA line.
    Read_Result r = read_text("CELL 5 6 7 90 100 90\nSPGR P 1 21/c 1\nATOM Ab C 0.1 0.2 0.3 1.0 1.0\n"
                              "ATOM Abcd N 0.4 0.2 0.3\nBETA 0.001 0.002 0.003 0 0 0\n",
                              "tsl");
    ASSERT_FALSE(r.error) << r.message;
    std::ostringstream out;
    Write_TSL(out, r.cell, r.group, r.atoms);
    auto lines = split_lines(out.str());
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "!  Automatically generated TSL file (Write_TSL)");
    EXPECT_EQ(lines[2].substr(0, 21), "Cell  5.0            ");
    EXPECT_EQ(lines[3], "!     Space Group #  14");
    EXPECT_EQ(lines[5].substr(0, 11), "!      Atom");
    // Labels are set right in their field: "Ab" after six blanks and "Abcd" after four both end in
    // column 12, so the species starts in column 15 on either line.
    EXPECT_EQ(lines[6].substr(0, 16), "Atom      Ab  C ");
    EXPECT_EQ(lines[7].substr(0, 16), "Atom    Abcd  N ");
    // One anisotropic atom takes two lines after its Atom line: the Beta values it was read with,
    // then a U_ij line behind "!".
    EXPECT_EQ(lines[8].substr(0, 7), "Beta   ");
    EXPECT_EQ(lines[9].substr(0, 7), "!U_ij  ");
}

// The first result comes from a file and the second from the text just written, so a loss in the
// writer or in the TSL reader shows up as a difference between a and b.
TEST(TslWriters, WrittenFilesReadBack) {
    // A CIF with uncertainties and anisotropic atoms, written as TSL and read again.
    Read_Result a = read_file(std::string(TESSERA_TEST_DATA) + "/cu3182sup1.cif", "cif");
    ASSERT_FALSE(a.error) << a.message;
    std::ostringstream out;
    Write_TSL(out, a.cell, a.group, a.atoms, "round trip");
    Read_Result b = read_text(out.str(), "tsl");
    ASSERT_FALSE(b.error) << b.message;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(a.cell.Lengths[i], b.cell.Lengths[i], 1e-4);
        EXPECT_NEAR(a.cell.Lengths_Sigma[i], b.cell.Lengths_Sigma[i], 1e-6);
    }
    // The groups are compared by their expanded operators, not by symbol or list order, because
    // the two formats may describe one group by different operator lists.
    EXPECT_TRUE(same_op_set(full_ops(a.group), full_ops(b.group)));
    // This has to stop the test on a mismatch: the loop runs over the atoms of a and uses the same
    // index into b.
    ASSERT_EQ(a.atoms.N_Atoms, b.atoms.N_Atoms);
    for (std::size_t i = 0; i < a.atoms.Atoms.size(); ++i) {
        const auto& x = a.atoms.Atoms[i];
        const auto& y = b.atoms.Atoms[i];
        EXPECT_EQ(x.Label.trimmed(), y.Label.trimmed());
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(x.X[k], y.X[k], 2e-4);
        EXPECT_NEAR(x.Occ, y.Occ, 1e-4);
        EXPECT_EQ(x.Th_Type.trimmed(), y.Th_Type.trimmed());
        // v(s) texts round to the uncertainty: what is lost stays within half of it.
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(x.U[k], y.U[k], 0.5 * x.U_Sigma[k] + 1e-7);
    }
}

#include <fstream>

#include "structfiles/cif_powder_profile.hpp"
#include "structfiles/shelx_template.hpp"

namespace {
// A file that does not open gives an empty list, which the size checks of the callers then catch.
// Trailing blanks stay in the lines, so a text such as "END " is compared with its blank.
std::vector<std::string> file_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> v;
    std::string s;
    while (std::getline(in, s)) v.push_back(s);
    return v;
}
} // namespace

TEST(CifPowderProfile, BlockNumbersAndFixedLines) {
    std::string path = Test_Support::Scratch_File("sf_profile.cif");
    // The number has three places ending in column 22: 12 characters of name, 7 blanks, then the
    // digits. Thus 7 and -5 are padded on the left, 123 fills the field, and 1000 does not fit and
    // becomes three stars. Block 0 is written as a question mark in column 19.
    const std::vector<std::pair<int, std::string>> cases = {{0, "_pd_block_id      ?"},
                                                            {7, "_pd_block_id         7"},
                                                            {123, "_pd_block_id       123"},
                                                            {-5, "_pd_block_id        -5"},
                                                            {1000, "_pd_block_id       ***"}};
    for (const auto& [block, line3] : cases) {
        // Every case writes to the same path, so the count of 18 lines also shows that a second
        // call replaces the file and does not append to it.
        Write_Cif_Powder_Profile(path, block);
        auto l = file_lines(path);
        ASSERT_EQ(l.size(), 18u);
        EXPECT_EQ(l[2], line3);
        EXPECT_EQ(l[0], "data_profile");
        EXPECT_EQ(l[1], " ");
        EXPECT_EQ(l[6].find("# one of "), 38u);
        EXPECT_EQ(l[8], "_pd_proc_d_spacing                    # three");
        EXPECT_EQ(l[12], "?     ?     ?     ?     ?     ?     ?");
        EXPECT_EQ(l[16].size(), 78u);
        // The escapes in this literal stand for one plain quote and one plain backslash in the
        // file; the blank at the end belongs to the line.
        EXPECT_EQ(l[17], "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ");
    }
    std::remove(path.c_str());
}

TEST(ShelxTemplate, LinesAndRoundTrip) {
    Read_Result a = read_file(std::string(TESSERA_TEST_DATA) + "/thpp.cif", "cif");
    ASSERT_FALSE(a.error) << a.message;
    std::string path = Test_Support::Scratch_File("sf_template.ins");
    // The title is passed with two blanks at its end; the TITL line must come out without them.
    Write_Shx_Template(path, 2, "thpp  ", 0.71073f, 4, a.cell, a.group, a.atoms);
    auto l = file_lines(path);
    ASSERT_GT(l.size(), 10u);
    EXPECT_EQ(l[0], "TITL thpp");
    EXPECT_EQ(l[1], "CELL  0.71073   6.9200  14.5750   9.7250 90.000 90.637 90.000");
    // In SHELX the number names the lattice, 1 for P and 2 for I, and a positive sign says that
    // there is an inversion centre at the origin.
    EXPECT_EQ(l[3], "LATT  1");
    EXPECT_EQ(l[4].size(), 55u);
    // One SYMM line is enough here, and SFAC follows it directly: the identity is implied and the
    // positive LATT adds the inversion, so 2 operators stand for 4. The operator comparison below
    // checks that the reader builds the same set again.
    EXPECT_EQ(l[4].substr(0, 5), "SYMM ");
    EXPECT_EQ(l[5].substr(0, 5), "SFAC ");
    EXPECT_EQ(l.back(), "END ");
    Read_Result b = read_file(path, "shx");
    ASSERT_FALSE(b.error) << b.message;
    EXPECT_TRUE(same_op_set(full_ops(a.group), full_ops(b.group)));
    ASSERT_EQ(a.atoms.N_Atoms, b.atoms.N_Atoms);
    for (std::size_t i = 0; i < a.atoms.Atoms.size(); ++i) {
        EXPECT_EQ(a.atoms.Atoms[i].Chem_Symbol.trimmed(), b.atoms.Atoms[i].Chem_Symbol.trimmed());
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a.atoms.Atoms[i].X[k], b.atoms.Atoms[i].X[k], 1e-5);
        EXPECT_NEAR(a.atoms.Atoms[i].Occ, b.atoms.Atoms[i].Occ, 1e-5);
    }
    // Acentric I lattice: -2; centre off the origin: the error line and nothing more.
    SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup("I 2 2 2", g);
    // An empty atom list is allowed with code 1; the file then has its TREF line third from the
    // end.
    Write_Shx_Template(path, 1, "t", 1.54f, 2, a.cell, g, Atom_List_Type{});
    l = file_lines(path);
    EXPECT_EQ(l[3], "LATT -2");
    EXPECT_EQ(l[l.size() - 3], "TREF ");
    // Origin choice 1 of this group puts the inversion centre at 1/4 1/4 1/4. A positive LATT
    // needs it at the origin, so the writer stops after three lines and adds the error line as the
    // fourth.
    TSML_Symmetry::Set_SpaceGroup("P n n n :1", g);
    Write_Shx_Template(path, 1, "t", 1.54f, 2, a.cell, g, Atom_List_Type{});
    l = file_lines(path);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[3], " ERROR: Origin not at -1 ");
    // a file that holds no structure is a failure of the writer, not a success
    EXPECT_TRUE(Err_Structfile.Err_Flag);
    EXPECT_NE(Err_Structfile.message().find("not at the origin"), std::string::npos);
    std::remove(path.c_str());
}

#include "structfiles/cif_report.hpp"

TEST(CifReport, StructureOnlyFormReadsBack) {
    for (const char* fixture : {"thpp.cif", "cu3182sup1.cif"}) {
        SCOPED_TRACE(fixture);
        Read_Result a = read_file(std::string(TESSERA_TEST_DATA) + "/" + fixture, "cif");
        ASSERT_FALSE(a.error) << a.message;
        std::string path = Test_Support::Scratch_File("sf_report.cif");
        // The blank title is what makes the block name "data_?" below. With code 2, the heading of
        // section 6 stands as early as the tenth line.
        Write_Cif_Template(path, 2, "  ", a.cell, a.group, a.atoms);
        auto l = file_lines(path);
        EXPECT_EQ(l[0], std::string(66, '#'));
        EXPECT_EQ(l[4], "data_?");
        EXPECT_EQ(l[9], "# 6. CRYSTAL DATA");
        Read_Result b = read_file(path, "cif");
        ASSERT_FALSE(b.error) << b.message;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a.cell.Lengths[i], b.cell.Lengths[i], 1e-4);
        EXPECT_TRUE(same_op_set(full_ops(a.group), full_ops(b.group)));
        ASSERT_EQ(a.atoms.N_Atoms, b.atoms.N_Atoms);
        for (std::size_t i = 0; i < a.atoms.Atoms.size(); ++i) {
            const auto& x = a.atoms.Atoms[i];
            const auto& y = b.atoms.Atoms[i];
            EXPECT_EQ(x.Label.trimmed(), y.Label.trimmed());
            // A coordinate written with its uncertainty is rounded to the digits that the
            // uncertainty allows: with 0.0004 it may move by 0.0002. One without uncertainty has
            // only the 1e-6 left as its margin.
            for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(x.X[k], y.X[k], 0.5 * x.X_Sigma[k] + 1e-6);
            EXPECT_EQ(x.Th_Type.trimmed(), y.Th_Type.trimmed());
            for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(x.U[k], y.U[k], 0.5 * x.U_Sigma[k] + 1e-6);
        }
        // Occupancies come back as they were.
        for (std::size_t i = 0; i < a.atoms.Atoms.size(); ++i)
            EXPECT_NEAR(a.atoms.Atoms[i].Occ, b.atoms.Atoms[i].Occ, 1e-4);
        std::remove(path.c_str());
    }
}

TEST(CifReport, OccupanciesAreWrittenAsTheyAre) {
    // Rutile with half the Ti sites empty (control-file occupancies m/M x site occupancy: 2a 2/16, 4f
    // 4/16): the CIF says Ti 0.5 and O 1.0, not a full first site and O 2.0; two atoms sharing a site in
    // P 1 keep 0.7 and 0.3.
    struct Case {
        const char* text;
        std::vector<float> want;
    };
    // The fifth number of an atom line is B and the sixth the occupancy. For Ti a full 2a site is
    // 2/16 = 0.125, so 0.0625 / 0.125 = 0.5; for O, 0.25 / (4/16) = 1.0. In P 1 the factor is 1/1
    // and the values stay. The last case has the same occupancies on separate sites, so the result
    // must not depend on atoms sharing a position.
    const std::vector<Case> cases{
        {"CELL 4.5937 4.5937 2.9587 90 90 90\nSPGR P 42/m n m\nATOM Ti1 Ti 0 0 0 0.4 0.0625\n"
         "ATOM O1 O 0.30478 0.30478 0 0.6 0.25\n",
         {0.5f, 1.0f}},
        {"CELL 5 5 5 90 90 90\nSPGR P 1\nATOM A1 C 0.1 0.1 0.1 1 0.7\nATOM A2 N 0.1 0.1 0.1 1 0.3\n", {0.7f, 0.3f}},
        {"CELL 5 5 5 90 90 90\nSPGR P 1\nATOM A1 C 0.1 0.1 0.1 1 0.7\nATOM A2 N 0.3 0.3 0.3 1 0.3\n", {0.7f, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Read_Result r = read_text(c.text, "tsl");
        ASSERT_FALSE(r.error) << r.message;
        std::string path = Test_Support::Scratch_File("sf_occ.cif");
        Write_Cif_Template(path, 2, "occ", r.cell, r.group, r.atoms);
        std::vector<float> written;
        // The scan starts at the type-symbol item. From there, a line that begins with a blank and
        // has no underscore counts as an atom row, which passes over the other item names. It ends
        // at the first different line once enough rows are found; a surplus row directly after
        // them is still collected and fails the size check.
        bool in_loop = false;
        for (const std::string& l : file_lines(path)) {
            if (l.find("_atom_site_type_symbol") != std::string::npos) in_loop = true;
            else if (in_loop && !l.empty() && l[0] == ' ' && l.find_first_not_of(' ') != std::string::npos &&
                     l.find('_') == std::string::npos) {
                std::stringstream w(l);
                std::string label, x, y, z, uiso, occ;
                w >> label >> x >> y >> z >> uiso >> occ;
                // The occupancy is the sixth word of the row. With fewer words occ stays empty and
                // std::stof throws, which fails the test.
                written.push_back(std::stof(occ));
            } else if (in_loop && written.size() == c.want.size()) break;
        }
        ASSERT_EQ(written.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(written[i], c.want[i], 1e-5) << i;
        std::remove(path.c_str());
    }
}

// A file that cannot be opened, and a device that refuses the data: both are errors naming the file,
// never a quiet success.
TEST(StructureWriters, OpenAndWriteFailures) {
    Read_Result a = read_file(std::string(TESSERA_TEST_DATA) + "/thpp.cif", "cif");
    ASSERT_FALSE(a.error) << a.message;
    // Each writer is wrapped to take only a path, so a new one needs just an entry here. The SHELX
    // entry uses a structure that the template test writes without error, so a failure comes from
    // the path and not from the symmetry.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> writers = {
        {"powder profile", [](const std::string& p) { Write_Cif_Powder_Profile(p, 1); }},
        {"SHELX template", [&](const std::string& p) { Write_Shx_Template(p, 2, "t", 0.71073f, 4, a.cell, a.group, a.atoms); }},
    };
    // On Linux this device can be opened but refuses data as if the disk were full. Opening it
    // writes nothing, so this only tells whether it is there; where it does not open, the second
    // half of the loop is skipped.
    const bool full_device = static_cast<bool>(std::ofstream("/dev/full"));
    for (const auto& [what, write] : writers) {
        SCOPED_TRACE(what);
        // Opening a file for writing creates the file but not the folders above it, so this path
        // fails on opening.
        const std::string missing = ::testing::TempDir() + "/no/such/dir/x.out";
        Err_Structfile.reset();
        write(missing);
        EXPECT_TRUE(Err_Structfile.Err_Flag);
        EXPECT_NE(Err_Structfile.message().find("cannot be opened"), std::string::npos);
        EXPECT_EQ(Err_Structfile_Place.File, missing);
        // Without this reset, the flag left by the failed opening would satisfy the next check
        // even if the writer reported nothing.
        Err_Structfile.reset();
        if (!full_device) continue;
        // Output is buffered, so a short file may meet the refusal only when the buffer is
        // flushed. A writer passes here only if it notices a failure that late.
        write("/dev/full");
        EXPECT_TRUE(Err_Structfile.Err_Flag);
        EXPECT_NE(Err_Structfile.message().find("could not be written"), std::string::npos);
        EXPECT_EQ(Err_Structfile_Place.File, "/dev/full");
        // The error state is global; clearing it keeps this expected failure from reaching the
        // next writer or a later test.
        Err_Structfile.reset();
    }
}
