// The codewords block of a phase in a pattern: powder (constant wavelength and time of flight) and
// integrated data, the microstructure blocks, and the clamping of the symmetry-mode amplitudes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/symmetry_report.hpp"
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"

using namespace refine;

namespace {

// One phase in one pattern, with the listing unit directed to a scratch file. That unit is shared
// by the whole process, so two runs must not be alive together; the tests keep each run in its own
// scope for this reason.
struct Codewords_Run {
    Test_Support::Scratch_Dir dir{"refine_codewords"};
    std::unique_ptr<Engine_State> st;

    // The defaults describe a phase that contributes to the pattern with profile 7. A test then
    // changes just the settings that select the block it checks. MPAR must reach past the highest
    // slot used, which is 101 for the mode amplitudes.
    Codewords_Run() {
        Refinement_Dims d;
        d.NPATT = 1;
        d.NPHT = 1;
        d.NATS = 4;
        d.MPAR = 120;
        d.N_EQ = 8;
        st = Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        st->PP.Contrib(1, 1) = 1;
        st->PP.Npr(1, 1) = 7;
        // Slot k carries the codeword 10 k + 1 and the value k / 100.
        for (int k = 1; k <= d.MPAR; ++k) {
            // Distinct numbers make the slot readable from the listing: a printed 171.000 is the
            // codeword of slot 17, and 0.510000E+00 is the value of slot 51. A report that picks
            // the wrong slot therefore fails visibly.
            st->PP.Prof_Mult(1, k, 1) = float(10 * k + 1);
            st->PP.Prof_Par(1, k, 1) = float(k) / 100.0f;
        }
        Tessera::open_unit(Run_Unit::Listing, dir.file("job.out"), Tessera::Unit_Action::Stream);
    }
    // The body of a destructor runs before the members are destroyed, so the listing is closed
    // while the scratch directory object still exists.
    ~Codewords_Run() { Tessera::close_unit(Run_Unit::Listing); }

    // Writes the report for phase 1 in pattern 1 and reads the file back. The flush is needed
    // because the unit is still open and buffered lines would be absent from the file. The whole
    // file is read, not just the latest report, so each run calls this once.
    std::vector<std::string> listed() {
        Write_Profile_Codewords(*st, 1, 1);
        Tessera::flush_unit(Run_Unit::Listing);
        return Test_Support::Text_Lines(Test_Support::File_Text(dir.file("job.out")));
    }
};

// Text for assertion messages: the bars show leading and trailing blanks, which matter in
// fixed-column output.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += "|" + l + "|\n";
    return s;
}

} // namespace

// The constant-wavelength block of a phase with Npr 7 (slot k holds codeword 10 k + 1).
const std::vector<std::string> Cw_Block = {
    "",
    " ==> CODEWORDS FOR PROFILE PARAMETERS of PATTERN#  1",
    "",
    " => Overall scale factor:   11.000",
    " => ETA (p-Voigt) OR M (Pearson VII):  171.000",
    " => Overall temperature factor:   21.000",
    " => Halfwidth U,V,W:   31.000  41.000  51.000",
    " => X and Y parameters:  151.000 161.000",
    " => Direct cell parameters:   61.000  71.000  81.000  91.000 101.000 111.000",
    " => Preferred orientation parameters:  121.000 131.000",
    " => Asymmetry parameters     :  141.000 351.000 361.000 371.000",
    " => Strain parameters        :  181.000 191.000 201.000",
    " => Size   parameters        :  341.000 511.000",
};

// Drops the first n lines, usually the common block already checked elsewhere. A report shorter
// than n gives an empty vector, so the comparison fails normally and no iterator is formed past
// the end.
std::vector<std::string> tail_after(const std::vector<std::string>& l, std::size_t n) {
    return n <= l.size() ? std::vector<std::string>(l.begin() + std::ptrdiff_t(n), l.end())
                         : std::vector<std::string>{};
}

