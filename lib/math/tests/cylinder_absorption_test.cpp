// The transmission of a cylinder against scipy's adaptive double quadrature over the cross-section
// (tools/absorption/cylinder_reference.py), over muR 0.1 to 10 and 2theta 0 to 180 degrees; the
// logarithmic derivative against a central difference; the two tables against the quadrature
// between their nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/cylinder_absorption.hpp"

namespace {

// One muR with 19 transmissions; index j stands for 2theta = 10 j degrees, a spacing the test
// below relies on.
struct Row {
    double muR;
    std::vector<double> A; // 2theta 0, 10, ..., 180
};

// Values of tools/absorption/cylinder_reference.py (scipy.integrate.dblquad, epsrel 1e-10).
const std::vector<Row> Reference = {
    {0.1, {8.443694744e-01, 8.443917161e-01, 8.444590361e-01, 8.445726028e-01, 8.447332101e-01, 8.449405421e-01, 8.451926505e-01, 8.454856235e-01, 8.458134287e-01, 8.461679117e-01, 8.465389352e-01, 8.469146476e-01, 8.472818690e-01, 8.476265891e-01, 8.479345728e-01, 8.481920710e-01, 8.483866379e-01, 8.485080566e-01, 8.485493773e-01}},
    {0.5, {4.348559378e-01, 4.351848778e-01, 4.361752907e-01, 4.378268371e-01, 4.401221487e-01, 4.430215507e-01, 4.464626633e-01, 4.503624853e-01, 4.546204351e-01, 4.591214815e-01, 4.637389580e-01, 4.683369825e-01, 4.727726338e-01, 4.768982197e-01, 4.805641447e-01, 4.836230684e-01, 4.859362721e-01, 4.873834048e-01, 4.878770673e-01}},
    {1.0, {1.964260214e-01, 1.971355010e-01, 1.992565339e-01, 2.027401509e-01, 2.074791955e-01, 2.133184947e-01, 2.200719321e-01, 2.275372161e-01, 2.355056584e-01, 2.437671001e-01, 2.521110773e-01, 2.603254494e-01, 2.681936020e-01, 2.754912799e-01, 2.819842813e-01, 2.874287984e-01, 2.915773177e-01, 2.941949076e-01, 2.950936710e-01}},
    {2.0, {4.664982679e-02, 4.759610459e-02, 5.037774584e-02, 5.480177513e-02, 6.058958109e-02, 6.744986483e-02, 7.511670052e-02, 8.335891510e-02, 9.197534614e-02, 1.007852435e-01, 1.096179398e-01, 1.183029991e-01, 1.266607644e-01, 1.344928367e-01, 1.415722309e-01, 1.476339647e-01, 1.523696646e-01, 1.554369415e-01, 1.565113488e-01}},
    {3.0, {1.426233230e-02, 1.511343848e-02, 1.756354977e-02, 2.133687718e-02, 2.612874716e-02, 3.168918154e-02, 3.782827648e-02, 4.439745424e-02, 5.127099417e-02, 5.833281747e-02, 6.546737445e-02, 7.255258470e-02, 7.945311731e-02, 8.601263270e-02, 9.204375520e-02, 9.731484349e-02, 1.015344400e-01, 1.043425202e-01, 1.053488588e-01}},
    {5.0, {2.754484765e-03, 3.344823334e-03, 4.961842577e-03, 7.329297313e-03, 1.026217069e-02, 1.365605687e-02, 1.743948765e-02, 2.155003278e-02, 2.592528088e-02, 3.049924827e-02, 3.520020526e-02, 3.994842241e-02, 4.465309646e-02, 4.920773904e-02, 5.348289931e-02, 5.731415937e-02, 6.048184059e-02, 6.267970604e-02, 6.350157907e-02}},
    {10.0, {3.233940357e-04, 6.165784151e-04, 1.341651569e-03, 2.377262496e-03, 3.691221487e-03, 5.262156306e-03, 7.066757009e-03, 9.078665363e-03, 1.126823622e-02, 1.360220404e-02, 1.604312499e-02, 1.854848655e-02, 2.106930954e-02, 2.354792952e-02, 2.591435037e-02, 2.807986202e-02, 2.992465202e-02, 3.126966585e-02, 3.181105659e-02}},
};

// Checks the direct quadrature and the tabulated form at every reference point. Ratios are
// compared because A runs from about 0.85 down to 3.2e-4: at the smallest value a tolerance of
// 1e-5 means about 3e-9 in A itself, which an absolute limit chosen for the large values would not
// enforce.
TEST(CylinderTransmission, MatchesTheAdaptiveQuadratureOverTheWholeRange) {
    for (const Row& r : Reference)
        for (std::size_t j = 0; j < r.A.size(); ++j) {
            const double tt = 10.0 * double(j);
            const double a = TSML_Maths::Cylinder_Transmission(r.muR, tt).A;
            EXPECT_NEAR(a / r.A[j], 1.0, 1.0e-5) << "muR " << r.muR << " 2theta " << tt;
            EXPECT_NEAR(TSML_Maths::Cylinder_Transmission_Tabulated(r.muR, tt) / r.A[j], 1.0, 1.0e-5)
                << "muR " << r.muR << " 2theta " << tt;
        }
}

TEST(CylinderTransmission, TableBetweenItsNodesAndDerivative) {
    // These angles avoid the 10 degree steps of Reference, so values between them are tested too,
    // and 0.03 lies below its smallest muR of 0.1. No scipy values exist for these points;
    // Cylinder_Transmission, checked against them above, serves as the reference.
    const double muRs[] = {0.03, 0.3, 2.0, 7.57}, angles[] = {0.25, 33.7, 89.9, 121.3, 157.05, 179.6};
    for (double mu : muRs) // the table in 2theta, made once per muR
        for (double tt : angles)
            EXPECT_NEAR(TSML_Maths::Cylinder_Transmission_Tabulated(mu, tt) / TSML_Maths::Cylinder_Transmission(mu, tt).A,
                        1.0, 1.0e-5) << mu << " " << tt;
    // The loops change places here: the angle is held while muR varies, which suits a table that
    // belongs to one angle.
    for (double tt : angles) // the table in muR, made once per angle
        for (double mu : muRs) {
            // Both calls return A together with the derivative of ln A with respect to muR, so the
            // table must reproduce the two from the same arguments.
            const auto q = TSML_Maths::Cylinder_Transmission(mu, tt), t = TSML_Maths::Cylinder_Transmission_At_Angle(mu, tt);
            EXPECT_NEAR(t.A / q.A, 1.0, 1.0e-5) << mu << " " << tt;
            // The derivative is compared by difference, unlike A, because a logarithmic derivative
            // is already a relative quantity.
            EXPECT_NEAR(t.dlnA_dmu, q.dlnA_dmu, 1.0e-5) << mu << " " << tt;
            // A central difference has an error of order h^2, here 1e-8, well inside the 1e-6
            // allowed. The step must also stay below the smallest muR: 0.03 - 0.0001 is still
            // positive, whereas zero or a negative muR returns a flat 1 and would spoil the slope.
            const double h = 1.0e-4;
            const double num = (std::log(TSML_Maths::Cylinder_Transmission(mu + h, tt).A) -
                                std::log(TSML_Maths::Cylinder_Transmission(mu - h, tt).A)) / (2 * h);
            EXPECT_NEAR(q.dlnA_dmu, num, 1.0e-6) << mu << " " << tt;
        }
    // No absorption and unusable input: 1.
    EXPECT_EQ(TSML_Maths::Cylinder_Transmission(0.0, 90.0).A, 1.0);
    // Exact equality is intended for these inputs, as 1 is a fixed answer and not an integrated
    // value that could miss it by rounding.
    EXPECT_EQ(TSML_Maths::Cylinder_Transmission(-1.0, 90.0).A, 1.0);
    EXPECT_EQ(TSML_Maths::Cylinder_Transmission_Tabulated(NAN, 90.0), 1.0);
}

} // namespace
