// Peak width, merging onto a common grid, background stripping and noisy points.
#include "pattern/pattern_operations.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/splines.hpp"
#include "math/vector_matrix.hpp"

namespace TSML_Diffraction_Patterns {

namespace {

// Views the first n values, with n limited to 0 up to the vector's size: asking for 12 of 10 gives
// 10, a negative n gives an empty view. The view is valid only while the vector is neither resized
// nor destroyed.
std::span<const float> points(const std::vector<float>& v, int n) {
    return std::span<const float>(v.data(), static_cast<std::size_t>(std::clamp<int>(n, 0, static_cast<int>(v.size()))));
}

// The smallest of the announced count and the two array sizes, so that indexing x and y below it
// stays in bounds. A negative npts comes through unchanged, hence the callers' tests with < rather
// than with == 0.
int usable_points(const Diffraction_Pattern& p) {
    return std::min<int>({p.npts, static_cast<int>(p.x.size()), static_cast<int>(p.y.size())});
}

// The abscissa where the line through (x0, y0) and (x1, y1) reaches h; x0 when the two intensities are equal.
float crossing(float x0, float y0, float x1, float y1, float h) {
    if (y1 == y0) return x0;
    // Linear interpolation: from (10, 40) to (12, 60) the height 50 is reached at 10 + 2 * 10 / 20
    // = 11.
    return x0 + (x1 - x0) * (h - y0) / (y1 - y0);
}

} // namespace

// Starts at the point bracketing position, walks outwards on each side to the first intensity
// below half height, and interpolates both crossings between neighbouring points. Returns their
// distance, or -1 with the pattern error set.
float Peak_Fwhm_In_Pattern(const Diffraction_Pattern& pat, float position, float peak_height, float background,
                           std::optional<float> half_width) {
    Reset_Pattern_Error();
    const int n = usable_points(pat);
    if (n < 2) {
        Set_Pattern_Error(" No half-height crossing found");
        return -1.0f;
    }
    // The indices in this function count from 1, matching the Bracket_Index result; only these two
    // accessors shift them to the vectors' 0-based positions.
    const auto x = [&](int i) { return pat.x[static_cast<std::size_t>(i - 1)]; };
    const auto y = [&](int i) { return pat.y[static_cast<std::size_t>(i - 1)]; };
    // Half height is measured from the background: a peak of 500 over a background of 100 gives
    // 300, not 250.
    const float h = background + 0.5f * (peak_height - background);
    const float d = x(2) - x(1);
    // Turns the search width into a number of points by the spacing of the first two abscissae:
    // 0.5 at a spacing of 0.05 gives 10. Two equal abscissae make the quotient non-finite and the
    // whole pattern is searched. The clamp to n keeps the cast to int in range.
    const double wr = std::round(static_cast<double>(half_width.value_or(0.5f)) / d);
    const int w = std::isfinite(wr) ? static_cast<int>(std::clamp(wr, -1.0 * n, 1.0 * n)) : n;
    const int i1 = TSML_Maths::Bracket_Index(points(pat.x, n), n, position);
    if (i1 < 1 || i1 > n) {
        Set_Pattern_Error("The index for X(i1) <= x < X(i1+1) was zero!");
        return -1.0f;
    }
    int j = 0;
    // Both searches begin at i1 and stop at the nearest point below h, so a deeper dip farther out
    // does not widen the peak.
    for (int t = i1; t >= std::max(1, i1 - w); --t)
        if (y(t) < h) {
            j = t;
            break;
        }
    if (j == 0) j = i1 - 1;
    int k = 0;
    for (int t = i1; t <= std::min(n, i1 + w); ++t)
        if (y(t) < h) {
            k = t;
            break;
        }
    if (k == 0) k = i1;
    // Each crossing needs its two points inside the pattern.
    if (j < 1 || j + 1 > n || k - 1 < 1) {
        Set_Pattern_Error(" No half-height crossing found");
        return -1.0f;
    }
    // When the search succeeded, j lies below h and j + 1 is its neighbour towards the peak; on
    // the right, k lies below h and k - 1 is its neighbour. Each pair then spans the crossing.
    const float xl = crossing(x(j), y(j), x(j + 1), y(j + 1), h);
    const float xr = crossing(x(k - 1), y(k - 1), x(k), y(k), h);
    return xr - xl;
}

// Works in three passes over the active patterns: the first checks them and finds the common range
// and smallest step, the second prepares a spline for each, the third averages the splines at
// every grid point. out is emptied before the patterns are read, so it must not be one of them.
void Rebin_Pattern(std::span<const Diffraction_Pattern> patterns, int n, std::span<const bool> active,
                   Diffraction_Pattern& out, std::optional<float> normalisation) {
    out = Diffraction_Pattern{};
    Reset_Pattern_Error();
    // The count is cut to the shorter of the two spans. With nothing left the function returns an
    // empty pattern without setting an error.
    n = std::min<int>({n, static_cast<int>(patterns.size()), static_cast<int>(active.size())});
    if (n < 1) return;
    float xmin = Huge_Real, xmax = -Huge_Real, step = Huge_Real, ymax = -Huge_Real;
    int m = 0;
    for (int k = 0; k < n; ++k) {
        if (!active[static_cast<std::size_t>(k)]) continue;
        const auto& p = patterns[static_cast<std::size_t>(k)];
        // x, y and sigma must all cover npts, because the merge loop indexes sigma by the
        // bracketing point without a further check.
        if (usable_points(p) != p.npts || p.sigma.size() < static_cast<std::size_t>(std::max(p.npts, 0)) ||
            (p.npts >= 1 && p.npts < 2)) {
            Set_Pattern_Error(" Pattern with fewer than 2 points in the merge: " + std::to_string(k + 1));
            return;
        }
        xmin = std::min(xmin, p.xmin);
        xmax = std::max(xmax, p.xmax);
        step = std::min(step, p.step);
        ymax = std::max(ymax, p.ymax);
        m = std::max(m, p.npts);
    }
    // With no active pattern m is still 0, and the function leaves before the starting values of
    // xmin, xmax and step enter any arithmetic.
    if (m < 1) {
        Set_Pattern_Error("Number of Points in the new Pattern was zero! ");
        return;
    }
    if (std::abs(step) <= 1.0e-5f) {
        Set_Pattern_Error("Step size in the new Pattern was close to zero! ");
        return;
    }
    // One more point than steps: 10 to 20 by 0.05 gives 200 + 1 = 201, with rounding to absorb the
    // error of the float step. The count stays a double until it has been checked, so a huge one
    // never reaches the cast to int.
    const double count = std::round((static_cast<double>(xmax) - xmin) / step) + 1.0;
    if (!Checked_Point_Count(count, "Number of Points in the new Pattern was zero! ")) return;
    std::vector<std::vector<float>> second(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        if (!active[static_cast<std::size_t>(k)]) continue;
        const auto& p = patterns[static_cast<std::size_t>(k)];
        second[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(m), 0.0f);
        // Done once for each pattern, ahead of the grid loop, which evaluates the same spline at
        // many abscissae. Inactive patterns keep an empty vector, so both loops must skip the same
        // ones.
        TSML_Maths::Spline_Setup_Chord_Slopes(points(p.x, p.npts), points(p.y, p.npts), p.npts,
                                              second[static_cast<std::size_t>(k)]);
    }
    Alloc_Pattern_Arrays(out, static_cast<int>(count));
    const float norm = normalisation.value_or(ymax);
    for (int i = 0; i < out.npts; ++i) {
        // Computed from the index rather than by adding step repeatedly, so that rounding errors
        // do not build up along the grid.
        const float xi = xmin + static_cast<float>(i) * step;
        out.x[static_cast<std::size_t>(i)] = xi;
        int c = 0;
        float yi = 0.0f, si = 0.0f;
        for (int k = 0; k < n; ++k) {
            if (!active[static_cast<std::size_t>(k)]) continue;
            const auto& p = patterns[static_cast<std::size_t>(k)];
            const int j = TSML_Maths::Bracket_Index(points(p.x, p.npts), p.npts, xi);
            // Index 0 means that this pattern has no interval for xi. It is left out of the count
            // c too, so the mean is taken over the contributing patterns only.
            if (j == 0) continue;
            ++c;
            // A pattern without intensity above 0 is taken unscaled.
            const float scale = p.ymax != 0.0f ? norm / p.ymax : 1.0f;
            // Scaling brings each pattern's maximum to norm before averaging: with norm 1000, a
            // pattern whose ymax is 500 counts double.
            yi += scale * TSML_Maths::Spline_Value(points(p.x, p.npts), points(p.y, p.npts),
                                                   second[static_cast<std::size_t>(k)], p.npts, xi);
            si += p.sigma[static_cast<std::size_t>(j - 1)];
        }
        auto& yo = out.y[static_cast<std::size_t>(i)];
        auto& so = out.sigma[static_cast<std::size_t>(i)];
        if (c >= 1) {
            yo = yi / static_cast<float>(c);
            // The sum is divided by c squared, as for the variance of a mean: 40 and 60 from two
            // patterns give 100 / 4 = 25.
            so = std::abs(si) / static_cast<float>(c * c);
        } else {
            // A gap in the coverage gets intensity 0 and sigma 1; its contribution count of 0
            // tells it apart from a measured zero.
            yo = 0.0f;
            so = 1.0f;
        }
        out.contributions[static_cast<std::size_t>(i)] = c;
    }
    out.monitor = norm;
    out.xmin = xmin;
    // The limit of the input patterns, which the last abscissa need not meet: 10 to 20.02 by 0.05
    // gives 201 points ending at 20.
    out.xmax = xmax;
    out.step = step;
    Set_Intensity_Limits(out);
}

// Wears peaks down by repeated smoothing: each pass replaces a point by the mean of its neighbours
// within half_width, but never by more than its measured intensity. Broader peaks therefore need a
// wider window or more iterations. The intensities themselves are not changed.
void Background_From_Points(Diffraction_Pattern& pat, int iterations, int half_width, std::optional<float> lower,
                            std::optional<float> upper) {
    Reset_Pattern_Error();
    const int np = usable_points(pat);
    if (np < 1) {
        Set_Pattern_Error("No Pattern points are defined");
        return;
    }
    if (half_width < 1) {
        Set_Pattern_Error(" Half-width of the smoothing window must be at least 1");
        return;
    }
    const float a = lower.value_or(pat.xmin), b = upper.value_or(pat.xmax);
    int p = 0;
    for (int i = 0; i < np; ++i)
        if (pat.x[static_cast<std::size_t>(i)] >= a && pat.x[static_cast<std::size_t>(i)] <= b) ++p;
    if (p == 0) {
        Set_Pattern_Error("No background points was determined into the range");
        return;
    }
    // A limit within 1.0e-4 of the pattern's end takes the end index directly; any other goes
    // through the bracket search, held within 1 to np so that yv can use it.
    const auto index_of = [&](float v, float end, int whole) {
        if (std::abs(v - end) <= 1.0e-4f) return whole;
        return std::clamp(TSML_Maths::Bracket_Index(points(pat.x, np), np, v), 1, np);
    };
    int i1 = index_of(a, pat.xmin, 1), i2 = index_of(b, pat.xmax, np);
    if (i1 == i2) {
        Set_Pattern_Error("Lower and Upper index for Xmin and Xmax are the same");
        return;
    }
    if (i1 > i2) std::swap(i1, i2);
    // The index range must hold exactly the p points counted by abscissa, since the buffers are
    // sized by p and filled from i1 onwards.
    if (i2 - i1 + 1 != p) {
        Set_Pattern_Error("Error in total numbers of points into the defined range");
        return;
    }
    const int N = half_width;
    const auto yv = [&](int i) { return pat.y[static_cast<std::size_t>(i - 1)]; };
    // Layout of both buffers: N padding values, the p points, N padding values. With p = 100 and N
    // = 5 there are 110 elements and the points occupy 5 to 104. The padding lets the window run
    // over the ends without bounds tests.
    std::vector<float> A(static_cast<std::size_t>(p + 2 * N)), B(A.size());
    for (int s = 0; s < N; ++s) {
        A[static_cast<std::size_t>(s)] = yv(i1);
        A[static_cast<std::size_t>(N + p + s)] = yv(i2);
    }
    float sum = 0.0f, lowest = Huge_Real;
    for (int j = 0; j < p; ++j) {
        A[static_cast<std::size_t>(N + j)] = yv(i1 + j);
        sum += yv(i1 + j);
        lowest = std::min(lowest, yv(i1 + j));
    }
    const float mean = sum / static_cast<float>(p);
    // Caps strong peaks before the first pass so they spread less into their surroundings: a mean
    // of 100 and a lowest intensity of 80 give a cap of 140.
    const float threshold = mean + 2.0f * (mean - lowest);
    for (float& v : A) v = std::min(v, threshold);
    for (int it = 0; it < iterations; ++it) {
        for (int j = 0; j < p; ++j) {
            float s = 0.0f;
            for (int t = -N; t <= N; ++t)
                if (t != 0) s += A[static_cast<std::size_t>(N + j + t)];
            // The centre is left out of the sum, hence 2N values: with N = 1, a point of 50
            // between 10 and 14 becomes 12. Results go to B while A is only read, so the order of
            // the points within a pass does not matter.
            B[static_cast<std::size_t>(N + j)] = std::min(yv(i1 + j), s / static_cast<float>(2 * N));
        }
        // The padding follows the new end points. It must be renewed before the swap, because the
        // next pass reads it from the buffer just written.
        for (int s = 0; s < N; ++s) {
            B[static_cast<std::size_t>(s)] = B[static_cast<std::size_t>(N)];
            B[static_cast<std::size_t>(N + p + s)] = B[static_cast<std::size_t>(N + p - 1)];
        }
        A.swap(B);
    }
    // Every earlier background value is cleared, also outside the chosen range, where 0 remains.
    // An array longer than np keeps its length.
    pat.bgr.assign(std::max<std::size_t>(pat.bgr.size(), static_cast<std::size_t>(np)), 0.0f);
    for (int j = 0; j < p; ++j) pat.bgr[static_cast<std::size_t>(i1 - 1 + j)] = A[static_cast<std::size_t>(N + j)];
}

void Find_Noisy_Points(Diffraction_Pattern& pat, int& count, bool report) {
    if (!report) {
        // A stream without a buffer tells the overload below to skip the report; the search and
        // the replacement of points are the same.
        std::ostream none(nullptr);
        Find_Noisy_Points(pat, count, none);
        return;
    }
    // The report file is made only for a pattern with points.
    if (usable_points(pat) < 1) {
        std::ostream none(nullptr);
        Find_Noisy_Points(pat, count, none);
        return;
    }
    std::ostringstream f;
    Find_Noisy_Points(pat, count, f);
    Write_Pattern_Output("NoisyPoints.inf", f.str());
}

// Searches a copy of the intensities for isolated upward spikes and replaces each by the mean of
// its two neighbours. Replacements enter the copy at once, so the points after a spike are judged
// against the corrected value. The copy goes back into pat.y at the end.
void Find_Noisy_Points(Diffraction_Pattern& pat, int& count, std::ostream& report) {
    count = 0;
    Reset_Pattern_Error();
    const int n = usable_points(pat);
    if (n < 1) {
        Set_Pattern_Error("No Pattern points are defined");
        return;
    }
    const bool writing = report.rdbuf() != nullptr;
    const auto line = [&](std::string_view s) {
        if (writing) report << s << '\n';
    };
    line(" => Analysis of Noisy points of Pattern " + pat.title.trimmed());
    line("");
    line("");
    line(" => A Noisy point means the following:");
    line("");
    line("        NoMono .and. Iosci = .true. ");
    line("");
    line(" where:");
    line("");
    line("     ci2 : counts at          left-left position");
    line("     ci1 : counts at               left position");
    line("     cc  : counts at            current position");
    line("     cd1 : counts at              right position");
    line("     sc  : 8.0*sqrt((ci1+ci2+cd1+cd2)/4.0)");
    line("     dif1: cc -2.0*ci1+ci2");
    line("     dif2: cc -2.0*cd1+cd2");
    line("    Iosci: .not.(dif1 < sc .or. dif2 < sc)");
    line("   NoMono: Non monotonic ci2,ci1,cc,cd1,cd2");
    line("  cc(new): 0.5*(ci1+cd1)");
    line("");
    std::vector<float> c(pat.y.begin(), pat.y.begin() + n);
    const bool with_sigma = pat.sigma_allocated && static_cast<int>(pat.sigma.size()) >= n;
    const auto nint6 = [](float v) {
        // Rounded and then limited to 1.0e15 either way, so that the conversion to long long
        // cannot overflow.
        const double r = std::round(static_cast<double>(v));
        return Tessera::fmt_I(static_cast<long long>(std::clamp(r, -1.0e15, 1.0e15)), 6);
    };
    // Two neighbours are needed on each side, so the first and last two points are never tested.
    // With five points only the third is examined, with fewer none.
    for (int i = 3; i <= n - 2; ++i) {
        const float ci2 = c[static_cast<std::size_t>(i - 3)], ci1 = c[static_cast<std::size_t>(i - 2)],
                    cc = c[static_cast<std::size_t>(i - 1)], cd1 = c[static_cast<std::size_t>(i)],
                    cd2 = c[static_cast<std::size_t>(i + 1)];
        if (ci2 <= 0.0f || ci1 <= 0.0f || cc <= 0.0f || cd1 <= 0.0f || cd2 <= 0.0f) continue;
        // Equal to the 8.0*sqrt(sum/4.0) printed in the report heading, as 8 / sqrt(4) is 4.
        const float sc = 4.0f * std::sqrt(ci2 + ci1 + cd1 + cd2);
        const float dif1 = cc - 2.0f * ci1 + ci2;
        const float dif2 = cc - 2.0f * cd1 + cd2;
        const bool rising = ci2 < ci1 && ci1 < cc && cc < cd1 && cd1 < cd2;
        const bool falling = ci2 > ci1 && ci1 > cc && cc > cd1 && cd1 > cd2;
        // With all four neighbours at 100, sc is 4 * 20 = 80. A centre of 200 gives both
        // differences 100 and is replaced by 100; a centre of 170 gives 70 and stays.
        if (rising || falling || !(dif1 > sc && dif2 > sc)) continue;
        ++count;
        const float replaced = 0.5f * (ci1 + cd1);
        // the mean of the two neighbours carries a quarter of their variances
        if (with_sigma) {
            const auto var = [&](int k) {
                const double v = pat.sigma[static_cast<std::size_t>(k - 1)];
                return pat.sigma_is_variance ? v : v * v;
            };
            const double w = 0.25 * (var(i - 1) + var(i + 1));
            // Stored in the form the pattern uses, variance or deviation: neighbouring variances
            // of 100 and 140 give 60, or its root. Like the replaced count, it serves at once as
            // the left neighbour of the next point.
            pat.sigma[static_cast<std::size_t>(i - 1)] = static_cast<float>(pat.sigma_is_variance ? w : std::sqrt(w));
        }
        line("   Counts-left: " + nint6(ci2) + nint6(ci1) + " Counts: " + nint6(cc) + " (" + nint6(replaced) + ")" +
             " Counts-right: " + nint6(cd1) + nint6(cd2));
        c[static_cast<std::size_t>(i - 1)] = replaced;
    }
    line("");
    if (count == 0) line(" => No noisy points were found for this Pattern!");
    else if (count == 1) line(" => Only one noisy point was found for this Pattern!");
    else line(" => A " + Tessera::fmt_I(count, 3) + " noisy points were found for this Pattern!");
    std::copy(c.begin(), c.end(), pat.y.begin());
}

} // namespace TSML_Diffraction_Patterns
