// The generated reflection list of a structure with atoms against cctbx (tools/orbika/make_fixtures.py):
// the members of the P1-expanded set at d >= d_min without absences, in h, k, l order, and neutron |F|
// within 1e-4 of the largest. And the radiation codes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "orbika/calc_intensities.hpp"
#include "orbika/input_file.hpp"

using namespace Orbika;

TEST(CalcIntensities, RadiationCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"neutrons", "NUC"}, {"electrons", "ELE"}, {"x-rays", "XRA"}, {"synchrotron", "XRA"}, {"", "XRA"},
        {"neu elec", "NUC"}};
    for (const auto& [r, code] : cases) EXPECT_EQ(Radiation_Code(r), code) << r;
}

TEST(CalcIntensities, GeneratedListAgainstCctbx) {
    Orbika_Input in;
    std::ostringstream out;
    const Orbika_Status s = Read_Input_File(std::string(TESSERA_TEST_DATA) + "/sfac_p21c.tsl", in, out);
    ASSERT_TRUE(s.ok) << s.text();
    std::ifstream f(std::string(TESSERA_TEST_DATA) + "/sfac_p21c_fc.txt");
    std::vector<std::array<int, 3>> hkl;
    std::vector<double> fc;
    for (int h, k, l; f >> h >> k >> l;) {
        double v;
        f >> v;
        hkl.push_back({h, k, l});
        fc.push_back(v);
    }
    ASSERT_EQ(in.refl_obs.Count, static_cast<int>(hkl.size()));
    double fmax = 0;
    for (double v : fc) fmax = std::max(fmax, v);
    for (std::size_t i = 0; i < hkl.size(); ++i) {
        const auto& e = in.refl_obs.Reflections[i];
        ASSERT_EQ(e.Hkl, hkl[i]) << i;
        // I_Calc holds |F|^2; the library's scattering lengths are in 1e-12 cm, cctbx's neutron table in fm.
        EXPECT_NEAR(10.0 * std::sqrt(e.F_Calc), fc[i], 1e-4 * fmax) << hkl[i][0] << " " << hkl[i][1] << " " << hkl[i][2];
    }
}

// d_min 1 in a cubic cell of 5 angstrom: the list stops at d = 1, sin(theta)/lambda 0.5, index 5 (not
// at d_min / 2); an HKLFIL of five numbers a line keeps its observed values and gets |F|^2 per entry, a
// blank line being no entry (nor, at the end, a reason to drop the file for the generated list).
TEST(CalcIntensities, LimitsAndEntriesOfAnHklFile) {
    const std::string tsl = "CELL 5 5 5 90 90 90\nSPGR P 1\nATOM O1 O 0.1 0.2 0.3 0.5 1\nRADIATION neutrons\n";
    Orbika_Input in;
    std::ostringstream out;
    ASSERT_TRUE(Read_Input_File("/m/a.tsl", in, out, Memory_Files({{"/m/a.tsl", tsl}})).ok);
    int hmax = 0;
    float smax = 0;
    for (const auto& e : in.refl_obs.Reflections) {
        hmax = std::max(hmax, e.Hkl[0]);
        smax = std::max(smax, e.S);
    }
    EXPECT_EQ(hmax, 5);
    EXPECT_NEAR(smax, 0.5, 1e-6);
    for (const char* file : {"1 0 0 5 1\n\n0 0 2 3 1\n", "1 0 0 5 1\n0 0 2 3 1\n\n", "1 0 0 5 4.9 1\n0 0 2 3 2.9 1\n"}) {
        ASSERT_TRUE(Read_Input_File("/m/a.tsl", in, out, Memory_Files({{"/m/a.tsl", tsl + "HKLFIL d\n"}, {"/m/d", file}})).ok);
        ASSERT_EQ(in.refl_obs.Count, 2) << file;
        EXPECT_EQ(in.refl_obs.Reflections[0].Hkl, (std::array<int, 3>{1, 0, 0})) << file;
        EXPECT_FLOAT_EQ(in.refl_obs.Reflections[0].F_Obs, 5.0f) << file;
        EXPECT_FLOAT_EQ(in.refl_obs.Reflections[1].F_Obs, 3.0f) << file;
        // one atom of occupancy 1 and B 0.5: |F|^2 at most the square of its scattering length
        for (const auto& e : in.refl_obs.Reflections) EXPECT_GT(e.F_Calc, 0.0f) << file;
    }
}
