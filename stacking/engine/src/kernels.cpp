// Row preparation, transition matrix and the two sequence solvers of a recursive stacking.
#include "stacking/engine/kernels.hpp"

#include <cmath>

#include "stacking/engine/message_lines.hpp"
#include "stacking/engine/numerics.hpp"

namespace stacking {

// Stores the h and k part of each atom's phase once, so that it can be reused for every l on the
// row. phase_pos must be filled before the call. Both loops are capped by the array sizes.
void Set_HK_Phases(Engine_State& s, int h, int k) {
    for (int m = 1; m <= std::min(s.n_layer_defs, max_layers); ++m) {
        const int na = std::min(s.layer_n_atoms(m), max_atoms);
        for (int n = 1; n <= na; ++n) s.hk_atom(m, n) = h * s.phase_pos(m, n, 0) + k * s.phase_pos(m, n, 1);
    }
}

// Gathers in hk_trans what does not depend on l: damping times alpha times the in-plane phase, and
// the uncertainty factor where it differs between transitions. Build_Transition_Matrix adds the l
// part, so this must have run first for the same h and k, and again after a change to alpha,
// trans_damp or the C factors.
void Set_HK_Matrix(Engine_State& s, int h, int k) {
    const int n = layer_count(s);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            if (!s.trans_exists(i, j)) {
                s.hk_trans(i, j) = 0.0;
                continue;
            }
            const Transition& t = s.t(i, j);
            const double ph = s.two_pi * (h * t.Rx + k * t.Ry);
            s.hk_phase(i, j) = cplx(std::cos(ph), std::sin(ph));
            cplx v = s.trans_damp(i, j) * t.alpha * s.hk_phase(i, j);
            // With uniform_fw the factor is one number for the whole matrix. It goes to hk_fw
            // below and is left out here, or it would be applied twice.
            if (!s.uniform_fw && !s.fw_zero(i, j))
                v *= std::exp(-(0.25 * (t.C11 * s.a0 * h * h + t.C22 * s.b0 * k * k) + 0.5 * t.C12 * s.ab0 * h * k));
            s.hk_trans(i, j) = v;
        }
    if (s.uniform_fw)
        s.hk_fw = s.uniform_fw_zero
                      ? 1.0
                      : std::exp(-(0.25 * (s.C11_all * s.a0 * h * h + s.C22_all * s.b0 * k * k) + 0.5 * s.C12_all * s.ab0 * h * k));
}

// Completes T for one l from hk_trans. GET_S and GET_S2 overwrite trans_mat, so it has to be built
// anew before each solve.
void Build_Transition_Matrix(Engine_State& s, int h, int k, double l) {
    const int n = layer_count(s);
    const double tl = s.two_pi * l;
    double u_l = 1.0;
    // u_l includes hk_fw as well as the terms with l, which makes it the whole shared factor. For
    // h = k = 0 only 0.25 C33 c0 l² remains in the exponent.
    if (s.uniform_fw && !s.uniform_fw_zero)
        u_l = s.hk_fw * std::exp(-l * (0.5 * (s.C13_all * s.ca0 * h + s.C23_all * s.bc0 * k) + 0.25 * s.C33_all * s.c0 * l));
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            if (!s.trans_exists(i, j)) {
                s.trans_mat(i, j) = 0.0;
                continue;
            }
            const Transition& t = s.t(i, j);
            const cplx phase_l(std::cos(tl * t.Rz), std::sin(tl * t.Rz));
            cplx v = s.hk_trans(i, j) * phase_l;
            if (s.uniform_fw) {
                if (!s.uniform_fw_zero) v *= u_l;
            } else if (!s.fw_zero(i, j)) {
                v *= std::exp(-l * (0.25 * t.C33 * s.c0 * l + 0.5 * (t.C23 * s.bc0 * k + t.C13 * s.ca0 * h)));
            }
            s.trans_mat(i, j) = v;
        }
}

namespace {
void singular_lines(Engine_State& s, const Vec1<cplx, max_layers>& f, int h, int k, double l, bool second) {
    if (!second) {
        say(s, " GET_S: Solving for sequence produces a singular matrix.");
        say(s, format_line("(1x,a,i3,a,i3,a,g12.5)", {"h = ", h, " k = ", k, " l = ", l}));
    } else {
        say(s, format_line("(1x,'GET_S2:',a)", {"Solving for sequence produces a singular matrix."}));
        say(s, format_line("(1x,'h = ',i3,' k = ',i3,' l = ',g12.5)", {h, k, l}));
    }
    for (int i = 1; i <= layer_count(s); ++i)
        say(s, format_line("(5x,a,i2,a,g12.5,a,g12.5,a)", {"f(", i, ") = (", f(i).real(), ",", f(i).imag(), ")"}));
}
} // namespace