// The printed order follows the meaning of the parameters, not the slot order: slot 17 comes
// second and slot 15 precedes the cell in slots 6 to 11. Expected lines must be compared with
// their blanks, since the column widths differ from line to line.
TEST(ProfileCodewordsReport, PowderPatterns) {
    {
        Codewords_Run run;
        EXPECT_EQ(run.listed(), Cw_Block);
    }
    { // profile 10 adds the thermal line only to a time-of-flight pattern
        Codewords_Run run;
        run.st->PP.Npr(1, 1) = 10;
        EXPECT_EQ(run.listed(), Cw_Block);
    }
    {
        Codewords_Run run;
        // Uni = 1 selects the time-of-flight wording. Most slots are the same as at constant
        // wavelength but carry other labels: slot 17 is now the extinction parameter. Slots 46 to
        // 50 are added for the Lorentzian terms, and profile 10 adds slots 60 to 63 for the
        // thermal ones.
        run.st->Pat.Uni(1) = 1;
        run.st->PP.Npr(1, 1) = 10;
        EXPECT_EQ(
            run.listed(),
            (std::vector<std::string>{
                "", " ==> CODEWORDS FOR PROFILE PARAMETERS of PATTERN#  1", "",
                " => Codeword - Overall scale factor:  0.110000E+02",
                " => Codeword  - T.O.F. Extinction parameter: 171.0000",
                " => Codeword  - Overall temperature factor:     21.00000",
                " => Codewords - T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0:     31.00000    41.00000    "
                "51.00000",
                " => Codewords - T.O.F. <Unused> Xt,Yt parameters:     151.0000    161.0000",
                " => Codewords - T.O.F. Gaussian and <unused> Size parameters Z1,Z0  :    341.00000   "
                "511.00000",
                " => Codewords - T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0:    461.00000   471.00000   "
                "481.00000",
                " => Codewords - T.O.F. Lorentzian strain and size parameters (LStr,LSiz):    491.00000   "
                "501.00000",
                " => Codewords - Direct cell parameters:   61.0000  71.0000  81.0000  91.0000 101.0000 "
                "111.0000",
                " => Codewords - Preferred orientation parameters: 121.0000131.0000",
                " => Codewords - T.O.F. Peak shape parameter alpha0,beta0,alpha1,beta1/kappa:    141.00000   "
                "351.00000   361.00000   371.00000",
                " => Codewords - Strain parameters s2,s1,s0:    181.00000   191.00000   201.00000", "",
                " => Codewords - Thermal alpha0t,beta0t,alpha1t,beta1t  601.0000  611.0000  621.0000  "
                "631.0000"}));
    }
    { // second-wavelength widths, split pseudo-Voigt
        // Three settings act at once. The flag adds slots 43 to 45, profile 11 adds the right-hand
        // widths and the slots 41 and 42, and Str 2 adds the generalised size block from slots 51
        // to 56. Skipping 11 lines keeps the strain and size lines in the comparison, because Str
        // 2 prints zeros in the strain line although slots 18 to 20 hold codewords.
        Codewords_Run run;
        run.st->Pat.UVW2_Flag(1) = 1;
        run.st->PP.Npr(1, 1) = 11;
        run.st->Ph.Str(1) = 2;
        EXPECT_EQ(
            tail_after(run.listed(), 11),
            (std::vector<std::string>{
                " => Strain parameters        :    0.000   0.000   0.000",
                " => Size   parameters        :  341.000 511.000",
                " => CU2,CV2,CW2 for lambda(2) : 431.000 441.000 451.000",
                " => Split pV right halfwidth parameters CUr,CVr,CWr:  461.000 471.000 481.000",
                " => Split pV right CEtaR0 and CXr parameters:  491.000 501.000",
                " => Left and right CPar (FWHM~Par/TanT): 411.000 421.000", "", "",
                " => Generalized Size parameters and codes", "", "",
                "  0.510000E+00  0.520000E+00  0.530000E+00  0.540000E+00  0.550000E+00  0.560000E+00",
                "    511.000000    521.000000    531.000000    541.000000    551.000000    561.000000"}));
    }
}

