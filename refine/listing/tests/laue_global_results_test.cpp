// The pattern block of a single-crystal or Laue pattern after a cycle: monochromatic sets with no
// global parameters, the Laue titles, the flux models, the absorption and efficiency coefficients, and
// which of .out and .sum get lines in a cycle that lists and in the final one.
#include <algorithm>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/listing/laue_global_results.hpp"

namespace {

using listing_tests::Listing_Run;

// Base Listing_Run has already made the state and opened the units when L is initialised. The
// comma expression in the constructor runs init() before L is built on *st, so anything L needs
// from the state must be set in init(), not in the constructor body.
struct Laue_Run : Listing_Run {
    refine::Cycle_Listing L;
    Laue_Run(bool full) : L((init(), *st), 1) {
        L.Out_Listing = true;
        // False stands for a cycle that lists without being the final one: .out still gets its
        // blocks, .sum stays empty.
        L.Full_Listing = full;
    }
    void init() {
        st->Pat.Patt_Flag(1) = 1;
        st->Pat.Uni(1) = 10;
        st->Pat.INT_FLAG(1) = refine::L_True; // Laue data are integrated: the powder globals do not move them
        st->Ctl.NCY = 1;
        st->Ctl.MAXS = 30;
        // With relaxation factors of 1 a slot moves by its whole solution shift, so expected
        // values are plain sums.
        st->Ctl.RELAX = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    // Matches whole lines, so leading and trailing blanks in the expected text count.
    bool has(const std::vector<std::string>& lines, const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    }
    std::vector<std::string> summary() {
        // Lines still buffered in the unit would be missing from the file, so it is flushed before
        // reading.
        Tessera::flush_unit(refine::Run_Unit::Summary);
        return lines_of(dir.file("job.sum"));
    }
};

// Sets none of INC_SPECT, ABS_MODEL and DET_EFF; each Laue case below sets at least one of them.
TEST(LaueGlobalResults, MonochromaticSetsHaveNoGlobalParameters) {
    Laue_Run r(true);
    // The shifts are applied before the listing, which takes the moved values from the state and
    // the shift record from L.
    r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
    refine::Write_Laue_Global_Results(*r.st, r.L, 1);
    const auto o = r.out();
    EXPECT_TRUE(r.has(o, " ==> GLOBAL PARAMETERS FOR PATTERN#  1"));
    EXPECT_TRUE(r.has(o, " => Information about Monochromatic multiphasic single crystals: NO GLOBAL PARAMETERS"));
    EXPECT_TRUE(r.has(r.summary(), " => Information about Monochromatic multiphasic single crystals: NO GLOBAL PARAMETERS"));
    EXPECT_FALSE(r.has(o, " => Global parameters of Laue pattern"));
}

TEST(LaueGlobalResults, FixedFluxFileGivesTheTitlesOnly) {
    Laue_Run r(false);
    r.st->Pat.INC_SPECT(1) = 2;
    r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
    refine::Write_Laue_Global_Results(*r.st, r.L, 1);
    const auto o = r.out();
    const auto at = std::find(o.begin(), o.end(), " => Global parameters of Laue pattern");
    ASSERT_NE(at, o.end());
    EXPECT_EQ(o.end() - at, 2); // the title and its blank line
    EXPECT_TRUE(r.summary().empty()); // a listing cycle that is not the final one: nothing on .sum
}

// Each block has its own run, whose destructor closes the shared units and restores the working
// folder before the next run opens them.
TEST(LaueGlobalResults, ChebyshevHistogramAbsorptionAndEfficiency) {
    {
        Laue_Run r(true);
        auto& P = r.st->Pat;
        P.INC_SPECT(1) = 1;
        P.Glb_Par(41, 1) = 0.25f;
        // Ties slot 41 to parameter 2: the value becomes 0.25 + 1 x 0.5 = 0.75, and sigma is the
        // root of the variance 0.01, that is 0.1.
        P.Glb_Code(41, 1) = 2;
        P.Glb_Mult(41, 1) = 1.0f;
        r.st->Dyn.VX(2) = 0.5f;
        r.st->Dyn.RJAC(2, 2) = 0.01f;
        r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
        refine::Write_Laue_Global_Results(*r.st, r.L, 1);
        const auto o = r.out();
        EXPECT_TRUE(r.has(o, " => Chebychev coefficients for modelling the incident spectrum (up to 60 values) "));
        EXPECT_TRUE(r.has(o, "      0.75000     0.50000     0.10000")); // value after the shift, shift, sigma
        // The other 59 of the 60 coefficients are zero and untied, so they list zeros in all three
        // columns.
        EXPECT_EQ(std::count(o.begin(), o.end(), "      0.00000     0.00000     0.00000"), 59);
        // On .sum the shift column is dropped: value and sigma only.
        EXPECT_TRUE(r.has(r.summary(), "      0.75000     0.10000"));
    }
    {
        Laue_Run r(false);
        auto& P = r.st->Pat;
        P.INC_SPECT(1) = 3;
        P.ABS_MODEL(1) = 2;
        P.DET_EFF(1) = 1;
        P.Job(1) = 1;
        for (int k = 1; k <= 3; ++k) {
            // Point k = 2 gets wavelength 0.5 x 3 = 1.5 and, from slot 42, flux 200. It has no
            // code, hence the zero shift and sigma in the row checked below.
            P.Bck_Pos(k, 1) = 0.5f * float(k + 1);
            P.Glb_Par(40 + k, 1) = 100.0f * float(k);
        }
        r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
        refine::Write_Laue_Global_Results(*r.st, r.L, 1);
        const auto o = r.out();
        EXPECT_TRUE(r.has(o, "    Wavelength       Flux          Shift          Sigma "));
        EXPECT_TRUE(r.has(o, "        1.50000      200.00000        0.00000        0.00000"));
        EXPECT_TRUE(r.has(o, " -> Absorption Coefficients for pseudo-spherical correction "));
        EXPECT_TRUE(r.has(o, " -> Detector Efficiency correction coefficients "));
        EXPECT_FALSE(r.has(o, "    The First coefficient is the synchrotron polarisation: rho ")); // Job 1
        // Counts the rows of six over the absorption and efficiency blocks together, so a row
        // gained or lost in either one changes the total.
        EXPECT_EQ(std::count(o.begin(), o.end(), " Values:      0.00000     0.00000     0.00000     0.00000     0.00000     0.00000"), 3);
    }
    {
        Laue_Run r(false);
        // INC_SPECT stays unset here: the absorption and efficiency blocks are listed without a
        // flux model.
        r.st->Pat.DET_EFF(1) = 1;
        r.st->Pat.ABS_MODEL(1) = 1;
        // Job 0 brings the polarisation line that Job 1 leaves out above.
        r.st->Pat.Job(1) = 0;
        r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
        refine::Write_Laue_Global_Results(*r.st, r.L, 1);
        const auto o = r.out();
        EXPECT_TRUE(r.has(o, "    The First coefficient is the synchrotron polarisation: rho "));
        EXPECT_TRUE(r.has(o, " -> Absorption Chebychev coefficients for vertical variable "));
        EXPECT_EQ(std::count(o.begin(), o.end(), " Sigmas:      0.00000     0.00000     0.00000     0.00000     0.00000     0.00000"), 6);
    }
}

} // namespace
