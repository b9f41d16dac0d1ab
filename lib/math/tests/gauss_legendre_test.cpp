// Gauss-Legendre nodes against numpy.polynomial.legendre.leggauss (numpy 1.24, printed with repr),
// and the exactness a rule of n points promises: every polynomial of degree 2n-1.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "math/gauss_legendre.hpp"

namespace {

using TSML_Maths::Gauss_Legendre_Node;
using TSML_Maths::Gauss_Legendre_Rule;

TEST(GaussLegendre, FivePointsAsNumpyGivesThem) {
    const std::array<double, 5> x{0.906179845938664, 0.5384693101056831, 0.0, -0.5384693101056831, -0.906179845938664};
    const std::array<double, 5> w{0.23692688505618942, 0.4786286704993662, 0.568888888888889, 0.4786286704993662,
                                  0.23692688505618942};
    const auto rule = Gauss_Legendre_Rule(5);
    ASSERT_EQ(rule.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(rule[i].x, x[i], 1e-15) << i;
        EXPECT_NEAR(rule[i].w, w[i], 1e-15) << i;
    }
    // The largest node of the 40-point rule of the harmonic normalisation.
    const Gauss_Legendre_Node n40 = TSML_Maths::Gauss_Legendre_Point(40, 1);
    EXPECT_NEAR(n40.x, 0.9982377097105593, 1e-15);
    EXPECT_NEAR(n40.w, 0.004521277098530018, 1e-14);
}

TEST(GaussLegendre, ExactUpToDegreeTwoNMinusOne) {
    for (int n : {1, 2, 6, 40, 1000}) {
        const auto rule = Gauss_Legendre_Rule(n);
        for (int degree : {0, 2, 2 * n - 2, 2 * n - 1}) {
            if (degree < 0 || degree > 2 * n - 1) continue;
            double sum = 0.0;
            for (const Gauss_Legendre_Node& p : rule) sum += p.w * std::pow(p.x, degree);
            const double exact = degree % 2 == 1 ? 0.0 : 2.0 / (degree + 1);
            EXPECT_NEAR(sum, exact, 1e-12) << n << " points, degree " << degree;
        }
    }
    EXPECT_TRUE(Gauss_Legendre_Rule(0).empty());
}

} // namespace
