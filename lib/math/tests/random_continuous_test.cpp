// Continuous deviates: scripted uniform streams pin the draw order and branch choices; long runs of
// the real generator check the distributions (moments, or Kolmogorov-Smirnov where the CDF is closed).
#include "math/random_continuous.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "math/error_states.hpp"
#include "math/random_source.hpp"
#include "math/units.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Random;

namespace {

// Replaces U() by the given values; counts draws and flags a script that runs dry.
struct Script {
    std::vector<float> values;
    // Counts the values handed out so far, so a test can compare it with the number of draws it
    // expects. A draw past the end leaves it unchanged.
    std::size_t used = 0;
    // The hook is global and captures this, so a Script must stay where it was built and only one
    // may live at a time. That is why each script below sits in its own braces. An empty script
    // turns any draw at all into a test failure.
    explicit Script(std::vector<float> v) : values(std::move(v)) {
        Set_Uniform_Hook([this] {
            if (used >= values.size()) {
                ADD_FAILURE() << "uniform script exhausted";
                // ADD_FAILURE records the failure but does not stop the caller, so a value must
                // still come back.
                return 0.5f;
            }
            return values[used++];
        });
    }
    // An empty hook gives the draws back to the real generator. Without it the hook would go on
    // reading a destroyed object.
    ~Script() { Set_Uniform_Hook({}); }
};

// Reseeding first makes each sample the same on every run, so a statistical check cannot pass once
// and fail the next time. It also drops whatever position in the sequence an earlier test left.
template <class F> std::vector<double> sample(int n, F draw) {
    Reset_Random_Seed();
    std::vector<double> v(n);
    for (auto& x : v) x = draw();
    return v;
}
double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s / v.size();
}
double variance(const std::vector<double>& v) {
    const double m = mean(v);
    double s = 0;
    for (double x : v) s += (x - m) * (x - m);
    // The divisor n - 1 gives the unbiased estimate and needs at least two values.
    return s / (v.size() - 1);
}
// sqrt(N) * sup |F_n - F|; below 1.95 at the 0.1 % level.
double ks(std::vector<double> v, const std::function<double(double)>& cdf) {
    // Sorting is why v is taken by value: after it, v[i] is the point where the empirical CDF
    // steps from i/n to (i+1)/n.
    std::sort(v.begin(), v.end());
    double d = 0;
    const double n = v.size();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double f = cdf(v[i]);
        // The largest gap lies on one side of a step, so both sides are compared. With n = 4, i =
        // 1 and f = 0.4 the gaps are 0.15 below and 0.10 above, and d becomes at least 0.15. Since
        // n is a double, i / n is not an integer division.
        d = std::max({d, std::fabs(f - i / n), std::fabs((i + 1) / n - f)});
    }
    return std::sqrt(n) * d;
}
// Using erfc of -x keeps precision in the lower tail, where 1 + erf would cancel. At x = 0 it
// gives 0.5.
double normal_cdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// With 40000 values the limit of 1.95 allows a largest CDF gap of 1.95 / 200, a little under 0.01.
constexpr int N = 40000;

} // namespace

TEST(RandomContinuous, NormalDrawOrderAndZeroDraws) {
    float out = 9;
    {
        Script s({0.5f, 0.5f}); // q inside r1: accepted at once
        random_Normal(out);
        EXPECT_EQ(out, 0.0f);
        EXPECT_EQ(s.used, 2u);
    }
    {
        Script s({0.0f, 0.01f, 0.99f, 0.5f, 0.5f}); // a zero u is drawn again; (0.01, 0.99) has q > r2
        random_Normal(out);
        EXPECT_EQ(out, 0.0f);
        // One draw for the zero, two for the rejected pair and two for the accepted pair.
        EXPECT_EQ(s.used, 5u);
    }
    {
        Script s({0.0f, std::exp(-0.5f), 0.0f}); // Box-Muller: sqrt(-2 ln u1) = 1, cos 0 = 1
        random_Normal_Method(2, out);
        EXPECT_NEAR(out, 1.0f, 1e-6f);
        EXPECT_EQ(s.used, 3u);
    }
    {
        Script s({0.5f, 0.0f, 0.5f, 0.5f}); // ratio method: (0.5, 0) rejected, (0.5, 0.5) gives v = 0
        random_Normal_Method(3, out);
        EXPECT_EQ(out, 0.0f);
        EXPECT_EQ(s.used, 4u);
    }
    {
        // Method 1 must neither draw nor write: the empty script catches a draw, and the 7.5 must
        // survive the call.
        Script s({});
        out = 7.5f;
        random_Normal_Method(1, out);
        EXPECT_EQ(out, 7.5f);
    }
}

