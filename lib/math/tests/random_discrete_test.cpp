// Discrete and multivariate deviates: method choice and draw counts on scripted streams, degenerate
// parameters, and distribution moments with the real generator.
#include "math/random_discrete.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "math/error_states.hpp"
#include "math/random_source.hpp"

using namespace TSML_Random;

namespace {

// The unnamed namespace keeps this helper apart from the one of the same name in the continuous
// tests, even if both end up in one program.
struct Script {
    std::vector<float> values;
    std::size_t used = 0;
    // The hook holds this, so the object must not move and must outlive the draws. Two live
    // scripts would disturb each other, as the second replaces the hook and either destructor
    // removes it.
    explicit Script(std::vector<float> v) : values(std::move(v)) {
        Set_Uniform_Hook([this] {
            if (used >= values.size()) {
                ADD_FAILURE() << "uniform script exhausted";
                return 0.5f;
            }
            return values[used++];
        });
    }
    ~Script() { Set_Uniform_Hook({}); }
};

constexpr int N = 40000;

// Draws N values from the default seed and compares their mean and variance with the exact ones.
// The text in what names the case when a check fails.
void moments(const std::function<int()>& draw, double mean, double var, const char* what) {
    Reset_Random_Seed();
    double s = 0, s2 = 0;
    for (int i = 0; i < N; ++i) {
        const double x = draw();
        s += x;
        s2 += x * x;
    }
    // The variance is taken as E x^2 - m^2 from running sums, so no values are stored. Dividing by
    // N and not N - 1 makes no visible difference at this size.
    const double m = s / N, v = s2 / N - m * m;
    // Five standard errors: a variance of 4 allows 5 * sqrt(4 / 40000) = 0.05. The small constant
    // leaves room for rounding if the variance is zero.
    EXPECT_NEAR(m, mean, 5 * std::sqrt(var / N) + 1e-9) << what;
    EXPECT_NEAR(v, var, 0.06 * var + 1e-9) << what;
}

} // namespace

TEST(RandomDiscrete, PoissonMethodByMean) {
    // The script forces one path, want is the deviate it must give, and draws tells the methods
    // apart where their results could agree.
    struct Case {
        float mean;
        std::vector<float> script;
        int want;
        std::size_t draws;
    };
    // (0.5, 0) gives z = sqrt(2 ln 2) by Box-Muller; the ratio method rejects it and takes (0.5, 0.5), z = 0.
    const Case cases[] = {
        {0.0f, {0.3f}, 0, 1},
        {-2.5f, {}, -2, 0},
        {2.0f, {0.5f, 0.5f, 0.1f}, 2, 3}, // products 0.5, 0.25, 0.025 against e^-2 = 0.135
        {29.99f, {0.5f, 0.0f}, -1, 0},    // product method: checked by count only below
        {30.0f, {0.5f, 0.0f}, 36, 2},     // (sqrt(30) + 0.5 z)^2 - 0.33
        {86.99f, {0.5f, 0.0f}, 98, 2},
        {87.0f, {0.5f, 0.0f, 0.5f, 0.5f}, 87, 4},
        {499.9f, {0.5f, 0.0f, 0.5f, 0.5f}, 500, 4},
        {500.0f, {0.5f, 0.0f}, 526, 2}, // 500 + sqrt(500) z
    };
    for (const auto& c : cases) {
        if (c.want < -1) continue;
        if (c.mean == 29.99f) {
            // The running product must fall below e^-29.99. At 0.9 a factor that takes about 30 /
            // 0.105, or 285 draws, so 400 values are enough.
            Script s(std::vector<float>(400, 0.9f));
            int out = -7;
            random_Poisson(c.mean, out);
            EXPECT_GT(s.used, 2u); // products of uniforms, not the two-draw normal form
            continue;
        }
        Script s(c.script);
        int out = -7;
        random_Poisson(c.mean, out);
        EXPECT_EQ(out, c.want) << c.mean;
        EXPECT_EQ(s.used, c.draws) << c.mean;
    }
    {
        // One script covers both calls, and being empty it proves that neither draws. The negative
        // mean gives 0.
        Script s({});
        int out = -1;
        random_Poisson_Normal_Approx(12.6f, 1, 0, out); // no normal draw: the mean rounded
        EXPECT_EQ(out, 13);
        random_Poisson_Normal_Approx(-4.0f, 1, 0, out);
        EXPECT_EQ(out, 0);
    }
}

