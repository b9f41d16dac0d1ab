// Special functions against scipy/mpmath reference values and the stated limits and error texts.
#include "math/bessel_debye_erf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "math/error_states.hpp"

using namespace TSML_Maths;

namespace {

// One row of the reference file. The order is read for every kind, so rows of kinds that ignore it
// still need a number there.
struct Ref {
    std::string kind;
    int order;
    double x;
    double expected;
};

// A file that cannot be opened gives an empty list, not an error; the caller has to check the
// size.
std::vector<Ref> load_reference() {
    std::ifstream in(TESSERA_TEST_DATA "/bessel_debye_erf_reference.txt");
    std::vector<Ref> refs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        Ref r;
        is >> r.kind >> r.order >> r.x >> r.expected;
        refs.push_back(r);
    }
    return refs;
}

} // namespace

TEST(SpecialFunctions, AgreeWithReferenceValues) {
    const auto refs = load_reference();
    // Without this stop an empty or cut-off reference list would let the loop pass with little or
    // nothing tested.
    ASSERT_GT(refs.size(), 500u);
    for (const auto& r : refs) {
        SCOPED_TRACE(r.kind + " n=" + std::to_string(r.order) + " x=" + std::to_string(r.x));
        // The single-precision functions see x rounded to float, so their tolerances also have to
        // absorb that rounding.
        const float xf = static_cast<float>(r.x);
        if (r.kind == "J0") {
            EXPECT_NEAR(Bessel_J0(xf), r.expected, 3e-7);
            EXPECT_NEAR(Bessel_Jn(0, xf), r.expected, 3e-7);
        } else if (r.kind == "J1") {
            EXPECT_NEAR(Bessel_J1(xf), r.expected, 3e-7);
        } else if (r.kind == "JN") {
            // Single-precision recurrences: a few ulps of the largest terms involved.
            EXPECT_NEAR(Bessel_Jn(r.order, xf), r.expected, 2e-6 + 2e-6 * std::fabs(r.expected));
        } else if (r.kind == "ERF") {
            EXPECT_NEAR(Erf_Sp(xf), r.expected, 2e-7);
        } else if (r.kind == "ERFC") {
            // The tolerance is relative because erfc becomes very small: an expected 1e-10 allows
            // about 1e-17. The tiny absolute part leaves room at the bottom of the float range.
            EXPECT_NEAR(Erfc_Sp(xf), r.expected, 1e-7 * std::fabs(r.expected) + 1e-45);
        } else if (r.kind == "DEBYE") {
            // An order outside 1 to 4 leaves v at 0, which fails against a nonzero reference.
            double v = 0;
            switch (r.order) {
            case 1: v = DEBYE1(r.x); break;
            case 2: v = DEBYE2(r.x); break;
            case 3: v = DEBYE3(r.x); break;
            case 4: v = DEBYE4(r.x); break;
            }
            // Above x = 4 the sum runs xr down by repeated subtraction of x, which costs up to ~3e-13.
            const double rel = (r.x > 4.0 && r.x <= 35.35050620855721) ? 1e-12 : 1e-14;
            EXPECT_NEAR(v, r.expected, rel * r.expected);
            // The general entry must return exactly what the function for that order returns,
            // hence equality and no tolerance.
            EXPECT_EQ(Debye_Function(r.order, r.x), v);
        } else if (r.kind == "DSERIES") {
            // Twelve terms of a series with radius 2 pi: the truncation error grows as (x / 2 pi)^26.
            const double tol = 4.0 * std::pow(std::fabs(r.x) / 6.283185307179586, 26) + 1e-14;
            // At |x| = 3 the tolerance is about 2e-8, while at 1 the power is negligible and the
            // 1e-14 floor decides. Rows with larger |x| are not compared.
            if (std::fabs(r.x) <= 3.0) {
                Reset_Math_Error();
                EXPECT_NEAR(DEBYEN(r.order, r.x), r.expected, tol);
                // For orders 1 to 4 with x >= 0, Debye_Function is compared with DEBYE1 to DEBYE4
                // in the branch above, so the series is not expected there.
                if (r.x < 0.0 || r.order >= 5) {
                    EXPECT_NEAR(Debye_Function(r.order, r.x), r.expected, tol);
                }
                EXPECT_FALSE(Err_Maths.Err_Flag);
            }
        } else {
            // A misspelt kind in the data fails here and is not silently skipped.
            ADD_FAILURE() << "unknown kind";
        }
    }
}

