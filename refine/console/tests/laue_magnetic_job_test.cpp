// One antiferromagnet against the same Laue spots, described in its crystal group with time reversal
// (Isy 0), by its own magnetic group (Isy 2) and by symmetry modes in that group (Jbt -6): the
// listings agree spot by spot, the magnetic part carrying every h + k + l odd spot (the two Mn
// moments are opposite, their nuclear parts cancel) and nothing of the even ones.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "crvk_job.hpp"

namespace {

const std::string Data = std::string(TESSERA_TEST_DATA) + "/laue/";

struct Spot {
    float ical = 0.0f, mag = 0.0f, corr = 0.0f;
    int cod = 0;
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
        int ivk = 0;
        float iobs = 0.0f, dif = 0.0f;
        Spot s;
        if (!(in >> h[0] >> h[1] >> h[2] >> ivk >> s.cod >> iobs >> s.ical >> s.mag >> dif >> s.corr)) break;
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

TEST(Laue_Magnetic_Job, Anti_Translation_Spots_Match_The_Single_Crystal_Simulation) {
    // The mode phase of search_magnetic/nucmagsim.pcr (PI1: h + k + l odd magnetic only, even nuclear
    // only) against Laue spots: F2 = Ical / (scale Corr) of every spot equals the simulated single-crystal
    // Gcalc, and the magnetic-only spots are assigned and coded -1 rather than lost to the centring.
    const std::string sx_data = std::string(TESSERA_TEST_DATA) + "/search_magnetic/";
    const crvk_job::Job sx("laue_nucmagsim", "nucmagsim", {{"nucmagsim.pcr", "nucmagsim.pcr"}, {"", "nucmagsim.int"}},
                           sx_data);
    ASSERT_EQ(sx.status, 0);
    std::map<std::array<int, 3>, float> gcalc;
    {
        std::ifstream in(sx.dir.file("nucmagsim.int"));
        std::string line;
        for (int k = 0; k < 5 && std::getline(in, line); ++k) {
        }
        std::array<int, 3> h{};
        float g = 0.0f;
        while (std::getline(in, line)) {
            std::istringstream r(line);
            if (r >> h[0] >> h[1] >> h[2] >> g) gcalc[h] = gcalc[{-h[0], -h[1], -h[2]}] = g;
        }
    }
    const crvk_job::Job laue = crvk_job::Job("nucmag_laue_pi1", "nucmag_laue_pi1",
                                             {{"nucmag_laue_pi1.pcr", "nucmag_laue_pi1.pcr"},
                                              {"nucmag_laue_pi1.hkl", "nucmag_laue_pi1.hkl"},
                                              {"", "laue.int"}},
                                             Data);
    ASSERT_EQ(laue.status, 0);
    bool assigned = false;
    for (const auto& l : laue.screen)
        if (l == " => Unasigned    reflections:     0") assigned = true;
    EXPECT_TRUE(assigned);
    const auto b = spots(laue.out);
    ASSERT_EQ(b.size(), 35u);
    int odd = 0;
    for (const auto& [h, s] : b) {
        const auto it = gcalc.find(h);
        ASSERT_NE(it, gcalc.end()) << h[0] << h[1] << h[2];
        ASSERT_GT(s.corr, 0.0f) << h[0] << h[1] << h[2];
        EXPECT_NEAR(s.ical / s.corr, it->second, 2.0e-3f * it->second + 1.0e-4f) << h[0] << h[1] << h[2];
        const bool magnetic = (h[0] + h[1] + h[2]) % 2 != 0;
        odd += magnetic;
        EXPECT_EQ(s.cod, magnetic ? -1 : 1) << h[0] << h[1] << h[2];
        if (magnetic) EXPECT_NEAR(s.mag, s.ical, 1.0e-3f * s.ical + 2.0e-4f) << h[0] << h[1] << h[2];
        else EXPECT_EQ(s.mag, 0.0f) << h[0] << h[1] << h[2];
    }
    EXPECT_EQ(odd, 18);
    EXPECT_NEAR(b.at({0, 0, 1}).ical / b.at({0, 0, 1}).corr, 8.554f, 0.01f);
}

} // namespace