TEST(RandomDiscrete, PoissonMoments) {
    int k;
    // The means fall on both sides of the limits 30, 87 and 500 seen above, so each method is
    // sampled. A Poisson law has its variance equal to its mean, so m is passed twice.
    for (float m : {0.7f, 4.0f, 25.0f, 50.0f, 200.0f, 1000.0f}) moments([&] { random_Poisson(m, k); return k; }, m, m, "poisson");
    // Called directly with a mean whose e^-mean underflows, the product method still ends.
    moments([&] { random_Poisson_Product(300.0f, k); return k; }, 300.0, 300.0, "product 300");
}

TEST(RandomDiscrete, BinomialGenerators) {
    int out = -1;
    {
        // Probabilities of 0 and 1 have a certain result and must not use up a draw.
        Script s({});
        random_Binomial_Modal(10, 0.0f, true, out);
        EXPECT_EQ(out, 0);
        random_Binomial_Modal(10, 1.0f, true, out);
        EXPECT_EQ(out, 10);
        random_Binomial_BTPE(10, 0.0f, true, out);
        EXPECT_EQ(out, 0);
        random_Binomial_BTPE(10, 1.0f, true, out);
        EXPECT_EQ(out, 10);
        // NaN fails every ordered comparison, so it needs a defined way out: the result is 0,
        // again without a draw.
        random_Binomial_BTPE(10, NAN, true, out);
        EXPECT_EQ(out, 0);
    }
    {
        // Mode r0 = 5, P(5) = 0.246: u = 0.1 stays at the mode, u = 0.3 steps down first.
        Script s({0.1f, 0.3f});
        random_Binomial_Modal(10, 0.5f, true, out);
        EXPECT_EQ(out, 5);
        // Passing false reuses the set-up of the call before. Taking P(5) from 0.3 leaves 0.054,
        // which is less than P(4) = 0.205, so the search ends at 4.
        random_Binomial_Modal(10, 0.5f, false, out);
        EXPECT_EQ(out, 4);
    }
    {
        // This is the largest float below 1. Rounding can keep the summed probabilities from
        // reaching it, so the test asks only that the search ends inside 0 to n.
        Script s({0.99999994f});
        random_Binomial_Modal(10, 0.5f, true, out);
        EXPECT_TRUE(out >= 0 && out <= 10);
    }
    {
        // pp = 0.8 samples p = 0.2 by inversion (q^10 = 0.107) and returns n minus the draw.
        Script s({0.05f, 0.5f});
        // Since 0.05 is below 0.107, the inversion gives 0 and the result is 10 - 0.
        random_Binomial_BTPE(10, 0.8f, true, out);
        EXPECT_EQ(out, 10);
        // Here 0.5 - 0.107 = 0.393 passes P(1) = 0.268, and the remaining 0.124 is within P(2) =
        // 0.302. The inner draw is 2 and the result 8.
        random_Binomial_BTPE(10, 0.8f, false, out);
        EXPECT_EQ(out, 8);
    }
    // The expected values are np and np(1 - p). In the rows that follow, n times the smaller of p
    // and 1 - p is 12 and 10 for inversion, and 80 and 1500 for BTPE.
    moments([&] { random_Binomial_Modal(20, 0.3f, true, out); return out; }, 6.0, 4.2, "modal");
    moments([&] { random_Binomial_BTPE(40, 0.3f, true, out); return out; }, 12.0, 8.4, "inversion");
    moments([&] { random_Binomial_BTPE(50, 0.8f, true, out); return out; }, 40.0, 8.0, "inversion pp > 0.5");
    moments([&] { random_Binomial_BTPE(200, 0.4f, true, out); return out; }, 80.0, 48.0, "BTPE");
    moments([&] { random_Binomial_BTPE(5000, 0.7f, true, out); return out; }, 3500.0, 1050.0, "BTPE pp > 0.5");
}

