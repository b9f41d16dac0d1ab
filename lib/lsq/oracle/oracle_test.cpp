// The MINPACK port against the published library: the MINPACK-1 test drivers (Moré, Garbow and Hillstrom
// problems, Debian's minpack-dev examples) on the single-precision Fortran source and on the port must
// report the same exit parameters, evaluation counts, final norms and solutions; and the double form
// must follow Debian's double-precision libminpack step for step.
#include <gtest/gtest.h>
#include <minpack.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "lsq/minpack.hpp"
#include "math/vector_matrix.hpp"

namespace lsq = TSML_Optimization_LSQ;

namespace {

// Starts a driver through the shell with the problem file as its standard input and returns
// everything it prints. If the pipe can't be opened the result is an empty string, which the token
// count check in expect_same_listing then turns into a failure.
std::string run(const std::string& program) {
    const std::string cmd = std::string(LSQ_ORACLE_DIR) + "/" + program + " < " + LSQ_ORACLE_PROBLEMS;
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t k;
        while ((k = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, k);
        pclose(p);
    }
    return out;
}

// Splitting at white space makes the comparison independent of column widths and line breaks, so
// only the printed words and numbers count.
std::vector<std::string> tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> t;
    for (std::string w; in >> w;) t.push_back(w);
    return t;
}

// Integers must agree exactly; reals (written E15.7) within four units in the last place of a float.
void expect_same_listing(const std::string& fortran, const std::string& port) {
    const auto a = tokens(fortran), b = tokens(port);
    // Two empty listings would agree with each other, so a minimum length is demanded first. The
    // Fortran text is printed on failure because it shows what the driver did instead.
    ASSERT_GT(a.size(), 100u) << fortran;
    ASSERT_EQ(a.size(), b.size());
    int reals_differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        // Only a token holding the letter E may differ at all. An evaluation count or exit code
        // has none, so a mismatch there ends the comparison.
        const bool real = a[i].find('E') != std::string::npos;
        ASSERT_TRUE(real) << "token " << i << ": " << a[i] << " vs " << b[i];
        const double x = std::stod(a[i]), y = std::stod(b[i]);
        // The bound is relative, with a tiny absolute term that keeps it above zero when x is 0.
        // For x = 0.1234567E+01 it allows a difference of about 5.9E-07.
        EXPECT_LE(std::fabs(x - y), 4.0 * 1.1920929E-07 * std::fabs(x) + 1.0E-37) << "token " << i;
        ++reals_differing;
    }
    ::testing::Test::RecordProperty("reals_differing", reals_differing);
}

} // namespace

TEST(MinpackOracle, LmderDriverMatchesFortranSinglePrecision) {
    const std::string f = run("lsq_oracle_lmder_fortran"), p = run("lsq_oracle_lmder_port");
    // The summary line is printed for the whole problem set, so finding it shows that the
    // reference run got to its end with 53 calls. Without this check two listings cut short at the
    // same place could pass.
    EXPECT_NE(f.find("SUMMARY OF  53 CALLS TO LMDER1"), std::string::npos) << f;
    expect_same_listing(f, p);
}

TEST(MinpackOracle, LmdifDriverMatchesFortranSinglePrecision) {
    const std::string f = run("lsq_oracle_lmdif_fortran"), p = run("lsq_oracle_lmdif_port");
    EXPECT_NE(f.find("CALLS TO LMDIF1"), std::string::npos) << f;
    expect_same_listing(f, p);
}

