#include "refine/cycle/normal_equations.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/cycle/point_loop.hpp"
#include "refine/host/run_files.hpp"

namespace refine {

namespace {

void list_line(std::string_view text) { Tessera::write_record(Run_Unit::Listing, text); }

std::string trimmed_name(const Engine_State& st, int k) { return st.Dyn.NAMPAR(k).trimmed(); }

// One row per parameter: RJAC(k, 1..npar) in g10.3, then VX(k) in g14.3 (lower triangle as it stands).
void list_matrix_rows(const Engine_State& st, int npar) {
    const std::string fmt = "(" + Tessera::fmt_I(npar, 3) + "g10.3,g14.3)";
    std::vector<Tessera::Format_Value> v;
    v.reserve(static_cast<std::size_t>(npar) + 1);
    for (int k = 1; k <= npar; ++k) {
        v.clear();
        for (int j = 1; j <= npar; ++j) v.emplace_back(st.Dyn.RJAC(k, j));
        v.emplace_back(st.Dyn.VX(k));
        for (const auto& r : Tessera::write_format(fmt, v).records) list_line(r);
    }
}

// Column k (from 0) had no pivot left: parameter k + 1 is a combination of those before it (or, for
// a zero row, has no derivative at all). Both the listing and the screen name it.
void singular_pivot(Engine_State* st, std::size_t k) {
    if (st) {
        const int j = int(k) + 1;
        const std::string name = j <= st->Dyn.NAMPAR.extent(1) ? trimmed_name(*st, j) : std::string();
        const std::string why = " ==> Singular matrix!!, parameter no.:" + Tessera::fmt_I(j, 4) + " -> " + name +
                                " is fixed by the parameters before it or has no derivative";
        list_line(" ==> Singular matrix!!, fix some parameters!");
        list_line(why);
        Write_Message_Line(st->Msg, " Singular matrix!!, fix some parameters!");
        Write_Message_Line(st->Msg, why);
        Stop_Warning_Message(st->Msg, " Singular Matrix!! ", 1);
    }
    throw Fatal_Stop(" Singular Matrix!! ");
}

} // namespace

float Apply_Linear_Restraints(Engine_State& st, float chi2) {
    const int npar = st.Ctl.MAXS;
    const int nli = std::min<int>(st.Ctl.NLIN, static_cast<int>(st.Rec.Linear_Restraint.size()));
    float sum = 0.0f;
    for (int i = 0; i < nli; ++i) {
        auto& lr = st.Rec.Linear_Restraint[static_cast<std::size_t>(i)];
        const int nt = std::clamp(lr.LR_NCOEF, 0, 10);
        float c = 0.0f;
        for (int t = 0; t < nt; ++t) {
            const int p = lr.LR_PAR[static_cast<std::size_t>(t)];
            if (p >= 1 && p <= st.Dims.MaxPARAM) c += lr.LR_COEF[static_cast<std::size_t>(t)] * st.Dyn.VALX(p);
        }
        lr.LR_CALC = c;
        const float d = lr.LR_VALUE - c;
        // A zero sigma would give an infinite weight: such a restraint is left out of the equations.
        const float s2 = lr.LR_SIGMA * lr.LR_SIGMA;
        if (!(s2 > 0.0f)) continue;
        const float w = chi2 / s2;
        for (int t = 0; t < nt; ++t) {
            const int nt_ = lr.LR_PAR[static_cast<std::size_t>(t)];
            if (nt_ < 1 || nt_ > npar) continue;
            const float ct = lr.LR_COEF[static_cast<std::size_t>(t)];
            st.Dyn.VX(nt_) += ct * w * d;
            for (int u = 0; u < nt; ++u) {
                const int nu = lr.LR_PAR[static_cast<std::size_t>(u)];
                if (nu >= nt_ && nu <= npar) st.Dyn.RJAC(nt_, nu) += lr.LR_COEF[static_cast<std::size_t>(u)] * ct * w;
            }
        }
        sum += w * d * d;
    }
    st.Rec.Sum_Linear_Restraints = sum;
    return sum;
}

namespace {

// The order from which the elimination's sweeps run on the threads.
constexpr std::size_t Threaded_Inversion_Size = 192;

// One elimination sweep: row q of the scaled copy less f times the pivot row (whole rows, contiguous).
[[gnu::always_inline]] inline void row_update(double* __restrict q, const double* __restrict p, double f,
                                             std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) q[j] -= p[j] * f;
}
[[gnu::target("avx2")]] void row_update_avx2(double* __restrict q, const double* __restrict p, double f,
                                              std::size_t n) {
    row_update(q, p, f, n);
}
void row_update_plain(double* __restrict q, const double* __restrict p, double f, std::size_t n) {
    row_update(q, p, f, n);
}
using Row_Update = void (*)(double*, const double*, double, std::size_t);
Row_Update pick_row_update() { return __builtin_cpu_supports("avx2") ? row_update_avx2 : row_update_plain; }

// Two elimination steps in one sweep over row q: (q - a p1) - c p2, element by element in the order of
// two single sweeps, so the result is the same while the row is read once.
[[gnu::always_inline]] inline void row_update2(double* __restrict q, const double* __restrict p1, double a,
                                              const double* __restrict p2, double c, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) q[j] = (q[j] - p1[j] * a) - p2[j] * c;
}
[[gnu::target("avx2")]] void row_update2_avx2(double* __restrict q, const double* __restrict p1, double a,
                                               const double* __restrict p2, double c, std::size_t n) {
    row_update2(q, p1, a, p2, c, n);
}
void row_update2_plain(double* __restrict q, const double* __restrict p1, double a, const double* __restrict p2,
                       double c, std::size_t n) {
    row_update2(q, p1, a, p2, c, n);
}
using Row_Update2 = void (*)(double*, const double*, double, const double*, double, std::size_t);
Row_Update2 pick_row_update2() { return __builtin_cpu_supports("avx2") ? row_update2_avx2 : row_update2_plain; }

} // namespace

