// The TSL file of a refined phase and the distance run on it: the PbSO4 phase written, read back by the
// library's reader with its labels and values, its .dis listing and bond-valence sums the same as the
// library's own run on the same file, the restraint file of Jdi 3, and the failures that are reported
// without stopping the final output.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "../../output/tests/result_job_fixture.hpp"
#include "atoms/distance_sigma_listing.hpp"
#include "bondvalence/bv_configuration.hpp"
#include "bondvalence/bv_parameters.hpp"
#include "bondvalence/bv_sums.hpp"
#include "cell/crystal_cell.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"

namespace {

using result_tests::PbSO4_Job;

// Job for phase 1 with distances, angles and bond-valence sums all switched on. Each test builds a
// fresh one, alters the fields it is about and then calls Write_Tsl_Distances, so the settings
// must be in place before that call and no state passes between tests.
struct Tsl_Job : PbSO4_Job {
    Tsl_Job() {
        auto& Ph = st->Ph;
        Ph.Jdi(1) = 3;
        Ph.Max_dst_Dist(1) = 3.2f;
        Ph.Max_dst_Ang(1) = 1.8f;
        Ph.BV_Calc(1) = "BVS";
        Ph.BV_Tolerance(1) = 20.0f;
        // The counts must match the names filled in below. Names are indexed (ion, phase) from 1,
        // so cations 1 and 2 are Pb and S and the single anion is O.
        Ph.N_cations(1) = 2;
        Ph.N_anions(1) = 1;
        Ph.Cation_Names(1, 1) = "PB+2";
        Ph.Cation_Names(2, 1) = "S+6";
        Ph.Anion_Names(1, 1) = "O-2";
    }
    bool exists(const std::string& n) const { return std::filesystem::exists(dir.file(n)); }
};

// Returns the index of the first line at or after `from` that contains s anywhere, or npos. An
// empty s matches the first line looked at, so callers must filter out empty strings or the check
// proves nothing.
std::size_t Find_Line(const std::vector<std::string>& l, const std::string& s, std::size_t from = 0) {
    for (std::size_t i = from; i < l.size(); ++i)
        if (l[i].find(s) != std::string::npos) return i;
    return std::string::npos;
}

TEST(TslFile, PbSO4ReadsBackWithItsLabelsAndValues) {
    Tsl_Job job;
    auto& st = *job.st;
    // The x of Pb refined with sigma 0.00012; every other parameter written without a deviation.
    const int code = st.At.Atom_Code(1, 1);
    // The code is used as an index into SVALX on the next line, so the test stops here if x of Pb
    // has no positive code.
    ASSERT_GT(code, 0);
    st.Dyn.SVALX(code) = 0.00012f;
    refine::Write_Tsl_Distances(st, 1);
    const auto tsl = job.file_lines("job_1.tsl");
    ASSERT_GE(tsl.size(), 12u);
    EXPECT_EQ(tsl[1], "Title TSL-file generated from Corvalin for phase: PbSO4");
    EXPECT_EQ(tsl[5], "SpGR  P n m a");
    EXPECT_EQ(tsl[7], "!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");
    EXPECT_EQ(tsl[8].substr(0, 30), "Atom Pb     PB+2   0.18820(12)");
    EXPECT_EQ(tsl[12].substr(0, 22), "Atom O3     O-2    0.0");
    EXPECT_NE(Find_Line(tsl, "DISTANCE "), std::string::npos);
    EXPECT_NE(Find_Line(tsl, "RESTRAINTS "), std::string::npos);
    // DMAX repeats the distance limit 3.2 and the angle limit 1.8 set in Tsl_Job, and TOL its
    // bond-valence tolerance. They close the file in this order.
    EXPECT_EQ(tsl[tsl.size() - 2], "DMAX   3.2000  1.8000");
    EXPECT_EQ(tsl.back(), "TOL   20.0000");

    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Atoms::Atom_List_Type atoms;
    TSML_Structure_Files::Read_Structure_File(job.dir.file("job_1.tsl"), cell, g, atoms, "TSL");
    // The reader reports failure through a global flag, not a return value, so it has to be
    // checked before the cell, group and atoms are used.
    ASSERT_FALSE(TSML_Structure_Files::Err_Structfile.Err_Flag) << TSML_Structure_Files::Err_Structfile.message();
    EXPECT_EQ(g.Multiplicity, 8);
    EXPECT_FLOAT_EQ(cell.Lengths[0], 8.48f);
    ASSERT_EQ(atoms.N_Atoms, 5);
    const char* labels[] = {"Pb", "S", "O1", "O2", "O3"};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(atoms.Atoms[std::size_t(j)].Label.trimmed(), labels[j]);
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(atoms.Atoms[std::size_t(j)].X[std::size_t(c)], st.At.Atom_Par(j + 1, c + 1));
    }
    // The way back: (12) on five decimals must be read as 0.00012, not as 12 or 0.12.
    EXPECT_NEAR(atoms.Atoms[0].X_Sigma[0], 0.00012f, 1e-7);
}