namespace {

// Problems for the double form: MINPACK's documented 15-point example, Rosenbrock, two Gaussians.
struct Problem {
    int m, n;
    std::vector<double> x0;
    // Fills f with the m residuals at x.
    void (*f)(int m, const double* x, double* f);
    // Fills the Jacobian by columns: the derivative of residual i with respect to x[k] goes to
    // fj[i + k * ld].
    void (*j)(int m, const double* x, double* fj, int ld);
};
const double doc_y[15] = {1.4e-1, 1.8e-1, 2.2e-1, 2.5e-1, 2.9e-1, 3.2e-1, 3.5e-1, 3.9e-1,
                          3.7e-1, 5.8e-1, 7.3e-1, 9.6e-1, 1.34,   2.10,   4.39};
void doc_f(int, const double* x, double* f) {
    for (int i = 0; i < 15; ++i) {
        // u rises from 1 to 15 while v falls from 15 to 1, and w is the smaller of the two. At i =
        // 0 and x = (1, 1, 1) the residual is 0.14 - (1 + 1/16) = -0.9225.
        const double u = i + 1, v = 15 - i, w = std::min(u, v);
        f[i] = doc_y[i] - (x[0] + u / (v * x[1] + w * x[2]));
    }
}
void doc_j(int, const double* x, double* fj, int ld) {
    for (int i = 0; i < 15; ++i) {
        // t is the square of the model's denominator. The residual subtracts u over that
        // denominator, so the two minus signs cancel and columns 1 and 2 are positive.
        const double u = i + 1, v = 15 - i, w = std::min(u, v), t = (v * x[1] + w * x[2]) * (v * x[1] + w * x[2]);
        fj[i] = -1.0;
        fj[i + ld] = u * v / t;
        fj[i + 2 * ld] = u * w / t;
    }
}
// The sum of squares is zero at (1, 1). From the start (-1.2, 1) the residuals are 10 * (1 - 1.44)
// = -4.4 and 2.2.
void rosen_f(int, const double* x, double* f) {
    f[0] = 10.0 * (x[1] - x[0] * x[0]);
    f[1] = 1.0 - x[0];
}
void rosen_j(int, const double* x, double* fj, int ld) {
    fj[0] = -20.0 * x[0];
    fj[1] = -1.0;
    // The second column starts at ld, not at 2, so the layout stays right for a leading dimension
    // above the row count.
    fj[ld] = 10.0;
    fj[ld + 1] = 0.0;
}
// With the 201 points of the problem table, the abscissa runs from -5 at i = 0 to 5 at i = 200.
double gx(int i) { return -5.0 + 0.05 * i; }
double gy(int i) {
    const double t = gx(i);
    return 3.0 * std::exp(-0.5 * (t + 1.0) * (t + 1.0) / 0.36) + 1.5 * std::exp(-0.5 * (t - 1.2) * (t - 1.2) / 0.81) +
           0.01 * std::sin(7.0 * i);
}
// x holds height, centre and width of the first peak, then the same three for the second. The
// widths are divisors and must not be 0.
void gauss_f(int m, const double* x, double* f) {
    for (int i = 0; i < m; ++i) {
        const double t = gx(i), a = (t - x[1]) / x[2], b = (t - x[4]) / x[5];
        f[i] = gy(i) - x[0] * std::exp(-0.5 * a * a) - x[3] * std::exp(-0.5 * b * b);
    }
}
void gauss_j(int m, const double* x, double* fj, int ld) {
    for (int i = 0; i < m; ++i) {
        const double t = gx(i), a = (t - x[1]) / x[2], b = (t - x[4]) / x[5];
        const double ea = std::exp(-0.5 * a * a), eb = std::exp(-0.5 * b * b);
        fj[i] = -ea;
        // By the chain rule the centre's derivative carries one factor a, and the width's
        // derivative in the next column carries a second one.
        fj[i + ld] = -x[0] * ea * a / x[2];
        fj[i + 2 * ld] = -x[0] * ea * a * a / x[2];
        fj[i + 3 * ld] = -eb;
        fj[i + 4 * ld] = -x[3] * eb * b / x[5];
        fj[i + 5 * ld] = -x[3] * eb * b * b / x[5];
    }
}
const Problem problems[] = {
    {15, 3, {1.0, 1.0, 1.0}, doc_f, doc_j},
    {2, 2, {-1.2, 1.0}, rosen_f, rosen_j},
    {201, 6, {2.0, -0.5, 0.8, 1.0, 1.0, 1.2}, gauss_f, gauss_j},
};
// The library's callbacks have no argument for user data, so they reach the problem through this
// pointer. It must be set before lmder_ or lmdif_ is called.
const Problem* current = nullptr;

// iflag selects the work: 1 asks for residuals only and 2 for the Jacobian only. The array not
// asked for must stay untouched, since the solver still needs its contents.
void c_der(int* m, int*, double* x, double* f, double* fj, int* ld, int* iflag) {
    if (*iflag == 1) current->f(*m, x, f);
    if (*iflag == 2) current->j(*m, x, fj, *ld);
}
void c_dif(int* m, int*, double* x, double* f, int*) { current->f(*m, x, f); }

void expect_close(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    // The tolerance is absolute near zero and relative for large values: for a[i] = 2 it is
    // 3.0E-13.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1.0E-13 * (1.0 + std::fabs(a[i]))) << i;
}

} // namespace