void Invert_Normal_Matrix(Tessera::MatrixView<float> A, float* b, int n, float& cond, Engine_State* st) {
    if (n <= 0) {
        cond = 0.0f;
        return;
    }
    if (n == 1) {
        if (!(std::fabs(A(0, 0)) >= 1.0e-40f)) singular_pivot(st, 0);
        A(0, 0) = 1.0f / A(0, 0);
        b[0] = b[0] * A(0, 0);
        cond = 1.0f;
        return;
    }
    static const Row_Update update = pick_row_update();
    const std::size_t N = static_cast<std::size_t>(n);
    // Rows of the copy are contiguous: every sweep walks whole rows.
    std::vector<double> a(N * N), x(N), scale(N);
    std::vector<int> idx(N);
    float norm = 0.0f;
    for (std::size_t i = 0; i < N; ++i) {
        double* row = &a[i * N];
        double s = 0.0;
        float rowsum = 0.0f;
        for (std::size_t j = 0; j < N; ++j) {
            const float v = A(int(i), int(j));
            row[j] = v;
            s = std::max(s, double(std::fabs(v)));
            rowsum += std::fabs(v);
        }
        norm = std::max(norm, rowsum);
        if (!(s > 0.0) || !std::isfinite(s)) singular_pivot(st, i);
        scale[i] = s;
        for (std::size_t j = 0; j < N; ++j) row[j] /= s;
        x[i] = double(b[i]) / s;
        idx[i] = int(i);
    }
    // Pivot of column k among positions k..N-1 of the index vector, by the largest absolute value of
    // col(row) (single-precision running maximum, the first wins ties).
    auto choose = [&](std::size_t k, auto&& col) {
        std::size_t best = k;
        float big = 0.0f;
        for (std::size_t m = k; m < N; ++m) {
            const float v = float(std::fabs(col(std::size_t(idx[m]))));
            if (v > big) {
                big = v;
                best = m;
            }
        }
        std::swap(idx[k], idx[best]);
        return std::size_t(idx[k]);
    };
    // A large matrix's sweeps on the run's threads (a step of a few hundred rows is worth waking
    // them; without the run's pool, starting threads at every step is not).
    const int blocks = N >= Threaded_Inversion_Size && Current_Chunk_Pool && !Current_Chunk_Pool->busy()
                           ? std::clamp(Cycle_Threads(), 1, int(N / 64))
                           : 1;
    std::size_t k = 0;
    // Steps k and k+1 together: every row other than the two pivot rows is read once for both, with
    // the same operations in the same order as two single steps.
    static const Row_Update2 update2 = pick_row_update2();
    for (; k + 1 < N; k += 2) {
        const std::size_t p = choose(k, [&](std::size_t q) { return a[q * N + k]; });
        double* P1 = &a[p * N];
        if (!(std::fabs(P1[k]) >= 1.0e-40)) singular_pivot(st, k);
        const double r = 1.0 / P1[k];
        x[p] *= r;
        for (std::size_t j = 0; j < N; ++j) P1[j] *= r;
        P1[k] = r;
        // Column k+1 as step k leaves it.
        const double t = P1[k + 1];
        const std::size_t p2 = choose(k + 1, [&](std::size_t q) { return a[q * N + k + 1] - t * a[q * N + k]; });
        double* P2 = &a[p2 * N];
        const double f2 = P2[k];
        x[p2] -= x[p] * f2;
        if (f2 != 0.0) {
            update(P2, P1, f2, N);
            P2[k] = -r * f2;
        }
        if (!(std::fabs(P2[k + 1]) >= 1.0e-40)) singular_pivot(st, k + 1);
        const double r2 = 1.0 / P2[k + 1];
        x[p2] *= r2;
        for (std::size_t j = 0; j < N; ++j) P2[j] *= r2;
        P2[k + 1] = r2;
        // Every other row reads only the two pivot rows and writes only itself: blocks of rows on the
        // threads give the same numbers.
        const auto sweep = [&](std::size_t m0, std::size_t m1) {
            for (std::size_t m = m0; m < m1; ++m) {
                if (m == k || m == k + 1) continue;
                const std::size_t q = std::size_t(idx[m]);
                double* Q = &a[q * N];
                const double f = Q[k];
                const double c = f != 0.0 ? Q[k + 1] - t * f : Q[k + 1];
                if (f == 0.0 && c == 0.0) continue;
                x[q] = (f != 0.0 ? x[q] - x[p] * f : x[q]) - x[p2] * c;
                const double qk = f != 0.0 ? -r * f : Q[k];
                if (f != 0.0)
                    update2(Q, P1, f, P2, c, N);
                else
                    update(Q, P2, c, N);
                Q[k] = qk - P2[k] * c;
                Q[k + 1] = -r2 * c;
            }
        };
        if (blocks > 1)
            Run_Chunks(blocks, blocks, [&](int b, int) { sweep(N * std::size_t(b) / std::size_t(blocks),
                                                               N * std::size_t(b + 1) / std::size_t(blocks)); });
        else
            sweep(0, N);
        // The first pivot row takes step k+1 last (the other rows needed it as step k left it).
        if (t != 0.0) {
            x[p] -= x[p2] * t;
            update(P1, P2, t, N);
            P1[k + 1] = -r2 * t;
        }
    }
    for (; k < N; ++k) {
        const std::size_t p = choose(k, [&](std::size_t q) { return a[q * N + k]; });
        double* prow = &a[p * N];
        if (!(std::fabs(prow[k]) >= 1.0e-40)) singular_pivot(st, k);
        const double r = 1.0 / prow[k];
        x[p] *= r;
        for (std::size_t j = 0; j < N; ++j) prow[j] *= r;
        prow[k] = r;
        for (std::size_t m = 0; m < N; ++m) {
            if (m == k) continue;
            const std::size_t q = std::size_t(idx[m]);
            double* qrow = &a[q * N];
            const double f = qrow[k];
            if (f == 0.0) continue;
            x[q] -= x[p] * f;
            update(qrow, prow, f, N);
            qrow[k] = -r * f;
        }
    }
    // The copy now holds the inverse of the row-permuted scaled matrix with its rows stored at their
    // pivot rows: element (k, idx[j]) of the inverse is element (idx[k], j) of the copy, divided by
    // the scale of row idx[j].
    float inorm = 0.0f;
    for (std::size_t k = 0; k < N; ++k) {
        const double* row = &a[std::size_t(idx[k]) * N];
        b[k] = float(x[std::size_t(idx[k])]);
        float rowsum = 0.0f;
        for (std::size_t j = 0; j < N; ++j) {
            const std::size_t c = std::size_t(idx[j]);
            const float v = float(row[j] / scale[c]);
            A(int(k), int(c)) = v;
            rowsum += std::fabs(v);
        }
        inorm = std::max(inorm, rowsum);
    }
    cond = norm * inorm;
}

