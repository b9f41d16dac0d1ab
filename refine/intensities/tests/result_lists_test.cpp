// Files for outside programs, pinned with golden files: the maximum-entropy data-set header and
// condition file, the grouped .pow list with its .cdr template and the cluster file; the origin
// choice, the grid and the lattice code; the grouping conditions and their edge cases.
// TESSERA_UPDATE_GOLDEN=1 rewrites the golden files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "laue_fixture.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/intensities/intensity_agreement.hpp"
#include "refine/intensities/result_lists.hpp"
#include "symmetry/construction.hpp"

namespace {

using laue_test::read_file;

std::vector<std::string> Test_Lines(const std::string& t) {
    std::vector<std::string> v;
    std::istringstream in(t);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

std::filesystem::path golden(const std::string& name) { return std::filesystem::path(TESSERA_TEST_DATA) / name; }

void compare_golden(const std::filesystem::path& written, const std::string& name) {
    const std::string got = read_file(written);
    if (std::getenv("TESSERA_UPDATE_GOLDEN")) {
        std::ofstream(golden(name)) << got;
        return;
    }
    EXPECT_EQ(got, read_file(golden(name))) << name;
}

struct Files : int_test::Job {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("laue_lists_" + std::to_string(::getpid()));
    Files() : Job(60, 80, 6) {
        std::filesystem::create_directories(dir);
        refine::Job_Code(st->Pat) = (dir / "job").string();
        st->Ctl.TITLE = "COMM Silicon test";
        phase(1, "F d -3 m", {5.45f, 5.45f, 5.45f, 90, 90, 90});
        for (int c = 1; c <= 6; ++c) st->PP.Phase_Cell(1, c, 1) = c <= 3 ? 5.45f : 90.0f;
        st->PP.Nref_Total(1, 1) = 17;
        st->Pat.Job(1) = -1;
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

TEST(Mem_Files, Origin_Grid_And_Lattice_Code) {
    EXPECT_EQ(refine::Mem_Origin_Choice(227), 2);
    EXPECT_EQ(refine::Mem_Origin_Choice(225), 1);
    EXPECT_EQ(refine::Mem_Grid_Points(5.43f), 216);
    EXPECT_EQ(refine::Mem_Grid_Points(5.45f), 220);
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup("I m -3 m", g);
    EXPECT_EQ(refine::Cdr_Lattice_Code(g), g.Centric_Code == 2 ? -6 : 6);
    TSML_Symmetry::Set_SpaceGroup("P 21 21 21", g);
    EXPECT_EQ(refine::Cdr_Lattice_Code(g), 1);
}

TEST(Mem_Files, Data_Set_Header_And_Condition_File) {
    Files j;
    const int u = refine::Write_MEM_Data_File(*j.st, 1, 1);
    ASSERT_GT(u, 0);
    Tessera::write_record(u, "   1   1   1    100.000000      0.000000      1.000000");
    Tessera::close_unit(u);
    compare_golden(j.dir / "job_dys.mem", "laue_dys_mem.golden");
    refine::Write_MEM_Prf_File(*j.st, 1);
    // The condition file names the data files by the job code: compare with the folder stripped.
    std::string prf = read_file(j.dir / "job_dys.prf");
    for (std::size_t at; (at = prf.find(j.dir.string() + "/")) != std::string::npos;) prf.erase(at, j.dir.string().size() + 1);
    std::ofstream(j.dir / "prf_stripped") << prf;
    compare_golden(j.dir / "prf_stripped", "laue_dys_prf.golden");
}

// A profile-matching list of five reflections: 1-2 overlap by condition a, 3 alone, 4-5 overlap by
// condition b only (the second peak weak against the running sum).
struct Pow : Files {
    Pow() {
        auto& D = st->Dyn;
        st->Ph.Jbt(1) = 2;
        st->Ph.Nvk(1) = 0;
        st->Pat.Lambda1_2(1, 1) = 1.5406f;
        st->Pat.muR(1, 1) = 0.1f;
        st->Pat.Cthm(1) = 0.8f;
        st->Pat.Rpolarz(1) = 0.5f;
        st->PP.Jtyp(1, 1) = 0;
        st->PP.Rmub(1, 1) = 0.5f;
        st->PP.Rmuc(1, 1) = 0.0f; // ci = 0.2
        const float pos[5] = {20.0f, 20.03f, 25.0f, 30.0f, 30.07f};
        const float fobs[5] = {100.0f, 50.0f, 0.0005f, 200.0f, 10.0f};
        const float sig[5] = {3.0f, 4.0f, 0.0002f, 5.0f, 2.0f};
        const std::array<int, 3> hkl[5] = {{1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {3, 1, 1}, {2, 2, 2}};
        for (int i = 1; i <= 5; ++i) {
            const int r = 40 + i;
            D.IREFS(r, 1) = refine::Reflection_Code(hkl[i - 1][0], hkl[i - 1][1], hkl[i - 1][2], 1, 1);
            D.MLT(r, 1) = 8;
            D.REFS(r, 1, 1) = 0.1f; // FWHM
            D.REFS(r, 2, 1) = pos[i - 1];
            D.REFS(r, 4, 1) = 3.1f - 0.2f * float(i);
            D.ASFA(r, 1) = 10.0f * float(i);
            D.BSFA(r, 1) = 0.0f;
            D.FOBS(i, 1) = fobs[i - 1];
            D.SIGM(i, 1) = sig[i - 1];
            D.PHASEN(i, 1) = float(r);
        }
    }
};

TEST(Cluster_Lists, Pow_And_Cdr) {
    Pow j;
    j.st->Ph.Jvi(1) = 12;
    laue_test::Unit_Capture out(7, "pow");
    refine::Write_Pow_Cdr_Files(*j.st, 5, 1, 1);
    compare_golden(j.dir / "job.pow", "laue_job_pow.golden");
    compare_golden(j.dir / "job.cdr", "laue_job_cdr.golden");
    EXPECT_TRUE(out.has("   a) twth(i+1)-twth(i) < (fwhm(i)+fwhm(i+1))*cw/2  cw =  0.50\n"));
    EXPECT_TRUE(out.has("  ci =  0.20\n"));
    // Groups {1, 2}, {3}, {4, 5}: sums spread to the members.
    auto& D = j.st->Dyn;
    EXPECT_FLOAT_EQ(D.FOBS(1, 1), 150.0f);
    EXPECT_FLOAT_EQ(D.FOBS(2, 1), 150.0f);
    EXPECT_FLOAT_EQ(D.SIGM(2, 1), 5.0f);
    EXPECT_FLOAT_EQ(D.FOBS(5, 1), 210.0f);
}

TEST(Cluster_Lists, Cluster_File) {
    Pow j;
    j.st->Ph.Jvi(1) = 11;
    j.st->Ph.Phase_Name(1) = "Silicon";
    laue_test::Unit_Capture out(7, "cltr");
    refine::Write_Pow_Cdr_Files(*j.st, 5, 1, 1);
    compare_golden(j.dir / "job1_cltr.int", "laue_job_cltr.golden");
    // The closing entry with sum 0.0005 and sigma 0.0002 is written (and kept) with sigma 1.
    EXPECT_FLOAT_EQ(j.st->Dyn.SIGM(3, 1), 1.0f);
}

TEST(Cluster_Lists, Single_Entry_And_Empty_List) {
    Pow j;
    j.st->Ph.Jvi(1) = 12;
    j.st->Dyn.SIGM(1, 1) = -3.0f;
    refine::Write_Pow_Cdr_Files(*j.st, 1, 1, 1);
    EXPECT_FLOAT_EQ(j.st->Dyn.FOBS(1, 1), 100.0f);
    EXPECT_FLOAT_EQ(j.st->Dyn.SIGM(1, 1), 3.0f);
    EXPECT_EQ(read_file(j.dir / "job.pow"), "   1   1   1        100.0000  8  1    1      20.000    2.90000 \n");
    refine::Write_Pow_Cdr_Files(*j.st, 0, 1, 1);
    EXPECT_EQ(read_file(j.dir / "job.pow"), "");
}

} // namespace

namespace {

// Integrated data with Fou 6: the data set's header, one line per observed entry, then the condition file.
TEST(Mem_Files, Integrated_Intensities_Write_The_Data_Set) {
    Files j;
    auto& D = j.st->Dyn;
    j.st->Pat.Fou(1) = 6;
    j.st->Pat.Prf(1) = 0;
    j.st->Ctl.ICRYG = 1;
    const int top = j.st->Dims.MaxREFLX;
    j.st->PP.Nref_Total(1, 1) = 2;
    j.st->PP.Nobs_Int(1, 1) = 2;
    for (int r = 0; r < 2; ++r) {
        const int i = top - r;
        D.IREFS(i, 1) = refine::Reflection_Code(1 + r, 1, 1, 1, 1);
        D.FOBS(i, 1) = 400.0f;
        D.SIGM(i, 1) = 4.0f;
        D.FF(i, 1) = 400.0f;
        D.CORR(i, 1) = 1.0f;
        D.ICOD(i, 1) = 1;
        D.PHASEN(i, 1) = r == 0 ? 0.0f : 3.14159265f;
    }
    refine::Intensity_R_Factors(*j.st, 1, 1, 1, 1);
    const auto lines = Test_Lines(read_file(j.dir / "job_dys.mem"));
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[16], "#  h   k   l      Fo(R)          Fo(I)        sigma(F)");
    // Fo = 20, phase 0 then 180 degrees; sigma(F) = sigma(F^2) / (2 Fo) = 4 / 40.
    EXPECT_EQ(lines[17].substr(0, 54), "   1   1   1     20.000000      0.000000      0.100000");
    EXPECT_EQ(lines[18].substr(0, 26), "   2   1   1    -20.000000");
    EXPECT_TRUE(std::filesystem::exists(j.dir / "job_dys.prf"));
}

} // namespace