TEST(SpecialFunctions, DebyeChebyshevTables) {
    struct Row {
        double c0, c1, c18;
        int terms;
    };
    const Row rows[] = {{2.400659719038141, 0.19372130421893602, -1E-20, 15},
                        {2.594381023257077, 0.286335720453072, -1E-20, 15},
                        {2.707737068327441, 0.34006813521109175, -2E-20, 16},
                        {2.7818694150205237, 0.37497678352689284, -2E-20, 16}};
    for (int m = 1; m <= 4; ++m) {
        const auto c = detail::Debye_Coefficients(m);
        const Row& r = rows[m - 1];
        EXPECT_EQ(c[0], r.c0);
        EXPECT_EQ(c[1], r.c1);
        EXPECT_EQ(c[18], r.c18);
        int nt = -1;
        // Searches from the top for the last coefficient above the threshold. The result is a
        // zero-based index, or -1 if none qualifies; c[18], at 1E-20 or 2E-20 in size, is below
        // it.
        for (int k = 18; k >= 0; --k)
            if (std::fabs(c[k]) > 2.220446049250313E-18) {
                nt = k;
                break;
            }
        EXPECT_EQ(nt, r.terms) << m;
    }
}

TEST(SpecialFunctions, BesselLimitsAndSymmetry) {
    EXPECT_EQ(Bessel_J0(5.0E-6f), 1.0f);
    // J1(x) is close to x / 2, here 2.5e-6 in size, so this requires an exact zero for tiny
    // arguments and not just a small value.
    EXPECT_EQ(Bessel_J1(-5.0E-6f), 0.0f);
    EXPECT_EQ(Bessel_J1(-10.0f), -Bessel_J1(10.0f));
    EXPECT_EQ(Bessel_Jn(3, -20.0f), -Bessel_Jn(3, 20.0f)); // upward recurrence
    EXPECT_EQ(Bessel_Jn(3, -2.0f), -Bessel_Jn(3, 2.0f));   // downward recurrence
    // Even orders are even functions, so the sign of x must not show; the odd order 3 above
    // changes sign.
    EXPECT_EQ(Bessel_Jn(4, -2.0f), Bessel_Jn(4, 2.0f));
    EXPECT_EQ(Bessel_Jn(2, 0.0f), 0.0f);
    EXPECT_EQ(Bessel_Jn(1, 3.0f), Bessel_J1(3.0f));
}

