// The generated reflection list of a structure with atoms against cctbx (tools/orbika/make_fixtures.py):
// the members of the P1-expanded set at d >= d_min / 2 without absences, in h, k, l order, and neutron |F|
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
        // The library's scattering lengths are in 1e-12 cm, cctbx's neutron table in fm.
        EXPECT_NEAR(10.0 * e.F_Calc, fc[i], 1e-4 * fmax) << hkl[i][0] << " " << hkl[i][1] << " " << hkl[i][2];
    }
}
