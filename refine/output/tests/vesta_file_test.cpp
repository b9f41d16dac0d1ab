// The VESTA project file: the structure and grid files it names (only files this run writes), the
// bounds taken from the cell text, the bond and polyhedron requests of the atoms, the title rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "refine/final/final_writers.hpp"
#include "refine/output/other_program_files.hpp"
#include "result_files_fixture.hpp"

namespace {

using result_files_tests::Has_Line;
using result_files_tests::Lines;

std::string record_after(const std::string& text, const std::string& key) {
    const auto l = Lines(text);
    // Written as i + 1 < size so that a key on the last line is not read past, and an empty text
    // does not wrap the unsigned size.
    for (std::size_t i = 0; i + 1 < l.size(); ++i)
        if (l[i] == key) return l[i + 1];
    return "<none>";
}

TEST(VestaFile, StructureAndGridNames) {
    struct Case {
        const char* what;
        // plot goes to IPLOT, rpa to JCIL, fou1 and fou2 to the Fourier settings of patterns 1 and
        // 2; ph and mode are the arguments of the call.
        int patterns, plot, rpa, fou1, fou2, itypd, ph;
        char mode;
        const char* structure;
        const char* grid; // "" when the file imports no grid
    } cases[] = {
        {"magnetic phase 2, no Fourier map", 1, 1, -1, 0, 0, 0, 2, 'p', "job2.mcif", ""},
        {"magnetic phase 2, Fourier command file", 1, 1, -1, 3, 0, 0, 2, 'p', "job2.mcif", "+1.000000E+000 job.pgrid"},
        {"run-wide file, Rpa -1", 1, 1, -1, 3, 0, 0, 0, ' ', "job.cif", "+1.000000E+000 job.pgrid"},
        {"run-wide file, Rpa -4 names the data-file CIF", 1, 1, -4, 0, 0, 0, 0, ' ', "data1.cif", ""},
        {"three patterns, plotted 2, Rpa -4", 3, 2, -4, 0, 3, 0, 0, ' ', "data2_2.cif", "+1.000000E+000 job_2.pgrid"},
        {"three patterns, plotted 2, Rpa -1, Superflip only", 3, 2, -1, 0, 7, 0, 0, ' ', "job_2.cif", ""},
        {"several patterns: the magnetic CIF keeps its one name", 3, 2, -1, 0, 3, 0, 1, 'p', "job1.mcif",
         "+1.000000E+000 job_2.pgrid"},
        {"flipping ratios with a spin-density map", 3, 2, -1, 4, 0, 2, 0, ' ', "job_2.cif",
         "+1.000000E+000 job_dens.pgrid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run for each case keeps the settings of one row from reaching the next.
        result_files_tests::Run r(3);
        auto& st = *r.st;
        st.Ctl.Num_Patterns = c.patterns;
        st.Ctl.IPLOT = c.plot;
        st.Ctl.JCIL = c.rpa;
        st.Pat.Fou(1) = c.fou1;
        st.Pat.Fou(2) = c.fou2;
        st.PP.Itypdata(1, 1) = c.itypd;
        const std::string t = refine::Vesta_File_Text(st, c.ph, c.mode);
        EXPECT_EQ(record_after(t, "IMPORT_STRUCTURE"), c.structure);
        // A row without a grid demands that the keyword is absent from the whole text, not only
        // that its record is empty.
        if (*c.grid)
            EXPECT_EQ(record_after(t, "IMPORT_DENSITY 1"), c.grid);
        else
            EXPECT_EQ(t.find("IMPORT_DENSITY"), std::string::npos);
    }
}

TEST(VestaFile, WholeFileWithBoundsBondsAndPolyhedra) {
    result_files_tests::Run r;
    auto& st = *r.st;
    // The first four characters are dropped and two blanks put in front, so "COMM Fe oxide"
    // becomes "   Fe oxide".
    st.Ctl.TITLE = "COMM Fe oxide";
    st.Ph.Cell_Info(1) = "# box -0.2 1.2  -0.2 1.2  0 1";
    st.At.Atom_Text(1) = "# POLY Fe";
    st.At.Atom_Text(3) = "# conn Fe O 0.0 2.5";
    st.At.Atom_Text(4) = "# CONN O O 0.0 3.0 POLY S";
    const std::string t = refine::Vesta_File_Text(st, 0, ' ');
    // The record is what follows the five characters of "# box", padded to 75: 24 characters of
    // numbers and 51 blanks.
    const std::string bounds = " -0.2 1.2  -0.2 1.2  0 1" + std::string(80 - 29, ' ');
    // The keyword is accepted as conn or CONN. The third number after the bond text is 1 for
    // centre Fe, named by POLY, and 0 for centre O; "POLY S" stays in the second record as part of
    // its text.
    const std::string expected = "#VESTA_FORMAT_VERSION 3.1.9\n \n \nCRYSTAL\nTITLE\n   Fe oxide\n \nIMPORT_STRUCTURE\n"
                                 "job.cif\n \nBOUND\n" + bounds + "\n  0   0   0   0  0\nSBOND\n"
                                 "  1  Fe  O   0.0 2.5  0  1  1  0  1\n"
                                 "  2  O   O   0.0 3.0 POLY S  0  1  0  0  1\n"
                                 "  0 0 0 0\n \nSTYLE\nMODEL   2  1  0\nSURFS   0  1  1\nSECTS  96  0\nPOLYS  1\n";
    EXPECT_EQ(t, expected);

    // The centre is compared with its letter case: FE marks no bond, polyhedra are still drawn.
    st.At.Atom_Text(1) = "# POLY FE";
    const std::string u = refine::Vesta_File_Text(st, 0, ' ');
    EXPECT_TRUE(Has_Line(u, "  1  Fe  O   0.0 2.5  0  1  0  0  1"));
    EXPECT_TRUE(Has_Line(u, "POLYS  1"));

    // No requests: the default bounds, SBOND followed by its end record, a title without COMM that
    // loses its first four characters.
    for (int j = 1; j <= 5; ++j) st.At.Atom_Text(j) = "";
    st.Ph.Cell_Info(1) = "";
    st.Ctl.TITLE = "PbSO4 anglesite";
    const auto v = Lines(refine::Vesta_File_Text(st, 0, ' '));
    EXPECT_EQ(v[5], "  4 anglesite");
    // The position is asserted before it is used, since the offsets below would otherwise read
    // past the end; at[2] is the row of zeros between bounds and SBOND.
    const auto at = std::find(v.begin(), v.end(), "BOUND");
    ASSERT_NE(at, v.end());
    EXPECT_EQ(at[1], "    -0.1      1.1      -0.1      1.1      -0.1     1.1 ");
    EXPECT_EQ(at[3], "SBOND");
    EXPECT_EQ(at[4], "  0 0 0 0");
    EXPECT_EQ(v.back(), "POLYS  0");
}

TEST(VestaFile, FilesOnDisk) {
    result_files_tests::Run r;
    // Phase 2 puts its number in the name, phase 0 puts none, and 12 shows that two digits are
    // kept.
    refine::Write_Vesta_File(*r.st, 2, 'p');
    refine::Write_Vesta_File(*r.st, 0, ' ');
    refine::Write_Vesta_File(*r.st, 12, 'p');
    for (const char* f : {"job2.vesta", "job.vesta", "job12.vesta"}) EXPECT_TRUE(std::filesystem::exists(r.file(f))) << f;
    EXPECT_EQ(result_files_tests::Slurp(r.file("job.vesta")), refine::Vesta_File_Text(*r.st, 0, ' '));
    // A file that cannot be written stops the run with its name.
    refine::Job_Code(r.st->Pat) = "no/such/folder/job";
    try {
        refine::Write_Vesta_File(*r.st, 0, ' ');
        // Reached only if the write returns; catching by hand allows the message to be checked for
        // the file name.
        ADD_FAILURE() << "no stop";
    } catch (const refine::Fatal_Stop& e) {
        EXPECT_NE(std::string(e.what()).find("no/such/folder/job.vesta"), std::string::npos) << e.what();
    }
}

} // namespace