bool Solve_Normal_Equations(Engine_State& st, int cycle) {
    const int npar = st.Ctl.MAXS;
    auto& RJAC = st.Dyn.RJAC;
    auto& VX = st.Dyn.VX;
    if (st.Ctl.MAT == 3) {
        const std::string t = " => LSQ matrix and vector before applying restraints and inversion at cycle:" +
                              Tessera::fmt_I(cycle, 4);
        list_line(t);
        Write_Message_Line(st.Msg, t);
        list_matrix_rows(st, npar);
    }
    if (st.Ctl.NLIN > 0) Apply_Linear_Restraints(st, st.Rec.Chi2_Global);
    if (st.Ctl.MAT == 2) {
        list_line(" => Diagonal of LSQ matrix before inversion at cycle:" + Tessera::fmt_I(cycle, 4));
        for (int k = 1; k <= npar; ++k)
            list_line(Tessera::write_format("(I6,A,G14.6)", {k, ":", RJAC(k, k)}).records.at(0));
    } else if (st.Ctl.MAT == 3) {
        list_line(" => LSQ matrix and vector before inversion at cycle:" + Tessera::fmt_I(cycle, 4));
        list_matrix_rows(st, npar);
    }
    if (npar <= 0) return true;
    for (int j = 2; j <= npar; ++j)
        for (int k = 1; k < j; ++k) RJAC(j, k) = RJAC(k, j);
    for (int k = 1; k <= npar; ++k) {
        if (RJAC(k, k) < 1.0e-30f || !std::isfinite(RJAC(k, k))) {
            const std::string name = trimmed_name(st, k);
            list_line(" ==> Singular matrix!!, problem with parameter no.:" + Tessera::fmt_I(k, 4) + " -> " + name);
            Write_Message_Line(st.Msg, " ==> Singular matrix!!, problem with " + name + " no.:" + Tessera::fmt_I(k, 4));
            Stop_Warning_Message(st.Msg, " Singular Matrix!! ", 0);
            return false;
        }
    }
    float cond = 0.0f;
    Invert_Normal_Matrix(Tessera::col_major(&RJAC(1, 1), npar, npar, RJAC.extent(1)), &VX(1), npar, cond, &st);
    st.Rec.Cond_Number = cond;
    // Unit weights (Iwg 2 on every fitted profile pattern) take the residual variance as the scale.
    bool unit = st.Ctl.Num_Patterns > 0;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (std::abs(st.Pat.Job(n)) < 2 && (st.Pat.Iwg(n) != 2 || st.Pat.INT_FLAG(n) != L_False)) unit = false;
    const auto& meat = st.Rec.Unit_Weight_Meat;
    if (unit && st.Rec.Meat_Size == npar && meat.size() == std::size_t(npar) * std::size_t(npar)) {
        // Unit weights carry no variances: the covariance is N^-1 (sum r^2 d d^T) N^-1, the spread of the
        // residuals point by point taking the place of the variances.
        const std::size_t m = std::size_t(npar);
        std::vector<double> Ni(m * m), S(m * m), T(m * m, 0.0);
        for (std::size_t k = 0; k < m; ++k)
            for (std::size_t j = 0; j < m; ++j) {
                Ni[k * m + j] = RJAC(int(k) + 1, int(j) + 1);
                S[k * m + j] = k <= j ? meat[k * m + j] : meat[j * m + k];
            }
        for (std::size_t k = 0; k < m; ++k)
            for (std::size_t l = 0; l < m; ++l) {
                const double a = Ni[k * m + l];
                if (a == 0.0) continue;
                for (std::size_t j = 0; j < m; ++j) T[k * m + j] += a * S[l * m + j];
            }
        for (std::size_t k = 0; k < m; ++k)
            for (std::size_t j = 0; j < m; ++j) {
                double c = 0.0;
                for (std::size_t l = 0; l < m; ++l) c += T[k * m + l] * Ni[l * m + j];
                RJAC(int(k) + 1, int(j) + 1) = float(c);
            }
    } else {
        const float f = float(Tessera::Covariance_Scale(st.Rec.Chi2_Fit, st.Rec.Fit_Mean_Weight, unit));
        for (int j = 1; j <= npar; ++j)
            for (int k = 1; k <= npar; ++k) RJAC(k, j) *= f;
    }
    // A shift that reverses the one applied before it is halved unless it is clearly smaller. A zero
    // previous shift (the first cycle, or a parameter that did not move) is no reversal: counting it as
    // positive would halve every first negative shift and, the halved shift not being stored, every
    // later one too.
    auto& prev = st.Rec.Prev_Shift;
    for (int k = 1; k <= npar; ++k) {
        const float s = VX(k), p = prev(k);
        const bool same = p == 0.0f || (s < 0.0f) == (p < 0.0f);
        if (same || std::fabs(s) < 0.75f * std::fabs(p)) {
            prev(k) = s;
        } else {
            VX(k) = s / 2.0f;
        }
    }
    return true;
}

} // namespace refine