TEST(RandomContinuous, NormalMethodsFollowTheNormalLaw) {
    float o;
    EXPECT_LT(ks(sample(N, [&] { random_Normal(o); return double(o); }), normal_cdf), 1.95);
    EXPECT_LT(ks(sample(N, [&] { random_Normal_Method(2, o); return double(o); }), normal_cdf), 1.95);
    EXPECT_LT(ks(sample(N, [&] { random_Normal_Method(3, o); return double(o); }), normal_cdf), 1.95);
}

TEST(RandomContinuous, ExponentialWeibullCauchy) {
    float out;
    {
        // The logarithm of zero is infinite, so the 0 is skipped and 0.25 gives -ln 0.25 = 1.386.
        Script s({0.0f, 0.25f});
        random_Exponential(out);
        EXPECT_FLOAT_EQ(out, -std::log(0.25f));
        EXPECT_EQ(s.used, 2u);
    }
    {
        // Values are centred on 0.5 before the division. The second 0.5 would make the divisor
        // zero, so the whole pair is dropped, and the next pair gives 0.25 / 0.25 = 1.
        Script s({0.75f, 0.5f, 0.75f, 0.75f}); // c2 = 0 is drawn again
        random_Cauchy(out);
        EXPECT_EQ(out, 1.0f);
        EXPECT_EQ(s.used, 4u);
    }
    EXPECT_LT(ks(sample(N, [&] { random_Exponential(out); return double(out); }),
                 [](double x) { return 1 - std::exp(-x); }),
              1.95);
    EXPECT_LT(ks(sample(N, [&] { random_Weibull(2.0f, out); return double(out); }),
                 [](double x) { return 1 - std::exp(-x * x); }),
              1.95);
    // The Cauchy law has no mean or variance, so only a comparison of CDFs can check it.
    EXPECT_LT(ks(sample(N, [&] { random_Cauchy(out); return double(out); }),
                 [](double x) { return 0.5 + std::atan(x) / M_PI; }),
              1.95);
}