TEST(TslFile, DistanceListingAndSumsAgreeWithTheLibraryOnTheSameFile) {
    Tsl_Job job;
    auto& st = *job.st;
    refine::Write_Tsl_Distances(st, 1);
    const auto dis = job.file_lines("job_1.dis");
    EXPECT_TRUE(job.exists("TSML_Restraints_1.tpcr"));
    EXPECT_NE(Find_Line(dis, "====== PROGRAM KOVALENT ======"), std::string::npos);
    EXPECT_NE(Find_Line(dis, " => PARVAL (Numfile/Temperature): "), std::string::npos);

    // The library run directly on the file the writer made, with the engine's own coordinates and cell
    // in place of the file's values rounded to their su.
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Atoms::Atom_List_Type atoms;
    TSML_Structure_Files::Read_Structure_File(job.dir.file("job_1.tsl"), cell, g, atoms, "TSL");
    ASSERT_EQ(atoms.N_Atoms, 5);
    for (int j = 0; j < 5; ++j)
        for (int c = 0; c < 3; ++c)
            atoms.Atoms[std::size_t(j)].X[std::size_t(c)] = st.At.Atom_Par(j + 1, c + 1);
    const auto& m = st.Ph.Phase_Metrics(1);
    // Only lengths and angles are replaced; the frame and the deviations read from the file are
    // passed back in so that they are kept.
    TSML_Crystal_Metrics::Set_Cell(m.Lengths, m.Angles, cell, std::string(1, cell.Frame), cell.Lengths_Sigma,
                                   cell.Angles_Sigma);
    const std::string ref = job.dir.file("ref.dis");
    const int u = 301;
    ASSERT_EQ(Tessera::open_unit(u, ref, Tessera::Unit_Action::Stream), 0);
    TSML_Geometry::Restraints_Options o;
    o.listing_unit = u;
    // The limits, like the tolerance 20 below, repeat those of Tsl_Job. Change them together, or
    // the two listings will differ for no fault of the writer.
    TSML_Geometry::Write_Distances_Restraints(3.2f, 1.8f, cell, g, atoms, o);
    // Closed before ref.dis is read back below, so that the whole listing is in the file.
    Tessera::close_unit(u);
    using namespace TSML_Bond_Valence;
    Bv_Conf_Type conf;
    Allocate_Bv_Conf(atoms.N_Atoms, conf);
    conf.Atom = atoms.Atoms;
    Bv_Species_Options so;
    so.Gen_Multiplicity = g.Multiplicity;
    so.Tolerance = 20.0f;
    Set_Bv_Species(conf, so);
    Set_Bv_Table(conf);
    std::ostringstream bvs;
    Calc_BVS(conf, bvs, std::nullopt, {}, std::string_view(job.dir.file("ref")));
    Free_Bv_Conf(conf);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();

    // The distance listing and the sums appear in the .dis as the library writes them.
    const auto lib = Test_Support::Text_Lines(Test_Support::File_Text(ref));
    ASSERT_GT(lib.size(), 10u);
    // Takes the first title line that has text, since an empty string would be found in any
    // listing.
    const std::size_t at = Find_Line(dis, lib[1].empty() ? lib[2] : lib[1]);
    ASSERT_NE(at, std::string::npos);
    const auto sums = Test_Support::Text_Lines(bvs.str());
    ASSERT_GT(sums.size(), 5u);
    std::size_t found = 0;
    for (const auto& s : sums)
        if (!s.empty() && Find_Line(dis, s) != std::string::npos) ++found;
    // Equal counts mean that no non-empty line of the sums is missing from the .dis. Order and
    // position are not compared.
    EXPECT_EQ(found, std::size_t(std::count_if(sums.begin(), sums.end(), [](const std::string& s) { return !s.empty(); })));
    for (const auto& s : lib)
        if (s.find("d=") != std::string::npos || s.find("Angle") != std::string::npos) {
            // Only distance and angle lines are compared here; a missing one is printed.
            EXPECT_NE(Find_Line(dis, s), std::string::npos) << s;
        }
}