TEST(SpecialFunctions, BesselJnTinyArgumentsAndNegativeOrders) {
    // The downward recurrence overflows for tiny |x|; those values are 0 to single precision.
    for (int n : {2, 5, 30})
        for (float x : {1e-12f, 1e-11f, -3e-6f}) {
            EXPECT_EQ(Bessel_Jn(n, x), 0.0f) << n << " " << x;
        }
    // Negative orders follow J(-n) = (-1)^n J(n): orders -1 and -3 flip the sign, -2 does not.
    EXPECT_EQ(Bessel_Jn(-1, 2.5f), -Bessel_J1(2.5f));
    EXPECT_EQ(Bessel_Jn(-2, 2.5f), Bessel_Jn(2, 2.5f));
    EXPECT_EQ(Bessel_Jn(-3, 2.5f), -Bessel_Jn(3, 2.5f));
    // The smallest int has no positive counterpart, so its order cannot simply be negated; the
    // expected answer is 0.
    EXPECT_EQ(Bessel_Jn(-2147483647 - 1, 1.0f), 0.0f);
    // With the order above the argument the function has decayed to almost nothing; with the
    // argument above the order, as in the next check, it oscillates at a measurable size.
    EXPECT_NEAR(Bessel_Jn(1000, 900.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Bessel_Jn(1000, 1200.0f), 0.003582667437884755, 1e-5); // scipy.special.jv
}

TEST(SpecialFunctions, DebyeErrorsAndLimits) {
    struct Case {
        int n;
        double x;
        const char* message;
    };
    const Case cases[] = {
        {0, 1.0, "The order for Debye function was ZERO!"},
        {5, 7.0, "The argument was greater then 2Pi and the order >= 5!"},
        {2, -7.0, "The argument is negative and less than 2Pi"},
    };
    for (const auto& c : cases) {
        // The flag stays set between calls, so each case needs a fresh start to show that it
        // raised the error itself.
        Reset_Math_Error();
        EXPECT_EQ(Debye_Function(c.n, c.x), 0.0);
        EXPECT_TRUE(Err_Maths.Err_Flag);
        EXPECT_EQ(Err_Maths.message(), c.message);
    }
    // The flag is not cleared by a later successful call.
    EXPECT_GT(Debye_Function(1, 1.0), 0.0);
    EXPECT_TRUE(Err_Maths.Err_Flag);

    Reset_Math_Error();
    // A negative argument follows D1(-x) = D1(x) + x / 2: D1(1) is about 0.7775, which gives
    // 1.2775.
    EXPECT_NEAR(Debye_Function(1, -1.0), 1.27750463, 1e-8);
    EXPECT_EQ(DEBYE1(0.0), 1.0);
    EXPECT_EQ(DEBYE1(1000.0), 1.0 / (0.6079271018540267 * 1000.0));
    // These functions fall as 1 / x^n. Here x^2 would be 1e320, beyond the double range, and the
    // result is exactly 0. For order 4 the two checks below straddle that edge: 1e312 overflows
    // while 1e308 still fits.
    EXPECT_EQ(DEBYE2(1.0E160), 0.0);
    EXPECT_EQ(DEBYE3(1.0E103), 0.0);
    EXPECT_EQ(DEBYE4(1.0E78), 0.0);
    EXPECT_GT(DEBYE4(1.0E77), 0.0);
    // Reaching the zero limit is a valid result and must not raise the flag.
    EXPECT_FALSE(Err_Maths.Err_Flag);

    Reset_Math_Error();
    EXPECT_EQ(DEBYEN(1, 7.0), 0.0);
    const std::string debyen = "The absolute value of argument for DEBYEN was greater than 2PI ";
    // Err_Text is a fixed 150 characters long, so only the leading part is compared with the
    // message.
    EXPECT_EQ(Err_Maths.Err_Text.str().substr(0, debyen.size()), debyen);
    EXPECT_EQ(Err_Maths.Err_Text.str().size(), 150u);

    const char* neg[] = {"DEBYE1 doesn't work with negative Argument", "DEBYE2 doesn't work with negative Argument",
                         "DEBYE3 doesn't work with negative Argument", "DEBYE4 doesn't work with negative Argument"};
    // The functions are paired with the messages above by position. Called directly they refuse a
    // negative argument, although Debye_Function(1, -1.0) returns a value.
    double (*fns[])(double) = {DEBYE1, DEBYE2, DEBYE3, DEBYE4};
    for (int m = 0; m < 4; ++m) {
        Reset_Math_Error();
        EXPECT_EQ(fns[m](-0.5), 0.0);
        EXPECT_EQ(Err_Maths.message(), neg[m]);
    }
    Reset_Math_Error();
}

TEST(SpecialFunctions, DebyeSinglePrecisionVariant) {
    Reset_Math_Error();
    // The float overload has to match the double result rounded once to float.
    EXPECT_EQ(Debye_Function(3, 2.0f), static_cast<float>(DEBYE3(2.0)));
    EXPECT_FALSE(Err_Maths.Err_Flag);
    // Near x = -2 pi the high orders exceed the single-precision range.
    const double big = Debye_Function(40, -6.0);
    // The overflow error is expected only if the double result really exceeds the largest float.
    if (big > 3.4028234663852886E38) {
        EXPECT_EQ(Debye_Function(40, -6.0f), 0.0f);
        EXPECT_EQ(Err_Maths.message(), "The value is greater than huge value for real case! in Debye Function");
    }
    Reset_Math_Error();
}

TEST(SpecialFunctions, ChebyshevSeriesAllThreeForms) {
    // a0/2 + a1 T1 + a2 T2 + a3 T3 with T2 = 2t^2 - 1, T3 = 4t^3 - 3t.
    const double a[] = {2.0, -1.0, 0.5, 0.25};
    for (double t : {-1.0, -0.8, -0.6, -0.3, 0.0, 0.59, 0.6, 0.9, 1.0}) {
        // The first coefficient counts half, so 2.0 contributes 1. At t = 0 the sum is 1 - 0.5 =
        // 0.5.
        const double want = 1.0 - t + 0.5 * (2 * t * t - 1) + 0.25 * (4 * t * t * t - 3 * t);
        EXPECT_NEAR(Chebyshev_Series(3, a, t), want, 1e-15) << t;
    }
    // The count is the highest index, not the number of terms: 3 uses all four coefficients, and
    // -1 means an empty sum of 0.
    EXPECT_EQ(Chebyshev_Series(-1, a, 0.3), 0.0);
    // A count beyond the coefficients given is cut to them.
    EXPECT_EQ(Chebyshev_Series(10, a, 0.3), Chebyshev_Series(3, a, 0.3));
}

TEST(SpecialFunctions, ErfLimits) {
    EXPECT_EQ(Erf_Sp(0.0f), 0.0f);
    // 1 - erf(6) is about 2e-17, far below float resolution, so the result must be exactly 1.
    EXPECT_EQ(Erf_Sp(6.0f), 1.0f);
    EXPECT_EQ(Erf_Sp(-6.0f), -1.0f);
    EXPECT_EQ(Erf_Sp(-1.5f), -Erf_Sp(1.5f));
    EXPECT_TRUE(std::isnan(Erf_Sp(NAN)));
    EXPECT_EQ(Erfc_Sp(0.0f), 1.0f);
}
