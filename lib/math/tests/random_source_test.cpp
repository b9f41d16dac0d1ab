// Uniform source: range, default seed, seed round trip, the test hook, and the seed dialogue.
#include "math/random_source.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "math/error_states.hpp"

using namespace TSML_Random;

TEST(RandomSource, UniformRangeAndReproducibility) {
    Reset_Random_Seed();
    std::vector<float> first(1000);
    double sum = 0;
    for (auto& u : first) {
        u = U();
        // Zero is a possible value and one is not, which is why the deviates that take a logarithm
        // must draw again on zero.
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        sum += u;
    }
    // The standard error of the mean is 0.289 / sqrt(1000), about 0.009, so the margin is over
    // five of them.
    EXPECT_NEAR(sum / 1000, 0.5, 0.05);
    Reset_Random_Seed();
    for (float u : first) EXPECT_EQ(U(), u);

    // The state read back as a seed continues the sequence.
    const auto seed = Get_Random_Seed();
    ASSERT_EQ(seed.size(), 2u);
    ASSERT_EQ(Random_Seed_Size(), 2);
    const float a = U(), b = U();
    // The seed was read before a and b were drawn, so putting it back must repeat both.
    Put_Random_Seed(seed);
    EXPECT_EQ(U(), a);
    EXPECT_EQ(U(), b);

    int calls = 0;
    Set_Uniform_Hook([&] { return ++calls * 0.125f; });
    EXPECT_EQ(U(), 0.125f);
    EXPECT_EQ(U(), 0.25f);
    Set_Uniform_Hook({});
    // Seeding again makes the next value known, so a match shows that the real generator answers
    // once the hook is empty.
    Put_Random_Seed(seed);
    EXPECT_EQ(U(), a);
}

TEST(RandomSource, ReadRandomSeed) {
    std::istringstream in("  123456789,\n-42 junk\n");
    std::ostringstream out, screen;
    Reset_Random_Error();
    Read_Random_Seed(&in, &out, &screen);
    EXPECT_FALSE(Err_Random.Err_Flag);
    EXPECT_EQ(screen.str(), " Enter  2 integers for random no. seeds: \n");
    EXPECT_EQ(out.str(), " Random no. seeds:  123456789       -42\n");
    EXPECT_EQ(Get_Random_Seed(), (std::vector<int>{123456789, -42}));

    // A short or unreadable input keeps the seed and reports it.
    for (const char* bad : {"17\n", "", "abc 5\n", "1.5 2\n"}) {
        std::istringstream b(bad);
        std::ostringstream o, s;
        Reset_Random_Error();
        Read_Random_Seed(&b, &o, &s);
        EXPECT_TRUE(Err_Random.Err_Flag) << bad;
        EXPECT_EQ(Err_Random.message(), "Error reading the random seeds");
        EXPECT_EQ(o.str(), "");
        // In the first case 17 was read before the input ended, yet neither seed may change.
        EXPECT_EQ(Get_Random_Seed(), (std::vector<int>{123456789, -42})) << bad;
    }
    Reset_Random_Error();
    Reset_Random_Seed();
}
