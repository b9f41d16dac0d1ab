// OPTIMZ: flags and tables derived from the model, the threshold intensity and the powder wedge.
#include "stacking/engine/optimisation.hpp"

#include <cmath>

#include "stacking/engine/message_lines.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/point_intensity.hpp"
#include "stacking/engine/scattering_factors.hpp"

namespace stacking {

// Runs before the derived tables are built, because these counts and numbers serve as loop bounds
// and indices in fixed-size arrays.
bool Check_Engine_Counts(Engine_State& s) {
    if (s.n_layers < 1 || s.n_layers > max_layers) {
        say(s, " => ERROR: Number of layer types must be 1 to 20, not " + std::to_string(s.n_layers));
        return false;
    }
    if (s.n_layer_defs < 1 || s.n_layer_defs > max_layers) {
        say(s, " => ERROR: Number of layer definitions must be 1 to 20, not " + std::to_string(s.n_layer_defs));
        return false;
    }
    for (int d = 1; d <= s.n_layer_defs; ++d)
        if (s.layer_n_atoms(d) > max_atoms) {
            say(s, " => ERROR: Layer " + std::to_string(d) + " has more than 200 atoms");
            return false;
        }
    for (int i = 1; i <= s.n_layers; ++i)
        if (s.layer_def(i) < 1 || s.layer_def(i) > s.n_layer_defs) {
            say(s, " => ERROR: Layer type " + std::to_string(i) + " uses no defined layer");
            return false;
        }
    // A sequence still to be drawn (RANDOM, SEMIRANDOM) is checked by GETLAY.
    if (s.stacking_explicit && !s.random_sequence) {
        const int n = nint(s.l_cnt);
        if (n < 1 || n > max_sequence) {
            say(s, " => ERROR: An explicit sequence must have 1 to 5000 layers, not " + std::to_string(n));
            return false;
        }
        for (int k = 1; k <= n; ++k)
            if (s.layer_sequence(k) < 1 || s.layer_sequence(k) > s.n_layers) {
                say(s, " => ERROR: Layer " + std::to_string(k) + " of the sequence is not a layer type");
                return false;
            }
    }
    return true;
}

// Subtractive generator over a ring of 55 values, returning numbers from 0 to just below 1. A
// negative seed, or the first use of r, fills the ring; seed is then set to 1 so that the next
// call goes on instead of starting over.
double ran3(Random_State& r, int& seed) {
    constexpr double MBIG = 4000000.0, MSEED = 1618033.0, MZ = 0.0, FAC = 2.5e-7;
    auto& ma = r.ma;
    if (seed < 0 || !r.initialised) {
        r.initialised = true;
        double mj = std::fmod(MSEED - std::abs(static_cast<double>(seed)), MBIG);
        ma[55] = mj;
        double mk = 1.0;
        for (int i = 1; i <= 54; ++i) {
            // 21 and 55 have no common factor, so i = 1 to 54 reaches each place from 1 to 54
            // once. Place 0 stays unused.
            const int ii = (21 * i) % 55;
            ma[static_cast<std::size_t>(ii)] = mk;
            mk = mj - mk;
            if (mk < MZ) mk += MBIG;
            mj = ma[static_cast<std::size_t>(ii)];
        }
        for (int k = 1; k <= 4; ++k)
            for (int i = 1; i <= 55; ++i) {
                ma[static_cast<std::size_t>(i)] -= ma[static_cast<std::size_t>(1 + (i + 30) % 55)];
                if (ma[static_cast<std::size_t>(i)] < MZ) ma[static_cast<std::size_t>(i)] += MBIG;
            }
        // Both positions are advanced before use, so the first draw combines entries 1 and 32.
        r.inext = 0;
        r.inextp = 31;
        seed = 1;
    }
    if (++r.inext == 56) r.inext = 1;
    if (++r.inextp == 56) r.inextp = 1;
    double mj = ma[static_cast<std::size_t>(r.inext)] - ma[static_cast<std::size_t>(r.inextp)];
    if (mj < MZ) mj += MBIG;
    ma[static_cast<std::size_t>(r.inext)] = mj;
    return mj * FAC;
}

// Compares one factor over the existing transitions. average is the mean of the absolute values,
// and the deviations are summed, not averaged, against 0.1 percent of it. Values 1 and 1.001 pass
// (0.001 against 0.0010005), 1 and 1.002 do not. A negative value shared by all fails too, as it
// is measured against a positive mean. With no transitions the answer is true and the average 0.
bool Factors_Equal(const Engine_State& s, double Transition::*factor, double& average) {
    int m = 0;
    double sum = 0.0;
    for (int i = 1; i <= s.n_layers; ++i)
        for (int j = 1; j <= s.n_layers; ++j)
            if (s.trans_exists(i, j)) {
                ++m;
                sum += std::abs(s.t(i, j).*factor);
            }
    average = m > 0 ? sum / m : 0.0;
    double dev = 0.0;
    for (int i = 1; i <= s.n_layers; ++i)
        for (int j = 1; j <= s.n_layers; ++j)
            if (s.trans_exists(i, j)) dev += std::abs(s.t(i, j).*factor - average);
    return std::abs(dev) <= std::abs(0.001 * average);
}

// Derives the flags the kernels rely on; the return value and ok agree. trans_exists comes first,
// as most later steps read it. The first error ends the work and leaves the remaining tables as
// they were.
bool Optimz_Prepare(Engine_State& s, bool& ok) {
    ok = Check_Engine_Counts(s);
    if (!ok) return false;
    const int n = s.n_layers;
    // 1. Existing transitions.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) s.trans_exists(i, j) = s.t(i, j).alpha >= 1.0e-7;
    // 2. Binary digits of the layer count of a finite recursive crystal.
    if (s.stacking_recursive && !s.infinite_thickness) {
        if (s.l_cnt < 1.0f) {
            say(s, " ERROR: Number of layers must be at least 1 for a finite crystal");
            ok = false;
            return false;
        }
        // The argument is one more than the layer count because GET_S2 needs T to the power N + 1:
        // 10 layers ask for the digits of 11.
        if (!BINPOW(s, s.l_cnt + 1.0f)) {
            say(s, " => ERROR returned by BINPOW to OPTIMZ");
            say(s, format_line("(a,i6)", {"    The argument passed was l_cnt+1 = ", nint(s.l_cnt) + 1}));
            ok = false;
            return false;
        }
    }
    // 3. Uniform displacement factors per layer definition.
    for (int i = 1; i <= n; ++i) {
        // The flag belongs to the definition, so types that share one compute the same value
        // again.
        const int d = s.layer_def(i);
        const auto& atoms = s.def(d).atoms;
        if (atoms.empty()) {
            s.uniform_biso(d) = false;
            continue;
        }
        double avg = 0.0;
        for (const auto& a : atoms) avg += a.atom_biso;
        avg /= static_cast<double>(atoms.size());
        double dev = 0.0;
        for (const auto& a : atoms) dev += std::abs(a.atom_biso - avg);
        // The mean deviation is taken relative to the mean: 1 and 1.002 give 0.002 / 2.002 =
        // 0.000999 and count as uniform. A mean of 0 leaves the plain sum, which avoids a division
        // by zero.
        if (avg != 0.0) dev /= static_cast<double>(atoms.size()) * avg;
        s.uniform_biso(d) = std::abs(dev) <= 0.001;
    }
    // 4. Physically possible uncertainty factors.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            if (!s.trans_exists(i, j)) continue;
            const Transition& t = s.t(i, j);
            const char* name = nullptr;
            const char* rel = nullptr;
            // Each test asks that a two-by-two minor of the displacement matrix is not negative.
            // Otherwise the exponential in Set_HK_Matrix or Build_Transition_Matrix could exceed
            // 1. With a0 = b0 = ab0 = 1, C11 = C22 = 1 and C12 = 1.5 the minor is -1.25, and h =
            // 1, k = -1 would give exp(0.25).
            if (s.a0 * s.b0 * t.C11 * t.C22 - (s.ab0 * t.C12) * (s.ab0 * t.C12) < 0.0) name = "C12", rel = "C11 and C22";
            else if (s.b0 * s.c0 * t.C22 * t.C33 - (s.bc0 * t.C23) * (s.bc0 * t.C23) < 0.0) name = "C23", rel = "C22 and C33";
            else if (s.a0 * s.c0 * t.C11 * t.C33 - (s.ca0 * t.C13) * (s.ca0 * t.C13) < 0.0) name = "C13", rel = "C11 and C33";
            if (name != nullptr) {
                say(s, std::string(" ERROR: Non-physical interlayer uncertainty factor ") + name);
                say(s, format_line("(2(a,i2))", {"        for stacking from layer ", i, " to ", j}));
                say(s, std::string("        It is too large relative to ") + rel);
                ok = false;
                return false;
            }
        }
    // 5. Zero factors.
    s.uniform_fw_zero = true;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const Transition& t = s.t(i, j);
            const bool z = t.C11 == 0.0 && t.C22 == 0.0 && t.C33 == 0.0 && t.C12 == 0.0 && t.C23 == 0.0 && t.C13 == 0.0;
            // Lets the kernels skip an exponential that would be 1. The shared flag covers all n
            // by n entries, including transitions that do not exist.
            s.fw_zero(i, j) = z;
            s.uniform_fw_zero = s.uniform_fw_zero && z;
        }
    // 6. Shared factors, C11 C22 C33 C12 C23 C13, up to the first that differs.
    s.uniform_fw = Factors_Equal(s, &Transition::C11, s.C11_all);
    if (s.uniform_fw) s.uniform_fw = Factors_Equal(s, &Transition::C22, s.C22_all);
    if (s.uniform_fw) s.uniform_fw = Factors_Equal(s, &Transition::C33, s.C33_all);
    if (s.uniform_fw) s.uniform_fw = Factors_Equal(s, &Transition::C12, s.C12_all);
    if (s.uniform_fw) s.uniform_fw = Factors_Equal(s, &Transition::C23, s.C23_all);
    if (s.uniform_fw) s.uniform_fw = Factors_Equal(s, &Transition::C13, s.C13_all);
    // 7. Centrosymmetric layers.
    s.all_centro = true;
    // Each definition counts, even one that no layer type uses.
    for (int d = 1; d <= s.n_layer_defs; ++d) s.all_centro = s.all_centro && s.def(d).layer_symmetry == 1;
    // Common Rz over the possible transitions.
    s.common_rz = true;
    double rz = 0.0;
    bool first = true;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (s.trans_exists(i, j)) {
                if (first) rz = s.t(i, j).Rz, first = false;
                else if (s.t(i, j).Rz != rz) s.common_rz = false;
            }
    // 8. The explicit sequence: one repeated type, and every transition possible.
    s.same_layer_seq = false;
    if (s.stacking_explicit) {
        const int N = nint(s.l_cnt);
        // A single layer has no transition to test, and same_layer_seq stays false for it.
        if (N > 1) {
            s.same_layer_seq = true;
            for (int k = 2; k <= N; ++k) s.same_layer_seq = s.same_layer_seq && s.layer_sequence(k) == s.layer_sequence(1);
            say(s, " => Checking for conflicts in layer stackings . . .");
            for (int k = 1; k <= N - 1; ++k) {
                // The entries index trans_exists directly, so a random sequence must have been
                // drawn by GETLAY before this point.
                const int cur = s.layer_sequence(k), next = s.layer_sequence(k + 1);
                if (!s.trans_exists(cur, next)) {
                    say(s, format_line("(2(a,i2))", {" ERROR: Layer ", next, " cannot stack after layer ", cur}));
                    ok = false;
                    return false;
                }
            }
        }
    }
    // 10. Finite-width line shape.
    if (s.finite_width) {
        // Samples a bell curve at 201 points about index 100. Up to x = 7 it is 1 / (1 + x²), then
        // a straight line that meets it there in value (0.02) and slope (-0.0056). The line
        // reaches 0 at x = 148 / 14, which is exactly k = 100 with this step, so the table ends
        // without a jump.
        s.width_table_step = 0.74 / 7.0;
        s.width_table[100] = 1.0;
        for (int k = 1; k <= 100; ++k) {
            const double x = k * s.width_table_step;
            const double f = x <= 7.0 ? 1.0 / (1.0 + x * x) : 0.0004 * (148.0 - 14.0 * x);
            s.width_table[static_cast<std::size_t>(100 + k)] = f;
            s.width_table[static_cast<std::size_t>(100 - k)] = f;
        }
        const double wa = s.width_a * std::sin(s.pi - s.cell_gamma);
        s.width_factor = std::sqrt(1.0 / (wa * wa) + 1.0 / (s.width_b * s.width_b));
    }
    ok = true;
    return true;
}