// Solves (T - 1) x = sv in place: sv comes in as the right-hand side and goes out as the solution,
// while f is used just for the error lines. The diagonal of trans_mat loses 1, and from three
// layers on its factors replace the matrix, so T is gone afterwards, on failure too.
bool GET_S(Engine_State& s, const Vec1<cplx, max_layers>& f, Vec1<cplx, max_layers>& sv, int h, int k, double l) {
    const int n = layer_count(s);
    if (n <= 0) return true;
    for (int i = 1; i <= n; ++i) s.trans_mat(i, i) -= 1.0;
    if (n >= 3) {
        int info = 0;
        CLU_FACTOR(s.trans_mat.data(), max_layers, n, s.pivots.v.data(), info);
        if (info != 0) {
            singular_lines(s, f, h, k, l, false);
            return false;
        }
        CLU_SOLVE(s.trans_mat.data(), max_layers, n, s.pivots.v.data(), sv.v.data(), 0);
        return true;
    }
    if (n == 2) {
        const cplx T11 = s.trans_mat(1, 1), T12 = s.trans_mat(1, 2), T21 = s.trans_mat(2, 1), T22 = s.trans_mat(2, 2);
        const cplx det = T11 * T22 - T12 * T21;
        if (det.real() == 0.0 && det.imag() == 0.0) {
            singular_lines(s, f, h, k, l, false);
            return false;
        }
        // Cramer's rule needs both old values in both quotients, hence the copies before sv(1) is
        // overwritten.
        const cplx s1 = sv(1), s2 = sv(2);
        sv(1) = cdiv(T22 * s1 - T12 * s2, det);
        sv(2) = cdiv(T11 * s2 - T21 * s1, det);
        return true;
    }
    sv(1) = cdiv(sv(1), s.trans_mat(1, 1));
    return true;
}

// B := C C. B must not be C itself, because each column of B is cleared while C is still being
// read.
void Square_Complex_Matrix(CMat20& B, const CMat20& C, int n) {
    if (n < 1) return;
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) B(i, j) = 0.0;
        for (int m = 1; m <= n; ++m) {
            const cplx cmj = C(m, j);
            for (int i = 1; i <= n; ++i) B(i, j) += C(i, m) * cmj;
        }
    }
}

namespace {
// A := A P through the scratch matrix.
void multiply_into(CMat20& A, const CMat20& P, CMat20& tmp, int n) {
    // All old columns of A are needed until the last new one is done, hence the copy. P must not
    // be A, since its column j would be cleared before it is read.
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) tmp(i, j) = A(i, j);
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) A(i, j) = 0.0;
        for (int m = 1; m <= n; ++m) {
            const cplx pmj = P(m, j);
            for (int i = 1; i <= n; ++i) A(i, j) += tmp(i, m) * pmj;
        }
    }
}
} // namespace

// Leaves A = T^p, where pow_bits holds the binary digits of p, lowest first, and P[m - 1] holds
// T^(2^(m-1)). Digits 1, 0, 1 give T T^4 = T^5. Without digits A stays the unit matrix. trans_mat
// is only read.
bool Stack_Matrix_Power(Engine_State& s, CMat20& A) {
    const int n = layer_count(s);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) A(i, j) = i == j ? 1.0 : 0.0;
    if (s.n_pow_bits < 1) return true;
    auto& P = s.power_ladder;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) P[0](i, j) = s.trans_mat(i, j);
    const int top = std::min(s.n_pow_bits, 10);
    for (int m = 1; m <= top - 1; ++m) {
        if (s.pow_bits(m) == 1) multiply_into(A, P[static_cast<std::size_t>(m - 1)], s.power_tmp, n);
        Square_Complex_Matrix(P[static_cast<std::size_t>(m)], P[static_cast<std::size_t>(m - 1)], n);
    }
    // The top digit is handled outside the loop, which saves a squaring that no digit would use.
    if (s.pow_bits(top) == 1) multiply_into(A, P[static_cast<std::size_t>(top - 1)], s.power_tmp, n);
    return true;
}

// Computes the sum over j = 0..N-1 of (N - j) T^j f, divided by N = l_cnt, with two solves instead
// of a loop over layers. pow_bits must therefore hold N + 1. With one layer type, T = 0.5, f = 1
// and N = 2: (0.125 - 1) / (-0.5) = 1.75, then (1.75 - 3) / 2 = -0.625, and -0.625 / (-0.5) =
// 1.25, which is 1 + 0.5 * 0.5.
bool GET_S2(Engine_State& s, const Vec1<cplx, max_layers>& f, Vec1<cplx, max_layers>& sv, int h, int k, double l) {
    const int n = layer_count(s);
    CMat20& A = s.power_acc;
    Stack_Matrix_Power(s, A);
    for (int i = 1; i <= n; ++i) A(i, i) -= 1.0;
    // The first GET_S destroys trans_mat and the second one needs T again.
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) s.saved_trans(i, j) = s.trans_mat(i, j);
    for (int i = 1; i <= n; ++i) {
        cplx v{};
        for (int j = 1; j <= n; ++j) v += A(i, j) * f(j);
        sv(i) = v;
    }
    if (!GET_S(s, f, sv, h, k, l)) {
        singular_lines(s, f, h, k, l, true);
        return false;
    }
    const double lc = static_cast<double>(s.l_cnt);
    const double lc1 = static_cast<double>(1.0f + s.l_cnt);
    // sv now holds f + T f + ... + T^N f. Taking f away N + 1 times leaves a vector that T - 1
    // divides once more.
    for (int i = 1; i <= n; ++i) sv(i) = (sv(i) - lc1 * f(i)) / lc;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) s.trans_mat(i, j) = s.saved_trans(i, j);
    if (!GET_S(s, f, sv, h, k, l)) {
        singular_lines(s, f, h, k, l, true);
        return false;
    }
    return true;
}

} // namespace stacking
