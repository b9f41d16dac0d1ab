// The job block of a phase: title and lines per contributing pattern on the listing and summary, the
// illegal Jbt/Irf stop, the switches it sets, and the magnetic-domain listing and file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

const std::string dashes = " " + std::string(80, '-');

// Phase and pattern share profile function 7, so no profile-function line appears unless a test
// changes one of them. The direction 0 0 1 gives the closing line on preferred orientation.
struct Job_Report : Setup_Run_Dir {
    explicit Job_Report(int patterns = 1) : Setup_Run_Dir(400, patterns) {
        st->Ctl.NPHASE = 2;
        for (int p = 1; p <= 2; ++p) {
            st->Ph.Phase_Name(p).assign("Phase " + std::to_string(p));
            for (int k = 1; k <= patterns; ++k) {
                st->PP.Npr(p, k) = 7;
                st->Pat.Npr_Patt(k) = 7;
                st->PP.Pref_Dir(p, 3, 1, k) = 1.0f;
            }
        }
    }
    // Without this call a phase belongs to no pattern and its pattern lines are skipped.
    void contributes(int p, int k) { st->PP.Contrib(p, k) = 1; }
    std::vector<std::string> run(int p) {
        refine::Report_Phase_Jobs(*st, cx, p);
        return listing();
    }
};

TEST(PhaseJobReport, CrystalPhaseWithLayersOnListingAndSummary) {
    Job_Report r;
    r.contributes(1, 1);
    r.st->Ph.LAYER_AXIS(1) = 3;
    const std::vector<std::string> out = {
        dashes,
        " => Phase  No. 1",
        "      Phase 1" + std::string(63, ' '),
        dashes,
        " =>-------> Pattern#  1",
        " => Crystal Structure Refinement",
        " => Layered structure along c: z-coordinates in Angstroms trasformed to fractional ",
        " => Preferred orientation vector:   0.0000  0.0000  1.0000",
    };
    EXPECT_EQ(r.run(1), out);
    // The summary has neither title block nor orientation vector, so its lines name the phase
    // themselves.
    const std::vector<std::string> sum = {
        " =>-------> Pattern#  1",
        " => Crystal Structure Refinement for phase: 1",
        " => Layered structure along c: z-coordinates in Angstroms trasformed to fractional for phase: 1",
    };
    EXPECT_EQ(r.summary(), sum);
}