TEST(RandomDiscrete, NegativeBinomial) {
    int out = -1;
    {
        // sk = 3, p = 0.8: three geometric draws int(ln r / ln 0.8) (a zero draw is repeated), then st = 0 and
        // the inversion draw adds nothing.
        Script s({0.0f, 0.5f, 0.5f, 0.5f, 0.3f});
        random_Negative_Binomial(3.0f, 0.8f, out);
        // The ratio ln 0.5 / ln 0.8 is 3.1, cut to 3, and three such draws add up to 9.
        EXPECT_EQ(out, 9);
        EXPECT_EQ(s.used, 5u);
    }
    struct Bad {
        float sk, p;
        const char* message;
    };
    // Both ends of the range of p are excluded, as is sk = 0. The value 3e38 does not fit an int,
    // so it must be refused and not become a count of geometric draws.
    for (const Bad& b : {Bad{0.0f, 0.5f, "impermissible distribution parameter values"},
                         Bad{1.0f, 0.0f, "impermissible distribution parameter values"},
                         Bad{1.0f, 1.0f, "impermissible distribution parameter values"},
                         Bad{200.0f, 0.5f, " P Is Too Large For This Value Of Sk"},
                         Bad{3e38f, 0.8f, " P Is Too Large For This Value Of Sk"}}) {
        out = 77;
        random_Negative_Binomial(b.sk, b.p, out);
        EXPECT_EQ(Err_Random.message(), b.message);
        EXPECT_EQ(Err_Random.Err_Text.str().substr(0, 1), std::string(b.message).substr(0, 1));
        EXPECT_EQ(out, 77);
    }
    // The expected mean is sk p / (1 - p) and the variance sk p / (1 - p)^2: for (3, 0.8) that is
    // 2.4 / 0.2 = 12 and 2.4 / 0.04 = 60.
    moments([&] { random_Negative_Binomial(3.0f, 0.8f, out); return out; }, 12.0, 60.0, "nb p > 0.7");
    moments([&] { random_Negative_Binomial(2.5f, 0.3f, out); return out; }, 2.5 * 0.3 / 0.7, 2.5 * 0.3 / 0.49, "nb");
    // The refused calls left the flag raised, so this also shows that a valid call clears it.
    EXPECT_FALSE(Err_Random.Err_Flag);
}

TEST(RandomDiscrete, Permutation) {
    // Zeros cannot occur in a permutation of 1 to n, so they show which entries a call left alone.
    std::vector<int> order(4, 0);
    {
        Script s({});
        random_Permutation(order, 1);
        EXPECT_EQ(order, (std::vector<int>{1, 0, 0, 0}));
        // With n = 0 nothing is drawn, and the call must simply return.
        random_Permutation(order, 0);
    }
    {
        Script s({0.0f, 0.9f}); // i = 3: j = 1, exchange; i = 2: j = 2, none
        // The first three entries are refilled with 1, 2, 3 whatever they held. The partner is j =
        // 1 + int(u * i), so 0.9 with i = 2 gives int(1.8) + 1 = 2. The fourth entry stays 0.
        random_Permutation(order, 3);
        EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0}));
    }
    Reset_Random_Seed();
    std::vector<int> big(50);
    random_Permutation(big, 80); // cut to the array
    std::vector<int> sorted = big;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, a value that was lost or repeated would show as a gap or a pair.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[i], i + 1);
}

