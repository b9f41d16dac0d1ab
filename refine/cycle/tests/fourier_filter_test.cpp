// The Fourier filter: the filtered values against the closed form with numpy's FFT, the padded length
// and its capacity stop, the real-transform layout, and the background of mode -2 (zero residual,
// excluded regions).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cycle_test_state.hpp"
#include "refine/cycle/fourier_filter.hpp"

namespace {

using namespace refine;

std::vector<float> data(int N, int cap) {
    std::vector<float> y(std::size_t(cap), 0.0f);
    for (int i = 1; i <= N; ++i)
        y[std::size_t(i - 1)] = float(100.0 + 30.0 * std::sin(0.05 * i) + 5.0 * std::cos(1.3 * i) + double((i * 37) % 11 - 5));
    return y;
}

TEST(FourierFilter, AgainstTheClosedFormWithNumpy) {
    struct Case {
        int N;
        float w;
        int m;
        std::vector<int> index;
        std::vector<double> value;
    };
    // tools/fourier_filter_reference.py (numpy).
    const std::vector<Case> cases = {
        {500, 10.0f, 1024, {0, 1, 7, 100, 250, 499, 500, 511},
         {31.9287328, 43.8302044, 56.2132738, 35.4575895, 49.9504031, 30.327978, 17.6696374, 18.4967951}},
        {500, 60.0f, 2048, {0, 1, 7, 100, 250, 499, 500, 1023},
         {28.6806639, 31.286949, 46.160073, 36.5841252, 49.7461263, 22.9101979, 21.1002239, 26.0914977}},
        {300, 0.0f, 1024, {0, 1, 7, 100, 150, 299, 300, 511},
         {50.9184341, 50.855278, 56.9388161, 39.3416748, 66.9360886, 60.0135155, 0, 0}},
        {300, 1.5f, 1024, {0, 1, 7, 100, 150, 299, 300, 511},
         {49.7476635, 51.0337657, 56.8501782, 39.1885633, 66.8105532, 58.6913905, 1.39330923, 1.18006569}},
    };
    for (const Case& c : cases) {
        auto st = cycle_test::Small_State(4, 4, 4, 4);
        std::vector<float> y = data(c.N, c.m);
        Fourier_Filter_Pattern(*st, y, 2 * c.N, c.w, c.m);
        for (std::size_t k = 0; k < c.index.size(); ++k)
            EXPECT_NEAR(y[std::size_t(c.index[k])], c.value[k], 3e-5 * std::max(1.0, std::fabs(c.value[k])))
                << c.N << " " << c.w << " at " << c.index[k];
        // The second half of the padded block stays zero.
        EXPECT_EQ(y[std::size_t(c.m - 1)], 0.0f);
    }
}

TEST(FourierFilter, PaddedLengthAndCapacity) {
    // n 1000, w 10: trunc(1020) -> m 1024; a capacity of 1023 stops before anything is filtered.
    auto st = cycle_test::Small_State(4, 4, 4, 4);
    std::vector<float> y = data(500, 1024);
    const std::vector<float> before = y;
    std::string text;
    try {
        Fourier_Filter_Pattern(*st, y, 1000, 10.0f, 1023);
    } catch (const Fatal_Stop& e) {
        text = e.what();
    }
    EXPECT_EQ(text, "=> Too many points for Fourier filtering!");
    EXPECT_EQ(y, before);
    EXPECT_NO_THROW(Fourier_Filter_Pattern(*st, y, 1000, 10.0f, 1024));
}

TEST(FourierFilter, RealTransformLayoutAndInverse) {
    const int n = 16;
    std::vector<float> x(n);
    for (int j = 0; j < n; ++j) x[std::size_t(j)] = float(std::sin(0.7 * j) + 0.1 * j * j);
    std::vector<float> c = x;
    Real_Data_Fft(c, n, 1);
    for (int k = 0; k <= n / 2; ++k) {
        double re = 0, im = 0;
        for (int j = 0; j < n; ++j) {
            re += x[std::size_t(j)] * std::cos(2 * M_PI * j * k / n);
            im += x[std::size_t(j)] * std::sin(2 * M_PI * j * k / n); // exp(+i...)
        }
        if (k == 0) EXPECT_NEAR(c[0], re, 1e-4);
        else if (k == n / 2) EXPECT_NEAR(c[1], re, 1e-4);
        else {
            EXPECT_NEAR(c[std::size_t(2 * k)], re, 1e-4) << k;
            EXPECT_NEAR(c[std::size_t(2 * k + 1)], im, 1e-4) << k;
        }
    }
    Real_Data_Fft(c, n, -1);
    for (int j = 0; j < n; ++j) EXPECT_NEAR(c[std::size_t(j)], 0.5f * n * x[std::size_t(j)], 1e-3) << j;
}

TEST(FourierFilter, BackgroundFollowsTheResidualOutsideExcludedRegions) {
    auto st = cycle_test::Small_State(200, 4, 4, 4);
    auto& P = st->Pat;
    auto& D = st->Dyn;
    const int N = 150;
    P.NPTS(1) = N;
    P.Const_Step(1) = 1;
    P.THMIN(1) = 10.0f;
    P.STEP(1) = 0.1f;
    P.FWINDOW(1) = 20.0f;
    for (int i = 1; i <= N; ++i) {
        D.TXV(i, 1) = 10.0f + 0.1f * float(i - 1);
        D.BK(i, 1) = 50.0f;
        D.YC(i, 1) = 0.0f;
        D.Y(i, 1) = 50.0f;
    }
    const int L = 4 * (N + 20);
    // No residual: the background stays.
    Fourier_Filtered_Background(*st, 1, L);
    for (int i = 1; i <= N; ++i) ASSERT_FLOAT_EQ(D.BK(i, 1), 50.0f);
    // A slow residual moves into the background; a spike inside an excluded region does not count.
    P.Nex(1) = 1;
    P.LowT(1, 1) = 14.0f;
    P.HighT(1, 1) = 15.0f;
    for (int i = 1; i <= N; ++i) D.Y(i, 1) = 50.0f + 10.0f * std::sin(float(i) / 40.0f);
    auto ref = cycle_test::Small_State(200, 4, 4, 4);
    ref->Pat = P;
    ref->Dyn.TXV = D.TXV;
    ref->Dyn.BK = D.BK;
    ref->Dyn.YC = D.YC;
    ref->Dyn.Y = D.Y;
    D.Y(45, 1) += 1000.0f; // at 14.4, inside the region
    Fourier_Filtered_Background(*st, 1, L);
    Fourier_Filtered_Background(*ref, 1, L);
    for (int i = 1; i <= N; ++i) EXPECT_NEAR(D.BK(i, 1), ref->Dyn.BK(i, 1), 1e-3) << i;
    // The background moved towards the residual away from the region and the ends.
    EXPECT_GT(D.BK(100, 1), 52.0f);
}

} // namespace
