// The atomistic menu's charges per cell, charge centres and ionic polarisation, from the TSL file to the
// screen, against an independent calculation: cctbx orbits and site multiplicities, the face-shared cell
// and the sums in numpy (tools/quorrel_dipole_reference.py, run once; its rows below).
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <sstream>
#include <string>

#include "quorrel.hpp"

namespace {

struct Reference {
    const char* name;
    double positive, negative;
    std::array<double, 3> centre_positive, centre_negative;
    double polarisation;  // uC/cm^2
};

// La0.7Sr0.3MnO3 (R -3 c, mixed 6a and 6b sites), ZnO and Zn0.9Mg0.1O (P 63 m c) of the same geometry,
// rutile (centrosymmetric), BaTi0.9Zr0.1O3 (P 4 m m: a corner atom, an O written at z < 0, a mixed site).
const Reference References[] = {
    {"lsmo", 36.000001, -36.000000, {0.500000, 0.500000, 0.500000}, {0.500000, 0.500000, 0.500000}, 0.00000},
    {"zno", 4.000008, -4.000008, {0.500000, 0.500000, 0.500000}, {0.500000, 0.500000, 0.632000}, 92.47999},
    {"znmgo", 4.000008, -4.000008, {0.500000, 0.500000, 0.500000}, {0.500000, 0.500000, 0.632000}, 92.47999},
    {"rutile", 8.000000, -8.000000, {0.500000, 0.500000, 0.500000}, {0.500000, 0.500000, 0.500000}, 0.00000},
    {"batizro", 6.000000, -6.000000, {0.500000, 0.500000, 0.488000}, {0.500000, 0.500000, 0.671333}, 110.45317},
};

std::string Session(const std::string& answers) {
    std::istringstream in(answers);
    std::ostringstream out;
    auto* old_in = std::cin.rdbuf(in.rdbuf());
    auto* old_out = std::cout.rdbuf(out.rdbuf());
    Quorrel::Menu_Atomistics();
    std::cin.rdbuf(old_in);
    std::cout.rdbuf(old_out);
    return out.str();
}

// The numbers after the first line that holds key (after its colon and an opening bracket, if any).
std::vector<double> Numbers_After(const std::string& text, const std::string& key) {
    std::vector<double> v;
    const auto at = text.find(key);
    if (at == std::string::npos) return v;
    const auto end = text.find('\n', at);
    std::string rest = text.substr(at + key.size(), end - at - key.size());
    for (char& c : rest)
        if (c == ':' || c == '(' || c == ')') c = ' ';
    std::istringstream s(rest);
    for (double x; s >> x;) v.push_back(x);
    return v;
}

TEST(IonicPolarisation, ChargesCentresAndPolarisationAgreeWithCctbx) {
    for (const Reference& r : References) {
        const std::string file = std::string(QUORREL_TEST_DATA) + "/polarisation/" + r.name + ".tsl";
        // Read the file, show it (three waits and the totals), then the polarisation, then back.
        const std::string out = Session("2\n" + file + "\n\n3\n\n\n\n4\n\n0\n");
        SCOPED_TRACE(r.name);
        const auto qp = Numbers_After(out, "Total positive charge per unit cell");
        const auto qn = Numbers_After(out, "Total negative charge per unit cell");
        ASSERT_EQ(qp.size(), 1u) << out;
        ASSERT_EQ(qn.size(), 1u);
        EXPECT_NEAR(qp[0], r.positive, 2e-4);
        EXPECT_NEAR(qn[0], r.negative, 2e-4);
        const auto cp = Numbers_After(out, "Charge centre of Q+ (fract. coordinates)");
        const auto cn = Numbers_After(out, "Charge centre of Q- (fract. coordinates)");
        ASSERT_EQ(cp.size(), 3u);
        ASSERT_EQ(cn.size(), 3u);
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(cp[c], r.centre_positive[c], 1e-4);
            EXPECT_NEAR(cn[c], r.centre_negative[c], 1e-4);
        }
        const auto p = Numbers_After(out, "Ionic Polarization/UnitVolume  (uCoulomb/cm^2)");
        ASSERT_EQ(p.size(), 1u);
        EXPECT_NEAR(p[0], r.polarisation, 1e-3 * std::max(1.0, r.polarisation));
        EXPECT_EQ(out.find("****"), std::string::npos);
        // Both polar groups allow a polarisation along c only.
        if (r.polarisation > 0.0) {
            const auto angle = Numbers_After(out, "Angle of Polarisation vector with c-axis");
            ASSERT_EQ(angle.size(), 1u);
            EXPECT_NEAR(angle[0], 180.0, 0.05);
        }
    }
}

} // namespace
