// Split-radix FFT (Sorensen, Heideman and Burrus, 1986) on separate real and imaginary vectors,
// and the two profile convolutions that use it. All arithmetic in single precision.
#include "reflections/fft_pow2.hpp"

#include <cmath>
#include <string>

#include "math/fixed_text.hpp"

namespace TSML_Fft {
namespace {

constexpr int Max_Pow2_Exponent = 20;

// log2 n for n = 2^m, 1 <= m <= 20; 0 for any other length.
int pow2_exponent(std::size_t n) {
    for (int m = 1; m <= Max_Pow2_Exponent; ++m)
        if (n == (std::size_t{1} << m)) return m;
    return 0;
}

bool is_inverse(std::string_view option) {
    return Tessera::trim_view(option) == "INV";
}

// One block of L-shaped butterflies over the offsets j < n4 with the stage's twiddles.
void l_butterflies(float* __restrict x0, float* __restrict x1, float* __restrict x2, float* __restrict x3,
                   float* __restrict y0, float* __restrict y1, float* __restrict y2, float* __restrict y3,
                   const float* cc1, const float* ss1, const float* cc3, const float* ss3, int n4) {
    for (int j = 0; j < n4; ++j) {
        float r1 = x0[j] - x2[j];
        x0[j] = x0[j] + x2[j];
        float r2 = x1[j] - x3[j];
        x1[j] = x1[j] + x3[j];
        float s1 = y0[j] - y2[j];
        y0[j] = y0[j] + y2[j];
        float s2 = y1[j] - y3[j];
        y1[j] = y1[j] + y3[j];
        const float s3 = r1 - s2;
        r1 = r1 + s2;
        s2 = r2 - s1;
        r2 = r2 + s1;
        x2[j] = r1 * cc1[j] - s2 * ss1[j];
        y2[j] = -s2 * cc1[j] - r1 * ss1[j];
        x3[j] = s3 * cc3[j] + r2 * ss3[j];
        y3[j] = r2 * cc3[j] - s3 * ss3[j];
    }
}

// Forward transform of (x, y), n = 2^m, unscaled, natural order on output. The L-shaped
// butterflies of one stage touch disjoint points, so each stage runs block by block instead of
// offset by offset as published: the same operations in an order that walks memory
// contiguously. The angle of offset j at stage k+1 is exactly that of offset 2j at stage k
// (e doubles exactly), so the first stage's cos/sin tables serve every stage.
void split_radix(float* x, float* y, int n, int m) {
    const int q = n / 4;
    std::vector<float> cc1(q), ss1(q), cc3(q), ss3(q);
    {
        const float e = 6.2831855f / static_cast<float>(n);
        float a = 0.0f;
        for (int j = 0; j < q; ++j) {
            const float a3 = 3.0f * a;
            cc1[j] = std::cos(a);
            ss1[j] = std::sin(a);
            cc3[j] = std::cos(a3);
            ss3[j] = std::sin(a3);
            a = static_cast<float>(j + 1) * e;
        }
    }
    std::vector<int> starts;
    std::vector<float> tc1(q), ts1(q), tc3(q), ts3(q);
    int n2 = 2 * n;
    for (int k = 1; k <= m - 1; ++k) {
        n2 /= 2;
        const int n4 = n2 / 4;
        const int step = 1 << (k - 1);
        for (int j = 0; j < n4; ++j) {
            tc1[j] = cc1[j * step];
            ts1[j] = ss1[j * step];
            tc3[j] = cc3[j * step];
            ts3[j] = ss3[j * step];
        }
        // Block starts of the stage: offset j = 0 of the published index sequence.
        starts.clear();
        for (int is = 0, id = 2 * n2; is < n - 1; is = 2 * id - n2, id *= 4)
            for (int i0 = is; i0 < n - 1; i0 += id) starts.push_back(i0);
        for (int b : starts)
            l_butterflies(x + b, x + b + n4, x + b + 2 * n4, x + b + 3 * n4, y + b, y + b + n4, y + b + 2 * n4,
                          y + b + 3 * n4, tc1.data(), ts1.data(), tc3.data(), ts3.data(), n4);
    }
    // Length-2 butterflies of the last stage.
    int is = 0, id = 4;
    while (is < n - 1) {
        for (int i0 = is; i0 < n - 1; i0 += id) {
            const int i1 = i0 + 1;
            float r1 = x[i0];
            x[i0] = r1 + x[i1];
            x[i1] = r1 - x[i1];
            r1 = y[i0];
            y[i0] = r1 + y[i1];
            y[i1] = r1 - y[i1];
        }
        is = 2 * id - 2;
        id = 4 * id;
    }
    // Bit reversal by counting.
    int j = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(x[i], x[j]);
            std::swap(y[i], y[j]);
        }
        int k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}

// Transform of the values in (x, y); the caller has checked n = 2^m.
void transform(std::vector<float>& x, std::vector<float>& y, int m, bool inverse) {
    const int n = static_cast<int>(x.size());
    if (inverse)
        for (float& v : y) v = -v;
    split_radix(x.data(), y.data(), n, m);
    if (inverse) {
        const float fn = static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            x[i] = x[i] / fn;
            y[i] = y[i] / -fn;
        }
    }
}

