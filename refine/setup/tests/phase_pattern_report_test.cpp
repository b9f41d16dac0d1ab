// The scale and profile block of a phase in a pattern: the cell volume and the stop of a cell that
// cannot close, the corrections of input values, and the listed layouts of angle-dispersive,
// time-of-flight and single-crystal data.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// One phase in one pattern, with a monoclinic cell and every profile slot filled with a value that
// tells its number, so a printed value shows which slot the report read.
struct Pattern_Report : Setup_Run_Dir {
    Pattern_Report() {
        st->Ctl.NPHASE = 1;
        st->PP.Contrib(1, 1) = 1;
        st->PP.Npr(1, 1) = 5;
        const float cell[6] = {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f};
        for (int c = 1; c <= 6; ++c) st->PP.Phase_Cell(1, c, 1) = cell[c - 1];
        // Slot s holds s / 100: a printed 0.1700 comes from slot 17 and 0.35000 from slot 35. A
        // label paired with the wrong slot therefore changes the expected text.
        for (int s = 1; s <= 100; ++s) st->PP.Prof_Par(1, s, 1) = 0.01f * float(s);
    }
    // The block's lines (the codewords that follow are another report's).
    std::vector<std::string> run(std::size_t n) {
        refine::Report_Phase_Pattern(*st, cx, 1, 1);
        auto out = listing();
        // The cut only shortens. A block with too few lines keeps its real length and fails the
        // comparison instead of being padded with empty lines.
        if (out.size() > n) out.resize(n);
        return out;
    }
    // Gives a reference into the store, so a test can set a slot before the run and read the
    // corrected value after it. Slots count from 1.
    float& slot(int s) { return st->PP.Prof_Par(1, s, 1); }
};

TEST(PhasePatternReport, AngleDispersiveBlockAndVolume) {
    Pattern_Report r;
    // With this flag the block gains its last line, the second-wavelength widths from slots 43 to
    // 45.
    r.st->Pat.UVW2_Flag(1) = 1;
    const std::vector<std::string> expected = {
        "",
        " =>-------> PROFILE PARAMETERS FOR PATTERN:  1",
        "",
        " => Overall scale factor:   0.100000E-01",
        " => ETA (p-Voigt) OR M (Pearson VII):   0.1700",
        " => Overall temperature factor:      0.02000",
        " => Halfwidth U,V,W:      0.03000     0.04000     0.05000",
        " => X and Y parameters:       0.1500      0.1600",
        " => Direct cell parameters:    5.0000   6.0000   7.0000  90.0000 100.0000  90.0000",
        " => Preferred orientation parameters:   0.1200  0.1300",
        " => Asymmetry parameters     :      0.14000     0.35000     0.36000     0.37000",
        " => Strain parameters        :      0.18000     0.19000     0.20000",
        " => Size   parameters        :      0.34000     0.51000",
        " => U2,V2,W2 for lambda(2) :   0.43000   0.44000   0.45000",
    };
    EXPECT_EQ(r.run(expected.size()), expected);
    // With alpha and gamma at 90 the volume reduces to a b c sin(beta): 210 x 0.98481 = 206.81.
    // The tolerance is relative, about 0.02 here, because the cell is held in single precision.
    const double v = 5.0 * 6.0 * 7.0 * std::sin(100.0 * 3.14159265358979 / 180.0);
    EXPECT_NEAR(r.st->PP.Cell_Volume(1, 1, 1), v, 1.0e-4 * v);
}

