// The integration and point dialogues. An unreadable reply asks again; the end of the input ends.
#include "stacking/engine/dialogues.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "math/fortran_read.hpp"
#include "math/regular_file.hpp"
#include "stacking/engine/form_factors.hpp"
#include "stacking/engine/kernels.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/message_lines.hpp"
#include "stacking/engine/point_intensity.hpp"

namespace stacking {

namespace {

// One reply read into the targets; false at the end of the input. Unreadable replies set bad.
bool reply(std::istream& in, std::initializer_list<Tessera::Read_Target> targets, bool& bad) {
    std::string line;
    // a stream without line ends (/dev/zero) holds no reply
    if (!Tessera::read_answer_line(in, line)) return false;
    bad = !Tessera::read_list(line, targets).ok();
    return true;
}

} // namespace

// Cuts the interval into thin slices of theta, integrates each along l with FN and weights it by
// its own X-ray polarisation. A return before the last line prints no result; ok turns false only
// through FN.
void Integrate_L_Interval(Engine_State& s, Quadrature FN, std::istream& in, std::ostream& out, bool& ok) {
    // 1/d = 2 sin(theta) / lambda, so sin(theta) = 1 caps 1/d squared at 4 / lambda^2: 1 for a
    // wavelength of 2.
    const double limit = 4.0 / (s.lambda1 * s.lambda1);
    int h = 0, k = 0;
    double l0 = 0.0, l1 = 0.0;
    for (;;) {
        out << " Enter h, k, l0, l1: \n";
        bool bad = false;
        if (!reply(in, {&h, &k, &l0, &l1}, bad)) return;
        if (bad) continue;
        if (l1 == l0) {
            out << " Illegal input: l1 equals l0\n";
            continue;
        }
        // A product of zero or less means that the ends lie on either side of l = 0 or touch it:
        // -0.5 and 1 are refused, and so are 0 and 1. Other rows do not pass through the origin.
        if (h == 0 && k == 0 && s.radiation == electron && l0 * l1 <= 0.0) {
            out << " Cannot integrate across the origin for electron radiation\n Re-enter. . . \n";
            continue;
        }
        // Q2 rises with l squared, so testing the two ends covers the whole interval.
        bool outside = false;
        for (double l : {l0, l1})
            if (Q2_At(s, h, k, l) > limit) {
                out << format_line("(1x,2i3,g12.5,a)", {h, k, l, " exceeds 180 degree scattering angle!"}) << '\n';
                outside = true;
            }
        if (!outside) break;
    }
    if (l0 > l1) std::swap(l0, l1);
    struct Piece {
        int h, k;
        double a, b;
    };
    // Slice limits come from a positive square root, so negative l is mirrored through the origin
    // to (-h, -k, -l), where 1/d is the same. Row (1, 0) from -0.5 to 2 becomes (-1, 0) from 0 to
    // 0.5 and (1, 0) from 0 to 2.
    std::vector<Piece> pieces;
    if (l1 <= 0.0) pieces = {{-h, -k, -l1, -l0}};
    else if (l0 < 0.0) pieces = {{-h, -k, 0.0, -l0}, {h, k, 0.0, l1}};
    else pieces = {{h, k, l0, l1}};
    const double dtheta = 0.001 * s.deg2rad;
    double sum = 0.0;
    for (const Piece& p : pieces) {
        // The row must be prepared before FN is called on it; a mirrored piece is another row.
        Set_HK_Phases(s, p.h, p.k);
        Set_HK_Matrix(s, p.h, p.k);
        // min keeps rounding at the 180 degree limit from handing asin a value above 1.
        const double th0 = std::asin(std::min(1.0, s.lambda1 / 2.0 * std::sqrt(Q2_At(s, p.h, p.k, p.a))));
        const double th1 = std::asin(std::min(1.0, s.lambda1 / 2.0 * std::sqrt(Q2_At(s, p.h, p.k, p.b))));
        const double S = Q2_At(s, p.h, p.k, 0.0);
        // A length of 2.3 steps gives n = 3, the last slice being the short one; 2.7 steps give n
        // = 4, whose last slice is empty and skipped below.
        const int n = nint((th1 - 1.0e-14 - th0) / dtheta + 1.0);
        double lower = p.a;
        for (int m = 0; m < n; ++m) {
            const double t0 = th0 + m * dtheta;
            const double t1 = t0 + std::max(0.0, std::min(dtheta, th1 - t0));
            if (t1 <= t0) continue;
            const double q = 2.0 * std::sin(t1) / s.lambda1;
            // Converts the slice's end back to l through l^2 c0 = q^2 - S; the last slice takes
            // p.b itself so that rounding leaves no gap.
            const double upper = m == n - 1 ? p.b : std::sqrt(std::max(0.0, (q * q - S) / s.c0));
            double y = FN(s, p.h, p.k, lower, std::max(lower, upper), ok);
            if (!ok) return;
            // t0 + t1 is twice the mean theta, hence the 2 theta of the slice's middle.
            if (s.radiation == xray) y *= 0.5 * (1.0 + std::pow(std::cos(t0 + t1), 2));
            sum += y;
            lower = std::max(lower, upper);
        }
    }
    out << format_line("(1x,a,g15.8)", {"Integrated intensity = ", sum}) << '\n';
}

void Integrate_Interval_Menu(Engine_State& s, std::istream& in, std::ostream& out, bool& ok) {
    for (;;) {
        int choice = 0;
        for (;;) {
            out << "\n INTEGRATING INTENSITY IN AN INTERVAL ALONG l. . .\n Enter 1 for adaptive quadrature.\n";
            bool bad = false;
            if (!reply(in, {&choice}, bad)) return;
            if (!bad) break;
        }
        // Any number other than 1 selects GLQ16.
        Integrate_L_Interval(s, choice == 1 ? AGLQ16 : GLQ16, in, out, ok);
        if (!ok || !in) return;
        int again = 0;
        for (;;) {
            out << " Enter 1 to integrate another interval.\n";
            bool bad = false;
            if (!reply(in, {&again}, bad)) return;
            if (!bad) break;
        }
        if (again != 1) return;
    }
}

void POINT(Engine_State& s, std::istream& in, std::ostream& out, bool& ok, bool control_input) {
    ok = true;
    const double limit = 4.0 / (s.lambda1 * s.lambda1);
    for (;;) {
        out << "  \n";
        int h = 0, k = 0;
        double l = 0.0, S2 = 0.0;
        for (;;) {
            out << " Enter h, k, l : \n";
            bool bad = false;
            if (!reply(in, {&h, &k, &l}, bad)) return;
            if (bad) continue;
            if (control_input) out << format_line("(1x,2i3,g12.5)", {h, k, l}) << '\n';
            S2 = Q2_At(s, h, k, l);
            // A negative value would make the square roots below undefined, so it ends the
            // dialogue with ok false instead of asking again as the other refusals do.
            if (S2 < 0.0) {
                out << format_line("(1x,a,g12.5)", {"ERROR: In POINT(), 1/d**2 = ", S2}) << '\n';
                ok = false;
                return;
            }
            if (S2 > limit) {
                out << format_line("(1x,2i3,g12.5,a)", {h, k, l, " exceeds 180 degree scattering angle!"}) << '\n';
                out << " Re-enter. . . \n";
                continue;
            }
            // The limit of 1.0e-4 on 1/d squared excludes spacings of 100 and more on this row.
            if (h == 0 && k == 0 && s.radiation == electron && S2 <= 1.0e-4) {
                out << " Cannot integrate across the origin for electron radiation\n Re-enter. . .\n";
                continue;
            }
            break;
        }
        Set_HK_Phases(s, h, k);
        Set_HK_Matrix(s, h, k);
        Layer_Factors f;
        Layer_Form_Factors(s, f, S2, l);
        s.layer_f = f;
        double x = 0.0;
        const int n = layer_count(s);
        if (s.stacking_recursive) {
            x = Intens_From_F(s, f, h, k, l, ok);
            if (!ok) return;
        } else {
            // ok is not tested here because the explicit form cannot fail.
            x = Intens_From_F_Explicit(s, f, h, k, l, ok);
        }
        // With lambda 1.5 and S2 0.25, 1/d is 0.5, sin_t 0.375 and 2 theta 44.05 degrees.
        const double sin_t = s.lambda1 / 2.0 * std::sqrt(S2);
        const double theta = std::asin(std::min(1.0, sin_t));
        if (s.radiation == xray) x *= 0.5 * (1.0 + std::pow(std::cos(2.0 * theta), 2));
        out << format_line("(1x,a,g12.5,a)", {"2theta = ", 2.0 * theta * s.rad2deg, " degrees"}) << '\n';
        // At the origin d is infinite, so its line is left out while 1/d prints as 0.
        if (S2 > 0.0) out << format_line("(1x,a,g12.5)", {"d = ", 1.0 / std::sqrt(S2)}) << '\n';
        out << format_line("(1x,a,g12.5)", {"1/d = ", std::sqrt(S2)}) << '\n';
        out << " \n Layer scattering factors\n";
        for (int i = 1; i <= n; ++i)
            out << format_line("(1x,'f(',i2,') = (',g14.7,',',g14.7,')')", {i, f(i).real(), f(i).imag()}) << '\n';
        out << " \n";
        if (s.stacking_recursive) {
            out << " Average scattered wavefunctions\n";
            for (int i = 1; i <= n; ++i)
                out << format_line("(1x,'psi(',i2,') = (',g14.7,',',g14.7,')')", {i, s.seq_s(i).real(), s.seq_s(i).imag()}) << '\n';
        } else {
            out << format_line("(1x,a,' psi = (',g14.7,',',g14.7,')')", {"Crystal wavefunction", s.wave_s.real(), s.wave_s.imag()})
                << '\n';
        }
        out << " \n";
        out << format_line("(1x,a,2i3,g12.5,a,g14.7)", {"Intensity at ", h, k, l, " = ", x}) << '\n';
        out << "Another point? (y/n)\n";
        std::string answer;
        if (!std::getline(in, answer)) return;
        // Only the first character counts: a leading blank or an empty line ends the dialogue.
        if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y')) return;
    }
}

} // namespace stacking
