// Fourier filtering of a pattern: a real transform built on the library's power-of-two FFT, the
// weights of a parabolic low-pass window, and the transform back.
#include "refine/cycle/fourier_filter.hpp"

#include <cmath>
#include <complex>
#include <vector>

#include "reflections/fft_pow2.hpp"

namespace refine {

// Transforms nn complex values, stored as alternating real and imaginary parts, in place. A length
// that does not fit leaves the data unchanged, as does a failing library call, because results are
// copied back only after success; a single value is its own transform.
void Complex_Data_Fft(std::span<float> data, int nn, int sign) {
    if (nn < 1 || std::size_t(2 * nn) > data.size()) return;
    if (nn == 1) return;
    thread_local std::vector<std::complex<float>> z;
    z.resize(std::size_t(nn));
    // The library's forward transform runs with exp(-...): conjugate in and out for exp(+...).
    const float s = sign > 0 ? -1.0f : 1.0f;
    for (int j = 0; j < nn; ++j) z[std::size_t(j)] = {data[std::size_t(2 * j)], s * data[std::size_t(2 * j + 1)]};
    TSML_Fft::Err_Fft.reset();
    if (TSML_Fft::Fft_Pow2(z) != 0) return;
    for (int j = 0; j < nn; ++j) {
        data[std::size_t(2 * j)] = z[std::size_t(j)].real();
        data[std::size_t(2 * j + 1)] = s * z[std::size_t(j)].imag();
    }
}

// Treats n reals as n/2 complex values and separates the spectrum by symmetry. Forward, the
// complex transform runs first and the separation second; backward, the order is reversed. No
// scaling is divided out here.
void Real_Data_Fft(std::span<float> data, int n, int dir) {
    if (n < 2 || std::size_t(n) > data.size()) return;
    auto x = [&](int i) -> float& { return data[std::size_t(i - 1)]; }; // 1-based as the layout is written
    const bool forward = dir == 1;
    const double theta = (forward ? 1.0 : -1.0) * 3.14159265358979323846 / double(n / 2);
    const float c1 = 0.5f, c2 = forward ? -0.5f : 0.5f;
    if (forward) Complex_Data_Fft(data, n / 2, 1);
    const double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
    double wr = 1.0 + wpr, wi = wpi;
    const int np3 = n + 3;
    for (int k = 2; k <= n / 4; ++k) {
        // Pairs a frequency with its mirror image. For n = 16, k = 2 joins entries 3, 4 with 15,
        // 16, and k = 4 joins 7, 8 with 11, 12; entries 9 and 10 are their own mirror and need no
        // change.
        const int i1 = 2 * k - 1, i2 = i1 + 1, i3 = np3 - i2, i4 = i3 + 1;
        const float h1r = c1 * (x(i1) + x(i3)), h1i = c1 * (x(i2) - x(i4));
        const float h2r = -c2 * (x(i2) + x(i4)), h2i = c2 * (x(i1) - x(i3));
        const float fr = float(wr), fi = float(wi);
        x(i1) = h1r + fr * h2r - fi * h2i;
        x(i2) = h1i + fr * h2i + fi * h2r;
        x(i3) = h1r - fr * h2r + fi * h2i;
        x(i4) = -h1i + fr * h2i + fi * h2r;
        // The old wr is kept because the update of wi needs it after wr has changed.
        const double t = wr;
        wr = wr * wpr - wi * wpi + wr;
        wi = wi * wpr + t * wpi + wi;
    }
    const float h1r = x(1);
    if (forward) {
        // The zero and the highest frequency are both real, so they share the first two entries.
        x(1) = h1r + x(2);
        x(2) = h1r - x(2);
    } else {
        x(1) = c1 * (h1r + x(2));
        x(2) = c1 * (h1r - x(2));
        Complex_Data_Fft(data, n / 2, -1);
    }
}

void Fourier_Filter_Pattern(Engine_State& st, std::span<float> y, int n, float w, int cap) {
    // The 2w extra points are zero padding beyond the data. With n = 100 and w = 5 the limit is
    // 110 and m becomes 128.
    const int lim = int(float(n) + 2.0f * w);
    long long m = 2;
    while (m < lim) m *= 2;
    if (m > cap || m > (long long)y.size()) {
        Stop_Warning_Message(st.Msg, "=> Too many points for Fourier filtering!", 1);
        throw Fatal_Stop("=> Too many points for Fourier filtering!");
    }
    const float r = w / float(m);
    // The window 1 - cnst j^2 reaches zero at j = m / w; for w = 4 and m = 64 that is j = 16, and
    // j = 8 keeps 0.75 before the division by M.
    const float cnst = r * r;
    for (long long i = std::max(n, 0); i < m; ++i) y[std::size_t(i)] = 0.0f;
    const int M = int(m / 2);
    if (M < 2) {
        y[0] *= 0.5f;
        return;
    }
    Real_Data_Fft(y, M, 1);
    const float fM = float(M);
    y[0] = y[0] / fM;
    float fac = 1.0f;
    for (int j = 1; j <= M - 1; ++j) {
        float& a = y[std::size_t(2 * j)];
        float& b = y[std::size_t(2 * j + 1)];
        // The window falls steadily with j, so once it has reached zero all later terms are
        // cleared without computing it again.
        if (std::fabs(fac) <= 1.0E-8f) {
            a = b = 0.0f;
            continue;
        }
        const double j2 = double(j) * double(j);
        fac = std::max(0.0f, (1.0f - cnst * float(j2)) / fM);
        a *= fac;
        b *= fac;
    }
    // Entry 1 holds the highest frequency and takes the window at j = M, where cnst M^2 equals w^2
    // / 4; it vanishes from w = 2 on.
    y[1] = y[1] * std::max(0.0f, (1.0f - 0.25f * w * w) / fM);
    Real_Data_Fft(y, M, -1);
}

} // namespace refine