TEST(RandomContinuous, GammaSharesSetUpAndChecks) {
    float a = 0, b = 0, out = 0;
    // The same stream is replayed for each call, so equal results mean that the calls worked with
    // the same constants.
    const std::vector<float> stream = {0.3f, 0.6f, 0.7f, 0.2f, 0.55f, 0.45f, 0.8f, 0.1f, 0.35f, 0.65f};
    { Script s(stream); random_Gamma(4.0f, true, a); }
    { Script s({0.5f}); random_Gamma(1.0f, true, out); EXPECT_FLOAT_EQ(out, -std::log(0.5f)); }
    // First false: samples with the saved set-up of s = 4, not with 2.5.
    { Script s(stream); random_Gamma(2.5f, false, b); }
    // Exact equality also shows that the call with shape 1 in between, which returns -ln 0.5, left
    // the saved set-up of shape 4 alone.
    EXPECT_EQ(a, b);
    { Script s(stream); random_Gamma_Above_One(4.0f, false, b); }
    // The set-up is shared between the two routines: this call with first false relies on what
    // random_Gamma(4, true) stored.
    EXPECT_EQ(a, b);

    { Script s({0.5f}); random_Chi_Square(2, true, out); EXPECT_FLOAT_EQ(out, -2.0f * std::log(0.5f)); }

    struct Bad {
        std::function<void(float&)> call;
        const char* message;
    };
    // Shape 1 is refused by both the above-one and the below-one routine, so only random_Gamma
    // takes it. The value 1e-39 is positive but smaller than the smallest normal float, so it
    // passes the sign check and needs its own message. The NaN row has first false, which shows
    // that the argument is checked on later calls as well.
    const Bad bad[] = {
        {[](float& o) { random_Gamma(0.0f, true, o); }, "Shape Parameter Value Must Be Positive"},
        {[](float& o) { random_Gamma(-1.0f, true, o); }, "Shape Parameter Value Must Be Positive"},
        {[](float& o) { random_Chi_Square(0, true, o); }, "Shape Parameter Value Must Be Positive"},
        {[](float& o) { random_Gamma_Above_One(1.0f, true, o); }, "Impermissible Shape Parameter Value"},
        {[](float& o) { random_Gamma_Below_One(1.0f, true, o); }, "Shape Parameter Value Outside Permitted Range"},
        {[](float& o) { random_Gamma_Below_One(0.0f, true, o); }, "Shape Parameter Value Outside Permitted Range"},
        {[](float& o) { random_Gamma_Below_One(1e-39f, true, o); }, "Shape Parameter Value Too Small"},
        {[](float& o) { random_Beta(0.0f, 1.0f, true, o); }, "Impermissible Shape Parameter Value(s)"},
        {[](float& o) { random_Beta(1.0f, -2.0f, true, o); }, "Impermissible Shape Parameter Value(s)"},
        {[](float& o) { random_Student_t(0, o); }, "Impermissible Degrees Of Freedom"},
        {[](float& o) { random_Inverse_Gaussian(-1.0f, 1.0f, true, o); }, "Impermissible Distribution Parameter Values"},
        {[](float& o) { random_Inverse_Gaussian(1.0f, 0.0f, true, o); }, "Impermissible Distribution Parameter Values"},
        {[](float& o) { random_Inverse_Gaussian(1e10f, 1e-9f, true, o); }, "The Ratio H:B Is Too Small"},
        {[](float& o) { random_Inverse_Gaussian(0.0f, 1e-37f, true, o); }, "The Value Of B Is Too Small"},
        {[](float& o) { random_von_Mises(10.0f, true, o); }, "Error in argument k for random_von_Mises"},
        {[](float& o) { random_von_Mises(-1.0f, true, o); }, "Error in argument k for random_von_Mises"},
        {[](float& o) { random_von_Mises(NAN, false, o); }, "Error in argument k for random_von_Mises"},
    };
    for (const auto& c : bad) {
        // With no values in the script, each check has to refuse its arguments before the first
        // draw.
        Script s({});
        float o = 42.0f;
        c.call(o);
        EXPECT_TRUE(Err_Random.Err_Flag) << c.message;
        EXPECT_EQ(Err_Random.message(), c.message);
        // The output keeps its old value on an error, so a caller has to look at the flag and not
        // at the result.
        EXPECT_EQ(o, 42.0f);
    }
    // Each checking routine resets the state at entry.
    { Script s({0.5f}); random_Gamma(1.0f, true, out); }
    // The last bad call left the flag raised, so a clear flag here can only come from the valid
    // call just made.
    EXPECT_FALSE(Err_Random.Err_Flag);
}