TEST(RandomDiscrete, MultivariateNormal) {
    // Covariance [[4, 2], [2, 5]] packed by upper columns; its Cholesky factor [[2, 0], [1, 2]].
    const std::vector<float> h = {1.0f, -3.0f}, d = {4.0f, 2.0f, 5.0f};
    std::vector<float> f(3), x(2, 0.0f);
    int ier = -1;
    {
        Script s({0.5f, 0.5f, 0.5f, 0.5f});
        random_Mv_Normal(2, h, d, f, true, x, ier);
        EXPECT_EQ(ier, 0);
        // The factor is sqrt(4) = 2, then 2 / 2 = 1, then sqrt(5 - 1) = 2.
        EXPECT_EQ(f, (std::vector<float>{2.0f, 1.0f, 2.0f}));
        // Each pair (0.5, 0.5) gives a normal deviate of exactly 0, so x is the mean vector
        // itself.
        EXPECT_EQ(x, h);
    }
    {
        // First false: f is reused (d is not read) and only the draws happen.
        const std::vector<float> other = {100.0f, 0.0f, 100.0f};
        Script s({0.5f, 0.5f, 0.5f, 0.5f});
        random_Mv_Normal(2, h, other, f, false, x, ier);
        EXPECT_EQ(f, (std::vector<float>{2.0f, 1.0f, 2.0f}));
        EXPECT_EQ(s.used, 4u);
    }
    Reset_Random_Seed();
    double s1 = 0, s2 = 0, s11 = 0, s22 = 0, s12 = 0;
    for (int i = 0; i < N; ++i) {
        // Only the first pass factors d; the later ones depend on f being left unchanged between
        // calls.
        random_Mv_Normal(2, h, d, f, i == 0, x, ier);
        s1 += x[0]; s2 += x[1]; s11 += x[0] * x[0]; s22 += x[1] * x[1]; s12 += x[0] * x[1];
    }
    const double m1 = s1 / N, m2 = s2 / N;
    EXPECT_NEAR(m1, 1.0, 0.05);
    EXPECT_NEAR(m2, -3.0, 0.06);
    EXPECT_NEAR(s11 / N - m1 * m1, 4.0, 0.25);
    EXPECT_NEAR(s22 / N - m2 * m2, 5.0, 0.3);
    // The covariance comes from the first column of the factor, 2 * 1 = 2. A wrong packing order
    // would show here.
    EXPECT_NEAR(s12 / N - m1 * m2, 2.0, 0.2);

    // A zero pivot is a zero column: the vector stays finite.
    const std::vector<float> singular = {0.0f, 0.0f, 1.0f};
    random_Mv_Normal(2, h, singular, f, true, x, ier);
    EXPECT_EQ(ier, 0);
    // The first component has no variance, so it equals its mean whatever is drawn.
    EXPECT_EQ(x[0], 1.0f);
    // Dividing by the zero pivot would have put an infinity or a NaN into the second component.
    EXPECT_TRUE(std::isfinite(x[1]));
    // A negative pivot: ier = 1, x untouched, no error state.
    const std::vector<float> indefinite = {1.0f, 2.0f, 1.0f};
    // The second pivot is 1 - 2 * 2 = -3, so no factor exists. The 9s show that x is not written.
    x = {9.0f, 9.0f};
    random_Mv_Normal(2, h, indefinite, f, true, x, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(x, (std::vector<float>{9.0f, 9.0f}));
    EXPECT_FALSE(Err_Random.Err_Flag);

    // A bad size goes the other way: it is reported through the error state and ier is left alone,
    // so a caller has to look at both.
    ier = 5;
    random_Mv_Normal(0, h, d, f, true, x, ier);
    EXPECT_EQ(Err_Random.message(), "Size Of Vector Is Non Positive");
    EXPECT_EQ(ier, 5);
}

TEST(RandomDiscrete, LogGammaAndBinomialProbability) {
    // scipy.special.gammaln
    const std::pair<double, double> cases[] = {
        {0.5, 0.5723649429247},    {1.0, 0.0},
        {2.0, 0.0},                {3.7, 1.428072326665388},
        {10.5, 13.940625219403763}, {100.0, 359.1342053695754},
        {-0.5, 1.2655121234846454}, {-1.5, 0.860047015376481},
        {-2.5, -0.05624371649767401}, {-3.7, -1.3797399049658245},
        {1e-05, 11.512919692895826},
    };
    // The tolerance is absolute near zero and relative for large values, since ln Gamma vanishes
    // at 1 and 2. For negative x the result is the logarithm of |Gamma|: Gamma(-0.5) = -3.545
    // gives 1.2655.
    for (auto [x, want] : cases) EXPECT_NEAR(Log_Gamma(x), want, 1e-12 * (1 + std::fabs(want))) << x;
    EXPECT_NEAR(Log_Gamma(1.0), 0.0, 1e-13);
    EXPECT_NEAR(Log_Gamma(2.0), 0.0, 1e-13);
    EXPECT_NEAR(Log_Gamma(3.7), std::lgamma(3.7), 1e-13);
    // Gamma has poles at zero and the negative integers, and there the function returns 0 instead
    // of an infinity.
    for (double x : {0.0, -1.0, -2.0}) EXPECT_EQ(Log_Gamma(x), 0.0);
    double out = -1;
    Log_Gamma(5.0, out);
    EXPECT_NEAR(out, std::log(24.0), 1e-13);

    float p = -1;
    // 120 * 0.3^3 * 0.7^7 = 0.2668. The result is a float, hence the wider tolerance.
    Binomial_Probability(10, 0.3f, 3, p);
    EXPECT_NEAR(p, 0.2668279319999998, 2e-6);
    EXPECT_NEAR(Binomial_Probability(20, 0.5f, 10), 0.17619705200195312, 2e-6);
}
