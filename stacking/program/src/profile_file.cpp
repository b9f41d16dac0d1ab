// The profile file of a refinement: the average cell of a CALCAVERCELL path, the Bragg reflections of
// the average cell, the data lines and the tick lists of every phase.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "cell/crystal_cell.hpp"
#include "math/fortran_format.hpp"
#include "math/profile_lines.hpp"
#include "math/trigonometry.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "reader_lines.hpp"
#include "stacking/program/lamellor_run.hpp"

namespace lamellor {

// Builds the average cell, gathers the reflections of each phase, checks the numbers and writes
// one text profile to out. The average cell is stored in st.extras before the Bragg block reads
// it, so a cell computed here replaces one stored earlier. The finiteness checks precede the first
// write to out: a call that returns false has written nothing there, although the stored cell and
// the screen messages may already have changed. The header states the reflection count of each
// phase, and the tick lines at the end have to follow in that same order.
bool Write_Stacking_Prf(Run& r, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat, std::ostream& out,
                        std::string* problem) {
    Program_State& st = *r.st;
    const stacking::Engine_State& e = *r.engine;
    Structural_Extras& x = st.extras;
    const Experimental_Settings& ex = st.model.experimental;
    std::ostream& screen = *r.screen;
    // The stated count is cut to the shorter of x and y, so the later loops can index both without
    // a test of their own.
    const int np = std::min<int>(pat.npts, static_cast<int>(std::min({pat.x.size(), pat.y.size()})));
    // Starting from the lowest float rather than zero gives a true maximum when every intensity is
    // negative, as logarithms can be.
    float ymax_obs = -std::numeric_limits<float>::max(), ymax_calc = ymax_obs;
    for (int i = 0; i < np; ++i) {
        ymax_obs = std::max(ymax_obs, pat.y[static_cast<std::size_t>(i)]);
        if (static_cast<std::size_t>(i) < pat.ycalc.size()) ymax_calc = std::max(ymax_calc, pat.ycalc[static_cast<std::size_t>(i)]);
    }
    float f = std::max(ymax_obs, ymax_calc);
    if (x.calc_aver_cell && x.n_aver_vectors >= 1) {
        screen << " => Calculating average cell ... \n";
        const float a = static_cast<float>(e.cell_a), b = static_cast<float>(e.cell_b), c = static_cast<float>(e.cell_c);
        const float gamma = static_cast<float>(static_cast<float>(e.cell_gamma) * 180.0 / 3.141592653589793);
        // The layer cell: c normal to the layers.
        const TSML_Crystal_Metrics::Mat3 G = TSML_Crystal_Metrics::Metric_From_Parameters({a, b, c}, {90.0f, 90.0f, gamma});
        float v[3] = {0, 0, 0};
        // A path of n vectors names n + 1 layers, and consecutive pairs share a layer. With
        // n_aver_vectors = 2 and layers 1, 2, 1 the sum is t(1,2) + t(2,1). A pair with an index
        // outside 1..max_layers adds nothing.
        for (int m = 0; m < x.n_aver_vectors; ++m) {
            const int i = x.aver_vectors[static_cast<std::size_t>(m)], j = x.aver_vectors[static_cast<std::size_t>(m) + 1];
            if (i < 1 || i > stacking::max_layers || j < 1 || j > stacking::max_layers) continue;
            const stacking::Transition& t = e.t(i, j);
            v[0] += static_cast<float>(t.Rx);
            v[1] += static_cast<float>(t.Ry);
            v[2] += static_cast<float>(t.Rz);
        }
        screen << Tessera::format("(a,3f12.5)", {" => The average c vector is ", v[0], v[1], v[2]}) << '\n';
        float Gv[3];
        // Gv holds the dot products of v with the cell axes, so v·Gv is the squared length. For c
        // = 10 and v = (0, 0, 2), Gv[2] is 200, v·Gv is 400 and c_avg is 20.
        for (int i = 0; i < 3; ++i) Gv[i] = G[i][0] * v[0] + G[i][1] * v[1] + G[i][2] * v[2];
        const float c_avg = std::sqrt(v[0] * Gv[0] + v[1] * Gv[1] + v[2] * Gv[2]);
        // A zero sum has no direction and would divide by zero below; x.aver_cell then keeps what
        // it held.
        if (c_avg > 0.0f) {
            // Gv[1] is b·v, so dividing by both lengths gives the cosine of alpha; Gv[0] does the
            // same for beta. The clamp keeps rounding from pushing a cosine just past 1, where the
            // arc cosine is undefined.
            const float alpha = TSML_Maths::Acos_Deg(std::clamp(Gv[1] / (b * c_avg), -1.0f, 1.0f));
            const float beta = TSML_Maths::Acos_Deg(std::clamp(Gv[0] / (a * c_avg), -1.0f, 1.0f));
            x.aver_lengths = {a, b, c_avg};
            x.aver_angles = {alpha, beta, gamma};
            TSML_Crystal_Metrics::Set_Cell({a, b, c_avg}, {alpha, beta, gamma}, x.aver_cell);
            screen << " => The average cell is:\n";
            screen << Tessera::format("(a,f12.5,a,f12.5,a,f12.5)", {"    a=    ", a, "    b=   ", b, "   c=    ", c_avg}) << '\n';
            screen << Tessera::format("(a,f12.5,a,f12.5,a,f12.5)", {"    alpha=", alpha, "    beta=", beta, "   gamma=", gamma}) << '\n';
        }
    }
    std::vector<float> bragg_pos;
    std::vector<std::array<int, 3>> bragg_hkl;
    const double lambda = e.lambda1;
    if ((x.calc_aver_cell || x.aver_cell_given) && x.spgr_given && x.aver_cell.Volume > 0.0f) {
        screen << " => Writting Bragg positions ... \n";
        // The limit is sin(theta)/lambda, taken two degrees of 2theta beyond the end of the range.
        // A maximum of 60 with lambda 1.54 gives sin(31)/1.54, about 0.334.
        const float smax = TSML_Maths::Sin_Deg((st.model.calculation.th2_max_deg + 2.0f) * 0.5f) / static_cast<float>(lambda);
        // Every reflection of the range: a capacity from the volume estimate drops some of a small cell
        // of high symmetry, whose special reflections outnumber its 2n/m.
        TSML_Hkl_Tools::Hkl_Sf_List_Type refl;
        TSML_Hkl_Tools::Refl_Unique_Sf_List(x.aver_cell, x.spgr_group, true, 0.0f, smax, "s",
                                            std::numeric_limits<int>::max(), refl);
        for (int m = 0; m < refl.Count; ++m) {
            const auto& h = refl.Reflections[static_cast<std::size_t>(m)];
            // Inverts s = sin(theta)/lambda: lambda 1.5 and s = 1/3 give sin(theta) = 0.5, hence
            // 2theta = 60 before the zero shift. The min keeps rounding from taking the argument
            // above 1.
            bragg_pos.push_back(static_cast<float>(st.model.instrument.zero_shift +
                                                   2.0 * TSML_Maths::Asin_Deg(std::min(1.0, lambda * h.S))));
            bragg_hkl.push_back({h.Hkl[0], h.Hkl[1], h.Hkl[2]});
        }
    }
    // Entry 0 is the average cell's phase, present even with no reflections. Its phase_pattern
    // value is a placeholder, since the tick loop that reads this list starts at 1.
    std::vector<int> nref{static_cast<int>(bragg_pos.size())}, phase_pattern{1};
    if (ex.bgr_from_patterns)
        for (int p = 0; p < ex.n_bgr_patterns && p < static_cast<int>(r.bgr.bgr_n_hkl.size()); ++p)
            if (ex.bgr_hkl_file[static_cast<std::size_t>(p)].find_first_not_of(' ') != std::string::npos) {
                // Patterns with a blank hkl file name get no phase, so phase number and pattern
                // number can differ. If only patterns 1 and 3 have files, phase_pattern becomes
                // {1, 1, 3}.
                nref.push_back(r.bgr.bgr_n_hkl[static_cast<std::size_t>(p)]);
                phase_pattern.push_back(p + 1);
            }
    const int count = static_cast<int>(nref.size());
    // The values as they are, with the decimals a hundredth of the smallest sigma needs: the rule of every
    // profile file. Nothing that is not finite reaches the file.
    const std::size_t nv = std::min(static_cast<std::size_t>(np), pat.sigma.size());
    const int decimals = Tessera::Profile_Decimals(f, Tessera::Smallest_Variance(std::span<const float>(pat.sigma.data(), nv)));
    // A vector shorter than the pattern reads as zero past its end, so a pattern without
    // calculated values still gets a full set of columns.
    auto value_at = [](const std::vector<float>& v, int m) { return static_cast<std::size_t>(m) < v.size() ? v[static_cast<std::size_t>(m)] : 0.0f; };
    // The fit's background where it made one, else the pattern's own.
    const bool fitted = &pat == &r.obs && r.background.size() >= static_cast<std::size_t>(np);
    auto background = [&](int m) { return value_at(fitted ? r.background : pat.bgr, m); };
    if (problem) problem->clear();
    auto refuse = [&](const std::string& what, int m) {
        if (problem) *problem = "the " + what + " at point " + std::to_string(m + 1) + " is not finite";
        return false;
    };
    if (!std::isfinite(f) || !std::isfinite(pat.ymin)) {
        if (problem) *problem = "the largest or smallest intensity is not finite";
        return false;
    }
    // std::max keeps its first argument when the second is NaN, so a NaN intensity does not show
    // in f. This loop is what finds it, and it names the point counted from 1.
    for (int m = 0; m < np; ++m) {
        if (!std::isfinite(pat.x[static_cast<std::size_t>(m)])) return refuse("abscissa", m);
        if (!std::isfinite(pat.y[static_cast<std::size_t>(m)])) return refuse("observed intensity", m);
        if (!std::isfinite(value_at(pat.ycalc, m))) return refuse("calculated intensity", m);
        if (!std::isfinite(background(m))) return refuse("background", m);
    }
    const std::string tab = "\t";
    std::string title = reader::rtrim(st.model.title);
    if (title.empty()) title = pat.title.trimmed();
    if (title.empty()) title = ex.exp_streak ? "Title: Streak (Q-scan) Refinement" : "Title: Powder-Pattern Refinement";
    out << title << '\n';
    out << Tessera::format("(i3,i7,5f12.5,i5)", {count, np, lambda, e.lambda2, 0.0, 0.0, 0.0, 0}) << '\n';
    std::string counts;
    auto i6 = [](int v) { return Tessera::fmt_I(v, 6); };
    // Up to eight phases fit on one line: the counts, as many zeros, then the number of excluded
    // regions. Ten phases give 8 + 8 fields on the first line and 2 + 2 + 1 on the second.
    if (count <= 8) {
        for (int k = 0; k < count; ++k) counts += i6(nref[static_cast<std::size_t>(k)]);
        for (int k = 0; k < count; ++k) counts += i6(0);
        counts += i6(ex.n_excluded);
    } else {
        for (int k = 0; k < 8; ++k) counts += i6(nref[static_cast<std::size_t>(k)]);
        for (int k = 0; k < 8; ++k) counts += i6(0);
        counts += "\n";
        for (int k = 8; k < count; ++k) counts += i6(nref[static_cast<std::size_t>(k)]);
        for (int k = 8; k < count; ++k) counts += i6(0);
        counts += i6(ex.n_excluded);
    }
    out << counts << '\n';
    for (int i = 0; i < ex.n_excluded && i < static_cast<int>(ex.excl_low.size()); ++i)
        out << Tessera::format("(2f14.5)", {ex.excl_low[static_cast<std::size_t>(i)], ex.excl_high[static_cast<std::size_t>(i)]}) << '\n';
    out << (ex.exp_streak ? " r.l.u.\tLog(Yobs)\tLog(Ycal)\tLog(Yobs)-Log(Ycal)\tBackg\tPosr\t(hkl)\tK"
                          : " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK")
        << '\n';
    std::string line;
    for (int m = 0; m < np; ++m) {
        const float xm = pat.x[static_cast<std::size_t>(m)];
        const float y = pat.y[static_cast<std::size_t>(m)];
        const float yc = value_at(pat.ycalc, m);
        const float bg = background(m);
        float d = y - yc;
        // Both ends of an excluded region belong to it. Only the difference is zeroed; the
        // observed and calculated values are still written.
        for (int i = 0; i < ex.n_excluded && i < static_cast<int>(ex.excl_low.size()); ++i)
            if (ex.excl_low[static_cast<std::size_t>(i)] <= xm && xm <= ex.excl_high[static_cast<std::size_t>(i)]) d = 0.0f;
        line.clear();
        // The difference curve is lowered by a quarter of the largest intensity: with f = 1000 a
        // difference of 20 is written as -230. The background is lowered by a quarter of ymin.
        Tessera::Append_Profile_Point(line, xm, {y, yc, d - 0.25f * f, bg - 0.25f * pat.ymin}, decimals);
        out << line << '\n';
    }
    const int t = Tessera::Profile_Tick_Step(f);
    auto ref_line = [&](float pos, int posr, const std::array<int, 3>& h) {
        line.clear();
        Tessera::Append_Profile_Reflection(line, pos, true, posr, h, 0, 1);
        out << line << '\n';
    };
    // These positions already contain the zero shift, unlike those of the hkl files, which get it
    // in the loop below.
    for (std::size_t m = 0; m < bragg_pos.size(); ++m) ref_line(bragg_pos[m], 0, bragg_hkl[m]);
    // Each further phase sits one tick step lower: with t = 50 phase 1 is at -50 and phase 2 at
    // -100, below the average cell's row at 0. Here pos must be at least as long as hkl, and hkl
    // as long as the count given in the header.
    for (int k = 1; k < count; ++k) {
        const int p = phase_pattern[static_cast<std::size_t>(k)] - 1;
        const auto& hkl = r.bgr.bgr_hkl[static_cast<std::size_t>(p)];
        const auto& pos = r.bgr.bgr_hkl_pos[static_cast<std::size_t>(p)];
        for (std::size_t q = 0; q < hkl.size(); ++q) ref_line(st.model.instrument.zero_shift + pos[q], -k * t, hkl[q]);
    }
    return true;
}

} // namespace lamellor