// Sets threshold_intensity from the mean intensity at random points with 2 theta up to 45 degrees.
// lambda1 may be left shortened, so a caller that needs the original must save it, as OPTIMZ does.
bool THRESH(Engine_State& s, bool& ok) {
    s.sample_max_angle = s.pi / 4.0;
    const double t = 2.0 * std::sin(s.sample_max_angle / 2.0);
    // a wavelength or reciprocal metric that is not a finite positive number would never end the loops below
    if (!(s.lambda1 > 0.0) || !(s.a0 > 0.0) || !(s.b0 > 0.0) || !(s.c0 > 0.0) || !std::isfinite(s.lambda1) ||
        !std::isfinite(s.a0) || !std::isfinite(s.b0) || !std::isfinite(s.c0) || !std::isfinite(s.d0)) {
        say(s, " ERROR in intensity calculation in THRESH: the wavelength and the cell must be finite and positive");
        ok = false;
        return false;
    }
    auto bound = [&](double r0) {
        // Largest index along one axis inside the sphere: with lambda1 = 1.5 and a0 = 0.04, 0.765
        // / 0.3 gives 2. The cap comes before the cast because a double beyond the int range has
        // no defined conversion.
        const double v = t / (s.lambda1 * std::sqrt(r0));
        return v > 1.0e6 ? 1000000 : static_cast<int>(v);
    };
    int h_max = bound(s.a0), k_max = bound(s.b0), l_max = bound(s.c0);
    // The sphere must also reach l = 1: with l bounded by 0 the symmetry tests, which need l away from 0,
    // would find no trial point for layers thinner than the wavelength allows. A finite double halves to
    // zero in fewer than 1100 steps.
    for (int halvings = 0; h_max < 2 || k_max < 2 || l_max < 1; ++halvings) {
        if (halvings == 1100 || !(s.lambda1 > 0.0)) {
            say(s, " ERROR in THRESH: no wavelength reaches two reciprocal-lattice rows along a and b and one along c");
            ok = false;
            return false;
        }
        // Halving the wavelength doubles the reach. lambda1 = 1.5 and a0 = 0.25 give a bound of 1,
        // and 0.75 gives 2.
        s.lambda1 /= 2.0;
        h_max = bound(s.a0);
        k_max = bound(s.b0);
        l_max = bound(s.c0);
    }
    s.sample_lambda = s.lambda1;
    // The caps of 10 keep the trial points at low indices; l stays a real number and is drawn
    // continuously.
    s.l_sample_max = std::min(10.0, static_cast<double>(l_max));
    s.h_sample_max = std::min(h_max, 10);
    s.k_sample_max = std::min(k_max, 10);
    int seed = -1;
    ran3(s.random_state, seed);
    // ran3 has set seed to 1. Putting it back to -1 makes the first draw below fill the ring
    // again, so each call of THRESH starts from the same random numbers.
    seed = -1;
    double sum = 0.0;
    for (int q = 0; q < s.n_sym_trials; ++q) {
        int h = 0, k = 0;
        double l = 0.0;
        // draws until one falls inside the sampled sphere; h = k = l = 0 is inside, so a bound of draws
        // only ends a metric that is no metric
        constexpr int max_draws = 1000000;
        int draws = 0;
        for (;; ++draws) {
            if (draws == max_draws) {
                say(s, " ERROR in THRESH: no reflection found inside the sampled sphere in 1000000 draws");
                ok = false;
                return false;
            }
            // Separate initialisers fix the order of the three draws; as arguments of one call
            // their order would be open and the points could change.
            const double r1 = ran3(s.random_state, seed), r2 = ran3(s.random_state, seed), r3 = ran3(s.random_state, seed);
            // The draw is below 1, so adding 1 before truncation makes the top index reachable
            // without exceeding it.
            h = static_cast<int>((s.h_sample_max + 1) * r1);
            k = static_cast<int>((s.k_sample_max + 1) * r2);
            l = s.l_sample_max * r3;
            const double S = h * h * s.a0 + k * k * s.b0 + h * k * s.d0 + l * l * s.c0;
            const double x = s.lambda1 * std::sqrt(std::max(S, 0.0)) / 2.0;
            // x is the sine of theta. The first test must come first, since asin is undefined
            // above 1.
            if (x <= 1.0 && 2.0 * std::asin(x) <= s.sample_max_angle) break;
        }
        bool iok = true;
        sum += INTENS(s, h, k, l, iok);
        if (!iok) {
            say(s, " ERROR in intensity calculation in THRESH");
            say(s, format_line("(1x,a,i3,a,i3,a,f7.2)", {"   at h,k,l = ", h, ",", k, ",", l}));
            ok = false;
            return false;
        }
    }
    // One hundred-thousandth of the mean: a mean of 200 gives 0.002. The test avoids dividing by
    // zero trials.
    s.threshold_intensity = s.n_sym_trials > 0 ? 1.0e-5 * sum / s.n_sym_trials : 0.0;
    ok = true;
    return true;
}

