// Inversion and symmetric eigen-decomposition of well-conditioned matrices in double precision,
// n = 50, 200, 1000, as the refinement program meets them with its normal matrices. A plain
// unblocked LU inversion (textbook loops) is timed beside Invert_Matrix for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "math/eigen.hpp"
#include "math/lu.hpp"

namespace {

// Symmetric, diagonally dominant, like a normal matrix.
std::vector<double> normal_matrix(int n) {
    // The fixed seed gives every benchmark of the same n the same matrix, which makes their times
    // comparable.
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> a(std::size_t(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) a[std::size_t(i) * n + j] = a[std::size_t(j) * n + i] = u(gen);
    // Entries are at most 1 in size, so for n = 50 the diagonal is at least 49 while the rest of a
    // row sums to at most 49. This keeps the pivots away from zero.
    for (int i = 0; i < n; ++i) a[std::size_t(i) * n + i] += n;
    return a;
}

// Textbook unblocked inversion: right-looking LU with partial pivoting, then one column of the
// inverse at a time by forward and back substitution.
void plain_inverse(std::vector<double>& a, std::vector<double>& inv, int n) {
    // piv[j] records the row exchanged with row j at step j. On return a holds both factors: the
    // multipliers of L below the diagonal, U on and above it. The pivots are not tested, so the
    // matrix must be non-singular.
    std::vector<int> piv(n);
    for (int j = 0; j < n; ++j) {
        int p = j;
        for (int i = j + 1; i < n; ++i)
            if (std::fabs(a[std::size_t(i) * n + j]) > std::fabs(a[std::size_t(p) * n + j])) p = i;
        piv[j] = p;
        // Whole rows are exchanged, including the multipliers already stored to the left of column
        // j. That is why the right-hand side can later take all exchanges at once, before the
        // substitution begins.
        if (p != j)
            for (int k = 0; k < n; ++k) std::swap(a[std::size_t(p) * n + k], a[std::size_t(j) * n + k]);
        for (int i = j + 1; i < n; ++i) {
            // The multiplier is stored where the eliminated entry stood and used at once: a pivot
            // of 4 above a 2 gives l = 0.5.
            const double l = a[std::size_t(i) * n + j] /= a[std::size_t(j) * n + j];
            for (int k = j + 1; k < n; ++k) a[std::size_t(i) * n + k] -= l * a[std::size_t(j) * n + k];
        }
    }
    std::vector<double> b(n);
    for (int c = 0; c < n; ++c) {
        std::fill(b.begin(), b.end(), 0.0);
        b[c] = 1;
        // Applies the exchanges to the unit vector in the order they were made; another order
        // would give a different permutation.
        for (int i = 0; i < n; ++i) std::swap(b[i], b[piv[i]]);
        // Forward substitution; L has an implied unit diagonal, so nothing is divided.
        for (int i = 0; i < n; ++i) {
            double s = b[i];
            for (int k = 0; k < i; ++k) s -= a[std::size_t(i) * n + k] * b[k];
            b[i] = s;
        }
        // Runs upwards because each unknown needs the finished values of all those below it.
        for (int i = n - 1; i >= 0; --i) {
            double s = b[i];
            for (int k = i + 1; k < n; ++k) s -= a[std::size_t(i) * n + k] * b[k];
            b[i] = s / a[std::size_t(i) * n + i];
        }
        for (int i = 0; i < n; ++i) inv[std::size_t(i) * n + c] = b[i];
    }
}

void BM_Invert_Matrix(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto a = normal_matrix(n);
    std::vector<double> inv(a.size());
    bool singular = false;
    for (auto _ : state) {
        TSML_Maths::Invert_Matrix(Tessera::row_major<const double>(a.data(), n, n), Tessera::row_major(inv.data(), n, n),
                                  singular);
        benchmark::DoNotOptimize(inv.data());
    }
    // Checked once after the loop, as every iteration inverts the same matrix.
    if (singular) state.SkipWithError("singular");
}

void BM_Plain_Unblocked_Inverse(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto a0 = normal_matrix(n);
    std::vector<double> a, inv(a0.size());
    for (auto _ : state) {
        // The inversion overwrites its input with the factors, so each pass needs a new copy. The
        // copy is timed, but it costs n^2 against n^3 for the work itself.
        a = a0;
        plain_inverse(a, inv, n);
        benchmark::DoNotOptimize(inv.data());
    }
}

void BM_Diagonalize_SYMM(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto a = normal_matrix(n);
    std::vector<double> e(n), v(a.size());
    for (auto _ : state) {
        TSML_Maths::Diagonalize_SYMM(Tessera::row_major<const double>(a.data(), n, n), n, e,
                                     Tessera::row_major(v.data(), n, n));
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_Diagonalize_SYMM_Values(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto a = normal_matrix(n);
    std::vector<double> e(n);
    for (auto _ : state) {
        // Called without a matrix for the eigenvectors, so the difference from the benchmark above
        // shows what computing them costs.
        TSML_Maths::Diagonalize_SYMM(Tessera::row_major<const double>(a.data(), n, n), n, e);
        benchmark::DoNotOptimize(e.data());
    }
}

} // namespace

BENCHMARK(BM_Invert_Matrix)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Unblocked_Inverse)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diagonalize_SYMM)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diagonalize_SYMM_Values)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
