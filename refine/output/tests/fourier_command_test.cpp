// The Fourier program's command file: the PbSO4 job against its golden copy (the Fourier program reads
// it as it stands), and the synthesis, format and file-name records by Fou and phase kind.
#include <gtest/gtest.h>

#include <algorithm>

#include "golden_file.hpp"
#include "refine/final/final_writers.hpp"
#include "result_job_fixture.hpp"

namespace {

using result_tests::PbSO4_Job;

inline bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(FourierCommand, PbSO4MatchesGolden) {
    PbSO4_Job job;
    job.st->Pat.Fou(1) = 4;
    refine::Write_Fourier_Template(*job.st, 1);
    result_tests::Expect_Golden(job.file("job.inp"), "pbso4.inp");
}

TEST(FourierCommand, SynthesisFormatAndFileByFou) {
    struct Case {
        int fou, jbt, itypd;
        std::string synthesis, form, file;
    };
    const std::vector<Case> cases{
        {4, 0, 0, "Fourier Fobs ", "Form    h k l fo fc phase", "File  fou job.fou"},
        {-4, 0, 0, "Fourier Diff ", "Form    h k l fo fc phase", "File  fou job.fou"},
        {3, 0, 0, "Fourier Fobs ", "Form    h k l   A  B  fo ", "File  fou job.fou"},
        // The file named is the one the final output opens: .msf whenever |Fou| is 6.
        {-6, 0, 0, "Fourier Diff ", "Form    h k l fo fc phase", "File  fou job.msf"},
        {6, 0, 2, "Fourier Fobs msf", "Form    h k l fo sfo", "File  fou job.msf"},
        {6, 0, 0, "Fourier Fobs ", "Form    h k l fo sfo", "File  fou job.msf"},
        {5, 0, 0, "Fourier Fobs ", "", "File  fou job.fou"},
        {-8, 0, 0, "Fourier Diff ", "", "File  fou job.fou"},
        {4, 2, 0, "Fourier Patt FOSQ", "Form    h k l fo fc phase", "File  fou job.fou"},
        {-4, -3, 0, "Fourier Patt FOSQ", "Form    h k l fo fc phase", "File  fou job.fou"},
    };
    PbSO4_Job job;
    for (const auto& c : cases) {
        job.st->Pat.Fou(1) = c.fou;
        job.st->Ph.Jbt(1) = c.jbt;
        job.st->PP.Itypdata(1, 1) = c.itypd;
        refine::Write_Fourier_Template(*job.st, 1);
        const auto l = job.file_lines("job.inp");
        SCOPED_TRACE("Fou " + std::to_string(c.fou));
        EXPECT_TRUE(Has(l, c.synthesis));
        EXPECT_TRUE(Has(l, c.file));
        EXPECT_EQ(Has(l, "  ! Format of the Fourier-reflection file"), !c.form.empty());
        if (!c.form.empty()) EXPECT_TRUE(Has(l, c.form));
    }
}

TEST(FourierCommand, TrueOccupanciesWhateverTheFirstSite) {
    PbSO4_Job job;
    auto& st = *job.st;
    st.Pat.Fou(1) = 4;
    // Pb on the mirror (4c of 8) with Occ 0.5 is a full site; O3 on the general position at Occ 0.5 is half.
    st.At.Atom_Par(5, 5) = 0.5f;
    refine::Write_Fourier_Template(st, 1);
    auto l = job.file_lines("job.inp");
    EXPECT_TRUE(Has(l, "Atom  Pb       0.18820   0.25000   0.16700   1.00000"));
    const auto o3 = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("Atom  O3", 0) == 0; });
    ASSERT_NE(o3, l.end());
    EXPECT_EQ(o3->substr(o3->size() - 10), "   0.50000");

    // Two first atoms sharing a partly occupied site (Occ 0.3 and 0.1 on the mirror, m/M = 1/2): each
    // its own true occupancy, 0.6 and 0.2, not scaled to fill the site.
    for (int c = 1; c <= 3; ++c) st.At.Atom_Par(2, c) = st.At.Atom_Par(1, c);
    st.At.Atom_Par(1, 5) = 0.3f;
    st.At.Atom_Par(2, 5) = 0.1f;
    refine::Write_Fourier_Template(st, 1);
    l = job.file_lines("job.inp");
    const auto first = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("Atom  ", 0) == 0; });
    ASSERT_NE(first, l.end());
    EXPECT_EQ(first->substr(first->size() - 10), "   0.60000");
    EXPECT_EQ((first + 1)->substr((first + 1)->size() - 10), "   0.20000");

    // A first site of zero occupancy changes no other atom's, and needs no message.
    st.At.Atom_Par(1, 5) = 0.0f;
    st.At.Atom_Par(2, 5) = 0.0f;
    job.cap.lines.clear();
    refine::Write_Fourier_Template(st, 1);
    l = job.file_lines("job.inp");
    const auto o3b = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("Atom  O3", 0) == 0; });
    ASSERT_NE(o3b, l.end());
    EXPECT_EQ(o3b->substr(o3b->size() - 10), "   0.50000");
    EXPECT_TRUE(job.cap.lines.empty());
}

TEST(FourierCommand, PhaseWithoutAtomsAndTitleWithComm) {
    PbSO4_Job job;
    auto& st = *job.st;
    st.Pat.Fou(1) = 4;
    st.Ph.Nat(1) = 0;
    st.Ctl.TITLE = "COMM PbSO4 at room temperature";
    refine::Write_Fourier_Template(st, 1);
    const auto l = job.file_lines("job.inp");
    EXPECT_TRUE(Has(l, "Titl   PbSO4 at room temperature"));
    EXPECT_FALSE(Has(l, "  ! Atoms in the asymmetric unit "));
    EXPECT_TRUE(Has(l, "List   dist  0.6  2.6"));
    EXPECT_TRUE(Has(l, "Scan   5"));
}

TEST(FourierCommand, SeveralPatternsNameFileAndReflectionsWithTheSuffix) {
    PbSO4_Job job;
    auto& st = *job.st;
    st.Run.Multi_Pattern_Flag = true;
    st.Pat.Fou(2) = -4;
    refine::Write_Fourier_Template(st, 2);
    const auto l = job.file_lines("job_2.inp");
    EXPECT_TRUE(Has(l, "File  fou job_2.fou"));
    EXPECT_TRUE(Has(l, "Fourier Diff "));
}

} // namespace