TEST(RandomContinuous, GammaChiSquareBetaStudentMoments) {
    float o;
    struct Moment {
        std::function<double()> draw;
        double mean, var;
    };
    // Gamma with shape s has mean and variance s, and chi-square with n degrees has n and 2n.
    // Beta(a, b) has mean m = a / (a + b) and variance m(1 - m) / (a + b + 1), so (0.5, 2) gives
    // 0.2 and 0.16 / 3.5. The last row gets its variance as E x^2 minus the squared mean, about
    // 1.72. Calls pass first as true, so no row depends on the set-up of another.
    const Moment cases[] = {
        {[&] { random_Gamma(2.5f, true, o); return double(o); }, 2.5, 2.5},
        {[&] { random_Gamma(0.4f, true, o); return double(o); }, 0.4, 0.4},
        {[&] { random_Gamma_Above_One(7.0f, true, o); return double(o); }, 7.0, 7.0},
        {[&] { random_Chi_Square(5, true, o); return double(o); }, 5.0, 10.0},
        {[&] { random_Beta(0.5f, 2.0f, true, o); return double(o); }, 0.2, 0.2 * 0.8 / 3.5},
        {[&] { random_Beta(2.0f, 0.5f, true, o); return double(o); }, 0.8, 0.2 * 0.8 / 3.5},
        {[&] { random_Beta(3.0f, 3.0f, true, o); return double(o); }, 0.5, 0.25 / 7.0},
        {[&] { random_Student_t(5, o); return double(o); }, 0.0, 5.0 / 3.0},
        // scipy.special.kv(h+1, b) / kv(h, b) and kv(h+2, b) / kv(h, b) for h = 1.5, b = 2
        {[&] { random_Inverse_Gaussian(1.5f, 2.0f, true, o); return double(o); }, 2.1666666666666665,
         6.416666666666666 - 2.1666666666666665 * 2.1666666666666665},
    };
    for (const auto& c : cases) {
        const auto v = sample(N, c.draw);
        // Five standard errors of the mean: for variance 2.5 that is 5 * sqrt(2.5 / 40000), about
        // 0.04.
        EXPECT_NEAR(mean(v), c.mean, 5 * std::sqrt(c.var / N)) << c.mean;
        // The spread of a sample variance grows with the fourth moment. Student t with 5 degrees
        // is a heavy-tailed row, and there 6 % is still about four standard errors.
        EXPECT_NEAR(variance(v), c.var, 0.06 * c.var) << c.mean;
    }
    // Beta(2, 3) has the closed CDF 6x^2 - 8x^3 + 3x^4.
    EXPECT_LT(ks(sample(N, [&] { random_Beta(2.0f, 3.0f, true, o); return double(o); }),
                 [](double x) { return x * x * (6 - 8 * x + 3 * x * x); }),
              1.95);
    // Student t with one and two degrees of freedom (closed CDFs): the quick rejection must not cut into
    // the acceptance region there.
    EXPECT_LT(ks(sample(N, [&] { random_Student_t(1, o); return double(o); }),
                 [](double x) { return 0.5 + std::atan(x) / M_PI; }),
              1.95);
    // With two degrees of freedom the variance is infinite, so the moment table above cannot hold
    // this case.
    EXPECT_LT(ks(sample(N, [&] { random_Student_t(2, o); return double(o); }),
                 [](double x) { return 0.5 + x / (2 * std::sqrt(2 + x * x)); }),
              1.95);
    EXPECT_LT(ks(sample(N, [&] { random_Student_t(3, o); return double(o); }),
                 [](double x) {
                     // The CDF is simplest in x / sqrt(3). At x = sqrt(3), t is 1 and the result
                     // is 0.5 + (0.5 + 0.785) / pi, about 0.909.
                     const double t = x / std::sqrt(3.0);
                     return 0.5 + (t / (1 + t * t) + std::atan(t)) / M_PI;
                 }),
              1.95);
}

