#include "refine/cycle/cycle_work.hpp"

#include <algorithm>
#include <cmath>

#include "fused8.hpp"
#include "vector8.hpp"
#include "math/vector_kernels.hpp"

namespace refine {

void Reflection_Work::size(int npar, int nrefl) {
    npar = std::max(npar, 1);
    nrefl = std::max(nrefl, 1);
    Npar = npar;
    if (Deriv.extent(1) < npar || Deriv.extent(2) < nrefl) Deriv.allocate({npar, nrefl});
    if (Tan_Theta.extent(1) < nrefl) {
        Tan_Theta.allocate({nrefl});
        Tan_2Theta.allocate({nrefl});
        Strain_Fwhm.allocate({nrefl});
        Peak_Pos.allocate({nrefl});
        Width_Slopes.allocate({4, nrefl});
    }
    if (Kind_Slopes.extent(2) < nrefl) Kind_Slopes.allocate({10, nrefl});
}

namespace {

constexpr int Tile_K = 6;  // matrix rows per register tile
constexpr int Tile_J = 16; // matrix columns per register tile (two 8-float vectors)

// M(k, j) += sum over the batch of X(b, k) Y(b, j) for the tiles that touch the upper triangle.
// The columns of a tile start at a multiple of 16 at or below its first row, so the few lower
// elements computed on the diagonal tiles are never read.
template <bool Fused>
inline void rank_update(float* __restrict M, const float* __restrict X, const float* __restrict Y, int count, int ld,
                        int rows) {
    static_assert(Tile_K == 6 && Tile_J == 16);
    const std::size_t L = std::size_t(ld);
    for (int k0 = 0; k0 < rows; k0 += Tile_K) {
        for (int j0 = (k0 / Tile_J) * Tile_J; j0 < ld; j0 += Tile_J) {
            const float* x = X + k0;
            v8f a[Tile_K][2];
            tile_6x16<Fused>([x, L](int b) { return x + std::size_t(b) * L; }, Y + j0, L, count, a);
            for (int r = 0; r < Tile_K; ++r) {
                float* m = M + std::size_t(k0 + r) * L + j0;
                store8(m, load8(m) + a[r][0]);
                store8(m + 8, load8(m + 8) + a[r][1]);
            }
        }
    }
}

[[gnu::target("avx2,fma"), gnu::flatten]] void rank_update_fma(float* M, const float* X, const float* Y, int count,
                                                              int ld, int rows) {
    rank_update<true>(M, X, Y, count, ld, rows);
}
[[gnu::flatten]] void rank_update_plain(float* M, const float* X, const float* Y, int count, int ld, int rows) {
    rank_update<false>(M, X, Y, count, ld, rows);
}
using Rank_Update = void (*)(float*, const float*, const float*, int, int, int);
Rank_Update pick_rank_update() { return Use_Fused ? rank_update_fma : rank_update_plain; }

// A point's row of the batch: x = d, y = w d over npar elements, zero up to ld.
[[gnu::always_inline]] inline void put_row_body(float* __restrict x, float* __restrict y, const float* __restrict d,
                                                float w, int npar, int ld) {
    const v8f wv = v8f{} + w;
    int k = 0;
    for (; k + 8 <= npar; k += 8) {
        const v8f v = load8(d + k);
        store8(x + k, v);
        store8(y + k, wv * v);
    }
    for (; k < npar; ++k) {
        x[k] = d[k];
        y[k] = w * d[k];
    }
    for (; k < ld; ++k) x[k] = y[k] = 0.0f;
}
// V(k) += r_b y_b(k) for the batch's points in turn, eight elements at a time (V and the rows hold
// whole vectors up to the padded length).
[[gnu::always_inline]] inline void vector_update_body(float* __restrict V, const float* __restrict Y,
                                                      const float* __restrict R, int count, int npar, int ld) {
    for (int b = 0; b < count; ++b) {
        const float* y = Y + std::size_t(b) * std::size_t(ld);
        const v8f r = v8f{} + R[b];
        for (int k = 0; k < npar; k += 8) store8(V + k, load8(V + k) + r * load8(y + k));
    }
}
void put_row_plain(float* x, float* y, const float* d, float w, int npar, int ld) { put_row_body(x, y, d, w, npar, ld); }
[[gnu::target("avx2")]] void put_row_avx2(float* x, float* y, const float* d, float w, int npar, int ld) {
    put_row_body(x, y, d, w, npar, ld);
}
void vector_update_plain(float* V, const float* Y, const float* R, int count, int npar, int ld) {
    vector_update_body(V, Y, R, count, npar, ld);
}
[[gnu::target("avx2")]] void vector_update_avx2(float* V, const float* Y, const float* R, int count, int npar, int ld) {
    vector_update_body(V, Y, R, count, npar, ld);
}
const auto put_row_at = Tessera::Vector_Kernels() ? put_row_avx2 : put_row_plain;
const auto vector_update_at = Tessera::Vector_Kernels() ? vector_update_avx2 : vector_update_plain;

} // namespace

void Normal_Accumulator::reset(int npar, Normal_Batch* shared) {
    Borrowed_ = shared;
    Normal_Batch& B = this->batch();
    Npar_ = std::max(npar, 0);
    Ld_ = (Npar_ + Tile_J - 1) / Tile_J * Tile_J;
    Rows_ = (Npar_ + Tile_K - 1) / Tile_K * Tile_K;
    Ld_ = std::max(Ld_, Rows_ + (Tile_J - Rows_ % Tile_J) % Tile_J);
    Count_ = 0;
    const std::size_t ld = std::size_t(Ld_);
    // Each buffer one cache line longer than it needs, so that no two threads' buffers share a line.
    // The batch's rows are written whole (their padding too) before they are read: not cleared. Of the
    // matrix only what the tiles add to is cleared (from the first column of a row's tile on): the rest
    // is never read, and a matrix the size it was keeps its numbers there (finite: sums of the same kind).
    const std::size_t msize = std::size_t(Rows_) * ld;
    M_.reserve(msize + Line_Floats);
    if (M_.size() != msize) {
        M_.assign(msize, 0.0f);
    } else {
        for (int k = 0; k < Rows_; ++k) {
            const std::size_t first = std::size_t((k - k % Tile_K) / Tile_J * Tile_J);
            std::fill(M_.begin() + std::ptrdiff_t(std::size_t(k) * ld + first), M_.begin() + std::ptrdiff_t(std::size_t(k + 1) * ld), 0.0f);
        }
    }
    V_.reserve(ld + Line_Floats);
    V_.assign(ld, 0.0f);
    for (auto [v, size] : {std::pair{&B.X, std::size_t(Batch) * ld}, std::pair{&B.Y, std::size_t(Batch) * ld},
                           std::pair{&B.R, std::size_t(Batch)}}) {
        v->reserve(size + Line_Floats);
        if (v->size() != size) v->assign(size, 0.0f);
    }
}

void Normal_Accumulator::add(const float* d, float w, float r) {
    if (!(w > 0.0f) || !std::isfinite(w) || Npar_ == 0) return;
    const std::size_t ld = std::size_t(Ld_);
    Normal_Batch& B = batch();
    float* x = &B.X[std::size_t(Count_) * ld];
    float* y = &B.Y[std::size_t(Count_) * ld];
    put_row_at(x, y, d + 1, w, Npar_, Ld_);
    B.R[std::size_t(Count_)] = r;
    if (++Count_ == Batch) flush();
}

void Normal_Accumulator::flush() {
    if (Count_ == 0) return;
    static const Rank_Update update = pick_rank_update();
    const Normal_Batch& B = batch();
    update(M_.data(), B.X.data(), B.Y.data(), Count_, Ld_, Rows_);
    vector_update_at(V_.data(), B.Y.data(), B.R.data(), Count_, Npar_, Ld_);
    Count_ = 0;
}

void Normal_Accumulator::add_to(Array2<float>& RJAC, Array1<float>& VX) {
    flush();
    const std::size_t ld = std::size_t(Ld_);
    // The partial row by row, as it lies in memory (RJAC, a few kB, stays in the cache).
    for (int j = 1; j <= Npar_; ++j) VX(j) += V_[std::size_t(j - 1)];
    for (int k = 1; k <= Npar_; ++k) {
        const float* row = &M_[std::size_t(k - 1) * ld];
        for (int j = k; j <= Npar_; ++j) RJAC(k, j) += row[j - 1];
    }
}

float Normal_Accumulator::matrix(int k, int j) {
    flush();
    if (k > j) std::swap(k, j);
    return M_[std::size_t(k - 1) * std::size_t(Ld_) + std::size_t(j - 1)];
}

float Normal_Accumulator::vector(int k) {
    flush();
    return V_[std::size_t(k - 1)];
}

} // namespace refine