void Optimz_Wedge(Engine_State& s) {
    if (s.laue_code == 11) say(s, " => Axial integration only selected.");
    const int c = s.laue_code;
    s.horizontal_mirror = !(c == 1 || c == 3 || c == 5 || c == 6 || c == 11);
    Set_Integration_Wedge(s);
    // Angle of (h, k) from the first reciprocal axis, from components along and across it. Both
    // carry the same scale, which atan2 cancels. With a0 = b0 = d0 = 1, (0, 1) gives atan2(0.866,
    // 0.5), or 60 degrees.
    auto angle = [&](double h, double k) {
        return std::atan2(k * std::sqrt(s.a0 * s.b0 - s.d0 * s.d0 / 4.0), h * s.a0 + k * s.d0 / 2.0);
    };
    // laue_code is read again instead of using c, because Set_Integration_Wedge may have reset 3
    // to 1, and that calls for the full circle.
    if (s.laue_code == 1 || s.laue_code == 11) {
        s.wedge_start_angle = -s.pi;
        s.wedge_end_angle = s.pi;
    } else {
        s.wedge_start_angle = angle(s.wedge_h1, s.wedge_k1);
        s.wedge_end_angle = angle(s.wedge_h2, s.wedge_k2);
    }
}

// The order matters: the counts and flags are checked before anything is computed from them, and
// the phases and n_sym_trials are set before THRESH evaluates intensities.
bool OPTIMZ(Engine_State& s, std::string_view /*job_name*/, bool& ok) {
    if (!Optimz_Prepare(s, ok)) return false;
    Coords_To_Phase(s);
    const double saved = s.lambda1;
    s.n_sym_trials = 25;
    THRESH(s, ok);
    // Restored before ok is tested, so a failed THRESH does not leave a shortened wavelength in
    // the model. The one used for sampling remains in sample_lambda if the search for it
    // succeeded.
    s.lambda1 = saved;
    if (!ok) return false;
    Optimz_Wedge(s);
    return true;
}

} // namespace stacking