TEST(RandomContinuous, VonMises) {
    float o;
    {
        Script s({0.5f, 0.9f, 0.2f}); // k <= 0.5: one interval [0, pi]
        random_von_Mises(0.3f, true, o);
        EXPECT_TRUE(o >= 0.0f && o <= 3.1415927f);
    }
    Reset_Random_Error();
    // A concentration of 9.5 must pass the set-up without an error, while 10 is refused in the
    // table of bad arguments.
    random_von_Mises(9.5f, true, o);
    EXPECT_FALSE(Err_Random.Err_Flag);
    // E cos(theta) = I1(k) / I0(k) (scipy.special.i1 / i0).
    for (auto [kappa, m] : {std::pair{2.0f, 0.6977746579640083}, std::pair{0.3f, 0.14833742694087523}}) {
        // A structured binding cannot be captured by a lambda in C++17, hence the plain copy.
        const float k = kappa;
        const auto v = sample(N, [&] { random_von_Mises(k, true, o); return double(o); });
        double c = 0, neg = 0;
        for (double t : v) {
            ASSERT_TRUE(t >= -3.1415927 && t <= 3.1415927);
            c += std::cos(t);
            neg += t < 0;
        }
        // A cosine has a standard deviation of at most 1, so its mean over N values has a standard
        // error of at most 0.005 and the margin is at least three of them.
        EXPECT_NEAR(c / N, m, 0.015) << k;
        // The law is symmetric about zero, so half of the angles should be negative.
        EXPECT_NEAR(neg / N, 0.5, 0.015) << k;
    }
    // The 6-point rule integrates exp(k cos x) over [0, pi] to pi I0(k).
    float r;
    // With k = 0 the integrand is 1 and the result is the length of the interval.
    Integral_Exp_Cos(0.0f, 1.5707964f, r, 0.0);
    EXPECT_NEAR(r, 1.5707964f, 1e-6f);
    Integral_Exp_Cos(0.0f, 3.1415927f, r, 1.0);
    EXPECT_NEAR(r, 3.1415927 * 1.2660658777520082, 2e-5); // scipy.special.i0(1); 6-point rule
}

TEST(RandomSeed, ReadOnIntegerUnits) {
    const std::filesystem::path in_file = Test_Support::Scratch_File("seed_in.txt"),
                                out_file = Test_Support::Scratch_File("seed_out.txt");
    // Two seeds are spread over two records, with a comma, a carriage return and trailing text
    // that the reader must get past. The third record is there to show where reading stopped.
    std::ofstream(in_file) << "  123456789,\r\n-42 junk\n7 8\n";
    ASSERT_EQ(Tessera::open_unit(34, in_file.string(), Tessera::Unit_Action::Read), 0);
    ASSERT_EQ(Tessera::open_unit(35, out_file.string(), Tessera::Unit_Action::Stream), 0);
    std::ostringstream screen;
    Reset_Random_Error();
    Read_Random_Seed(34, 35, &screen);
    EXPECT_FALSE(Err_Random.Err_Flag);
    EXPECT_EQ(Get_Random_Seed(), (std::vector<int>{123456789, -42}));
    EXPECT_EQ(screen.str(), " Enter  2 integers for random no. seeds: \n");
    // the reader took the records it needed, no more
    std::string rest;
    EXPECT_EQ(Tessera::read_record(34, rest), 0);
    EXPECT_EQ(rest, "7 8");
    Tessera::close_unit(34);
    // The unit is closed before the file is read back, so that the echo has reached the file.
    Tessera::close_unit(35);
    std::ifstream out(out_file);
    std::stringstream echoed;
    echoed << out.rdbuf();
    // After the label and one blank, each seed is right-aligned in ten columns.
    EXPECT_EQ(echoed.str(), " Random no. seeds:  123456789       -42\n");

    // A unit with no file behind it, or a short file: the seed stays and the failure is reported.
    std::ofstream(in_file) << "17\n";
    ASSERT_EQ(Tessera::open_unit(34, in_file.string(), Tessera::Unit_Action::Read), 0);
    // Unit 79 was not opened by this test, and unit 34 now holds one integer where two are needed.
    for (int unit : {79, 34}) {
        Reset_Random_Error();
        // The echo goes to unit 6 here, so standard output is captured to show that a failed read
        // prints no seeds.
        testing::internal::CaptureStdout();
        Read_Random_Seed(unit, 6, &screen);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << unit;
        EXPECT_TRUE(Err_Random.Err_Flag) << unit;
        EXPECT_EQ(Err_Random.message(), "Error reading the random seeds");
        // Although 17 was readable, it must not replace the first seed: the pair changes as a
        // whole or not at all.
        EXPECT_EQ(Get_Random_Seed(), (std::vector<int>{123456789, -42}));
    }
    Tessera::close_unit(34);
    std::filesystem::remove(in_file);
    std::filesystem::remove(out_file);
    Reset_Random_Error();
    // The seed and the error state are global, so both are put back for the tests that run after
    // this one.
    Reset_Random_Seed();
}
