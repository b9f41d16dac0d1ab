// INTENS and its split forms: the explicit branch sums the layers' waves with their stacking phases,
// the recursive branch solves for the sequence-averaged waves and weights them by existence.
#include "stacking/engine/point_intensity.hpp"

#include <cmath>

#include "stacking/engine/message_lines.hpp"
#include "stacking/engine/form_factors.hpp"
#include "stacking/engine/kernels.hpp"
#include "stacking/engine/layer_statistics.hpp"

namespace stacking {

namespace {
// Solves for the averaged waves in s.seq_s, then sums g * (2 Re(conj(F) S) - |F|^2) over the
// layers, g being the layer's probability. One layer with g = 1, F = 2 and S = 3 gives 12 - 4 = 8.
// The transition matrix must be built for this h, k, l before either solver runs.
double recursive_intensity(Engine_State& s, const Vec1<cplx, max_layers>& f, int h, int k, double l, bool& ok) {
    Build_Transition_Matrix(s, h, k, l);
    if (s.infinite_thickness) {
        // GET_S receives s.seq_s already filled with -F; the finite branch passes it on without
        // this step.
        for (int i = 1; i <= layer_count(s); ++i) s.seq_s(i) = -f(i);
        ok = GET_S(s, f, s.seq_s, h, k, l);
    } else {
        ok = GET_S2(s, f, s.seq_s, h, k, l);
    }
    if (!ok) return 0.0;
    double x = 0.0, y = 0.0;
    for (int i = 1; i <= layer_count(s); ++i) {
        const double g = s.layer_prob(i);
        // With all_centro set the imaginary parts are left out of both sums, so the form factors
        // must be real for the two branches to agree.
        if (s.all_centro) {
            x += g * f(i).real() * s.seq_s(i).real();
            y += g * f(i).real() * f(i).real();
        } else {
            x += g * (f(i).real() * s.seq_s(i).real() + f(i).imag() * s.seq_s(i).imag());
            y += g * std::norm(f(i));
        }
    }
    return 2.0 * x - y;
}
} // namespace

// Sums the waves of one concrete layer sequence and returns the intensity per layer. An invalid
// layer type gives zero intensity while ok stays true, and s.wave_s is written only when the sum
// completes.
double Intens_From_F_Explicit(Engine_State& s, const Vec1<cplx, max_layers>& f, int h, int k, double l, bool& ok) {
    ok = true;
    const int N = std::clamp(nint(s.l_cnt), 1, max_sequence);
    const double L = s.l_cnt;
    auto& seq = s.layer_sequence;
    auto type_ok = [&](int t) { return t >= 1 && t <= layer_count(s); };
    cplx S{};
    if (N == 1) {
        S = type_ok(seq(1)) ? f(seq(1)) : cplx{};
    } else if (s.same_layer_seq) {
        const int p = seq(1);
        if (!type_ok(p)) return 0.0;
        const Transition& t = s.t(p, p);
        const double phi = s.two_pi * (h * t.Rx + k * t.Ry + l * t.Rz);
        const double r = phi / s.two_pi;
        // The closed geometric sum below divides by 1 - exp(i phi), which vanishes when phi is a
        // whole number of turns. There the layers scatter in phase and the sum is L * F. At half a
        // turn with L = 2 the closed form gives 0, as the two waves cancel.
        if (std::abs(r - std::round(r)) <= 1.0e-5) {
            S = L * f(p);
        } else {
            S = f(p) * (1.0 - std::exp(cplx(0.0, L * phi))) / (1.0 - std::exp(cplx(0.0, phi)));
        }
    } else {
        const int n = layer_count(s);
        const double tl = s.two_pi * l;
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) {
                // Set_HK_Phases must have run for this h and k, since only the part that depends
                // on l is added here.
                const double z = tl * s.t(i, j).Rz;
                s.explicit_phase(i, j) = s.hk_phase(i, j) * cplx(std::cos(z), std::sin(z));
            }
        if (!type_ok(seq(N))) return 0.0;
        S = f(seq(N));
        // Works from the last layer back, so a phase multiplies everything stacked after it: three
        // layers give F1 + p12 * (F2 + p23 * F3).
        for (int m = N - 1; m >= 1; --m) {
            if (!type_ok(seq(m))) return 0.0;
            S = f(seq(m)) + s.explicit_phase(seq(m), seq(m + 1)) * S;
        }
    }
    s.wave_s = S;
    return std::norm(S) / L;
}

