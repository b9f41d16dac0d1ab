// A neutron Laue job through crvk, as a new user would run it: PbSO4 intensities made by
// tools/laue/synthetic_laue.py (python3-cctbx structure factors, a Chebyshev flux, a detector
// efficiency, harmonic groups and equivalent indices, numpy noise; committed as laue_pbso4.hkl),
// refined from displaced positions, displacement parameters, scale and flux back to the model within
// 2 su, with the files for other programs written beside the listing.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "crvk_job.hpp"

namespace {

const std::string Data = std::string(TESSERA_TEST_DATA) + "/laue/";

TEST(Laue_Job, Refinement_Returns_To_The_Model_And_Writes_Its_Files) {
    crvk_job::Job j("laue", "laue", {{"laue.pcr", "laue.pcr"}, {"laue_pbso4.hkl", "laue_pbso4.hkl"}, {"", "laue.int"}},
                    Data);
    ASSERT_EQ(j.status, 0);
    const auto r = crvk_job::Refined(j.out);
    // The model of tools/laue/synthetic_laue.py; the scale is 0.05 times 100 (fm^2 to 10^-24 cm^2).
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

} // namespace