TEST(ProfileCodewordsReport, IntegratedData) {
    { // seven domains: six fractions on the first line, an empty second line
        // Seven domains list six fractions, one fewer than the domains. They sit in slots 2 to 5,
        // 12 and 20, stepping over the cell slots 6 to 11 and the extinction slots 13 to 19.
        Codewords_Run run;
        run.st->PP.Irf(1, 1) = 4;
        run.st->Ph.N_Domains(1) = 7;
        EXPECT_EQ(
            run.listed(),
            (std::vector<std::string>{
                "", " ==> CODEWORDS FOR Scale, Domain Fractons and Extinction PARAMETERS:", "",
                " => Scale factor :   11.000", "",
                " => Domain Fractions ( 1: 6):   21.000  31.000  41.000  51.000 121.000 201.000",
                "                     ( 7:12): ", "",
                " => Extinction parameters:  131.000 141.000 151.000 161.000 171.000 181.000 191.000", ""}));
    }
    { // three domains: the two free fractions on the short line
        Codewords_Run run;
        // ICRYG = 4 reaches the integrated-data block without Irf being set, so this case also
        // covers the second way in.
        run.st->Ctl.ICRYG = 4;
        run.st->Ph.N_Domains(1) = 3;
        const auto l = run.listed();
        // Stops the test before l[5] is read from a report that is too short.
        ASSERT_GE(l.size(), 6u);
        EXPECT_EQ(l[5], " => Domain Fractions ( 1: 5):   21.000  31.000");
    }
    {
        Codewords_Run run;
        // The negative Irf gives the block with several scale factors in place of domain
        // fractions. With eight factors the second line still prints all of positions 7 to 12,
        // from slots 20 to 25, while the first takes slots 1 to 5 and 12.
        run.st->PP.Irf(1, 1) = -4;
        run.st->PP.Num_ScaleFact(1, 1) = 8;
        EXPECT_EQ(
            run.listed(),
            (std::vector<std::string>{
                "", " ==> CODEWORDS FOR Scale and Extinction PARAMETERS for Pattern  1", "",
                " => Scale factors ( 1: 6):   11.000  21.000  31.000  41.000  51.000 121.000", "",
                " => Scale factors ( 7:12):  201.000 211.000 221.000 231.000 241.000 251.000", "",
                " => Extinction parameters:  131.000 141.000 151.000 161.000 171.000 181.000 191.000", ""}));
    }
}

TEST(ProfileCodewordsReport, NothingForAPhaseOutsideThePattern) {
    Codewords_Run run;
    auto& ph = run.st->Ph;
    // The amplitude settings below would pull -0.8 back to -0.5 in a contributing phase. The value
    // must survive here, which shows that the contribution check covers the clamping as well as
    // the printing.
    run.st->PP.Contrib(1, 1) = 0;
    ph.Jbt(1) = 6;
    ph.Furth(1) = 1;
    run.st->Rec.N_amplitudes(1) = 1;
    run.st->Rec.Max_Amplitude(1) = 0.5f;
    run.st->Rec.Max_Amplitude_Given(1) = L_True;
    run.st->PP.Prof_Par(1, 98, 1) = -0.8f;
    EXPECT_TRUE(run.listed().empty());
    EXPECT_FLOAT_EQ(run.st->PP.Prof_Par(1, 98, 1), -0.8f);
}