void split(std::span<const std::complex<float>> a, std::vector<float>& x, std::vector<float>& y) {
    x.resize(a.size());
    y.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        x[i] = a[i].real();
        y[i] = a[i].imag();
    }
}

void bad_length(std::size_t n, const char* who) {
    Err_Fft.set(std::string(who) + ": length " + std::to_string(n) +
                " is not a power of two from 2 to 1048576");
}

// Steps shared by both convolutions: sample f wrapped by half the grid and g in place,
// multiply the transforms and transform back; the result is c = (cx, cy).
void convolve_on_grid(const Profile_Function& f, std::span<const float> pf, const Profile_Function& g,
                      std::span<const float> pg, std::span<const float> x, int m,
                      std::vector<float>& cx, std::vector<float>& cy) {
    const int n = static_cast<int>(x.size());
    const int n2 = n / 2;
    std::vector<float> ax(n, 0.0f), ay(n, 0.0f), bx(n, 0.0f), by(n, 0.0f);
    for (int i = 0; i < n2; ++i) ax[n2 + i] = f(x[i], pf);
    for (int i = n2; i < n; ++i) ax[i - n2] = f(x[i], pf);
    for (int i = 0; i < n; ++i) bx[i] = g(x[i], pg);
    transform(ax, ay, m, false);
    transform(bx, by, m, false);
    cx.resize(n);
    cy.resize(n);
    for (int i = 0; i < n; ++i) {
        cx[i] = ax[i] * bx[i] - ay[i] * by[i];
        cy[i] = ax[i] * by[i] + ay[i] * bx[i];
    }
    transform(cx, cy, m, true);
}

} // namespace

int Fft_Pow2(std::span<std::complex<float>> array, std::string_view option) {
    const int m = pow2_exponent(array.size());
    if (m == 0) {
        bad_length(array.size(), "Fft_Pow2");
        return 1;
    }
    std::vector<float> x, y;
    split(array, x, y);
    transform(x, y, m, is_inverse(option));
    for (std::size_t i = 0; i < array.size(); ++i) array[i] = {x[i], y[i]};
    return 0;
}

std::vector<std::complex<float>> Fft_Pow2_Copy(std::span<const std::complex<float>> array,
                                               std::string_view option) {
    std::vector<std::complex<float>> result(array.begin(), array.end());
    const int m = pow2_exponent(array.size());
    if (m == 0) {
        bad_length(array.size(), "Fft_Pow2_Copy");
        return result;
    }
    std::vector<float> x, y;
    split(array, x, y);
    transform(x, y, m, is_inverse(option));
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = {x[i], y[i]};
    return result;
}

