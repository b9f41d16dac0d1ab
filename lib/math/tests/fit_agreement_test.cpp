// The reduced chi-square and the profile agreement factors every fit lists: one divisor (points less
// parameters, at least 1) for the chi-square and for Rexp, so that (Rwp / Rexp)^2 is the chi-square on
// every row, N = P and N < P included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/covariance_scale.hpp"

namespace {

using namespace Tessera;

// Five points yo = 10 20 30 25 15, yc = 11 18 31 24 15.5, sigma = 3 4 5 5 4 (w = 1/sigma^2). Expected values
// worked out with numpy in double: sum|d| 5.5, sum yo 100, sum w d^2 0.45673611111111106,
// sum w yo^2 111.17361111111111.
constexpr double Sum_Abs = 5.5, Sum_Obs = 100.0, Wss = 0.45673611111111106, Wyy = 111.17361111111111;

TEST(FitAgreement, ChiSquareAndFactorsOverOneDivisor) {
    struct Row {
        long long n, p;
        double chi2, rp, rwp, rexp;
    };
    const Row rows[] = {
        {5, 2, 0.15224537037037036, 5.5, 6.409613150053402, 16.427057264819535},
        {5, 4, 0.45673611111111106, 5.5, 6.409613150053402, 9.484165933836957},  // one degree of freedom
        {5, 5, 0.45673611111111106, 5.5, 6.409613150053402, 9.484165933836957},  // N = P: divisor 1
        {5, 7, 0.45673611111111106, 5.5, 6.409613150053402, 9.484165933836957},  // N < P: divisor 1, not P - N
        {0, 0, 0.45673611111111106, 5.5, 6.409613150053402, 9.484165933836957},  // no point: divisor 1
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "N " << r.n << " P " << r.p);
        EXPECT_NEAR(Fit_Reduced_Chi2(Wss, r.n, r.p), r.chi2, 1e-14);
        EXPECT_NEAR(Profile_R(Sum_Abs, Sum_Obs), r.rp, 1e-12);
        EXPECT_NEAR(Weighted_Profile_R(Wss, Wyy), r.rwp, 1e-12);
        EXPECT_NEAR(Expected_R(r.n, r.p, Wyy), r.rexp, 1e-12);
        const double q = Weighted_Profile_R(Wss, Wyy) / Expected_R(r.n, r.p, Wyy);
        EXPECT_NEAR(q * q, Fit_Reduced_Chi2(Wss, r.n, r.p), 1e-13);
    }
}

// Sums that give no quotient: every factor is 0, never inf or NaN.
TEST(FitAgreement, FactorsOfEmptyOrBrokenSumsAreZero) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double num, den;
    };
    for (const Row& r : {Row{1.0, 0.0}, Row{0.0, 0.0}, Row{inf, 1.0}, Row{nan, 1.0}, Row{1.0, nan}, Row{-1.0, 2.0}}) {
        SCOPED_TRACE(::testing::Message() << r.num << " / " << r.den);
        EXPECT_EQ(Weighted_Profile_R(r.num, r.den), 0.0);
        if (std::isfinite(r.num / r.den)) EXPECT_EQ(Profile_R(r.num, r.den), 100.0 * r.num / r.den);
        else EXPECT_EQ(Profile_R(r.num, r.den), 0.0);
        EXPECT_EQ(Expected_R(5, 2, r.den) == 0.0, !(3.0 / r.den > 0.0) || !std::isfinite(3.0 / r.den));
    }
}

// The relative weights of several sets rescaled to a mean of 1: two patterns of weight 1/2 give the plain
// chi-square of their points.
TEST(FitAgreement, SetWeightsRescaledToMeanOne) {
    EXPECT_DOUBLE_EQ(Fit_Reduced_Chi2(Wss, 5, 2, 5.0 * 0.5), Fit_Reduced_Chi2(Wss, 5, 2) / 0.5);
    EXPECT_DOUBLE_EQ(Fit_Reduced_Chi2(Wss, 5, 2, 0.0), Fit_Reduced_Chi2(Wss, 5, 2)); // weights unknown
}

} // namespace
