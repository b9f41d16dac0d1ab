// One antiferromagnet against the same Laue spots, described in its crystal group with time reversal
// (Isy 0), by its own magnetic group (Isy 2) and by symmetry modes in that group (Jbt -6): the
// listings agree spot by spot, the magnetic part carrying every h + k + l odd spot (the two Mn
// moments are opposite, their nuclear parts cancel) and nothing of the even ones.
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "crvk_job.hpp"

namespace {

const std::string Data = std::string(TESSERA_TEST_DATA) + "/laue/";

struct Spot {
    float ical = 0.0f, mag = 0.0f;
};

// The rows of the last "Ical= scale*Corr*F2" table of the listing, by hkl.
std::map<std::array<int, 3>, Spot> spots(const std::vector<std::string>& out) {
    std::size_t start = out.size();
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].find(" => Ical= scale*Corr*F2") != std::string::npos) start = i + 2;
    std::map<std::array<int, 3>, Spot> r;
    for (std::size_t i = start; i < out.size(); ++i) {
        std::istringstream in(out[i]);
        std::array<int, 3> h{};
        int ivk = 0, cod = 0;
        float iobs = 0.0f;
        Spot s;
        if (!(in >> h[0] >> h[1] >> h[2] >> ivk >> cod >> iobs >> s.ical >> s.mag)) break;
        r[h] = s;
    }
    return r;
}

crvk_job::Job laue_job(const std::string& code) {
    return crvk_job::Job(code, code,
                         {{code + ".pcr", code + ".pcr"}, {"nucmag_laue.hkl", "nucmag_laue.hkl"}, {"", "laue.int"}},
                         Data);
}

TEST(Laue_Magnetic_Job, Magnetic_Group_Phase_Keeps_Its_Magnetic_Part) {
    const crvk_job::Job crystal = laue_job("nucmag_laue");
    ASSERT_EQ(crystal.status, 0);
    const auto a = spots(crystal.out);
    ASSERT_EQ(a.size(), 35u);
    for (const char* code : {"nucmag_laue_group", "nucmag_laue_modes"}) {
        const crvk_job::Job group = laue_job(code);
        ASSERT_EQ(group.status, 0) << code;
        const auto b = spots(group.out);
        ASSERT_EQ(b.size(), a.size()) << code;
        int odd = 0;
        for (const auto& [h, s] : a) {
            const auto it = b.find(h);
            ASSERT_NE(it, b.end()) << code << ": " << h[0] << h[1] << h[2];
            const Spot& g = it->second;
            EXPECT_GT(s.ical, 0.0f) << h[0] << h[1] << h[2];
            EXPECT_NEAR(g.ical, s.ical, 1.0e-3f * s.ical + 2.0e-4f) << code << ": " << h[0] << h[1] << h[2];
            EXPECT_NEAR(g.mag, s.mag, 1.0e-3f * s.mag + 2.0e-4f) << code << ": " << h[0] << h[1] << h[2];
            if ((h[0] + h[1] + h[2]) % 2 != 0) {
                ++odd;
                EXPECT_NEAR(g.mag, g.ical, 1.0e-3f * g.ical + 2.0e-4f) << code << ": " << h[0] << h[1] << h[2];
            } else {
                EXPECT_EQ(g.mag, 0.0f) << code << ": " << h[0] << h[1] << h[2];
            }
        }
        EXPECT_EQ(odd, 18) << code;
        // (0 0 1), the strongest magnetic spot: 154.87 in every description.
        EXPECT_NEAR(b.at({0, 0, 1}).mag, 154.867f, 0.01f) << code;
    }
}

} // namespace
