/*
 * Finds peaks, shoulders and background points in a range of a pattern from the smoothed
 * derivative of a spline through the data. The range is resampled at half steps, flat spots of the
 * derivative give the background points, and derivative zero crossings and kinks give the peak
 * candidates. Candidates then pass a weak-peak filter and a doublet filter before they are written
 * to a file and handed back. The background must come first, since both the shoulder noise level
 * and the filters depend on it.
 */
#include "plot/fit/detection.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/splines.hpp"
#include "math/trigonometry.hpp"
#include "text_trim.hpp"

namespace quintaro::fit {

namespace {

using text_detail::rtrim;

// Writes equally long columns side by side, 15 characters wide with 5 decimals; the first column
// sets the row count, so cols must not be empty. After a failure, a missing folder or a directory
// of that name selects the opening message, and other causes select the writing message.
bool write_points(const char* name, const char* open_error, const char* write_error, const char* heading,
                  const TSML_Diffraction_Patterns::Diffraction_Pattern& pat, const std::vector<std::vector<float>>& cols,
                  std::string& message) {
    std::ostringstream f;
    f << "! Data file: " << rtrim(pat.file_name) << '\n';
    f << "! Format:    " << rtrim(pat.instrument.str()) << '\n';
    f << heading << '\n';
    for (std::size_t i = 0; i < cols[0].size(); ++i) {
        for (const auto& c : cols) f << Tessera::fmt_F(c[i], 15, 5);
        f << '\n';
    }
    // whole, through the checked writer: a failed write leaves an older file as it was
    if (std::string why; !Tessera::write_whole_file(name, f.str(), why, false)) {
        std::error_code ec;
        const bool opened = Tessera::output_folder_exists(name) && !std::filesystem::is_directory(name, ec);
        message = opened ? write_error : open_error;
        return false;
    }
    return true;
}

} // namespace

// Exchange sort by ascending x that carries y along, and z too unless it is empty. Its time grows
// with the square of the count, which suits short peak lists.
void Sort_Points_XY(std::span<float> x, std::span<float> y, std::span<float> z) {
    const std::size_t n = x.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (x[i] > x[j]) {
                std::swap(x[i], x[j]);
                std::swap(y[i], y[j]);
                if (!z.empty()) std::swap(z[i], z[j]);
            }
}

// Dv is the derivative and Cv the spline coefficients on the same grid X. The lambdas count from
// 1, so the loop limits below are 1-based. Peaks need at least four points and shoulders seven,
// because the shoulder test looks three points to each side.
void Search_Peaks_And_Shoulders(std::span<const float> X, std::span<const float> Y, std::span<const float> Dv,
                                std::span<const float> Cv, int n, std::span<const float> bx, float peak_threshold,
                                float shoulder_threshold, std::vector<float>& P, std::vector<float>& I) {
    P.clear();
    I.clear();
    auto D = [&](int k) { return Dv[k - 1]; };
    auto C = [&](int k) { return Cv[k - 1]; };
    auto x = [&](int k) { return X[k - 1]; };
    auto y = [&](int k) { return Y[k - 1]; };
    // Measures how far the derivative drops across a crossing: it climbs left from i to the
    // nearest local maximum, runs down right from i+1 to the nearest local minimum and returns the
    // difference. For D = 1, 4, 2, -3, -5, -1 and i = 3 that is 4 - (-5) = 9.
    auto swing = [&](int i) {
        int k = i;
        while (k > 2 && D(k - 1) > D(k)) --k;
        float e = D(k);
        k = i + 1;
        while (k + 1 < n && D(k) > D(k + 1)) ++k;
        return e - D(k);
    };
    float dmax = -1.0e30f;
    if (n >= 4) {
        // The largest swing must be known before any crossing is judged, because the peak
        // threshold is a fraction of it. With a largest swing of 9 and a threshold of 0.1, a
        // crossing needs more than 0.9.
        for (int i = 2; i <= n - 2; ++i)
            if (D(i) > 0 && D(i + 1) < 0) dmax = std::max(dmax, swing(i));
        for (int i = 2; i <= n - 2; ++i) {
            if (!(D(i) > 0 && D(i + 1) < 0)) continue;
            if (!(swing(i) > dmax * peak_threshold)) continue;
            // The peak top lies where the straight line between the two derivative values meets
            // zero. With D = 2 at x = 10 and D = -3 at x = 10.5, s is -10 and p is 10.2; y values
            // of 100 and 105 then give an intensity of 102.
            float s = (D(i + 1) - D(i)) / (x(i + 1) - x(i));
            float p = x(i) - D(i) / s;
            P.push_back(p);
            I.push_back(y(i) + (p - x(i)) * (y(i + 1) - y(i)) / (x(i + 1) - x(i)));
        }
    }
    if (n >= 7) {
        // The noise level is the widest spread of the derivative within seven points around any
        // background position. The centre is kept between 4 and n - 3 so that the window stays
        // inside the arrays.
        float noise = -1.0e30f;
        for (float b : bx) {
            int c = -1;
            for (int k = 4; k <= n - 3; ++k)
                if (x(k) > b) {
                    c = k;
                    break;
                }
            if (c < 0) c = n - 3;
            if (n - 3 < 4) c = 4;
            float lo = D(c - 3), hi = D(c - 3);
            for (int k = c - 2; k <= c + 3; ++k) lo = std::min(lo, D(k)), hi = std::max(hi, D(k));
            noise = std::max(noise, hi - lo);
        }
        // A shoulder on the falling side of a peak shows as a local maximum of the derivative
        // below zero, strictly rising for three points before it and falling for three after.
        for (int j = 4; j <= n - 3; ++j) {
            if (!(D(j) < 0 && D(j - 3) < D(j - 2) && D(j - 2) < D(j - 1) && D(j - 1) < D(j) && D(j) > D(j + 1) &&
                  D(j + 1) > D(j + 2) && D(j + 2) > D(j + 3)))
                continue;
            int l = j;
            while (l <= n - 3 && D(l + 1) <= D(l)) ++l;
            // The derivative's fall after the kink must exceed the noise by the threshold factor.
            // The shoulder is then placed where the coefficients C stop falling, not at the kink
            // itself.
            if (std::fabs(D(l) - D(j)) > noise * shoulder_threshold) {
                int k = j;
                while (k <= n - 3 && C(k + 1) <= C(k)) ++k;
                P.push_back(x(k));
                I.push_back(y(k));
            }
        }
        // Mirror image for the rising side: a local minimum of the derivative above zero, with
        // both walks going left.
        for (int j = 4; j <= n - 3; ++j) {
            if (!(D(j) > 0 && D(j - 3) > D(j - 2) && D(j - 2) > D(j - 1) && D(j - 1) > D(j) && D(j) < D(j + 1) &&
                  D(j + 1) < D(j + 2) && D(j + 2) < D(j + 3)))
                continue;
            int t = j;
            while (t >= 4 && D(t - 1) >= D(t)) --t;
            if (std::fabs(D(t) - D(j)) > noise * shoulder_threshold) {
                int k = j;
                while (k >= 4 && C(k - 1) <= C(k)) --k;
                P.push_back(x(k));
                I.push_back(y(k));
            }
        }
    }
    // Shoulders were appended after the peaks, so the list is put back in ascending x; the doublet
    // filter compares neighbours and relies on that order.
    Sort_Points_XY(P, I);
}

// Drops a peak that looks like the second line of a wavelength doublet. By Bragg's law the sines
// of the half angles stand in the wavelength ratio e, and the partner must have 0.3 to 0.7 of the
// first line's height above background. For type 2, a line at 60 degrees has its partner near
// 60.17. Type 1 has a single wavelength and is left unchanged.
void Remove_Doublet_Partners(int peak_type, std::vector<float>& P, std::vector<float>& I, std::vector<float>& B) {
    if (peak_type == 1) return;
    float e = peak_type == 2 ? 1.0025f : peak_type == 3 ? 1.006f : peak_type == 4 ? 1.0022f : 0.0f;
    const std::size_t np = P.size();
    std::vector<char> keep(np, 1);
    for (std::size_t i = 0; i + 1 < np; ++i) {
        float s = TSML_Maths::Sin_Deg(P[i] / 2);
        float h = I[i] - B[i];
        // A zero sine or height cannot serve as a divisor, so such a peak has no partner removed.
        if (s == 0 || h == 0) continue;
        bool ratio = std::fabs(TSML_Maths::Sin_Deg(P[i + 1] / 2) / s - e) < 0.005f;
        bool height = std::fabs((I[i + 1] - B[i + 1]) / h - 0.5f) < 0.2f;
        if (ratio && height) keep[i + 1] = 0;
    }
    std::size_t k = 0;
    for (std::size_t i = 0; i < np; ++i)
        if (keep[i]) {
            P[k] = P[i], I[k] = I[i], B[k] = B[i];
            ++k;
        }
    P.resize(k), I.resize(k), B.resize(k);
}

// The mode is compared without trailing blanks, and text other than the two named modes runs the
// plain peak search. On failure the message is set and result is left as it was.
bool Auto_Peak_Background(const TSML_Diffraction_Patterns::Diffraction_Pattern& pat, float xmin, float xmax,
                          std::string_view mode_text, const Detection_Settings& set, Detection_Result& result,
                          std::string& message) {
    message.clear();
    const std::string mode = rtrim(mode_text);
    const bool satellites = mode == "satellites", background = mode == "background";
    const int npts = std::min<int>(pat.npts, static_cast<int>(std::min(pat.x.size(), pat.y.size())));
    std::vector<float> xs, ys;
    int first = 0;
    while (first < npts && !(pat.x[first] >= xmin)) ++first;
    for (int i = first; i < npts && pat.x[i] <= xmax; ++i) {
        float v = pat.y[i];
        if (satellites) {
            float c = i < static_cast<int>(pat.ycalc.size()) ? pat.ycalc[i] : 0.0f;
            float b = i < static_cast<int>(pat.bgr.size()) ? pat.bgr[i] : 0.0f;
            // Satellites are sought in what the calculated pattern leaves over, lifted back onto
            // the background and cut at zero: 120 observed, 100 calculated and 30 background give
            // 50. Missing calculated or background values count as zero.
            v = std::max(0.0f, v - c + b);
        }
        xs.push_back(pat.x[i]);
        ys.push_back(v);
    }
    const int o = static_cast<int>(xs.size());
    if (o < 5) {
        message = " ! Not enough data points in the selected range ! ";
        return false;
    }
    // Resampling at half the mean step.
    std::vector<float> y2(o);
    TSML_Maths::Spline_Setup_Chord_Slopes(xs, ys, o, y2);
    // The mean step sets the grid, so five points from 0 to 4 become nine points 0.5 apart. For
    // evenly spaced data, resampled point 2m - 1 falls on data point m, which the background test
    // below uses.
    const float h = (xs[o - 1] - xs[0]) / (o - 1);
    const int N = 2 * o - 1;
    std::vector<float> X(N), Y(N), C(N);
    for (int k = 1; k <= N - 1; ++k) {
        X[k - 1] = xs[0] + (k - 1) * h * 0.5f;
        Y[k - 1] = TSML_Maths::Spline_Value(xs, ys, y2, o, X[k - 1]);
    }
    // The last point is copied rather than computed, so rounding cannot move it past the end of
    // the data.
    X[N - 1] = xs[o - 1];
    Y[N - 1] = ys[o - 1];
    TSML_Maths::Spline_Setup_Chord_Slopes(X, Y, N, C);
    const int n = N - 1;
    std::vector<float> D(n);
    TSML_Maths::Spline_Derivative(X, Y, n, C, D);
    TSML_Maths::Smooth_Array(D, n, set.iterations);

    // Background points: the lowest point of each interval where the derivative is flat.
    std::vector<float> bpos, bval;
    {
        // The range is cut into about the square root of the point count, so 400 points give 20
        // intervals with at most one background point each.
        const int nreq = static_cast<int>(std::sqrt(static_cast<double>(o)));
        float b = -1.0e30f;
        for (int j = 1; j <= n - 2; ++j) b = std::max(b, std::fabs(D[j - 1] - D[j + 1]));
        for (int j = 1; j <= nreq; ++j) {
            float lo_b = xs[0] + (j - 1) * (xs[o - 1] - xs[0]) / nreq;
            float hi_b = xs[0] + j * (xs[o - 1] - xs[0]) / nreq;
            if (j == 1) lo_b = xs[0];
            int m = -1;
            // The first and last data points are left out because the lowest point needs a
            // neighbour on both sides for the average and the derivative test.
            for (int q = 2; q <= o - 1; ++q) {
                float xv = xs[q - 1];
                if (xv >= lo_b && xv < hi_b && (m < 0 || ys[q - 1] < ys[m - 1])) m = q;
            }
            if (m < 0) continue;
            // These are the derivatives at data point m and half a step to either side. For m = 2
            // they are D[1], D[2] and D[3]; for the largest m, o - 1, the last index is n - 1.
            float d1 = D[2 * m - 3], d2 = D[2 * m - 2], d3 = D[2 * m - 1];
            float range = std::max({d1, d2, d3}) - std::min({d1, d2, d3});
            // Flat means that the derivative varies here by less than a fraction of its largest
            // two-step change, which keeps out minima squeezed between overlapping peaks.
            if (range < b * set.bkg_threshold) {
                bpos.push_back(xs[m - 1]);
                bval.push_back((ys[m - 2] + ys[m - 1] + ys[m]) / 3.0f);
            }
        }
    }
    const int nbg = static_cast<int>(bpos.size());
    if (nbg < 2) {
        message = " The number of determined background points is too low, peak search impossible!";
        return false;
    }
    if (background) {
        if (!write_points("background.xy", " Problem opening the 'background.xy' file",
                          " Problem writing in the 'background.xy' file: please check file properties ! ",
                          "! position      background_value", pat, {bpos, bval}, message))
            return false;
        result.Count = nbg;
        result.Position = bpos;
        result.Intensity = bval;
        return true;
    }
    // The coefficients are smoothed only now, because the derivative had to be taken from the
    // unsmoothed ones.
    TSML_Maths::Smooth_Array(C, n, set.iterations);
    std::vector<float> P, I;
    Search_Peaks_And_Shoulders(X, Y, D, C, n, bpos, set.peak_threshold, set.shoulder_threshold, P, I);
    if (P.empty()) {
        message = " ! No peak detected ! ";
        return false;
    }
    // Background under the peaks.
    std::vector<float> B(P.size());
    {
        std::vector<float> b2(nbg);
        TSML_Maths::Spline_Setup_Chord_Slopes(bpos, bval, nbg, b2);
        for (std::size_t i = 0; i < P.size(); ++i)
            B[i] = P[i] <= bpos[0] ? -1.0f : TSML_Maths::Spline_Value(bpos, bval, b2, nbg, P[i]);
    }
    // Weak peaks.
    {
        std::vector<float> P2, I2, B2;
        for (std::size_t i = 0; i < P.size(); ++i) {
            if (B[i] < 0) continue;
            int k = -1;
            for (int j = 4; j <= n - 2; ++j)
                if (X[j - 1] > P[i]) {
                    k = j;
                    break;
                }
            if (k < 0) k = n - 1;
            if (n < 6) k = 4;
            bool stays = true;
            // The five resampled points around the peak, three before it and two after, must all
            // rise above the background by the peak threshold. With a background of 200 and a
            // threshold of 0.05 the limit is 210, so a narrow spike fails on its flanks.
            for (int q = k - 3; q <= k + 1; ++q) stays = stays && Y[q - 1] > B[i] * (1 + set.peak_threshold);
            if (!stays) continue;
            P2.push_back(P[i]), I2.push_back(I[i]), B2.push_back(B[i]);
        }
        P.swap(P2), I.swap(I2), B.swap(B2);
    }
    Remove_Doublet_Partners(set.peak_type, P, I, B);
    if (P.empty()) {
        message = " ! No peak left after the weak-peak and doublet filters ! ";
        return false;
    }
    if (!write_points("peak.aps", " Problem opening the 'peak.aps' file: please check the file properties. ",
                      " Problem writing in the 'peak.aps' file. Please check the file properties ! ",
                      "! peak_position   peak_intensity   background", pat, {P, I, B}, message))
        return false;
    // The result is filled only after the file was written, so a failed write also fails the
    // search.
    result.Count = static_cast<int>(P.size());
    result.Position = P;
    result.Intensity = I;
    result.Background = B;
    return true;
}

} // namespace quintaro::fit