TEST(PhasePatternReport, TimeOfFlightBlock) {
    Pattern_Report r;
    // Uni 1 selects the time-of-flight labels. Many slots are shared with the other layout under
    // new names: 14, 35, 36 and 37 are asymmetry there and alpha0 to beta1/kappa here, while 46 to
    // 50 and 60 to 63 appear only here.
    r.st->Pat.Uni(1) = 1;
    r.st->PP.Npr(1, 1) = 10;
    const std::vector<std::string> expected = {
        "",
        " =>-------> PROFILE PARAMETERS FOR PATTERN:  1",
        "",
        " => Overall scale factor:   0.100000E-01",
        " => T.O.F. Extinction parameter:   0.1700",
        " => Overall temperature factor:      0.02000",
        " => T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0:      0.03000     0.04000     0.05000",
        " => T.O.F. <Unused> Xt,Yt parameters:       0.1500      0.1600",
        " => T.O.F. Gaussian and <unused> Size parameters Z1,Z0  :      0.34000     0.51000",
        " => T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0:      0.46000     0.47000     0.48000",
        " => T.O.F. Lorentzian strain and size parameters (LStr,LSiz):      0.49000     0.50000",
        " => Direct cell parameters:    5.0000   6.0000   7.0000  90.0000 100.0000  90.0000",
        " => Preferred orientation parameters:   0.1200  0.1300",
        " => T.O.F. Peak shape parameter alpha0,beta0,alpha1,beta1/kappa:      0.14000     0.35000     0.36000     0.37000",
        " => Strain parameters s2,s1,s0:      0.18000     0.19000     0.20000",
        "",
        "    0.6000    0.6100    0.6200    0.6300",
    };
    EXPECT_EQ(r.run(expected.size()), expected);
}

TEST(PhasePatternReport, InputCorrections) {
    {
        // A refined Pref1 of 1 under model 1 moves to 0.999 (silently); a fixed-scale phase loses its
        // scale codeword with a message.
        Pattern_Report r;
        r.st->Pat.Nor(1) = 1;
        // Slightly off 1 on purpose: the correction has to compare with a tolerance, since an
        // exact test for 1 would miss this value.
        r.slot(12) = 1.000004f;
        // A codeword other than zero marks the parameter as refined, which the correction of Pref1
        // depends on.
        r.st->PP.Prof_Mult(1, 12, 1) = 21.0f;
        r.st->Ph.Jbt(1) = -2;
        r.st->PP.Prof_Mult(1, 1, 1) = 11.0f;
        const auto out = r.run(12);
        EXPECT_EQ(out.at(9), " => Preferred orientation parameters:   0.9990  0.1300");
        // Only the codeword is cleared, which takes the scale factor out of the refinement.
        EXPECT_FLOAT_EQ(r.st->PP.Prof_Mult(1, 1, 1), 0.0f);
        EXPECT_TRUE(r.said_part("Scale factor fixed for phase:       1"));
    }
    {
        Pattern_Report r;
        // This profile number adds the S_L and D_L line, read from slots 41 and 42.
        r.st->PP.Npr(1, 1) = 7;
        r.slot(15) = 0.2f;
        r.slot(16) = -0.5f;
        const auto out = r.run(20);
        // The line shows Y as it was input, -0.5, although the store holds 0.001 afterwards: the
        // correction does not reach the printed value.
        EXPECT_EQ(out.at(7), " => X and Y parameters:       0.2000     -0.5000");
        EXPECT_EQ(out.at(13), " => Further shape parameters (S_L and D_L):   0.41000   0.42000");
        EXPECT_TRUE(r.said_part("Input X and/or Y parameters negative!"));
        EXPECT_TRUE(r.said_part("(value fixed at 0.001)"));
        // The positive X is left alone; only the negative one of the pair is replaced.
        EXPECT_FLOAT_EQ(r.slot(15), 0.2f);
        EXPECT_FLOAT_EQ(r.slot(16), 0.001f);
    }
}

TEST(PhasePatternReport, MarchDollaseAxes) {
    Pattern_Report r;
    r.st->Pat.Nor(1) = 2;
    r.st->PP.naxes(1, 1) = 2;
    r.st->PP.N_Int_steps(1, 1) = 30;
    // Sets the first index component of axis 2, so the second row reads 1 0 0 while axis 1 keeps 0
    // 0 0.
    r.st->PP.Pref_Dir(1, 1, 2, 1) = 1.0f;
    // Each axis takes two slots from 85 on, its March-Dollase r and then its fraction: axis 1 uses
    // 85 and 86, axis 2 uses 87 and 88. This codeword belongs to the r of axis 1.
    r.st->PP.Prof_Mult(1, 85, 1) = 31.0f;
    const auto out = r.run(18);
    const std::vector<std::string> tail = {
        " =>  March-Dollase multi-axial model for preferred orientation (naxes, NOrstp)",
        "     2    30",
        "!    Pref-hkl           MD-r   Code(MD-r)    Fraction  Code(Fract.)",
        "  0.00  0.00  0.00      0.8500   31.000      0.8600    0.000",
        "  1.00  0.00  0.00      0.8700    0.000      0.8800    0.000",
    };
    // The axes table ends the 18 lines kept by run, so its position is checked along with its
    // text.
    EXPECT_EQ(std::vector<std::string>(out.end() - 5, out.end()), tail);
}