// These blocks follow the common one, so each case compares what comes after Cw_Block. In the
// generalised blocks a row of values is followed by a row of codewords for the same slots.
TEST(ProfileCodewordsReport, MicrostructureBlocks) {
    { // Str 3 with the 4/mmm class: S_HKL block, generalised size, Lorentzian strain
        // Four strain terms occupy slots 18 to 21. Str 3 brings the generalised size block too,
        // and the closing Lorentzian line takes value and codeword from slot 33.
        Codewords_Run run;
        run.st->Ph.Str(1) = 3;
        run.st->Ph.Strain_Model(1) = 5;
        EXPECT_EQ(tail_after(run.listed(), Cw_Block.size()),
                  (std::vector<std::string>{
                      "", "", " => Generalized S_HKL Strain parameters and codes for Laue Class 4/mmm",
                      "        S_400         S_004         S_220         S_202",
                      "      0.180000      0.190000      0.200000      0.210000",
                      "    181.000000    191.000000    201.000000    211.000000", "", "",
                      " => Generalized Size parameters and codes", "", "",
                      "  0.510000E+00  0.520000E+00  0.530000E+00  0.540000E+00  0.550000E+00  0.560000E+00",
                      "    511.000000    521.000000    531.000000    541.000000    551.000000    561.000000",
                      " =>  Lorentzian strain coeff.+ code       0.330000    331.000000"}));
    }
    { // the triclinic class: three heading lines over slots 18..32; no Lorentzian line below Npr 7
        Codewords_Run run;
        run.st->Ph.Str(1) = 1;
        run.st->Ph.Strain_Model(1) = 1;
        run.st->PP.Npr(1, 1) = 5;
        const auto t = tail_after(run.listed(), Cw_Block.size());
        // Twelve lines are two blanks, the title and three groups of heading, values and
        // codewords, with five terms to a group. The last group therefore starts at t[9] and
        // covers slots 28 to 32. The assertion also guards the indexing below.
        ASSERT_EQ(t.size(), 12u) << joined(t);
        EXPECT_EQ(t[2], " => Generalized S_HKL Strain parameters and codes for Laue Class  -1  ");
        EXPECT_EQ(t[9], "    S_301         S_130         S_103         S_013         S_031");
        EXPECT_EQ(t[10], "      0.280000      0.290000      0.300000      0.310000      0.320000");
        EXPECT_EQ(t[11], "    281.000000    291.000000    301.000000    311.000000    321.000000");
    }
    { // mmm: the six-parameter line in 13 columns
        Codewords_Run run;
        run.st->Ph.Str(1) = 1;
        run.st->Ph.Strain_Model(1) = 3;
        const auto t = tail_after(run.listed(), Cw_Block.size());
        // Seven lines: two blanks, title, heading, values, codewords, and the Lorentzian line,
        // which appears because the profile is still 7.
        ASSERT_EQ(t.size(), 7u) << joined(t);
        EXPECT_EQ(t[3], "       S_400        S_040        S_004        S_220        S_202        S_022");
        EXPECT_EQ(t[4], "     0.180000     0.190000     0.200000     0.210000     0.220000     0.230000");
        EXPECT_EQ(t[5], "   181.000000   191.000000   201.000000   211.000000   221.000000   231.000000");
    }
    { // a class outside the table: the title alone
        Codewords_Run run;
        run.st->Ph.Str(1) = 1;
        // No class name matches this number, so the name field is printed as blanks and no
        // parameter rows follow. Profile 5 keeps the Lorentzian line out, leaving the title as the
        // last line.
        run.st->Ph.Strain_Model(1) = 20;
        run.st->PP.Npr(1, 1) = 5;
        EXPECT_EQ(tail_after(run.listed(), Cw_Block.size()),
                  (std::vector<std::string>{
                      "", "", " => Generalized S_HKL Strain parameters and codes for Laue Class      "}));
    }
    { // Str 1 without a class: the general strain parameters
        Codewords_Run run;
        // With Strain_Model left unset the report falls back to ten general parameters, slots 21
        // to 30 in two rows of five. The Lorentzian line is absent even though the profile is 7,
        // unlike the cases that choose a model.
        run.st->Ph.Str(1) = 1;
        EXPECT_EQ(tail_after(run.listed(), Cw_Block.size()),
                  (std::vector<std::string>{
                      "", "", " => Generalized Strain parameters and codes", "", "",
                      "  0.210000E+00  0.220000E+00  0.230000E+00  0.240000E+00  0.250000E+00",
                      "    211.000000    221.000000    231.000000    241.000000    251.000000",
                      "  0.260000E+00  0.270000E+00  0.280000E+00  0.290000E+00  0.300000E+00",
                      "    261.000000    271.000000    281.000000    291.000000    301.000000"}));
    }
    { // a numbered model above 8 and TLS groups
        Codewords_Run run;
        // Model 9 prints five additional parameters from slots 21 to 25, without a class title and
        // with Str left unset.
        run.st->Ph.Strain_Model(1) = 9;
        // Jbt 4 with Furth 2 lists two named TLS parameters. Names are indexed from 1 while their
        // values start at slot 98, so T11_1 shows 0.98 with codeword 981, and T22_1 shows slot 99.
        run.st->Ph.Jbt(1) = 4;
        run.st->Ph.Furth(1) = 2;
        run.st->Ph.Mode_Amp_Name(1, 1) = "T11_1";
        run.st->Ph.Mode_Amp_Name(1, 2) = "T22_1";
        EXPECT_EQ(tail_after(run.listed(), Cw_Block.size()),
                  (std::vector<std::string>{
                      " => Additional strain parameters and codes: ",
                      "   0.21000E+00   0.22000E+00   0.23000E+00   0.24000E+00   0.25000E+00",
                      "   0.21100E+03   0.22100E+03   0.23100E+03   0.24100E+03   0.25100E+03", "", "",
                      " => TLS parameters : ", "", "", "  T11_1               0.9800    981.0000",
                      "  T22_1               0.9900    991.0000",
                      " =>  Lorentzian strain coeff.+ code       0.330000    331.000000"}));
    }
}