TEST(MinpackOracle, DoubleFormFollowsLibminpack) {
    for (const Problem& pr : problems) {
        current = &pr;
        const int m = pr.m, n = pr.n;
        // Mode 1 leaves the scaling of the variables to the solver, and nprint = 0 suppresses the
        // extra printing calls with iflag = 0. The port gets the same settings below, as otherwise
        // the step sequences could not agree.
        int mode = 1, nprint = 0, maxfev = 100 * (n + 1), info = 0, nfev = 0, njev = 0, ld = m;
        double ftol = 1.0E-10, xtol = 1.0E-10, gtol = 0.0, factor = 100.0;
        std::vector<double> x = pr.x0, f(m), fj(std::size_t(m) * n), diag(n), qtf(n), w1(n), w2(n), w3(n), w4(m);
        std::vector<int> ipvt(n);
        // ld equals m, so its address serves both as row count and as leading dimension. The
        // const_cast is needed because Fortran takes n by pointer; the solver only reads it.
        lmder_(c_der, &ld, &const_cast<Problem&>(pr).n, x.data(), f.data(), fj.data(),
               &ld, &ftol, &xtol, &gtol, &maxfev, diag.data(), &mode, &factor, &nprint, &info, &nfev, &njev,
               ipvt.data(), qtf.data(), w1.data(), w2.data(), w3.data(), w4.data());

        std::vector<double> y = pr.x0, g(m);
        // An n x m row-major matrix has the memory layout of an m x n column-major one, so gj.data
        // can be compared with fj element by element.
        Tessera::Matrix<double> gj(n, m);
        std::vector<int> jp(n);
        int info2 = 0, nfev2 = 0, njev2 = 0;
        auto model = [&](int mm, int, std::span<const double> xx, std::span<double> ff, Tessera::MatrixView<double> jj,
                         int& iflag) {
            if (iflag == 1) pr.f(mm, xx.data(), ff.data());
            // The view's column stride plays the part of the leading dimension that the Jacobian
            // functions expect.
            if (iflag == 2) pr.j(mm, xx.data(), jj.data, int(jj.col_stride));
        };
        lsq::lmder<double>(model, m, n, y, g, Tessera::col_major(gj.data.data(), m, n), ftol, xtol, gtol, maxfev, 1,
                           factor, 0, info2, nfev2, njev2, jp);
        EXPECT_EQ(info, info2) << "m = " << m;
        EXPECT_EQ(nfev, nfev2) << "m = " << m;
        EXPECT_EQ(njev, njev2) << "m = " << m;
        // The pivots must match exactly, because another column order would give another factor in
        // fj.
        EXPECT_EQ(ipvt, jp) << "m = " << m;
        expect_close(x, y);
        expect_close(fj, gj.data); // the returned factor, column by column

        // Forward differences: lmdif against the library's.
        double epsfcn = 0.0;
        // The lmder run left its solution in x, so the start values are restored for an
        // independent second fit.
        x = pr.x0;
        info = nfev = 0;
        // Each forward-difference Jacobian costs n residual evaluations that count towards nfev,
        // hence the larger limit: 1400 for the six-parameter problem.
        maxfev = 200 * (n + 1);
        lmdif_(c_dif, &ld, &const_cast<Problem&>(pr).n, x.data(), f.data(), &ftol, &xtol, &gtol, &maxfev, &epsfcn,
               diag.data(), &mode, &factor, &nprint, &info, &nfev, fj.data(), &ld, ipvt.data(), qtf.data(), w1.data(),
               w2.data(), w3.data(), w4.data());
        y = pr.x0;
        auto dmodel = [&](int mm, int, std::span<const double> xx, std::span<double> ff, int&) {
            pr.f(mm, xx.data(), ff.data());
        };
        lsq::lmdif<double>(dmodel, m, n, y, g, ftol, xtol, gtol, maxfev, 0.0, 1, factor, 0, info2, nfev2,
                           Tessera::col_major(gj.data.data(), m, n), jp);
        EXPECT_EQ(info, info2) << "lmdif m = " << m;
        EXPECT_EQ(nfev, nfev2) << "lmdif m = " << m;
        expect_close(x, y);
    }
}

TEST(MinpackOracle, DoubleNormIsTheLibraryEnorm) {
    // The values are chosen to reach the separate sums the norm keeps for small, ordinary and
    // large components. Squared directly, 1.0E-300 would underflow to 0.
    std::vector<double> v{3.0E-25, 4.0E-25, 1.0, 2.0E19, -7.5, 1.0E-300};
    // Each leading part of the list is tested, from the empty vector, through the small values
    // alone (n = 2, norm 5.0E-25), to the full mixture.
    for (int n = 0; n <= int(v.size()); ++n) {
        int nn = n;
        // The comparison is exact, so the port has to sum and scale in the same order as the
        // library.
        EXPECT_EQ(TSML_Maths::Euclidean_Norm(n, std::span<const double>(v)), enorm_(&nn, v.data())) << n;
    }
}