// Domain fractions: six to a line from slots 2-5, 12, 20..34, 36..38; the line count follows the
// number of domains, so seven domains give an empty second line.
TEST(PhasePatternReport, SingleCrystalDomainFractions) {
    struct Case {
        int domains;
        std::vector<std::string> lines;
    };
    // One value fewer than the number of domains is listed. Six domains give five values, seven
    // fill the first line exactly, and the eighth brings 0.210 from slot 21 onto the second line.
    // With 25 domains no fraction line is expected.
    const std::vector<Case> cases = {
        {6, {" => Domain Fractions ( 1: 5):    0.020   0.030   0.040   0.050   0.120"}},
        {7,
         {" => Domain Fractions ( 1: 6):    0.020   0.030   0.040   0.050   0.120   0.200",
          "                     ( 7:12): "}},
        {8,
         {" => Domain Fractions ( 1: 6):    0.020   0.030   0.040   0.050   0.120   0.200",
          "                     ( 7:12):    0.210"}},
        {25, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.domains);
        Pattern_Report r;
        r.st->PP.Irf(1, 1) = -4;
        r.st->Ph.N_Domains(1) = c.domains;
        std::vector<std::string> expected = {
            "",
            " =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:  1",
            "",
            " ==> Scale and Domain Fractions:",
            " => Scale factor :    0.010",
        };
        // The blank line before the fractions belongs to them, so it is missing when none are
        // listed.
        if (!c.lines.empty()) expected.push_back("");
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        for (const char* l : {"", " => Extinction  parameters:         0.1300        0.1400        0.1500        0.1600        0.1700        0.1800        0.1900",
                              " => Direct cell parameters:         5.0000        6.0000        7.0000       90.0000      100.0000       90.0000",
                              " => Lambda/2    parameters:         0.3500", ""})
            expected.push_back(l);
        EXPECT_EQ(r.run(expected.size()), expected);
    }
}

TEST(PhasePatternReport, SingleCrystalScaleFactorsWithoutDomains) {
    Pattern_Report r;
    r.st->Ctl.ICRYG = 4;
    // Seven scale factors need two lines of six, and the second is printed in full: slots 20 to 25
    // appear although only the first of them is the seventh factor.
    r.st->PP.Num_ScaleFact(1, 1) = 7;
    const auto out = r.run(7);
    EXPECT_EQ(out.at(1), " =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:  1");
    EXPECT_EQ(out.at(3), " => Scale factors ( 1: 6) :   0.100000E-01  0.200000E-01  0.300000E-01  0.400000E-01  0.500000E-01  0.120000E+00");
    EXPECT_EQ(out.at(5), " => Scale factors ( 7:12) :  0.200000E+00  0.210000E+00  0.220000E+00  0.230000E+00  0.240000E+00  0.250000E+00");
}

// A cell whose angles cannot close stops the run before any stage divides by its volume; a phase
// outside the pattern writes nothing and gets no volume.
TEST(PhasePatternReport, ImpossibleCellStopsAndAbsentPhaseWritesNothing) {
    {
        Pattern_Report r;
        // Three angles of 150 add up to 450, more than a full turn. The squared volume term 1 - 3
        // cos² + 2 cos³ is 1 - 2.25 - 1.30 = -2.55, which has no real root.
        for (int c = 4; c <= 6; ++c) r.st->PP.Phase_Cell(1, c, 1) = 150.0f;
        EXPECT_EQ(r.stop_of([&] { refine::Report_Phase_Pattern(*r.st, r.cx, 1, 1); }),
                  " => Invalid cell parameters for phase 1");
    }
    {
        Pattern_Report q;
        q.st->PP.Contrib(1, 1) = 0;
        EXPECT_TRUE(q.run(10).empty());
        // The volume keeps the zero of a new state, since the report leaves before computing it.
        EXPECT_EQ(q.st->PP.Cell_Volume(1, 1, 1), 0.0f);
    }
}

} // namespace
