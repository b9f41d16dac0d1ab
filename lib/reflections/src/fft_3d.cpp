// Radix-4 three-dimensional FFT. Each axis pass leaves its lines in bit-reversed order; a single
// pass over the grid then restores natural order on all three axes together.
#include "reflections/fft_3d.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace TSML_Fft {
namespace {

struct Twiddle {
    float c1, s1, c2, s2, c3, s3;
};

// Quarter-wave sine table (entries 1..L-1 used) and the bit-reversal table of log2 L bits.
struct Fft3d_Tables {
    int L = 0;
    std::vector<float> sine;
    std::vector<int> reversal;

    // cos and sin of j*pi/(2L) for 0 <= j < 4L, exact at multiples of pi/2.
    void cos_sin(int j, float& c, float& s) const {
        const int q = j / L, r = j % L;
        const float sr = r == 0 ? 0.0f : sine[r];
        const float cr = r == 0 ? 1.0f : sine[L - r];
        switch (q) {
        case 0: c = cr; s = sr; break;
        case 1: c = -sr; s = cr; break;
        case 2: c = -cr; s = -sr; break;
        default: c = sr; s = -cr; break;
        }
    }
};

void build_tables(int lexp, Fft3d_Tables& t) {
    const int L = 1 << lexp;
    t.L = L;
    t.sine.assign(L, 0.0f);
    t.sine[L / 2] = 0.70710677f;
    float theta = 0.7853982f;
    for (int v = 1; v <= lexp - 1; ++v) {
        theta *= 0.5f;
        const int s = L >> (v + 1);
        const float st = std::sin(theta), ct = std::cos(theta);
        t.sine[s] = st;
        t.sine[L - s] = ct;
        for (int k = 1; s + 2 * s * k < L; ++k) {
            const int j = s + 2 * s * k;
            if (j == L - s) continue;
            const int a = 2 * s * k;
            t.sine[j] = t.sine[a] * ct + t.sine[L - a] * st;
        }
    }
    t.reversal.assign(L, 0);
    t.reversal[1] = L / 2;
    int f = 1, e = L / 2;
    for (int rep = 1; rep <= lexp - 1; ++rep) {
        f *= 2;
        e /= 2;
        t.reversal[f] = e;
        for (int k = 1; k < f; ++k) t.reversal[f + k] = t.reversal[k] + e;
    }
}

// One radix-2 stage without twiddles on a block of 2*cnt complex values (interleaved floats).
void butterfly2(float* d, std::size_t cnt) {
    float* p1 = d + 2 * cnt;
    for (std::size_t k = 0; k < 2 * cnt; k += 2) {
        const float ar = d[k], ai = d[k + 1], br = p1[k], bi = p1[k + 1];
        d[k] = ar + br;
        d[k + 1] = ai + bi;
        p1[k] = ar - br;
        p1[k + 1] = ai - bi;
    }
}

// Radix-4 butterflies on a block of 4*cnt complex values; kind 0: W = 1, 1: W = exp(i pi/4),
// 2: the general twiddle tw.
void butterfly4(float* d, std::size_t cnt, int kind, const Twiddle& tw) {
    float* p1 = d + 2 * cnt;
    float* p2 = p1 + 2 * cnt;
    float* p3 = p2 + 2 * cnt;
    const float root2 = 1.4142135f;
    for (std::size_t k = 0; k < 2 * cnt; k += 2) {
        const float a0r = d[k], a0i = d[k + 1];
        float b1r, b1i, b2r, b2i, b3r, b3i;
        if (kind == 0) {
            b1r = p1[k]; b1i = p1[k + 1];
            b2r = p2[k]; b2i = p2[k + 1];
            b3r = p3[k]; b3i = p3[k + 1];
        } else if (kind == 1) {
            b1r = (p1[k] - p1[k + 1]) / root2;
            b1i = (p1[k] + p1[k + 1]) / root2;
            b2r = -p2[k + 1];
            b2i = p2[k];
            b3r = (-p3[k] - p3[k + 1]) / root2;
            b3i = (p3[k] - p3[k + 1]) / root2;
        } else {
            b1r = tw.c1 * p1[k] - tw.s1 * p1[k + 1];
            b1i = tw.s1 * p1[k] + tw.c1 * p1[k + 1];
            b2r = tw.c2 * p2[k] - tw.s2 * p2[k + 1];
            b2i = tw.s2 * p2[k] + tw.c2 * p2[k + 1];
            b3r = tw.c3 * p3[k] - tw.s3 * p3[k + 1];
            b3i = tw.s3 * p3[k] + tw.c3 * p3[k + 1];
        }
        const float spr = a0r + b2r, spi = a0i + b2i;  // a0 + b2
        const float smr = a0r - b2r, smi = a0i - b2i;  // a0 - b2
        const float tpr = b1r + b3r, tpi = b1i + b3i;  // b1 + b3
        const float tmr = b1r - b3r, tmi = b1i - b3i;  // b1 - b3
        d[k] = spr + tpr;
        d[k + 1] = spi + tpi;
        p1[k] = spr - tpr;
        p1[k + 1] = spi - tpi;
        p2[k] = smr - tmi;
        p2[k + 1] = smi + tmr;
        p3[k] = smr + tmi;
        p3[k + 1] = smi - tmr;
    }
}

// Transforms every line along one axis of extent n = 2^m; inner is the product of the extents
// below the axis, so that the lines of one slab are processed together as contiguous runs.
void transform_axis(float* grid, std::size_t total, int n, int m, std::size_t inner, const Fft3d_Tables& t) {
    // Twiddles of every radix-4 stage, per block.
    struct Stage {
        int B;
        std::vector<Twiddle> tw;
    };
    std::vector<Stage> stages;
    int B = (m % 2 == 1) ? n / 2 : n;
    for (; B >= 4; B /= 4) {
        Stage st{B, {}};
        const int nb = n / B;
        st.tw.resize(nb);
        for (int b = 2; b < nb; ++b) {
            const int k = t.reversal[b];
            Twiddle& w = st.tw[b];
            t.cos_sin(k, w.c1, w.s1);
            t.cos_sin(2 * k, w.c2, w.s2);
            t.cos_sin(3 * k, w.c3, w.s3);
        }
        stages.push_back(std::move(st));
    }
    const std::size_t slab = static_cast<std::size_t>(n) * inner;
    for (std::size_t o = 0; o < total; o += slab) {
        float* s = grid + 2 * o;
        if (m % 2 == 1) butterfly2(s, slab / 2);
        for (const Stage& st : stages) {
            const std::size_t cnt = static_cast<std::size_t>(st.B / 4) * inner;
            const int nb = n / st.B;
            for (int b = 0; b < nb; ++b)
                butterfly4(s + 2 * static_cast<std::size_t>(b) * 4 * cnt, cnt, b < 2 ? b : 2, st.tw[b]);
        }
    }
}

std::vector<int> reversal_of(int n, int m) {
    std::vector<int> r(n);
    for (int i = 0; i < n; ++i) {
        int v = 0;
        for (int b = 0; b < m; ++b)
            if (i & (1 << b)) v |= 1 << (m - 1 - b);
        r[i] = v;
    }
    return r;
}

} // namespace