// Rows of the table by Jbt and the other items: the lines after the pattern line.
TEST(PhaseJobReport, LinesByKindOfPhase) {
    struct Case {
        int jbt, jtyp, hel;
        // out7 is expected on the listing, out8 on the summary, which can be shorter: the
        // modulated-structure line and the M3(imag) remark are on the listing alone.
        std::vector<std::string> out7, out8;
    };
    const std::vector<Case> cases = {
        {-15, 0, 0,
         {" => Modulated structure description",
          " => Crystal+Magnetic(Spherical) Structure or Magnetic Form-Factor Refinement"},
         {" => Crystal+Magnetic(Spherical) Structure or Magnetic Form-Factor Refinement for phase: 1"}},
        {1, 2, 1,
         {" => Different job for phase:  1", " => Magnetic Structure Refinement",
          " => Fourier coefficients: S=1/2 (m1 u+ i m2 v), with u.v=0",
          "    ( -> M3(imag) or Phi(imag) is calculated to satisfy u.v=0 )"},
         {" => Different job for phase:  1", " => Magnetic Structure Refinement for phase: 1",
          " => Fourier coefficients: S=1/2 (m1 u+ i m2 v), with u.v=0"}},
        {-6, 1, 0,
         {" => Different job for phase:  1", "    Neutron diffraction data",
          " => Structural & Magnetic model: Refinement in terms of amplitudes of structural/magnetic symmetry modes"},
         {" => Different job for phase:  1", "    Neutron diffraction data",
          " => Structural & Magnetic model: Refinement in terms of amplitudes of structural/magnetic symmetry modes "
          "for phase: 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jbt);
        // A new fixture for each case keeps its options and listing lines out of the next one.
        Job_Report r;
        r.contributes(1, 1);
        r.st->Ph.Jbt(1) = c.jbt;
        r.st->PP.Jtyp(1, 1) = c.jtyp;
        r.st->Ph.Hel(1) = c.hel;
        auto out = r.run(1);
        ASSERT_GE(out.size(), 6u);
        // Five lines are cut at the front, the title block and the pattern line, and one at the
        // end, the preferred orientation. The size check above keeps this range valid.
        EXPECT_EQ(std::vector<std::string>(out.begin() + 5, out.end() - 1), c.out7);
        auto sum = r.summary();
        // The summary starts with the pattern line, so only one line is dropped.
        EXPECT_EQ(std::vector<std::string>(sum.begin() + 1, sum.end()), c.out8);
    }
}

TEST(PhaseJobReport, PhaseOutsideEveryPatternGetsItsTitleAndOutputRequestOnly) {
    Job_Report r;
    r.st->Ph.More(1) = 1;
    r.st->Ph.Jvi(1) = -11;
    const auto out = r.run(1);
    // Four title lines and the output request; no pattern line, because no pattern was marked as
    // contributing.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[4], " => Clusters of overlapped reflections is output for phase: 1");
    EXPECT_EQ(r.summary(), std::vector<std::string>{" => Clusters of overlapped reflections is output for phase: 1"});
}

TEST(PhaseJobReport, ProfileMatchingSwitchesAndTheIllegalJbtIrfStop) {
    {
        Job_Report r;
        r.contributes(1, 1);
        r.st->Ph.Jbt(1) = -2;
        // Set beforehand so that the change is visible: profile matching with Jbt -2 clears it,
        // while Jbt 3 below leaves it on.
        r.st->Ctl.DIV_CHECK = true;
        const auto out = r.run(1);
        EXPECT_FALSE(r.st->Ctl.DIV_CHECK);
        EXPECT_EQ(out.at(5), " => Profile Matching (fixed scale)");
        EXPECT_EQ(out.at(6), " => Input data if irf=2: F(H)^2");
    }
    {
        Job_Report r;
        r.contributes(1, 1);
        r.st->Ph.Jbt(1) = 3;
        // With an absolute Jbt of 3, Irf 2 is the accepted combination; changing it to 3 must stop
        // the run.
        r.st->PP.Irf(1, 1) = 2;
        r.st->Ctl.DIV_CHECK = true;
        EXPECT_EQ(r.stop_of([&] { r.run(1); }), "");
        EXPECT_TRUE(r.st->Ctl.DIV_CHECK);
        r.st->PP.Irf(1, 1) = 3;
        EXPECT_EQ(r.stop_of([&] { r.run(1); }), " Illegal JBT and IRF");
        EXPECT_TRUE(r.said_part("Illegal JBT and IRF for phase:       1"));
        EXPECT_TRUE(r.said_part("If ABS(JBT)=3 then IRF must be = 2"));
        // Integrated data: the combination is not tested.
        r.st->Pat.INT_FLAG(1) = 1;
        EXPECT_EQ(r.stop_of([&] { r.run(1); }), "");
    }
}

TEST(PhaseJobReport, ProfileFunctionLineAndIntegratedObservations) {
    Job_Report r;
    r.contributes(1, 1);
    // Function 5 differs from the pattern's 7, which brings out the line naming it.
    r.st->PP.Npr(1, 1) = 5;
    r.st->Ph.Str(1) = 1;
    auto out = r.run(1);
    EXPECT_EQ(out.at(6), " => The    5th profile function was selected for phase no.  1");
    // The listings start afresh, so the indices below count from the head of the second run.
    r.open_listings();
    r.st->PP.Irf(1, 1) = -4;
    out = r.run(1);
    EXPECT_EQ(out.at(5), " => Integrated intensities or Flipping Ratios as observations for phase:  1");
    EXPECT_EQ(out.at(6), "    Partial Structure Factors, Fp=A+iB, read from file");
    EXPECT_EQ(out.at(7), " => Crystal Structure Refinement");
    // Orientation follows the structure line directly: the profile-function line is gone although
    // Npr is still 5.
    EXPECT_EQ(out.at(8), " => Preferred orientation vector:   0.0000  0.0000  1.0000");
    // Str was set to 1 at the start of the test and has been cleared by the end of this run.
    EXPECT_EQ(r.st->Ph.Str(1), 0);
}

refine::Magdom_Set_Type domain_set(bool chiral) {
    refine::Magdom_Set_Type s;
    s.N_Dom = 2;
    s.Chiral = chiral;
    s.Dom[0].Dom_Rot = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // The second domain is the first turned by 180 degrees about the third axis, so the two
    // matrices can be told apart in the output.
    s.Dom[1].Dom_Rot = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    // The first number of each pair is the domain's population, and the second is printed only for
    // a chiral set.
    s.Dom[0].Dom_Pop = {0.6f, 0.1f};
    s.Dom[1].Dom_Pop = {0.4f, 0.2f};
    s.Dom[1].Dom_Code = {21.0f, 0.0f};
    return s;
}

TEST(PhaseJobReport, DomainsListedForEveryPattern) {
    Job_Report r(2);
    r.st->Rec.Magdom_Set = {domain_set(false)};
    r.st->Ph.MAGDOM_INDEX(1) = 1;
    r.st->Ph.Jbt(1) = 1;
    r.contributes(1, 1);
    r.contributes(1, 2);
    const auto out = r.run(1);
    const std::vector<std::string> domains = {
        " => Magnetic Domains read for phase: 1",
        "      Matrix of Magnetic Domain #: 1 -> Population:       0.6000  Code:      0.0000",
        "                       1   0   0",
        "                       0   1   0",
        "                       0   0   1",
        "      Matrix of Magnetic Domain #: 2 -> Population:       0.4000  Code:     21.0000",
        "                      -1   0   0",
        "                       0  -1   0",
        "                       0   0   1",
    };
    int found = 0;
    // The whole block has to match line by line. After each hit the search moves on by one line,
    // and it ends when nothing more is found, so one block per pattern gives 2.
    for (auto at = out.begin(); (at = std::search(at, out.end(), domains.begin(), domains.end())) != out.end(); ++at)
        ++found;
    EXPECT_EQ(found, 2);
    // Hkl was not set to 10 here, so no domain file is asked for.
    EXPECT_FALSE(std::filesystem::exists(r.dir.file("job_mdom.hkl")));
}

// Two phases with domain sets asking for the domain file in one run: the second head is appended,
// not written over the first.
TEST(PhaseJobReport, DomainFileKeepsTheHeadOfEveryRequest) {
    Job_Report r;
    // The sets differ on purpose: the chiral one prints two populations and adds Ch columns to the
    // D columns, the other prints one population and D columns alone.
    r.st->Rec.Magdom_Set = {domain_set(true), domain_set(false)};
    r.st->Rec.Magdom_Set[1].Crys_Op = true;
    // With Crys_Op set, each matrix row ends with a translation component, here 0.5, 0 and 0.25
    // for the first domain; the second domain shows zeros.
    r.st->Rec.Magdom_Set[1].Dom[0].Dom_Trans = {0.5f, 0.0f, 0.25f};
    r.st->Pat.Hkl(1) = 10;
    for (int p = 1; p <= 2; ++p) {
        r.st->Ph.MAGDOM_INDEX(p) = p;
        r.contributes(p, 1);
    }
    // The first request must replace this file, so its text may not appear in the result, while
    // the second request has to append.
    r.write("job_mdom.hkl", "an older file\n");
    r.run(1);
    r.run(2);
    // The unit stays open over both runs, so it is closed here before the file is read.
    Tessera::close_unit(refine::Run_Unit::Magdom);
    const auto file = Setup_Run_Dir::lines_of(r.dir.file("job_mdom.hkl"));
    const std::string rule = "  " + std::string(85, '=');
    const std::vector<std::string> expected = {
        " => Contributions to the square of Magnetic interaction vector of Magnetic Domains for phase: 1",
        " => Calculations displayed only for the first cycle",
        "  => Chirality domains are included for this phase",
        "      Matrix of Magnetic Domain #: 1 -> Populations:       0.6000      0.1000  Codes:      0.0000      0.0000",
        "                       1   0   0",
        "                       0   1   0",
        "                       0   0   1",
        "      Matrix of Magnetic Domain #: 2 -> Populations:       0.4000      0.2000  Codes:     21.0000      0.0000",
        "                      -1   0   0",
        "                       0  -1   0",
        "                       0   0   1",
        "   ",
        rule,
        "  = h      k      l      F2mag      F2-for each domain + F2-for each chirality domain =",
        rule,
        std::string(31, ' ') + "      D: 1      D: 2     Ch: 1     Ch: 2",
        " => Contributions to the square of Magnetic interaction vector of Magnetic Domains for phase: 2",
        " => Calculations displayed only for the first cycle",
        "      Matrix of Magnetic Domain #: 1 -> Population:       0.6000  Code:      0.0000",
        "                       1   0   0  0.5000",
        "                       0   1   0  0.0000",
        "                       0   0   1  0.2500",
        "      Matrix of Magnetic Domain #: 2 -> Population:       0.4000  Code:     21.0000",
        "                      -1   0   0  0.0000",
        "                       0  -1   0  0.0000",
        "                       0   0   1  0.0000",
        "   ",
        rule,
        "  = h      k      l      F2mag                  F2-for each domain                    =",
        rule,
        std::string(31, ' ') + "      D: 1      D: 2",
    };
    EXPECT_EQ(file, expected);
}

} // namespace