// Takes the recursive route whatever s.stacking_recursive says, and applies no polarisation
// factor. The caller supplies F and must have prepared the h, k terms, which INTENS does for
// itself.
double Intens_From_F(Engine_State& s, const Vec1<cplx, max_layers>& f, int h, int k, double l, bool& ok) {
    return recursive_intensity(s, f, h, k, l, ok);
}

double INTENS(Engine_State& s, int h, int k, double l, bool& ok) {
    // Layer numbers index fixed tables of max_layers entries, so bad counts are refused before any
    // table is touched.
    if (s.n_layers < 1 || s.n_layers > max_layers || s.n_layer_defs < 0 || s.n_layer_defs > max_layers) {
        say(s, " ERROR: INTENS needs 1 to 20 layer types and at most 20 layer definitions");
        ok = false;
        return 0.0;
    }
    Set_HK_Phases(s, h, k);
    Set_HK_Matrix(s, h, k);
    const double Q2 = h * h * s.a0 + k * k * s.b0 + l * l * s.c0 + h * k * s.d0;
    Layer_Form_Factors(s, s.layer_f, Q2, l);
    double x;
    if (!s.stacking_recursive) {
        // The explicit branch also fills the phase matrix for every pair (old values for impossible ones).
        x = Intens_From_F_Explicit(s, s.layer_f, h, k, l, ok);
    } else {
        x = recursive_intensity(s, s.layer_f, h, k, l, ok);
        if (!ok) {
            say(s, " ERROR returned from INTENS in subroutine PNTINT");
            say_format(s, "(a,i3,a,i3,a,g12.5)", {" h,k,l = ", h, ",", k, ",", l});
            return 0.0;
        }
    }
    if (s.radiation == xray) {
        const double st = s.lambda1 / 2.0 * std::sqrt(Q2);
        // st is sin(theta), from Q2 = 1/d^2. For st = 0.5, c2 is 0.5 and the intensity is scaled
        // by 0.625.
        const double c2 = 1.0 - 2.0 * st * st; // cos(2 theta)
        x *= (1.0 + c2 * c2) / 2.0;
    }
    return x;
}

namespace {
void binpow_error(Engine_State& s, int arg) {
    say_format(s, "(a,i8)", {"  ERROR in BINPOW: Invalid exponent ", arg});
    say_format(s, "(a,i8)", {"  Maximum No. of layers allowed = ", 1022});
    say_format(s, "(a,i8)", {"  Maximum supported by Strativ is", 2047});
}
} // namespace

// Splits the truncated layer count into binary digits, lowest in pow_bits(1), with n_pow_bits the
// place of the highest set digit. 5.9 becomes 5, setting digits 3 and 1 and n_pow_bits = 3. Zero
// leaves n_pow_bits at 0, and a refused count leaves the stored digits unchanged.
bool BINPOW(Engine_State& s, float n) {
    // trunc(n), kept inside int so that a wild count is reported, not converted out of range.
    const int arg = (n > 1.0e9f || n < -1.0e9f || n != n) ? (n < 0 ? -1000000000 : 1000000000) : static_cast<int>(n);
    // Negative counts are as invalid as counts of 1024 or more.
    if (arg < 0 || arg >= 1024) {
        binpow_error(s, arg);
        return false;
    }
    int count = arg;
    s.n_pow_bits = 0;
    for (int i = 10; i >= 1; --i) {
        const int v = 1 << (i - 1);
        // The count is below 2 * v at this point, because it starts under 1024 and larger powers
        // are already taken out, so the quotient is 0 or 1.
        if (count / v == 1) {
            s.pow_bits(i) = 1;
            count -= v;
            if (s.n_pow_bits == 0) s.n_pow_bits = i;
        } else {
            s.pow_bits(i) = 0;
        }
    }
    return true;
}

} // namespace stacking
