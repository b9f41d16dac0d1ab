// Diffraction-symmetry analysis over random trial points. Every trial point is drawn within the
// sampling bounds and below the sampling angle at the wavelength those bounds were derived at, which
// THRESH halves until the sphere reaches two rows along a and b (at the user's wavelength, Co K-alpha on
// a cobalt layer, the sphere holds no row at all); the draws are capped so that bounds set by hand that
// admit no such point fail instead of drawing for ever.
#include "stacking/engine/symmetry_analysis.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/message_lines.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking/engine/point_intensity.hpp"

namespace stacking {

namespace {

// Finds or checks the point group of the diffraction pattern by comparing intensities at random
// points that a rotation or mirror should make equal. TST_ROT and TST_MIR draw a point with
// draw_point, list its equivalents and let trial compare them. GET_SYM combines the outcomes into
// a group code; CHK_SYM tests the declared group, or calls GET_SYM when the cell cannot have it.
// The tests share one seed and raise s.max_variation, the largest relative deviation met. Callers
// must look at ok before trusting a false result, since false also means failure.
constexpr int max_draws = 100000;

// Indexed by the group code, so the order must agree with the codes GET_SYM returns and the cases
// in CHK_SYM. Entry 0 is a filler.
const char* const symbols[12] = {"", "-1", "2/M(1)", "2/M(2)", "MMM", "-3", "-3M", "4/M", "4/MMM", "6/M", "6/MMM", "AXIAL"};

// The tolerance is one part in a million of the angle, about 0.00009 degrees at 90.
bool right_angle(const Engine_State& s) { return std::abs(s.cell_gamma - s.pi / 2.0) < 1.0e-6 * s.pi / 2.0; }
bool hexagonal(const Engine_State& s) { return std::abs(s.cell_gamma - 2.0 * s.pi / 3.0) < 1.0e-6 * 2.0 * s.pi / 3.0; }
// Relative to the sum of both edges, so it amounts to one part in a million of their mean:
// 0.000003 for edges of 3.
bool a_equals_b(const Engine_State& s) { return std::abs(s.cell_a - s.cell_b) <= 5.0e-7 * (s.cell_a + s.cell_b); }

// The tests sample, and compute their intensities, at the wavelength of the sampling bounds, as THRESH
// did for the threshold they are compared with.
struct At_Sampling_Wavelength {
    Engine_State& s;
    double saved;
    explicit At_Sampling_Wavelength(Engine_State& e) : s(e), saved(e.lambda1) {
        // A sampling wavelength of zero or less leaves the current one in place.
        if (e.sample_lambda > 0.0) e.lambda1 = e.sample_lambda;
    }
    // The destructor puts the wavelength back on every way out of a test, including the early
    // returns after a failure.
    ~At_Sampling_Wavelength() { s.lambda1 = saved; }
    // A copy would restore the wavelength a second time when it was destroyed.
    At_Sampling_Wavelength(const At_Sampling_Wavelength&) = delete;
    At_Sampling_Wavelength& operator=(const At_Sampling_Wavelength&) = delete;
};

bool within_angle(const Engine_State& s, int h, int k, double l) {
    const double Q2 = Q2_At(s, h, k, l);
    const double x = s.lambda1 * std::sqrt(std::max(Q2, 0.0)) / 2.0;
    // The order matters: asin is only reached when x is at most 1. The angle compared is 2 theta
    // in radians.
    return x <= 1.0 && 2.0 * std::asin(x) <= s.sample_max_angle;
}

// One trial over the related points; false with ok cleared on an intensity failure.
bool trial(Engine_State& s, const std::vector<std::array<int, 2>>& pts, double l, bool& pass, const char* who) {
    std::vector<double> I;
    for (const auto& p : pts) {
        bool iok = true;
        I.push_back(INTENS(s, p[0], p[1], l, iok));
        if (!iok) {
            say(s, who);
            say(s, format_line("(1x,a,i3,a,i3,a,f7.2)", {"   at h,k,l = ", p[0], ",", p[1], ",", l}));
            return false;
        }
    }
    const double m = static_cast<double>(I.size());
    double avg = 0.0;
    for (double v : I) avg += v;
    avg /= m;
    double mean_dev = 0.0;
    for (double v : I) mean_dev += std::abs(avg - v);
    mean_dev /= m;
    double allowed = 0.0;
    // Weak points are judged against the threshold itself, because a relative tolerance on a
    // nearly zero mean would reject them for noise.
    if (avg < s.threshold_intensity) {
        allowed = s.threshold_intensity;
    } else {
        // For intensities 100 and 104 with a tolerance of 0.01, the mean is 102 and the allowance
        // 1.02. Both deviate by 2, so the trial fails, and 2 / 102 = 0.0196 is offered to
        // max_variation.
        allowed = s.symm_tolerance * avg;
        if (avg > 0.0) s.max_variation = std::max(s.max_variation, mean_dev / avg);
    }
    pass = true;
    // Each value must lie strictly inside the allowance. The negated form also fails a NaN
    // intensity.
    for (double v : I)
        if (!(std::abs(avg - v) < allowed)) pass = false;
    // The return value says only that the intensities could be computed; the verdict is in pass.
    return true;
}

// h and k drawn as the test says, then l; the whole point again while it lies beyond the sampling angle.
bool draw_point(Engine_State& s, int& seed, int kind, int& h, int& k, double& l) {
    for (int attempt = 0; attempt < max_draws; ++attempt) {
        auto u = [&] { return Uniform_Random(s, seed); };
        bool fine = true;
        // Counts the rejected index draws of this attempt. With both index bounds at 0 the pair is
        // 0, 0 each time, and only this count ends the loop.
        int guard = 0;
        switch (kind) {
        case 0: // rotation 2, 4 and 3: neither index alone
        case 3:
            do {
                // Truncation gives the integers from 0 up to the bound: a bound of 3 and a draw of
                // 0.6 give 2.
                h = static_cast<int>((s.h_sample_max + 1) * u());
                k = static_cast<int>((s.k_sample_max + 1) * u());
            } while (h == 0 && k == 0 && ++guard < max_draws);
            break;
        // A point with k = 0 is its own image under this mirror, in both the rectangular and the
        // hexagonal form, and would pass without testing anything.
        case 1: // mirror 1: k != 0
            h = static_cast<int>((s.h_sample_max + 1) * u());
            do k = static_cast<int>((s.k_sample_max + 1) * u());
            while (k == 0 && ++guard < max_draws);
            break;
        // Here the points with h = 0 are the ones mapped onto themselves.
        case 2: // mirror 2: h != 0
            k = static_cast<int>((s.k_sample_max + 1) * u());
            do h = static_cast<int>((s.h_sample_max + 1) * u());
            while (h == 0 && ++guard < max_draws);
            break;
        default: // mirror 3: h != k
            k = static_cast<int>((s.k_sample_max + 1) * u());
            do h = static_cast<int>((s.h_sample_max + 1) * u());
            while (h == k && ++guard < max_draws);
            break;
        }
        if (guard >= max_draws) fine = false;
        // Kind 3 takes whatever l is drawn; the other kinds draw again until l exceeds 0.01.
        if (kind == 3) {
            l = s.l_sample_max * u();
        } else {
            int lg = 0;
            do l = s.l_sample_max * u();
            while (std::abs(l) <= 0.01 && ++lg < max_draws);
            if (lg >= max_draws) fine = false;
        }
        // Bounds that exhausted an inner loop would do so again, so the remaining attempts are
        // dropped and the failure is reported.
        if (!fine) break;
        if (within_angle(s, h, k, l)) return true;
    }
    say(s, " => ERROR: no trial point of the symmetry test lies within the sampling bounds");
    // The callers hold an At_Sampling_Wavelength at this point, so lambda1 is the wavelength the
    // sampling really used.
    say(s, format_line("(a,i3,a,i3,a,f6.2,a,f8.4,a)",
                       {"    (h 0 to ", s.h_sample_max, ", k 0 to ", s.k_sample_max, ", l 0 to ",
                        s.l_sample_max, ", sampled at a wavelength of", s.lambda1, " Angstroms)"}));
    say(s, "    Check the cell and the wavelength, or give SYMM -1 to skip the test");
    return false;
}

} // namespace

// The seed is passed by reference through all tests of one analysis, which start it at -1, so they
// share one variable.
double Uniform_Random(Engine_State& s, int& seed) {
    return ran3(s.random_state, seed);
}

// Code -1 gives UNKNOWN and other codes outside 1 to 11 give blanks. The result is padded to 12
// characters; symbol_text cuts the padding off again.
std::string Point_Group_Symbol(int code) {
    std::string r = code >= 1 && code <= 11 ? symbols[code] : (code == -1 ? "UNKNOWN" : "");
    r.resize(12, ' ');
    return r;
}

// True only if every trial passed. An unsupported n or a trial count below 1 returns false with ok
// untouched; a failed draw or intensity returns false with ok cleared.
bool TST_ROT(Engine_State& s, int n, int& seed, bool& ok) {
    if (n != 2 && n != 3 && n != 4) return false;
    if (s.n_sym_trials < 1) return false;
    const At_Sampling_Wavelength at(s);
    // A failed trial does not end the loop, so max_variation covers the whole set of trials and
    // not just those before the first failure.
    bool all = true;
    for (int t = 0; t < s.n_sym_trials; ++t) {
        int h = 0, k = 0;
        double l = 0.0;
        if (!draw_point(s, seed, n == 3 ? 3 : 0, h, k, l)) {
            ok = false;
            return false;
        }
        std::vector<std::array<int, 2>> pts;
        if (n == 2) pts = {{h, k}, {-h, -k}};
        else if (n == 3) pts = {{h, k}, {-(h + k), h}, {k, -(h + k)}};
        else pts = {{h, k}, {-h, -k}, {-k, h}, {k, -h}};
        bool pass = false;
        if (!trial(s, pts, l, pass, " => ERROR in intensity calculation in TST_ROT")) {
            ok = false;
            return false;
        }
        all = all && pass;
    }
    return all;
}

// Planes 1 and 2 are the a-c and b-c mirrors and plane 3 exchanges h and k. The results follow the
// same convention as TST_ROT.
bool TST_MIR(Engine_State& s, int plane, int& seed, bool& ok) {
    if (plane < 1 || plane > 3) return false;
    // These limits, about 0.045 degrees at 90 and 0.06 at 120, are wider than those of right_angle
    // and hexagonal, so a cell accepted by GET_SYM is not turned away here.
    const bool right = std::abs(s.cell_gamma - s.pi / 2.0) < 2.5e-4 * s.pi;
    const bool hex = std::abs(s.cell_gamma - 2.0 * s.pi / 3.0) < 5.0e-4 * 2.0 * s.pi / 3.0;
    if (!right && !hex) return false;
    if (s.n_sym_trials < 1) return false;
    const At_Sampling_Wavelength at(s);
    bool all = true;
    for (int t = 0; t < s.n_sym_trials; ++t) {
        int h = 0, k = 0;
        double l = 0.0;
        if (!draw_point(s, seed, plane, h, k, l)) {
            ok = false;
            return false;
        }
        std::vector<std::array<int, 2>> pts;
        // The image depends on the cell angle. For (1, 1) it is (1, -1) in a rectangular cell and
        // (2, -1) in a hexagonal one, where h^2 + hk + k^2 stays 3.
        if (plane == 1) pts = right ? std::vector<std::array<int, 2>>{{h, k}, {h, -k}} : std::vector<std::array<int, 2>>{{h, k}, {h + k, -k}};
        else if (plane == 2) pts = right ? std::vector<std::array<int, 2>>{{h, k}, {-h, k}} : std::vector<std::array<int, 2>>{{h, k}, {-h, h + k}};
        else pts = {{h, k}, {k, h}};
        bool pass = false;
        if (!trial(s, pts, l, pass, " ERROR in intensity calculation in TST_MIR")) {
            ok = false;
            return false;
        }
        all = all && pass;
    }
    return all;
}

// Returns the group code and stores its symbol, or returns 0 with ok cleared, in which case the
// stored symbol is left alone.
int GET_SYM(Engine_State& s, bool& ok) {
    int seed = -1;
    auto rot = [&](int n) {
        // An operation that does not hold is no part of the group found, so its deviations are
        // taken back. What remains in max_variation belongs to the operations that passed.
        const double before = s.max_variation;
        const bool r = TST_ROT(s, n, seed, ok);
        if (!ok) {
            say(s, " ERROR in GET_SYM: error returned by TST_ROT");
            say(s, format_line("(a,i2,a)", {"       while testing for ", n, "-fold axis."}));
        } else if (!r) {
            s.max_variation = before;
        }
        return r;
    };
    auto mir = [&](int plane) {
        const double before = s.max_variation;
        const bool r = TST_MIR(s, plane, seed, ok);
        if (!ok) {
            say(s, " ERROR in GET_SYM: error returned by TST_MIR");
            if (plane == 1) say(s, "    while testing for mirror about the a - c plane");
            if (plane == 2) say(s, "    while testing for mirror about the b - c plane");
        } else if (!r) {
            s.max_variation = before;
        }
        return r;
    };
    auto result = [&](int code) {
        s.point_group_name = Point_Group_Symbol(code);
        return code;
    };
    s.max_variation = 0.0;
    const bool rot2 = rot(2);
    if (!ok) return 0;
    const bool right = right_angle(s), hex = hexagonal(s);
    // An oblique cell allows no mirror, three-fold or four-fold test, so the two-fold axis alone
    // decides between codes 2 and 1.
    if (!right && !hex) return result(rot2 ? 2 : 1);
    bool rot3 = false, rot4 = false;
    // Three-fold and four-fold axes need equal edges as well as the right angle between them.
    if (a_equals_b(s)) {
        if (hex) {
            rot3 = rot(3);
            if (!ok) return 0;
        }
        // A four-fold axis contains the two-fold one, so it is not tried where the two-fold test
        // has failed.
        if (rot2 && right && !rot3) {
            rot4 = rot(4);
            if (!ok) return 0;
        }
    }
    s.mirror_ac = mir(1);
    if (!ok) return 0;
    s.mirror_bc = mir(2);
    if (!ok) return 0;
    const bool m3 = mir(3);
    if (!ok) return 0;
    const bool any = s.mirror_ac || m3;
    // Only one of the two mirrors holds, which rules out the higher groups: the result is 2 with a
    // two-fold axis and 3 without.
    if (s.mirror_ac != s.mirror_bc) return result(rot2 ? 2 : 3);
    // No six-fold test is made; a two-fold and a three-fold axis along the same direction together
    // amount to one.
    if (rot2 && rot3) return result(any ? 10 : 9);
    if (rot4) return result(any ? 8 : 7);
    if (rot3) return result(any ? 6 : 5);
    if (rot2) return result(any && right ? 4 : 2);
    return result(1);
}

namespace {

// Turns a relative deviation into words: 0.004 is printed as one part in 250. The lower limit
// keeps a deviation of zero away from the division.
void tolerance_line(Engine_State& s, double v) {
    if (v > 1.0e-6 && v <= 0.1) say(s, format_line("(a,i6)", {"    with a tolerance of one part in ", nint(1.0 / v)}));
    else if (v > 0.1) say(s, format_line("(a,f4.1)", {"    with a tolerance of one part in ", 1.0 / v}));
    else say(s, "    with a tolerance better than one part in a million.");
}

std::string symbol_text(const Engine_State& s) {
    const std::string& g = s.point_group_name;
    const auto b = g.find(' ');
    return b == std::string::npos ? g : g.substr(0, b);
}

} // namespace

// Checks the declared code in laue_code. A cell that cannot carry the group has the code replaced
// by what GET_SYM finds; otherwise the code is kept and only the fit of the intensities is
// reported.
void CHK_SYM(Engine_State& s, bool& ok) {
    const int code = s.laue_code;
    // Code 11 on a cell with equal edges needs no intensity test, so the stored symbol and
    // max_variation stay as they were.
    if (code == 11 && a_equals_b(s)) return;
    s.point_group_name = Point_Group_Symbol(code);
    const bool ab = a_equals_b(s), right = right_angle(s), hex = hexagonal(s);
    // The cell each group needs: a = b first, then the angle.
    bool ab_bad = false, angle_bad = false;
    switch (code) {
    case 4: angle_bad = !right; break;
    // The angle is only faulted when the edges agree, so the message below names a single reason.
    case 5: case 6: case 9: case 10: ab_bad = !ab; angle_bad = !ab_bad && !hex; break;
    case 7: case 8: ab_bad = !ab; angle_bad = !ab_bad && !right; break;
    case 11: ab_bad = !ab; break;
    default: break;
    }
    if (ab_bad || angle_bad) {
        if (ab_bad) {
            say(s, format_line("(a,f7.3,a,f7.3,a)", {" The cell a and b dimensions, ", s.cell_a, " Angstroms by ", s.cell_b, " Angstroms,"}));
            say(s, "    are inconsistent with point group symmetry '" + symbol_text(s) + "'");
        } else {
            say(s, format_line("(a,f7.3,a)", {" The cell angle of", s.cell_gamma * s.rad2deg, " degrees,"}));
            say(s, "  is inconsistent with point group symmetry '" + symbol_text(s) + "'");
        }
        say(s, " Re-evaluating diffraction symmetry");
        // GET_SYM also replaces the stored symbol, so the next message prints the group found.
        // After a failure the code is 0.
        s.laue_code = GET_SYM(s, ok);
        if (!ok) {
            say(s, " ERROR in CHK_SYM");
            return;
        }
        say(s, " Diffraction point symmetry is found to be '" + symbol_text(s) + "'");
        // This branch states the tolerance that was asked for, while the end of the function
        // states the deviation that was measured.
        const double v = s.symm_tolerance;
        if (v > 1.0e-6 && v <= 0.1) say(s, format_line("(a,i6)", {"   with a tolerance of one part in ", nint(1.0 / v)}));
        else if (v > 0.1) say(s, format_line("(a,f4.1)", {"   with a tolerance of one part in ", 1.0 / v}));
        else say(s, "   with a tolerance better than one part in a million.");
        return;
    }
    int seed = -1;
    // The results of the rotation tests are not used here; what counts is the deviation they leave
    // in max_variation. After a failure the remaining tests are skipped, because ok is checked
    // between them.
    switch (code) {
    // No operation is tested for this group, so there is no deviation to report.
    case 1: s.max_variation = 0.0; break;
    case 2: TST_ROT(s, 2, seed, ok); break;
    case 3:
        s.mirror_ac = TST_MIR(s, 1, seed, ok);
        if (ok) s.mirror_bc = TST_MIR(s, 2, seed, ok);
        break;
    case 4:
        TST_ROT(s, 2, seed, ok);
        if (ok) s.mirror_ac = TST_MIR(s, 1, seed, ok);
        if (ok) s.mirror_bc = TST_MIR(s, 2, seed, ok);
        break;
    case 5:
    case 6:
        TST_ROT(s, 3, seed, ok);
        if (ok) s.mirror_ac = TST_MIR(s, 1, seed, ok);
        if (ok) TST_MIR(s, 3, seed, ok);
        break;
    case 7: TST_ROT(s, 4, seed, ok); break;
    case 8:
        TST_ROT(s, 4, seed, ok);
        if (ok) s.mirror_ac = TST_MIR(s, 1, seed, ok);
        if (ok && !s.mirror_ac) TST_MIR(s, 3, seed, ok);
        break;
    case 9:
        TST_ROT(s, 2, seed, ok);
        if (ok) TST_ROT(s, 3, seed, ok);
        break;
    case 10:
        TST_ROT(s, 2, seed, ok);
        if (ok) TST_ROT(s, 3, seed, ok);
        if (ok) s.mirror_ac = TST_MIR(s, 1, seed, ok);
        if (ok && !s.mirror_ac) TST_MIR(s, 3, seed, ok);
        break;
    default: break;
    }
    if (!ok) {
        say(s, " ERROR in CHK_SYM");
        return;
    }
    // Beyond one part in ten the data do not have the symmetry the model declares (a layer without its
    // mirror, say): saying that they fit it would hide what is wrong.
    if (s.max_variation > 0.1) {
        // A poor fit is a warning: ok stays set and the declared code is kept. A deviation of 0.25
        // is printed as one part in 4.0.
        say(s, " => WARNING: the diffraction data do not have the declared point group symmetry " + symbol_text(s) +
                   "': under its operations the intensities differ by one part in " +
                   format_line("(f4.1)", {1.0 / s.max_variation}) +
                   ". The layers or stacking lack a symmetry of the SYMM line: check them, or declare a lower one.");
        return;
    }
    say(s, " => The diffraction data fits the point group symmetry " + symbol_text(s) + "'");
    tolerance_line(s, s.max_variation);
}

} // namespace stacking