TEST(TslFile, JdiFourComputesWithoutListingOrRestraints) {
    Tsl_Job job;
    auto& st = *job.st;
    st.Ph.Jdi(1) = 4;
    refine::Write_Tsl_Distances(st, 1);
    const auto tsl = job.file_lines("job_1.tsl");
    // Searched without the trailing blank, so the word may not occur anywhere in the file.
    EXPECT_EQ(Find_Line(tsl, "DISTANCE"), std::string::npos);
    EXPECT_EQ(Find_Line(tsl, "RESTRAINTS"), std::string::npos);
    EXPECT_FALSE(job.exists("TSML_Restraints_1.tpcr"));
    EXPECT_TRUE(job.exists("job_1.dis"));
}

TEST(TslFile, GeometryCifWithRpaMinusOne) {
    Tsl_Job job;
    job.st->Ctl.JCIL = -1;
    refine::Write_Tsl_Distances(*job.st, 1);
    ASSERT_TRUE(job.exists("job_1_dis.cif"));
    // A loop_ shows that the CIF holds a table and not just a heading.
    EXPECT_NE(job.file("job_1_dis.cif").find("loop_"), std::string::npos);
}

TEST(TslFile, UnknownGroupAsOperatorsAndPhaseWithoutAtoms) {
    Tsl_Job job;
    auto& st = *job.st;
    // Only the symbol text changes. The eight Symm lines expected below equal the multiplicity of
    // P n m a, one line per operator.
    st.Ph.Phase_SpG(1) = "unknown";
    st.Ph.Nat(1) = 0;
    st.Ph.BV_Calc(1) = "   ";
    refine::Write_Tsl_Distances(st, 1);
    const auto tsl = job.file_lines("job_1.tsl");
    EXPECT_EQ(std::count_if(tsl.begin(), tsl.end(), [](const std::string& s) { return s.rfind("Symm  ", 0) == 0; }), 8);
    EXPECT_EQ(Find_Line(tsl, "Atom-strings"), std::string::npos);
    // The phase number is appended in full, so two digits are kept.
    EXPECT_EQ(refine::Tsl_Base_Name(st, 12), "job_12");
}

TEST(TslFile, IonOutsideTheTablesIsReportedAndTheSumsSkipped) {
    Tsl_Job job;
    auto& st = *job.st;
    // The ion name and the atom's type are changed together, so that the atom still corresponds to
    // a listed cation.
    st.Ph.Cation_Names(1, 1) = "HE+1";
    st.At.Atom_Typ(1) = "HE";
    refine::Write_Tsl_Distances(st, 1);
    const auto dis = job.file_lines("job_1.dis");
    const std::size_t at = Find_Line(dis, " => PROGRAM KOVALENT finished in error!");
    ASSERT_NE(at, std::string::npos) << job.file("job_1.dis");
    // The line naming the ion stands two above the closing error line.
    EXPECT_NE(dis[at - 2].find("HE+1"), std::string::npos) << dis[at - 2];
    EXPECT_EQ(Find_Line(dis, "Bond-valence and coordination of atom"), std::string::npos);
}

} // namespace