// The amplitudes start the refinement inside their declared interval; the magnetic ones, stored
// after the structural ones, against their own limit. The clamping is kept as a documented effect.
TEST(ProfileCodewordsReport, ModeAmplitudesClampedToTheirLimits) {
    {
        Codewords_Run run;
        auto& ph = run.st->Ph;
        auto& R = run.st->Rec;
        ph.Jbt(1) = -6;
        // Furth covers both kinds of amplitude, two structural and two magnetic. The structural
        // ones take slots 98 and 99, and the magnetic ones continue at 100, so the split depends
        // on N_amplitudes.
        ph.Furth(1) = 4;
        R.N_amplitudes(1) = 2;
        R.N_mag_amplitudes(1) = 2;
        R.Max_Amplitude(1) = 0.5f;
        R.Max_Amplitude_Given(1) = L_True;
        R.Max_Mag_Amplitude(1) = 2.0f;
        R.Max_Mag_Amplitude_Given(1) = L_True;
        // A reference into the state, not a copy: the checks after the report see the values the
        // report has changed.
        auto& a = run.st->PP.Prof_Par;
        a(1, 98, 1) = -0.8f;
        a(1, 99, 1) = 0.3f;
        a(1, 100, 1) = 2.5f;
        a(1, 101, 1) = -1.0f;
        EXPECT_EQ(tail_after(run.listed(), Cw_Block.size()),
                  (std::vector<std::string>{
                      " => Amplitudes of symmetry modes limited to interval: ( -0.5000  0.5000 )",
                      " => Amplitudes of magnetic symmetry modes limited to interval: ( -2.0000  2.0000 )"}));
        EXPECT_FLOAT_EQ(a(1, 98, 1), -0.5f);
        EXPECT_FLOAT_EQ(a(1, 99, 1), 0.3f);
        EXPECT_FLOAT_EQ(a(1, 100, 1), 2.0f);
        // -1.0 lies inside the magnetic limit of 2.0 but outside the structural 0.5, so an
        // unchanged value proves that slot 101 was compared with its own limit.
        EXPECT_FLOAT_EQ(a(1, 101, 1), -1.0f);
    }
    // Declared after the first run has gone out of scope, since both use the listing unit. No
    // limit is marked as given here, so the report says so and even -7.0 is kept.
    Codewords_Run free_run;
    free_run.st->Ph.Jbt(1) = 6;
    free_run.st->Ph.Furth(1) = 1;
    free_run.st->Rec.N_amplitudes(1) = 1;
    free_run.st->PP.Prof_Par(1, 98, 1) = -7.0f;
    EXPECT_EQ(tail_after(free_run.listed(), Cw_Block.size()),
              (std::vector<std::string>{" => Amplitudes of symmetry modes not constrained "}));
    EXPECT_FLOAT_EQ(free_run.st->PP.Prof_Par(1, 98, 1), -7.0f);
}
