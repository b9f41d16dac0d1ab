// A neutron Laue job through crvk, as a new user would run it: PbSO4 intensities made by
// tools/laue/synthetic_laue.py (python3-cctbx structure factors, a Chebyshev flux, a detector
// efficiency, harmonic groups and equivalent indices, numpy noise; committed as laue_pbso4.hkl),
// refined from displaced positions, displacement parameters, scale and flux back to the model within
// 2 su, with the files for other programs written beside the listing.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "crvk_job.hpp"

namespace {

const std::string Data = std::string(TESSERA_TEST_DATA) + "/laue/";

// The refined values of a job against the model of tools/laue/synthetic_laue.py, within 2 su; the
// scale is 0.05 times 100 (fm^2 to 10^-24 cm^2).
void Expect_The_Model(const crvk_job::Job& j) {
    const auto r = crvk_job::Refined(j.out);
    const std::map<std::string, double> truth = {
        {"Scale1_ph1_pat1", 5.0},   {"X_Pb_ph1", 0.1882},       {"Z_Pb_ph1", 0.167},        {"X_S_ph1", 0.06301},
        {"Z_S_ph1", 0.68601},       {"X_O1_ph1", -0.095},       {"Z_O1_ph1", 0.6},          {"X_O2_ph1", 0.181},
        {"Z_O2_ph1", 0.543},        {"X_O3_ph1", 0.08499},      {"Y_O3_ph1", 0.02591},      {"Z_O3_ph1", 0.80603},
        {"Biso_Pb_ph1", 0.79},      {"Biso_S_ph1", 0.79},       {"Biso_O1_ph1", 0.79},      {"Biso_O2_ph1", 0.79},
        {"Biso_O3_ph1", 0.79},      {"Laue_flux_1_pat1", 0.4},  {"Laue_flux_2_pat1", -0.2}, {"Laue_flux_3_pat1", 0.1}};
    for (const auto& [name, value] : truth) {
        const auto it = r.find(name);
        ASSERT_NE(it, r.end()) << name;
        EXPECT_LE(std::fabs(it->second.first - value), 2.0 * it->second.second + 1.0e-6) << name;
    }
}

// The Laue job with its control file changed from `from` to `to`, in a folder of its own.
crvk_job::Job Changed_Job(const std::string& tag, const std::string& from, const std::string& to) {
    std::string pcr = Test_Support::File_Text(Data + "laue.pcr");
    const auto at = pcr.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) pcr.replace(at, from.size(), to);
    Test_Support::Scratch_Dir src("refine_" + tag + "_source");
    std::ofstream(src.file("laue.pcr"), std::ios::binary) << pcr;
    return crvk_job::Job(
        tag, "laue",
        {{src.file("laue.pcr"), "laue.pcr"}, {"laue_pbso4.hkl", "laue_pbso4.hkl"}, {"", "laue.int"}}, Data);
}

TEST(Laue_Job, Refinement_Returns_To_The_Model_And_Writes_Its_Files) {
    crvk_job::Job j("laue", "laue",
                    {{"laue.pcr", "laue.pcr"}, {"laue_pbso4.hkl", "laue_pbso4.hkl"}, {"", "laue.int"}}, Data);
    ASSERT_EQ(j.status, 0);
    Expect_The_Model(j);
    bool converged = false, assigned = false;
    for (const auto& l : j.screen) {
        if (l.find("Convergence reached") != std::string::npos) converged = true;
        if (l == " => Unasigned    reflections:     0") assigned = true;
    }
    EXPECT_TRUE(converged);
    EXPECT_TRUE(assigned); // every equivalent index found its unique reflection
    bool laue_block = false, groups = false;
    for (const auto& l : j.out) {
        if (l == " => Global parameters of Laue pattern") laue_block = true;
        if (l.find(" => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2") != std::string::npos) groups = true;
    }
    EXPECT_TRUE(laue_block);
    EXPECT_TRUE(groups);
    for (const char* f : {"correction_file.inf", "exp_wavelength_histogram.dat", "laue_bad_refl.hkl", "laue.prf", "laue.fou"})
        EXPECT_TRUE(std::filesystem::exists(j.dir.file(f))) << f;
}

// A flat spectrum to start from (every Chebyshev coefficient 0, VARY flux_3) refines to the model as
// the job's own start does, where the refined zero coefficients had no derivative and the run stopped
// on a singular matrix; VARY flux_5 refines two more coefficients instead of stopping there.
TEST(Laue_Job, Flat_Spectrum_Start_Refines_To_The_Model) {
    const auto flat = Changed_Job("laue_flat", "     0.30000    -0.10000     0.05000",
                                  "     0.00000     0.00000     0.00000");
    ASSERT_EQ(flat.status, 0);
    Expect_The_Model(flat);
    const auto five = Changed_Job("laue_flux5", "VARY flux_3", "VARY flux_5");
    ASSERT_EQ(five.status, 0);
    const auto r = crvk_job::Refined(five.out);
    EXPECT_TRUE(r.count("Laue_flux_5_pat1"));
}

// An instruction count of 0 (VARY flux_0), which refined no coefficient with exit 0, stops the run on
// its line, on the screen and in the listing.
TEST(Laue_Job, Instruction_Count_Zero_Stops_On_Its_Line) {
    const auto j = Changed_Job("laue_flux0", "VARY flux_3", "VARY flux_0");
    EXPECT_EQ(j.status, 1);
    const std::string said =
        "VARY word flux_0 of pattern  1: the count after flux_ must be a whole number of 1 or more";
    for (const auto* lines : {&j.screen, &j.out}) {
        bool word = false, line = false;
        for (const auto& l : *lines) {
            word = word || l.find(said) != std::string::npos;
            line = line || l.find("Please check your input file at line: 22") != std::string::npos;
        }
        EXPECT_TRUE(word && line) << (lines == &j.screen ? "screen" : "listing");
    }
}

// Counts of 0 that the run met only as a singular matrix: no spot matching a reflection of the range
// (SinTheta/L(max) 0.06), no spot passing I >= Rmub*sigma (Rmub 1000). Each stops on the values.
TEST(Laue_Job, No_Matched_Or_Observed_Spot_Stops_Naming_The_Values) {
    struct Case {
        const char *tag, *from, *to, *said;
    } cases[] = {
        {"laue_range", "          0.05000          0.60000", "          0.05000          0.06000",
         "None of the 1478 spots of laue_pbso4.hkl (pattern  1) matches a reflection of its phases in "
         "SinTheta/L 0.05000 to 0.06000 within Delta 0.01000"},
        {"laue_rmub", "  0.000  0.000  1.000  1.000  1.000  0.000  0.000",
         "  0.000  0.000  1.000  1.000  1.000  1000.  0.000",
         "No spot of laue_pbso4.hkl has I >= Rmub*sigma with Rmub 1000.00 (phase  1, pattern  1)"},
    };
    for (const auto& c : cases) {
        const auto j = Changed_Job(c.tag, c.from, c.to);
        EXPECT_EQ(j.status, 1) << c.tag;
        for (const auto* lines : {&j.screen, &j.out}) {
            bool said = false, singular = false;
            for (const auto& l : *lines) {
                said = said || l.find(c.said) != std::string::npos;
                singular = singular || l.find("Singular") != std::string::npos;
            }
            EXPECT_TRUE(said && !singular) << c.tag << (lines == &j.screen ? " screen" : " listing");
        }
    }
}

} // namespace