int Fft_3D(std::span<std::complex<float>> array, int n1, int n2, int n3, int direction) {
    const int ext[3] = {n1, n2, n3};
    int mexp[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a) {
        for (int m = 3; m <= 20; ++m)
            if (ext[a] == (1 << m)) mexp[a] = m;
        if (mexp[a] == 0) {
            Err_Fft.set("Fft_3D: extent " + std::to_string(ext[a]) + " of axis " + std::to_string(a + 1) +
                        " is not a power of two from 8 to 1048576");
            return 1;
        }
    }
    const std::int64_t total64 = std::int64_t{n1} * n2 * n3;
    if (total64 >= (std::int64_t{1} << 30)) {
        Err_Fft.set("Fft_3D: the grid has 2^30 points or more");
        return 1;
    }
    const std::size_t total = static_cast<std::size_t>(total64);
    if (array.size() < total) {
        Err_Fft.set("Fft_3D: the array holds fewer values than the grid");
        return 1;
    }
    // Magnitudes of 2 or more would need tables kept from an earlier call: treat them as +-1.
    if (direction < -1) direction = -1;
    if (direction > 1) direction = 1;
    const int mmax = std::max(mexp[0], std::max(mexp[1], mexp[2]));
    Fft3d_Tables tables;
    build_tables(std::max(2, mmax - 2), tables);
    if (direction == 0) return 0;

    std::vector<float> grid(2 * total);
    for (std::size_t i = 0; i < total; ++i) {
        grid[2 * i] = array[i].real();
        grid[2 * i + 1] = array[i].imag();
    }
    if (direction < 0) {
        const float fn = static_cast<float>(total);
        for (std::size_t i = 0; i < 2 * total; i += 2) {
            grid[i] = grid[i] / fn;
            grid[i + 1] = grid[i + 1] / -fn;
        }
    }
    transform_axis(grid.data(), total, n1, mexp[0], 1, tables);
    transform_axis(grid.data(), total, n2, mexp[1], static_cast<std::size_t>(n1), tables);
    transform_axis(grid.data(), total, n3, mexp[2], static_cast<std::size_t>(n1) * n2, tables);

    // g(p,q,r) <-> g(rev p, rev q, rev r), row by row: each pair once.
    const std::vector<int> rev1 = reversal_of(n1, mexp[0]);
    const std::vector<int> rev2 = reversal_of(n2, mexp[1]);
    const std::vector<int> rev3 = reversal_of(n3, mexp[2]);
    for (int r = 0; r < n3; ++r)
        for (int q = 0; q < n2; ++q) {
            const std::size_t row = static_cast<std::size_t>(q) + static_cast<std::size_t>(n2) * r;
            const std::size_t row2 = static_cast<std::size_t>(rev2[q]) + static_cast<std::size_t>(n2) * rev3[r];
            if (row2 < row) continue;
            float* a = grid.data() + 2 * row * n1;
            float* b = grid.data() + 2 * row2 * n1;
            for (int p = 0; p < n1; ++p) {
                const int p2 = rev1[p];
                if (row2 == row && p2 <= p) continue;
                std::swap(a[2 * p], b[2 * p2]);
                std::swap(a[2 * p + 1], b[2 * p2 + 1]);
            }
        }
    if (direction < 0)
        for (std::size_t i = 1; i < 2 * total; i += 2) grid[i] = -grid[i];
    for (std::size_t i = 0; i < total; ++i) array[i] = {grid[2 * i], grid[2 * i + 1]};
    return 0;
}

} // namespace TSML_Fft