std::vector<float> Convolve_Profiles(const Profile_Function& f, std::span<const float> pf,
                                     const Profile_Function& g, std::span<const float> pg,
                                     const Sample_Interval& interval) {
    const int n = interval.Np;
    const int m = n > 0 ? pow2_exponent(static_cast<std::size_t>(n)) : 0;
    if (m == 0) {
        Err_Fft.set("Convolve_Profiles: Np = " + std::to_string(n) +
                    " is not a power of two from 2 to 1048576");
        return std::vector<float>(n > 0 ? n : 0, 0.0f);
    }
    const float h = (interval.High - interval.Low) / static_cast<float>(n - 1);
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) x[i] = interval.Low + static_cast<float>(i) * h;
    std::vector<float> cx, cy;
    convolve_on_grid(f, pf, g, pg, x, m, cx, cy);
    std::vector<float> r(n);
    r[0] = cx[0];
    for (int i = 1; i < n; ++i) r[i] = (cx[i - 1] + cx[i]) / 2.0f;
    float sum = 0.0f;
    for (float v : r) sum += v;
    const float area = h * sum;
    // A zero or non-finite area would turn the whole profile into NaN: keep it unnormalised.
    if (area != 0.0f && std::isfinite(area))
        for (float& v : r) v /= area;
    return r;
}

std::vector<float> Convolve_Peaks(const Profile_Function& f, std::span<const float> pf,
                                  const Profile_Function& g, std::span<const float> pg,
                                  float width_factor, int npoints) {
    if (npoints < 2) {
        Err_Fft.set("Convolve_Peaks: npoints = " + std::to_string(npoints) + " is below 2");
        return std::vector<float>(npoints > 0 ? npoints : 0, 0.0f);
    }
    if (pf.empty()) {
        Err_Fft.set("Convolve_Peaks: the first profile has no width parameter");
        return std::vector<float>(npoints, 0.0f);
    }
    const float w = pf[0] * width_factor;
    if (!(w > 0.0f) || !std::isfinite(w)) {
        Err_Fft.set("Convolve_Peaks: the half-width pf(1)*width_factor is not positive");
        return std::vector<float>(npoints, 0.0f);
    }
    int m = 1;
    while (m < Max_Pow2_Exponent && (1 << m) < npoints) ++m;
    const int e = 1 << m;
    const float h = 2.0f * w / static_cast<float>(e - 1);
    std::vector<float> x(e);
    for (int i = 0; i < e; ++i) x[i] = -w + static_cast<float>(i) * h;
    std::vector<float> cx, cy;
    convolve_on_grid(f, pf, g, pg, x, m, cx, cy);
    std::vector<float> sx(e), sy(e);
    sx[0] = cx[0];
    sy[0] = cy[0];
    for (int i = 1; i < e; ++i) {
        sx[i] = (cx[i - 1] + cx[i]) / 2.0f;
        sy[i] = (cy[i - 1] + cy[i]) / 2.0f;
    }
    float sum = 0.0f;
    for (float v : sx) sum += v;
    const float area = h * sum;
    if (area != 0.0f && std::isfinite(area))
        for (int i = 0; i < e; ++i) {
            sx[i] /= area;
            sy[i] /= area;
        }
    if (npoints == e) return sx;
    std::vector<float> r(npoints);
    r[npoints - 1] = sx[e - 1];
    const float du = 2.0f * w / static_cast<float>(npoints - 1);
    int k = 0;
    for (int l = 0; l < npoints - 1; ++l) {
        const float u = -w + static_cast<float>(l) * du;
        while (k < e - 2 && x[k + 1] < u) ++k;
        r[l] = sx[k] + (u - x[k]) * (sx[k + 1] - sx[k]) / h;
    }
    return r;
}

} // namespace TSML_Fft
