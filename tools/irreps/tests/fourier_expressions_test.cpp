// The worked examples of the Fourier-coefficient texts, of the common-constant factoring and of the
// BASR and BASI groups, on hand-made function stores.
#include <gtest/gtest.h>

#include "math/tolerance.hpp"
#include "site_analysis.hpp"

using namespace modalist;
using cf = std::complex<float>;

namespace {

// One atom; each function given by its three complex components.
Modalist_State store(const std::vector<std::array<cf, 3>>& functions, std::vector<float> constants = {}) {
    Modalist_State st;
    for (const auto& f : functions) {
        st.Basis_Set.push_back({f[0], f[1], f[2]});
        bool im = false;
        for (const auto& z : f) im = im || z.imag() != 0.0f;
        st.Basis_Imag.push_back(im);
    }
    st.Real_Constants = std::move(constants);
    return st;
}

struct Tolerance_At_0002 {
    Tolerance_At_0002() { TSML_Maths::Set_Tolerance(0.002f); }
    ~Tolerance_At_0002() { TSML_Maths::Set_Default_Tolerance(); }
};

} // namespace

TEST(FourierExpressions, FactorCommonConstantExamples) {
    struct Case { std::array<std::string, 3> in; std::string out; };
    const std::vector<Case> cases{{{" r0.u", "-r0.v", "0"}, "r0.(u,-v,0)"},
                                  {{" u", " r0.v", " v"}, "( u, r0.v, v)"},
                                  {{" r0.u-r1.v", "0", "0"}, "( r0.u-r1.v,0,0)"}};
    for (const auto& c : cases) {
        auto a = c.in;
        std::string out;
        Factor_Common_Constant(a, out);
        EXPECT_EQ(out, c.out);
    }
}

TEST(FourierExpressions, CoefficientLines) {
    Tolerance_At_0002 tol;
    const float r0 = 0.5f, r1 = 0.8660254f; // cos and sin of 60 degrees in single precision
    const cf c(r0, r1), cc(r0, -r1);
    struct Case { const char* what; Modalist_State st; int atom; std::string line; };
    std::vector<Case> cases;
    cases.push_back({"common vector, + i", store({{c, 0, 0}, {0, -c, 0}}, {r0, r1}), 0,
                     "       Sk(1): (r0+i.r1).(u,-v,0) = (u,-v,0) . exp{ 2.pi.i. 0.1666667}"});
    cases.push_back({"opposite vectors, - i", store({{cc, 0, 0}, {0, -cc, 0}}, {r0, r1}), 0,
                     "       Sk(1): (r0-i.r1).(u,-v,0) = (u,-v,0) . exp{-2.pi.i. 0.1666667}"});
    cases.push_back({"integral real part", store({{cf(1, 0.7071f), 0, 0}, {0, cf(-1, -0.7071f), 0}}, {0.7071f}), 0,
                     "       Sk(1): (u,-v,0)+i.r0.(u,-v,0)"});
    cases.push_back({"imaginary part only", store({{cf(0, 1), 0, 0}}), 0, "       Sk(1): i.(u,0,0)"});
    cases.push_back({"real part only, atom 2", store({{0, 0, 0, }, {0, 0, 0}}), 0, "       Sk(1):"});
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fourier_Coefficient_Line(c.st, c.atom), c.line);
    }
    // Atom 2 of a two-atom store with a real part only.
    Modalist_State two;
    two.Basis_Set = {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, -1, 0}};
    two.Basis_Imag = {false, false};
    EXPECT_EQ(Fourier_Coefficient_Line(two, 1), "       Sk(2): (u,-v,0)");
}

TEST(FourierExpressions, BasisLineGroups) {
    Tolerance_At_0002 tol;
    // The example of the block: real parts (1,0,0) and (0,1,1.7321), no imaginary parts.
    Modalist_State st = store({{1, 0, 0}, {0, 1, 1.7321f}});
    const std::string basr = Basis_Line(st, 0, false), basi = Basis_Line(st, 0, true);
    EXPECT_EQ(basr, "BASR   1  0  0   0.0000  1.0000  1.7321");
    EXPECT_EQ(basr.size(), 39u);
    EXPECT_EQ(basi, "BASI   0  0  0   0  0  0");
    EXPECT_EQ(basi.size(), 24u);
    // No function: the bare keyword; thirty integral groups are written whole.
    EXPECT_EQ(Basis_Line(store({}), 0, false), "BASR");
    std::vector<std::array<cf, 3>> many(30, {1, 0, 0});
    EXPECT_EQ(Basis_Line(store(many), 0, false).size(), 5u + 30u * 10u - 1u);
}
